// The documents of a report and their pages: the main rows cut into documents and ordered, each
// document's run from its heading to its last page, the items a page holds, its footer, where it
// breaks, the template's blocks laid out in their order, and the sheets of labels.
#include "LayoutInterno.h"

#include "Progress.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace stampa::interno {

namespace {

// Nulls first, numbers by value, texts (and stored dates) ignoring case.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // A null sorts before any non-null value, and two nulls compare equal either way. Equal rows
    // keep their relative order under the stable sort.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    // Numbers are compared only when both sides convert, so "9" sorts before "10". If either side
    // is not a number, both are compared as text ignoring case.
    if (okA && okB) return x < y;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

// The main rows in the template's order ("ordina"), cut into documents ("documento per"): each
// document a run of that order. Row numbers only: no row is copied.
struct Documenti {
    std::vector<int> order;
    std::vector<size_t> starts; // where each document begins in `order`; one at least
};

Documenti documents(const Template &t, const ReportData &d)
{
    Documenti out;
    // The order starts as the identity 0..n-1, so the values stored are row numbers of `d.main`.
    out.order.resize(size_t(d.main.rowCount()));
    for (size_t r = 0; r < out.order.size(); ++r) out.order[r] = int(r);
    std::vector<int> keys;
    // There is one column per "ordina" field, in the template's order. The first key decides, and
    // each later one only breaks ties.
    for (const QString &f : t.sortBy) keys.push_back(d.main.indexOf(f));
    // With no sort keys, the rows stay in the order they were read.
    if (!keys.empty())
        std::stable_sort(out.order.begin(), out.order.end(), [&](int x, int y) {
            for (int k : keys) {
                const QVariant a = d.main.value(x, k), b = d.main.value(y, k);
                if (lessThan(a, b)) return true;
                if (lessThan(b, a)) return false;
            }
            return false;
        });
    // A document starts at the first row and wherever the expanded key differs from the previous
    // row's. Sorted keys A,A,B,C,C give starts 0,2,3. With an empty "documento per" every key is
    // the same empty text, so there is one document.
    QString last;
    for (size_t i = 0; i < out.order.size(); ++i) {
        const QString key = t.documentBy.isEmpty() ? QString() : expand(t.documentBy, Scope{&d.main, out.order[i], &d.company, d.parametro});
        if (out.starts.empty() || key != last) out.starts.push_back(i);
        last = key;
    }
    // With no main rows the loop adds nothing. The single start at 0 still yields one empty
    // document, so the report gets a page.
    if (out.starts.empty()) out.starts.push_back(0);
    return out;
}

// Document `i`: its rows of the report's, with the template's calculations added as columns.
// `progress` is told of each row computed.
DataSet document(const Template &t, const ReportData &d, const Documenti &docs, size_t i,
                 const std::function<void(int done, int rows)> &progress)
{
    DataSet doc;
    doc.present = true;
    doc.base = &d.main;
    // The document repeats the report's columns and types. `pick` holds row numbers into `base`
    // rather than copies of the rows.
    for (int c = 0; c < d.main.columns.size(); ++c) doc.addColumn(d.main.columns[c], d.main.types[size_t(c)]);
    // A document ends where the next one starts, or at the end of the order. With starts {0,2,3}
    // and 5 rows, document 2 takes order[3..5).
    const size_t end = i + 1 < docs.starts.size() ? docs.starts[i + 1] : docs.order.size();
    doc.pick.assign(docs.order.begin() + qsizetype(docs.starts[i]), docs.order.begin() + qsizetype(end));
    // Each calculation's column is added only after all its values are computed. While it is
    // evaluated, its own name is not yet a column of `doc`.
    for (const Calc &calc : t.calcs) {
        Expression::Context ctx;
        ctx.rows = doc.rowCount();
        ctx.value = [&](const QString &name, int row) {
            const int c = doc.indexOf(name);
            // Asking for a row outside the document, such as row -1 from row 0, gives 0. A name
            // that is not a column gives the report's parameter as a number.
            if (c >= 0) return row >= 0 && row < ctx.rows ? toNumber(doc.value(row, c)) : 0.0;
            return toNumber(d.parametro);
        };
        std::vector<double> values;
        values.reserve(size_t(ctx.rows));
        for (int r = 0; r < ctx.rows; ++r) {
            progress(r + 1, ctx.rows);
            values.push_back(calc.expression.evaluate(ctx, r));
        }
        doc.addColumn(calc.name, db::FieldType::Float);
        doc.computed.push_back(std::move(values));
    }
    return doc;
}

} // namespace

