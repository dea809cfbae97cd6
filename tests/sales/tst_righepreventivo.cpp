/*
 * Drives the rows page of the quote editor `frmPreventivi`, using `Table16` for the header and
 * `Table11` for the rows, against a database that `fixture_preventivi::crea` rebuilds for each
 * test with the forms it is given by name. Tests point the editor at a fixture quote, change data
 * by SQL or in the header's buffer, press the page's buttons, and compare rows, stored totals in
 * cents and the price-list filter. Modal windows go through `conModale`. A window opened from
 * inside another modal window is handled by `quandoModalePreventivo`, which waits for it on a
 * timer. Expected message boxes are queued with `dialoghi()` before the click that shows them.
 */
#include "tst_righepreventivo.h"

#include "Ambiente.h"
#include "FixturePreventivi.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "masterdata/Tariffe.h"
#include "masterdata/TariffeDett.h"
#include "sales/EditorFattura.h"
#include "sales/EditorPreventivo.h"
#include "sales/GrigliaPreventivi.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using ambiente::conModale;

namespace {

// The rows' descriptions in the grid's order.
QStringList descrizioniPreventivo()
{
    QStringList r;
    db::Query *q = form_DB->Table11;
    // Saved and restored around the walk, so reading the rows leaves the editor's current row in
    // place.
    const int corrente = q->currentIndex();
    for (q->first(); !q->eof(); q->next()) r << q->fieldByName("Descrizione").asString();
    q->setCurrentIndex(corrente);
    return r;
}

// Picks the tariffs of these codes in the price list and confirms.
void scegliTariffePreventivo(const QStringList &codici)
{
    db::Query *q = form_DB->Table1;
    // Cleared so only the codes given are picked; an empty list therefore confirms with nothing
    // selected.
    q->clearSelection();
    int riga = 0;
    // `riga` counts positions in step with the cursor, since `setRowSelected` takes a position.
    for (q->first(); !q->eof(); q->next(), ++riga)
        if (codici.contains(q->fieldByName("Codice").asString())) q->setRowSelected(riga, true);
    Form2->spdAvanti->click();
}

// Runs `azione` once `finestra` is the modal window (opened from inside another modal one).
void quandoModalePreventivo(QWidget *finestra, std::function<void()> azione)
{
    // Re-arms itself every 10 ms until `finestra` is the active modal window. The caller's click
    // blocks inside that window's own loop, and these timers fire there. Because `finestra` is the
    // timer's context, a pending call is dropped if the window is destroyed.
    QTimer::singleShot(10, finestra, [finestra, azione] {
        if (QApplication::activeModalWidget() == finestra) azione();
        else quandoModalePreventivo(finestra, azione);
    });
}

// Sets a column of the quote in the editor's buffer, without posting it.
void scriviTestata(const char *campo, const QVariant &v)
{
    db::Query *t = form_DB->Table16;
    // Edit mode is entered only when needed, so several calls gather their values in one pending
    // change of the header that is not posted.
    if (!t->isEditing()) t->edit();
    t->fieldByName(campo).setValue(v);
}

} // namespace

void TestRighePreventivo::init()
{
    FiltroTariffe.clear();
    TariffeScelte.clear();
    // Only the list, the price list and the tariff editor are built; the last test rebuilds the
    // bank so it can add the invoice editor.
    g_banco = fixture_preventivi::crea({"frmGrigliaPreventivi", "Form2", "Form3"});
}

