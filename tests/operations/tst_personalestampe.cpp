/*
 * Exercises the staff print buttons from click to exported PDF. Each test gets a fresh
 * PrintFixture with extra employees, costs, deadlines and salaries, and reports are sent to a PDF
 * whose text the tests search. The data-driven test looks for a button by name in the print menu
 * and, if it is not there, in the staff detail editor after moving to employee 50. It then checks
 * the print code the click left in CodiceStampa and which texts the PDF contains or lacks. Other
 * tests check that an employee without rows prints nothing and that the main window's button opens
 * the menu without blocking.
 */
#include "tst_personalestampe.h"
#include "StampeEsportate.h"
#include "PrintFixture.h"

#include "Program.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "operations/GrigliaPersonale.h"
#include "operations/PersonaleDettaglio.h"
#include "operations/StampaPersonale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

void TestPersonaleStampe::init()
{
    // A new fixture for each test and each data row, so the rows inserted below never carry over;
    // cleanup releases it.
    f = std::make_unique<PrintFixture>();
    // Employee 50 of the fixture, a second one and a withdrawn one; costs, deadlines and
    // salaries of the first two.
    for (const char *sql : {
             "insert into CategoriePersonale (Id, Descrizione) values (1, 'Autisti')",
             "update Personale set CategoriaPersonale_ID = 1, Iva = '01234567890', CodFisc = 'VRDMRA80A01L219X', "
             "Tel = '011 555', Email = 'mario@verdi.it', PagaMensile = 1500 where Id = 50",
             "insert into Personale (Id, Personale, CodFisc) values (51, 'Neri Paolo', 'NRIPLA75B02F205Y')",
             "insert into Personale (Id, Personale, Annullato) values (52, 'Gialli Ritirato', true)",
             "insert into PersonaleCosti (Personale_ID, Data, Importo, TipologiaCosto) values "
             "(50, #3/2/2026#, 120, 'Formazione'), (51, #3/3/2026#, 80, 'Vestiario')",
             "insert into PersonaleScadenze (Personale_ID, Descrizione, DataScadenza, DataAvviso) values "
             "(50, 'Visita medica', #4/30/2026#, #4/1/2026#), (51, 'Rinnovo patente', #5/31/2026#, #5/1/2026#)",
             "insert into PersonaleStipendi (Personale_ID, Anno, Mese, ImportoBonifico, Base, Addebiti_Descrizione) values "
             "(50, 2026, '02', 1450, 1500, 'Anticipo'), (51, 2026, '01', 1300, 1300, 'Multa')",
         })
        f->exec(QString::fromUtf8(sql));
    // The filter is cleared and the query reloaded so the staff table holds the rows just
    // inserted, whatever filter it had before.
    form_DB->TablePersonale->setFilter(QString());
    form_DB->TablePersonale->requery();
    // Sets up export of the reports matching the pattern to personale.pdf; the tests read the
    // result through FileEsportazioneStampa.
    prova::esportaStampe(*f, QStringLiteral("*Personale*.rpt"), QStringLiteral("personale.pdf"));
}

void TestPersonaleStampe::cleanup()
{
    // The dialog log must be clean when the test ends, and its report becomes the failure text.
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f.reset();
}

