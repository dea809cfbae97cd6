// The main table of a report whose rows come as they are read: sized by the widths known or
// guessed from the archive's figures, laid out a row at a time (each given back once laid out),
// its details read by the keys of a batch of parents ahead of the layout, and the widths the rows
// gave found as they pass, to lay the report out again when they prove the columns too narrow.
#include "LayoutInterno.h"

#include "common/Decimale.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace stampa::interno {

namespace {

// The details read by keys: the parents (groups, or rows) of the first batch, few so that the
// first page waits for little, then twice as many each time up to the last; a batch reads its
// main rows ahead of the layout, up to so many past its first.
const int PrimoLotto = 50;
const int UltimoLotto = 800;
const int RigheAvanti = 5000;

} // namespace

// The main table of a report whose rows come as they are read, while it is laid out: its details
// and the batch of their rows read by keys, the row with the calculations, the widths that size
// it, and what the rows passed so far gave (the sums, the widths, the group being laid out).
struct Layouter::TabellaInArrivo {
    TabellaInArrivo(const Block &blocco, DataSet &righe) : b(blocco), set(righe), grouped(!blocco.groupBy.isEmpty()) {}
    TabellaInArrivo(const TabellaInArrivo &) = delete;
    TabellaInArrivo &operator=(const TabellaInArrivo &) = delete;

    const Block &b;
    DataSet &set;
    const bool grouped;
    struct Dettaglio {
        const Block *blocco;
        int colonna; // of its link in the main rows
        bool perChiave;
        DataSet righe; // of the batch, when read by keys
        QHash<QString, std::vector<int>> indice;
    };
    std::vector<Dettaglio> dettagli;
    int coperteFino = -1; // the last main row whose parents' details are read
    int lotto = PrimoLotto;
    // The row with the calculations, as a document holds them (`rigaCalcolata`).
    DataSet riga;
    std::vector<Expression::Context> calcola;
    bool conCalcoli = false;
    const DataSet &vista() const { return conCalcoli ? riga : set; }
    Larghezze used;
    bool anyRow = false;
    Geometry g;
    QFont body, bold;
    double lineH = 0;
    std::vector<int> totalCols;
    // The calculations' sums, added up row by row as `document` adds them over the rows held.
    Expression::Context ctx;
    std::unordered_map<const void *, common::Decimale> calcSums;
    std::vector<std::vector<common::Decimale>> groupSums;
    std::vector<double> valueWidths;
    std::vector<common::Decimale> sums;
    QString key, header;
    // A group (a run of rows of one key) is printed from its first row printed, or for its
    // details: its heading is its first row's, printed or not, and so are its details. No row
    // printed: the table says so.
    bool open = false, measuring = false, groupPrinted = false, anything = false;
    std::vector<std::vector<int>> groupDetails;
    int stripe = 0;
};

// The widths the archive's figures give, before the rows are read: the candidates' values
// typed as the main query's columns.
Larghezze Layouter::guessed(const Block &b, const DataSet &set)
{
    Larghezze out;
    out.totali = totalWidthsOf(b, m_anticipo->somme, m_anticipo->totale.empty() ? nullptr : &m_anticipo->totale);
    out.valori.assign(b.columns.size(), 0.0);
    const QFont body = makeFont(8);
    for (size_t c = 0; c < b.columns.size() && c < m_anticipo->candidati.size(); ++c) {
        DataSet cand = m_anticipo->candidati[c];
        for (int k = 0; k < cand.columns.size(); ++k) {
            const int own = set.indexOf(cand.columns[k]);
            if (own >= 0) cand.types[size_t(k)] = set.types[size_t(own)];
        }
        const Column &col = b.columns[c];
        for (int r = 0; r < cand.rowCount(); ++r) {
            const QString cell = expand(col.value, scope(cand, r), col.format).trimmed();
            if (unbreakable(cell)) out.valori[c] = std::max(out.valori[c], lettersWidth(cell, body));
        }
    }
    return out;
}

namespace {

// `righe` holds a list per detail: whether any has a row.
bool qualcunaInArrivo(const std::vector<std::vector<int>> &righe)
{
    return std::any_of(righe.begin(), righe.end(), [](const std::vector<int> &r) { return !r.empty(); });
}

} // namespace

