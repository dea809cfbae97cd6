/*
 * Drives the seizure register, its detail editor and the linked invoice and quote editors through
 * their buttons, checking both widgets and stored rows. Each TestSequestri test starts from a
 * Banco built with the listed forms and the kFixtureSequestri rows. conModale performs a click and
 * runs a callback on the modal widget that opens. mostrati reads the ids the register's query
 * holds, and nellEditore opens a seizure's editor from the list and insists that Indietro closes
 * it. TestSequestriStampe uses a PrintFixture whose reports are exported to a PDF, and checks
 * prints, the plate-matching maintenance button and how the main menu reopens the register.
 */
#include "tst_sequestri.h"
#include "StampeEsportate.h"

#include "Ambiente.h"
#include "Banco.h"
#include "PrintFixture.h"
#include "Program.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/EntiSequestratori.h"
#include "operations/GrigliaSequestri.h"
#include "operations/Sequestri_Dettaglio.h"
#include "sales/EditorFattura.h"
#include "sales/EditorPreventivo.h"
#include "sales/GrigliaFatture.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/MaskedDateEdit.h"
#include "support/CompilaModuli.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

using namespace prova;

namespace {

// Seizure 10 (7, AB123CD, held), 11 (7 B, AB999ZZ, released, billed by invoice 90) and 12 (12,
// XY555KK, held, with quote 91); invoice 95 without seizure; quote 92 of plate AB999ZZ.
const QStringList kFixtureSequestri = {
    "insert into EntiSequestratori (Id, Descrizione) values (1, 'Polizia Stradale'), (2, 'Carabinieri')",
    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (1, 'Rossi Srl', 'Rossi Srl')",
    "insert into Sequestri (Id, Numero, NumeroLettera, Data, Proprietario, AutoTarga, AutoModello, Matricola, EnteSequestratore_Id, "
    "EnteSequestratore, TipoSequestro, Note, DataDissequestro, Fatturato, Fattura_Id, Fattura_Descrizione, Preventivo_Id) values "
    "(10, 7, null, #3/12/2024#, 'O''Brien', 'AB123CD', 'Panda', 'ZFA1', 1, 'Polizia Stradale', 'Penale', 'Cortile', null, false, 0, "
    "null, 0), "
    "(11, 7, 'B', #3/12/2024#, 'Rossi', 'AB999ZZ', 'Punto', 'ZFA2', 2, 'Carabinieri', 'Amministrativo', null, #4/1/2024#, true, 90, "
    "'3 - del 01/04/2024', 0), "
    "(12, 12, null, #12/30/2025#, 'Bianchi', 'XY555KK', 'Golf', 'WVW3', 1, 'Polizia Stradale', 'Fermo', 'Tettoia', null, false, 0, "
    "null, 91)",
    "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, Targa, Sequestro_ID, FattNota, Carico) values "
    "(90, 3, #4/1/2024#, 1, 'Rossi Srl', 'AB999ZZ', 11, false, false), "
    "(95, 5, #3/1/2026#, 1, 'Rossi Srl', null, 0, false, false)",
    "insert into PreventiTestata (ID, Numero, Data, Targa1) values (91, 4, #1/10/2026#, 'XY555KK'), (92, 6, #2/10/2026#, 'AB999ZZ')",
};

// The ids the register shows, in its order.
QList<qint64> mostrati()
{
    // Reads the register's query directly, row by row, so the result follows the query's current
    // filter and order.
    db::Query *q = form_DB->TableSequestri;
    QList<qint64> ids;
    const int c = q->fieldIndex("Id");
    for (int r = 0; r < q->recordCount(); ++r) ids << q->valueAt(r, c).toLongLong();
    return ids;
}

// -1 when the seizure is not listed, as QList::indexOf returns.
int rigaDi(qint64 id) { return mostrati().indexOf(id); }

// The seizure editor opened by the list's "Avanti" on seizure `id`, `azione` run in it; the
// editor must close with "Indietro".
void nellEditore(qint64 id, const std::function<void(TfrmSequestri_Dettaglio *)> &azione)
{
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    // BitBtn3Click resets the search so the seizure can be located whatever filter an earlier step
    // left.
    l->BitBtn3Click();
    // Makes the seizure the current row, which spdAvanti then opens.
    QVERIFY(form_DB->TableSequestri->locate("Id", id));
    bool chiuso = false;
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  // The modal must be the seizure editor and not a message box.
                  QCOMPARE(w, static_cast<QWidget *>(frmSequestri_Dettaglio));
                  azione(frmSequestri_Dettaglio);
                  // The first Indietro saves and closes. If the editor stays open the save was
                  // refused, so DatiModificati is cleared to let a second Indietro close without
                  // saving, and the modal loop still ends while chiuso stays false.
                  frmSequestri_Dettaglio->spdIndietroClick();
                  chiuso = !frmSequestri_Dettaglio->isVisible();
                  if (!chiuso) {
                      frmSequestri_Dettaglio->DatiModificati = false;
                      frmSequestri_Dettaglio->spdIndietroClick();
                  }
              });
    // Checked after the modal has ended, so a refused close is reported instead of hanging the
    // test.
    QVERIFY2(chiuso, "l'editor del sequestro non si è chiuso con Indietro");
}

} // namespace

