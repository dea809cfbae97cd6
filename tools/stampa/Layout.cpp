// The layout engine's door: the fields a template names checked against its queries, the layouts
// run (counted then handed over, in one pass, or from rows as they come), a page painted, a report
// printed or written as PDF. Its rooms are listed in LayoutInterno.h.
#include "Layout.h"

#include "LayoutInterno.h"
#include "Progress.h"

#include "common/ErroriFile.h"

#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <climits>
#include <cerrno>
#include <functional>

namespace stampa {

namespace {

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
            if (s != Source::Main && !interno::sourceOf(m_d, s).present)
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
        const bool known = s == Source::Main ? m_main.contains(f.toLower()) : interno::sourceOf(m_d, s).indexOf(f) >= 0;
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
    const std::vector<int> counts = interno::Layouter(t, data, device).run();
    interno::Layouter(t, data, device, &counts, &sink).run();
    int pages = 0;
    for (int c : counts) pages += c;
    return pages;
}

int layoutPages(const Template &t, const ReportData &data, QPagedPaintDevice *device, const PageSink &sink)
{
    checkFields(t, data);
    interno::Layouter one(t, data, device, nullptr, &sink);
    int pages = 0;
    for (int c : one.run()) pages += c;
    return pages;
}

int layoutStream(const Template &t, const ReportData &data, RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note,
                 QPagedPaintDevice *device, const PageSink &sink, Larghezze *trovate, bool *giuste)
{
    FieldCheck(t, data, righe.rows()).run();
    interno::Layouter one(t, data, device, nullptr, &sink);
    int pages = 0;
    try {
        pages = one.runStream(righe, anticipo, note, trovate);
    } catch (const interno::Rifare &) {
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

QString testoNumeroPagine(qint64 n)
{
    static const QLocale italiano(QLocale::Italian, QLocale::Italy);
    return italiano.toString(n);
}

QString testoPagina(int number, int count)
{
    return count > 0 ? QStringLiteral("Pagina %1 di %2").arg(testoNumeroPagine(number), testoNumeroPagine(count))
                     : QStringLiteral("Pagina %1 di ...").arg(testoNumeroPagine(number));
}

QString testoPaginaSenzaConteggio(int number) { return QStringLiteral("Pagina %1").arg(testoNumeroPagine(number)); }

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
            QTextLayout layout(interno::forLayout(i.text), i.font, device);
            interno::layText(layout, i.rect.width(), Qt::Alignment(i.align));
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