Layouter::Layouter(const Template &t, const ReportData &d, QPagedPaintDevice *dev, const std::vector<int> *counts, const PageSink *sink)
    : m_t(t), m_d(d), m_dev(dev), m_counts(counts), m_sink(sink)
{
    // All geometry is in device pixels at the device's vertical logical dpi, the same dpi `mm()`
    // converts with. At 72 dpi, mm(7) is about 19.8.
    m_dpi = dev->logicalDpiY();
    const QRectF paint = dev->pageLayout().paintRectPixels(m_dpi);
    m_width = paint.width();
    m_pageHeight = paint.height();
    // Labels use the whole page height. Other layouts keep 7 mm free at the bottom for the footer
    // that `finishPage` draws 5 mm above the page's end.
    m_bottom = t.isLabels() ? m_pageHeight : m_pageHeight - mm(7);
    m_rows = qint64(d.main.rowCount() + d.sub1.rowCount() + d.sub2.rowCount());
    // The counts of a previous pass give the report's total, so {3, 2} gives 5 for "di 5".
    if (counts)
        for (int c : *counts) m_totalPages += c;
}

// The pages of each document.
std::vector<int> Layouter::run()
{
    const Documenti docs = documents(m_t, m_d);
    std::vector<int> counts;
    for (size_t i = 0; i < docs.starts.size(); ++i) {
        // When writing with known counts, progress reports the pages written. Otherwise the
        // per-row calculation is reported only when the report is a single document.
        const DataSet doc = document(m_t, m_d, docs, i, [&](int done, int rows) {
            if (!counting() && !onePass()) avanzamento().passo(Fase::Scrittura, m_pageCount, m_totalPages);
            else if (docs.starts.size() == 1) avanzamento().passo(Fase::Calcolo, done, rows);
        });
        // This is set before `newPage` counts the document's first page, so page numbers within
        // the document start at 1.
        m_docFirst = m_pageCount;
        m_docIndex = i;
        // The footer is cleared so that label sheets get none; `docHeading` sets it for other
        // layouts. Since `finishPage` draws the footer, the first page gets it too.
        m_footer.clear();
        newPage();
        // `m_doc` must be set before `docHeading`, because `companyHeader` expands its lines in
        // the scope of `*m_doc`.
        m_doc = &doc;
        if (m_t.isLabels()) {
            // Labels are laid out from the template's first block only.
            labels(m_t.blocks.front(), doc);
        } else {
            docHeading(doc);
            blocks(doc);
        }
        finishPage();
        m_doc = nullptr;
        // For example, a document begun after page 3 and ending at page 5 has taken 2 pages.
        counts.push_back(m_pageCount - m_docFirst);
    }
    return counts;
}

// The one document of a report whose main rows come as they are read (`layoutStream`).
int Layouter::runStream(RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note, Larghezze *trovate)
{
    // A non-null `m_in` makes `blocks` send the main table to `tableStream` instead of `table`.
    m_in = &righe;
    m_anticipo = anticipo;
    m_note = note;
    m_trovate = trovate;
    // The main rows are not all read yet, so the progress total uses the count the archive
    // announced, or 0 without it.
    m_rows = (anticipo ? anticipo->righe : 0) + m_d.sub1.rowCount() + m_d.sub2.rowCount();
    DataSet &doc = righe.rows();
    // Row 0 is needed before the heading, which expands the title and company lines in row 0's
    // scope.
    righe.leggiFino(0);
    m_docFirst = m_pageCount;
    m_docIndex = 0;
    m_footer.clear();
    newPage();
    m_doc = &doc;
    docHeading(doc);
    blocks(doc);
    finishPage();
    m_doc = nullptr;
    // With one document, the pages begun so far are that document's pages.
    return m_pageCount;
}

// A document's first lines (the company's header, the title) and the footer its pages carry.
void Layouter::docHeading(const DataSet &doc)
{
    if (m_d.header) companyHeader();
    const QString title = expand(m_t.title, scope(doc, 0));
    if (!title.isEmpty()) {
        const QFont f = makeFont(14, true);
        const double h = textHeight(title, f, m_width);
        text(QRectF(0, m_y, m_width, h), title, f, Qt::AlignLeft);
        m_y += h + mm(3);
    }
    // With no title, the footer uses the template's file name up to its first dot, so
    // "vendite.rpt" gives "vendite".
    m_footer = (title.isEmpty() ? m_t.fileName.section(u'.', 0, 0) : title) + QStringLiteral(" - stampato il ")
             + m_d.printDate.toString(QStringLiteral("dd/MM/yyyy"));
}

