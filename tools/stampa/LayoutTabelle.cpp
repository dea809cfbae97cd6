// The tables of rows held whole: the columns sized, a line of cells, the header repeated on each
// page, the rows grouped and printed with their totals, a VAT summary by the documents' totals
// rule, and the details under a row or a group.
#include "LayoutInterno.h"

#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "documenti/services/Totali.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace stampa::interno {

// `totalWidths`: for each column, the width of the widest total it prints (0: none);
// `valueWidths`, of the widest value without spaces in its rows.
Layouter::Geometry Layouter::geometry(const Block &b, double indent, const std::vector<double> &totalWidths,
                                      const std::vector<double> &valueWidths) const
{
    Geometry g;
    const double available = m_width - indent;
    double total = 0;
    for (const Column &c : b.columns) total += c.width;
    // A heading breaks only between its words, and a date never breaks: such a column
    // takes the room it lacks from the others' spare room.
    const double pad = 2 * mm(1);
    const QFont heading = headerFont();
    const double dateWidth = textWidth(QStringLiteral("00/00/0000"), makeFont(8)) + mm(2.5);
    std::vector<double> least, firm;
    double allLeast = 0, allFirm = 0;
    for (size_t i = 0; i < b.columns.size(); ++i) {
        const Column &c = b.columns[i];
        g.w.push_back(available * c.width / total);
        g.align.push_back(c.format.numeric() ? Qt::AlignRight : Qt::AlignLeft);
        double word = 0;
        for (const QString &w : c.caption.split(u' ', Qt::SkipEmptyParts)) word = std::max(word, textWidth(w, heading));
        firm.push_back(std::max(word + pad + mm(0.3), c.format.kind == Format::Date ? dateWidth : 0.0));
        // A column with totals holds its widest total on one line, and every column its widest
        // number or code (with the room `fitting` keeps, so that it prints at full size).
        const double value = valueWidths[i] > 0 ? valueWidths[i] / 0.97 + pad + mm(0.3) : 0.0;
        const double total = totalWidths[i] > 0 ? totalWidths[i] / 0.97 + pad + mm(0.3) : 0.0;
        least.push_back(std::max({firm.back(), total, value}));
        allLeast += least.back();
        allFirm += firm.back();
    }
    // Totals and codes too wide for the page together: they share what the headings leave,
    // and a value wider than its column prints smaller.
    if (allLeast > available && allFirm < available)
        for (size_t i = 0; i < least.size(); ++i)
            least[i] = firm[i] + (least[i] - firm[i]) * (available - allFirm) / (allLeast - allFirm);
    double missing = 0, spare = 0;
    for (size_t i = 0; i < g.w.size(); ++i) {
        missing += std::max(0.0, least[i] - g.w[i]);
        spare += std::max(0.0, g.w[i] - least[i]);
    }
    if (missing > 0) {
        // The room comes from the columns with the most to spare, down to a level they all keep
        // (a long name gives it, a plate or a number keeps its width).
        double lo = 0, hi = 0;
        for (size_t i = 0; i < g.w.size(); ++i) hi = std::max(hi, g.w[i] - least[i]);
        auto given = [&](double level) {
            double sum = 0;
            for (size_t i = 0; i < g.w.size(); ++i) sum += std::max(0.0, g.w[i] - least[i] - level);
            return sum;
        };
        if (missing >= spare) hi = 0;
        for (int step = 0; step < 60 && hi - lo > 1e-6; ++step) {
            const double mid = (lo + hi) / 2;
            (given(mid) >= missing ? lo : hi) = mid;
        }
        for (size_t i = 0; i < g.w.size(); ++i)
            g.w[i] = g.w[i] < least[i] ? least[i] : g.w[i] - std::max(0.0, g.w[i] - least[i] - lo);
        // Columns too many for the page: they shrink alike, and their headings break.
        double used = 0;
        for (double w : g.w) used += w;
        if (used > available)
            for (double &w : g.w) w *= available / used;
    }
    double x = indent;
    for (double w : g.w) {
        g.x.push_back(x);
        x += w;
    }
    return g;
}

