#include "tst_preview.h"

#include "ArchivioStampa.h"
#include "Flusso.h"
#include "Layout.h"
#include "Lettori.h"
#include "PageView.h"
#include "PreviewWindow.h"
#include "Program.h"
#include "Request.h"
#include "StampeDiProva.h"
#include "Template.h"
#include "data/services/Stampe.h"
#include "db/Engine.h"
#include "db/ViaggiServer.h"
#include "db/Query.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <atomic>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace testing_support;

#define VERIFY_TESTO(text, part) QVERIFY2((text).contains(part), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(part, text)))

namespace {

// The cash book's print request (code 9) to preview, as the print dispatcher writes it.
struct ArchivioAnteprima : ArchivioStampa {
    stampa::Request request()
    {
        ArchivioStampa::request(9, false);
        return stampa::readRequest(database.conn(), stampa::workstationName());
    }
};
std::unique_ptr<ArchivioAnteprima> aAnteprima;

int pdfPages(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(-1); // no bound of its own: the test's limit ends a hang, never a busy run
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

// Page `n` as the preview paints it, written on a PDF page of its own (so that its text is read
// as the report's PDF is).
QString previewPageText(stampa::PageView *view, const stampa::Template &t, int n)
{
    const QString file = aAnteprima->out.filePath(QStringLiteral("pagina-%1.pdf").arg(n));
    {
        QPdfWriter pdf(file);
        stampa::setupDevice(&pdf, t);
        QPainter p(&pdf);
        stampa::paintPage(p, view->page(n), &pdf);
    }
    return testoPdf(file);
}

// The whole report as "Salva PDF" writes it.
QString writtenPdf(const stampa::Template &t, const stampa::ReportData &data, const QString &name)
{
    const QString file = aAnteprima->out.filePath(name);
    QString error;
    if (!stampa::writePdf(t, data, file, &error)) return QString();
    return file;
}

// The preview's pages against the PDF's: as many, and those given the same text.
void comparePages(stampa::PageView *view, const stampa::Template &t, const QString &pdf, const QList<int> &pages)
{
    QCOMPARE(view->pageCount(), pdfPages(pdf));
    for (int n : pages) {
        const QString expected = testoPdf(pdf, n);
        QVERIFY2(expected.contains(QStringLiteral("Pagina %1 di").arg(n)), qPrintable(expected));
        QCOMPARE(previewPageText(view, t, n), expected);
    }
}

// The preview opened by the program as a user opens it and, once laid out, its pages compared with
// the whole read's PDF, then closed: the rows read up to its first page shown (a whole read's or
// as they come, with the request's) and those read as they came in all.
void anteprimaConfrontata(const stampa::Template &t, const QString &pdf, qint64 &alPrimo, quint64 &inArrivo)
{
    const auto lette = [] { return stampa::RigheInArrivo::letteInTutto() + db::Query::righeLetteInTutto(); };
    const quint64 prima = lette(), primaInArrivo = stampa::RigheInArrivo::letteInTutto();
    bool confrontate = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            if (alPrimo < 0) alPrimo = qint64(lette() - prima);
            if (preview->findChild<QLabel *>(QStringLiteral("avanzamento"))->isVisible()) continue;
            auto *view = preview->findChild<stampa::PageView *>();
            const int n = view->pageCount();
            comparePages(view, t, pdf, {1, 2, n / 2, n - 1, n});
            confrontate = true;
            preview->reject();
        }
    });
    watch.start();
    const int code = aAnteprima->run(true);
    watch.stop();
    inArrivo = stampa::RigheInArrivo::letteInTutto() - primaInArrivo;
    QCOMPARE(code, 0);
    QVERIFY(confrontate);
}

// Presses "Annulla" on the progress window the first time it says `phase`; true once pressed.
class Annulla {
public:
    explicit Annulla(const QString &phase)
    {
        m_watch.setInterval(0);
        QObject::connect(&m_watch, &QTimer::timeout, [this, phase] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *p = qobject_cast<QProgressDialog *>(w);
                if (pressed || !p || !p->isVisible() || !p->labelText().contains(phase)) continue;
                if (auto *cancel = p->findChild<QAbstractButton *>()) {
                    cancel->click();
                    pressed = true;
                }
            }
        });
        m_watch.start();
    }
    bool pressed = false;

private:
    QTimer m_watch;
};

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

void TestPreview::init() { aAnteprima = std::make_unique<ArchivioAnteprima>(); }

void TestPreview::cleanup()
{
    QVERIFY2(aAnteprima->seams.dialogs.clean(), qPrintable(aAnteprima->seams.dialogs.report()));
    aAnteprima.reset();
}

// A cash book of 3.000 rows: the preview shows as many pages as its PDF, and the first, the
// second, one in the middle and the last read exactly as the PDF's.
void TestPreview::showsThePagesThePdfPrints()
{
    aAnteprima->cashBook(3000);
    const stampa::Request request = aAnteprima->request();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const stampa::Template t = stampa::loadTemplate(request.report);
    stampa::PreviewWindow window(request, t, data, aAnteprima->out.path());
    QVERIFY(window.prepare());
    auto *view = window.findChild<stampa::PageView *>();
    QVERIFY(view);
    const QString pdf = writtenPdf(t, data, QStringLiteral("primanota.pdf"));
    QVERIFY(pdfPages(pdf) > 50);
    const int last = view->pageCount();
    comparePages(view, t, pdf, {1, 2, last / 2, last});
    if (QTest::currentTestFailed()) return;
    QVERIFY(previewPageText(view, t, last).contains(QStringLiteral("Saldo finale")));
}

// PgDn/PgUp move a page, End and Home to the last and the first; the wheel scrolls on; the
// window says which page is in view, and that page is painted.
void TestPreview::movesThroughPagesWithTheKeysAndTheWheel()
{
    aAnteprima->cashBook(600);
    const stampa::Request request = aAnteprima->request();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    stampa::PreviewWindow window(request, stampa::loadTemplate(request.report), data, aAnteprima->out.path());
    QVERIFY(window.prepare());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testing_support::limiteAttesa()));
    auto *view = window.findChild<stampa::PageView *>();
    QVERIFY(view);
    const int pages = view->pageCount();
    QVERIFY(pages > 10);
    QLabel *number = nullptr;
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Pagina "))) number = l;
    QVERIFY(number);
    const auto shown = [&](int page) { return QStringLiteral("Pagina %1 di %2").arg(page).arg(pages); };
    QCOMPARE(number->text(), shown(1));

    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->currentPage(), 3);
    QCOMPARE(number->text(), shown(3));
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(number->text(), shown(2));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(number->text(), shown(pages));
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(number->text(), shown(1));

    // A page in view is painted: dark letters on its white.
    const auto inked = [&] {
        const QImage image = view->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    QVERIFY(inked() > 100);

    for (int i = 0; i < 200 && view->currentPage() < 3; ++i) {
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    QCOMPARE(number->text(), shown(3));
    QVERIFY(inked() > 100);

    // Zoomed in and out, the same page stays in view.
    const double before = view->zoom();
    for (QAction *action : window.findChild<QToolBar *>()->actions())
        if (action->text() == QStringLiteral("Zoom +")) action->trigger();
    QVERIFY(view->zoom() > before);
    QCOMPARE(number->text(), shown(3));
    for (QAction *action : window.findChild<QToolBar *>()->actions())
        if (action->text() == QStringLiteral("Pagina intera")) action->trigger();
    QVERIFY(view->pageSize().height() <= view->viewport()->height());
    QCOMPARE(number->text(), shown(3));
}

// "Orizzontale" lays the report out again on landscape pages, those of the landscape PDF;
// "Annulla" while it does keeps the pages shown before, whole, and the switch as it was.
void TestPreview::landscapeAndItsCancelKeepAWholePreview()
{
    aAnteprima->cashBook(3000);
    const stampa::Request request = aAnteprima->request();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const stampa::Template portrait = stampa::loadTemplate(request.report);
    const stampa::Template landscape = stampa::loadTemplate(request.reportLandscape);
    stampa::PreviewWindow window(request, portrait, data, aAnteprima->out.path());
    QVERIFY(window.prepare());
    auto *view = window.findChild<stampa::PageView *>();
    QAction *switchAction = nullptr;
    for (QAction *action : window.findChild<QToolBar *>()->actions())
        if (action->text() == QStringLiteral("Orizzontale")) switchAction = action;
    QVERIFY(switchAction);
    const QString portraitPdf = writtenPdf(portrait, data, QStringLiteral("verticale.pdf"));
    const QString landscapePdf = writtenPdf(landscape, data, QStringLiteral("orizzontale.pdf"));
    QVERIFY(pdfPages(portraitPdf) != pdfPages(landscapePdf));

    switchAction->trigger();
    QVERIFY(switchAction->isChecked());
    QVERIFY(view->pageSize().width() > view->pageSize().height());
    comparePages(view, landscape, landscapePdf, {1, view->pageCount()});
    if (QTest::currentTestFailed()) return;

    {
        const Annulla annulla(QStringLiteral("Impaginazione: riga"));
        switchAction->trigger();
        QVERIFY(annulla.pressed);
    }
    QVERIFY(switchAction->isChecked());
    QVERIFY(view->pageSize().width() > view->pageSize().height());
    comparePages(view, landscape, landscapePdf, {1, view->pageCount()});
    if (QTest::currentTestFailed()) return;

    switchAction->trigger();
    QVERIFY(!switchAction->isChecked());
    QVERIFY(view->pageSize().width() < view->pageSize().height());
    comparePages(view, portrait, portraitPdf, {1, view->pageCount()});
    if (QTest::currentTestFailed()) return;

    // Saved from there, the PDF is the portrait one.
    const QString saved = aAnteprima->out.filePath(QStringLiteral("salvata"));
    aAnteprima->seams.dialogs.queueSaveFile(saved);
    window.savePdf();
    QCOMPARE(pdfPages(saved + QStringLiteral(".pdf")), pdfPages(portraitPdf));
}

namespace {

// What the user of the report program sees of the preview while its pages are laid out, the
// window watched at every turn of its events.
struct Visto {
    int shown = 0;               // times the preview appeared
    bool progressWithPreview = false; // a progress window seen beside it
    int pagesAtFirst = 0;        // pages there when it first appeared
    QString numberAtFirst, progressAtFirst, footerAtFirst;
    bool printAtFirst = true;    // "Stampa" could be pressed then
    int pagesAtThird = 0;        // pages there once the third was
    QString numberAtThird, footerAtThird;
    bool progressAtEnd = true;   // the progress text still shown once every page was there
    QString numberAtEnd, footerAtEnd;
    int pagesAtEnd = 0;
    bool endedAfterAction = false; // every page laid out after the window was closed or stopped
    int code = -1;               // the program's exit code
};

QAction *azione(stampa::PreviewWindow *w, const QString &testo)
{
    for (QAction *aAnteprima : w->findChild<QToolBar *>()->actions())
        if (aAnteprima->text() == testo) return aAnteprima;
    return nullptr;
}

QString numero(stampa::PreviewWindow *w)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Pagina "))) return l->text();
    return QString();
}

// The footer's page number as page `n` is painted now.
QString piede(stampa::PageView *view, int n)
{
    const stampa::Page page = view->page(n);
    for (const stampa::PageItem &i : page.items)
        if (i.kind == stampa::PageItem::Text && i.text.startsWith(QStringLiteral("Pagina "))) return i.text;
    return QString();
}

// Runs the cash book's preview in the report program. `allaTerza` is done on the window once its
// third page is there (while the rest are still laid out); without it the window is closed once
// every page is. A window shown again, or still open once every page is there, is closed too (so
// that the test ends) and counted.
Visto guardaAnteprima(const std::function<void(stampa::PreviewWindow *)> &allaTerza)
{
    Visto v;
    QPointer<stampa::PreviewWindow> vista;
    bool terza = false, sparita = false, fatta = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (vista && !vista->isVisible()) sparita = true;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            for (QWidget *o : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(o) && o->isVisible()) v.progressWithPreview = true;
            auto *view = preview->findChild<stampa::PageView *>();
            auto *progress = preview->findChild<QLabel *>(QStringLiteral("avanzamento"));
            if (preview != vista || sparita) {
                ++v.shown;
                if (vista && (preview != vista || sparita)) {
                    preview->reject();
                    continue;
                }
                vista = preview;
                v.pagesAtFirst = view->pageCount();
                v.numberAtFirst = numero(preview);
                v.progressAtFirst = progress->isVisible() ? progress->text() : QString();
                v.footerAtFirst = piede(view, 1);
                v.printAtFirst = azione(preview, QStringLiteral("Stampa"))->isEnabled();
            }
            if (!terza && view->pageCount() >= 3) {
                terza = true;
                // The reader moves on to the third page as it comes.
                QTest::keyClick(view, Qt::Key_PageDown);
                QTest::keyClick(view, Qt::Key_PageDown);
                v.pagesAtThird = view->pageCount();
                v.numberAtThird = numero(preview);
                v.footerAtThird = piede(view, 3);
                if (allaTerza) {
                    fatta = true;
                    allaTerza(preview);
                    continue;
                }
            }
            if (!progress->isVisible()) {
                v.progressAtEnd = false;
                v.pagesAtEnd = view->pageCount();
                v.numberAtEnd = numero(preview);
                v.footerAtEnd = piede(view, 1);
                v.endedAfterAction = fatta;
                preview->reject();
            }
        }
    });
    watch.start();
    v.code = aAnteprima->run(true);
    watch.stop();
    return v;
}

} // namespace

