/*
 * Tests the invoice editor Form7 on a bench built from a fixture, with invoice 1 current unless a
 * test points elsewhere. Each test builds the bench through avvia with the forms it needs and
 * extra SQL, drives buttons, lookups and modal windows, then checks both the widgets and the
 * tables through valore. Modal forms are handled by conModale: the first lambda triggers the
 * window and the second acts inside it, so every assertion about that window runs while it is
 * open. cleanup checks that every expected message box was consumed and releases the bench, so
 * each test starts from fresh fixture data.
 */
#include "tst_paginefattura.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixturePagine.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "masterdata/Aspetto.h"
#include "masterdata/Porto.h"
#include "sales/EditorFattura.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Every test starts here: the bench holds only the named forms, so a button whose form is absent
// can be checked as disabled, and the extra SQL statements shape the fixture before invoice 1 is
// made current.
void avvia(const QStringList &forms, const QStringList &altre = {})
{
    g_banco = fixture_pagine::banco(forms, altre);
    fixture_pagine::puntaFattura(1);
}

// Select-all followed by Delete empties the box first, so the typed text replaces whatever the
// record held rather than being appended to it.
void scriviPagine(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// The colours of one cell of a grid as drawn: the background at the cell's right end, and the
// darkest pixel (the text).
struct Cella {
    QColor sfondo;
    // Gray level from 0 to 255. It starts at 255 and only goes down, so a cell with black text
    // ends at 0.
    int testoPiuScuro;
};
Cella cella(ui::DBGrid *g, int riga, int colonna)
{
    // The cell is measured from a grab of the viewport, so the colours are the ones actually
    // painted, including selection and row highlighting.
    const QImage img = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(g->model()->index(riga, colonna));
    // The background is sampled 3 pixels inside the right edge on the middle line, which is
    // assumed to be past the end of the text. The minimum then scans every pixel of the cell's
    // rectangle.
    Cella c{img.pixelColor(r.right() - 3, r.center().y()), 255};
    for (int x = r.left(); x < r.right(); ++x)
        for (int y = r.top(); y < r.bottom(); ++y) c.testoPiuScuro = qMin(c.testoPiuScuro, qGray(img.pixel(x, y)));
    return c;
}

} // namespace