// One line of a table: cells[i] goes in column i. With `span` the first cell also takes
// the empty cells after it (the label of a total line, a group's heading).
void Layouter::tableRow(const Geometry &g, const QStringList &cells, const QFont &f, const QColor &fill, bool ruleAbove, bool span,
                        bool headings)
{
    const double padX = mm(1), padY = mm(0.6);
    std::vector<double> widths = g.w;
    for (size_t j = 1; span && j < widths.size() && cells[int(j)].isEmpty(); ++j) widths[0] += g.w[j];
    // An amount, a number or a code stays whole on its line (a label spanning from the first
    // column is text, and headings break between their words).
    std::vector<QFont> fonts(widths.size(), f);
    for (size_t i = 0; i < widths.size(); ++i)
        if (!headings && !(span && i == 0)
            && (g.align[i] == Qt::AlignRight
                || (unbreakable(cells[int(i)]) && lettersWidth(cells[int(i)], f) > (widths[i] - 2 * padX) * 0.97)))
            fonts[i] = fitting(cells[int(i)], f, widths[i] - 2 * padX, g.align[i] == Qt::AlignRight ? 0.0 : leggibile(f));
    // Printing, measured once: the lines found are those the cell is painted with. (The
    // preview's pages are kept without them, and broken again when shown.)
    const bool keep = !counting() && !onePass();
    std::vector<std::shared_ptr<const QTextLayout>> lines(keep ? widths.size() : 0);
    double h = 0;
    for (size_t i = 0; i < widths.size(); ++i)
        h = std::max(h, keep ? textHeight(cells[int(i)], fonts[i], widths[i] - 2 * padX, g.align[i], &lines[i])
                             : textHeight(cells[int(i)], fonts[i], widths[i] - 2 * padX));
    h += 2 * padY;
    ensure(h);
    const double left = g.x.front(), right = g.x.back() + g.w.back();
    if (fill.isValid()) rect(QRectF(left, m_y, right - left, h), fill);
    if (ruleAbove) line(QPointF(left, m_y), QPointF(right, m_y), 0.25);
    for (size_t i = 0; i < widths.size(); ++i)
        text(QRectF(g.x[i] + padX, m_y + padY, widths[i] - 2 * padX, h - 2 * padY), cells[int(i)], fonts[i],
             g.align[i], Qt::black, keep ? std::move(lines[i]) : nullptr);
    m_y += h;
}

void Layouter::tableHeader(const Block &b, const Geometry &g)
{
    QStringList captions;
    for (const Column &c : b.columns) captions << c.caption;
    tableRow(g, captions, headerFont(), HeaderFill, false, false, true);
}

// The top of a table: its caption, kept with a few of its lines, and the header of its columns.
// Returns the height of a line of its rows.
double Layouter::tableTop(const Block &b, const Geometry &g, const DataSet &set, int row, double indent)
{
    const QFont body = makeFont(8);
    const QString caption = expand(b.caption, scope(set, row));
    const double lineH = textHeight(QStringLiteral("X"), body, m_width);
    if (!caption.isEmpty()) {
        const QFont f = makeFont(9.5, true);
        const double h = textHeight(caption, f, m_width - indent);
        ensure(h + lineH * 4);
        text(QRectF(indent, m_y, m_width - indent, h), caption, f, Qt::AlignLeft);
        m_y += h + mm(1);
    }
    ensure(lineH * 4);
    tableHeader(b, g);
    return lineH;
}

// A group's heading, kept with a few of its lines.
void Layouter::groupHeading(const Geometry &g, const QString &header, const QFont &bold, double lineH)
{
    ensure(lineH * 3);
    tableRow(g, QStringList(header) + QStringList(int(g.w.size()) - 1, QString()), bold, GroupFill, false, true);
}

// The line of a table that has no row to print.
void Layouter::noData(const Geometry &g, const QFont &body)
{
    tableRow(g, QStringList(QStringLiteral("Nessun dato da stampare.")) + QStringList(int(g.w.size()) - 1, QString()), body, QColor(),
             false, true);
}

bool Layouter::rowVisible(const Block &b, const DataSet &set, int r) const
{
    auto isSet = [&](const QString &field) {
        const int c = set.indexOf(field);
        return c >= 0 && !isBlank(set.value(r, c), set.types[size_t(c)]);
    };
    if (!b.onlyIf.isEmpty() && !isSet(b.onlyIf)) return false;
    if (!b.skipIf.isEmpty() && isSet(b.skipIf)) return false;
    return true;
}