// The preview opens on its first page as soon as that is laid out, the progress window gone;
// the user reads and moves through the pages there while the rest follow, the count ("Pagina 3
// di ...", on the page and beside it) completed once the last page is laid out.
void TestPreview::opensOnItsFirstPageWhileTheRestFollow()
{
    aAnteprima->cashBook(3000);
    const stampa::Request request = aAnteprima->request();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const QString pdf = writtenPdf(stampa::loadTemplate(request.report), data, QStringLiteral("primanota.pdf"));
    const int pages = pdfPages(pdf);
    QVERIFY(pages > 50);
    const Visto v = guardaAnteprima({});
    QCOMPARE(v.code, 0);
    QCOMPARE(v.shown, 1);
    QVERIFY(!v.progressWithPreview);
    QCOMPARE(v.pagesAtFirst, 1);
    QCOMPARE(v.numberAtFirst, QStringLiteral("Pagina 1 di ..."));
    QVERIFY2(v.progressAtFirst.startsWith(QStringLiteral("Impaginazione in corso: pagina 1")), qPrintable(v.progressAtFirst));
    QCOMPARE(v.footerAtFirst, QStringLiteral("Pagina 1 di ..."));
    // Printing and saving may be asked for while the rest are laid out.
    QVERIFY(v.printAtFirst);
    QCOMPARE(v.pagesAtThird, 3);
    QCOMPARE(v.numberAtThird, QStringLiteral("Pagina 3 di ..."));
    QCOMPARE(v.footerAtThird, QStringLiteral("Pagina 3 di ..."));
    QVERIFY(!v.progressAtEnd);
    QCOMPARE(v.pagesAtEnd, pages);
    QCOMPARE(v.numberAtEnd, QStringLiteral("Pagina 3 di %1").arg(pages));
    QCOMPARE(v.footerAtEnd, QStringLiteral("Pagina 1 di %1").arg(pages));
    VERIFY_TESTO(testoPdf(pdf, 1), QStringLiteral("Pagina 1 di %1").arg(pages));
}

namespace {

// A cash book of several pages in two kinds of movement, with amounts that widen its columns and
// an operation in one word; the cash book's request, its opening balance 1.500,50.
stampa::Request cassaDiPiuPagine()
{
    aAnteprima->cashBook(3000);
    aAnteprima->database.exec(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Tipologia_ID) VALUES "
                                    "('2026-03-02 00:00:00', 'Giroconto', 1234567.89, 0, 2), "
                                    "('2026-03-03 00:00:00', 'Prelievo contanti', 0, 98765.43, 2)"));
    aAnteprima->ArchivioStampa::request(9, false, 1500.5);
    return stampa::readRequest(aAnteprima->database.conn(), stampa::workstationName());
}

} // namespace

// Through the report program, the cash book's preview opens on its first page when the archive has
// given the rows of that page, not the others; every page it then shows is the PDF's of a whole
// read: the groups' totals, the grand total and the final balance on the last.
void TestPreview::firstPageBeforeTheRowsAreRead()
{
    const stampa::Request request = cassaDiPiuPagine();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    QCOMPARE(data.main.rowCount(), 3002);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    QVERIFY(pdfPages(pdf) > 50);
    // What is printed adds up to what is stored: 1.234.567,89 + 0,01 + ... + 30,00 taken in,
    // 1.500 x 1,11 + 98.765,43 paid out.
    const QString tutto = testoPdf(pdf);
    VERIFY_TESTO(tutto, QStringLiteral("Totale Banca"));
    VERIFY_TESTO(tutto, QStringLiteral("Totale generale"));
    const QString ultima = testoPdf(pdf, pdfPages(pdf));
    VERIFY_TESTO(ultima, QStringLiteral("1.279.582,89"));
    VERIFY_TESTO(ultima, QStringLiteral("100.430,43"));
    VERIFY_TESTO(ultima, QStringLiteral("1.180.652,96"));

    // Rows given by the archive, to a whole read or to one as they come.
    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    if (QTest::currentTestFailed()) return;
    // The first page's rows and the next one's, which tells the page is full (and the request's
    // and the company's rows).
    QVERIFY2(alPrimo > 0 && alPrimo < 100, qPrintable(QString::number(alPrimo)));
    // Every row once: the widths the archive gave were the rows'.
    QCOMPARE(inArrivo, quint64(3002));
}

namespace {

// Each of `righe` (SQL over i = 1 .. 3,000, %1 the i-th day from 2018-01-01 as the archive stores
// dates) inserted.
void tremila(ArchivioStampa &archivio, const QStringList &righe)
{
    const QString giorno = archivio.database.conn().onServer()
                               ? QStringLiteral("to_char(TIMESTAMP '2018-01-01 00:00:00' + i * INTERVAL '1 day', 'YYYY-MM-DD HH24:MI:SS')")
                               : QStringLiteral("datetime('2018-01-01', '+' || i || ' days')");
    for (const QString &sql : righe)
        archivio.database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) ")
                               + sql.arg(giorno));
}

// 3,000 invoices of three customers, one a day, each with one instalment: every seventh a credit
// note, every other one paid on its due date (no details: the date alone in its column); amounts
// that grow with the day.
void rateDiTreClienti(ArchivioStampa &archivio)
{
    archivio.database.exec(QStringLiteral("INSERT INTO Clienti (Id, NominativoDocumenti) VALUES "
                                          "(1, 'Bianchi Anna'), (2, 'Rossi Mario'), (3, 'Verdi Luca')"));
    tremila(archivio, {QStringLiteral("INSERT INTO fattura (ID, Num, Data, Cliente_ID, Cliente, FattNota, Carico, TotFattura) "
                                      "SELECT i, i, %1, 1 + i % 3, CASE i % 3 WHEN 0 THEN 'Bianchi Anna' WHEN 1 THEN 'Rossi Mario' "
                                      "ELSE 'Verdi Luca' END, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END, 0, i * 1.22 FROM n"),
                       QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Pagato, DataScadenza, DataPagamento, "
                                      "Dettagli, Importo, Tipo) SELECT i, 1 + i % 3, CASE WHEN i % 2 = 0 THEN 1 ELSE 0 END, %1, "
                                      "CASE WHEN i % 2 = 0 THEN %1 END, NULL, i * 1.01 + 0.07, 'R' FROM n")});
}