void TestPagineFattura::cleanup()
{
    if (!g_banco) return;
    // Both values are read while the bench still exists. The bench is released before QVERIFY2
    // because a failing check returns at once, and the bench would otherwise outlive the failed
    // test.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// The fixture's invoice has three instalments and only the first is paid. The test checks the paid
// colour, the selection colour and a plain row side by side.
void TestPagineFattura::scadenzePagateAzzurre()
{
    avvia({"Form7"});
    Form7->resize(1100, 700);
    Form7->show();
    // Painting happens only once the window is exposed, so the pixel grab below depends on this
    // wait.
    QVERIFY(QTest::qWaitForWindowExposed(Form7, testing_support::limiteAttesa()));
    ui::DBGrid *g = Form7->DBGrid3;
    QCOMPARE(g->model()->rowCount(), 3);
    QCOMPARE(g->toolTip(), QString("Le righe azzurre sono state già pagate"));
    // The second instalment is current: the selection colour stays, the text is black on it.
    form_DB->TableFatturaScadenze->setCurrentIndex(1);
    // Lets the grid repaint with the new current row before its viewport is grabbed.
    QApplication::processEvents();
    const Cella pagata = cella(g, 0, 0);
    const Cella selezionata = cella(g, 1, 0);
    const Cella normale = cella(g, 2, 0);
    QCOMPARE(pagata.sfondo, QColor(0, 255, 255));
    QVERIFY(normale.sfondo != QColor(0, 255, 255));
    QVERIFY(selezionata.sfondo != QColor(0, 255, 255));
    // Three different backgrounds (paid, selected, plain) with the text at gray 0 on each of them
    // show that neither the paid colour nor the selection hides the text.
    QVERIFY(selezionata.sfondo != normale.sfondo);
    for (const Cella &c : {pagata, selezionata, normale}) QCOMPARE(c.testoPiuScuro, 0);
    Form7->hide();
}

void TestPagineFattura::aggiungiScadenza()
{
    // The detail form is registered before the bench is built, so Form7's add button finds it and
    // is enabled.
    fixture_pagine::registraDettaglioScadenze();
    avvia({"Form7", "frmScadenziarioDettaglio"});
    Form7->show();
    QVERIFY(Form7->spdInserisciPiccolo->isEnabled());
    // The registry entry's current instance is what the add button shows modally, and the first
    // check inside the lambda relies on that.
    auto *dettaglio = qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("frmScadenziarioDettaglio")->corrente());
    QVERIFY(dettaglio);
    bool annullaVisibile = false;
    conModale([] { Form7->spdInserisciPiccolo->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(dettaglio));
                  for (QAction *a : dettaglio->ToolBar2->actions())
                      if (dettaglio->ToolBar2->widgetForAction(a) == dettaglio->spdAnnulla) annullaVisibile = a->isVisible();
                  QCOMPARE(dettaglio->findChild<QLabel *>("Label2")->text(), QString("Cliente"));
                  QVERIFY(!dettaglio->findChild<QWidget *>("LookFornitori")->isVisibleTo(dettaglio));
                  QVERIFY(dettaglio->findChild<QWidget *>("LookClienti")->isVisibleTo(dettaglio));
                  // The detail is on the new instalment.
                  QCOMPARE(form_DB->TableFatturaScadenze->fieldByName("Numero").asInteger(), 4);
                  dettaglio->spdIndietro->click();
              });
    // Recorded inside the modal window and checked here, after it has closed. A failing check
    // inside the lambda would only leave the lambda.
    QVERIFY(annullaVisibile);
    // The fixture's 3 instalments plus the new one give 4. The new row takes its bank, payment
    // method and customer values from the invoice and gets a zero amount.
    QCOMPARE(valore("select count(*) from FatturaScadenze where Fattura_ID = 1").toInt(), 4);
    db::Query q(&form_DB->Connessione);
    q.setSql("select * from FatturaScadenze where Numero = 4");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Fattura_ID").asInteger(), 1);
    QCOMPARE(q.fieldByName("DataScadenza").asString(), QString("15/03/2026"));
    QCOMPARE(q.fieldByName("Tipo").asString(), QString("F"));
    QCOMPARE(q.fieldByName("Pagato").asBoolean(), false);
    QCOMPARE(q.fieldByName("Importo").asFloat(), 0.0);
    QCOMPARE(q.fieldByName("ModPagamento_Id").asInteger(), 2);
    QCOMPARE(q.fieldByName("Banca_ID").asInteger(), 3);
    QCOMPARE(q.fieldByName("Cliente_id").asInteger(), 5);
    // Nothing else is recomputed: the others keep their amounts.
    QCOMPARE(valore("select sum(Importo) from FatturaScadenze").toDouble(), 300.0);
    // A later change shows the detail without "Annulla".
    conModale([] { Form7->spdModificaPiccolo->click(); },
              [&](QWidget *) {
                  for (QAction *a : dettaglio->ToolBar2->actions())
                      if (dettaglio->ToolBar2->widgetForAction(a) == dettaglio->spdAnnulla) annullaVisibile = a->isVisible();
                  dettaglio->spdIndietro->click();
              });
    QVERIFY(!annullaVisibile);
    Form7->hide();
}

void TestPagineFattura::pulsantiSenzaForm()
{
    // Only the editor: the forms its buttons open are not there.
    avvia({"Form7"});
    Form7->show();
    // Form7 alone is registered, so every one of these nine buttons must be disabled. The object
    // name in the message says which one was not.
    for (QToolButton *b : {Form7->spdInserisciPiccolo, Form7->spdModificaPiccolo, Form7->btnSequestri, Form7->SpeedButton23,
                           Form7->SpeedButton24, Form7->SpeedButton6, Form7->SpeedButton21, Form7->SpeedButton18,
                           Form7->spdInserisciAllegato})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(Form7->findChild<QToolButton *>("btnSequestri"), Form7->btnSequestri);
    // Called anyway, the add stores no instalment nobody could fill.
    Form7->spdInserisciPiccoloClick();
    Form7->SpeedButton18Click();
    Form7->spdInserisciAllegatoClick();
    QCOMPARE(valore("select count(*) from FatturaScadenze").toInt(), 3);
    QCOMPARE(valore("select count(*) from OrdiniClienti").toInt(), 0);
    QCOMPARE(valore("select count(*) from Fattura_Allegati").toInt(), 0);
    Form7->hide();
}

