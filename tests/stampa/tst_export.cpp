#include "tst_export.h"

#include "Layout.h"
#include "Request.h"
#include "Template.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace stampa;
using namespace testing_support;

namespace {

// The content of each page of a PDF written by Qt, in order: the drawing itself, compressed
// (equal drawings give equal bytes), without the file's date and fonts.
QList<QByteArray> contenuti(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pdf = f.readAll();
    QList<QByteArray> pagine;
    static const QRegularExpression pagina(QStringLiteral("/Type /Page\\n(?:[^\\n]*\\n)*?/Contents (\\d+) 0 R"));
    for (auto it = pagina.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QByteArray oggetto = "\n" + it.next().captured(1).toLatin1() + " 0 obj\n";
        const qsizetype inizio = pdf.indexOf("stream\n", pdf.indexOf(oggetto));
        const qsizetype fine = pdf.indexOf("endstream", inizio);
        if (inizio < 0 || fine < 0) return {};
        pagine << pdf.mid(inizio, fine - inizio);
    }
    return pagine;
}

} // namespace

void TestExport::paintsThePagesTheLayoutMeasured()
{
    // A list of many pages whose cells are of every kind the layout measures: one line, broken
    // between words, lines of their own, a code too wide for its column (smaller, then broken),
    // amounts made smaller to fit, letters outside Latin-1, spaces only, and texts growing a
    // letter a row across the width where a cell starts to take two lines.
    const Template t = parseTemplate(QStringLiteral("[report]\n"
                                                    "titolo = Prova esportazione\n"
                                                    "[tabella]\n"
                                                    "raggruppa = Gruppo\n"
                                                    "intestazione = Gruppo {Gruppo}\n"
                                                    "colonna = Data | Data | 10 | data\n"
                                                    "colonna = Descrizione | Descrizione | 30\n"
                                                    "colonna = Codice | Codice | 7\n"
                                                    "colonna = Importo | Importo | 9 | valuta\n"
                                                    "totali = Importo\n"),
                                     QStringLiteral("Prova.rpt"));
    ReportData d;
    d.header = false;
    d.printDate = QDate(2026, 3, 15);
    d.main.present = true;
    d.main.addColumn(QStringLiteral("Gruppo"), db::FieldType::Integer);
    d.main.addColumn(QStringLiteral("Data"), db::FieldType::DateTime);
    d.main.addColumn(QStringLiteral("Descrizione"), db::FieldType::Text);
    d.main.addColumn(QStringLiteral("Codice"), db::FieldType::Text);
    d.main.addColumn(QStringLiteral("Importo"), db::FieldType::Float);
    const QStringList descrizioni{QStringLiteral("Traino"), QStringLiteral("Recupero veicolo in autostrada con carro attrezzi e due operatori di notte"),
                                  QStringLiteral("Prima riga\nseconda riga\nterza"), QStringLiteral("Ω consegna €"), QStringLiteral("   ")};
    for (int r = 0; r < 400; ++r) {
        const QString crescente = QStringLiteral("parola ").repeated(1 + r / 7).left(r % 90 + 1);
        const QString descrizione = r % 3 == 0 ? crescente : descrizioni[r % descrizioni.size()];
        // Codes about as wide as their column: printed smaller on one line, or broken.
        const QString codice = r % 11 == 0 ? QStringLiteral("TARGA-%1/ABCDEFGHIJKLMNOP").arg(r)
                                           : QStringLiteral("AB%1CDEFGHIJKLMNOPQRSTU").arg(r, 3, 10, QChar(u'0')).left(8 + r % 12);
        const double importo = r % 13 == 0 ? 123456789012.34 : r * 10.5;
        d.main.rows.emplace_back(std::vector<QVariant>{r / 60, QStringLiteral("2026-03-%1 00:00:00").arg(1 + r % 28, 2, 10, QChar(u'0')),
                                                       descrizione, codice, importo});
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString esportato = dir.filePath(QStringLiteral("esportato.pdf")), ridisegnato = dir.filePath(QStringLiteral("ridisegnato.pdf"));
    QString error;
    QVERIFY2(writePdf(t, d, esportato, &error), qPrintable(error));

    // The same report, each page painted as the preview paints a page read back (every text
    // broken again into its lines), and the pages laid out in one pass, never counted.
    int contate = 0, ultima = 0;
    {
        QPdfWriter pdf(ridisegnato);
        setupDevice(&pdf, t);
        QPainter p;
        layoutReport(t, d, &pdf, [&](const Page &page, int number, int count) {
            if (p.isActive()) pdf.newPage();
            else QVERIFY(p.begin(&pdf));
            Page rotta = page;
            int spezzate = 0;
            for (PageItem &i : rotta.items) {
                spezzate += i.lines != nullptr;
                i.lines.reset();
            }
            QVERIFY(spezzate > 0);
            paintPage(p, rotta, &pdf);
            ultima = number;
            contate = count;
        });
    }
    QPdfWriter misura(dir.filePath(QStringLiteral("misura.pdf")));
    setupDevice(&misura, t);
    int inUnaPassata = 0;
    layoutPages(t, d, &misura, [&](const Page &, int number, int) { inUnaPassata = number; });

    QVERIFY(inUnaPassata > 5);
    QCOMPARE(ultima, inUnaPassata);
    QCOMPARE(contate, inUnaPassata);
    const QList<QByteArray> attese = contenuti(ridisegnato), scritte = contenuti(esportato);
    QCOMPARE(attese.size(), inUnaPassata);
    QCOMPARE(scritte.size(), inUnaPassata);
    for (int n = 0; n < attese.size(); ++n) QVERIFY2(scritte[n] == attese[n], qPrintable(QStringLiteral("pagina %1 diversa").arg(n + 1)));
    const QString ultimaPagina = testoPdf(esportato, inUnaPassata);
    QVERIFY2(ultimaPagina.contains(QStringLiteral("Pagina %1 di %1").arg(inUnaPassata)), qPrintable(ultimaPagina));
    QVERIFY2(testoPdf(esportato, 1).contains(QStringLiteral("seconda riga")), qPrintable(testoPdf(esportato, 1)));
}

#include "moc_tst_export.cpp"