void TestSequestri::init()
{
    // A new Banco for each test, given the forms to set up and the fixture statements, so changes
    // made by one test never reach the next.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaSequestri", "frmGrigliaFatture", "Form7", "frmGrigliaEntiSequestratori"}, kFixtureSequestri);
    // Both detail editors must exist, because the tests reach them through globals.
    QVERIFY(frmSequestri_Dettaglio);
    QVERIFY(frmEntiSequestratori_Dettaglio);
}

void TestSequestri::cleanup()
{
    // State and report are read while the Banco still exists. The check comes after the reset so
    // the Banco is released even when it fails.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestSequestri::dallIngressoAllaFattura()
{
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    // Starts from the reset register, so the new seizure's number follows every stored one.
    l->BitBtn3Click();
    qint64 id = 0, fattura = 0;
    // spdInserisci opens the editor modally; all work on the new seizure happens inside the
    // callback.
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *w) {
                  auto *d = frmSequestri_Dettaglio;
                  QCOMPARE(w, static_cast<QWidget *>(d));
                  // Stored at once with the next number (after 12 of last year) and today.
                  id = form_DB->TableSequestri->fieldByName("Id").asLargeInt();
                  // The row is already stored. Its number is 13 because the highest existing
                  // Numero is 12, and 7 and 7 B do not count twice.
                  QVERIFY(id > 12);
                  QCOMPARE(valore(QString("select Numero from Sequestri where Id = %1").arg(id)).toInt(), 13);
                  QCOMPARE(d->DBEdit21->text(), "13");
                  // The same day comes back below as the release date and as the invoice's vehicle
                  // entry date.
                  QCOMPARE(d->DBEdit20->text(), "15/03/2026");
                  // A fresh insert counts as modified, so Indietro will save it.
                  QVERIFY(d->DatiModificati);
                  scrivi(d->DBEdit2, "Esposito Gennaro");
                  scrivi(d->DBEdit6, "FF321GG");
                  scrivi(d->DBEdit17, "Multipla");
                  // scegli picks a lookup entry by its shown text.
                  scegli(d->DBLookupComboBox4, "Polizia Stradale");
                  scegli(d->DBLookupComboBox1, "Sequestro amministrativo");
                  // Billing: the invoice list makes the invoice from the seizure.
                  conModale([d] { d->SpeedButton6->click(); },
                            [&](QWidget *f) {
                                QCOMPARE(f, static_cast<QWidget *>(Form7));
                                // idDocumento gives the new invoice's id, kept for the checks made
                                // after the modal has ended.
                                fattura = Form7->idDocumento();
                                // The invoice already carries the plate typed into the editor
                                // before billing.
                                QCOMPARE(form_DB->Table3->fieldByName("Targa").asString(), "FF321GG");
                                // Cleared so Indietro leaves Form7 without a save prompt; the
                                // invoice row exists anyway, as the count below shows.
                                Form7->DatiModificati = false;
                                Form7->spdIndietroClick();
                            });
                  // Above 95, the highest invoice id in the fixture.
                  QVERIFY(fattura > 95);
                  // The editor goes on with the seizure, now billed.
                  QCOMPARE(form_DB->TableSequestri->fieldByName("Id").asLargeInt(), id);
                  QCOMPARE(form_DB->TableSequestri->fieldByName("Fattura_Id").asLargeInt(), fattura);
                  // Billing again makes nothing and says which invoice it is.
                  dialoghi().expectMessage("Attenzione il sequestro e' stato già registrato con la fattura del 15/03/2026 numero:");
                  d->SpeedButton6->click();
                  QCOMPARE(dialoghi().messages().last().caption, "Messaggio di errore");
                  // The message must end with the invoice's Num, read from the database rather
                  // than assumed.
                  QVERIFY(dialoghi().messages().last().text.endsWith(
                      "numero:" + valore(QString("select Num from fattura where ID = %1").arg(fattura)).toString()));
                  // Released today.
                  d->Button1->click();
                  QCOMPARE(d->DBEdit18->text(), "15/03/2026");
                  d->spdIndietroClick();
                  QVERIFY(!d->isVisible());
              });
    // Invoices 90, 95 and the new one make 3, so leaving Form7 kept the invoice and the second
    // billing added none.
    QCOMPARE(valore("select count(*) from fattura where Carico = false and FattNota = false").toInt(), 3);
    db::Query s(&form_DB->Connessione);
    s.setSql(QString("select * from Sequestri where Id = %1").arg(id));
    s.open();
    QCOMPARE(s.fieldByName("Proprietario").asString(), "Esposito Gennaro");
    QCOMPARE(s.fieldByName("AutoTarga").asString(), "FF321GG");
    QCOMPARE(s.fieldByName("AutoModello").asString(), "Multipla");
    QCOMPARE(s.fieldByName("EnteSequestratore_Id").asInteger(), 1);
    QCOMPARE(s.fieldByName("EnteSequestratore").asString(), "Polizia Stradale");
    QCOMPARE(s.fieldByName("TipoSequestro").asString(), "Sequestro amministrativo");
    QVERIFY(s.fieldByName("Fatturato").asBoolean());
    QCOMPARE(s.fieldByName("Fattura_Id").asLargeInt(), fattura);
    QCOMPARE(s.fieldByName("DataDissequestro").asDateTime().date(), QDate(2026, 3, 15));
    // Releasing does not set Storico.
    QVERIFY(!s.fieldByName("Storico").asBoolean());
    db::Query f(&form_DB->Connessione);
    f.setSql(QString("select * from fattura where ID = %1").arg(fattura));
    f.open();
    // The invoice points back to the seizure, and its vehicle entry date is the seizure's date.
    QCOMPARE(f.fieldByName("Sequestro_ID").asLargeInt(), id);
    QCOMPARE(f.fieldByName("Targa").asString(), "FF321GG");
    QCOMPARE(f.fieldByName("DataIngressoVeicolo").asDateTime().date(), QDate(2026, 3, 15));

    // In the register: billed rows aqua, a quote magenta, neither white; "Si" lists the released.
    l->BitBtn3Click();
    // rigaDi turns an id into the row coloreRiga paints; seizure 12 is magenta through quote 91,
    // and seizure 10 has neither link.
    QCOMPARE(l->coloreRiga(rigaDi(id)), QColor(0, 255, 255));
    QCOMPARE(l->coloreRiga(rigaDi(12)), QColor(255, 0, 255));
    QCOMPARE(l->coloreRiga(rigaDi(10)), QColor(Qt::white));
    // A click on RadioButton1 searches at once: the released ones are 11 and the new seizure, in
    // that order.
    l->RadioButton1->click();
    QCOMPARE(mostrati(), (QList<qint64>{11, id}));

    // Deleting the seizure leaves the invoice, without its reference.
    l->BitBtn3Click();
    QVERIFY(form_DB->TableSequestri->locate("Id", id));
    // Answers Yes to the confirmation.
    dialoghi().expectMessage("Sei sicuro di voler eliminare il Sequestro?", QMessageBox::Yes);
    l->spdElimina->click();
    QCOMPARE(valore(QString("select count(*) from Sequestri where Id = %1").arg(id)).toInt(), 0);
    // The invoice survives, with Sequestro_ID set back to 0.
    QCOMPARE(valore(QString("select Sequestro_ID from fattura where ID = %1").arg(fattura)).toInt(), 0);
    QVERIFY(!mostrati().contains(id));
}