// The same of three suppliers: 3,000 purchases, one registered a day, each with one instalment.
void rateDiTreFornitori(ArchivioStampa &archivio)
{
    archivio.database.exec(QStringLiteral("INSERT INTO Fornitor (Id, Fornitore) VALUES "
                                          "(1, 'Autoricambi Sud'), (2, 'Carburanti Nord'), (3, 'Gomme Centro')"));
    tremila(archivio, {QStringLiteral("INSERT INTO fattura (ID, NumeroCarico, ProgressivoCarico, Data, DataRegistrazione, Fornitore_ID, "
                                      "Fornitore, FattNota, Carico, TotFattura) "
                                      "SELECT i, 'F' || i, i, %1, %1, 1 + i % 3, CASE i % 3 WHEN 0 THEN 'Autoricambi Sud' "
                                      "WHEN 1 THEN 'Carburanti Nord' ELSE 'Gomme Centro' END, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END, "
                                      "1, i * 1.22 FROM n"),
                       QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Pagato, DataScadenza, DataPagamento, "
                                      "Dettagli, Importo, Tipo) SELECT i, 1 + i % 3, CASE WHEN i % 2 = 0 THEN 1 ELSE 0 END, %1, "
                                      "CASE WHEN i % 2 = 0 THEN %1 END, NULL, i * 1.01 + 0.07, 'C' FROM n")});
}

// The request of print code `codice` over the instalments of three customers (of three suppliers
// for code 13), as the print dispatcher writes it.
stampa::Request richiestaSulleRate(ArchivioStampa &archivio, int codice)
{
    if (codice == 13) rateDiTreFornitori(archivio);
    else rateDiTreClienti(archivio);
    archivio.request(codice, false);
    return stampa::readRequest(archivio.database.conn(), stampa::workstationName());
}

} // namespace

void TestPreview::calculationsTotalledBeforeTheRowsAreRead_data()
{
    QTest::addColumn<int>("codice"); // of the report
    QTest::addColumn<int>("righe");  // of its main query
    QTest::addColumn<QString>("totale"); // printed: of the first customer, or of the table
    // Instalments less credit notes, by customer; what is still to be paid.
    QTest::newRow("customers' instalments") << 12 << 3000 << QStringLiteral("1.085.874,86");
    QTest::newRow("suppliers' instalments") << 13 << 3000 << QStringLiteral("1.085.874,86");
    // The paid ones, one table.
    QTest::newRow("payments received") << 21 << 1500 << QStringLiteral("1.623.508,64");
}

// A report that prints and totals a calculation of each row (an instalment less twice itself when
// it belongs to a credit note) opens on its first page when the archive has given that page's
// rows, not the others: the archive adds the calculation up first. Every page it shows is the
// PDF's of a whole read, and every row is read once (the archive's totals were the rows').
void TestPreview::calculationsTotalledBeforeTheRowsAreRead()
{
    QFETCH(int, codice);
    QFETCH(int, righe);
    QFETCH(QString, totale);
    const stampa::Request request = richiestaSulleRate(*aAnteprima, codice);
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    QCOMPARE(data.main.rowCount(), righe);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    QVERIFY(pdfPages(pdf) > 20);
    VERIFY_TESTO(testoPdf(pdf), totale);

    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(alPrimo > 0 && alPrimo < 200, qPrintable(QString::number(alPrimo)));
    QCOMPARE(inArrivo, quint64(righe));
}

// Two customers named alike but for the case ("Rossi Mario", "ROSSI MARIO"), printed one after
// the other (ties of the name go by date): the first's 1,500 invoices of 600.00, then the
// other's 1,500 credit notes of 599.00; none paid, their instalments detailed "abc", then "ABC".
// The layout tells the two apart, as it prints them: their totals and their details are not one
// group's or one value's, and the archive's figures (its sums by customer, its distinct values)
// must tell them apart too, or the preview is laid out twice (its first pages replaced).
void TestPreview::namesDifferingInCaseAreGuessedApart()
{
    aAnteprima->database.exec(QStringLiteral("INSERT INTO Clienti (Id, NominativoDocumenti) VALUES (1, 'Rossi Mario'), (2, 'ROSSI MARIO')"));
    tremila(*aAnteprima, {QStringLiteral("INSERT INTO fattura (ID, Num, Data, Cliente_ID, Cliente, FattNota, Carico, TotFattura) "
                                "SELECT i, i, %1, CASE WHEN i <= 1500 THEN 1 ELSE 2 END, CASE WHEN i <= 1500 THEN 'Rossi Mario' "
                                "ELSE 'ROSSI MARIO' END, CASE WHEN i <= 1500 THEN 0 ELSE 1 END, 0, 732 FROM n"),
                 QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Pagato, DataScadenza, Dettagli, Importo, Tipo) "
                                "SELECT i, CASE WHEN i <= 1500 THEN 1 ELSE 2 END, 0, %1, CASE WHEN i <= 1500 THEN 'abc' ELSE 'ABC' END, "
                                "CASE WHEN i <= 1500 THEN 600 ELSE 599 END, 'R' FROM n")});
    aAnteprima->ArchivioStampa::request(12, false);
    const stampa::Request request = stampa::readRequest(aAnteprima->database.conn(), stampa::workstationName());
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    QCOMPARE(data.main.rowCount(), 3000);
    const stampa::Template t = stampa::loadTemplate(request.report);
    // The archive's figures tell the two apart, whole on the server, cut into parts on the file:
    // the widest sums of the groups are each name's own (1,500 x 600,00, and 1,500 credit notes
    // of 599,00), not those of one group of both or of a part's mixture.
    const stampa::Anticipo figure = stampa::anticipo(aAnteprima->database.conn(), request.query, t);
    QCOMPARE(figure.righe, qint64(3000));
    QCOMPARE(int(figure.somme.size()), 2); // the smallest and the largest of each total
    for (size_t totale = 0; totale < 2; ++totale) {
        QCOMPARE(figure.somme[0][totale].toDouble(), -898500.0);
        QCOMPARE(figure.somme[1][totale].toDouble(), 900000.0);
        QCOMPARE(figure.totale[totale].toDouble(), 1500.0);
    }
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    const QString testo = testoPdf(pdf);
    for (const QString &atteso : {QStringLiteral("Totale Rossi Mario"), QStringLiteral("900.000,00"), QStringLiteral("Totale ROSSI MARIO"),
                                  QStringLiteral("-898.500,00"), QStringLiteral("ABC")})
        VERIFY_TESTO(testo, atteso);

    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    if (QTest::currentTestFailed()) return;
    // Every row read once: the pages were sized right from the start.
    QCOMPARE(inArrivo, quint64(3000));
}

// The figures are read beside the preview on connections of their own only on the file, where
// SQLite reads a statement on one processor; on the server the preview uses its own connection
// alone (twelve workstations previewing at once must not take a default server's 100). A reader
// whose connection is refused (the file's or a server's limit) leaves its statements to the
// preview's own connection: the preview opens all the same, every page a whole read's, every row
// read once.
void TestPreview::figuresReadWithTheirConnectionsRefused()
{
    const stampa::Request request = richiestaSulleRate(*aAnteprima, 12);
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    QCOMPARE(data.main.rowCount(), 3000);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));

    std::atomic<int> rifiutate{0};
    struct Rifiuto {
        explicit Rifiuto(std::atomic<int> &n)
        {
            stampa::LettureAccanto::setApertura([&n](db::Connection &, const QString &) {
                ++n;
                return false;
            });
        }
        ~Rifiuto() { stampa::LettureAccanto::setApertura({}); }
    };
    const int chiestePrima = stampa::LettureAccanto::aperture();
    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    {
        const Rifiuto rifiuto(rifiutate);
        anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    }
    if (QTest::currentTestFailed()) return;
    QCOMPARE(inArrivo, quint64(3000));
    if (suServer()) QCOMPARE(stampa::LettureAccanto::aperture() - chiestePrima, 0);
    else QVERIFY(rifiutate.load() > 0);
}

// The preview's first page is shown before the archive is asked for the figures that size the
// columns (a pass over every row, seconds of both processors of an office computer at ten years
// of data): sized by the first rows read. Then the pages are laid out again with the figures,
// every one the PDF's of a whole read, every row read once.
void TestPreview::firstPageShownBeforeTheFiguresAreAsked()
{
    const stampa::Request request = cassaDiPiuPagine();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    QVERIFY(pdfPages(pdf) > 50);

    // The figures' statements on this thread's connection: the rows' range cut in parts on the
    // file, the aggregate and the distinct values on the server.
    int cifre = 0, cifrePrimaDellaPagina = -1;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("MIN(rowid)")) || sql.contains(QStringLiteral("AS anticipo"))) ++cifre;
    });
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<stampa::PreviewWindow *>(w) && w->isVisible() && cifrePrimaDellaPagina < 0) cifrePrimaDellaPagina = cifre;
    });
    watch.start();
    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    watch.stop();
    db::osservaIstruzioni(prima);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(cifrePrimaDellaPagina, 0);
    QVERIFY(cifre > 0);
    QVERIFY2(alPrimo > 0 && alPrimo < 100, qPrintable(QString::number(alPrimo)));
    QCOMPARE(inArrivo, quint64(3002));
}

// The reader zooms in on the first page shown before the figures and scrolls to its bottom and
// to its right; when the pages are laid out again with the figures, the view stays there: the
// same zoom, the same page, the same place on it.
void TestPreview::readerKeepsHisPlaceWhenThePagesAreLaidOutAgain()
{
    const stampa::Request request = cassaDiPiuPagine();
    struct Posto {
        double zoom = 0;
        int alto = -1, sinistra = -1, pagina = 0, pagine = 0;
    } primo, ultimo;
    bool primaPagina = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            auto *view = preview->findChild<stampa::PageView *>();
            const auto posto = [view] {
                return Posto{view->zoom(), view->verticalScrollBar()->value(), view->horizontalScrollBar()->value(),
                             view->currentPage(), view->pageCount()};
            };
            if (!primaPagina) {
                primaPagina = true;
                QCOMPARE(view->pageCount(), 1);
                azione(preview, QStringLiteral("Zoom +"))->trigger();
                azione(preview, QStringLiteral("Zoom +"))->trigger();
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
                primo = posto();
                continue;
            }
            if (preview->findChild<QLabel *>(QStringLiteral("avanzamento"))->isVisible()) continue;
            ultimo = posto();
            preview->reject();
        }
    });
    watch.start();
    const int code = aAnteprima->run(true);
    watch.stop();
    QCOMPARE(code, 0);
    QVERIFY(primaPagina);
    QVERIFY2(primo.alto > 0 && primo.sinistra > 0, qPrintable(QStringLiteral("%1 %2").arg(primo.alto).arg(primo.sinistra)));
    QVERIFY(ultimo.pagine > 50);
    QCOMPARE(ultimo.zoom, primo.zoom);
    QCOMPARE(ultimo.pagina, 1);
    QCOMPARE(ultimo.alto, primo.alto);
    QCOMPARE(ultimo.sinistra, primo.sinistra);
}