// The main table laid out from its rows as they are read: what `table` prints for a table
// of the query's order, grouped by runs of its key, with its details. Its columns are sized by
// the widths known or guessed; those the rows give are found as they pass, as are the sums of
// the calculations, which the boxes after it read. A detail read by keys is read a batch of
// parents (groups, or rows when not grouped) at a time, ahead of the layout: one statement for
// the batch, each parent's rows then laid out as a whole read lays them out (sized by them).
void Layouter::tableStream(const Block &b, const std::vector<const Block *> &details)
{
    TabellaInArrivo s(b, m_in->rows());
    DataSet &set = s.set;
    for (const Block *d : details)
        s.dettagli.push_back(TabellaInArrivo::Dettaglio{d, set.indexOf(d->linkParent), m_in->perChiave(d->source), DataSet(), {}});
    rigaCalcolata(s);
    s.used = m_note ? *m_note : guessed(b, s.vista());
    s.anyRow = m_in->leggiFino(0);
    s.g = geometry(b, 0, s.used.totali, s.used.valori);
    s.body = makeFont(8);
    s.bold = makeFont(8, true);
    s.lineH = tableTop(b, s.g, set, s.anyRow ? 0 : -1, 0);
    const Ripeti ripeti(*this, b, s.g);

    for (const QString &f : b.totals) s.totalCols.push_back(s.vista().indexOf(f));
    s.ctx.value = [&set, this](const QString &name, int row) {
        const int c = set.indexOf(name);
        if (c >= 0) return toNumber(set.value(row, c));
        return toNumber(m_d.parametro);
    };
    s.valueWidths.assign(b.columns.size(), 0.0);
    for (int r = 0; m_in->leggiFino(r); ++r) streamRow(s, r);
    if (s.open) closeGroup(s);
    streamEnd(s);
    calcolatiDopo(s);
}

// The details of the parents from main row `da` on, a batch of them, read by their keys (each
// detail read so in one statement) and indexed by link.
void Layouter::leggiLotto(TabellaInArrivo &s, int da)
{
    std::vector<QVariantList> chiavi(s.dettagli.size());
    int genitori = 0, r = da;
    QString gruppo;
    for (; m_in->leggiFino(r); ++r) {
        if (r - da >= RigheAvanti && genitori > 0) break;
        bool inizio = false;
        if (s.grouped) {
            const QString k = expand(s.b.groupBy, scope(s.set, r));
            inizio = r == da || k != gruppo;
            gruppo = k;
        } else {
            inizio = rowVisible(s.b, s.set, r);
        }
        if (!inizio) continue;
        if (genitori == s.lotto) break;
        ++genitori;
        for (size_t i = 0; i < s.dettagli.size(); ++i)
            if (s.dettagli[i].perChiave) chiavi[i] << s.set.value(r, s.dettagli[i].colonna);
    }
    s.coperteFino = r - 1;
    s.lotto = std::min(2 * s.lotto, UltimoLotto);
    for (size_t i = 0; i < s.dettagli.size(); ++i) {
        TabellaInArrivo::Dettaglio &d = s.dettagli[i];
        if (!d.perChiave) continue;
        d.righe = m_in->dettagli(d.blocco->source, d.blocco->linkChild, chiavi[i]);
        d.indice.clear();
        const int cc = d.righe.indexOf(d.blocco->linkChild);
        for (int k = 0; cc >= 0 && k < d.righe.rowCount(); ++k) d.indice[linkKey(d.righe.value(k, cc))].push_back(k);
    }
}

// The rows of each detail under the parent at main row r.
std::vector<std::vector<int>> Layouter::righeDi(TabellaInArrivo &s, int r)
{
    if (r > s.coperteFino
        && std::any_of(s.dettagli.begin(), s.dettagli.end(), [](const TabellaInArrivo::Dettaglio &d) { return d.perChiave; }))
        leggiLotto(s, r);
    std::vector<std::vector<int>> out;
    for (const TabellaInArrivo::Dettaglio &d : s.dettagli) {
        if (!d.perChiave) {
            out.push_back(detailRows(*d.blocco, s.set, r));
            continue;
        }
        const QVariant k = d.colonna >= 0 ? s.set.value(r, d.colonna) : QVariant();
        out.push_back(k.isNull() ? std::vector<int>() : d.indice.value(linkKey(k)));
    }
    return out;
}