void TestSequestri::ricerca_data()
{
    QTest::addColumn<QStringList>("caselle"); // "name=text" of each box filled
    QTest::addColumn<QString>("radio");       // RadioButton1 Si, RadioButton2 No, RadioButton3 Tutti
    QTest::addColumn<QList<qint64>>("attesi");
    QTest::addColumn<QString>("messaggio");   // the message of a refused box; the filter in force stays
    const QList<qint64> inVigore{12}; // the filter in force before each search
    QTest::newRow("every box empty lists all") << QStringList{} << "RadioButton3" << QList<qint64>{10, 11, 12} << "";
    QTest::newRow("lone stars") << QStringList{"Edit1=*", "Edit2=*", "txtDaNumero=*"} << "RadioButton3"
                                << QList<qint64>{10, 11, 12} << "";
    // The apostrophe is matched as plain text and case is ignored: o'b finds the owner O'Brien.
    QTest::newRow("owner with apostrophe") << QStringList{"Edit1=o'b"} << "RadioButton3" << QList<qint64>{10} << "";
    QTest::newRow("released") << QStringList{} << "RadioButton1" << QList<qint64>{11} << "";
    QTest::newRow("still held") << QStringList{} << "RadioButton2" << QList<qint64>{10, 12} << "";
    // AB matches AB123CD and AB999ZZ; No drops the released seizure 11 and leaves 10.
    QTest::newRow("held with a plate") << QStringList{"Edit2=AB"} << "RadioButton2" << QList<qint64>{10} << "";
    // From 7 to 7 lists both 7 and 7 B, because the letter is not part of the number.
    QTest::newRow("numbers") << QStringList{"txtDaNumero=7", "txtANumero=7"} << "RadioButton3" << QList<qint64>{10, 11} << "";
    QTest::newRow("dates") << QStringList{"maskDaData=01/01/2025", "maskAData=31/12/2025"} << "RadioButton3"
                           << QList<qint64>{12} << "";
    // An end date equal to the seizures' own date still lists 10 and 11, so that day counts in
    // full.
    QTest::newRow("last day whole") << QStringList{"maskAData=12/03/2024"} << "RadioButton3" << QList<qint64>{10, 11} << "";
    // A partly typed date counts as empty: all three are listed and no message is shown.
    QTest::newRow("incomplete date ignored") << QStringList{"maskDaData=01/01/"} << "RadioButton3" << QList<qint64>{10, 11, 12}
                                             << "";
    // All filters apply together. pan, pen, cor and pol fit only seizure 10, and zfa would also
    // fit 11's serial ZFA2.
    QTest::newRow("model, kind, notes, serial, authority")
        << QStringList{"Edit3=pan", "Edit4=pen", "Edit5=cor", "Edit6=zfa", "txtEnte=pol"} << "RadioButton3" << QList<qint64>{10}
        << "";
    // Each refused entry shows its message and leaves the earlier result, 12, in force.
    QTest::newRow("number with letters") << QStringList{"txtDaNumero=7a"} << "RadioButton3" << inVigore
                                         << "Attenzione numero non valido: 7a";
    QTest::newRow("number with sql") << QStringList{"txtANumero=1 or 1=1"} << "RadioButton3" << inVigore
                                     << "Attenzione numero non valido: 1 or 1=1";
    // One bad date refuses the whole search, even with a valid owner filled in.
    QTest::newRow("impossible date") << QStringList{"maskDaData=31/02/2024", "Edit1=Rossi"} << "RadioButton3" << inVigore
                                     << "Attenzione data non valida: 31/02/2024";
}