void TestRighePreventivo::cleanup()
{
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    // `QVERIFY2` comes after the reset because it returns on failure, so the bank is freed either
    // way.
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestRighePreventivo::pagina()
{
    TfrmPreventivi *f = frmPreventivi;
    // The tab's caption includes its padding spaces, and the rows group box must sit on that tab.
    QCOMPARE(f->PageControl1->tabText(1), QString("   Righe   "));
    QVERIFY(f->PageControl1->widget(1)->isAncestorOf(f->GroupBox1));
    QCOMPARE(ambiente::didascalie(f->ToolBar1, false),
             (QStringList{"Eimina", "Supplementi", "Tariffa", "Articolo non in archivio", "Avanti"}));
    QCOMPARE(f->spdEliminaDett->toolTip(), QString("Elimina il record corrente "));
    QCOMPARE(f->spdArticoloNonArchivio->toolTip(), QString("Inserisci un articolo non codificato nel tariffario"));
    QCOMPARE(f->spdAvantiDett->toolTip(), QString("Sava le modifiche effettuate"));
    QStringList colonne;
    // Each column is flattened to caption=field:width, so one compare covers order, binding and
    // width.
    for (const ui::DBGrid::Column &c : f->DBGrid1->columns()) colonne << QString("%1=%2:%3").arg(c.caption, c.fieldName).arg(c.width);
    QCOMPARE(colonne, (QStringList{"Quantità=Um:60", "Codice=Codice:100", "Descrizione=Descrizione:414",
                                   "Val. Unitario=ValoreUnitario:108", "Sconto=Sconto:51", "Prezzo Finale=ValoreTotale:108",
                                   "N° Riga=NumeroRiga:81"}));
    QCOMPARE(f->DBGrid1->toolTip(), QString("Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse"));
    QStringList voci;
    for (QAction *a : f->PopupMenu1->actions()) voci << a->text();
    QCOMPARE(voci, (QStringList{"Salva Griglia", "Elimina Colonna", "Reset Griglia"}));
    QCOMPARE(f->lblTotalePreventivo->text(), QString("Totale Preventivo"));
    // The total shown is the current quote's.
    g_banco->esegui("update PreventiTestata set TotalePreventivo = 60.45 where ID = 10");
    fixture_preventivi::punta(10);
    // The total is shown with a decimal comma.
    QVERIFY(f->DBTextTotale->text().contains("60,45"));
    // The rows grid's layout is restored at start-up under its own key.
    bool dichiarata = false;
    for (const forms::Registro::Griglia &g : forms::Registro::istanza().griglieCreate())
        if (g.chiave == "frmPreventivi_Griglia") dichiarata = g.form == f && g.griglia == f->DBGrid1;
    QVERIFY(dichiarata);
}

void TestRighePreventivo::tariffeConClienteNonSalvato()
{
    // Customer 3 (discount 20) is chosen in the editor and not stored yet: no stored quote
    // names it, and its discount is still found.
    g_banco->esegui("insert into Clienti (Id, Cognome, Cliente, NominativoDocumenti, Sconto) values (3, 'Neri', 'Neri', 'Neri', 20)");
    fixture_preventivi::punta(11);
    // Written only to the header's buffer, and the flag is set as the user's edit would set it.
    scriviTestata("Cliente_ID", 3);
    scriviTestata("Cliente", "Neri");
    frmPreventivi->DatiModificati = true;
    conModale([] { frmPreventivi->spdInserisciDett->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form2));
                  // Quote 11 has no tariff type, so only the "annullato" clause is used.
                  QCOMPARE(FiltroTariffe, QString("annullato = false"));
                  scegliTariffePreventivo({"TR1", "CU1"});
              });
    // In the price list's order (by description), numbered after each other, the customer's
    // discount on both.
    QCOMPARE(descrizioniPreventivo(), (QStringList{"Custodia", "Traino urbano"}));
    QCOMPARE(valore("select Sconto from PreventiRighe where Prev_ID = 11 and Codice = 'TR1'").toDouble(), 20.0);
    QCOMPARE(valore("select Sconto from PreventiRighe where Prev_ID = 11 and Codice = 'CU1'").toDouble(), 20.0);
    QCOMPARE(valore("select NumeroRiga from PreventiRighe where Prev_ID = 11 and Codice = 'CU1'").toInt(), 1);
    // Custodia sorts first by description, so CU1 is 1 and TR1 is 2.
    QCOMPARE(valore("select NumeroRiga from PreventiRighe where Prev_ID = 11 and Codice = 'TR1'").toInt(), 2);
    // The gross follows the customer's discount as the net does (the tariff's 15.25 is before
    // it); the net is to the cent.
    QCOMPARE(valore("select ValoreTotale from PreventiRighe where Prev_ID = 11 and Codice = 'TR1'").toDouble(), 12.2);
    // TR1's 12.50 less 20% is 10.00 net, and 10.00 at 22% is 12.20 gross.
    QCOMPARE(valore("select TotaleImponibile from PreventiRighe where Prev_ID = 11 and Codice = 'TR1'").toDouble(), 10.0);
    // 12.50 less 20% = 10 at 22% and 24 at 10%: 34.00, VAT 2.20 + 2.40.
    QCOMPARE(fixture_preventivi::totali(11), QString("3400/460/3860"));
    // The customer went with the totals; the editor's flag is left as it was.
    QCOMPARE(valore("select Cliente_ID from PreventiTestata where ID = 11").toInt(), 3);
    QCOMPARE(valore("select Cliente from PreventiTestata where ID = 11").toString(), QString("Neri"));
    QVERIFY(frmPreventivi->DatiModificati);
    // The editor's buffer shows the new total as well.
    QCOMPARE(form_DB->Table16->fieldByName("TotalePreventivo").asFloat(), 38.6);
    // The price list is left as every caller leaves it.
    QCOMPARE(FiltroTariffe, QString());
    QCOMPARE(form_DB->Table1->filter(), QString("Annullato = false"));
    for (const char *n : {"Edit1", "Edit2", "Edit4", "Edit5"}) QCOMPARE(Form2->casella(n)->text(), QString());
}