void TestPersonaleStampe::ogniStampa_data()
{
    QTest::addColumn<QString>("pulsante"); // a button of the print menu, or of the staff editor
    // The print code the click must leave in CodiceStampa.
    QTest::addColumn<int>("codice");
    // Texts the exported PDF must contain.
    QTest::addColumn<QStringList>("presenti");
    // Texts it must not contain, such as another employee's rows in a print for one employee.
    QTest::addColumn<QStringList>("assenti");
    QTest::newRow("25 the staff, not the withdrawn") << "btnStampePersonale" << 25
                                                     << QStringList{"Verdi Mario", "Neri Paolo", "Autisti", "01234567890"}
                                                     << QStringList{"Gialli Ritirato"};
    QTest::newRow("19 every cost") << "BitBtn2" << 19 << QStringList{"Verdi Mario", "Neri Paolo", "Formazione", "Vestiario"}
                                   << QStringList{};
    // 1.450 is employee 50's ImportoBonifico of 1450, written with a dot as the thousands
    // separator.
    QTest::newRow("65 the salaries") << "btnStampaPersonaleStipendi" << 65 << QStringList{"Verdi Mario", "Neri Paolo", "1.450"}
                                     << QStringList{};
    QTest::newRow("66 the salaries by month") << "BitBtn1" << 66 << QStringList{"Verdi Mario", "Neri Paolo"} << QStringList{};
    QTest::newRow("67 the salaries by description") << "BitBtn3" << 67 << QStringList{"Verdi Mario", "Neri Paolo", "Anticipo", "Multa"}
                                                    << QStringList{};
    QTest::newRow("55 every deadline") << "BitBtn4" << 55 << QStringList{"Visita medica", "Rinnovo patente"} << QStringList{};
    // From this row on, the buttons belong to the detail editor, which prints employee 50 only, so
    // Neri Paolo's Vestiario cost and Rinnovo patente deadline must be missing.
    QTest::newRow("18 the employee's costs") << "SpeedButton23" << 18 << QStringList{"Verdi Mario", "Formazione"}
                                             << QStringList{"Vestiario"};
    QTest::newRow("54 the employee's deadlines") << "SpeedButton6" << 54 << QStringList{"Verdi Mario", "Visita medica"}
                                                 << QStringList{"Rinnovo patente"};
    // The tax code checked here is the one init set on employee 50.
    QTest::newRow("60 the privacy sheet") << "SpeedButton1" << 60 << QStringList{"Verdi Mario", "VRDMRA80A01L219X"}
                                          << QStringList{"Neri Paolo"};
}

void TestPersonaleStampe::ogniStampa()
{
    QFETCH(QString, pulsante);
    QFETCH(int, codice);
    QFETCH(QStringList, presenti);
    QFETCH(QStringList, assenti);
    // Menu buttons are tried first; a name missing from the menu is treated as an editor button.
    QToolButton *b = frmStampaPersonale->findChild<QToolButton *>(pulsante);
    if (!b) {
        // The staff table is moved to employee 50 and btnRequeryClick is called before the editor
        // is searched, so editor prints concern that employee.
        QVERIFY(form_DB->TablePersonale->locate("Id", 50));
        frmGrigliaPersonale->btnRequeryClick();
        b = frmPersonaleDettaglio->findChild<QToolButton *>(pulsante);
    }
    // Fails with the button's name when neither form has it.
    QVERIFY2(b, qPrintable(pulsante));
    b->click();
    QCOMPARE(CodiceStampa, codice);
    // If no file was written, the dialog report is the failure text.
    QVERIFY2(QFile::exists(FileEsportazioneStampa), qPrintable(f->seams.dialogs.report()));
    // testoPdf extracts the PDF's text; each failing check prints the text it looked for and the
    // whole extract.
    const QString testo = prova::testoPdf(FileEsportazioneStampa);
    for (const QString &t : presenti) QVERIFY2(testo.contains(t), qPrintable(t + "\n" + testo));
    for (const QString &t : assenti) QVERIFY2(!testo.contains(t), qPrintable(t + "\n" + testo));
}

void TestPersonaleStampe::paginaVuotaNonStampa()
{
    // An employee without deadlines or costs: the page buttons print nothing.
    QVERIFY(form_DB->TablePersonale->locate("Id", 52));
    frmGrigliaPersonale->btnRequeryClick();
    // Zeroed so that a print started by either click would show up as a changed code.
    CodiceStampa = 0;
    frmPersonaleDettaglio->SpeedButton6->click();
    frmPersonaleDettaglio->SpeedButton23->click();
    QCOMPARE(CodiceStampa, 0);
    // No export file may exist either.
    QVERIFY(!QFile::exists(FileEsportazioneStampa));
}

void TestPersonaleStampe::menuPrincipale()
{
    // The Stampe tab's "Personale" shows the menu without waiting.
    QToolButton *b = Form1->pgcBarra->widget(TForm1::tabStampe)->findChild<QToolButton *>("btnStampePersonale");
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    b->click();
    QVERIFY(frmStampaPersonale->isVisible());
    // Visible but not modal: click returned while the menu stays open.
    QVERIFY(!frmStampaPersonale->isModal());
    // spdIndietro must hide it again.
    frmStampaPersonale->spdIndietro->click();
    QVERIFY(!frmStampaPersonale->isVisible());
}

#include "moc_tst_personalestampe.cpp"