void TestSequestri::ricerca()
{
    QFETCH(QStringList, caselle);
    QFETCH(QString, radio);
    QFETCH(QList<qint64>, attesi);
    QFETCH(QString, messaggio);
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    l->BitBtn3Click();
    // An earlier search.
    l->txtDaNumero->setText("12");
    l->BitBtn2->click();
    QCOMPARE(mostrati(), QList<qint64>{12});
    // Emptied so only the row's own boxes take part.
    l->txtDaNumero->clear();
    for (const QString &c : caselle) {
        // The box is found by the objectName before the first '='; everything after it is the
        // text, so "txtANumero=1 or 1=1" fills txtANumero with "1 or 1=1".
        auto *e = l->findChild<QLineEdit *>(c.section('=', 0, 0));
        QVERIFY2(e, qPrintable(c));
        e->setText(c.section('=', 1));
    }
    // Messages must be expected before the click that shows them.
    if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
    auto *r = l->findChild<QRadioButton *>(radio);
    QVERIFY(r);
    // BitBtn3Click left Tutti checked, and clicking a checked radio changes nothing, so the search
    // button runs the search instead.
    if (radio == "RadioButton3") l->BitBtn2->click();
    else r->click(); // a click on a radio button searches
    QCOMPARE(mostrati(), attesi);
}

void TestSequestri::tastiRicerca()
{
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    l->BitBtn3Click();
    // Key presses need a shown window; limiteAttesa bounds the wait for it.
    l->show();
    QVERIFY(QTest::qWaitForWindowExposed(l, testing_support::limiteAttesa()));
    l->Edit2->setFocus();
    QTest::keyClicks(l->Edit2, "XY");
    QTest::keyClick(l->Edit2, Qt::Key_Return);
    // Only XY555KK starts with XY.
    QCOMPARE(mostrati(), QList<qint64>{12});
    QVERIFY(l->isVisible()); // Enter searched, it did not close the list
    // Escape empties a date box and goes to the owner.
    l->maskDaData->setFocus();
    l->maskDaData->setText("01/01/2025");
    QTest::keyClick(l->maskDaData, Qt::Key_Escape);
    // Checked as "no digit left", because a masked box can keep its separators when emptied.
    QVERIFY(!l->maskDaData->text().contains(QRegularExpression("\\d")));
    QCOMPARE(l->focusWidget(), static_cast<QWidget *>(l->Edit1));
    // The reset empties every box and lists every seizure.
    l->BitBtn3->click();
    QVERIFY(l->Edit2->text().isEmpty());
    QVERIFY(l->RadioButton3->isChecked());
    // The reset also undid the XY plate search.
    QCOMPARE(mostrati(), (QList<qint64>{10, 11, 12}));
    l->hide();
}

void TestSequestri::sceltaDallaFattura()
{
    // Table3 holds the invoices; Form7 below works on its current row, invoice 95, which has no
    // seizure.
    db::Query *fatture = form_DB->Table3;
    QVERIFY(fatture->locate("ID", 95));
    frmGrigliaFatture->btnRequeryClick();
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    l->BitBtn3Click();
    // Picking: no adding or deleting; "Avanti" hands the seizure back.
    conModale([] { Form7->btnSequestriClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(l));
                  QVERIFY(l->ModalitaScelta);
                  QVERIFY(!l->spdInserisci->isEnabled());
                  QVERIFY(!l->spdElimina->isEnabled());
                  // Seizure 11 is picked: plate AB999ZZ, held from the seizure date until its
                  // release.
                  QVERIFY(form_DB->TableSequestri->locate("Id", 11));
                  l->spdAvanti->click();
              });
    // Picking mode ends when the modal closes.
    QVERIFY(!l->ModalitaScelta);
    QCOMPARE(fatture->fieldByName("Targa").asString(), "AB999ZZ");
    QCOMPARE(fatture->fieldByName("DataIngressoVeicolo").asDateTime().date(), QDate(2024, 3, 12));
    QCOMPARE(fatture->fieldByName("DataUscitaVeicolo").asDateTime().date(), QDate(2024, 4, 1));
    QVERIFY(Form7->DatiModificati);
    // The customer order carries the seizure's number and date.
    QCOMPARE(valore("select Numero from OrdiniClienti where Fattura_ID = 95").toString(), "7");
    // Picking links nothing.
    QCOMPARE(valore("select Sequestro_ID from fattura where ID = 95").toInt(), 0);
    // Seizure 11 still points at invoice 90.
    QCOMPARE(valore("select Fattura_Id from Sequestri where Id = 11").toInt(), 90);
    // The unsaved pick is dropped and the flag cleared, so the second pick starts from the
    // unchanged invoice 95.
    fatture->cancel();
    Form7->DatiModificati = false;

    // "Indietro" after an earlier pick reports no choice: the invoice stays as it is.
    conModale([] { Form7->btnSequestriClick(); },
              [&](QWidget *) {
                  QVERIFY(form_DB->TableSequestri->locate("Id", 12));
                  l->spdIndietro->click();
              });
    // Invoice 95 had no plate in the fixture and still has none.
    QVERIFY(fatture->fieldByName("Targa").isNull());
    QVERIFY(!Form7->DatiModificati);
    QVERIFY(!l->ModalitaScelta);
}