void TestRighePreventivo::filtroDelListino_data()
{
    QTest::addColumn<bool>("supplemento");
    QTest::addColumn<qint64>("preventivo");
    QTest::addColumn<QString>("testata");
    QTest::addColumn<bool>("perCliente");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("offerte");
    // Each case gives the button, the quote, a SET clause for its header (empty means no change),
    // the per-customer option, the filter expected, and the codes the list offers under it.
    QTest::newRow("tariff type") << false << qint64(10) << "" << false << "annullato = false and TipoTariffa_Id = 2"
                                 << QStringList{"CU1", "TR1"};
    QTest::newRow("no tariff type") << false << qint64(11) << "" << false << "annullato = false"
                                    << QStringList{"CU1", "SU1", "TR1"};
    QTest::newRow("supplements whatever the type") << true << qint64(10) << "" << false
                                                   << "annullato = false and TipoTariffa_Id = 5" << QStringList{"SU1"};
    QTest::newRow("customer's and billing type")
        << false << qint64(10) << "TipoFatturazione_Id = 3" << true
        << "annullato = false and Cliente_ID = 1 and TipoTariffa_Id = 2 and TipoFatturazione_Id = 3" << QStringList{};
}

void TestRighePreventivo::filtroDelListino()
{
    QFETCH(bool, supplemento);
    QFETCH(qint64, preventivo);
    QFETCH(QString, testata);
    QFETCH(bool, perCliente);
    QFETCH(QString, filtro);
    QFETCH(QStringList, offerte);
    if (!testata.isEmpty()) g_banco->esegui(QString("update PreventiTestata set %1 where ID = %2").arg(testata).arg(preventivo));
    g_banco->esegui(QString("update opzioni set Inserimento_articoli_FiltraPreventivi_per_cliente = %1").arg(perCliente ? 1 : 0));
    // The options row is reread so the form sees the option just stored.
    form_DB->TableOpzioni->requery();
    fixture_preventivi::punta(preventivo);
    QString visto;
    QStringList offerteViste;
    conModale([&] { supplemento ? frmPreventivi->SpeedButton4Click() : frmPreventivi->spdInserisciDettClick(); },
              [&](QWidget *) {
                  visto = form_DB->Table1->filter();
                  db::Query *q = form_DB->Table1;
                  // The codes are collected while the list is open, because its filter is reset
                  // when it closes.
                  for (q->first(); !q->eof(); q->next()) offerteViste << q->fieldByName("Codice").asString();
                  Form2->spdIndietro->click();
              });
    QCOMPARE(visto, filtro);
    QCOMPARE(offerteViste, offerte);
    QCOMPARE(form_DB->Table1->filter(), QString("Annullato = false"));
}