// The cash book's suppliers' rows when one row in ten is a supplier's, and the first row, not one,
// takes in an amount wider than any the report prints: the preview opens on its first page
// before the archive is asked for its figures, read on past the first rows until the page is
// full, and that page is the first of a whole read's layout, sized by the rows it prints.
void TestPreview::firstPageOfARowInTenBeforeTheFigures()
{
    aAnteprima->cashBook(3000);
    aAnteprima->database.exec(QStringLiteral("INSERT INTO Fornitor (Id, Fornitore) VALUES (1, 'Fornitore di prova')"));
    aAnteprima->database.exec(QStringLiteral("UPDATE finanzia SET Fornitore_id = 1 WHERE ID % 10 = 0"));
    aAnteprima->database.exec(QStringLiteral("UPDATE finanzia SET Entrata = 98765432.1 WHERE ID = 1"));
    aAnteprima->ArchivioStampa::request(11, false);
    const stampa::Request request = stampa::readRequest(aAnteprima->database.conn(), stampa::workstationName());
    const stampa::Template t = stampa::loadTemplate(request.report);
    QCOMPARE(t.blocks.empty() ? QString() : stampa::tabellaPrincipale(t)->onlyIf, QStringLiteral("Fornitore"));
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    QByteArray intera;
    {
        QPrinter printer(QPrinter::HighResolution);
        stampa::setupDevice(&printer, t);
        stampa::layoutPages(t, data, &printer, [&](const stampa::Page &p, int n, int) {
            if (n == 1) intera = impronta(p);
        });
    }
    QVERIFY(!intera.isEmpty());

    int cifre = 0, cifrePrimaDellaPagina = -1;
    qint64 righePrimaDellaPagina = -1;
    const quint64 lettePrima = stampa::RigheInArrivo::letteInTutto();
    QByteArray prima;
    const auto osservate = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("MIN(rowid)")) || sql.contains(QStringLiteral("AS anticipo"))) ++cifre;
    });
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            if (cifrePrimaDellaPagina < 0) {
                cifrePrimaDellaPagina = cifre;
                righePrimaDellaPagina = qint64(stampa::RigheInArrivo::letteInTutto() - lettePrima);
                prima = impronta(preview->findChild<stampa::PageView *>()->page(1));
            }
            preview->reject();
        }
    });
    watch.start();
    const int code = aAnteprima->run(true);
    watch.stop();
    db::osservaIstruzioni(osservate);
    QCOMPARE(code, 0);
    QCOMPARE(cifrePrimaDellaPagina, 0);
    QVERIFY2(righePrimaDellaPagina > 80 && righePrimaDellaPagina < 3000, qPrintable(QString::number(righePrimaDellaPagina)));
    QVERIFY(prima == intera);
}

// "Salva PDF" asked on the first page, while the rest are laid out: the window says the file waits
// for the last page, and goes on showing the pages; once the last is laid out the file is there,
// the same pages as the export of a whole read and as "Salva PDF" asked after the layout.
void TestPreview::saveAskedDuringTheLayoutIsDoneAtItsEnd()
{
    const stampa::Request request = cassaDiPiuPagine();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString intera = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    const int pagine = pdfPages(intera);
    QVERIFY(pagine > 50);
    const QString durante = aAnteprima->out.filePath(QStringLiteral("durante.pdf"));
    const QString dopo = aAnteprima->out.filePath(QStringLiteral("dopo.pdf"));
    bool chiesto = false, fatto = false, scrittoPrima = true, scrittoAllaFine = false;
    int pagineAllaRichiesta = 0;
    QString detto;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            auto *view = preview->findChild<stampa::PageView *>();
            auto *progress = preview->findChild<QLabel *>(QStringLiteral("avanzamento"));
            if (!chiesto) {
                chiesto = true;
                pagineAllaRichiesta = view->pageCount();
                aAnteprima->seams.dialogs.queueSaveFile(durante);
                azione(preview, QStringLiteral("Salva PDF"))->trigger();
                detto = progress->text();
                scrittoPrima = QFile::exists(durante);
                continue;
            }
            // Once every page is laid out and nothing is being written.
            bool scrive = false;
            for (QWidget *o : QApplication::topLevelWidgets()) scrive = scrive || (qobject_cast<QProgressDialog *>(o) && o->isVisible());
            if (progress->isVisible() || fatto || scrive) continue;
            fatto = true;
            scrittoAllaFine = QFile::exists(durante);
            aAnteprima->seams.dialogs.queueSaveFile(dopo);
            azione(preview, QStringLiteral("Salva PDF"))->trigger();
            preview->reject();
        }
    });
    watch.start();
    const int code = aAnteprima->run(true);
    watch.stop();
    QCOMPARE(code, 0);
    QVERIFY(chiesto && fatto);
    QVERIFY2(pagineAllaRichiesta < pagine, qPrintable(QString::number(pagineAllaRichiesta)));
    QVERIFY(!scrittoPrima);
    QVERIFY(scrittoAllaFine);
    VERIFY_TESTO(detto, QStringLiteral("il PDF sarà salvato appena l'ultima pagina è pronta"));
    QCOMPARE(pdfPages(durante), pagine);
    QCOMPARE(pdfPages(dopo), pagine);
    QCOMPARE(testoPdf(durante), testoPdf(intera));
    QCOMPARE(testoPdf(dopo), testoPdf(intera));
}

// A report of more than a thousand pages: the count the preview writes beside its pages, the one
// in its pages' footers and the one on paper (printed from it, and exported) are one text, in the
// report's Italian form ("1.024").
void TestPreview::pageCountWrittenAlikeOnScreenAndOnPaper()
{
    aAnteprima->dialogoStampante = true;
    aAnteprima->cashBook(60000);
    const stampa::Request request = aAnteprima->request();
    const QString stampate = aAnteprima->out.filePath(QStringLiteral("stampate.pdf"));
    QString accanto, piedeMostrato;
    int pagine = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible() || preview->findChild<QLabel *>(QStringLiteral("avanzamento"))->isVisible()) continue;
            // Every page laid out: what the preview says of its first page, then pages 1 and 2 printed.
            auto *view = preview->findChild<stampa::PageView *>();
            pagine = view->pageCount();
            accanto = numero(preview);
            piedeMostrato = piede(view, 1);
            aAnteprima->seams.dialogs.queuePrint(1, 2, stampate);
            azione(preview, QStringLiteral("Stampa"))->trigger();
            preview->reject();
        }
    });
    watch.start();
    QCOMPARE(aAnteprima->run(true), 0);
    watch.stop();
    QVERIFY2(aAnteprima->seams.dialogs.clean(), qPrintable(aAnteprima->seams.dialogs.report()));
    QVERIFY2(pagine >= 1000, qPrintable(QString::number(pagine)));
    const QString conteggio = QLocale(QLocale::Italian, QLocale::Italy).toString(pagine);
    QVERIFY2(conteggio.contains(u'.'), qPrintable(conteggio));
    const QString atteso = QStringLiteral("Pagina 1 di %1").arg(conteggio);
    QCOMPARE(accanto, atteso);
    QCOMPARE(piedeMostrato, atteso);
    VERIFY_TESTO(testoPdf(stampate, 1), atteso);
    // The export, the report program's other way to paper.
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const QString esportata = writtenPdf(stampa::loadTemplate(request.report), data, QStringLiteral("esportata.pdf"));
    VERIFY_TESTO(testoPdf(esportata, 1), atteso);
}

// "Stampa" of pages 2 to 3 asked on the first page of a listing of one document, while the rest
// are laid out: the window says the print waits for page 3, and it is printed once page 3 is
// there, long before the last; its footers give each page's number alone, the count not known
// yet, and its pages are those of the whole report.
void TestPreview::rangePrintedDuringTheLayoutStartsAtItsLastPage()
{
    aAnteprima->dialogoStampante = true;
    const stampa::Request request = cassaDiPiuPagine();
    QVERIFY(request.setup);
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const QString intera = writtenPdf(stampa::loadTemplate(request.report), data, QStringLiteral("intera.pdf"));
    const int pagine = pdfPages(intera);
    QVERIFY(pagine > 50);
    const QString stampate = aAnteprima->out.filePath(QStringLiteral("pagine.pdf"));
    bool chiesto = false, stampataDurante = false, finita = false;
    int pagineAllaStampa = 0;
    QString detto;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible()) continue;
            auto *view = preview->findChild<stampa::PageView *>();
            auto *progress = preview->findChild<QLabel *>(QStringLiteral("avanzamento"));
            if (!chiesto) {
                chiesto = true;
                aAnteprima->seams.dialogs.queuePrint(2, 3, stampate);
                azione(preview, QStringLiteral("Stampa"))->trigger();
                detto = progress->text();
                continue;
            }
            if (progress->isVisible()) {
                if (!stampataDurante && QFile::exists(stampate)) {
                    stampataDurante = true;
                    pagineAllaStampa = view->pageCount();
                }
                continue;
            }
            finita = true;
            preview->reject();
        }
    });
    watch.start();
    const int code = aAnteprima->run(true);
    watch.stop();
    QCOMPARE(code, 0);
    QVERIFY(chiesto && finita);
    QVERIFY2(aAnteprima->seams.dialogs.clean(), qPrintable(aAnteprima->seams.dialogs.report()));
    VERIFY_TESTO(detto, QStringLiteral("la stampa partirà appena la pagina 3 è pronta"));
    QVERIFY2(stampataDurante, "the pages asked were printed only once the last page was laid out");
    QVERIFY2(pagineAllaStampa < pagine, qPrintable(QString::number(pagineAllaStampa)));
    QCOMPARE(pdfPages(stampate), 2);
    for (int n : {2, 3}) {
        const QString stampata = testoPdf(stampate, n - 1);
        VERIFY_TESTO(stampata, QStringLiteral("Pagina %1").arg(n));
        QVERIFY2(!stampata.contains(QStringLiteral("Pagina %1 di").arg(n)), qPrintable(stampata));
        QString attesa = testoPdf(intera, n);
        attesa.replace(QStringLiteral("Pagina %1 di %2").arg(n).arg(pagine), QStringLiteral("Pagina %1").arg(n));
        QCOMPARE(stampata.simplified(), attesa.simplified());
    }
}

