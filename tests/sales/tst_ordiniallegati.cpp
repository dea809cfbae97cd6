/*
 * Tests the invoice form's orders and attachments sections by clicking Form7's buttons and the
 * buttons of the modal editors they open, then checking both the editors' state and the archive's
 * rows. init builds a fresh archive in which invoice 1 is current and invoice 2 already owns one
 * order (Id 40) and one attachment (Id 50). Counts filtered on invoice 1 therefore measure only
 * what a test adds, and the unfiltered counts show that invoice 2's rows survive. conModale
 * triggers the button and runs its second lambda while the editor is shown. Every dialog answer is
 * queued on dialoghi() before the click that raises it, and cleanup checks the dialog log last.
 */
#include "tst_ordiniallegati.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixturePagine.h"
#include "data/DB.h"
#include "db/Query.h"
#include "sales/EditorFattura.h"
#include "sales/ModificaAllegati.h"
#include "sales/ModificaOrdiniClienti.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Recreated by init and released by cleanup, so the files written by fileEsistente last for one
// test only.
std::unique_ptr<QTemporaryDir> g_cartella;

// Empties the box as a user would (focus, select all, Delete) and then types the text key by key,
// so the edit's own key handling runs; an empty text leaves the box empty.
void scriviAllegati(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
}

// Reads the visibility of the toolbar action that carries spdAnnulla, not of the button itself, so
// the answer still means something after the form is hidden; it returns false if spdAnnulla is not
// on ToolBar2.
bool annullaVisibileAllegati(forms::DetailForm *d)
{
    for (QAction *a : d->ToolBar2->actions())
        if (d->ToolBar2->widgetForAction(a) == d->spdAnnulla) return a->isVisible();
    return false;
}

// Writes a tiny PDF header to verbale.pdf in the test's folder and returns the full path, giving
// the editor's existence check a real file.
QString fileEsistente()
{
    const QString percorso = g_cartella->filePath("verbale.pdf");
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    f.write("%PDF-1.4\n");
    return percorso;
}

} // namespace

// The two extra rows belong to invoice 2. puntaFattura(1) selects invoice 1 before Form7 is shown,
// so the new and edit buttons work on invoice 1.
void TestOrdiniAllegati::init()
{
    g_cartella = std::make_unique<QTemporaryDir>();
    g_banco = fixture_pagine::banco({"Form7", "frmModificaOrdiniClienti", "frmModifica_Fattura_Allegati"},
                                    {"insert into OrdiniClienti (Id, Fattura_ID, Numero, Data) values (40, 2, 'ALTRA', #1/2/2026#)",
                                     "insert into Fattura_Allegati (Id, Fattura_Id, NomeAttachment) values (50, 2, 'altra')"});
    fixture_pagine::puntaFattura(1);
    Form7->show();
}

// The dialog log is read before the archive and folder are released, and the verdict is asserted
// last so a failing check still tears everything down.
void TestOrdiniAllegati::cleanup()
{
    Form7->hide();
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    g_cartella.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestOrdiniAllegati::ordineNuovoAnnullato()
{
    TfrmModificaOrdiniClienti *f = frmModificaOrdiniClienti;
    conModale([] { Form7->SpeedButton18->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  QCOMPARE(w->windowTitle(), QString("Ordini Clienti"));
                  QVERIFY(annullaVisibileAllegati(f));
                  QVERIFY(f->DatiModificati);
                  // Stored before the editor shows it, with the invoice's id and date.
                  QCOMPARE(valore("select count(*) from OrdiniClienti where Fattura_ID = 1").toInt(), 1);
                  QCOMPARE(f->DBData->text(), QString("10/03/2026"));
                  // No keeps the row and the form.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
                  f->spdAnnulla->click();
                  QVERIFY(f->isVisible());
                  QCOMPARE(valore("select count(*) from OrdiniClienti where Fattura_ID = 1").toInt(), 1);
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  f->spdAnnulla->click();
              });
    // After Yes the editor closes, its Annulla action is hidden again, and only invoice 2's order
    // is left, so invoice 1's order grid is empty.
    QVERIFY(!f->isVisible());
    QVERIFY(!annullaVisibileAllegati(f));
    QCOMPARE(valore("select count(*) from OrdiniClienti").toInt(), 1);
    QCOMPARE(Form7->DBGrid1->model()->rowCount(), 0);
}

// The rows follow the save's order of checks: the number before the date, so an empty number is
// reported even with a valid date, and an impossible date such as 32/13/2026 counts as a missing
// one.
void TestOrdiniAllegati::ordineCampiRichiesti_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("nothing typed") << "" << "10/03/2026" << "E' necessario salvare il numero di Ordine!!!";
    QTest::newRow("number without date") << "PO-1" << "" << "E' necessario salvare la data di Ordine!!!";
    QTest::newRow("a date that is no date") << "PO-1" << "32/13/2026" << "E' necessario salvare la data di Ordine!!!";
}