void TestRighePreventivo::listinoChiusoSenzaScelta()
{
    // Odd totals are planted on purpose: if they survive, no recalculation ran on a list closed
    // without a choice.
    g_banco->esegui("update PreventiTestata set TotImponibile = 1, TotImposta = 2, TotalePreventivo = 3 where ID = 10");
    fixture_preventivi::punta(10);
    conModale([] { frmPreventivi->spdInserisciDettClick(); }, [](QWidget *) { Form2->spdIndietro->click(); });
    QCOMPARE(descrizioniPreventivo(), (QStringList{"Traino urbano", "Custodia"}));
    QCOMPARE(fixture_preventivi::totali(10), QString("100/200/300"));
    // Confirmed with nothing selected: no row either.
    conModale([] { frmPreventivi->spdInserisciDettClick(); }, [](QWidget *) { scegliTariffePreventivo({}); });
    // The two fixture rows are all that remain after a confirm with nothing selected.
    QCOMPARE(valore("select count(*) from PreventiRighe where Prev_ID = 10").toInt(), 2);
    QCOMPARE(form_DB->Table1->filter(), QString("Annullato = false"));
}

void TestRighePreventivo::totaliAMano()
{
    // Every stored net is 999, so the totals can only match if they are recomputed from quantity,
    // price and discount. A null discount counts as none, and the row without a quantity adds
    // nothing.
    g_banco->esegui("insert into PreventiRighe (Prev_ID, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile) "
                    "values (12, 1, 2, 12.5, 10, 22, 999), (12, 2, 1, 30, null, 10, 999), (12, 3, null, 100, 0, 22, 999)");
    fixture_preventivi::punta(12);
    // The last row is made current to show that the recalculation keeps it current.
    form_DB->Table11->last();
    const qint64 corrente = form_DB->Table11->fieldByName("Id").asLargeInt();
    // A change of the header waiting in the editor is posted with the totals.
    scriviTestata("Note", "Scritta prima");
    frmPreventivi->DatiModificati = false;
    frmPreventivi->RicalcolaTotaliPreventivo();
    // 2 × 12.50 less 10% is 22.50 at 22% (4.95), plus 30 at 10% (3): 52.50, 7.95 and 60.45.
    QCOMPARE(fixture_preventivi::totali(12), QString("5250/795/6045"));
    QCOMPARE(valore("select Note from PreventiTestata where ID = 12").toString(), QString("Scritta prima"));
    // The recalculation posts the header but leaves the editor's flag as it was.
    QVERIFY(!frmPreventivi->DatiModificati);
    // The current row is kept.
    QCOMPARE(form_DB->Table11->fieldByName("Id").asLargeInt(), corrente);
}

void TestRighePreventivo::eliminaRiga_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestRighePreventivo::eliminaRiga()
{
    QFETCH(bool, conferma);
    g_banco->esegui("insert into PreventiRighe (Prev_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva) values (12, 1, 1, 100, 22)");
    g_banco->esegui("update PreventiTestata set TotImponibile = 100, TotImposta = 22, TotalePreventivo = 122 where ID = 12");
    fixture_preventivi::punta(12);
    // Yes or No, depending on the case, queued before the button shows the question.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la riga?", conferma ? QMessageBox::Yes : QMessageBox::No);
    frmPreventivi->spdEliminaDett->click();
    QCOMPARE(valore("select count(*) from PreventiRighe where Prev_ID = 12").toInt(), conferma ? 0 : 1);
    // Deleting the only row gives totals of nothing.
    QCOMPARE(fixture_preventivi::totali(12), conferma ? QString("0/0/0") : QString("10000/2200/12200"));
    // With no row nothing is asked.
    if (conferma) frmPreventivi->spdEliminaDettClick();
}

void TestRighePreventivo::ordinamento()
{
    fixture_preventivi::punta(10);
    db::Query *righe = form_DB->Table11;
    // A click on the description title sets no sort, so the fixture's own order stays.
    frmPreventivi->DBGrid1TitleClick("Descrizione");
    QCOMPARE(righe->sort(), QString());
    QCOMPARE(descrizioniPreventivo(), (QStringList{"Traino urbano", "Custodia"}));
    frmPreventivi->DBGrid1TitleClick("Um");
    QCOMPARE(righe->sort(), QString("Um ASC"));
    // A second click on the same title flips ASC to DESC.
    frmPreventivi->DBGrid1TitleClick("Um");
    QCOMPARE(righe->sort(), QString("Um DESC"));
    QCOMPARE(descrizioniPreventivo(), (QStringList{"Custodia", "Traino urbano"}));
    // Left unsorted, the state the other tests expect.
    righe->setSort(QString());
}