void TestPreview::cashBookRowsComeThroughItsIndex_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("indice");
    QTest::newRow("cash book") << 9 << QStringLiteral("ix_finanzia_PrimaNota");
    QTest::newRow("its customers' rows") << 10 << QStringLiteral("ix_finanzia_PrimaNota");
    QTest::newRow("its suppliers' rows") << 11 << QStringLiteral("ix_finanzia_PrimaNota");
    // One bank's month: its rows alone, not every row of the bank over the years sorted.
    QTest::newRow("a bank's month") << 24 << QStringLiteral("ix_finanzia_PrimaNotaBanca");
}

// The cash book's prints read their rows in their order through the index of that order, on the
// file and on the server (from a cursor, planned for its first rows): the preview's first row
// waits for no sort of every row. A reader ended early ends its read at once: on the server the
// link is free, out of the read's transaction, the rows not fetched never sent.
void TestPreview::cashBookRowsComeThroughItsIndex()
{
    QFETCH(int, codice);
    QFETCH(QString, indice);
    aAnteprima->cashBook(3000);
    aAnteprima->database.exec(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Tipologia_ID) VALUES "
                                    "('2026-02-27 00:00:00', 'Versamento', 100, 2), (NULL, 'Senza data', 5, 2)"));
    // Three banks; the same rows of the same banks in other months.
    aAnteprima->database.exec(QStringLiteral("UPDATE finanzia SET Banca_ID = ID % 3 + 1"));
    for (const char *giorno : {"2025-03-10 00:00:00", "2025-11-10 00:00:00", "2026-01-10 00:00:00"})
        aAnteprima->database.exec(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Tipologia_ID, Banca_ID) "
                                                 "SELECT '%1', Operazione, Entrata, Tipologia_ID, Banca_ID FROM finanzia "
                                                 "WHERE Data = '2026-03-01 00:00:00'")
                                      .arg(QLatin1String(giorno)));
    if (suServer()) aAnteprima->database.exec(QStringLiteral("ANALYZE finanzia"));
    aAnteprima->criteri.mese = QStringLiteral("3");
    aAnteprima->criteri.anno = QStringLiteral("2026");
    aAnteprima->criteri.banca = QStringLiteral("2");
    aAnteprima->ArchivioStampa::request(codice, false);
    const stampa::Request request = stampa::readRequest(aAnteprima->database.conn(), stampa::workstationName());
    db::Connection &conn = aAnteprima->database.conn();
    QStringList lette;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("finanzia"), Qt::CaseInsensitive)) lette << sql;
    });
    db::righeTenuteAlServer();
    {
        stampa::RigheInArrivo righe(conn, request.query);
        QVERIFY(righe.leggiFino(9));
        if (suServer()) QCOMPARE(conn.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(), QStringLiteral("on"));
    }
    db::osservaIstruzioni(prima);
    if (suServer()) {
        QCOMPARE(conn.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(), QStringLiteral("off"));
        const qint64 tenute = db::righeTenuteAlServer();
        QVERIFY2(tenute <= 1000, qPrintable(QString::number(tenute)));
    }
    QCOMPARE(lette.size(), 1);
    const auto st = conn.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + lette.front());
    QStringList piano;
    while (st->step()) piano << st->value(suServer() ? 0 : 3).toString();
    const QString testo = piano.join(QStringLiteral(" | "));
    QVERIFY2(testo.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(indice), QRegularExpression::CaseInsensitiveOption)),
             qPrintable(testo));
    QVERIFY2(!testo.contains(QStringLiteral("TEMP B-TREE")) && !testo.contains(QStringLiteral("Sort")), qPrintable(testo));
}

void TestPreview::instalmentPrintsReadThroughTheirIndex_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("indice");
    QTest::newRow("customers' instalments") << 12 << QStringLiteral("ix_fattura_SituazioneClienti");
    QTest::newRow("suppliers' instalments") << 13 << QStringLiteral("ix_fattura_SituazioneFornitori");
}

// The customers' and the suppliers' instalment prints read their documents in their order (the
// party's name, the date, the key) through the index of that order, on the file and on the server (from
// a cursor, planned for its first rows): the first row waits for no sort of every document. The
// figures that size the columns, read in no order, scan the file's documents as they lie rather
// than through the index, one document at a time.
void TestPreview::instalmentPrintsReadThroughTheirIndex()
{
    QFETCH(int, codice);
    QFETCH(QString, indice);
    const stampa::Request request = richiestaSulleRate(*aAnteprima, codice);
    if (suServer()) aAnteprima->database.exec(QStringLiteral("ANALYZE fattura"));
    db::Connection &conn = aAnteprima->database.conn();
    QStringList lette;
    const auto osserva = [&] {
        return db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
            if (sql.contains(QStringLiteral("fattura"), Qt::CaseInsensitive)) lette << sql;
        });
    };
    const auto piano = [&](const QString &sql) {
        const auto st = conn.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
        QStringList passi;
        while (st->step()) passi << st->value(suServer() ? 0 : 3).toString();
        return passi.join(QStringLiteral(" | "));
    };
    auto prima = osserva();
    {
        stampa::RigheInArrivo righe(conn, request.query);
        QVERIFY(righe.leggiFino(9));
    }
    db::osservaIstruzioni(prima);
    QCOMPARE(lette.size(), 1);
    const QString delleRighe = piano(lette.front());
    QVERIFY2(delleRighe.contains(indice, Qt::CaseInsensitive), qPrintable(delleRighe));
    // On the server the instalments of one document are put in order as they come (an incremental
    // sort of each document's few), never every row sorted first.
    static const QRegularExpression ordinaTutto(QStringLiteral("(?<!Incremental )Sort\\s+\\(cost"));
    QVERIFY2(!delleRighe.contains(QStringLiteral("TEMP B-TREE")) && !delleRighe.contains(ordinaTutto), qPrintable(delleRighe));
    if (suServer()) return; // the server plans the figures' reads as it sees fit
    lette.clear();
    prima = osserva();
    stampa::anticipo(conn, request.query, stampa::loadTemplate(request.report));
    db::osservaIstruzioni(prima);
    QCOMPARE(lette.size(), 1);
    const QString delleCifre = piano(lette.front());
    QVERIFY2(delleCifre.contains(QStringLiteral("SCAN fattura")) && !delleCifre.contains(indice, Qt::CaseInsensitive), qPrintable(delleCifre));
}

void TestPreview::columnsNeverUnbrokenAskForNoValues_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("sempreSpezzata"); // the column whose every cell holds a space
    QTest::addColumn<QString>("talvoltaIntera"); // one whose cells may be printed unbroken
    QTest::newRow("customers' instalments") << 12 << QStringLiteral("Documento") << QStringLiteral("Pagamento");
    QTest::newRow("suppliers' instalments") << 13 << QStringLiteral("Documento") << QStringLiteral("Pagamento");
    QTest::newRow("payments received") << 21 << QStringLiteral("Documento") << QStringLiteral("Modalità");
}

// A column whose every cell holds a space between two words ("Fattura n. 12", "Nota di credito
// n. 7") is never printed unbroken, so its values cannot widen it: the archive is not asked for
// them (at ten years, a scan of every document's numbers); a column whose cells may be one word
// still is. The pages stay the whole read's (calculationsTotalledBeforeTheRowsAreRead).
void TestPreview::columnsNeverUnbrokenAskForNoValues()
{
    QFETCH(int, codice);
    QFETCH(QString, sempreSpezzata);
    QFETCH(QString, talvoltaIntera);
    const stampa::Request request = richiestaSulleRate(*aAnteprima, codice);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const stampa::Anticipo anticipo = stampa::anticipo(aAnteprima->database.conn(), request.query, t);
    const auto colonna = [&](const QString &titolo) {
        for (const stampa::Block &b : t.blocks)
            if (b.kind == stampa::Block::Table)
                for (size_t c = 0; c < b.columns.size(); ++c)
                    if (b.columns[c].caption == titolo) return int(c);
        return -1;
    };
    const int spezzata = colonna(sempreSpezzata), intera = colonna(talvoltaIntera);
    QVERIFY(spezzata >= 0 && intera >= 0);
    QCOMPARE(anticipo.candidati[size_t(spezzata)].rowCount(), 0);
    QVERIFY(anticipo.candidati[size_t(intera)].rowCount() > 0);
}

// What the archive says of the rows before they are read comes, on the file, from reads side by
// side on connections opened to read only: each column's distinct values and the sums, the
// cash book cut into parts by its row ids (the report's own connection asks only where they
// begin and end), each part's groups added up with the others' of the same key; on the server
// everything on the report's own connection, the server sharing out their work itself. The figures are
// those of the rows: every row counted once, the two kinds of movement two groups, the operation
// in one word among the widest candidates, the one with a space not.
void TestPreview::figuresAreReadSideBySide()
{
    const stampa::Request request = cassaDiPiuPagine();
    db::Connection &conn = aAnteprima->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    QStringList qui;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) { qui << sql; });
    const stampa::Anticipo anticipo = stampa::anticipo(conn, request.query, t);
    db::osservaIstruzioni(prima);
    if (conn.onServer()) {
        // No connection of its own: the sums, then each column's distinct values.
        QVERIFY(qui.size() > 1);
        QVERIFY2(qui.front().contains(QStringLiteral("SUM(")), qPrintable(qui.front()));
        for (const QString &sql : qui.mid(1)) QVERIFY2(sql.contains(QStringLiteral("DISTINCT ON")), qPrintable(sql));
    } else {
        QCOMPARE(qui.size(), 1);
        QVERIFY2(qui.front().contains(QStringLiteral("MIN(rowid), MAX(rowid) FROM finanzia")), qPrintable(qui.front()));
    }
    QCOMPARE(anticipo.righe, qint64(3002));
    // Two kinds of movement, their sums brought down to the smallest and the largest beside the
    // table's total (by the server; on the file once the parts' groups are added up).
    QCOMPARE(int(anticipo.somme.size()), 2);
    QCOMPARE(int(anticipo.totale.size()), 2); // Entrata, Uscita
    for (size_t t = 0; t < 2; ++t) {
        QVERIFY(anticipo.somme[0][t] <= anticipo.somme[1][t]);
        QVERIFY(anticipo.somme[1][t] <= anticipo.totale[t]);
    }
    QStringList operazioni;
    for (const stampa::DataSet &cand : anticipo.candidati) {
        const int c = cand.indexOf(QStringLiteral("Operazione"));
        if (c < 0) continue;
        for (int r = 0; r < cand.rowCount(); ++r) operazioni << cand.value(r, c).toString();
    }
    QVERIFY(operazioni.contains(QStringLiteral("Giroconto")));
    QVERIFY(!operazioni.contains(QStringLiteral("Prelievo contanti")));
}