void TestSequestri::collegamentiDocumenti()
{
    // Seizure 11 is billed by invoice 90, has no quote, and its plate AB999ZZ is also quote 92's.
    nellEditore(11, [](TfrmSequestri_Dettaglio *d) {
        // The invoice link removed, then made again: the invoice made from the seizure comes back.
        dialoghi().expectMessage("Sei sicuro di voler eliminare il riferimento alla fattura?", QMessageBox::Yes);
        d->SpeedButton8->click();
        QVERIFY(d->DatiModificati);
        // The invoice description is empty in the editor after the unlink.
        QVERIFY(d->DBText2->text().isEmpty());
        dialoghi().expectMessage("Attenzione il sequestro e' stato già registrato con la fattura del 01/04/2024 numero:3");
        d->SpeedButton6->click();
        // Billing again finds invoice 90, which already points at seizure 11, and links it back;
        // the database holds 90 afterwards.
        QCOMPARE(valore("select Fattura_Id from Sequestri where Id = 11").toInt(), 90);
        QCOMPARE(d->DBText2->text(), "3 - del 01/04/2024");
        // One quote of the plate: linked without the finder, kept in the editor until saved.
        dialoghi().expectMessage("Preventivo collegato correttamente !");
        d->SpeedButton9->click();
        QCOMPARE(dialoghi().messages().last().caption, "Informazione");
        QCOMPARE(d->DBText1->text(), "6 - del 10/02/2026");
        // The linked quote is not yet stored.
        QCOMPARE(valore("select Preventivo_Id from Sequestri where Id = 11").toInt(), 0);
        // Making the quote when the plate has one: saved, kept, and said.
        dialoghi().expectMessage("Attenzione il preventivo è stato già realizzato");
        d->SpeedButton4->click();
        // SpeedButton4 finds quote 92 for the plate, stores the link and makes no new quote.
        QCOMPARE(valore("select Preventivo_Id from Sequestri where Id = 11").toInt(), 92);
        // A find with nothing to show, whatever the plate filter.
        d->chkFiltroTarga->setChecked(true);
        // The trailing apostrophe checks that the plate is passed to the search as plain text.
        scrivi(d->DBEdit6, "NESSUNA'");
        dialoghi().expectMessage("Attenzione la targa non e' presente nessun record !");
        d->SpeedButton10->click();
        // The plate is restored before nellEditore's Indietro saves the seizure.
        scrivi(d->DBEdit6, "AB999ZZ");
    });
    // Seizure 10 has no invoice and no quote, so both buttons only warn; an empty plate stops
    // SpeedButton4 before it makes a quote.
    nellEditore(10, [](TfrmSequestri_Dettaglio *d) {
        dialoghi().expectMessage("Attenzione non e' collegata nessuna fattura !");
        d->SpeedButton2->click();
        dialoghi().expectMessage("Attenzione non e' collegato nessun preventivo !");
        d->SpeedButton1->click();
        scrivi(d->DBEdit6, "");
        dialoghi().expectMessage("Attenzione manca la targa");
        d->SpeedButton4->click();
        // Restored before saving, as above.
        scrivi(d->DBEdit6, "AB123CD");
    });
    // The quote link removed and saved by "Indietro".
    nellEditore(12, [](TfrmSequestri_Dettaglio *d) {
        dialoghi().expectMessage("Sei sicuro di voler eliminare il riferimento al preventivo?", QMessageBox::Yes);
        d->SpeedButton7->click();
    });
    QCOMPARE(valore("select Preventivo_Id from Sequestri where Id = 12").toInt(), 0);
    // Quote 91 itself stays; only the link goes.
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = 91").toInt(), 1);
}

void TestSequestri::preventivoDellaTargaScritta_data()
{
    QTest::addColumn<qint64>("sequestro");
    QTest::addColumn<QString>("targa");
    QTest::addColumn<qint64>("collegato"); // the quote linked, 0: one made for the plate typed
    // Seizure 10's plate has no quote, the one typed has quote 92.
    QTest::newRow("the plate typed has a quote: linked") << qint64(10) << "AB999ZZ" << qint64(92);
    // Seizure 11's plate has quote 92, the one typed none.
    QTest::newRow("the plate typed has none: one made with it") << qint64(11) << "FF321GG" << qint64(0);
}

