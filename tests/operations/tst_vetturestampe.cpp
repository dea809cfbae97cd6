/*
 * Tests the vehicle prints: each case clicks a print button, on the Stampe tab or in the vehicle
 * editor, then checks the print code it set and the text read back from the exported PDF. init
 * gives each test a fresh fixture holding vehicles 40 and 41 with their costs, refuellings, a
 * deadline and a card, and sets up export of the Vetture reports. cleanup fails the test if the
 * fixture's dialog seam is not clean, printing its report. righeAcquistoDaFile imports a
 * supplier's electronic invoice, gives its rows to vehicle 40 and checks the vehicle's
 * purchase-rows print.
 */
#include "tst_vetturestampe.h"
#include "StampeEsportate.h"
#include "PrintFixture.h"

#include "Program.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"
#include "operations/Vetture.h"
#include "operations/VettureDettaglio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

void TestVettureStampe::init()
{
    // Qt Test runs init before every test function and every data row, so each case starts from
    // this fixture and these rows only.
    f = std::make_unique<PrintFixture>();
    // Vehicle 40 (CD456EF) of the fixture, and a second one; costs, refuellings, a deadline
    // and a card of each.
    for (const char *sql : {
             "insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.5)",
             "update Vetture set Modello = 'Iveco', VeicoloDesc = 'Carro attrezzi', NumTelaio = 'ZFA4040', Carburante_id = 1, "
             "DataImmatricolazione = #5/10/2019# where ID = 40",
             "insert into Vetture (ID, Targa, Modello, NumTelaio, Carburante_id) values (41, 'GH789IJ', 'Fiat', 'ZFA4141', 1)",
             "insert into VettureCosti (Vettura_ID, Data, Importo, TipologiaCosto) values "
             "(40, #3/2/2026#, 120, 'Tagliando'), (41, #3/3/2026#, 80, 'Gomme')",
             "insert into Rifornimenti (ID, Descrizione) values (1, 'Distributore Nord'), (2, 'Distributore Sud')",
             "insert into VettureCarburante (Vettura_ID, Data, Litri, Importo, KmPartenza, Rifornimento_ID) values "
             "(40, #3/4/2026#, 40, 60, 8200, 1), (41, #3/5/2026#, 12, 18, 900, 2)",
             "insert into VettureScadenze (Vettura_ID, Descrizione, DataScadenza, DataAvviso) values "
             "(40, 'Revisione annuale', #4/30/2026#, #4/1/2026#)",
             "insert into VettureSchede (Vettura_ID, Scheda, Numero, Pin) values (40, 'Carta Rossa', '7788', '1234')",
         })
        f->exec(QString::fromUtf8(sql));
    // The rows above go in through plain SQL, so the table the forms read is requeried to see
    // them.
    form_DB->TableVetture->requery();
    // Sets up export of the reports matching Vetture*.rpt to vetture.pdf, which the tests then
    // read as text.
    prova::esportaStampe(*f, QStringLiteral("Vetture*.rpt"), QStringLiteral("vetture.pdf"));
}

void TestVettureStampe::cleanup()
{
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f.reset();
}

void TestVettureStampe::ogniStampa_data()
{
    // The expected CodiceStampa follows; "presenti" lists texts the PDF must contain and "assenti"
    // texts it must not.
    QTest::addColumn<QString>("pulsante"); // a button of the Stampe tab, or of the vehicle editor
    QTest::addColumn<int>("codice");
    QTest::addColumn<QStringList>("presenti");
    QTest::addColumn<QStringList>("assenti");
    QTest::newRow("52 the fleet") << "btnStampeVetture" << 52 << QStringList{"CD456EF", "GH789IJ", "ZFA4040", "Iveco"}
                                  << QStringList{};
    // "52" is the fleet's litres, 40 for vehicle 40 plus 12 for vehicle 41.
    QTest::newRow("47 the fleet's fuel") << "btnStampeVettureCarburante" << 47
                                         << QStringList{"CD456EF", "GH789IJ", "Distributore Nord", "Distributore Sud", "Gasolio", "52"}
                                         << QStringList{};
    QTest::newRow("46 the fleet's costs") << "btnStampeVettureCosti" << 46
                                          << QStringList{"CD456EF", "GH789IJ", "Tagliando", "Gomme", "120"} << QStringList{};
    // Gomme is a cost of vehicle 41 only, so its absence shows the print is limited to the current
    // vehicle.
    QTest::newRow("44 the vehicle's costs") << "SpeedButton23" << 44 << QStringList{"CD456EF", "Tagliando"} << QStringList{"Gomme"};
    // KmPartenza 8200 is expected with a thousands separator, as "8.200"; Distributore Sud belongs
    // to vehicle 41.
    QTest::newRow("45 the vehicle's fuel") << "SpeedButton24" << 45 << QStringList{"CD456EF", "Distributore Nord", "8.200"}
                                           << QStringList{"Distributore Sud"};
    QTest::newRow("48 the vehicle sheet") << "spdStampa" << 48 << QStringList{"CD456EF", "ZFA4040"} << QStringList{"GH789IJ"};
    QTest::newRow("49 the vehicle's deadlines") << "SpeedButton1" << 49 << QStringList{"CD456EF", "Revisione annuale"}
                                                << QStringList{};
    QTest::newRow("50 the vehicle's cards") << "SpeedButton5" << 50 << QStringList{"CD456EF", "Carta Rossa", "7788", "1234"}
                                            << QStringList{};
}

