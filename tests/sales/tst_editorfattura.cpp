/*
 * Tests the sales-invoice editor Form7 on invoices from fixture_fatture. init gives each test a
 * fresh bank, and cleanup drops it and fails the test when dialoghi() does not come out clean.
 * suFattura sets form_DB->Table3 on an invoice, opens the editor modally through conModale and
 * runs the test's actions inside. Afterwards it clears DatiModificati and SalvataggioFallito and
 * leaves with Indietro, so nothing is checked or saved on the way out. Every message box the test
 * expects is declared with dialoghi().expectMessage before the action that shows it.
 * TestMenuFatture starts the full environment instead and checks that the main window's button
 * opens the invoice list with its filters reset.
 */
#include "tst_editorfattura.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixtureFatture.h"
#include "data/DB.h"
#include "db/Query.h"
#include "app/Frm1.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// A field of the invoice row that Table3 currently points at, which is the row the editor shows.
db::Field campo(const char *nome) { return form_DB->Table3->fieldByName(QLatin1String(nome)); }

// The editor shown on invoice `id` as the list shows it; `azione` runs while it is open, and
// the editor is closed afterwards if it is still open.
void suFattura(qint64 id, const std::function<void()> &azione)
{
    fixture_fatture::punta(id);
    conModale([] { Form7->mostra(false); }, [&](QWidget *) {
        // Focus and leaving a field need the editor to be the active window.
        Form7->activateWindow();
        // Fails the test if the editor never becomes the active window within the shared waiting
        // limit.
        QVERIFY(QTest::qWaitForWindowActive(Form7, testing_support::limiteAttesa()));
        azione();
        if (Form7->isVisible()) {
            // Both flags are cleared first so Indietro neither runs the save's checks nor stores
            // anything the action left half done.
            Form7->DatiModificati = false;
            Form7->SalvataggioFallito = false;
            Form7->spdIndietroClick();
        }
    });
}

