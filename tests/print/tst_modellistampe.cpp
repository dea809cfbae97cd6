/*
 * Renders every print template named by the print catalogue to PDF under each option setting that
 * picks a different template, in portrait and, where there is one, landscape. One fixture, built
 * in initTestCase, serves every row, and each row only changes the document options and the print
 * code. Each row dispatches the request through Button2Click, reads it back and fetches its data
 * as the report program would, then writes the PDF. It then lays the pages out again on a
 * measuring device to check that no column heading wraps inside a word. Finally it asks pdfinfo
 * for at least one page.
 */
#include "tst_modellistampe.h"

#include "Layout.h"
#include "Request.h"
#include "data/CatalogoStampe.h"
#include "data/DB.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

namespace {

// Where a column heading would break if its column were too narrow: anywhere but between words.
QString headingBrokenInsideAWord(const stampa::PageItem &item, QPaintDevice *device)
{
    // The text is laid out at the item's own rect width with the same wrap mode the heading uses,
    // so the lines found here are the lines drawn on the page.
    QTextLayout layout(item.text, item.font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString broken;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(item.rect.width());
        // end is the offset just past the line's last character; end < size means another line
        // follows, so this is a break. A break between two non-space characters, not after
        // punctuation, splits a word. For example, "Imponibile" cut after "Impon" gives
        // "Impon/ibile".
        const int end = line.textStart() + line.textLength();
        if (end < item.text.size() && !item.text[end - 1].isSpace() && !item.text[end].isSpace()
            && !item.text[end - 1].isPunct())
            broken = item.text.left(end) + u'/' + item.text.mid(end);
    }
    layout.endLayout();
    return broken;
}

QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    // A timeout of 60 s or a non-zero exit gives an empty string, so the page-count check below
    // fails and prints nothing useful rather than hanging.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// One program for every row: a row only replaces the print request and sets the options.
void TestModelliStampe::initTestCase()
{
    // Every data row shares this fixture and its database, so rows must not depend on what an
    // earlier row left behind.
    f = std::make_unique<PrintFixture>();
    // What the accounting print forms hand over, and the work tables they fill.
    CriteriStampaDigitati = PrintFixture::criteriValidi();
    f->exec("insert into TempBilancio (NomeComputer, DescrizioneData, TotaleImponibile) values ('POSTAZIONE1', 'Marzo', 100)");
    f->exec("insert into TempContabilitaConto (NomeComputer, Descrizione, TotaleImponibile) values ('POSTAZIONE1', 'Traino', 100)");
}

void TestModelliStampe::cleanupTestCase() { f.reset(); }

void TestModelliStampe::cleanup()
{
    // A message dialog that no row expected fails the row. Clearing it afterwards keeps one row's
    // messages from failing the next.
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f->seams.dialogs.clear();
}

void TestModelliStampe::everyTemplateRendersItsQuery_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<bool>("rigaIvato");
    QTest::addColumn<bool>("prezzo");
    QTest::addColumn<bool>("landscape");
    int pairs = 0;
    for (const stampe::Voce &v : stampe::catalogo()) {
        // The option settings that give the code its different templates.
        QList<std::pair<bool, bool>> opzioni = {{false, false}};
        // Rows with VAT per row on and off. Quotes get three rows, not four: without prices, both
        // settings of VAT per row give the same template (Preventivi2.rpt, as
        // TestStampa::documentTemplatesFollowOptions checks).
        if (v.variante == stampe::Variante::RigaIva) opzioni = {{true, false}, {false, false}};
        if (v.variante == stampe::Variante::Preventivo) opzioni = {{true, true}, {false, true}, {false, false}};
        for (const auto &[rigaIvato, prezzo] : opzioni) {
            for (bool landscape : {false, true}) {
                if (landscape && !v.landscape) continue; // the labels name one file twice
                QTest::addRow("%d%s%s%s", v.codice, rigaIvato ? " riga ivato" : "", prezzo ? " prezzo" : "",
                              landscape ? " Lan" : "")
                    << v.codice << rigaIvato << prezzo << landscape;
                ++pairs;
            }
        }
    }
    // Pins the number of rows, so a change to the catalogue or to its variants has to be reflected
    // here.
    QCOMPARE(pairs, 123);
}

void TestModelliStampe::everyTemplateRendersItsQuery()
{
    QFETCH(int, codice);
    QFETCH(bool, rigaIvato);
    QFETCH(bool, prezzo);
    QFETCH(bool, landscape);
    // The options must be set before the dispatch, since the request records the template they
    // select.
    f->opzioniDocumenti(rigaIvato, prezzo);
    CodiceStampa = codice;
    QVERIFY(form_DB->Button2Click());

    // Reads back the request just written for this workstation and runs its queries, which is what
    // the report program receives.
    const stampa::Request request = stampa::readRequest(form_DB->Connessione, PrintFixture::postazione);
    const stampa::ReportData data = stampa::fetchData(form_DB->Connessione, request);
    const QString file = f->cartella() + "/report.pdf";
    try {
        const stampa::Template t =
            stampa::loadTemplate(stampa::findTemplate(landscape ? request.reportLandscape : request.report, QStringLiteral(SOURCE_DIR)));
        QString error;
        QVERIFY2(stampa::writePdf(t, data, file, &error), qPrintable(error));

        // The column headings, as laid out on the pages, break only between words.
        QPdfWriter device(f->cartella() + "/misura.pdf");
        stampa::setupDevice(&device, t);
        QStringList captions;
        for (const stampa::Block &b : t.blocks)
            for (const stampa::Column &c : b.columns) captions << c.caption;
        QStringList broken;
        // The callback runs once per laid-out page. Any text item whose text equals a column
        // caption is checked, wherever it appears.
        stampa::layoutReport(t, data, &device, [&](const stampa::Page &page, int, int) {
            for (const stampa::PageItem &item : page.items)
                if (item.kind == stampa::PageItem::Text && captions.contains(item.text)) {
                    const QString b = headingBrokenInsideAWord(item, &device);
                    if (!b.isEmpty()) broken << b;
                }
        });
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("%1: \"%2\"").arg(t.fileName, broken.join(QStringLiteral("\", \"")))));
    } catch (const stampa::ReportError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString info = pdfInfo(file);
    // The first digit after "Pages:" must be 1 to 9, so a PDF with zero pages fails.
    QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]")).match(info).hasMatch(), qPrintable(info));
}

#include "moc_tst_modellistampe.cpp"
