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
        // A sort changes the order, not what the user chose.
        const SelezionePrima selezione = selezionePrima();
        rebuildView(true);
        rimettiSelezionePrima(selezione);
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

void Query::removeRow(Row *r) { staccaRiga(r); }

Query::RigaStaccata Query::staccaRiga(Row *r)
{
    RigaStaccata s;
    indiceTogli(r);
    s.inCoda = m_inCoda.remove(r);
    auto v = std::find(m_view.begin(), m_view.end(), r);
    if (v != m_view.end()) {
        const int at = int(v - m_view.begin());
        s.inVista = true;
        s.corrente = at == m_cur;
        s.dopoInVista = v + 1 != m_view.end() ? *(v + 1) : nullptr;
        m_view.erase(v);
        if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
        else if (at < m_cur) --m_cur;
    }
    qint64 chiave = 0;
    if (chiaveDiSelezione(r, chiave)) {
        s.selezionataChiave = m_selezionateChiavi.remove(chiave);
        s.esclusaChiave = m_esclusiChiavi.remove(chiave);
    }
    s.selezionata = m_selected.remove(r);
    s.esclusa = m_esclusi.remove(r);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto &p) { return p.get() == r; });
    if (it != m_rows.end()) {
        s.dopo = it + 1 != m_rows.end() ? (it + 1)->get() : nullptr;
        s.riga = std::move(*it);
        m_rows.erase(it);
    }
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    return s;
}

bool Query::rimettiRiga(RigaStaccata &&s)
{
    if (!s.riga || m_state == State::Inactive || s.riga->size() != fieldCount()) return false;
    // Rows read again since it went are what the table holds: the row is among them, or the
    // rows it stood before are gone.
    const auto dopo = std::find_if(m_rows.begin(), m_rows.end(), [&s](const auto &p) { return p.get() == s.dopo; });
    if (s.dopo && dopo == m_rows.end()) return false;
    const int col = keyColumn();
    if (col >= 0 && rigaConChiave(col, (*s.riga)[col])) return false;
    Row *r = s.riga.get();
    m_rows.insert(dopo, std::move(s.riga));
    indiceMetti(r);
    if (s.inCoda) m_inCoda.insert(r);
    if (s.inVista) {
        auto v = s.dopoInVista ? std::find(m_view.begin(), m_view.end(), s.dopoInVista) : m_view.end();
        const int at = int(v - m_view.begin());
        m_view.insert(v, r);
        if (s.corrente || m_cur < 0) m_cur = at;
        else if (at <= m_cur) ++m_cur;
        m_bof = m_eof = false;
    }
    qint64 chiave = 0;
    if (chiaveDiSelezione(r, chiave)) {
        if (s.selezionataChiave) m_selezionateChiavi.insert(chiave);
        if (s.esclusaChiave) m_esclusiChiavi.insert(chiave);
    }
    if (s.selezionata) m_selected.insert(r);
    if (s.esclusa) m_esclusi.insert(r);
    return true;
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