void TestOrdiniAllegati::ordineCampiRichiesti()
{
    QFETCH(QString, numero);
    QFETCH(QString, data);
    QFETCH(QString, messaggio);
    TfrmModificaOrdiniClienti *f = frmModificaOrdiniClienti;
    conModale([] { Form7->SpeedButton18->click(); },
              [&](QWidget *w) {
                  // Waits until the editor is the active window so the key clicks in
                  // scriviAllegati reach its boxes.
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  scriviAllegati(f->DBNumero, numero);
                  scriviAllegati(f->DBData, data);
                  dialoghi().expectMessage(messaggio);
                  f->spdIndietro->click();
                  QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di Avviso!!"));
                  QVERIFY(f->isVisible());
                  QVERIFY(f->SalvataggioFallito);
                  // Focus goes to the box the warning names: DBNumero when the number is empty,
                  // DBData otherwise.
                  QCOMPARE(QApplication::focusWidget(),
                           static_cast<QWidget *>(numero.isEmpty() ? f->DBNumero : f->DBData));
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  f->spdAnnulla->click();
              });
    // Annulla with Yes removes the order that the failed save left behind, so invoice 1 owns none.
    QCOMPARE(valore("select count(*) from OrdiniClienti where Fattura_ID = 1").toInt(), 0);
}

// The date box is not touched, so the stored date is the invoice's 10/03/2026 that the new order
// received. The apostrophe in COMM'1 checks that quoted text is stored as typed.
void TestOrdiniAllegati::ordineCompletato()
{
    TfrmModificaOrdiniClienti *f = frmModificaOrdiniClienti;
    conModale([] { Form7->SpeedButton18->click(); },
              [&](QWidget *) {
                  scriviAllegati(f->DBNumero, "PO-1");
                  scriviAllegati(f->DBCodiceCig, "CIG123");
                  scriviAllegati(f->DBCodiceCup, "CUP9");
                  scriviAllegati(f->DBCodiceCommessaConvenzione, "COMM'1");
                  scriviAllegati(f->DBNote, "solo nota");
                  f->spdIndietro->click();
              });
    QVERIFY(!f->isVisible());
    QVERIFY(!f->DatiModificati);
    db::Query q(&form_DB->Connessione);
    q.setSql("select * from OrdiniClienti where Fattura_ID = 1");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QStringList valori;
    for (const char *c : {"Numero", "Data", "CodiceCig", "CodiceCup", "CodiceCommessaConvenzione", "Note"})
        valori << q.fieldByName(c).asString();
    QCOMPARE(valori, QStringList({"PO-1", "10/03/2026", "CIG123", "CUP9", "COMM'1", "solo nota"}));
    // Invoice 1's order grid shows the saved order.
    QCOMPARE(Form7->DBGrid1->model()->rowCount(), 1);
}

void TestOrdiniAllegati::ordineModificaEElimina()
{
    // Written straight into the archive; the requery lets the form's table see order 41 before
    // SpeedButton20 opens it for editing.
    g_banco->esegui("insert into OrdiniClienti (Id, Fattura_ID, Numero, Data) values (41, 1, 'PO-7', #3/1/2026#)");
    form_DB->TableOrdiniClienti->requery();
    TfrmModificaOrdiniClienti *f = frmModificaOrdiniClienti;
    conModale([] { Form7->SpeedButton20->click(); },
              [&](QWidget *) {
                  // Editing an existing order hides Annulla.
                  QVERIFY(!annullaVisibileAllegati(f));
                  QCOMPARE(f->DBNumero->text(), QString("PO-7"));
                  scriviAllegati(f->DBNumero, "PO-8");
                  f->spdIndietro->click();
              });
    QCOMPARE(valore("select Numero from OrdiniClienti where Id = 41").toString(), QString("PO-8"));
    // No keeps both orders. Yes deletes order 41, leaving only invoice 2's order 40, and reports
    // with a "Messaggio di avviso" caption.
    dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::No);
    Form7->SpeedButton7->click();
    QCOMPARE(valore("select count(*) from OrdiniClienti").toInt(), 2);
    dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::Yes);
    Form7->SpeedButton7->click();
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from OrdiniClienti").toInt(), 1);
    // Without orders, nothing is asked.
    Form7->SpeedButton7->click();
    // No message is queued for these two clicks, so only cleanup's dialog check covers them.
    Form7->SpeedButton20->click();
}

// The new attachment is stored as soon as the editor opens: invoice 1 already counts one inside
// the modal. The editor carries help context 800.
void TestOrdiniAllegati::allegatoNuovoAnnullato()
{
    TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
    conModale([] { Form7->spdInserisciAllegato->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  QCOMPARE(w->windowTitle(), QString("Allegati"));
                  QCOMPARE(w->property("helpContext").toInt(), 800);
                  QVERIFY(annullaVisibileAllegati(f));
                  QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 1);
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
                  f->spdAnnulla->click();
                  QVERIFY(f->isVisible());
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  f->spdAnnulla->click();
              });
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 0);
    // Invoice 2's attachment 50 is untouched by the cancellation.
    QCOMPARE(valore("select count(*) from Fattura_Allegati").toInt(), 1);
}