// The detail's rows whose link field matches the parent row's (numbers by value, texts
// ignoring case), found through an index of the detail's rows built once, so
// that linking costs in proportion to the rows, not to parents times details.
std::vector<int> Layouter::detailRows(const Block &detail, const DataSet &parent, int parentRow)
{
    const QVariant key = parent.value(parentRow, parent.indexOf(detail.linkParent));
    if (key.isNull()) return {};
    auto index = m_links.find(&detail);
    if (index == m_links.end()) {
        const DataSet &child = sourceOf(m_d, detail.source);
        const int cc = child.indexOf(detail.linkChild);
        QHash<QString, std::vector<int>> rows;
        for (int r = 0; r < child.rowCount(); ++r) rows[linkKey(child.value(r, cc))].push_back(r);
        index = m_links.emplace(&detail, std::move(rows)).first;
    }
    return index->second.value(linkKey(key));
}

QString Layouter::linkKey(const QVariant &v)
{
    bool number = false;
    const double x = v.toDouble(&number) + 0.0; // -0 is 0
    return number ? QStringLiteral("n") + QString::number(x, 'g', 17) : QStringLiteral("t") + v.toString().toCaseFolded();
}

QStringList Layouter::totalCells(const Block &b, const std::vector<double> &sums, const QString &label) const
{
    QStringList cells;
    for (const Column &c : b.columns) {
        QString cell;
        for (int t = 0; t < b.totals.size(); ++t)
            if (b.totals[t].compare(c.value.bareField(), Qt::CaseInsensitive) == 0)
                cell = formatValue(sums[size_t(t)], db::FieldType::Float, c.format);
        cells << cell;
    }
    if (!label.isEmpty() && cells.front().isEmpty()) cells.front() = label;
    return cells;
}

// The rows fed to the documents' one totals rule, as it reads a document's rows: a row without
// a quantity counts for nothing; each block's net and VAT rounded once, in the rule's order.
std::vector<Layouter::Blocco> Layouter::vatBlocks(const Block &b, const DataSet &set, const std::vector<int> &rows)
{
    int col[5];
    for (int i = 0; i < 5; ++i) col[i] = set.indexOf(b.vatFields[i]);
    const auto valore = [&](int r, int i) { return common::Decimale::daVariant(set.value(r, col[i])); };
    const auto natura = [&](int r) { return set.value(r, col[4]).toString().trimmed().toUpper(); };
    documenti::Riepilogo riepilogo;
    std::vector<int> contate;
    for (int r : rows) {
        if (set.value(r, col[0]).isNull()) continue;
        riepilogo.aggiungi(valore(r, 3), natura(r), 0, common::NettoRiga(valore(r, 0), valore(r, 1), valore(r, 2)));
        contate.push_back(r);
    }
    std::vector<Blocco> out;
    for (const documenti::RiepilogoIva &ri : riepilogo.totali().riepilogo) {
        Blocco bl{common::Decimale::daDouble(ri.imponibile), common::Decimale::daDouble(ri.imposta), {}};
        for (int r : contate)
            if (valore(r, 3).toDouble() == ri.aliquota && natura(r) == ri.natura) bl.rows.push_back(r);
        out.push_back(bl);
    }
    return out;
}

// A table of rows held whole: its groups (a VAT summary's blocks, runs of a key, or the one
// group of a table not grouped), their sums, the columns sized by the widest total and value,
// then the heading and each printed group in turn, and the grand total.
void Layouter::table(const Block &b, const std::vector<const Block *> &details, const DataSet &set, const std::vector<int> &rows,
                     double indent)
{
    const bool grouped = !b.groupBy.isEmpty() || !b.vatFields.isEmpty();
    // A VAT summary: the blocks of the documents' totals rule, each with its rows.
    const std::vector<Blocco> blocks = b.vatFields.isEmpty() ? std::vector<Blocco>() : vatBlocks(b, set, rows);
    std::vector<Group> groups = groupsOf(b, set, rows, blocks, grouped);
    bool anything = false;
    for (Group &g : groups) {
        if (grouped)
            for (const Block *d : details) g.details.push_back(detailRows(*d, set, g.all.front()));
        for (const auto &dr : g.details) anything = anything || !dr.empty();
        anything = anything || !g.visible.empty();
    }
    const bool mainTable = b.kind == Block::Table && b.source == Source::Main;
    if (!anything && !mainTable) return; // an empty sub-report leaves no trace

    // Each printed group's sums, in exact decimal (a summary's VAT is its rows' exact VAT,
    // rounded once), and the grand total: known before the columns are sized, so that a
    // column with totals is as wide as the widest of them.
    std::vector<std::vector<common::Decimale>> groupSums(groups.size());
    std::vector<common::Decimale> grand(size_t(b.totals.size()));
    groupSumsOf(b, set, groups, blocks, groupSums, grand);
    const std::vector<double> totalWidths = totalWidthsOf(b, groupSums, &grand);
    const std::vector<double> valueWidths = valueWidthsOf(b, set, groups);
    const Geometry g = geometry(b, indent, totalWidths, valueWidths);
    const QFont body = makeFont(8), bold = makeFont(8, true);
    const double lineH = tableTop(b, g, set, rows.empty() ? -1 : rows.front(), indent);
    const Ripeti ripeti(*this, b, g);
    if (!anything) noData(g, body);

    int printed = 0;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        if (!printedGroup(groups[gi])) continue;
        ++printed;
        printGroup(b, details, set, g, groups[gi], groupSums[gi], grouped, indent, lineH);
    }
    // One group's total is already the grand total.
    if (!b.totals.isEmpty() && !b.summary && anything && (!grouped || printed > 1)) {
        grandTotal(g, b, grand, grouped, bold);
    }
    m_y += mm(4);
}