void TestPagineFattura::eliminaScadenza_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<int>("risposta");
    QTest::addColumn<int>("scadenze");
    QTest::addColumn<int>("movimenti");
    // In each row the last two numbers are the instalments and the finanzia rows left afterwards.
    // With the option on and "Yes", instalment 1 and the movement linked to it go (3→2, 2→1). With
    // the option off only the instalment goes. "No" keeps all 3 and 2.
    QTest::newRow("option on: its payment goes") << true << int(QMessageBox::Yes) << 2 << 1;
    QTest::newRow("option off: only the instalment") << false << int(QMessageBox::Yes) << 2 << 2;
    QTest::newRow("No keeps both") << true << int(QMessageBox::No) << 3 << 2;
}

void TestPagineFattura::eliminaScadenza()
{
    QFETCH(bool, opzione);
    QFETCH(int, risposta);
    QFETCH(int, scadenze);
    QFETCH(int, movimenti);
    // Movement 1 is tied to instalment 1. Movement 2 is tied only to the invoice (instalment id
    // 0), so it is never removed with an instalment.
    avvia({"Form7"}, {QString("update opzioni set DuplicaFatturazioneInPrimaNota = %1").arg(opzione ? "true" : "false"),
                      "insert into finanzia (ID, Tipo, Fattura_ID, FatturaScadenze_Id, Uscita) values "
                      "(1, 'A', 1, 1, 100), (2, '1', 1, 0, 0)"});
    // Row 0 is the instalment that movement 1 points to.
    form_DB->TableFatturaScadenze->setCurrentIndex(0);
    dialoghi().expectMessage("Sei sicuro di voler eliminare il Record?", QMessageBox::StandardButton(risposta));
    Form7->spdEliminaPiccolo->click();
    // The last recorded message is the confirmation itself, so its caption can be checked whatever
    // the answer was.
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from FatturaScadenze").toInt(), scadenze);
    QCOMPARE(valore("select count(*) from finanzia").toInt(), movimenti);
    QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), scadenze);
    // Each instalment in the fixture is worth 100, so 2 remaining rows sum to 200 and 3 sum to
    // 300.
    QCOMPARE(valore("select sum(Importo) from FatturaScadenze").toDouble(), 100.0 * scadenze);
}

void TestPagineFattura::trasportoBackspaceSvuota()
{
    // Invoice 1 is given a port, an appearance and a person so that all three lookups on the
    // transport page start with text in them.
    avvia({"Form7"}, {"update fattura set Porto_ID = 1, Aspetto_ID = 1, Personale_ID = 1 where ID = 1"});
    fixture_pagine::puntaFattura(1);
    Form7->show();
    Form7->PageControl1->setCurrentIndex(3);
    for (ui::DBLookupComboBox *l : {Form7->DBLookupComboBox7, Form7->DBLookupComboBox9, Form7->DBLookupComboBox10}) {
        QVERIFY2(!l->currentText().isEmpty(), qPrintable(l->objectName()));
        // Cleared before each key so that each lookup must set the flag on its own.
        Form7->DatiModificati = false;
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Backspace);
        QVERIFY2(l->currentText().isEmpty(), qPrintable(l->objectName()));
        QVERIFY2(Form7->DatiModificati, qPrintable(l->objectName()));
    }
    // Clearing the lookups puts the invoice record into editing with the three ids null. Nothing
    // has been saved yet.
    QVERIFY(form_DB->Table3->isEditing());
    for (const char *campo : {"Porto_ID", "Aspetto_ID", "Personale_ID"})
        QVERIFY2(form_DB->Table3->fieldByName(campo).isNull(), campo);
    // A pick marks the invoice modified.
    Form7->DatiModificati = false;
    const int i = Form7->DBLookupComboBox7->findText("Franco fabbrica");
    QVERIFY(i >= 0);
    Form7->DBLookupComboBox7->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand to run the editor's handler for a user's pick.
    Q_EMIT Form7->DBLookupComboBox7->activated(i);
    QVERIFY(Form7->DatiModificati);
    QCOMPARE(form_DB->Table3->fieldByName("Porto_ID").asInteger(), 1);
    // Drops the pending edit so that nothing is written to the invoice before the test ends.
    form_DB->Table3->cancel();
    Form7->hide();
}

