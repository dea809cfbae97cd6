// The dataset's rows' store: the rows held in the SQL's order and the view of them the filter
// and the sort make; a row stored or deleted elsewhere added or forgotten without reading the
// others again; the rows handed over whole to a reader that keeps them (a report).

#include "Query.h"
#include "Ordina.h"
#include "QueryPagine.h"
#include "Connection.h"
#include "DbError.h"
#include "Riletture.h"
#include "SqliteFunctions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace db {

void Query::setFilter(const QString &filter)
{
    if (filter == m_filterText) return;
    FilterExpr parsed = FilterExpr::parse(filter);
    const bool letta = m_state != State::Inactive;
    if (letta && filtraRileggendo(filter)) return;
    if (letta && !filter.isEmpty()) leggiTutte(); // the filter is applied to every row
    if (letta) {
        legaFiltro(parsed);
        checkBrowseMode();
    }
    m_filter = std::move(parsed);
    m_filterText = filter;
    if (letta) {
        rebuildView(false);
        notifyReset();
    } else if (m_lazy) {
        Q_EMIT Riletture::istanza().armataCambiata(this);
    }
}

std::vector<std::pair<int, bool>> Query::sortKeys(const QString &sort) const
{
    std::vector<std::pair<int, bool>> keys;
    for (const QString &part : sort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == u"DESC") desc = true;
            else if (dir != u"ASC") throw DbError(QStringLiteral("Ordinamento non valido: ") + sort);
            words.removeLast();
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        const int col = m_columnIndex.value(name.toLower(), -1);
        if (col < 0) throw DbError(QStringLiteral("Ordinamento non valido: il campo \"%1\" non esiste").arg(name));
        keys.emplace_back(col, desc);
    }
    return keys;
}

void Query::setSort(const QString &sort)
{
    // A sort given to a closed or armed query takes effect when it reads its rows.
    std::vector<std::pair<int, bool>> keys;
    const bool letta = m_state != State::Inactive;
    if (letta) {
        keys = sortKeys(sort);
        checkBrowseMode();
        // A list read by pages reads its first page again in the sort's order, when the SQL gives it.
        if (ordinaRileggendo(sort, keys)) return;
        // Every row sorted; those held already in this order go on by pages in it.
        if (!keys.empty() && sort != m_ordineLetto) leggiTutte();
    }
    const bool cambiato = sort != m_sortText;
    m_sortText = sort;
    m_sortKeys = std::move(keys);
    if (letta) {
        rebuildView(true);
        notifyReset();
    } else if (m_lazy && cambiato) {
        Q_EMIT Riletture::istanza().armataCambiata(this);
    }
}

void Query::rebuildView(bool keepCurrent)
{
    Row *prev = currentRow();
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool all = m_filter.isEmpty();
    for (const auto &r : m_rows) {
        if (all || r.get() == m_pending || m_filter.matches(*r)) m_view.push_back(r.get());
    }
    applySort();
    clearSelection();
    int idx = m_view.empty() ? -1 : 0;
    if (keepCurrent && prev) {
        auto it = std::find(m_view.begin(), m_view.end(), prev);
        if (it != m_view.end()) idx = int(it - m_view.begin());
    }
    m_cur = idx;
    m_bof = true;
    m_eof = m_view.empty();
    if (keepCurrent && idx > 0) m_bof = false;
}

namespace {

bool isNumeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean; }

// Order of two values of one column: nulls first, numbers as numbers, text ignoring case.
int compareValues(const QVariant &a, const QVariant &b, bool numeric)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (numeric) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return compareNoCase(a.toString(), b.toString());
}

// A row's place in a sort. Texts are case-folded once into one shared buffer and sorted
// eight units at a time (packed into two integers, compared on contiguous memory); only runs
// that tie on those eight go on to the next eight. Numbers use an order-preserving image.
struct SortItem {
    quint64 h0;
    quint64 h1;
    quint32 offset; // of the folded text in the buffer
    quint32 length;
    int index;
    bool present; // false for null: nulls come first
};

struct TextSorter {
    const char16_t *buf;
    bool desc;
    std::function<bool(const SortItem &, const SortItem &)> tieBreak; // further keys, then index