void TestPreview::figuresCutIntoPartsOnlyWhereEachRowIsOneRow_data()
{
    QTest::addColumn<QString>("coda");     // after the cash book's query, its order left out
    QTest::addColumn<QString>("distinte"); // "DISTINCT " after its SELECT, or nothing
    QTest::addColumn<bool>("aParti");      // cut into parts by the cash book's row ids (on the file)
    QTest::newRow("the cash book") << QString() << QString() << true;
    QTest::newRow("a condition with an or") << QStringLiteral(" WHERE finanzia.Entrata > 1000 OR finanzia.Uscita > 500")
                                            << QString() << true;
    QTest::newRow("its rows twice") << QStringLiteral(" UNION ALL %1") << QString() << false;
    QTest::newRow("its distinct rows") << QString() << QStringLiteral("DISTINCT ") << false;
}

// On the file the figures are read in parts only where every row the query gives comes from one
// row of the first table of its FROM: a condition stays whole within each part; a union or
// distinct rows are read in one statement. Either way the figures count each of the query's rows
// once.
void TestPreview::figuresCutIntoPartsOnlyWhereEachRowIsOneRow()
{
    QFETCH(QString, coda);
    QFETCH(QString, distinte);
    QFETCH(bool, aParti);
    stampa::Request request = cassaDiPiuPagine();
    db::Connection &conn = aAnteprima->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    QString query = request.query.left(request.query.lastIndexOf(QStringLiteral("ORDER BY"), -1, Qt::CaseInsensitive));
    query = QString(query + (coda.contains(QStringLiteral("%1")) ? coda.arg(query) : coda)).replace(0, 7, QStringLiteral("SELECT ") + distinte);
    const int righe = stampa::runQuery(conn, query, QStringLiteral("query")).rowCount();
    QStringList qui;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) { qui << sql; });
    const stampa::Anticipo anticipo = stampa::anticipo(conn, query, t);
    db::osservaIstruzioni(prima);
    QCOMPARE(anticipo.righe, qint64(righe));
    // On the server every statement on the report's own connection, the sums first.
    QCOMPARE(qui.size() == 1, !conn.onServer());
    QVERIFY2(qui.front().contains(QStringLiteral("MIN(rowid)")) == (aParti && !conn.onServer()), qPrintable(qui.front()));
}

void TestPreview::detailUnderEachGroupAsTheRowsCome_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("soggetto");
    QTest::addColumn<QString>("daData");
    QTest::addColumn<QString>("aData");
    QTest::addColumn<QStringList>("stampate"); // cash-book rows printed
    QTest::addColumn<QStringList>("escluse");  // and left out
    QTest::addColumn<int>("letture");          // statements of the detail's rows
    const QString vuota = QStringLiteral("  /  /    ");
    // 120 groups: a first batch of 50, then the other 70. Customer 5 has no documents, only
    // cash-book rows (13-15); 4 has no cash-book rows (10-12).
    const QStringList tutte{QStringLiteral("Movimento 1"), QStringLiteral("Movimento 13"), QStringLiteral("Movimento 181"),
                            QStringLiteral("Movimento 357")};
    const QStringList diNessuno{QStringLiteral("Di nessuno 1"), QStringLiteral("Di nessuno 10")};
    QTest::newRow("customers") << 7 << QString() << vuota << vuota << tutte << diNessuno << 2;
    QTest::newRow("suppliers") << 17 << QString() << vuota << vuota << tutte << diNessuno << 2;
    // Customer 7, the first "Rossi Mario": its rows 19-21; the second (8) has none.
    QTest::newRow("one customer") << 7 << QStringLiteral("7") << vuota << vuota
                                  << QStringList{QStringLiteral("Movimento 19"), QStringLiteral("Movimento 21")}
                                  << QStringList{QStringLiteral("Movimento 18"), QStringLiteral("Movimento 25")} << 1;
    // March to June: the suppliers with documents registered then (30-89), each with its cash-book
    // rows of those months (row i is dated day 7 i % 365 of the year: 113 and 129 are, 112 and
    // 183 not).
    QTest::newRow("suppliers, March to June") << 17 << QString() << QStringLiteral("01/03/2026") << QStringLiteral("30/06/2026")
                                              << QStringList{QStringLiteral("Movimento 113"), QStringLiteral("Movimento 129")}
                                              << QStringList{QStringLiteral("Movimento 112"), QStringLiteral("Movimento 183"),
                                                             QStringLiteral("Movimento 1")}
                                              << 1;
}

// A report that prints under each party's documents its cash-book rows lays its pages out from the
// rows as they come: the parties' rows read as the layout takes them, each batch of parties'
// cash-book rows read ahead in one statement (not one per party), with the request's criteria.
// Every page is item by item the whole read's: parties with and without documents, with and
// without cash-book rows, two of the same name, the widest totals.
void TestPreview::detailUnderEachGroupAsTheRowsCome()
{
    QFETCH(int, codice);
    QFETCH(QString, soggetto);
    QFETCH(QString, daData);
    QFETCH(QString, aData);
    QFETCH(QStringList, stampate);
    QFETCH(QStringList, escluse);
    QFETCH(int, letture);
    situazioniConPrimaNota(*aAnteprima);
    CriteriStampa criteri;
    criteri.soggetto = soggetto;
    criteri.daData = daData;
    criteri.aData = aData;
    const stampa::Request request = richiestaCon(*aAnteprima, codice, criteri);
    QVERIFY(!request.subQuery1.isEmpty());
    db::Connection &conn = aAnteprima->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    QVERIFY(stampa::aFlusso(t));
    QPrinter printer(QPrinter::HighResolution);
    stampa::setupDevice(&printer, t);
    std::vector<QByteArray> intere, aFlusso;
    // The rows a preview must read: the parties' and the cash-book rows of those parties.
    quint64 daLeggere = 0;
    {
        const stampa::ReportData data = stampa::fetchData(conn, request);
        stampa::layoutPages(t, data, &printer, [&](const stampa::Page &p, int, int) { intere.push_back(impronta(p)); });
        QSet<qint64> parti;
        for (int r = 0; r < data.main.rowCount(); ++r) parti << data.main.value(r, data.main.indexOf(t.blocks.back().linkParent)).toLongLong();
        daLeggere = quint64(data.main.rowCount());
        for (int r = 0; r < data.sub1.rowCount(); ++r)
            if (parti.contains(data.sub1.value(r, data.sub1.indexOf(t.blocks.back().linkChild)).toLongLong())) ++daLeggere;
    }
    // The cash book is not read whole: its columns only.
    const stampa::ReportData resto = stampa::datiAccanto(conn, request, t);
    QCOMPARE(resto.sub1.rowCount(), 0);
    QVERIFY(resto.sub1.indexOf(QStringLiteral("Entrata")) >= 0);
    const stampa::Anticipo anticipo = stampa::anticipo(conn, request.query, t);
    QStringList dettagli;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("finanzia"), Qt::CaseInsensitive)) dettagli << sql;
    });
    const quint64 lettePrima = stampa::RigheInArrivo::lettureDeiDettagli(), righePrima = stampa::RigheInArrivo::letteInTutto();
    QString testi;
    bool giuste = false;
    {
        const auto righe = stampa::righeInArrivo(conn, request, t);
        stampa::Larghezze trovate;
        stampa::layoutStream(t, resto, *righe, &anticipo, nullptr, &printer,
                             [&](const stampa::Page &p, int, int) {
                                 aFlusso.push_back(impronta(p));
                                 for (const stampa::PageItem &i : p.items) testi += i.text + u'\n';
                             },
                             &trovate, &giuste);
    }
    db::osservaIstruzioni(prima);
    QVERIFY(giuste);
    QCOMPARE(int(stampa::RigheInArrivo::lettureDeiDettagli() - lettePrima), letture);
    QCOMPARE(dettagli.size(), letture);
    // Every row once: the parties' and their own cash-book rows only.
    QCOMPARE(stampa::RigheInArrivo::letteInTutto() - righePrima, daLeggere);
    QVERIFY(!intere.empty());
    QCOMPARE(aFlusso.size(), intere.size());
    for (size_t i = 0; i < intere.size(); ++i) QVERIFY2(intere[i] == aFlusso[i], qPrintable(QStringLiteral("pagina %1").arg(i + 1)));
    const QStringList righe = testi.split(u'\n');
    for (const QString &s : stampate) QVERIFY2(righe.contains(s), qPrintable(s));
    for (const QString &s : escluse) QVERIFY2(!righe.contains(s), qPrintable(s));
}

void TestPreview::situationsReadTheirPartiesThroughTheirIndex_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("chiave");    // the party's key among the query's columns
    QTest::addColumn<QString>("indice");    // of the parties in the print's order
    QTest::addColumn<QString>("ordinate");  // on the server, the order the index gives
    QTest::newRow("customers") << 7 << QStringLiteral("Cliente_ID") << QStringLiteral("ix_Clienti_Situazione")
                               << QStringLiteral("clienti.nominativodocumenti, clienti.id");
    QTest::newRow("suppliers") << 17 << QStringLiteral("Fornitore_ID") << QStringLiteral("ix_Fornitor_Situazione")
                               << QStringLiteral("fornitor.fornitore, fornitor.id");
}