void TestPagineFattura::portoPiuAggiungeTermine()
{
    avvia({"Form7", "frmPorto"});
    Form7->show();
    QVERIFY(Form7->SpeedButton6->isEnabled());
    // "+" opens frmPorto modally. The two fields are typed into it and "Indietro" stores the new
    // term.
    conModale([] { Form7->SpeedButton6->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmPorto));
                  scriviPagine(frmPorto->DBEdit1, "CIF");
                  scriviPagine(frmPorto->DBEdit2, "Porto franco");
                  frmPorto->spdIndietro->click();
              });
    QCOMPARE(valore("select Codice from FatturaPorto where Descrizione = 'Porto franco'").toString(), QString("CIF"));
    // Offered by the lookup at once.
    QVERIFY(Form7->DBLookupComboBox7->findText("Porto franco") >= 0);
    // "+" then "Indietro" without typing stores nothing and leaves no blank row pending.
    conModale([] { Form7->SpeedButton6->click(); }, [&](QWidget *) { frmPorto->spdIndietro->click(); });
    // The fixture's one term plus the one just added gives 2. The empty second visit adds neither
    // a row nor a lookup entry, and leaves the table out of editing.
    QCOMPARE(valore("select count(*) from FatturaPorto").toInt(), 2);
    QVERIFY(!form_DB->TablePorto->isEditing());
    QCOMPARE(Form7->DBLookupComboBox7->count(), 2);
    Form7->hide();
}

void TestPagineFattura::aspettoPiuAggiungeTermine()
{
    avvia({"Form7", "frmAspetto"});
    Form7->show();
    conModale([] { Form7->SpeedButton21->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmAspetto));
                  scriviPagine(frmAspetto->DBEdit2, "Sfuso");
                  // The term is saved explicitly before leaving. The check on "Scatole" shows that
                  // the existing entry remains in the reloaded lookup.
                  frmAspetto->bitSalva->click();
                  frmAspetto->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from FatturaAspetto").toInt(), 2);
    QVERIFY(Form7->DBLookupComboBox9->findText("Sfuso") >= 0);
    QVERIFY(Form7->DBLookupComboBox9->findText("Scatole") >= 0);
    Form7->hide();
}

