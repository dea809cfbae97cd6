#include "SalvaRighe.h"
#include "Documenti.h"

#include "db/Connection.h"
#include "db/Transaction.h"

namespace documenti {

namespace {

// Inside the transaction: the document is there and `scrivi` did not refuse. Its header is taken
// before the rows are written (`prendiTestata`), so a document deleted by another workstation at
// the same moment never gets rows of nobody's and the two never hold each other's rows; a refusing
// `scrivi` rolls back what it wrote.
bool scriviSeEsiste(db::Connection &c, const QString &tabella, qint64 id, const std::function<bool()> &scrivi, EsitoRighe &e)
{
    if (!prendiTestata(c, tabella, id)) {
        e.documentoMancante = true;
        e.eliminatoQui = eliminatoQui(c, tabella, id);
        return false;
    }
    if (scrivi && !scrivi()) {
        e.rifiutato = true;
        throw db::Annulla<EsitoRighe>{e};
    }
    return true;
}

} // namespace

EsitoRighe salvaRighe(db::Connection &c, Documento documento, qint64 id, const std::function<bool()> &scrivi)
{
    const TipoDocumento &tipo = tipoDocumento(documento);
    return salvaRighe(c, id, documento, [&] { return aggiornaTotali(c, tipo, id); }, scrivi);
}

EsitoRighe salvaRighe(db::Connection &c, qint64 id, Documento documento, const std::function<Totali()> &totali,
                      const std::function<bool()> &scrivi)
{
    const TipoDocumento &tipo = tipoDocumento(documento);
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EsitoRighe e;
        if (!scriviSeEsiste(c, tipo.testata, id, scrivi, e)) return e;
        e.totali = totali();
        if (tipo.conScadenze) e.scadenze = scadenze::generaScadenze(c, id, documento, true);
        e.salvato = true;
        return e;
    });
}

QString messaggioDocumentoMancante(bool eliminatoQui)
{
    if (eliminatoQui)
        return QStringLiteral("Il documento non esiste più nell'archivio: lo ha eliminato questa postazione (il collegamento con il "
                              "server si era interrotto mentre veniva eliminato). Le modifiche non sono state salvate.");
    return QStringLiteral("Il documento non esiste più nell'archivio: forse è stato eliminato da un'altra postazione. "
                          "Le modifiche non sono state salvate.");
}

} // namespace documenti
