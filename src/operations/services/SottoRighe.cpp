#include "SottoRighe.h"

#include "db/Connection.h"
#include "db/Transaction.h"

namespace sottorighe {

Esito salva(db::Connection &c, Titolare t, qint64 idTitolare, const std::function<bool()> &posta)
{
    // The owner's row is held, not only read: on the server a delete of it running at the same
    // time then always collides with this save, and one of the two runs again. It is not
    // written: the rows of one vehicle stored at once by several workstations (its refuellings
    // and costs) do not collide with each other on it.
    const QString tabella = t == Titolare::Personale ? QStringLiteral("Personale") : QStringLiteral("Vetture");
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        if (idTitolare <= 0 || !c.holdRow(tabella, QStringLiteral("ID"), idTitolare)) throw db::Annulla<Esito>{Esito::TitolareMancante};
        if (!posta()) throw db::Annulla<Esito>{Esito::Rifiutato};
        return Esito::Salvato;
    });
}

QString messaggioTitolareMancante(Titolare t)
{
    return t == Titolare::Personale
               ? QStringLiteral("Il dipendente non esiste più nell'archivio: forse è stato eliminato da un'altra postazione. "
                                "I dati non sono stati salvati.")
               : QStringLiteral("La vettura non esiste più nell'archivio: forse è stata eliminata da un'altra postazione. "
                                "I dati non sono stati salvati.");
}

} // namespace sottorighe