void TestPagineFattura::importaPreventivoEAnnulla()
{
    avvia({"Form7"});
    Form7->show();
    // Fills the lookup of quotes for invoice 1's customer before it is read.
    Form7->ricaricaPreventivi();
    ui::DBLookupComboBox *l = Form7->DBLookupComboBox3;
    // Only the customer's quote not invoiced.
    QCOMPARE(l->count(), 1);
    QCOMPARE(l->itemText(0), QString("numero 7 Data: 20/02/2026"));
    Form7->DatiModificati = false;
    l->setCurrentIndex(0);
    // The emitted activated signal runs the import. Quote 12's three rows are copied with its
    // accounts, marked with a note, and the quote is flagged as invoiced.
    Q_EMIT l->activated(0);
    QCOMPARE(valore("select count(*) from fattdett where NumFatt = 1 and Prev_ID = 12").toInt(), 3);
    QCOMPARE(valore("select ContabilitaConti_ID from fattdett where Prev_ID = 12 and TipoRiga = 'T'").toInt(), 102);
    QCOMPARE(valore("select ContabilitaConti_ID from fattdett where Prev_ID = 12 and TipoRiga = 'S'").toInt(), 103);
    QCOMPARE(valore("select count(*) from fattdett where Prev_ID = 12 and Note = 'Preventivo numero 7'").toInt(), 3);
    QCOMPARE(valore("select Fatturato from PreventiTestata where ID = 12").toInt(), 1);
    // The editor shows the rows and the link, and the quote has left the lookup.
    QCOMPARE(form_DB->Table4->recordCount(), 4);
    QCOMPARE(Form7->DBGrid5->model()->rowCount(), 1);
    QCOMPARE(Form7->DBGrid5->model()->index(0, 0).data().toString(), QString("7"));
    QCOMPARE(l->count(), 0);
    QVERIFY(!Form7->DatiModificati);

    // Undoing removes the imported rows and the link, clears the flag and puts the quote back in
    // the lookup. Unlike the import, the undo marks the invoice as modified.
    Form7->BitBtn1->click();
    QCOMPARE(valore("select count(*) from fattdett where NumFatt = 1").toInt(), 1);
    QCOMPARE(valore("select count(*) from FatturaPreventiviRighe").toInt(), 0);
    QCOMPARE(valore("select Fatturato from PreventiTestata where ID = 12").toInt(), 0);
    QCOMPARE(form_DB->Table4->recordCount(), 1);
    QCOMPARE(Form7->DBGrid5->model()->rowCount(), 0);
    QCOMPARE(l->count(), 1);
    QVERIFY(Form7->DatiModificati);
    // Nothing to undo: nothing happens.
    Form7->BitBtn1->click();
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 1);
    Form7->hide();
}

void TestPagineFattura::preventiviSenzaCliente()
{
    // A quote with customer 0 must not be offered for invoice 2.
    avvia({"Form7"}, {"insert into PreventiTestata (ID, Numero, Cliente_ID, Data) values (15, 10, 0, #2/23/2026#)"});
    fixture_pagine::puntaFattura(2);
    Form7->ricaricaPreventivi();
    QCOMPARE(Form7->DBLookupComboBox3->count(), 0);
}

void TestPagineFattura::importaSenzaPreventivo()
{
    avvia({"Form7"});
    fixture_pagine::puntaFattura(2);
    Form7->ricaricaPreventivi();
    dialoghi().expectMessage("Attenzione è necessario salvare la fattura prima di inserirci i riferimenti al Preventivo");
    // On invoice 2 the handler only shows the warning and writes no link row. The expected message
    // must match word for word.
    Form7->DBLookupComboBox3Click();
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from FatturaPreventiviRighe").toInt(), 0);
}

void TestPagineFattura::sequestro_data()
{
    QTest::addColumn<bool>("ordineEsistente");
    QTest::addColumn<bool>("scelto");
    // "scelto" says whether the list is left with "Avanti" (a choice) or with "Indietro".
    // "ordineEsistente" says whether invoice 1 already has a customer order.
    QTest::newRow("no order yet: one added") << false << true;
    QTest::newRow("an order already: only plate and dates") << true << true;
    QTest::newRow("closed without a choice") << false << false;
}

