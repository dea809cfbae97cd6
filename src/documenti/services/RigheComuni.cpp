/*
 * Shared row helpers: Opzioni reads the first opzioni row once when built and answers every valore
 * from that open query (null when the table is empty); numeroRiga counts the document's rows,
 * apriPerInserire opens the query to insert through, and posta stores it and reads back the key.
 */
#include "RigheComuni.h"
#include "Documenti.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QDateTime>

namespace documenti::comuni {

QVariant oggi() { return QDateTime(core::Clock::instance().today(), QTime(0, 0)); }

Opzioni::Opzioni(db::Connection &c) : m_q(&c)
{
    m_q.setSql(QStringLiteral("select top 1 * from opzioni"));
    m_q.open();
}

QVariant Opzioni::valore(const QString &colonna) { return m_q.isEmpty() ? QVariant() : m_q.fieldByName(colonna).value(); }

int numeroRiga(db::Connection &c, const TabellaRighe &t, qint64 idDocumento, bool incrementa)
{
    if (!incrementa) return 1;
    // One past the rows already linked: with 3 rows the new one is 4.
    return c.scalar(QStringLiteral("select count(*) from %1 where %2 = :id").arg(t.tabella, t.legame),
                    {{QStringLiteral(":id"), idDocumento}})
               .toInt()
           + 1;
}

void apriPerInserire(db::Query &q, const TabellaRighe &t)
{
    q.setSql(QStringLiteral("select * from %1 where %2 = 0").arg(t.tabella, t.chiave));
    q.open();
}

qint64 posta(db::Query &q, const TabellaRighe &t)
{
    // The key is read only after a successful post; a refusal throws DbError with the query's last
    // error instead.
    if (!q.post()) throw db::DbError(q.lastError());
    return q.fieldByName(t.chiave).asLargeInt();
}

} // namespace documenti::comuni