void TestSequestri::preventivoDellaTargaScritta()
{
    QFETCH(qint64, sequestro);
    QFETCH(QString, targa);
    QFETCH(qint64, collegato);
    // The quote list makes the quote when the plate has none.
    g_banco.reset();
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaSequestri", "frmGrigliaFatture", "Form7", "frmGrigliaEntiSequestratori", "frmGrigliaPreventivi"}, kFixtureSequestri);
    // Counted before the editor opens, to prove the linked case makes no quote.
    const int preventivi = valore("select count(*) from PreventiTestata").toInt();
    qint64 fatto = 0;
    QString targaFatto;
    nellEditore(sequestro, [&](TfrmSequestri_Dettaglio *d) {
        // The plate is typed but not saved before SpeedButton4, so the quote search must use the
        // typed text.
        scrivi(d->DBEdit6, targa);
        // When the typed plate has a quote, the button links it and only warns.
        if (collegato) {
            dialoghi().expectMessage("Attenzione il preventivo è stato già realizzato");
            d->SpeedButton4->click();
            return;
        }
        conModale([d] { d->SpeedButton4->click(); },
                  [&](QWidget *w) {
                      QCOMPARE(w, static_cast<QWidget *>(frmPreventivi));
                      // The new quote's id and plate are read while it exists; the insert is then
                      // cancelled with Yes.
                      fatto = frmPreventivi->idDocumento();
                      targaFatto = valore(QString("select Targa1 from PreventiTestata where ID = %1").arg(fatto)).toString();
                      dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                      frmPreventivi->spdAnnulla->click();
                  });
    });
    // Indietro saved the typed plate.
    QCOMPARE(valore(QString("select AutoTarga from Sequestri where Id = %1").arg(sequestro)).toString(), targa);
    if (collegato) {
        QCOMPARE(valore(QString("select Preventivo_Id from Sequestri where Id = %1").arg(sequestro)).toLongLong(), collegato);
        QCOMPARE(valore("select count(*) from PreventiTestata").toInt(), preventivi);
        return;
    }
    // The quote was made for the plate typed, not linked to the earlier plate's.
    QVERIFY(fatto > 0);
    QCOMPARE(targaFatto, targa);
    // Not quote 92, which matches seizure 11's earlier plate.
    QVERIFY(valore(QString("select Preventivo_Id from Sequestri where Id = %1").arg(sequestro)).toLongLong() != 92);
}

void TestSequestri::campiObbligatori()
{
    nellEditore(10, [](TfrmSequestri_Dettaglio *d) {
        // Both required fields are emptied to see which one is asked for first.
        scrivi(d->DBEdit20, "");
        scrivi(d->DBEdit21, "");
        // The date is asked first; the editor stays open on it.
        dialoghi().expectMessage("Attenzione manca la data");
        d->spdIndietroClick();
        QVERIFY(d->isVisible());
        // SalvataggioFallito records the refused save.
        QVERIFY(d->SalvataggioFallito);
        scrivi(d->DBEdit20, "13/03/2024");
        dialoghi().expectMessage("Attenzione manca il Numero");
        d->spdIndietroClick();
        QVERIFY(d->isVisible());
        // With both set, nellEditore's Indietro saves the number 8.
        scrivi(d->DBEdit21, "8");
    });
    QCOMPARE(valore("select Numero from Sequestri where Id = 10").toInt(), 8);
}

void TestSequestri::salvataggioEnteNonSalvaIlSequestro()
{
    // A change of the current seizure is pending (its editor has not saved it).
    db::Query *s = form_DB->TableSequestri;
    QVERIFY(s->locate("Id", 10));
    // setAsString puts the table into editing without posting the change.
    s->fieldByName("Note").setAsString("non salvata");
    QVERIFY(s->isEditing());
    // The authority renamed from its own list.
    QVERIFY(form_DB->TableEntiSequestratori->locate("Id", 1));
    // spdAvanti of the authority list opens authority 1 in its editor.
    conModale([] { frmGrigliaEntiSequestratori->spdAvanti->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmEntiSequestratori_Dettaglio));
                  scrivi(frmEntiSequestratori_Dettaglio->DBEdit2, "Polizia Stradale Nord");
                  frmEntiSequestratori_Dettaglio->spdIndietroClick();
              });
    // Renaming authority 1 copies the new name to seizures 10 and 12, which carry it: 2 rows.
    QCOMPARE(valore("select count(*) from Sequestri where EnteSequestratore = 'Polizia Stradale Nord'").toInt(), 2);
    // The seizure was not stored, and its pending change is still there.
    QCOMPARE(valore("select Note from Sequestri where Id = 10").toString(), "Cortile");
    QVERIFY(s->isEditing());
    QCOMPARE(s->fieldByName("Note").asString(), "non salvata");
    // The pending edit is dropped so it does not reach cleanup.
    s->cancel();
}