void TestRighePreventivo::tariffaDellaRiga()
{
    const qint64 tariffa = valore("select ID from prezziar where Codice = 'CU1'").toLongLong();
    // Row 1 is tied to CU1; row 2 has a tariff ID of 0, as a free row does.
    g_banco->esegui(QString("insert into PreventiRighe (Prev_ID, NumeroRiga, Descrizione, Articolo_ID) values "
                            "(12, 1, 'Custodia', %1), (12, 2, 'Articolo da inserire', 0)")
                        .arg(tariffa));
    fixture_preventivi::punta(12);
    form_DB->Table1->setFilter("Annullato = false");
    QVERIFY(form_DB->Table11->locate("NumeroRiga", 1));
    conModale([] { frmPreventivi->SpeedButton14->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(Form3));
        QCOMPARE(form_DB->Table1->fieldByName("Codice").asString(), QString("CU1"));
        // Cleared so leaving the form needs no save question.
        Form3->DatiModificati = false;
        Form3->spdIndietroClick();
    });
    // A free row has no tariff; a tariff the price list hides is not found: nothing opens.
    bool aperta = false;
    // Owns the probe's timers, so any that have not fired are dropped when the test returns.
    QObject contesto;
    const auto guarda = [&] {
        // Runs on the next pass of the event loop. If the click opened a modal window, that
        // window's loop runs the probe, which closes it and records it. Otherwise `processEvents`
        // runs it with no modal window present.
        QTimer::singleShot(0, &contesto, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                aperta = true;
                w->close();
            }
        });
    };
    QVERIFY(form_DB->Table11->locate("NumeroRiga", 2));
    guarda();
    frmPreventivi->SpeedButton14Click();
    QCoreApplication::processEvents();
    // The tariff is cancelled and the list requeried, so the "Annullato = false" filter hides CU1.
    g_banco->esegui(QString("update prezziar set Annullato = true where ID = %1").arg(tariffa));
    form_DB->Table1->requery();
    QVERIFY(form_DB->Table11->locate("NumeroRiga", 1));
    guarda();
    frmPreventivi->SpeedButton14Click();
    QCoreApplication::processEvents();
    QVERIFY(!aperta);
}

void TestRighePreventivo::senzaEditorDelleRighe()
{
    // Without the row editor a free row could never be completed: the buttons that open it
    // wait, and nothing is stored.
    fixture_preventivi::punta(12);
    // Shown so the enabled state of the buttons is the one a user would see; the fixture builds no
    // row editor.
    frmPreventivi->show();
    QVERIFY(!frmPreventivi->spdArticoloNonArchivio->isEnabled());
    QVERIFY(!frmPreventivi->spdAvantiDett->isEnabled());
    // Called directly past the disabled button: still no row is stored.
    frmPreventivi->spdArticoloNonArchivioClick();
    QCOMPARE(valore("select count(*) from PreventiRighe where Prev_ID = 12").toInt(), 0);
    frmPreventivi->hide();
}

