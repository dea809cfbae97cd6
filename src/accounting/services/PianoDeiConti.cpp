#include "PianoDeiConti.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QString>

namespace contabilita {

namespace {

// The accounts a level is or contains.
QString contiDelLivello(const QString &tabella)
{
    if (tabella.compare(QLatin1String("ContabilitaClassi"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT ID FROM ContabilitaConti WHERE Raggruppamento_ID IN "
                              "(SELECT Id FROM ContabilitaRaggruppamenti WHERE Classe_ID = :id) ORDER BY ID");
    if (tabella.compare(QLatin1String("ContabilitaRaggruppamenti"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT ID FROM ContabilitaConti WHERE Raggruppamento_ID = :id ORDER BY ID");
    return QStringLiteral("SELECT ID FROM ContabilitaConti WHERE ID = :id");
}

// Runs `elimina` only when nothing uses the accounts of the level, in one transaction.
Eliminati seLibero(db::Connection &c, const QString &tabella, qint64 id, const std::function<Eliminati()> &elimina)
{
    return db::inTransaction(c, [&] {
        codici::UsiCodice usi = usiNelPiano(c, tabella, id);
        if (!usi.isEmpty()) return Eliminati{0, 0, 0, usi};
        return elimina();
    });
}

} // namespace

codici::UsiCodice usiNelPiano(db::Connection &c, const QString &tabella, qint64 id)
{
    std::vector<qint64> conti;
    {
        db::Query q(&c);
        q.setSql(contiDelLivello(tabella));
        q.bind(QStringLiteral(":id"), id);
        q.open();
        for (q.first(); !q.eof(); q.next()) conti.push_back(q.fieldByName(QStringLiteral("ID")).asLargeInt());
    }
    codici::UsiCodice usi;
    for (qint64 conto : conti)
        for (const codici::UsoCodice &u : codici::usiDelCodice(c, QStringLiteral("ContabilitaConti"), conto)) codici::aggiungiUso(usi, u);
    return usi;
}

bool pianoDeiContiVuoto(db::Connection &c) { return c.scalar(QStringLiteral("SELECT count(*) FROM ContabilitaConti")).toLongLong() == 0; }

Eliminati eliminaClasse(db::Connection &c, qint64 idClasse)
{
    return seLibero(c, QStringLiteral("ContabilitaClassi"), idClasse, [&] {
        Eliminati e;
        const db::Params p{{":id", idClasse}};
        e.conti = c.execute(QStringLiteral("DELETE FROM ContabilitaConti WHERE Raggruppamento_ID IN "
                                           "(SELECT Id FROM ContabilitaRaggruppamenti WHERE Classe_ID = :id)"),
                            p);
        e.raggruppamenti = c.execute(QStringLiteral("DELETE FROM ContabilitaRaggruppamenti WHERE Classe_ID = :id"), p);
        e.classi = c.execute(QStringLiteral("DELETE FROM ContabilitaClassi WHERE Id = :id"), p);
        return e;
    });
}

Eliminati eliminaRaggruppamento(db::Connection &c, qint64 idRaggruppamento)
{
    return seLibero(c, QStringLiteral("ContabilitaRaggruppamenti"), idRaggruppamento, [&] {
        Eliminati e;
        const db::Params p{{":id", idRaggruppamento}};
        e.conti = c.execute(QStringLiteral("DELETE FROM ContabilitaConti WHERE Raggruppamento_ID = :id"), p);
        e.raggruppamenti = c.execute(QStringLiteral("DELETE FROM ContabilitaRaggruppamenti WHERE Id = :id"), p);
        return e;
    });
}

Eliminati eliminaConto(db::Connection &c, qint64 idConto)
{
    return seLibero(c, QStringLiteral("ContabilitaConti"), idConto, [&] {
        Eliminati e;
        e.conti = c.execute(QStringLiteral("DELETE FROM ContabilitaConti WHERE Id = :id"), {{":id", idConto}});
        return e;
    });
}

} // namespace contabilita