// The customers' and suppliers' situations read their parties in the print's order through the
// index of that order and each party's documents by their own index: on the file from the
// parties' side, on the server from the cursor, whose plan sorts one party's documents at a time,
// never every row. The rows are those of the query as written, in its order: parties without
// documents, two of one name.
void TestPreview::situationsReadTheirPartiesThroughTheirIndex()
{
    QFETCH(int, codice);
    QFETCH(QString, chiave);
    QFETCH(QString, indice);
    QFETCH(QString, ordinate);
    situazioniConPrimaNota(*aAnteprima);
    const stampa::Request request = richiestaCon(*aAnteprima, codice, {});
    db::Connection &conn = aAnteprima->database.conn();
    // The query as written, run by the engine itself.
    QStringList attese;
    {
        const auto st = conn.engine().prepare(request.query);
        int p = -1, d = -1;
        for (int c = 0; c < st->columnCount(); ++c) {
            if (st->columnName(c).compare(chiave, Qt::CaseInsensitive) == 0) p = c;
            if (st->columnName(c).compare(QStringLiteral("IdeFattura"), Qt::CaseInsensitive) == 0) d = c;
        }
        while (st->step()) attese << st->value(p).toString() + u'/' + st->value(d).toString();
    }
    QVERIFY(attese.size() > 120);
    QVERIFY(attese.contains(QStringLiteral("5/"))); // a party without documents
    QStringList lette, righe;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("fattura"), Qt::CaseInsensitive)) lette << sql;
    });
    {
        stampa::RigheInArrivo inArrivo(conn, request.query);
        const int p = inArrivo.rows().indexOf(chiave), d = inArrivo.rows().indexOf(QStringLiteral("IdeFattura"));
        for (int r = 0; inArrivo.leggiFino(r); ++r)
            righe << inArrivo.rows().value(r, p).toString() + u'/' + inArrivo.rows().value(r, d).toString();
    }
    db::osservaIstruzioni(prima);
    QCOMPARE(righe, attese);
    QCOMPARE(lette.size(), 1);
    const auto st = conn.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + lette.front());
    QStringList piano;
    while (st->step()) piano << st->value(suServer() ? 0 : 3).toString();
    const QString testo = piano.join(QStringLiteral(" | "));
    QVERIFY2(testo.contains(indice, Qt::CaseInsensitive), qPrintable(testo));
    if (suServer()) {
        // Sorted by the index, each party's documents sorted as they come (an incremental sort,
        // never a sort node of every row).
        QVERIFY2(testo.contains(QStringLiteral("Presorted Key: ") + ordinate), qPrintable(testo));
        static const QRegularExpression ogniRiga(QStringLiteral("(^|->)\\s*Sort\\s+\\("));
        for (const QString &passo : piano) QVERIFY2(!ogniRiga.match(passo).hasMatch(), qPrintable(testo));
    } else {
        QVERIFY2(!testo.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")) && !testo.contains(QStringLiteral("RIGHT-JOIN")),
                 qPrintable(testo));
    }
}

// Sized by nothing the archive said, the preview of a report with a detail finds its columns too
// narrow and lays its pages out again: every page the whole read's PDF's, each row read twice, the
// detail's rows still a batch of parties at a time.
void TestPreview::detailReportGuessedWrongIsLaidOutAgain()
{
    situazioniConPrimaNota(*aAnteprima);
    const stampa::Request request = richiestaCon(*aAnteprima, 7, {});
    db::Connection &conn = aAnteprima->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    const stampa::ReportData data = stampa::fetchData(conn, request);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    stampa::ReportData resto = stampa::datiAccanto(conn, request, t);
    // The first page shown before the figures reads its customers' cash-book rows (a statement)
    // once more than the others: how many, laid out alone.
    quint64 dettagliDellaPrima = 0, lettureDellaPrima = 0;
    {
        const auto righe = stampa::righeInArrivo(conn, request, t);
        const quint64 da = stampa::RigheInArrivo::letteInTutto(), lettureDa = stampa::RigheInArrivo::lettureDeiDettagli();
        const int principaliDa = righe->rows().rowCount();
        QPrinter printer(QPrinter::HighResolution);
        stampa::setupDevice(&printer, t);
        QVERIFY(stampa::primaPagina(t, resto, *righe, &printer, [](const stampa::Page &, int, int) {}));
        dettagliDellaPrima = stampa::RigheInArrivo::letteInTutto() - da - quint64(righe->rows().rowCount() - principaliDa);
        lettureDellaPrima = stampa::RigheInArrivo::lettureDeiDettagli() - lettureDa;
    }
    QVERIFY(dettagliDellaPrima > 0);
    stampa::PreviewWindow window(request, t, resto, aAnteprima->out.path());
    window.setFonte({[&] { return stampa::righeInArrivo(conn, request, t); }, [&](const std::function<void()> &) { return stampa::Anticipo(); },
                     [&](stampa::ReportData &d) { stampa::leggiIntere(conn, request, t, d); }},
                    &resto);
    const quint64 prima = stampa::RigheInArrivo::letteInTutto(), lettePrima = stampa::RigheInArrivo::lettureDeiDettagli();
    QVERIFY(window.prepare());
    auto *view = window.findChild<stampa::PageView *>();
    const int n = view->pageCount();
    QVERIFY(n > 3);
    comparePages(view, t, pdf, {1, 2, n / 2, n - 1, n});
    if (QTest::currentTestFailed()) return;
    // Twice: the parties' rows and the 90 customers' three cash-book rows each (and those of the
    // first page's customers once more).
    QCOMPARE(stampa::RigheInArrivo::letteInTutto() - prima, quint64(2 * (data.main.rowCount() + 3 * 90)) + dettagliDellaPrima);
    QCOMPARE(stampa::RigheInArrivo::lettureDeiDettagli() - lettePrima, 2 * 2 + lettureDellaPrima);
    // Saved from there: the whole read's PDF, the cash-book rows read whole again.
    const QString saved = aAnteprima->out.filePath(QStringLiteral("salvata.pdf"));
    aAnteprima->seams.dialogs.queueSaveFile(saved);
    window.savePdf();
    QCOMPARE(pdfPages(saved), pdfPages(pdf));
    QCOMPARE(testoPdf(saved, pdfPages(saved)), testoPdf(pdf, pdfPages(pdf)));
    VERIFY_TESTO(testoPdf(saved), QStringLiteral("12.345.678,90"));
}

void TestPreview::widthsGuessedWrongAreLaidOutAgain_data()
{
    QTest::addColumn<int>("codice");    // of the report: the cash book, its customers' rows
    QTest::addColumn<int>("righe");     // of the cash book
    QTest::addColumn<bool>("anticipo"); // what the archive says of the rows first; else nothing
    QTest::addColumn<int>("lette");     // rows read from the archive as they came
    QTest::newRow("several pages, the archive's figures") << 9 << 3002 << true << 3002;
    QTest::newRow("several pages, no figures") << 9 << 3002 << false << 2 * 3002;
    QTest::newRow("no rows") << 9 << 0 << true << 0;
    QTest::newRow("a customer's rows of every third") << 10 << 3002 << true << 3002;
    QTest::newRow("a customer's rows, no figures") << 10 << 3002 << false << 2 * 3002;
}

// The pages laid out from the rows as they come are the PDF's of a whole read: sized by what the
// archive said, or, when that was not what the rows give (here it said nothing), laid out again
// sized by the rows; an empty cash book's page too. Saved from there, the PDF is the whole read's.
void TestPreview::widthsGuessedWrongAreLaidOutAgain()
{
    QFETCH(int, codice);
    QFETCH(int, righe);
    QFETCH(bool, anticipo);
    QFETCH(int, lette);
    stampa::Request request = righe > 0 ? cassaDiPiuPagine() : aAnteprima->request();
    db::Connection &conn = aAnteprima->database.conn();
    if (codice != 9) {
        // Every third row a customer's: the others are left out ("solo se = Cliente").
        aAnteprima->database.exec(QStringLiteral("INSERT INTO Clienti (Id, NominativoDocumenti) VALUES (1, 'Rossi Mario')"));
        aAnteprima->database.exec(QStringLiteral("UPDATE finanzia SET Cliente_id = 1 WHERE Id % 3 = 0"));
        aAnteprima->ArchivioStampa::request(codice, false, 1500.5);
        request = stampa::readRequest(conn, stampa::workstationName());
    }
    const stampa::ReportData data = stampa::fetchData(conn, request);
    QCOMPARE(data.main.rowCount(), righe);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    stampa::ReportData resto = stampa::fetchData(conn, request, false);
    stampa::PreviewWindow window(request, t, resto, aAnteprima->out.path());
    window.setFonte({[&] { return std::make_unique<stampa::RigheInArrivo>(conn, request.query); },
                     [&](const std::function<void()> &) { return anticipo ? stampa::anticipo(conn, request.query, t) : stampa::Anticipo(); },
                     [&](stampa::ReportData &d) { d.main = stampa::runQuery(conn, request.query, QStringLiteral("query")); }},
                    &resto);
    const quint64 prima = stampa::RigheInArrivo::letteInTutto();
    QVERIFY(window.prepare());
    auto *view = window.findChild<stampa::PageView *>();
    const int n = view->pageCount();
    comparePages(view, t, pdf, n > 1 ? QList<int>{1, 2, n / 2, n - 1, n} : QList<int>{1});
    if (QTest::currentTestFailed()) return;
    if (righe == 0) VERIFY_TESTO(previewPageText(view, t, 1), QStringLiteral("Nessun dato da stampare."));
    if (codice == 10) {
        QVERIFY(n > 10);
        VERIFY_TESTO(previewPageText(view, t, 1), QStringLiteral("Rossi Mario"));
    }
    QCOMPARE(stampa::RigheInArrivo::letteInTutto() - prima, quint64(lette));

    const QString saved = aAnteprima->out.filePath(QStringLiteral("salvata.pdf"));
    aAnteprima->seams.dialogs.queueSaveFile(saved);
    window.savePdf();
    QCOMPARE(pdfPages(saved), pdfPages(pdf));
    QCOMPARE(testoPdf(saved, pdfPages(saved)), testoPdf(pdf, pdfPages(pdf)));
}