void Layouter::text(const QRectF &r, const QString &s, const QFont &f, int align, const QColor &color,
                    std::shared_ptr<const QTextLayout> lines)
{
    // While counting, nothing is recorded. Callers still advance `m_y` by the measured heights, so
    // page breaks come out the same as when printing.
    if (s.isEmpty() || counting()) return;
    PageItem i;
    i.kind = PageItem::Text;
    i.rect = r;
    i.text = s;
    i.font = f;
    i.align = align;
    i.color = color;
    i.lines = std::move(lines);
    m_page.items.push_back(std::move(i));
}

void Layouter::line(const QPointF &a, const QPointF &b, double penMm, const QColor &color)
{
    if (counting()) return;
    PageItem i;
    i.kind = PageItem::Line;
    // A line is stored as the rectangle from `a` to `b`, with its pen converted from millimetres
    // to pixels.
    i.rect = QRectF(a, b);
    i.pen = mm(penMm);
    i.color = color;
    m_page.items.push_back(i);
}

void Layouter::rect(const QRectF &r, const QColor &fill, double penMm, const QColor &border)
{
    if (counting()) return;
    PageItem i;
    i.kind = PageItem::Rect;
    i.rect = r;
    i.fill = fill;
    i.pen = mm(penMm);
    i.color = border;
    m_page.items.push_back(i);
}

void Layouter::newPage()
{
    // An open page is finished first, so it reaches the sink before its items are cleared.
    if (m_pageOpen) finishPage();
    m_page.items.clear();
    m_pageOpen = true;
    ++m_pageCount;
    // `ensure` treats `m_y == 0` as the top of a page.
    m_y = 0;
}

// The page is whole: its footer, then it goes to the sink and is dropped.
void Layouter::finishPage()
{
    m_pageOpen = false;
    if (counting()) return;
    if (!m_footer.isEmpty()) {
        const QFont f = makeFont(7);
        // The rule is 5 mm above the page's end, inside the 7 mm kept by `m_bottom`. The left
        // three quarters hold the footer text and the right quarter holds the page number.
        const double y = m_pageHeight - mm(5);
        line(QPointF(0, y), QPointF(m_width, y), 0.2);
        text(QRectF(0, y + mm(0.8), m_width * 0.75, mm(4)), m_footer, f, Qt::AlignLeft, Grey);
        const int number = m_pageCount - m_docFirst;
        // In one pass the document's page total is unknown, so the number is written with total 0.
        // The index of the item about to be pushed, and its document, are recorded so the reader
        // can complete it.
        if (onePass()) {
            m_page.pageNumberItem = int(m_page.items.size());
            m_page.numberInDocument = number;
            m_page.document = int(m_docIndex);
        }
        text(QRectF(m_width * 0.75, y + mm(0.8), m_width * 0.25, mm(4)),
             testoPagina(number, onePass() ? 0 : (*m_counts)[m_docIndex]), f, Qt::AlignRight, Grey);
    }
    (*m_sink)(m_page, m_pageCount, m_totalPages);
    m_page.items.clear();
    // Reset to -1 so that the next page does not carry a stale index to its number item.
    m_page.pageNumberItem = -1;
}

void Layouter::step()
{
    ++m_done;
    if (counting() || onePass()) avanzamento().passo(Fase::Impaginazione, m_done, m_rows, m_pageCount);
    else avanzamento().passo(Fase::Scrittura, m_pageCount, m_totalPages);
}

// Starts a new page when `h` does not fit, repeating the header of the table being printed.
void Layouter::ensure(double h)
{
    // At the top of a page the block is placed even when it is taller than the page, so no empty
    // pages are produced.
    if (m_y + h <= m_bottom || m_y == 0) return;
    newPage();
    if (m_repeat.blocco) {
        const Ripetuta r = m_repeat;
        tableHeader(*r.blocco, r.g);
    }
}