// `righe` holds a list per detail, or none (a table not grouped has no group's details).
void Layouter::stampaDettagli(const TabellaInArrivo &s, const std::vector<std::vector<int>> &righe)
{
    for (size_t i = 0; i < righe.size() && i < s.dettagli.size(); ++i)
        if (!righe[i].empty())
            nested(*s.dettagli[i].blocco, s.dettagli[i].perChiave ? s.dettagli[i].righe : sourceOf(m_d, s.dettagli[i].blocco->source),
                   righe[i], 0);
}

// The row with the calculations, as a document holds them: the query's columns, then
// each calculation's value at that row (one read after another reads the earlier ones).
void Layouter::rigaCalcolata(TabellaInArrivo &s)
{
    DataSet &riga = s.riga;
    riga.present = true;
    riga.base = &s.set;
    for (int c = 0; c < s.set.columns.size(); ++c) riga.addColumn(s.set.columns[c], s.set.types[size_t(c)]);
    const int proprie = int(s.set.columns.size());
    s.calcola.resize(m_t.calcs.size());
    for (size_t k = 0; k < m_t.calcs.size(); ++k) {
        riga.addColumn(m_t.calcs[k].name, db::FieldType::Float);
        riga.computed.push_back({0.0});
        s.calcola[k].rows = 1;
        s.calcola[k].value = [&riga, proprie, k, this](const QString &name, int) {
            const int c = riga.indexOf(name);
            if (c >= 0 && (c < proprie || size_t(c - proprie) < k)) return toNumber(riga.value(0, c));
            return toNumber(m_d.parametro);
        };
    }
    riga.pick.push_back(0);
    s.conCalcoli = !m_t.calcs.empty();
}

// Main row r as the table reads it: the row with the calculations computed at r (its row 0), or
// the row itself when the template has none.
int Layouter::aRiga(TabellaInArrivo &s, int r)
{
    if (!s.conCalcoli) return r;
    s.riga.pick[0] = r;
    for (size_t k = 0; k < m_t.calcs.size(); ++k) s.riga.computed[k][0] = m_t.calcs[k].expression.evaluate(s.calcola[k], 0);
    return 0;
}

// Main row r: its group opened when its key begins one, its calculations added up, then, printed,
// its line (or only its widths measured, once a value proved wider than the columns), its details
// when the table is not grouped, and its totals.
void Layouter::streamRow(TabellaInArrivo &s, int r)
{
    const QString k = s.grouped ? expand(s.b.groupBy, scope(s.set, r)) : QString();
    if (!s.open || k != s.key) openGroup(s, r, k);
    step();
    s.ctx.rows = r + 1;
    for (const Calc &calc : m_t.calcs) calc.expression.addToSums(s.ctx, r, s.calcSums);
    if (!rowVisible(s.b, s.set, r)) {
        m_in->lascia(r);
        return;
    }
    s.anything = true;
    if (!s.groupPrinted) {
        s.groupPrinted = true;
        if (!s.header.isEmpty() && !s.measuring) groupHeading(s.g, s.header, s.bold, s.lineH);
    }
    const int rv = aRiga(s, r);
    QStringList cells;
    for (const Column &c : s.b.columns) cells << expand(c.value, scope(s.vista(), rv), c.format).trimmed();
    bool wider = false;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (!unbreakable(cells[c])) continue;
        s.valueWidths[size_t(c)] = std::max(s.valueWidths[size_t(c)], lettersWidth(cells[c], s.body));
        wider = wider || s.valueWidths[size_t(c)] > s.used.valori[size_t(c)];
    }
    // A value wider than any the archive gave: these pages are not the report's. The rest
    // of the rows are only measured, for the layout to start again sized by them.
    s.measuring = s.measuring || wider;
    if (!s.measuring) tableRow(s.g, cells, s.body, (s.stripe++ % 2) ? StripeFill : QColor(), false);
    if (!s.grouped && !s.dettagli.empty()) {
        const std::vector<std::vector<int>> sotto = righeDi(s, r);
        if (!s.measuring) stampaDettagli(s, sotto);
    }
    for (size_t t = 0; t < s.totalCols.size(); ++t) {
        const double v = toNumber(s.vista().value(rv, s.totalCols[t]));
        if (std::isfinite(v) && std::fabs(v) < 1e26) s.sums[t] += common::Decimale::daDouble(v);
    }
    m_in->lascia(r);
}