// Picks an entry by its shown text as the user would: setCurrentIndex alone does not emit
// activated, so the signal is emitted by hand to run the editor's handler.
void scegliEditorFattura(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// Clears the box by selecting all and pressing Delete, then types key by key, so the box's own key
// handling and change marking run; the focus stays in the box.
void scriviEditorFattura(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

} // namespace

void TestEditorFattura::init()
{
    // A new bank for each test, with only the invoice editor open, so one test's edits cannot leak
    // into the next.
    g_banco = std::make_unique<banco::Banco>(QStringList{"Form7"}, fixture_fatture::righe());
}

void TestEditorFattura::cleanup()
{
    // The dialog state is read first and checked only after the bank is released, because a
    // failing QVERIFY returns at once and would otherwise skip the reset.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestEditorFattura::controlliInOrdine_data()
{
    // Each row lacks more fields than the check under test needs. The "no date" row, for example,
    // also lacks the number, customer and payment method, yet only the date message is expected,
    // which shows the date is checked first.
    QTest::addColumn<QStringList>("vuoti"); // what the invoice lacks
    QTest::addColumn<QString>("messaggio");
    // Only the customer check leaves the focus alone, as the "no customer" row shows.
    QTest::addColumn<QString>("fuoco"); // empty: the focus stays where it was
    QTest::newRow("no date") << QStringList{"Data", "Num", "Cliente_ID", "ModPagamento_Id"} << "Attenzione manca la data"
                             << "DBEdit1";
    QTest::newRow("no number") << QStringList{"Num", "Cliente_ID"} << "Attenzione manca il numero di fattura" << "DBEdit2";
    QTest::newRow("no customer") << QStringList{"Cliente_ID", "ModPagamento_Id"} << "Attenzione manca il cliente della fattura"
                                 << "";
    QTest::newRow("no payment method") << QStringList{"ModPagamento_Id"} << "Attenzione manca la Modalità di pagamento"
                                       << "DBLookupComboBox6";
}

void TestEditorFattura::controlliInOrdine()
{
    QFETCH(QStringList, vuoti);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    suFattura(10, [&] {
        // The invoice is put in edit and emptied directly in the dataset, so the save's checks see
        // missing values that no box typed.
        form_DB->Table3->edit();
        for (const QString &c : vuoti) form_DB->Table3->fieldByName(c).clear();
        // The focus is set on a box that no check targets, so the test can see whether the focus
        // moved or stayed.
        Form7->DBEdit4->setFocus();
        QWidget *prima = QApplication::focusWidget();
        // Marked as modified, Indietro must try a save and so run the checks;
        // indietroSenzaModificheNonControlla covers the unmarked case.
        Form7->DatiModificati = true;
        dialoghi().expectMessage(messaggio);
        Form7->spdIndietroClick();
        QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
        QVERIFY(Form7->isVisible());
        QVERIFY(Form7->SalvataggioFallito);
        QVERIFY(Form7->DatiModificati);
        // A failed check brings the header page back and keeps the editor open with both flags
        // set.
        QCOMPARE(Form7->PageControl1->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), fuoco.isEmpty() ? prima : Form7->findChild<QWidget *>(fuoco));
    });
    // Nothing was stored.
    QCOMPARE(valore("select Cliente_ID from fattura where ID = 10").toInt(), 1);
    QCOMPARE(valore("select ModPagamento_Id from fattura where ID = 10").toInt(), 3);
}

void TestEditorFattura::indietroSenzaModificheNonControlla()
{
    // The customer is removed straight in the database and Table3 is reread, so the editor opens
    // on an invoice the checks would refuse.
    g_banco->esegui("update fattura set Cliente_ID = 0 where ID = 11");
    form_DB->Table3->requery();
    bool chiuso = false;
    suFattura(11, [&] {
        Form7->spdIndietroClick();
        chiuso = !Form7->isVisible();
    });
    // Unchanged, Indietro closes even though the customer is missing.
    QVERIFY(chiuso);
}

void TestEditorFattura::sceltaCliente_data()
{
    QTest::addColumn<qint64>("fattura");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<int>("pagamento");  // in the invoice's row
    QTest::addColumn<int>("scadenze");   // stored instalments after the choice
    QTest::addColumn<int>("clienteSalvato");
    // Rossi has payment method 3: its two instalments are built and the invoice stored.
    QTest::newRow("with payment method") << 11ll << "Rossi Srl" << "FPR12" << 3 << 2 << 1;
    // The public administration has none: nothing stored yet, the instalments as they were.
    QTest::newRow("without payment method") << 10ll << "Comune di Prova" << "FPA12" << 3 << 2 << 1;
}

void TestEditorFattura::sceltaCliente()
{
    QFETCH(qint64, fattura);
    QFETCH(QString, cliente);
    QFETCH(QString, formato);
    QFETCH(int, pagamento);
    QFETCH(int, scadenze);
    QFETCH(int, clienteSalvato);
    // Opening alone must not mark the invoice modified; only the choice in the lookup does.
    suFattura(fattura, [&] {
        QVERIFY(!Form7->DatiModificati);
        scegliEditorFattura(Form7->DBLookupComboBox2, cliente);
        QVERIFY(Form7->DatiModificati);
        QCOMPARE(campo("Cliente").asString(), cliente);
        QCOMPARE(campo("DatiTrasmissione_FormatoTrasmissione").asString(), formato);
        // Split payment follows the customer chosen and is on only for Rossi Srl in these rows.
        QCOMPARE(campo("ScissionePagamenti").asBoolean(), cliente == QLatin1String("Rossi Srl"));
        QCOMPARE(campo("ModPagamento_Id").asInteger(), pagamento);
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), scadenze);
        QCOMPARE(valore(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(fattura)).toInt(), scadenze);
        QCOMPARE(valore(QStringLiteral("select Cliente_ID from fattura where ID = %1").arg(fattura)).toInt(), clienteSalvato);
    });
}

// A method picked stores the invoice with its schedule and reads the invoice's row again alone:
// the row shows the cash-book row the schedule linked, the list keeps its place and its rows (an
// invoice another workstation added meanwhile comes with the list's next reading, not now).
void TestEditorFattura::pagamentoRileggeLaSolaFattura()
{
    // With this option on, building the instalments also makes a cash-book row, which the invoice
    // links through Finanzia_id.
    g_banco->esegui("update opzioni set DuplicaFatturazioneInPrimaNota = true");
    suFattura(11, [&] {
        const int righe = form_DB->Table3->recordCount();
        const int riga = form_DB->Table3->recNo();
        // Invoice 20 is added behind the editor's back; the record count checked below must still
        // be the old one, which shows only invoice 11 was reread.
        g_banco->esegui("insert into fattura (ID, Num, Data, Cliente_ID, Cliente) values (20, 9, #3/20/2026#, 1, 'Rossi Srl')");
        scegliEditorFattura(Form7->DBLookupComboBox6, "30 60 gg");
        QCOMPARE(valore("select count(*) from FatturaScadenze where Fattura_ID = 11").toInt(), 2);
        const qint64 cassa = valore("select Finanzia_id from fattura where ID = 11").toLongLong();
        QVERIFY(cassa > 0);
        QCOMPARE(campo("ID").asLargeInt(), 11);
        QCOMPARE(campo("Finanzia_id").asLargeInt(), cassa);
        QCOMPARE(campo("ModPagamento_Id").asInteger(), 3);
        QCOMPARE(form_DB->Table3->recNo(), riga);
        QCOMPARE(form_DB->Table3->recordCount(), righe);
    });
}