void Layouter::companyHeader()
{
    QImage logo;
    logo.loadFromData(m_d.company.value(QStringLiteral("logo")).toByteArray());
    double textX = 0, h = 0;
    if (!logo.isNull()) {
        QSizeF size(logo.width(), logo.height());
        // The logo fits within 55×22 mm with its proportions kept. A 400×100 image is limited by
        // its width and comes out 13.75 mm tall.
        size.scale(mm(55), mm(22), Qt::KeepAspectRatio);
        PageItem i;
        i.kind = PageItem::Image;
        i.rect = QRectF(QPointF(0, m_y), size);
        i.image = logo;
        // While counting, the image is not stored, but its size still moves the text aside and
        // sets the header's height.
        if (!counting()) m_page.items.push_back(i);
        textX = size.width() + mm(5);
        h = size.height();
    }
    // The name, then the address and contacts, leaving out what is not filled in.
    static const char *lines[] = {
        "{ditta.RagSoc}",
        "[[{ditta.Via}]][[ {ditta.Numero}]]",
        "[[{ditta.Cap} ]][[{ditta.Comune}]][[ ({ditta.Provincia})]]",
        "[[P.IVA {ditta.PIva}   ]][[C.F. {ditta.CodFisc}]]",
        "[[Tel. {ditta.Tel}   ]][[Fax {ditta.Fax}   ]][[{ditta.Email}]]",
    };
    const Scope s = scope(*m_doc, 0);
    const double w = m_width - textX;
    double ty = m_y;
    for (const char *l : lines) {
        const bool name = l == lines[0];
        // Optional `[[...]]` parts are dropped when their field is empty. Trimming makes a line
        // that is left with only spaces count as empty.
        const QString value = expand(TextTemplate::parse(QString::fromLatin1(l), nullptr), s).trimmed();
        if (value.isEmpty()) continue;
        const QFont f = name ? makeFont(12, true) : makeFont(8);
        const double lh = textHeight(value, f, w);
        text(QRectF(textX, ty, w, lh), value, f, Qt::AlignLeft, name ? QColor(Qt::black) : Grey);
        ty += lh;
    }
    // The header is as tall as the taller of the logo and the text column.
    h = std::max(h, ty - m_y);
    if (h == 0) return; // no company data yet: nothing to rule off
    m_y += h + mm(2);
    line(QPointF(0, m_y), QPointF(m_width, m_y), 0.3);
    m_y += mm(3);
}

void Layouter::blocks(const DataSet &first)
{
    const DataSet *current = &first;
    const auto &bs = m_t.blocks;
    for (size_t i = 0; i < bs.size();) {
        if (bs[i].kind == Block::Box) {
            std::vector<const Block *> row;
            double used = 0;
            while (i < bs.size() && bs[i].kind == Block::Box) {
                // Consecutive boxes share a row until their widths pass 100%, with 0.01 allowed
                // for rounding. Widths 50, 30, 40 give rows {50, 30} and {40}. A box alone in a
                // row is kept even when wider than 100.
                if (!row.empty() && used + bs[i].widthPercent > 100.01) {
                    boxRow(row, *current);
                    row.clear();
                    used = 0;
                }
                row.push_back(&bs[i]);
                used += bs[i].widthPercent;
                ++i;
            }
            boxRow(row, *current);
        } else if (bs[i].kind == Block::Table) {
            const Block &tb = bs[i++];
            std::vector<const Block *> details;
            while (i < bs.size() && bs[i].kind == Block::Detail) details.push_back(&bs[i++]);
            // After a table of rows as they come, later blocks read the main set from
            // `m_calcolati`.
            if (m_in && tb.source == Source::Main) {
                tableStream(tb, details);
                current = &m_calcolati;
                continue;
            }
            // A main table uses the current document's rows; Sub1 and Sub2 tables use all of their
            // set's rows.
            const DataSet &set = tb.source == Source::Main ? *current : sourceOf(m_d, tb.source);
            std::vector<int> rows(size_t(set.rowCount()));
            for (size_t r = 0; r < rows.size(); ++r) rows[r] = int(r);
            table(tb, details, set, rows, 0);
        } else {
            // Blocks that are neither boxes nor tables, including details with no table before
            // them, are passed over.
            ++i;
        }
    }
}

void Layouter::labels(const Block &b, const DataSet &doc)
{
    const double cellW = m_width / b.labelsAcross, cellH = m_pageHeight / b.labelsDown, pad = mm(5);
    const int perPage = b.labelsAcross * b.labelsDown;
    for (int r = 0; r < doc.rowCount(); ++r) {
        step();
        // With 3 across and 8 down, 24 labels fit a page, so label 24 opens page 2 in slot 0.
        if (r > 0 && r % perPage == 0) newPage();
        const int slot = r % perPage;
        double x = (slot % b.labelsAcross) * cellW + pad, y = (slot / b.labelsAcross) * cellH + pad;
        const double w = cellW - 2 * pad;
        for (const Entry &e : b.entries) {
            const QString value = expand(e.text, scope(doc, r)).trimmed();
            if (value.isEmpty()) continue;
            const QFont f = e.kind == Entry::Large ? makeFont(11, true) : makeFont(9, e.kind == Entry::Bold);
            const double h = textHeight(value, f, w);
            // A text stops half a margin above its cell's bottom, and the label's remaining
            // entries are dropped.
            if (y + h > (slot / b.labelsAcross + 1) * cellH - pad / 2) break; // what does not fit stays off the label
            text(QRectF(x, y, w, h), value, f, Qt::AlignLeft);
            y += h;
        }
    }
}

} // namespace stampa::interno