void TestOrdiniAllegati::allegatoNuovoLasciatoVuoto()
{
    TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
    // Left at once: no empty attachment stays behind to break the e-invoice.
    conModale([] { Form7->spdInserisciAllegato->click(); }, [&](QWidget *) { f->spdIndietro->click(); });
    QVERIFY(!f->isVisible());
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 0);
    QCOMPARE(valore("select count(*) from Fattura_Allegati").toInt(), 1);
    // DBGrid13 lists invoice 1's attachments and is empty.
    QCOMPARE(Form7->DBGrid13->model()->rowCount(), 0);
}

// "esiste" becomes the path of a file that is written when the row runs, because the folder exists
// only then. The rows follow the checks' order (name, path, existence), and each one names the
// object that must get focus.
void TestOrdiniAllegati::allegatoControlli_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("percorso"); // "esiste" for a file that exists
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");
    QTest::newRow("no name") << "" << "esiste" << "Attenzione manca il nome dell'allegato" << "DBNomeAttachment";
    QTest::newRow("no path") << "Verbale" << "" << "Attenzione manca il Percorso dell'allegato" << "DBPercorsoCompleto";
    QTest::newRow("no such file") << "Verbale" << "/nessuna/cartella/verbale.pdf"
                                  << "Attenzione il File non risulta esistere nel percorso definito !"
                                  << "DBPercorsoCompleto";
}

void TestOrdiniAllegati::allegatoControlli()
{
    QFETCH(QString, nome);
    QFETCH(QString, percorso);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    if (percorso == "esiste") percorso = fileEsistente();
    TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
    conModale([] { Form7->spdInserisciAllegato->click(); },
              [&](QWidget *w) {
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  scriviAllegati(f->DBNomeAttachment, nome);
                  scriviAllegati(f->DBPercorsoCompleto, percorso);
                  f->DatiModificati = true; // what typing a character does
                  dialoghi().expectMessage(messaggio);
                  f->spdIndietro->click();
                  // These warnings use the caption "Messaggio di errore", unlike the order
                  // editor's "Messaggio di Avviso!!".
                  QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
                  QVERIFY(f->isVisible());
                  QVERIFY(QApplication::focusWidget());
                  // Compared by object name because the fuoco column holds names, not pointers.
                  QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  f->spdAnnulla->click();
              });
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 0);
}

void TestOrdiniAllegati::allegatoCercaEModifica()
{
    const QString file = fileEsistente();
    TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
    conModale([] { Form7->spdInserisciAllegato->click(); },
              [&](QWidget *) {
                  scriviAllegati(f->DBNomeAttachment, "Verbale");
                  scriviAllegati(f->DBFormatoAttachment, "PDF");
                  // A cancelled dialog changes nothing; a chosen file fills the path.
                  dialoghi().queueOpenFile(QString());
                  f->Cerca->click();
                  QCOMPARE(f->DBPercorsoCompleto->text(), QString());
                  dialoghi().queueOpenFile(file);
                  // Cleared so the check below shows that choosing a file is what marks the record
                  // modified.
                  f->DatiModificati = false;
                  f->Cerca->click();
                  QVERIFY(f->DatiModificati);
                  QCOMPARE(f->DBPercorsoCompleto->text(), file);
                  f->spdIndietro->click();
              });
    QVERIFY(!f->isVisible());
    // Indietro saved both the chosen path and the typed format.
    QCOMPARE(valore("select PercorsoCompleto from Fattura_Allegati where Fattura_Id = 1").toString(), file);
    QCOMPARE(valore("select FormatoAttachment from Fattura_Allegati where Fattura_Id = 1").toString(), QString("PDF"));
    // A later "Modifica" shows the editor without "Annulla", and Indietro without changes saves nothing.
    conModale([] { Form7->spdModificaAllegato->click(); },
              [&](QWidget *) {
                  QVERIFY(!annullaVisibileAllegati(f));
                  QCOMPARE(f->DBNomeAttachment->text(), QString("Verbale"));
                  f->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 1);
}

void TestOrdiniAllegati::allegatoElimina()
{
    // Two attachments (51, 52) are added to invoice 1 and the form's table is requeried to see
    // them.
    g_banco->esegui("insert into Fattura_Allegati (Id, Fattura_Id, NomeAttachment) values (51, 1, 'uno'), (52, 1, 'due')");
    form_DB->TableFatturaAllegati->requery();
    dialoghi().expectMessage("Sei sicuro di voler eliminare il Record dell'Allegato ?", QMessageBox::No);
    Form7->spdEliminaAllegato->click();
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 2);
    dialoghi().expectMessage("Sei sicuro di voler eliminare il Record dell'Allegato ?", QMessageBox::Yes);
    Form7->spdEliminaAllegato->click();
    // Yes deletes only the current attachment; the other stays in the archive and in DBGrid13.
    QCOMPARE(valore("select count(*) from Fattura_Allegati where Fattura_Id = 1").toInt(), 1);
    QCOMPARE(Form7->DBGrid13->model()->rowCount(), 1);
}

#include "moc_tst_ordiniallegati.cpp"