void TestSequestri::copiaEnteRifiutata()
{
    // The database refuses updates of Sequestri with that message, so copying the new name to the
    // seizures fails.
    testing_support::rifiutaScrittura(form_DB->Connessione, "Sequestri", "update", "sequestro rifiutato");
    // Read before the change so the test can check that the refusal left it as it was.
    const QString prima = valore("select Descrizione from EntiSequestratori where Id = 1").toString();
    QVERIFY(form_DB->TableEntiSequestratori->locate("Id", 1));
    conModale([] { frmGrigliaEntiSequestratori->spdAvanti->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmEntiSequestratori_Dettaglio));
                  scrivi(frmEntiSequestratori_Dettaglio->DBEdit2, "Polizia Stradale Nord");
                  // The archive's refusal is shown; leaving, the change is dropped.
                  dialoghi().expectMessage("sequestro rifiutato");
                  dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::Yes);
                  frmEntiSequestratori_Dettaglio->spdIndietroClick();
                  // Checked inside the modal, so both messages were shown by this one Indietro.
                  QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
              });
    QCOMPARE(valore("select Descrizione from EntiSequestratori where Id = 1").toString(), prima);
    QCOMPARE(valore("select count(*) from Sequestri where EnteSequestratore = 'Polizia Stradale Nord'").toInt(), 0);
    // The authority table's current row shows the old name again, as the database does.
    QCOMPARE(form_DB->TableEntiSequestratori->fieldByName("Descrizione").asString(), prima);
}

void TestSequestri::enteDallEditore()
{
    nellEditore(12, [](TfrmSequestri_Dettaglio *d) {
        // An unsaved change, so SpeedButton5 has something to save first.
        scrivi(d->DBEdit1, "Sotto la tettoia");
        QVERIFY(d->DatiModificati);
        // Opening the authority saves the seizure first, then shows its new name.
        conModale([d] { d->SpeedButton5->click(); },
                  [](QWidget *w) {
                      QCOMPARE(w, static_cast<QWidget *>(frmEntiSequestratori_Dettaglio));
                      scrivi(frmEntiSequestratori_Dettaglio->DBEdit2, "Polstrada");
                      frmEntiSequestratori_Dettaglio->spdIndietroClick();
                  });
        QCOMPARE(valore("select Note from Sequestri where Id = 12").toString(), "Sotto la tettoia");
        // The table is still on seizure 12 after the save and the authority editor.
        QCOMPARE(form_DB->TableSequestri->fieldByName("Id").asLargeInt(), qint64(12));
        QCOMPARE(form_DB->TableSequestri->fieldByName("EnteSequestratore").asString(), "Polstrada");
        // Backspace in the lookup empties the authority's id and name.
        d->DBLookupComboBox4->setFocus();
        QTest::keyClick(d->DBLookupComboBox4, Qt::Key_Backspace);
        // Both the id and the copied name become null.
        QVERIFY(form_DB->TableSequestri->fieldByName("EnteSequestratore_Id").isNull());
        QVERIFY(form_DB->TableSequestri->fieldByName("EnteSequestratore").isNull());
    });
    // Seizure 10 shares authority 1 and got the new name; seizure 12 kept the cleared authority,
    // which nellEditore's Indietro saved.
    QCOMPARE(valore("select EnteSequestratore from Sequestri where Id = 10").toString(), "Polstrada");
    QVERIFY(valore("select EnteSequestratore from Sequestri where Id = 12").isNull());
}

// ---------------------------------------------------------------- prints and main window

void TestSequestriStampe::init()
{
    f = std::make_unique<PrintFixture>();
    // Seizure 30 of the fixture (plate AB'123, invoice 10, quote 20), one released and one with
    // the zero date of older archives.
    for (const char *sql : {
             "update Sequestri set Data = #3/1/2026#, Proprietario = 'Mario Rossi', AutoModello = 'Panda', "
             "EnteSequestratore = 'Polizia Stradale', DataDissequestro = null where Id = 30",
             "insert into Sequestri (Id, Numero, Data, Proprietario, AutoTarga, DataDissequestro) values "
             "(31, 2, #3/2/2026#, 'Luigi Bianchi', 'ZZ999ZZ', #3/10/2026#), "
             "(32, 3, #3/3/2026#, 'Anna Neri', 'KK111KK', #12/30/1899#)",
         })
        f->exec(QString::fromUtf8(sql));
    // Reloaded so the register's query holds the rows just changed.
    form_DB->TableSequestri->requery();
    // Every report is exported to sequestri.pdf.
    prova::esportaStampe(*f, QStringLiteral("*.rpt"), QStringLiteral("sequestri.pdf"));
}

void TestSequestriStampe::cleanup()
{
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f.reset();
}

void TestSequestriStampe::ogniStampa_data()
{
    QTest::addColumn<QString>("pulsante"); // a button of the Stampe tab, or of the seizure editor
    QTest::addColumn<int>("codice");
    QTest::addColumn<QStringList>("presenti");
    QTest::addColumn<QStringList>("assenti");
    QTest::newRow("6 the register") << "btnStampaSequestri" << 6
                                    << QStringList{"Mario Rossi", "Luigi Bianchi", "Anna Neri", "Polizia Stradale", "ZZ999ZZ"}
                                    << QStringList{};
    // Anna Neri's release date is the old zero date, so she counts as held; Luigi Bianchi was
    // released.
    QTest::newRow("29 not released") << "btnStampaSequestriNonDissequestrati" << 29 << QStringList{"Mario Rossi", "Anna Neri"}
                                     << QStringList{"Luigi Bianchi"};
    QTest::newRow("5 the seizure's quote") << "SpeedButton1" << 5 << QStringList{"Deposito", "Mario Rossi"} << QStringList{"Traino"};
    // ORD-10 must be present and ORD-11 absent: the print follows seizure 30's invoice 10.
    QTest::newRow("8 the seizure's invoice") << "SpeedButton2" << 8 << QStringList{"Traino", "Rossi Srl", "ORD-10"}
                                             << QStringList{"ORD-11", "Bianchi Spa"};
}