// The archive refuses the figures once the first page is shown (a name it reads otherwise): the
// report is read whole and laid out from it, the first page shown before among the others once,
// every page the whole read's.
void TestPreview::figuresRefusedAfterTheFirstPageAreReadWhole()
{
    const stampa::Request request = cassaDiPiuPagine();
    db::Connection &conn = aAnteprima->database.conn();
    const stampa::ReportData data = stampa::fetchData(conn, request);
    const stampa::Template t = stampa::loadTemplate(request.report);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    stampa::ReportData resto = stampa::fetchData(conn, request, false);
    stampa::PreviewWindow window(request, t, resto, aAnteprima->out.path());
    bool chieste = false, mostrata = false;
    window.setFonte({[&] { return std::make_unique<stampa::RigheInArrivo>(conn, request.query); },
                     [&](const std::function<void()> &) -> stampa::Anticipo {
                         chieste = true;
                         mostrata = window.isVisible(); // the first page shown before the figures
                         throw stampa::ReportError(QStringLiteral("La query del report non può essere eseguita."));
                     },
                     [&](stampa::ReportData &d) { d.main = stampa::runQuery(conn, request.query, QStringLiteral("query")); }},
                    &resto);
    QVERIFY(window.prepare());
    QVERIFY(chieste && mostrata);
    auto *view = window.findChild<stampa::PageView *>();
    const int n = view->pageCount();
    QCOMPARE(n, pdfPages(pdf));
    comparePages(view, t, pdf, {1, 2, n / 2, n - 1, n});
}

void TestPreview::annullaOrClosingStopsThePages_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("esito");
    QTest::addColumn<int>("codice"); // the cash book, or the customers' documents with their cash-book rows
    QTest::newRow("Annulla") << "Annulla" << int(stampa::Cancelled) << 9;
    QTest::newRow("Chiudi") << "Chiudi" << 0 << 9;
    QTest::newRow("the window closed") << "" << 0 << 9;
    QTest::newRow("Annulla, a detail under each group") << "Annulla" << int(stampa::Cancelled) << 7;
    QTest::newRow("the window closed, a detail under each group") << "" << 0 << 7;
}

// While the pages are laid out, "Annulla" in the preview stops the report (the exit code of a
// stopped report) and closing the window stops the layout (closed as after any preview): the
// program ends there, the window not shown again.
void TestPreview::annullaOrClosingStopsThePages()
{
    QFETCH(QString, comando);
    QFETCH(int, esito);
    QFETCH(int, codice);
    if (codice == 9) {
        aAnteprima->cashBook(3000);
        aAnteprima->request();
    } else {
        situazioniConPrimaNota(*aAnteprima);
        richiestaCon(*aAnteprima, codice, {});
    }
    QString dopo;
    bool annullaAttivo = true;
    const Visto v = guardaAnteprima([&](stampa::PreviewWindow *w) {
        if (comando.isEmpty()) {
            w->close();
            return;
        }
        if (comando == QStringLiteral("Annulla")) {
            QPushButton *annulla = nullptr;
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == comando && b->isVisible()) annulla = b;
            QVERIFY(annulla);
            annulla->click();
            dopo = w->findChild<QLabel *>(QStringLiteral("avanzamento"))->text();
            annullaAttivo = annulla->isEnabled();
            return;
        }
        QAction *c = azione(w, comando);
        QVERIFY(c);
        c->trigger();
    });
    QCOMPARE(v.pagesAtThird, 3);
    QCOMPARE(v.shown, 1);
    QVERIFY(!v.endedAfterAction);
    if (comando == QStringLiteral("Annulla")) {
        QCOMPARE(dopo, QStringLiteral("Annullamento in corso..."));
        QVERIFY(!annullaAttivo);
    }
    QCOMPARE(v.code, esito);
}

void TestPreview::refusedSpoolIsToldInItalianAndLeavesNothing_data()
{
    QTest::addColumn<bool>("full"); // the disk fills up after some pages; else not even a file can be made
    QTest::newRow("disk full") << true;
    QTest::newRow("a file for a folder") << false;
}

// The temporary folder refuses the preview's pages: the program says so in Italian and how to go
// on, ends with an error (the preview, open on its first pages, goes; none is shown when not even
// the file can be made) and leaves nothing in the folder.
void TestPreview::refusedSpoolIsToldInItalianAndLeavesNothing()
{
    QFETCH(bool, full);
    aAnteprima->cashBook(3000);
    aAnteprima->request();
    QTemporaryDir temp;
    QString folder = temp.path();
    if (!full) {
        folder = temp.filePath(QStringLiteral("cartella"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.toLocal8Bit());
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    bool previewShown = false, limited = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *preview = qobject_cast<stampa::PreviewWindow *>(w); preview && preview->isVisible()) {
                previewShown = true;
                // The disk fills up while the preview shows its first pages: left open, it must
                // go with the message; a preview without a file of pages is closed here.
                if (!full) preview->reject();
            }
            // The rows read, the disk fills up: files of this process stop at 64 kB, a few of
            // the preview's pages.
            auto *p = qobject_cast<QProgressDialog *>(w);
            if (full && !limited && p && p->labelText().contains(QStringLiteral("Impaginazione"))) {
                rlimit small = oldLimit;
                small.rlim_cur = 64 * 1024;
                limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
            }
        }
    });
    aAnteprima->seams.dialogs.expectMessage(QStringLiteral("Impossibile preparare l'anteprima: le sue pagine non si possono scrivere nella "
                                                  "cartella temporanea %1 (disco pieno o non scrivibile).\n"
                                                  "Liberare spazio sul disco e riprovare, oppure esportare il report in PDF.")
                                       .arg(folder));
    watch.start();
    const int code = stampa::run({QStringLiteral("stampa"), aAnteprima->database.path()}, true);
    watch.stop();
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);
    if (before.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", before);
    QCOMPARE(limited, full);
    QCOMPARE(code, stampe::UscitaErrore);
    if (!full) QVERIFY(!previewShown);
    QCOMPARE(filesIn(temp.path()), full ? QStringList() : QStringList{QStringLiteral("cartella")});
}

// On a 1024x768 screen the window shows every command with its caption whole, and the page
// number, beside the pages, from the first page to the last.
void TestPreview::commandsFitASmallScreen()
{
    aAnteprima->cashBook(30000);
    const stampa::Request request = aAnteprima->request();
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    stampa::PreviewWindow window(request, stampa::loadTemplate(request.report), data, aAnteprima->out.path());
    QVERIFY(window.prepare());
    window.resize(1024 - 16, 768 - 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testing_support::limiteAttesa()));
    auto *view = window.findChild<stampa::PageView *>();
    QVERIFY(view->pageCount() > 500);
    auto *bar = window.findChild<QToolBar *>();
    for (int page : {1, view->pageCount()}) {
        QTest::keyClick(view, page == 1 ? Qt::Key_Home : Qt::Key_End);
        QStringList captions;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator()) continue;
            QWidget *w = bar->widgetForAction(action);
            QVERIFY(w);
            QVERIFY2(w->isVisible(), qPrintable(action->text()));
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(action->text()));
            if (auto *button = qobject_cast<QToolButton *>(w)) captions << button->text();
            if (auto *label = qobject_cast<QLabel *>(w)) captions << label->text();
        }
        QCOMPARE(captions, QStringList({QStringLiteral("Stampa"), QStringLiteral("Salva PDF"), QStringLiteral("Orizzontale"),
                                        QStringLiteral("Zoom +"), QStringLiteral("Zoom -"), QStringLiteral("Larghezza pagina"),
                                        QStringLiteral("Pagina intera"),
                                        QStringLiteral("Pagina %1 di %2").arg(page).arg(view->pageCount()),
                                        QStringLiteral("Chiudi")}));
    }
    QVERIFY(window.frameGeometry().width() <= 1024);
    QVERIFY(window.frameGeometry().height() <= 768);
}

// The account statement's title names the account and the period, which only its rows hold: the
// preview that reads its rows as they come opens all the same, titled by its first row, on the
// pages a whole read prints.
void TestPreview::titleNamingAFieldOpensAsRowsCome()
{
    aAnteprima->database.exec(QStringLiteral("INSERT INTO ContabilitaConti (ID, Descrizione) VALUES (7, 'Ricavi soccorso')"));
    aAnteprima->database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                    "INSERT INTO TempContabilitaConto (NomeComputer, DescrizioneData, ContabilitaConti_ID, "
                                    "TotaleImponibile, Descrizione, Tipologia, NumeroDocumento, DataDocumento, "
                                    "DescrizioneTipologia) SELECT '%1', 'dal 01/01/2025 al 31/12/2025', 7, i * 1.5, "
                                    "'Soccorso ' || CAST(i AS TEXT), 1, CAST(i AS TEXT), '2025-03-01 00:00:00', "
                                    "'Fatture di vendita' FROM n")
                         .arg(aAnteprima->seams.workstation.name));
    aAnteprima->ArchivioStampa::request(28, false);
    const stampa::Request request = stampa::readRequest(aAnteprima->database.conn(), stampa::workstationName());
    const stampa::Template t = stampa::loadTemplate(request.report);
    QVERIFY(stampa::aFlusso(t));
    const stampa::ReportData data = stampa::fetchData(aAnteprima->database.conn(), request);
    const QString pdf = writtenPdf(t, data, QStringLiteral("intera.pdf"));
    QVERIFY(pdfPages(pdf) > 5);

    QString titolo;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<stampa::PreviewWindow *>(w); preview && preview->isVisible()) titolo = preview->windowTitle();
    });
    watch.start();
    qint64 alPrimo = -1;
    quint64 inArrivo = 0;
    anteprimaConfrontata(t, pdf, alPrimo, inArrivo);
    watch.stop();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(titolo, QStringLiteral("Anteprima di stampa - Situazione del conto Ricavi soccorso dal 01/01/2025 al 31/12/2025"));
    QCOMPARE(inArrivo, quint64(400));
}

#include "moc_tst_preview.cpp"