    static bool sameHead(const SortItem &a, const SortItem &b)
    {
        return a.present == b.present && a.h0 == b.h0 && a.h1 == b.h1;
    }
    void fillHead(SortItem &it, size_t from) const
    {
        quint64 k[2] = {0, 0};
        for (size_t c = 0; c < 8; ++c) {
            const size_t p = from + c;
            const quint64 u = p < it.length ? buf[it.offset + p] : 0;
            k[c / 4] |= u << (16 * (3 - c % 4));
        }
        it.h0 = k[0];
        it.h1 = k[1];
    }
    void sort(SortItem *begin, SortItem *end, size_t depth, bool text) const
    {
        if (text)
            for (SortItem *it = begin; it != end; ++it) fillHead(*it, depth * 8);
        const bool d = desc;
        std::sort(begin, end, [d](const SortItem &a, const SortItem &b) {
            if (a.present != b.present) return d ? a.present : b.present;
            if (a.h0 != b.h0) return d ? a.h0 > b.h0 : a.h0 < b.h0;
            if (a.h1 != b.h1) return d ? a.h1 > b.h1 : a.h1 < b.h1;
            return a.index < b.index;
        });
        for (SortItem *run = begin; run != end;) {
            SortItem *next = run + 1;
            while (next != end && sameHead(*next, *run)) ++next;
            if (next - run > 1) {
                bool longer = false;
                for (SortItem *it = run; text && it != next; ++it) longer = longer || it->length > (depth + 1) * 8;
                if (longer) sort(run, next, depth + 1, true);
                else if (tieBreak) std::sort(run, next, tieBreak);
            }
            run = next;
        }
    }
};

} // namespace

void Query::applySort()
{
    std::vector<FieldType> tipi;
    tipi.reserve(m_columns.size());
    for (const Column &c : m_columns) tipi.push_back(c.type);
    ordinaRighe(m_view, m_sortKeys, tipi);
}

void Query::ordinaRighe(std::vector<Row *> &righe, const std::vector<std::pair<int, bool>> &chiavi, const std::vector<FieldType> &tipi)
{
    if (chiavi.empty() || righe.size() < 2) return;
    const std::vector<int> ordine = ordineDeiValori(righe.size(), [&righe](size_t i, int col) { return (*righe[i])[col]; }, chiavi, tipi);
    std::vector<Row *> sorted(righe.size());
    for (size_t i = 0; i < righe.size(); ++i) sorted[i] = righe[size_t(ordine[i])];
    righe = std::move(sorted);
}

