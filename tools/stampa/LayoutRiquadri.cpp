// The boxes of a template: side by side as wide as their share of the page, each a caption, lines of
// text and a grid of labelled values, framed or not, as tall as the tallest of its row.
#include "LayoutInterno.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace stampa::interno {

namespace {

// A text made of amounts only ("{TotFattura:valuta}", "[[{Entrata:valuta}]]"): printed whole on
// its line, never broken inside a number.
bool isAmount(const std::vector<TextTemplate::Part> &parts, bool *field)
{
    for (const TextTemplate::Part &p : parts) {
        // An optional part counts only when everything inside it is an amount too. `*field`
        // records a numeric field met at any depth.
        if (p.kind == TextTemplate::Part::Optional && !isAmount(p.parts, field)) return false;
        if (p.kind == TextTemplate::Part::Field) {
            if (!p.format.numeric()) return false;
            *field = true;
        }
        // Besides fields, only blank literals or a lone "€" are allowed, so "€ {Tot:valuta}" is an
        // amount and "Totale {Tot:valuta}" is not.
        if (p.kind == TextTemplate::Part::Literal && !p.text.trimmed().isEmpty() && p.text.trimmed() != u"€") return false;
    }
    return true;
}

bool isAmount(const TextTemplate &t)
{
    bool field = false;
    // A text with no numeric field at all, blanks only for example, is not an amount.
    return isAmount(t.parts, &field) && field;
}

} // namespace

// Measures the box's content, and draws it when `draw`; 0 when nothing in it has a value.
double Layouter::boxContent(const Block &b, const DataSet &doc, const QRectF &area, bool draw)
{
    // The 2 mm padding is kept only for framed boxes, and it is added again at the bottom in the
    // height returned.
    const double pad = b.border ? mm(2) : 0;
    const double x = area.x() + pad, w = area.width() - 2 * pad;
    double y = area.y() + pad;
    const Scope s = scope(doc, 0);
    bool any = false;
    const QFont body = makeFont(8.5);
    const QFont labelFont = makeFont(7.5);

    // The caption does not set `any`. A box whose entries are all empty measures 0 and is left
    // out, caption included.
    const QString caption = expand(b.caption, s);
    if (!caption.isEmpty()) {
        const QFont f = makeFont(7, true);
        const double h = textHeight(caption, f, w);
        if (draw) text(QRectF(x, y, w, h), caption.toUpper(), f, Qt::AlignLeft, Grey);
        y += h + mm(0.8);
    }
    std::vector<std::pair<QString, QString>> grid;
    std::vector<bool> amounts; // of each field in the grid
    auto flushGrid = [&] {
        const int cols = b.gridColumns;
        const double cellW = w / cols, gap = mm(3);
        for (size_t i = 0; i < grid.size(); i += size_t(cols)) {
            double rowH = 0;
            for (size_t j = i; j < std::min(grid.size(), i + size_t(cols)); ++j) {
                // A label takes its own width plus 2 mm, but never more than half its cell.
                const double labelW = std::min(textWidth(grid[j].first, labelFont) + mm(2), cellW * 0.5);
                const double valueW = cellW - labelW - (cols > 1 ? gap : 0);
                // An amount is shrunk until it fits its width. Unbreakable text shrinks no smaller
                // than 85% of the body, so 8.5 pt goes down to about 7.2 pt.
                const QFont valueFont = amounts[j]                      ? fitting(grid[j].second, body, valueW)
                                        : unbreakable(grid[j].second) ? fitting(grid[j].second, body, valueW, leggibile(body))
                                                                      : body;
                const double h = std::max(textHeight(grid[j].first, labelFont, labelW), textHeight(grid[j].second, valueFont, valueW));
                rowH = std::max(rowH, h);
                if (!draw) continue;
                // One column lines the values up on the right (amounts); several read
                // as "label value" side by side.
                const double cx = x + double(j - i) * cellW;
                // The label is moved down by the difference in ascents so that the 7.5 pt label
                // and the 8.5 pt value share a baseline.
                const double baseline = QFontMetricsF(body, m_dev).ascent() - QFontMetricsF(labelFont, m_dev).ascent();
                text(QRectF(cx, y + baseline, labelW, h), grid[j].first, labelFont, Qt::AlignLeft, Grey);
                text(QRectF(cx + labelW, y, valueW, h), grid[j].second, valueFont, cols > 1 ? Qt::AlignLeft : Qt::AlignRight);
            }
            y += rowH + mm(0.4);
        }
        grid.clear();
        amounts.clear();
    };
    for (const Entry &e : b.entries) {
        const QString value = expand(e.text, s);
        if (value.trimmed().isEmpty()) continue;
        if (e.kind == Entry::Bold && any) y += mm(1.5); // a bold line heads what follows
        any = true;
        if (e.kind == Entry::Field) {
            // Consecutive fields collect into one grid. Any other entry flushes the grid first, so
            // the entries keep their order on the page.
            grid.emplace_back(e.label, value.trimmed());
            amounts.push_back(isAmount(e.text));
            continue;
        }
        flushGrid();
        if (e.kind == Entry::Total) {
            const QFont lf = makeFont(10, true);
            // A total has a rule above it, its label on the left, and its value right-aligned in
            // the rest of the width.
            const double lw = textWidth(e.label, lf) + mm(3);
            const QFont f = isAmount(e.text) ? fitting(value, lf, w - lw) : lf;
            const double h = std::max(textHeight(value, f, w - lw), textHeight(e.label, lf, lw)) + mm(1);
            if (draw) {
                line(QPointF(x, y), QPointF(x + w, y), 0.2);
                text(QRectF(x, y + mm(0.8), lw, h), e.label, lf, Qt::AlignLeft);
                text(QRectF(x + lw, y + mm(0.8), w - lw, h), value, f, Qt::AlignRight);
            }
            y += h + mm(0.8);
            continue;
        }
        const QFont f = e.kind == Entry::Large ? makeFont(11, true) : makeFont(8.5, e.kind == Entry::Bold);
        const double h = textHeight(value, f, w);
        if (draw) text(QRectF(x, y, w, h), value, f, Qt::AlignLeft);
        y += h;
    }
    flushGrid();
    return any ? y - area.y() + pad : 0;
}

void Layouter::boxRow(const std::vector<const Block *> &row, const DataSet &doc)
{
    const double gap = mm(3);
    std::vector<QRectF> areas;
    double x = 0, height = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        const bool last = i + 1 == row.size();
        // Every box but the last gives up a gap's width. Only the last box of a row can be pushed
        // to the right edge.
        const double w = m_width * row[i]->widthPercent / 100.0 - (last ? 0 : gap);
        const double bx = last && row[i]->alignRight ? m_width - w : x;
        areas.emplace_back(bx, 0, w, 0);
        // The first pass measures each box without drawing, to find the row's tallest box.
        height = std::max(height, boxContent(*row[i], doc, areas.back(), false));
        x += w + gap;
    }
    // A row whose boxes are all empty takes no space, not even the gap after it.
    if (height == 0) return;
    ensure(height);
    for (size_t i = 0; i < row.size(); ++i) {
        QRectF a(areas[i].x(), m_y, areas[i].width(), height);
        if (boxContent(*row[i], doc, a, false) == 0) continue;
        // A frame takes the row's height, so the framed boxes of a row are all as tall as the
        // tallest.
        if (row[i]->border) rect(a, QColor(), 0.25);
        boxContent(*row[i], doc, a, true);
    }
    m_y += height + mm(3);
}

} // namespace stampa::interno