void TestSequestriStampe::ogniStampa()
{
    QFETCH(QString, pulsante);
    QFETCH(int, codice);
    QFETCH(QStringList, presenti);
    QFETCH(QStringList, assenti);
    QToolButton *b = nullptr;
    // Names starting with btnStampa are on the Stampe tab; the others are buttons of the seizure
    // editor.
    if (pulsante.startsWith("btnStampa")) {
        b = Form1->pgcBarra->widget(TForm1::tabStampe)->findChild<QToolButton *>(pulsante);
    } else {
        // The invoice list stands elsewhere: the seizure's own documents are printed.
        QVERIFY(form_DB->TableSequestri->locate("Id", 30));
        // Table3 is moved to invoice 11 on purpose, so a print that used the invoice list's
        // current row instead of the seizure's invoice would fail the ORD checks.
        QVERIFY(form_DB->Table3->locate("ID", 11));
        b = frmSequestri_Dettaglio->findChild<QToolButton *>(pulsante);
    }
    QVERIFY2(b, qPrintable(pulsante));
    QVERIFY(b->isEnabled());
    b->click();
    QCOMPARE(CodiceStampa, codice);
    // DaSequestro must be false again once the print is done.
    QVERIFY(!DaSequestro);
    QVERIFY2(QFile::exists(FileEsportazioneStampa), qPrintable(f->seams.dialogs.report()));
    const QString testo = prova::testoPdf(FileEsportazioneStampa);
    for (const QString &t : presenti) QVERIFY2(testo.contains(t), qPrintable(t + "\n" + testo));
    for (const QString &t : assenti) QVERIFY2(!testo.contains(t), qPrintable(t + "\n" + testo));
}

void TestSequestriStampe::abbinaTargheDalMenu()
{
    // Seizure 30 unlinked; invoices 10 and 11 carry its plate AB'123: the latest is taken.
    f->exec("update Sequestri set Fattura_Id = 0, Fatturato = false, Preventivo_Id = 0 where Id = 30");
    // Quote 20's plate is stored in lower case with the apostrophe, so the match must ignore case
    // and read the apostrophe as text.
    f->exec("update PreventiTestata set Targa1 = 'ab''123' where ID = 20");
    // F2 in the path box shows the maintenance buttons.
    Form1->Memo1->setFocus();
    QTest::keyClick(Form1->Memo1, Qt::Key_F2);
    QVERIFY(!Form1->Button3->isHidden());
    f->seams.dialogs.expectMessage("Aggiornamento Avvenuto con successo!");
    Form1->Button3->click();
    // The message reports how many seizures were linked to an invoice: 1 here.
    QVERIFY(f->seams.dialogs.messages().last().text.contains("collegati a una fattura: 1"));
    QCOMPARE(f->scalar("select Fattura_Id from Sequestri where Id = 30").toInt(), 11);
    QVERIFY(f->scalar("select Fatturato from Sequestri where Id = 30").toBool());
    // The descriptions are written as number, " - del ", date.
    QCOMPARE(f->scalar("select Fattura_Descrizione from Sequestri where Id = 30").toString(), "2 - del 09/03/2026");
    QCOMPARE(f->scalar("select Preventivo_Id from Sequestri where Id = 30").toInt(), 20);
    QCOMPARE(f->scalar("select Preventivo_Descrizione from Sequestri where Id = 30").toString(), "1 - del 01/03/2026");
}

void TestSequestriStampe::menuApreInGestione()
{
    // After a document editor picked from it, the menu opens the register for management.
    frmGrigliaSequestri->ModalitaScelta = true;
    form_DB->TableSequestri->setFilter("Numero = 2");
    // menuButton finds the Sequestri entry of the customer documents tab.
    QToolButton *b = Form1->menuButton(TForm1::tabDocClienti, "Sequestri");
    QVERIFY(b && b->isEnabled());
    conModale([b] { b->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmGrigliaSequestri));
                  QVERIFY(!frmGrigliaSequestri->ModalitaScelta);
                  QVERIFY(frmGrigliaSequestri->spdInserisci->isEnabled());
                  // The Numero = 2 filter was dropped: all three seizures, 30, 31 and 32, are
                  // listed.
                  QCOMPARE(form_DB->TableSequestri->recordCount(), 3);
                  form_DB->TableSequestri->setFilter("Numero = 3");
                  frmGrigliaSequestri->spdIndietro->click();
              });
    // The filter set inside is cleared again when the register is left.
    QVERIFY(form_DB->TableSequestri->filter().isEmpty());
}

#include "moc_tst_sequestri.cpp"