void TestRighePreventivo::preventivoImportatoInFattura()
{
    g_banco.reset();
    // Rebuilt with the invoice editor, an invoice 1 for customer 1, and a default account for
    // sales invoices.
    g_banco = fixture_preventivi::crea({"frmGrigliaPreventivi", "Form2", "Form3", "Form7"},
                                       {"insert into fattura (ID, Num, Data, Cliente_ID, Cliente) values "
                                        "(1, 1, #3/20/2026#, 1, 'Rossi Srl')",
                                        "update opzioni set conto_ID_Predefinito_su_FattureVendita_Generale = 101"});
    // A quote made through the list, its customer chosen in the editor and its rows taken from
    // the price list.
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    conModale([l] { l->spdInserisciClick(); }, [](QWidget *) {
        scriviTestata("Cliente_ID", 1);
        scriviTestata("Cliente", "Rossi Srl");
        frmPreventivi->PageControl1->setCurrentIndex(1);
        // Armed before the click, because the click blocks inside the price list's modal loop
        // until `Form2` is confirmed.
        quandoModalePreventivo(Form2, [] { scegliTariffePreventivo({"TR1", "CU1"}); });
        frmPreventivi->spdInserisciDett->click();
        // Cleared so going back closes the editor without asking to save.
        frmPreventivi->DatiModificati = false;
        frmPreventivi->spdIndietroClick();
    });
    const qint64 id = l->ultimaAggiunta();
    // A new ID, greater than 13.
    QVERIFY(id > 13);
    // Customer 1's 5% discount: CU1's 30 becomes 28.50 at 10% (2.85), and TR1's 12.50 becomes
    // 11.875, that is 11.88 at 22% (2.61). This gives 40.38, 5.46 and 45.84.
    QCOMPARE(fixture_preventivi::totali(id), QString("4038/546/4584"));

    // The invoice's "Importazioni" page offers it and copies its rows.
    form_DB->Table3->requery();
    // Invoice 1 is found only after the requery, since it was inserted by SQL.
    QVERIFY(form_DB->Table3->locate("ID", 1));
    for (const auto &[q, sql] : QList<std::pair<db::Query *, QString>>{
             {form_DB->Table4, "select * from fattdett where NumFatt = 1 order by NumeroRiga"},
             {form_DB->TableFatturaScadenze, "select * from FatturaScadenze where Fattura_ID = 1 order by DataScadenza,Numero"},
             {form_DB->TableOrdiniClienti, "select * from OrdiniClienti where Fattura_ID = 1 order by Data"},
             {form_DB->TableFatturaAllegati, "select * from Fattura_Allegati where Fattura_Id = 1 order by NomeAttachment"},
             {form_DB->TableFatturaPreventiviRighe, "select * from FatturaPreventiviRighe where Fattura_ID = 1 order by Data"}}) {
        // Each detail query of the invoice editor is reopened on invoice 1, so `Form7` shows that
        // invoice's rows, instalments, orders, attachments and imported quote rows.
        q->close();
        q->setSql(sql);
        q->open();
    }
    Form7->show();
    Form7->ricaricaPreventivi();
    ui::DBLookupComboBox *scelta = Form7->DBLookupComboBox3;
    // The customer's quotes not invoiced: the fixture's 10 and 12, and the new one (number 4).
    const int i = scelta->findText("numero 4 Data: 15/03/2026");
    // On failure, the message gives how many entries were offered.
    QVERIFY2(i >= 0, qPrintable(QString::number(scelta->count())));
    scelta->setCurrentIndex(i);
    // `setCurrentIndex` does not emit `activated`, which fires only on user interaction, so the
    // test emits it to run the import.
    Q_EMIT scelta->activated(i);
    // After the import the quote is marked as invoiced.
    QCOMPARE(valore(QString("select Fatturato from PreventiTestata where ID = %1").arg(id)).toInt(), 1);
    // A separate query on the same connection reads the copied rows by the quote's ID, apart from
    // the form's queries.
    db::Query q(&form_DB->Connessione);
    q.setSql(QString("select * from fattdett where Prev_ID = %1 order by NumeroRiga").arg(id));
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next()) {
        QStringList v;
        for (const char *col : {"NumFatt", "NumeroRiga", "TipoRiga", "Codice", "Descrizione", "Um", "ValoreUnitario", "Sconto",
                                "TotaleImponibile", "ValoreTotale", "AliquotaIva", "Iva_ID", "Note"})
            v << q.fieldByName(col).asString();
        // Each row becomes one string of its columns joined by '|', with a decimal comma.
        righe << v.join('|');
    }
    // Net and gross of each row from its own price, discount and rate, as typed on an invoice.
    QCOMPARE(righe, (QStringList{"1|1|N|CU1|Custodia|1|30|5|28,5|31,35|10|2|Preventivo numero 4",
                                 "1|2|N|TR1|Traino urbano|1|12,5|5|11,875|14,49|22|1|Preventivo numero 4"}));
    Form7->hide();
}

#include "moc_tst_righepreventivo.cpp"