void TestVettureStampe::ogniStampa()
{
    QFETCH(QString, pulsante);
    QFETCH(int, codice);
    QFETCH(QStringList, presenti);
    QFETCH(QStringList, assenti);
    QToolButton *b = nullptr;
    // Buttons named btnStampe* sit on the Stampe tab; every other name is looked up in the vehicle
    // editor, after making vehicle 40 current.
    if (pulsante.startsWith("btnStampe")) {
        b = Form1->pgcBarra->widget(TForm1::tabStampe)->findChild<QToolButton *>(pulsante);
    } else {
        QVERIFY(form_DB->TableVetture->locate("ID", 40));
        // The vehicle list is requeried after the locate, before the editor's button is looked up.
        frmVetture->btnRequeryClick();
        b = frmVettureDettaglio->findChild<QToolButton *>(pulsante);
    }
    QVERIFY2(b, qPrintable(pulsante));
    // A disabled button's click would do nothing, so this is checked before clicking.
    QVERIFY(b->isEnabled());
    b->click();
    // The click records which report ran in CodiceStampa; it must match the row's code.
    QCOMPARE(CodiceStampa, codice);
    // When no file was written, the dialog report is shown, since a dialog the seam caught may
    // have stopped the print.
    QVERIFY2(QFile::exists(FileEsportazioneStampa), qPrintable(f->seams.dialogs.report()));
    const QString testo = prova::testoPdf(FileEsportazioneStampa);
    // Each failure message carries the missing text and the whole PDF text.
    for (const QString &t : presenti) QVERIFY2(testo.contains(t), qPrintable(t + "\n" + testo));
    for (const QString &t : assenti) QVERIFY2(!testo.contains(t), qPrintable(t + "\n" + testo));
}

// A supplier's file booked with the VAT it declares beyond its lines (a cent, on a row of its
// own) and its rows given to the vehicle: the print of the vehicle's purchase rows shows that cent
// as the row's total, and the column adds up to the document's total.
void TestVettureStampe::righeAcquistoDaFile()
{
    // The account is created and set as the default for purchase invoices before importing, so the
    // imported rows can be booked to it.
    f->exec("insert into ContabilitaConti (ID, Descrizione) values (9310, 'Ricambi officina')");
    f->exec("update opzioni set conto_ID_Predefinito_su_FattureAcquisto_Generale = 9310");
    // The callback answers yes to any question the import asks.
    const auto r = importazione_fatturapa::importaFile(form_DB->Connessione,
                                                       QStringLiteral(PELLA_FIXTURE_FATTURAPA "/acquisti/iva_un_centesimo.xml"),
                                                       [](const QString &) { return true; });
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    // Only the first created document is given to vehicle 40.
    f->exec(QStringLiteral("update Movimenti set Vettura_ID = 40 where Fattura_ID = %1").arg(r.documentiCreati.value(0)));
    // 12,30 and 12,70 at 22% give 15,006 and 15,494, rounded to 15,01 and 15,49; with the declared
    // cent they add up to 30,51.
    QCOMPARE(form_DB->Connessione.scalar("select TotFattura from fattura where ID = :id", {{":id", r.documentiCreati.value(0)}}).toDouble(),
             30.51);
    QVERIFY(form_DB->TableVetture->locate("ID", 40));
    frmVetture->btnRequeryClick();
    auto *b = frmVettureDettaglio->findChild<QToolButton *>("SpeedButton16");
    QVERIFY(b);
    b->click();
    // Code 57 is the report this editor button runs for the vehicle's purchase rows.
    QCOMPARE(CodiceStampa, 57);
    QVERIFY2(QFile::exists(FileEsportazioneStampa), qPrintable(f->seams.dialogs.report()));
    const QString testo = prova::testoPdf(FileEsportazioneStampa);
    // The rows' totals (12,30 and 12,70 at 22%, and the cent) and their sum, the document's total.
    for (const char *t : {"15,01", "15,49", "0,01", "30,51"}) QVERIFY2(testo.contains(QLatin1String(t)), qPrintable(QLatin1String(t) + u'\n' + testo));
}

#include "moc_tst_vetturestampe.cpp"
