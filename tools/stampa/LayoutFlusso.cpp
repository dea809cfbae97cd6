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

// The main table laid out from its rows as they are read: what `table` prints for a table
// of the query's order, grouped by runs of its key, with its details. Its columns are sized by
// the widths known or guessed; those the rows give are found as they pass, as are the sums of
// the calculations, which the boxes after it read. A detail read by keys is read a batch of
// parents (groups, or rows when not grouped) at a time, ahead of the layout: one statement for
// the batch, each parent's rows then laid out as a whole read lays them out (sized by them).
void Layouter::tableStream(const Block &b, const std::vector<const Block *> &details)
{
    DataSet &set = m_in->rows();
    const bool grouped = !b.groupBy.isEmpty();
    struct Dettaglio {
        const Block *blocco;
        int colonna; // of its link in the main rows
        bool perChiave;
        DataSet righe; // of the batch, when read by keys
        QHash<QString, std::vector<int>> indice;
    };
    std::vector<Dettaglio> dettagli;
    for (const Block *d : details)
        dettagli.push_back(Dettaglio{d, set.indexOf(d->linkParent), m_in->perChiave(d->source), DataSet(), {}});
    int coperteFino = -1; // the last main row whose parents' details are read
    int lotto = PrimoLotto;
    const auto leggiLotto = [&](int da) {
        std::vector<QVariantList> chiavi(dettagli.size());
        int genitori = 0, s = da;
        QString gruppo;
        for (; m_in->leggiFino(s); ++s) {
            if (s - da >= RigheAvanti && genitori > 0) break;
            bool inizio = false;
            if (grouped) {
                const QString k = expand(b.groupBy, scope(set, s));
                inizio = s == da || k != gruppo;
                gruppo = k;
            } else {
                inizio = rowVisible(b, set, s);
            }
            if (!inizio) continue;
            if (genitori == lotto) break;
            ++genitori;
            for (size_t i = 0; i < dettagli.size(); ++i)
                if (dettagli[i].perChiave) chiavi[i] << set.value(s, dettagli[i].colonna);
        }
        coperteFino = s - 1;
        lotto = std::min(2 * lotto, UltimoLotto);
        for (size_t i = 0; i < dettagli.size(); ++i) {
            Dettaglio &d = dettagli[i];
            if (!d.perChiave) continue;
            d.righe = m_in->dettagli(d.blocco->source, d.blocco->linkChild, chiavi[i]);
            d.indice.clear();
            const int cc = d.righe.indexOf(d.blocco->linkChild);
            for (int r = 0; cc >= 0 && r < d.righe.rowCount(); ++r) d.indice[linkKey(d.righe.value(r, cc))].push_back(r);
        }
    };
    // The rows of each detail under the parent at main row r.
    const auto righeDi = [&](int r) {
        if (r > coperteFino && std::any_of(dettagli.begin(), dettagli.end(), [](const Dettaglio &d) { return d.perChiave; }))
            leggiLotto(r);
        std::vector<std::vector<int>> out;
        for (const Dettaglio &d : dettagli) {
            if (!d.perChiave) {
                out.push_back(detailRows(*d.blocco, set, r));
                continue;
            }
            const QVariant k = d.colonna >= 0 ? set.value(r, d.colonna) : QVariant();
            out.push_back(k.isNull() ? std::vector<int>() : d.indice.value(linkKey(k)));
        }
        return out;
    };
    // `righe` holds a list per detail, or none (a table not grouped has no group's details).
    const auto stampaDettagli = [&](const std::vector<std::vector<int>> &righe) {
        for (size_t i = 0; i < righe.size() && i < dettagli.size(); ++i)
            if (!righe[i].empty())
                nested(*dettagli[i].blocco, dettagli[i].perChiave ? dettagli[i].righe : sourceOf(m_d, dettagli[i].blocco->source),
                       righe[i], 0);
    };
    const auto qualcuna = [](const std::vector<std::vector<int>> &righe) {
        return std::any_of(righe.begin(), righe.end(), [](const std::vector<int> &r) { return !r.empty(); });
    };
    // The row with the calculations, as a document holds them: the query's columns, then
    // each calculation's value at that row (one read after another reads the earlier ones).
    DataSet riga;
    riga.present = true;
    riga.base = &set;
    for (int c = 0; c < set.columns.size(); ++c) riga.addColumn(set.columns[c], set.types[size_t(c)]);
    const int proprie = int(set.columns.size());
    std::vector<Expression::Context> calcola(m_t.calcs.size());
    for (size_t k = 0; k < m_t.calcs.size(); ++k) {
        riga.addColumn(m_t.calcs[k].name, db::FieldType::Float);
        riga.computed.push_back({0.0});
        calcola[k].rows = 1;
        calcola[k].value = [&riga, proprie, k, this](const QString &name, int) {
            const int c = riga.indexOf(name);
            if (c >= 0 && (c < proprie || size_t(c - proprie) < k)) return toNumber(riga.value(0, c));
            return toNumber(m_d.parametro);
        };
    }
    riga.pick.push_back(0);
    const bool conCalcoli = !m_t.calcs.empty();
    const DataSet &vista = conCalcoli ? riga : set;
    const auto aRiga = [&](int r) {
        if (!conCalcoli) return r;
        riga.pick[0] = r;
        for (size_t k = 0; k < m_t.calcs.size(); ++k) riga.computed[k][0] = m_t.calcs[k].expression.evaluate(calcola[k], 0);
        return 0;
    };
    const Larghezze used = m_note ? *m_note : guessed(b, vista);
    const bool anyRow = m_in->leggiFino(0);
    const Geometry g = geometry(b, 0, used.totali, used.valori);
    const QFont body = makeFont(8), bold = makeFont(8, true);
    const QString caption = expand(b.caption, scope(set, anyRow ? 0 : -1));
    const double lineH = textHeight(QStringLiteral("X"), body, m_width);
    if (!caption.isEmpty()) {
        const QFont f = makeFont(9.5, true);
        const double h = textHeight(caption, f, m_width);
        ensure(h + lineH * 4);
        text(QRectF(0, m_y, m_width, h), caption, f, Qt::AlignLeft);
        m_y += h + mm(1);
    }
    ensure(lineH * 4);
    tableHeader(b, g);
    const Ripeti ripeti(*this, b, g);

    std::vector<int> totalCols;
    for (const QString &f : b.totals) totalCols.push_back(vista.indexOf(f));
    // The calculations' sums, added up row by row as `document` adds them over the rows held.
    Expression::Context ctx;
    ctx.value = [&](const QString &name, int row) {
        const int c = set.indexOf(name);
        if (c >= 0) return toNumber(set.value(row, c));
        return toNumber(m_d.parametro);
    };
    std::unordered_map<const void *, common::Decimale> calcSums;

    std::vector<std::vector<common::Decimale>> groupSums;
    std::vector<double> valueWidths(b.columns.size(), 0.0);
    std::vector<common::Decimale> sums;
    QString key, header;
    // A group (a run of rows of one key) is printed from its first row printed, or for its
    // details: its heading is its first row's, printed or not, and so are its details. No row
    // printed: the table says so.
    bool open = false, measuring = false, groupPrinted = false, anything = false;
    std::vector<std::vector<int>> groupDetails;
    int stripe = 0;
    const auto closeGroup = [&] {
        const bool conDettagli = qualcuna(groupDetails);
        if (!groupPrinted && !conDettagli) return;
        if (!groupPrinted && !header.isEmpty() && !measuring) {
            ensure(lineH * 3);
            tableRow(g, QStringList(header) + QStringList(int(g.w.size()) - 1, QString()), bold, GroupFill, false, true);
        }
        if (grouped && groupPrinted && !b.totals.isEmpty() && !measuring) {
            std::vector<double> values;
            for (const common::Decimale &d : sums) values.push_back(d.toDouble());
            tableRow(g, totalCells(b, values, QStringLiteral("Totale ") + header), bold, QColor(), true, true);
        }
        groupSums.push_back(sums);
        if (!measuring) stampaDettagli(groupDetails);
    };
    for (int r = 0; m_in->leggiFino(r); ++r) {
        const QString k = grouped ? expand(b.groupBy, scope(set, r)) : QString();
        if (!open || k != key) {
            if (open) closeGroup();
            open = true;
            key = k;
            sums.assign(size_t(b.totals.size()), common::Decimale());
            stripe = 0;
            groupPrinted = false;
            header = grouped ? expand(b.groupHeader.isEmpty() ? b.groupBy : b.groupHeader, scope(set, r)) : QString();
            groupDetails.clear();
            if (grouped && !dettagli.empty()) {
                groupDetails = righeDi(r);
                anything = anything || qualcuna(groupDetails);
            }
        }
        step();
        ctx.rows = r + 1;
        for (const Calc &calc : m_t.calcs) calc.expression.addToSums(ctx, r, calcSums);
        if (!rowVisible(b, set, r)) {
            m_in->lascia(r);
            continue;
        }
        anything = true;
        if (!groupPrinted) {
            groupPrinted = true;
            if (!header.isEmpty() && !measuring) {
                ensure(lineH * 3);
                tableRow(g, QStringList(header) + QStringList(int(g.w.size()) - 1, QString()), bold, GroupFill, false, true);
            }
        }
        const int rv = aRiga(r);
        QStringList cells;
        for (const Column &c : b.columns) cells << expand(c.value, scope(vista, rv), c.format).trimmed();
        bool wider = false;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!unbreakable(cells[c])) continue;
            valueWidths[size_t(c)] = std::max(valueWidths[size_t(c)], lettersWidth(cells[c], body));
            wider = wider || valueWidths[size_t(c)] > used.valori[size_t(c)];
        }
        // A value wider than any the archive gave: these pages are not the report's. The rest
        // of the rows are only measured, for the layout to start again sized by them.
        measuring = measuring || wider;
        if (!measuring) tableRow(g, cells, body, (stripe++ % 2) ? StripeFill : QColor(), false);
        if (!grouped && !dettagli.empty()) {
            const std::vector<std::vector<int>> sotto = righeDi(r);
            if (!measuring) stampaDettagli(sotto);
        }
        for (size_t t = 0; t < totalCols.size(); ++t) {
            const double v = toNumber(vista.value(rv, totalCols[t]));
            if (std::isfinite(v) && std::fabs(v) < 1e26) sums[t] += common::Decimale::daDouble(v);
        }
        m_in->lascia(r);
    }
    if (open) closeGroup();
    if (!anything && !measuring)
        tableRow(g, QStringList(QStringLiteral("Nessun dato da stampare.")) + QStringList(int(g.w.size()) - 1, QString()),
                 body, QColor(), false, true);
    if (measuring) {
        if (m_trovate) *m_trovate = Larghezze{totalWidthsOf(b, groupSums), valueWidths};
        m_giuste = false;
        throw Rifare{};
    }
    // One group's total is already the grand total.
    if (!b.totals.isEmpty() && anything && (!grouped || groupSums.size() > 1)) {
        std::vector<common::Decimale> grand(size_t(b.totals.size()));
        for (const auto &gs : groupSums)
            for (size_t t = 0; t < gs.size(); ++t) grand[t] += gs[t];
        grandTotal(g, b, grand, grouped, bold);
    }
    m_y += mm(4);
    const Larghezze found{totalWidthsOf(b, groupSums), valueWidths};
    if (m_trovate) *m_trovate = found;
    m_giuste = found == used;

    // What follows reads the first row with the calculations, as a document holds them.
    const int rows = ctx.rows;
    m_calcolati = DataSet();
    m_calcolati.present = true;
    m_calcolati.base = &set;
    for (int c = 0; c < set.columns.size(); ++c) m_calcolati.addColumn(set.columns[c], set.types[size_t(c)]);
    if (anyRow) m_calcolati.pick.push_back(0);
    for (const Calc &calc : m_t.calcs) {
        Expression::Context at;
        at.rows = rows;
        at.aggregates = calcSums;
        at.value = [&](const QString &name, int row) {
            const int c = m_calcolati.indexOf(name);
            if (c >= 0) return row >= 0 && row < m_calcolati.rowCount() ? toNumber(m_calcolati.value(row, c)) : 0.0;
            return toNumber(m_d.parametro);
        };
        std::vector<double> values;
        if (anyRow) values.push_back(calc.expression.evaluate(at, 0));
        m_calcolati.addColumn(calc.name, db::FieldType::Float);
        m_calcolati.computed.push_back(std::move(values));
    }
}

} // namespace stampa::interno
