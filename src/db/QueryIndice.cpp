// The dataset's key index: the rows held by their update table's key, so that a row stored or
// deleted by another operation, or read again, is found without walking a long list.

#include "Query.h"
#include "QueryPagine.h"
#include "Chiave.h"
#include "Connection.h"

namespace db {

int Query::keyColumn()
{
    const QString table = updateTable();
    const QString pk = m_conn->primaryKey(table);
    if (pk.isEmpty()) return -1;
    for (int i = 0; i < fieldCount(); ++i) {
        const Column &c = m_columns[i];
        if (c.updatable && c.originColumn.compare(pk, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void Query::indiceMetti(Row *r)
{
    if (m_colonnaIndice < 0 || !r) return;
    const QVariant k = (*r)[m_colonnaIndice];
    if (k.isNull()) return; // a row not stored yet
    qint64 intera = 0;
    if (!chiaveIntera(k, intera)) return indiceAbbandona();
    const auto it = m_perChiave.constFind(intera);
    if (it != m_perChiave.constEnd() && *it != r) return indiceAbbandona();
    m_perChiave.insert(intera, r);
}

void Query::indiceTogli(Row *r)
{
    if (m_colonnaIndice < 0 || !r) return;
    qint64 intera = 0;
    if (!chiaveIntera((*r)[m_colonnaIndice], intera)) return;
    const auto it = m_perChiave.find(intera);
    if (it != m_perChiave.end() && *it == r) m_perChiave.erase(it);
}

void Query::indiceAbbandona()
{
    m_colonnaIndice = -1;
    m_perChiave.clear();
}

Query::Row *Query::rigaConChiave(int col, const QVariant &key) const
{
    qint64 intera = 0;
    if (col == m_colonnaIndice && chiaveIntera(key, intera)) return m_perChiave.value(intera, nullptr);
    for (const auto &r : m_rows)
        if ((*r)[col] == key) return r.get();
    return nullptr;
}

} // namespace db