void TestPagineFattura::sequestro()
{
    QFETCH(bool, ordineEsistente);
    QFETCH(bool, scelto);
    fixture_pagine::registraGrigliaSequestri();
    QStringList altre = {"insert into Sequestri (Id, Numero, AutoTarga, Data, DataDissequestro) values "
                         "(1, 31, 'AB123CD', #2/1/2026#, #3/5/2026#), (2, 32, 'ZZ999ZZ', #2/2/2026#, null)"};
    if (ordineEsistente) altre << "insert into OrdiniClienti (Fattura_ID, Numero, Data) values (1, 'PO-1', #1/15/2026#)";
    avvia({"Form7", "frmGrigliaSequestri"}, altre);
    Form7->show();
    QVERIFY(Form7->btnSequestri->isEnabled());
    // The seizure list opened by btnSequestri is the registry's current instance. It must be in
    // choice mode while open and back out of it once closed.
    auto *lista = qobject_cast<forms::ListForm *>(forms::Registro::istanza().voce("frmGrigliaSequestri")->corrente());
    Form7->DatiModificati = false;
    conModale([] { Form7->btnSequestri->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(lista));
                  QVERIFY(lista->ModalitaScelta);
                  // Seizure 1 is made current, so a choice takes its plate and dates.
                  QVERIFY(form_DB->TableSequestri->locate("Id", 1));
                  if (scelto) lista->spdAvanti->click();
                  else lista->spdIndietro->click();
              });
    QVERIFY(!lista->ModalitaScelta);
    QCOMPARE(Form7->DatiModificati, scelto);
    db::Query *f = form_DB->Table3;
    QCOMPARE(f->fieldByName("Targa").asString(), QString(scelto ? "AB123CD" : ""));
    QCOMPARE(f->fieldByName("DataIngressoVeicolo").asString(), QString(scelto ? "01/02/2026" : ""));
    QCOMPARE(f->fieldByName("DataUscitaVeicolo").asString(), QString(scelto ? "05/03/2026" : ""));
    // An order is added only when there was none and a choice was made. Its number is the
    // seizure's Numero (31) and its date is the seizure's date. An existing order keeps its
    // number.
    QCOMPARE(valore("select count(*) from OrdiniClienti where Fattura_ID = 1").toInt(), ordineEsistente || scelto ? 1 : 0);
    if (scelto && !ordineEsistente) {
        QCOMPARE(valore("select Numero from OrdiniClienti where Fattura_ID = 1").toString(), QString("31"));
        QCOMPARE(valore("select Data from OrdiniClienti where Fattura_ID = 1").toString(), QString("2026-02-01 00:00:00"));
    }
    if (ordineEsistente) QCOMPARE(valore("select Numero from OrdiniClienti where Fattura_ID = 1").toString(), QString("PO-1"));
    // The seizure itself is not changed here.
    QCOMPARE(valore("select Fattura_Id from Sequestri where Id = 1").toInt(), 0);
    // The choice leaves the invoice record in editing, and the pending values are dropped here.
    if (f->isEditing()) f->cancel();
    Form7->hide();
}

void TestPagineFattura::primaNota_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::newRow("option on: the invoice's row") << true;
    QTest::newRow("option off: nothing") << false;
}

void TestPagineFattura::primaNota()
{
    QFETCH(bool, opzione);
    // Row 9 stands for the invoice and Finanzia_id points at it. Row 8 is another movement of the
    // same invoice, which must not show up.
    avvia({"Form7", "CassaDettaglio"},
          {QString("update opzioni set DuplicaFatturazioneInPrimaNota = %1").arg(opzione ? "true" : "false"),
           "insert into finanzia (ID, Tipo, Fattura_ID, Data, Operazione, Entrata, Cliente_id) values "
           "(8, 'A', 1, #3/10/2026#, 'Pagamento', 0, 5), (9, '1', 1, #3/10/2026#, 'Fattura n. 1', 300, 5)",
           "update fattura set Finanzia_id = 9 where ID = 1"});
    fixture_pagine::puntaFattura(1);
    auto *cassa = qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("CassaDettaglio")->corrente());
    QVERIFY(cassa);
    // As the cash book's list leaves them for a document's row.
    for (const char *nome : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBLookupComboBox2", "DBLookupComboBox1"})
        cassa->findChild<QWidget *>(nome)->setEnabled(false);
    const QString primaSql = form_DB->Table2->sql();
    // With the option off nothing opens, and the cash table keeps its query unchanged.
    if (!opzione) {
        Form7->spdPrimaNotaClick();
        QVERIFY(!cassa->isVisible());
        QCOMPARE(form_DB->Table2->sql(), primaSql);
        return;
    }
    conModale([] { Form7->spdPrimaNotaClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(cassa));
                  // The cash table is filtered down to the single row that the invoice points to
                  // (ID 9).
                  QCOMPARE(form_DB->Table2->recordCount(), 1);
                  QCOMPARE(form_DB->Table2->fieldByName("ID").asInteger(), 9);
                  for (const char *nome : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBLookupComboBox2", "DBLookupComboBox1"})
                      QVERIFY2(cassa->findChild<QWidget *>(nome)->isEnabled(), nome);
                  cassa->spdIndietro->click();
              });
}

#include "moc_tst_paginefattura.cpp"