// The groups of a table's rows: a VAT summary's blocks, else the rows by key (none when the
// table is not grouped), each with the rows it prints.
std::vector<Layouter::Group> Layouter::groupsOf(const Block &b, const DataSet &set, const std::vector<int> &rows,
                                                const std::vector<Blocco> &blocks, bool grouped) const
{
    std::vector<Group> groups;
    for (const Blocco &bl : blocks) groups.push_back(Group{QString(), bl.rows, {}, {}});
    for (Group &grp : groups)
        for (int r : grp.all)
            if (rowVisible(b, set, r)) grp.visible.push_back(r);
    for (int r : b.vatFields.isEmpty() ? rows : std::vector<int>()) {
        const QString key = grouped ? expand(b.groupBy, scope(set, r)) : QString();
        // A summary prints one line per key however its rows are ordered (an invoice's rows
        // of one VAT rate need not follow each other); a listing groups runs of its order.
        auto grp = groups.end();
        if (grouped && b.summary)
            grp = std::find_if(groups.begin(), groups.end(), [&key](const Group &g) { return g.key == key; });
        else if (!groups.empty() && key == groups.back().key)
            grp = groups.end() - 1;
        if (grp == groups.end()) grp = groups.insert(groups.end(), Group{key, {}, {}, {}});
        grp->all.push_back(r);
        if (rowVisible(b, set, r)) grp->visible.push_back(r);
    }
    return groups;
}

// A group is printed for its rows printed, or for its details.
bool Layouter::printedGroup(const Group &grp)
{
    bool hasDetail = false;
    for (const auto &dr : grp.details) hasDetail = hasDetail || !dr.empty();
    return !grp.visible.empty() || hasDetail;
}

// Each printed group's sums (`groupSums`, empty for a group not printed) and their grand total.
void Layouter::groupSumsOf(const Block &b, const DataSet &set, const std::vector<Group> &groups, const std::vector<Blocco> &blocks,
                           std::vector<std::vector<common::Decimale>> &groupSums, std::vector<common::Decimale> &grand)
{
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        if (!printedGroup(groups[gi])) continue;
        std::vector<common::Decimale> &esatte = groupSums[gi];
        esatte.resize(size_t(b.totals.size()));
        for (int r : groups[gi].visible)
            for (int t = 0; t < b.totals.size(); ++t) {
                const double v = toNumber(set.value(r, set.indexOf(b.totals[t])));
                if (std::isfinite(v) && std::fabs(v) < 1e26) esatte[size_t(t)] += common::Decimale::daDouble(v);
            }
        if (!blocks.empty()) esatte = {blocks[gi].imponibile, blocks[gi].imposta};
        for (size_t t = 0; t < esatte.size(); ++t) grand[t] += esatte[t];
    }
}

// The widest value without spaces of each column (a number with its series, "1234567/B",
// as well as a plate), over the rows the table prints.
std::vector<double> Layouter::valueWidthsOf(const Block &b, const DataSet &set, const std::vector<Group> &groups) const
{
    std::vector<double> valueWidths(b.columns.size(), 0.0);
    const QFont body = makeFont(8);
    for (size_t c = 0; c < b.columns.size(); ++c) {
        const Column &col = b.columns[c];
        for (const Group &grp : groups)
            for (int r : grp.visible) {
                const QString cell = expand(col.value, scope(set, r), col.format).trimmed();
                if (unbreakable(cell)) valueWidths[c] = std::max(valueWidths[c], lettersWidth(cell, body));
            }
    }
    return valueWidths;
}

