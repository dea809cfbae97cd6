#include "Layout.h"

#include "Progress.h"

#include "common/Decimale.h"
#include "common/ErroriFile.h"
#include "common/LineArithmetic.h"
#include "documenti/services/Totali.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cerrno>
#include <functional>
#include <map>
#include <unordered_map>

namespace stampa {

namespace {

const QColor HeaderFill(222, 228, 236);
const QColor GroupFill(236, 240, 245);
const QColor StripeFill(246, 247, 249);
const QColor Grey(95, 95, 95);
const QColor RuleColor(150, 150, 150);

QFont makeFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // No ligatures: "ffi" must stay three letters for whoever searches or copies the PDF.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

const DataSet &sourceOf(const ReportData &d, Source s)
{
    return s == Source::Sub1 ? d.sub1 : s == Source::Sub2 ? d.sub2 : d.main;
}

QString sourceName(Source s)
{
    return s == Source::Sub1 ? QStringLiteral("la query del sottoreport 1")
         : s == Source::Sub2 ? QStringLiteral("la query del sottoreport 2")
                             : QStringLiteral("la query del report");
}

// Every field a template names must be in its query: a template and a query that disagree
// are reported before anything is printed, even when the query gives no rows.
class FieldCheck {
public:
    FieldCheck(const Template &t, const ReportData &d, const DataSet &main) : m_t(t), m_d(d)
    {
        for (const QString &c : main.columns) m_main << c.toLower();
    }

    void run()
    {
        for (const Calc &c : m_t.calcs) {
            for (const QString &n : c.expression.names())
                if (!m_main.contains(n.toLower()) && n.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) != 0)
                    missing(n, Source::Main);
            m_main << c.name.toLower();
        }
        text(m_t.title, Source::Main);
        for (const QString &f : m_t.sortBy) name(f, Source::Main);
        text(m_t.documentBy, Source::Main);
        Source parent = Source::Main;
        for (const Block &b : m_t.blocks) {
            const Source s = (b.kind == Block::Table || b.kind == Block::Detail) ? b.source : Source::Main;
            if (s != Source::Main && !sourceOf(m_d, s).present)
                throw ReportError(QStringLiteral("Il modello %1 stampa %2, ma la richiesta di stampa non la contiene.")
                                      .arg(m_t.fileName, sourceName(s)));
            text(b.caption, s);
            for (const Entry &e : b.entries) text(e.text, s);
            for (const Column &c : b.columns) text(c.value, s);
            text(b.groupBy, s);
            text(b.groupHeader, s);
            for (const QString &f : b.totals) name(f, s);
            for (const QString &f : b.vatFields) name(f, s);
            name(b.onlyIf, s);
            name(b.skipIf, s);
            name(b.linkParent, parent);
            name(b.linkChild, s);
            if (b.kind == Block::Table) parent = s;
        }
    }

private:
    void text(const TextTemplate &t, Source s)
    {
        for (const QString &f : t.fields()) name(f, s);
    }
    void name(const QString &f, Source s)
    {
        if (f.isEmpty()) return;
        if (f.startsWith(QStringLiteral("ditta."), Qt::CaseInsensitive)) {
            if (!m_d.company.contains(f.mid(6).toLower()))
                throw ReportError(QStringLiteral("Il modello %1 usa il campo \"%2\", che la tabella ditta non contiene.")
                                      .arg(m_t.fileName, f));
            return;
        }
        const bool known = s == Source::Main ? m_main.contains(f.toLower()) : sourceOf(m_d, s).indexOf(f) >= 0;
        if (!known && f.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) != 0) missing(f, s);
    }
    [[noreturn]] void missing(const QString &f, Source s)
    {
        throw ReportError(
            QStringLiteral("Il modello %1 usa il campo \"%2\", che %3 non contiene.").arg(m_t.fileName, f, sourceName(s)));
    }

    const Template &m_t;
    const ReportData &m_d;
    QStringList m_main;
};

// Breaks a text into lines at word boundaries, or inside a word too long for the width
// (e-mail addresses, IBANs), the same way when measuring and when painting.
double layText(QTextLayout &layout, double width, Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A text made of amounts only ("{TotFattura:valuta}", "[[{Entrata:valuta}]]"): printed whole on
// its line, never broken inside a number.
bool isAmount(const std::vector<TextTemplate::Part> &parts, bool *field)
{
    for (const TextTemplate::Part &p : parts) {
        if (p.kind == TextTemplate::Part::Optional && !isAmount(p.parts, field)) return false;
        if (p.kind == TextTemplate::Part::Field) {
            if (!p.format.numeric()) return false;
            *field = true;
        }
        if (p.kind == TextTemplate::Part::Literal && !p.text.trimmed().isEmpty() && p.text.trimmed() != u"€") return false;
    }
    return true;
}

bool isAmount(const TextTemplate &t)
{
    bool field = false;
    return isAmount(t.parts, &field) && field;
}

// A value without a space in any of its lines (a number, a code, a plate, a date): printed whole on
// its line, smaller when it must, never broken inside. Names and descriptions break between words.
bool unbreakable(const QString &text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c.isSpace() && c != u'\n') return false;
    return true;
}