void TestEditorFattura::svuotaLookup()
{
    suFattura(10, [&] {
        // The customer takes its name, split payment and format with it.
        QTest::keyClick(Form7->DBLookupComboBox2, Qt::Key_Backspace);
        QVERIFY(Form7->DatiModificati);
        for (const char *c : {"Cliente", "Cliente_ID", "DatiTrasmissione_FormatoTrasmissione"}) QVERIFY2(campo(c).isNull(), c);
        QVERIFY(!campo("ScissionePagamenti").asBoolean());
        // The payment method takes the instalments with it.
        QCOMPARE(valore("select count(*) from FatturaScadenze where Fattura_ID = 10").toInt(), 2);
        QTest::keyClick(Form7->DBLookupComboBox6, Qt::Key_Delete);
        // An emptied method may be stored as null or as 0; either counts as no method.
        QVERIFY(campo("ModPagamento_Id").isNull() || campo("ModPagamento_Id").asInteger() == 0);
        QCOMPARE(valore("select count(*) from FatturaScadenze where Fattura_ID = 10").toInt(), 0);
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 0);
    });
    suFattura(12, [&] {
        QCOMPARE(Form7->DBSerie->currentText(), QStringLiteral("B"));
        QVERIFY(!Form7->DatiModificati);
        // Invoice 12 carries series B in the fixture; Backspace empties the series box.
        QTest::keyClick(Form7->DBSerie, Qt::Key_Backspace);
        QVERIFY(campo("SerieFatturazione").isNull() || campo("SerieFatturazione").asString().isEmpty());
        // Emptying the series is no change of the invoice.
        QVERIFY(!Form7->DatiModificati);
    });
}

void TestEditorFattura::calcolaGiorni_data()
{
    QTest::addColumn<QDate>("ingresso");
    QTest::addColumn<QDate>("uscita");
    // Days are counted inclusively and in either direction. From 3 to 5 March is 5 − 3 + 1 = 3,
    // the same day gives 1, swapped dates still give 3, and 30 Dec to 2 Jan gives 4.
    QTest::addColumn<int>("giorni"); // -1: unchanged
    QTest::newRow("3 to 5 March") << QDate(2026, 3, 3) << QDate(2026, 3, 5) << 3;
    QTest::newRow("the same day") << QDate(2026, 3, 3) << QDate(2026, 3, 3) << 1;
    QTest::newRow("exit two days before entry") << QDate(2026, 3, 5) << QDate(2026, 3, 3) << 3;
    QTest::newRow("across the year") << QDate(2025, 12, 30) << QDate(2026, 1, 2) << 4;
    QTest::newRow("no exit date") << QDate(2026, 3, 3) << QDate() << -1;
}

void TestEditorFattura::calcolaGiorni()
{
    QFETCH(QDate, ingresso);
    QFETCH(QDate, uscita);
    QFETCH(int, giorni);
    suFattura(10, [&] {
        form_DB->Table3->edit();
        // 99 is a value no row expects, so it shows whether Calcola changed the days.
        campo("Giorni").setAsInteger(99);
        campo("DataIngressoVeicolo").setValue(ingresso);
        campo("DataUscitaVeicolo").setValue(uscita.isValid() ? QVariant(uscita) : QVariant());
        // Cleared so the test can see whether Calcola itself marks the invoice modified; it does
        // so only when it writes the days.
        Form7->DatiModificati = false;
        Form7->Button1->click();
        QCOMPARE(campo("Giorni").asInteger(), giorni < 0 ? 99 : giorni);
        QCOMPARE(Form7->DatiModificati, giorni >= 0);
        QCOMPARE(Form7->DBEdit9->text(), QString::number(giorni < 0 ? 99 : giorni));
    });
}

void TestEditorFattura::dataPrecedente()
{
    suFattura(12, [&] {
        // Invoice 3 dated 2 March while invoice 2 is of 5 March: a warning on leaving the date.
        scriviEditorFattura(Form7->DBEdit1, "02/03/2026");
        QVERIFY(Form7->DatiModificati);
        dialoghi().expectMessage("Attenzione la fattura precedente: la numero 2 presenta una data maggiore di quella che si sta "
                                 "registrando ");
        // Moving the focus off the date box is what runs the date check against the previous
        // invoice.
        Form7->DBEdit4->setFocus();
        QCOMPARE(dialoghi().messages().size(), 1);
        QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Attenzione si sta registrando un documento in modo errato"));
        // A later date: no warning, also on leaving the number.
        scriviEditorFattura(Form7->DBEdit1, "06/03/2026");
        // The number box also gets and then loses the focus, and the message count must stay at
        // one.
        Form7->DBEdit2->setFocus();
        Form7->DBEdit4->setFocus();
        QCOMPARE(dialoghi().messages().size(), 1);
        // The number box takes digits only.
        scriviEditorFattura(Form7->DBEdit2, "3x");
        // The "x" is refused while typing, so only "3" stays in the box.
        QCOMPARE(Form7->DBEdit2->text(), QStringLiteral("3"));
        Form7->DatiModificati = false;
        // The pending edits are dropped so suFattura closes on the stored invoice.
        form_DB->Table3->cancel();
    });
}