// A printed group of a table held whole: a summary's one line, or its heading, its rows (each
// with its details when the table is not grouped) and its total; then the group's details.
void Layouter::printGroup(const Block &b, const std::vector<const Block *> &details, const DataSet &set, const Geometry &g,
                          const Group &grp, const std::vector<common::Decimale> &esatte, bool grouped, double indent, double lineH)
{
    const QFont body = makeFont(8), bold = makeFont(8, true);
    std::vector<double> sums;
    for (const common::Decimale &d : esatte) sums.push_back(d.toDouble());

    auto cellsOf = [&](int r) {
        QStringList cells;
        for (const Column &c : b.columns) cells << expand(c.value, scope(set, r), c.format).trimmed();
        return cells;
    };
    if (b.summary) {
        QStringList cells = cellsOf(grp.visible.empty() ? grp.all.front() : grp.visible.front());
        const QStringList sumCells = totalCells(b, sums, QString());
        for (int i = 0; i < cells.size(); ++i)
            if (!sumCells[i].isEmpty()) cells[i] = sumCells[i];
        tableRow(g, cells, body, QColor(), false);
        return;
    }
    const QString header = grouped ? expand(b.groupHeader.isEmpty() ? b.groupBy : b.groupHeader, scope(set, grp.all.front()))
                                   : QString();
    if (!header.isEmpty()) groupHeading(g, header, bold, lineH);
    int stripe = 0;
    for (int r : grp.visible) {
        step();
        tableRow(g, cellsOf(r), body, (stripe++ % 2) ? StripeFill : QColor(), false);
        if (grouped) continue;
        for (const Block *d : details) {
            const std::vector<int> dr = detailRows(*d, set, r);
            if (!dr.empty()) nested(*d, sourceOf(m_d, d->source), dr, indent);
        }
    }
    if (grouped && !b.totals.isEmpty() && !grp.visible.empty())
        tableRow(g, totalCells(b, sums, QStringLiteral("Totale ") + header), bold, QColor(), true, true);
    for (size_t d = 0; d < grp.details.size(); ++d)
        if (!grp.details[d].empty()) nested(*details[d], sourceOf(m_d, details[d]->source), grp.details[d], indent);
}

// The table's last line: its grand total ("Totale" when it has no groups).
void Layouter::grandTotal(const Geometry &g, const Block &b, const std::vector<common::Decimale> &grand, bool grouped, const QFont &bold)
{
    m_y += mm(0.5);
    std::vector<double> totali;
    for (const common::Decimale &t : grand) totali.push_back(t.toDouble());
    tableRow(g, totalCells(b, totali, grouped ? QStringLiteral("Totale generale") : QStringLiteral("Totale")), bold, HeaderFill,
             true, true);
}

// The widths a table's totals take: the grand total's and each printed group's (or of those
// groups' sums that may print widest, with the grand total given).
std::vector<double> Layouter::totalWidthsOf(const Block &b, const std::vector<std::vector<common::Decimale>> &groupSums,
                                            const std::vector<common::Decimale> *grandGiven)
{
    std::vector<double> widths(b.columns.size(), 0.0);
    if (b.totals.isEmpty()) return widths;
    const QFont bold = makeFont(8, true);
    auto widen = [&](const std::vector<common::Decimale> &sums) {
        std::vector<double> values;
        for (const common::Decimale &d : sums) values.push_back(d.toDouble());
        const QStringList cells = totalCells(b, values, QString());
        for (int i = 0; i < cells.size(); ++i) widths[size_t(i)] = std::max(widths[size_t(i)], textWidth(cells[i], bold));
    };
    std::vector<common::Decimale> grand(size_t(b.totals.size()));
    if (grandGiven) grand = *grandGiven;
    else
        for (const auto &sums : groupSums)
            for (size_t t = 0; t < sums.size(); ++t) grand[t] += sums[t];
    widen(grand);
    for (const auto &sums : groupSums)
        if (!sums.empty()) widen(sums);
    return widths;
}

// A detail table under a row or group (rows of `set`); the parent's header comes back after it.
void Layouter::nested(const Block &d, const DataSet &set, const std::vector<int> &rows, double indent)
{
    m_y += mm(1);
    table(d, {}, set, rows, indent + mm(8));
    m_y -= mm(2);
}

} // namespace stampa::interno