QString forLayout(QString text)
{
    return text.replace(u'\n', QChar::LineSeparator);
}

// Nulls first, numbers by value, texts (and stored dates) ignoring case.
bool lessThan(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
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
    out.order.resize(size_t(d.main.rowCount()));
    for (size_t r = 0; r < out.order.size(); ++r) out.order[r] = int(r);
    std::vector<int> keys;
    for (const QString &f : t.sortBy) keys.push_back(d.main.indexOf(f));
    if (!keys.empty())
        std::stable_sort(out.order.begin(), out.order.end(), [&](int x, int y) {
            for (int k : keys) {
                const QVariant a = d.main.value(x, k), b = d.main.value(y, k);
                if (lessThan(a, b)) return true;
                if (lessThan(b, a)) return false;
            }
            return false;
        });
    QString last;
    for (size_t i = 0; i < out.order.size(); ++i) {
        const QString key = t.documentBy.isEmpty() ? QString() : expand(t.documentBy, Scope{&d.main, out.order[i], &d.company, d.parametro});
        if (out.starts.empty() || key != last) out.starts.push_back(i);
        last = key;
    }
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
    for (int c = 0; c < d.main.columns.size(); ++c) doc.addColumn(d.main.columns[c], d.main.types[size_t(c)]);
    const size_t end = i + 1 < docs.starts.size() ? docs.starts[i + 1] : docs.order.size();
    doc.pick.assign(docs.order.begin() + qsizetype(docs.starts[i]), docs.order.begin() + qsizetype(end));
    for (const Calc &calc : t.calcs) {
        Expression::Context ctx;
        ctx.rows = doc.rowCount();
        ctx.value = [&](const QString &name, int row) {
            const int c = doc.indexOf(name);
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

// A layout of rows as they come that found its columns too narrow.
struct Rifare {};

// The details read by keys: the parents (groups, or rows) of the first batch, few so that the
// first page waits for little, then twice as many each time up to the last; a batch reads its
// main rows ahead of the layout, up to so many past its first.
const int PrimoLotto = 50;
const int UltimoLotto = 800;
const int RigheAvanti = 5000;

// Lays the report out. Counting (no `sink`): only how many pages each document takes. Else
// every page is handed to `sink` as soon as it is whole, its footer ("Pagina 2 di 5") told by the
// counts, or without them (one pass) left for the reader to complete, and dropped: the layout
// holds one page, whatever the report's length.
class Layouter {
public:
    Layouter(const Template &t, const ReportData &d, QPagedPaintDevice *dev, const std::vector<int> *counts = nullptr,
             const PageSink *sink = nullptr)
        : m_t(t), m_d(d), m_dev(dev), m_counts(counts), m_sink(sink)
    {
        m_dpi = dev->logicalDpiY();
        const QRectF paint = dev->pageLayout().paintRectPixels(m_dpi);
        m_width = paint.width();
        m_pageHeight = paint.height();
        m_bottom = t.isLabels() ? m_pageHeight : m_pageHeight - mm(7);
        m_rows = qint64(d.main.rowCount() + d.sub1.rowCount() + d.sub2.rowCount());
        if (counts)
            for (int c : *counts) m_totalPages += c;
    }

    // The pages of each document.
    std::vector<int> run()
    {
        const Documenti docs = documents(m_t, m_d);
        std::vector<int> counts;
        for (size_t i = 0; i < docs.starts.size(); ++i) {
            const DataSet doc = document(m_t, m_d, docs, i, [&](int done, int rows) {
                if (!counting() && !onePass()) avanzamento().passo(Fase::Scrittura, m_pageCount, m_totalPages);
                else if (docs.starts.size() == 1) avanzamento().passo(Fase::Calcolo, done, rows);
            });
            m_docFirst = m_pageCount;
            m_docIndex = i;
            m_footer.clear();
            newPage();
            m_doc = &doc;
            if (m_t.isLabels()) {
                labels(m_t.blocks.front(), doc);
            } else {
                docHeading(doc);
                blocks(doc);
            }
            finishPage();
            m_doc = nullptr;
            counts.push_back(m_pageCount - m_docFirst);
        }
        return counts;
    }

    // The one document of a report whose main rows come as they are read (`layoutStream`).
    int runStream(RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note, Larghezze *trovate)
    {
        m_in = &righe;
        m_anticipo = anticipo;
        m_note = note;
        m_trovate = trovate;
        m_rows = (anticipo ? anticipo->righe : 0) + m_d.sub1.rowCount() + m_d.sub2.rowCount();
        DataSet &doc = righe.rows();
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
        return m_pageCount;
    }

private:
    // A document's first lines (the company's header, the title) and the footer its pages carry.
    void docHeading(const DataSet &doc)
    {
        if (m_d.header) companyHeader();
        const QString title = expand(m_t.title, scope(doc, 0));
        if (!title.isEmpty()) {
            const QFont f = makeFont(14, true);
            const double h = textHeight(title, f, m_width);
            text(QRectF(0, m_y, m_width, h), title, f, Qt::AlignLeft);
            m_y += h + mm(3);
        }
        m_footer = (title.isEmpty() ? m_t.fileName.section(u'.', 0, 0) : title) + QStringLiteral(" - stampato il ")
                 + m_d.printDate.toString(QStringLiteral("dd/MM/yyyy"));
    }

    struct Geometry {
        std::vector<double> x, w;
        std::vector<int> align;
    };

    double mm(double v) const { return v * m_dpi / 25.4; }
    Scope scope(const DataSet &set, int row) const { return Scope{&set, row, &m_d.company, m_d.parametro}; }

    double textHeight(const QString &s, const QFont &f, double width) const
    {
        const double one = metrics(f).height();
        if (s.isEmpty()) return one;
        // Counting pages, a text plainly narrower than its room is one line: not broken to know it.
        if (counting() && plainlyOneLine(s, f, width)) return lineHeight(f);
        QTextLayout layout(forLayout(s), f, m_dev);
        return std::max(one, layText(layout, width, Qt::AlignLeft));
    }
    // Latin-1 letters (the font's own), no line break, one letter at least not a space, and the
    // letters' widths added up (never less than the line's) leave a twentieth of `width` spare.
    bool plainlyOneLine(const QString &s, const QFont &f, double width) const
    {
        bool letter = false;
        for (const QChar ch : s) {
            const char16_t c = ch.unicode();
            if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c > 0xff) return false;
            letter = letter || (c != u' ' && c != 0xa0);
        }
        return letter && lettersWidth(s, f) <= width * 0.95;
    }
    // The height of one line of the font's own letters (the same whatever the letters).
    double lineHeight(const QFont &f) const
    {
        const std::pair<double, bool> k(f.pointSizeF(), f.bold());
        auto it = m_lineHeights.find(k);
        if (it == m_lineHeights.end()) {
            QTextLayout layout(QStringLiteral("0"), f, m_dev);
            it = m_lineHeights.emplace(k, std::max(metrics(f).height(), layText(layout, m_width, Qt::AlignLeft))).first;
        }
        return it->second;
    }
    // The same, the text's lines kept in `lines` to be painted as they are (`PageItem::lines`),
    // aligned by `align`, which does not move a break.
    double textHeight(const QString &s, const QFont &f, double width, int align, std::shared_ptr<const QTextLayout> *lines) const
    {
        const double one = metrics(f).height();
        if (s.isEmpty()) return one;
        auto layout = std::make_shared<QTextLayout>(forLayout(s), f, m_dev);
        const double h = layText(*layout, width, Qt::Alignment(align));
        *lines = std::move(layout);
        return std::max(one, h);
    }
    double textWidth(const QString &s, const QFont &f) const { return metrics(f).horizontalAdvance(s); }
    // Every font of the layout is `makeFont`'s, told apart by its size and weight: its metrics
    // made once (making them, and a font's key, cost more than measuring a total or a code, which
    // the figures of a long report do hundreds of thousands of times).
    const QFontMetricsF &metrics(const QFont &f) const
    {
        const std::pair<double, bool> k(f.pointSizeF(), f.bold());
        auto it = m_metrics.find(k);
        if (it == m_metrics.end()) it = m_metrics.emplace(k, QFontMetricsF(f, m_dev)).first;
        return it->second;
    }
    // The widest line's letters' widths added up: never less than the line's width (the fonts
    // are not shaped), and cheap enough for every value of a long list.
    double lettersWidth(const QString &s, const QFont &f) const
    {
        std::vector<double> &letter = m_letters[std::make_pair(f.pointSizeF(), f.bold())];
        if (letter.empty()) letter.assign(256, -1.0);
        double widest = 0, w = 0;
        for (const QChar ch : s) {
            if (ch == u'\n') {
                widest = std::max(widest, w);
                w = 0;
                continue;
            }
            if (ch.unicode() > 255) return std::max(widest, textWidth(s, f) * 1.2);
            double &a = letter[ch.unicode()];
            if (a < 0) a = textWidth(QString(ch), f);
            w += a;
        }
        return std::max(widest, w);
    }

    // An amount is never broken across lines: wider than its room, it is printed smaller. A code
    // or a number is printed smaller down to `least` points only: narrower than that, it breaks
    // (after a separator such as "/" where it has one) and keeps a size that can be read.
    QFont fitting(const QString &s, const QFont &f, double width, double least = 0) const
    {
        double widest = 0;
        for (const QString &l : s.split(u'\n')) widest = std::max(widest, textWidth(l, f));
        const double room = width * 0.97;
        QFont g = f;
        for (int i = 0; i < 20 && widest > room && room > 0 && g.pointSizeF() > least; ++i) {
            g.setPointSizeF(std::max(least, g.pointSizeF() * std::max(0.5, room / widest) * 0.98));
            widest = 0;
            for (const QString &l : s.split(u'\n')) widest = std::max(widest, textWidth(l, g));
        }
        return g;
    }
    // The smallest a code or a number is printed beside text of size `f`.
    static double leggibile(const QFont &f) { return f.pointSizeF() * 0.85; }

    bool counting() const { return m_sink == nullptr; }
    bool onePass() const { return m_sink && !m_counts; }

    void text(const QRectF &r, const QString &s, const QFont &f, int align, const QColor &color = Qt::black,
              std::shared_ptr<const QTextLayout> lines = {})
    {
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
    void line(const QPointF &a, const QPointF &b, double penMm, const QColor &color = RuleColor)
    {
        if (counting()) return;
        PageItem i;
        i.kind = PageItem::Line;
        i.rect = QRectF(a, b);
        i.pen = mm(penMm);
        i.color = color;
        m_page.items.push_back(i);
    }
    void rect(const QRectF &r, const QColor &fill, double penMm = 0, const QColor &border = RuleColor)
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

    void newPage()
    {
        if (m_pageOpen) finishPage();
        m_page.items.clear();
        m_pageOpen = true;
        ++m_pageCount;
        m_y = 0;
    }
    // The page is whole: its footer, then it goes to the sink and is dropped.
    void finishPage()
    {
        m_pageOpen = false;
        if (counting()) return;
        if (!m_footer.isEmpty()) {
            const QFont f = makeFont(7);
            const double y = m_pageHeight - mm(5);
            line(QPointF(0, y), QPointF(m_width, y), 0.2);
            text(QRectF(0, y + mm(0.8), m_width * 0.75, mm(4)), m_footer, f, Qt::AlignLeft, Grey);
            const int number = m_pageCount - m_docFirst;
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
        m_page.pageNumberItem = -1;
    }
    void step()
    {
        ++m_done;
        if (counting() || onePass()) avanzamento().passo(Fase::Impaginazione, m_done, m_rows, m_pageCount);
        else avanzamento().passo(Fase::Scrittura, m_pageCount, m_totalPages);
    }
    // Starts a new page when `h` does not fit, repeating the header of the table being printed.
    void ensure(double h)
    {
        if (m_y + h <= m_bottom || m_y == 0) return;
        newPage();
        if (m_repeat.blocco) {
            const Ripetuta r = m_repeat;
            tableHeader(*r.blocco, r.g);
        }
    }

    void companyHeader()
    {
        QImage logo;
        logo.loadFromData(m_d.company.value(QStringLiteral("logo")).toByteArray());
        double textX = 0, h = 0;
        if (!logo.isNull()) {
            QSizeF size(logo.width(), logo.height());
            size.scale(mm(55), mm(22), Qt::KeepAspectRatio);
            PageItem i;
            i.kind = PageItem::Image;
            i.rect = QRectF(QPointF(0, m_y), size);
            i.image = logo;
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
            const QString value = expand(TextTemplate::parse(QString::fromLatin1(l), nullptr), s).trimmed();
            if (value.isEmpty()) continue;
            const QFont f = name ? makeFont(12, true) : makeFont(8);
            const double lh = textHeight(value, f, w);
            text(QRectF(textX, ty, w, lh), value, f, Qt::AlignLeft, name ? QColor(Qt::black) : Grey);
            ty += lh;
        }
        h = std::max(h, ty - m_y);
        if (h == 0) return; // no company data yet: nothing to rule off
        m_y += h + mm(2);
        line(QPointF(0, m_y), QPointF(m_width, m_y), 0.3);
        m_y += mm(3);
    }

    void blocks(const DataSet &first)
    {
        const DataSet *current = &first;
        const auto &bs = m_t.blocks;
        for (size_t i = 0; i < bs.size();) {
            if (bs[i].kind == Block::Box) {
                std::vector<const Block *> row;
                double used = 0;
                while (i < bs.size() && bs[i].kind == Block::Box) {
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
                if (m_in && tb.source == Source::Main) {
                    tableStream(tb, details);
                    current = &m_calcolati;
                    continue;
                }
                const DataSet &set = tb.source == Source::Main ? *current : sourceOf(m_d, tb.source);
                std::vector<int> rows(size_t(set.rowCount()));
                for (size_t r = 0; r < rows.size(); ++r) rows[r] = int(r);
                table(tb, details, set, rows, 0);
            } else {
                ++i;
            }
        }
    }

    // ---- boxes ----

    // Measures the box's content, and draws it when `draw`; 0 when nothing in it has a value.
    double boxContent(const Block &b, const DataSet &doc, const QRectF &area, bool draw)
    {
        const double pad = b.border ? mm(2) : 0;
        const double x = area.x() + pad, w = area.width() - 2 * pad;
        double y = area.y() + pad;
        const Scope s = scope(doc, 0);
        bool any = false;
        const QFont body = makeFont(8.5);
        const QFont labelFont = makeFont(7.5);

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
                    const double labelW = std::min(textWidth(grid[j].first, labelFont) + mm(2), cellW * 0.5);
                    const double valueW = cellW - labelW - (cols > 1 ? gap : 0);
                    const QFont valueFont = amounts[j]                      ? fitting(grid[j].second, body, valueW)
                                            : unbreakable(grid[j].second) ? fitting(grid[j].second, body, valueW, leggibile(body))
                                                                          : body;
                    const double h = std::max(textHeight(grid[j].first, labelFont, labelW), textHeight(grid[j].second, valueFont, valueW));
                    rowH = std::max(rowH, h);
                    if (!draw) continue;
                    // One column lines the values up on the right (amounts); several read
                    // as "label value" side by side.
                    const double cx = x + double(j - i) * cellW;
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
                grid.emplace_back(e.label, value.trimmed());
                amounts.push_back(isAmount(e.text));
                continue;
            }
            flushGrid();
            if (e.kind == Entry::Total) {
                const QFont lf = makeFont(10, true);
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

    void boxRow(const std::vector<const Block *> &row, const DataSet &doc)
    {
        const double gap = mm(3);
        std::vector<QRectF> areas;
        double x = 0, height = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const bool last = i + 1 == row.size();
            const double w = m_width * row[i]->widthPercent / 100.0 - (last ? 0 : gap);
            const double bx = last && row[i]->alignRight ? m_width - w : x;
            areas.emplace_back(bx, 0, w, 0);
            height = std::max(height, boxContent(*row[i], doc, areas.back(), false));
            x += w + gap;
        }
        if (height == 0) return;
        ensure(height);
        for (size_t i = 0; i < row.size(); ++i) {
            QRectF a(areas[i].x(), m_y, areas[i].width(), height);
            if (boxContent(*row[i], doc, a, false) == 0) continue;
            if (row[i]->border) rect(a, QColor(), 0.25);
            boxContent(*row[i], doc, a, true);
        }
        m_y += height + mm(3);
    }

    // ---- tables ----

    // `totalWidths`: for each column, the width of the widest total it prints (0: none);
    // `valueWidths`, of the widest value without spaces in its rows.
    Geometry geometry(const Block &b, double indent, const std::vector<double> &totalWidths, const std::vector<double> &valueWidths) const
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
    void tableRow(const Geometry &g, const QStringList &cells, const QFont &f, const QColor &fill, bool ruleAbove,
                  bool span = false, bool headings = false)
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

    static QFont headerFont() { return makeFont(7.5, true); }

    void tableHeader(const Block &b, const Geometry &g)
    {
        QStringList captions;
        for (const Column &c : b.columns) captions << c.caption;
        tableRow(g, captions, headerFont(), HeaderFill, false, false, true);
    }

    bool rowVisible(const Block &b, const DataSet &set, int r) const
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
    std::vector<int> detailRows(const Block &detail, const DataSet &parent, int parentRow)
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

    static QString linkKey(const QVariant &v)
    {
        bool number = false;
        const double x = v.toDouble(&number) + 0.0; // -0 is 0
        return number ? QStringLiteral("n") + QString::number(x, 'g', 17) : QStringLiteral("t") + v.toString().toCaseFolded();
    }

    QStringList totalCells(const Block &b, const std::vector<double> &sums, const QString &label) const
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

    // One block of a VAT summary: the rule's figures and the rows it holds (the first gives the
    // line's other columns, the VAT code's description).
    struct Blocco {
        common::Decimale imponibile, imposta;
        std::vector<int> rows;
    };

    // The rows fed to the documents' one totals rule, as it reads a document's rows: a row without
    // a quantity counts for nothing; each block's net and VAT rounded once, in the rule's order.
    static std::vector<Blocco> vatBlocks(const Block &b, const DataSet &set, const std::vector<int> &rows)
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

    void table(const Block &b, const std::vector<const Block *> &details, const DataSet &set, const std::vector<int> &rows,
               double indent)
    {
        struct Group {
            QString key;
            std::vector<int> all, visible;
            std::vector<std::vector<int>> details; // rows of each detail, when the table is grouped
        };
        const bool grouped = !b.groupBy.isEmpty() || !b.vatFields.isEmpty();
        std::vector<Group> groups;
        // A VAT summary: the blocks of the documents' totals rule, each with its rows.
        const std::vector<Blocco> blocks = b.vatFields.isEmpty() ? std::vector<Blocco>() : vatBlocks(b, set, rows);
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
        auto printedGroup = [&](const Group &grp) {
            bool hasDetail = false;
            for (const auto &dr : grp.details) hasDetail = hasDetail || !dr.empty();
            return !grp.visible.empty() || hasDetail;
        };
        std::vector<std::vector<common::Decimale>> groupSums(groups.size());
        std::vector<common::Decimale> grand(size_t(b.totals.size()));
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
        std::vector<double> totalWidths(b.columns.size(), 0.0);
        {
            const QFont bold = makeFont(8, true);
            auto widen = [&](const std::vector<common::Decimale> &sums) {
                std::vector<double> values;
                for (const common::Decimale &d : sums) values.push_back(d.toDouble());
                const QStringList cells = totalCells(b, values, QString());
                for (int i = 0; i < cells.size(); ++i) totalWidths[size_t(i)] = std::max(totalWidths[size_t(i)], textWidth(cells[i], bold));
            };
            if (!b.totals.isEmpty()) {
                widen(grand);
                for (const auto &sums : groupSums)
                    if (!sums.empty()) widen(sums);
            }
        }
        // The widest value without spaces of each column (a number with its series, "1234567/B",
        // as well as a plate), over the rows the table prints.
        std::vector<double> valueWidths(b.columns.size(), 0.0);
        {
            const QFont body = makeFont(8);
            for (size_t c = 0; c < b.columns.size(); ++c) {
                const Column &col = b.columns[c];
                for (const Group &grp : groups)
                    for (int r : grp.visible) {
                        const QString cell = expand(col.value, scope(set, r), col.format).trimmed();
                        if (unbreakable(cell)) valueWidths[c] = std::max(valueWidths[c], lettersWidth(cell, body));
                    }
            }
        }
        const Geometry g = geometry(b, indent, totalWidths, valueWidths);
        const QFont body = makeFont(8), bold = makeFont(8, true);
        const QString caption = expand(b.caption, scope(set, rows.empty() ? -1 : rows.front()));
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
        const Ripeti ripeti(*this, b, g);
        if (!anything) {
            tableRow(g, QStringList(QStringLiteral("Nessun dato da stampare.")) + QStringList(int(g.w.size()) - 1, QString()),
                     body, QColor(), false, true);
        }

        int printed = 0;
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            const Group &grp = groups[gi];
            if (!printedGroup(grp)) continue;
            ++printed;
            std::vector<double> sums;
            for (const common::Decimale &d : groupSums[gi]) sums.push_back(d.toDouble());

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
                continue;
            }
            const QString header = grouped ? expand(b.groupHeader.isEmpty() ? b.groupBy : b.groupHeader, scope(set, grp.all.front()))
                                           : QString();
            if (!header.isEmpty()) {
                ensure(lineH * 3);
                tableRow(g, QStringList(header) + QStringList(int(g.w.size()) - 1, QString()), bold, GroupFill, false, true);
            }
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
        // One group's total is already the grand total.
        if (!b.totals.isEmpty() && !b.summary && anything && (!grouped || printed > 1)) {
            grandTotal(g, b, grand, grouped, bold);
        }
        m_y += mm(4);
    }

    // The table's last line: its grand total ("Totale" when it has no groups).
    void grandTotal(const Geometry &g, const Block &b, const std::vector<common::Decimale> &grand, bool grouped, const QFont &bold)
    {
        m_y += mm(0.5);
        std::vector<double> totali;
        for (const common::Decimale &t : grand) totali.push_back(t.toDouble());
        tableRow(g, totalCells(b, totali, grouped ? QStringLiteral("Totale generale") : QStringLiteral("Totale")), bold, HeaderFill,
                 true, true);
    }

    // The widths a table's totals take (`totalWidths` of `table`): the grand total's and each
    // group's (or of those groups' sums that may print widest, with the grand total given).
    std::vector<double> totalWidthsOf(const Block &b, const std::vector<std::vector<common::Decimale>> &groupSums,
                                      const std::vector<common::Decimale> *grandGiven = nullptr)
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
        for (const auto &sums : groupSums) widen(sums);
        return widths;
    }

    // The widths the archive's figures give, before the rows are read: the candidates' values
    // typed as the main query's columns.
    Larghezze guessed(const Block &b, const DataSet &set)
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
    void tableStream(const Block &b, const std::vector<const Block *> &details)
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

    // A detail table under a row or group (rows of `set`); the parent's header comes back after it.
    void nested(const Block &d, const DataSet &set, const std::vector<int> &rows, double indent)
    {
        m_y += mm(1);
        table(d, {}, set, rows, indent + mm(8));
        m_y -= mm(2);
    }

    // ---- labels ----

    void labels(const Block &b, const DataSet &doc)
    {
        const double cellW = m_width / b.labelsAcross, cellH = m_pageHeight / b.labelsDown, pad = mm(5);
        const int perPage = b.labelsAcross * b.labelsDown;
        for (int r = 0; r < doc.rowCount(); ++r) {
            step();
            if (r > 0 && r % perPage == 0) newPage();
            const int slot = r % perPage;
            double x = (slot % b.labelsAcross) * cellW + pad, y = (slot / b.labelsAcross) * cellH + pad;
            const double w = cellW - 2 * pad;
            for (const Entry &e : b.entries) {
                const QString value = expand(e.text, scope(doc, r)).trimmed();
                if (value.isEmpty()) continue;
                const QFont f = e.kind == Entry::Large ? makeFont(11, true) : makeFont(9, e.kind == Entry::Bold);
                const double h = textHeight(value, f, w);
                if (y + h > (slot / b.labelsAcross + 1) * cellH - pad / 2) break; // what does not fit stays off the label
                text(QRectF(x, y, w, h), value, f, Qt::AlignLeft);
                y += h;
            }
        }
    }

    const Template &m_t;
    const ReportData &m_d;
    QPagedPaintDevice *m_dev;
    const DataSet *m_doc = nullptr;
    double m_dpi = 72;
    double m_width = 0;
    double m_pageHeight = 0;
    double m_bottom = 0;
    double m_y = 0;
    const std::vector<int> *m_counts; // of each document's pages; null while counting them, or in one pass
    const PageSink *m_sink;
    Page m_page; // the page being laid out, the only one held
    bool m_pageOpen = false;
    int m_pageCount = 0;   // pages begun so far
    int m_totalPages = 0;  // of the report, once counted
    int m_docFirst = 0;    // pages before the document's first
    size_t m_docIndex = 0;
    QString m_footer;      // its left part; empty: no footer (labels)
    std::map<const Block *, QHash<QString, std::vector<int>>> m_links; // each detail's rows by link
    mutable std::map<std::pair<double, bool>, std::vector<double>> m_letters; // each font's letter widths, Latin-1
    mutable std::map<std::pair<double, bool>, double> m_lineHeights;
    mutable std::map<std::pair<double, bool>, QFontMetricsF> m_metrics;
    qint64 m_rows = 0;   // of every query, and how many are laid out: how far the layout is
    qint64 m_done = 0;
    // The header of the table being laid out, repeated at the top of each page it goes on to: its
    // block (the template's) and its columns held by value, so that nothing of a table's frame is
    // reached once it is left, even by a throw (a layout started again, "Annulla").
    struct Ripetuta {
        const Block *blocco = nullptr;
        Geometry g;
    };
    Ripetuta m_repeat;
    // A table's header repeated while the table is laid out; the one before it (the parent's of a
    // detail, or none) back however the table's layout ends.
    class Ripeti {
    public:
        Ripeti(Layouter &l, const Block &b, const Geometry &g) : m_l(l), m_prima(std::move(l.m_repeat)) { l.m_repeat = Ripetuta{&b, g}; }
        ~Ripeti() { m_l.m_repeat = std::move(m_prima); }
        Ripeti(const Ripeti &) = delete;
        Ripeti &operator=(const Ripeti &) = delete;

    private:
        Layouter &m_l;
        Ripetuta m_prima;
    };
    // A report whose main rows come as they are read: them, what the archive said of them, the
    // widths known (null: guessed), where the widths they gave go, and the first row with the
    // calculations.
    RigheInArrivo *m_in = nullptr;
    const Anticipo *m_anticipo = nullptr;
    const Larghezze *m_note = nullptr;
    Larghezze *m_trovate = nullptr;
    DataSet m_calcolati;

public:
    bool m_giuste = true; // the widths used were those the rows gave
};

} // namespace

void setupDevice(QPagedPaintDevice *device, const Template &t)
{
    // Label sheets are cut to the edge; other reports keep a printable margin.
    const QMarginsF margins = t.isLabels() ? QMarginsF(0, 0, 0, 0) : QMarginsF(14, 12, 14, 8);
    const QPageLayout layout(QPageSize(QPageSize::A4), t.orientation, margins, QPageLayout::Millimeter);
    if (!device->setPageLayout(layout)) {
        device->setPageSize(QPageSize(QPageSize::A4));
        device->setPageOrientation(t.orientation);
    }
}

void checkFields(const Template &t, const ReportData &data)
{
    FieldCheck(t, data, data.main).run();
}

int layoutReport(const Template &t, const ReportData &data, QPagedPaintDevice *device, const PageSink &sink)
{
    checkFields(t, data);
    // First the pages of each document, for "Pagina 1 di 3"; then the layout again, each page
    // handed over as soon as it is whole.
    const std::vector<int> counts = Layouter(t, data, device).run();
    Layouter(t, data, device, &counts, &sink).run();
    int pages = 0;
    for (int c : counts) pages += c;
    return pages;
}

int layoutPages(const Template &t, const ReportData &data, QPagedPaintDevice *device, const PageSink &sink)
{
    checkFields(t, data);
    Layouter one(t, data, device, nullptr, &sink);
    int pages = 0;
    for (int c : one.run()) pages += c;
    return pages;
}

int layoutStream(const Template &t, const ReportData &data, RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note,
                 QPagedPaintDevice *device, const PageSink &sink, Larghezze *trovate, bool *giuste)
{
    FieldCheck(t, data, righe.rows()).run();
    Layouter one(t, data, device, nullptr, &sink);
    int pages = 0;
    try {
        pages = one.runStream(righe, anticipo, note, trovate);
    } catch (const Rifare &) {
    }
    if (giuste) *giuste = one.m_giuste;
    return pages;
}

bool primaPagina(const Template &t, const ReportData &data, RigheInArrivo &righe, QPagedPaintDevice *device, const PageSink &sink)
{
    // A page's rows and a few more; a template that prints only some rows ("solo se") may need
    // many more for its first page: the rows are read on, twice as many each time, until the page
    // is full or the rows end. The guess of the widths is those rows'.
    constexpr int PrimeRighe = 80;
    struct Basta {};
    bool mostrata = false;
    // Whatever happens, the rows go on from the first, unlimited, given back as laid out.
    struct Ripristino {
        RigheInArrivo &righe;
        ~Ripristino()
        {
            righe.limita(-1);
            righe.tieni(false);
        }
    } ripristino{righe};
    righe.tieni(true);
    for (int quante = PrimeRighe;; quante = quante > INT_MAX / 2 ? INT_MAX : quante * 2) {
        righe.limita(-1);
        const Anticipo prime = anticipoDallePrime(righe, t, quante);
        righe.limita(quante);
        bool tagliata = false;
        try {
            layoutStream(t, data, righe, &prime, nullptr, device, [&](const Page &p, int number, int count) {
                // Laid out from rows cut short by the limit: not the report's page.
                if (righe.finitaAlLimite()) tagliata = true;
                else {
                    sink(p, number, count);
                    mostrata = true;
                }
                throw Basta{};
            }, nullptr, nullptr);
        } catch (const Basta &) {
        }
        if (!tagliata || quante == INT_MAX) return mostrata;
    }
}

QString testoPagina(int number, int count)
{
    return count > 0 ? QStringLiteral("Pagina %1 di %2").arg(number).arg(count) : QStringLiteral("Pagina %1 di ...").arg(number);
}

void paintPage(QPainter &p, const Page &page, QPaintDevice *device)
{
    for (const PageItem &i : page.items) {
        switch (i.kind) {
        case PageItem::Text: {
            p.setPen(i.color);
            if (i.lines) {
                i.lines->draw(&p, i.rect.topLeft());
                break;
            }
            QTextLayout layout(forLayout(i.text), i.font, device);
            layText(layout, i.rect.width(), Qt::Alignment(i.align));
            layout.draw(&p, i.rect.topLeft());
            break;
        }
        case PageItem::Line:
            p.setPen(QPen(i.color, i.pen));
            p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            break;
        case PageItem::Rect:
            p.setPen(i.pen > 0 ? QPen(i.color, i.pen) : QPen(Qt::NoPen));
            p.setBrush(i.fill.isValid() ? QBrush(i.fill) : QBrush(Qt::NoBrush));
            p.drawRect(i.rect);
            break;
        case PageItem::Image: p.drawImage(i.rect, i.image); break;
        }
    }
}

void printReport(const Template &t, const ReportData &data, QPagedPaintDevice *device, QPrinter *job)
{
    QPainter p;
    try {
        layoutReport(t, data, device, [&](const Page &page, int number, int count) {
            avanzamento().passo(Fase::Scrittura, number, count);
            if (!p.isActive()) {
                if (!p.begin(device)) throw ReportError(QStringLiteral("Impossibile avviare la stampa sul dispositivo scelto."));
                p.setRenderHint(QPainter::Antialiasing);
            } else {
                device->newPage();
            }
            paintPage(p, page, device);
        });
    } catch (const Annullata &) {
        // A printer job given up while it is open: no half report on paper.
        if (job && p.isActive()) job->abort();
        throw;
    }
    if (p.isActive()) p.end();
}

QString reportTitle(const Template &t, const ReportData &data)
{
    return reportTitle(t, data, data.main);
}

QString reportTitle(const Template &t, const ReportData &data, const DataSet &main)
{
    const QString title = expand(t.title, Scope{&main, main.rowCount() == 0 ? -1 : 0, &data.company, data.parametro});
    return title.isEmpty() ? t.fileName.section(u'.', 0, 0) : title;
}

namespace {

// Qt's own reason is English: the user reads why in Italian, and what to do.
QString nonScritto(const QString &path, const QSaveFile &file, int visto)
{
    return QStringLiteral("Impossibile scrivere il file %1: %2.").arg(path, common::motivoScrittura(common::erroreScrittura(path, file.error(), visto)));
}

} // namespace

bool writePdf(const Template &t, const ReportData &data, const QString &path, QString *error)
{
    return writePdfWith(t, reportTitle(t, data), path, [&](QPagedPaintDevice *pdf) { printReport(t, data, pdf); }, error);
}

bool writePdfWith(const Template &t, const QString &title, const QString &path, const std::function<void(QPagedPaintDevice *)> &paint,
                  QString *error)
{
    try {
        QSaveFile file(path);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            *error = nonScritto(path, file, errno);
            return false;
        }
        {
            QPdfWriter pdf(&file);
            pdf.setCreator(QStringLiteral("Pellavantoria"));
            pdf.setTitle(title);
            setupDevice(&pdf, t);
            paint(&pdf);
        }
        errno = 0;
        if (!file.commit()) {
            *error = nonScritto(path, file, errno);
            return false;
        }
        return true;
    } catch (const ReportError &e) {
        *error = e.message();
        return false;
    }
}

} // namespace stampa