std::vector<int> ordineDeiValori(size_t n, const std::function<QVariant(size_t, int)> &valore, const std::vector<std::pair<int, bool>> &chiavi,
                                 const std::vector<FieldType> &tipi)
{
    std::vector<int> ordine(n);
    for (size_t i = 0; i < n; ++i) ordine[i] = int(i);
    if (chiavi.empty() || n < 2) return ordine;
    const int firstCol = chiavi.front().first;
    const bool firstNumeric = isNumeric(tipi[size_t(firstCol)]);
    std::vector<SortItem> items(n);
    std::u16string folded;
    if (!firstNumeric) folded.reserve(n * 16);
    for (size_t i = 0; i < n; ++i) {
        const QVariant v = valore(i, firstCol);
        SortItem &it = items[i];
        it = SortItem{0, 0, 0, 0, int(i), !v.isNull()};
        if (v.isNull()) continue;
        if (firstNumeric) {
            quint64 bits;
            const double d = v.toDouble();
            std::memcpy(&bits, &d, sizeof bits);
            it.h0 = (bits & (quint64(1) << 63)) ? ~bits : (bits | (quint64(1) << 63));
            continue;
        }
        const QString text = v.toString();
        it.offset = quint32(folded.size());
        it.length = quint32(text.size());
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            folded.push_back(u < 128 ? ((u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u) : ch.toCaseFolded().unicode());
        }
    }
    TextSorter sorter{folded.data(), chiavi.front().second, {}};
    if (chiavi.size() > 1) {
        sorter.tieBreak = [&chiavi, &tipi, &valore](const SortItem &a, const SortItem &b) {
            for (size_t k = 1; k < chiavi.size(); ++k) {
                const auto [col, desc] = chiavi[k];
                const int c = compareValues(valore(size_t(a.index), col), valore(size_t(b.index), col), isNumeric(tipi[size_t(col)]));
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return a.index < b.index; // equal keys keep the order they had
        };
    }
    sorter.sort(items.data(), items.data() + n, 0, !firstNumeric);
    for (size_t i = 0; i < n; ++i) ordine[i] = items[i].index;
    return ordine;
}

bool Query::aggiungiRigaSalvata(const QVariant &key)
{
    carica();
    ensureBrowse("aggiungere una riga");
    if (m_state != State::Browse) return false;
    const int col = keyColumn();
    if (col < 0 || key.isNull()) return false;
    // While rows remain unread, a row not held is shown after those read and stays after every
    // row as the next pages come, as a whole read shows it until read again: nothing more is read.
    const bool inCoda = m_pagine && !rigaConChiave(col, key);
    // The query's own SQL narrowed to the key: a row its conditions leave out is not added. A
    // list read by pages names its key in its own conditions (one row read by the key's index);
    // any other SQL is narrowed from outside (the engine may then read the list to find it).
    Params params = m_params;
    setParam(params, QStringLiteral(":pella_chiave_riga"), key);
    const QString chiave = m_conn->primaryKey(updateTable());
    OrdinePagine pagine;
    const bool perPagine = pagine.prepara(sqlPagine(m_sql, chiave, [this](const QString &t) { return m_conn->primaryKey(t); }, true), chiave);
    const auto st = m_conn->engine().prepare(
        perPagine ? m_conn->translate(pagine.prima + QStringLiteral(" and ") + pagine.voci.back().sql + QStringLiteral(" = :pella_chiave_riga"))
                  : QStringLiteral("SELECT * FROM (%1) pella_riga WHERE pella_riga.%2 = :pella_chiave_riga")
                        .arg(m_conn->translate(m_sql), m_conn->engine().quoteName(m_columns[col].name)));
    st->bindAll(params);
    if (st->columnCount() != fieldCount() || !st->step()) return false;
    Cells read(static_cast<size_t>(fieldCount()));
    st->readRow(read.data());
    // Held already: read again in its place among the rows, as the table holds it now (a list in
    // its SQL's order keeps the row where a full read puts it). Found by the key index.
    Row *added = rigaConChiave(col, key);
    Row *prev = currentRow();
    int posto = -1; // where the view shows it without being filtered and sorted again
    if (added) {
        const auto visto = std::find(m_view.begin(), m_view.end(), added);
        bool stessoPosto = visto != m_view.end();
        for (size_t k = 0; k < m_sortKeys.size() && stessoPosto; ++k) {
            const int c = m_sortKeys[k].first;
            stessoPosto = (*added)[c] == read[size_t(c)];
        }
        indiceTogli(added);
        added->assign(read.data(), int(read.size()));
        indiceMetti(added);
        if (stessoPosto && (m_filter.isEmpty() || m_filter.matches(*added))) posto = int(visto - m_view.begin());
    } else {
        auto row = std::make_unique<Row>(read.data(), int(read.size()));
        added = row.get();
        m_rows.push_back(std::move(row));
        indiceMetti(added);
        if (inCoda) m_inCoda.insert(added);
        // Last in the SQL's order: last in an unsorted view.
        if (m_sortKeys.empty() && (m_filter.isEmpty() || m_filter.matches(*added))) {
            m_view.push_back(added);
            posto = int(m_view.size()) - 1;
        }
    }
    if (posto >= 0) {
        clearSelection();
        m_cur = posto;
        m_bof = m_eof = false;
        notifyReset();
        notifyCurrent();
        return true;
    }
    rebuildView(false);
    auto it = std::find(m_view.begin(), m_view.end(), added);
    const bool shown = it != m_view.end();
    auto back = std::find(m_view.begin(), m_view.end(), shown ? added : prev);
    if (back != m_view.end()) {
        m_cur = int(back - m_view.begin());
        m_bof = m_eof = false;
    }
    notifyReset();
    notifyCurrent();
    return shown;
}

bool Query::dimenticaRiga(const QVariant &key)
{
    carica();
    const int col = keyColumn();
    if (col < 0 || key.isNull() || isEditing()) return false;
    Row *r = rigaConChiave(col, key);
    if (!r) return false;
    removeRow(r);
    notifyReset();
    notifyCurrent();
    return true;
}

void Query::removeRow(Row *r)
{
    indiceTogli(r);
    m_inCoda.remove(r);
    auto v = std::find(m_view.begin(), m_view.end(), r);
    if (v != m_view.end()) {
        const int at = int(v - m_view.begin());
        m_view.erase(v);
        if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
        else if (at < m_cur) --m_cur;
    }
    m_selected.remove(r);
    m_esclusi.remove(r);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto &p) { return p.get() == r; });
    if (it != m_rows.end()) m_rows.erase(it);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
}

std::vector<CompactRow> Query::prendiRighe()
{
    completa();
    std::vector<CompactRow> out;
    out.reserve(m_rows.size());
    for (std::unique_ptr<Row> &r : m_rows) {
        out.push_back(std::move(*r));
        r.reset();
    }
    m_rows.clear();
    m_inCoda.clear();
    m_perChiave.clear();
    m_pending = nullptr;
    close();
    return out;
}

QVariant Query::valoreLetto(int riga, int col) const
{
    completa();
    if (riga < 0 || riga >= int(m_rows.size())) return QVariant();
    return (*m_rows[size_t(riga)])[col];
}

} // namespace db