void TestEditorFattura::cambioPaginaDopoSalvataggioFallito()
{
    suFattura(10, [&] {
        // An empty number makes the save that the change of page tries fail with the number
        // message.
        scriviEditorFattura(Form7->DBEdit2, QString());
        QVERIFY(Form7->DatiModificati);
        dialoghi().expectMessage("Attenzione manca il numero di fattura");
        Form7->PageControl1->setCurrentIndex(1);
        // The refused save keeps page 0 current even though page 1 was asked for.
        QCOMPARE(Form7->PageControl1->currentIndex(), 0);
        QVERIFY(Form7->SalvataggioFallito);
        // With a number the same change of page saves, clears both flags and lets page 1 show.
        scriviEditorFattura(Form7->DBEdit2, "1");
        Form7->PageControl1->setCurrentIndex(1);
        QCOMPARE(Form7->PageControl1->currentIndex(), 1);
        QVERIFY(!Form7->SalvataggioFallito);
        QVERIFY(!Form7->DatiModificati);
    });
    QCOMPARE(valore("select Num from fattura where ID = 10").toInt(), 1);
    // Carico is written false, ConaiAssolto an explicit false.
    QCOMPARE(valore("select count(*) from fattura where ID = 10 and Carico = false and ConaiAssolto = false").toInt(), 1);
}

void TestEditorFattura::stampaDiFatturaModificata()
{
    suFattura(10, [&] {
        // Emptying the customer marks the invoice modified without any save check running yet.
        QTest::keyClick(Form7->DBLookupComboBox2, Qt::Key_Backspace);
        QVERIFY(Form7->DatiModificati);
        // Stampa posts the row without the save's checks, so an invoice with no customer is stored
        // and printed.
        Form7->spdStampa->click();
        // Posted without the checks, and still marked modified for Indietro.
        QCOMPARE(valore("select count(*) from fattura where ID = 10 and (Cliente_ID is null or Cliente_ID = 0)").toInt(), 1);
        QVERIFY(Form7->DatiModificati);
        QCOMPARE(CodiceStampa, 8);
        QCOMPARE(valore("select count(*) from TempStampa where NomeReport like '%Fatture%'").toInt(), 1);
        // Indietro still runs the full checks, because the invoice stays marked modified after
        // printing.
        dialoghi().expectMessage("Attenzione manca il cliente della fattura");
        Form7->spdIndietroClick();
        QVERIFY(Form7->isVisible());
    });
}

// These tests start and close the whole application environment rather than one bank.
void TestMenuFatture::init() { ambiente::avvia(); }
void TestMenuFatture::cleanup() { ambiente::chiudi(); }

void TestMenuFatture::apreLElencoAzzerato()
{
    // Two invoices, so a filter on the number shows as one row and its removal as two.
    ambiente::esegui("insert into fattura (Num, Data) values (1, #3/1/2026#), (2, #3/2/2026#)");
    form_DB->Table3->requery();
    // What a previous search left is gone before and after.
    frmGrigliaFatture->txtDaNumero->setText("2");
    // A search left over from earlier use, which opening from the menu must clear.
    frmGrigliaFatture->FiltraClick();
    QCOMPARE(form_DB->Table3->recordCount(), 1);
    QToolButton *pulsante = Form1->menuButton(TForm1::tabDocClienti, QStringLiteral("Fatture"));
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    bool aperto = false;
    // The button click opens the list modally; the second function runs while it is shown and gets
    // the window that opened.
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(frmGrigliaFatture));
        QCOMPARE(frmGrigliaFatture->txtDaNumero->text(), QString());
        QCOMPARE(form_DB->Table3->recordCount(), 2);
        // A new filter is set inside the list, so the test can check that leaving with Indietro
        // also clears it.
        frmGrigliaFatture->txtANumero->setText("1");
        frmGrigliaFatture->FiltraClick();
        frmGrigliaFatture->spdIndietro->click();
    });
    QVERIFY(aperto);
    QCOMPARE(frmGrigliaFatture->txtANumero->text(), QString());
    QCOMPARE(form_DB->Table3->filter(), QString());
}

#include "moc_tst_editorfattura.cpp"