// The group that main row r begins (key `k`), the one before closed: its heading, and its
// details when the table is grouped.
void Layouter::openGroup(TabellaInArrivo &s, int r, const QString &k)
{
    if (s.open) closeGroup(s);
    s.open = true;
    s.key = k;
    s.sums.assign(size_t(s.b.totals.size()), common::Decimale());
    s.stripe = 0;
    s.groupPrinted = false;
    s.header = s.grouped ? expand(s.b.groupHeader.isEmpty() ? s.b.groupBy : s.b.groupHeader, scope(s.set, r)) : QString();
    s.groupDetails.clear();
    if (s.grouped && !s.dettagli.empty()) {
        s.groupDetails = righeDi(s, r);
        s.anything = s.anything || qualcunaInArrivo(s.groupDetails);
    }
}

// The group ends: its heading when only its details print, its total, its details.
void Layouter::closeGroup(TabellaInArrivo &s)
{
    const bool conDettagli = qualcunaInArrivo(s.groupDetails);
    if (!s.groupPrinted && !conDettagli) return;
    if (!s.groupPrinted && !s.header.isEmpty() && !s.measuring) groupHeading(s.g, s.header, s.bold, s.lineH);
    if (s.grouped && s.groupPrinted && !s.b.totals.isEmpty() && !s.measuring) {
        std::vector<double> values;
        for (const common::Decimale &d : s.sums) values.push_back(d.toDouble());
        tableRow(s.g, totalCells(s.b, values, QStringLiteral("Totale ") + s.header), s.bold, QColor(), true, true);
    }
    s.groupSums.push_back(s.sums);
    if (!s.measuring) stampaDettagli(s, s.groupDetails);
}

// The rows are over: the table says when it had none, and ends with its grand total, or, its
// columns found too narrow, the widths the rows gave are told and the layout starts again.
void Layouter::streamEnd(TabellaInArrivo &s)
{
    const Block &b = s.b;
    if (!s.anything && !s.measuring) noData(s.g, s.body);
    if (s.measuring) {
        if (m_trovate) *m_trovate = Larghezze{totalWidthsOf(b, s.groupSums), s.valueWidths};
        m_giuste = false;
        throw Rifare{};
    }
    // One group's total is already the grand total.
    if (!b.totals.isEmpty() && s.anything && (!s.grouped || s.groupSums.size() > 1)) {
        std::vector<common::Decimale> grand(size_t(b.totals.size()));
        for (const auto &gs : s.groupSums)
            for (size_t t = 0; t < gs.size(); ++t) grand[t] += gs[t];
        grandTotal(s.g, b, grand, s.grouped, s.bold);
    }
    m_y += mm(4);
    const Larghezze found{totalWidthsOf(b, s.groupSums), s.valueWidths};
    if (m_trovate) *m_trovate = found;
    m_giuste = found == s.used;
}

// What follows reads the first row with the calculations, as a document holds them.
void Layouter::calcolatiDopo(const TabellaInArrivo &s)
{
    const int rows = s.ctx.rows;
    m_calcolati = DataSet();
    m_calcolati.present = true;
    m_calcolati.base = &s.set;
    for (int c = 0; c < s.set.columns.size(); ++c) m_calcolati.addColumn(s.set.columns[c], s.set.types[size_t(c)]);
    if (s.anyRow) m_calcolati.pick.push_back(0);
    for (const Calc &calc : m_t.calcs) {
        Expression::Context at;
        at.rows = rows;
        at.aggregates = s.calcSums;
        at.value = [&](const QString &name, int row) {
            const int c = m_calcolati.indexOf(name);
            if (c >= 0) return row >= 0 && row < m_calcolati.rowCount() ? toNumber(m_calcolati.value(row, c)) : 0.0;
            return toNumber(m_d.parametro);
        };
        std::vector<double> values;
        if (s.anyRow) values.push_back(calc.expression.evaluate(at, 0));
        m_calcolati.addColumn(calc.name, db::FieldType::Float);
        m_calcolati.computed.push_back(std::move(values));
    }
}

} // namespace stampa::interno
