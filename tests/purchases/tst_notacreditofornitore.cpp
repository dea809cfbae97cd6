/*
 * Tests the supplier credit note forms on a small archive that avviaNota seeds: the list and its
 * search filters, the editor with its reference invoice and row import, the row editor's forward
 * and inverse calculations, the mandatory checks, and the delete. Each test builds g_banco, then
 * drives the forms through conModaleNota. That call takes an action that opens a form and a body
 * that receives the opened widget and works inside it. Afterwards the stored rows are checked with
 * valore and conta. A message a click will raise is always registered with
 * dialoghi().expectMessage before the click. cleanup then fails the test if any expected dialog
 * was left unmatched.
 */
#include "tst_notacreditofornitore.h"

#include "Ambiente.h"
#include "Banco.h"
#include "support/CompilaModuli.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "purchases/GrigliaNoteCreditoFornitori.h"
#include "purchases/ModificaNotaCreditoFornitoreRighe.h"
#include "purchases/NotaCreditoFornitore.h"
#include "documenti/services/Riferimento.h"
#include "purchases/services/NoteCredito.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/DBText.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

double numeroNota(const QString &sql) { return valore(sql).toDouble(); }

// The office: VAT 22% and 10%, a supplier paying in three instalments, documents mirrored in
// the cash book, the credit notes' general account 941. Purchase invoice 950 of that supplier
// (number F-12 of 01/03/2026): 2 x 50 less 10% at 22% (90, 109.80) and 1 x 100 less 10+10+10+10%
// at 10% (65.61, 72.17).
void avviaNota(const QStringList &altre = {})
{
    // One SQL statement per entry. A doubled quote, as in 'Ricambi D''Angelo', escapes the
    // apostrophe. Dates are written month first, so #3/1/2026# is 1 March and #3/2/2026# is 2
    // March. The options update gives a new document method 903, which is why the editor starts
    // with three instalments. It also gives account 941, which imported note rows carry.
    QStringList righe{
        "insert into Iva (Id, Descrizione, Iva) values (901, 'Iva 22 acquisti', 22), (902, 'Iva 10 acquisti', 10)",
        "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
        "values (903, 'Tre rate', 3, 30, 60, 90)",
        "insert into Fornitor (Id, Fornitore, Pagamento_ID) values (907, 'Ricambi D''Angelo', 903)",
        "update opzioni set DuplicaFatturazioneInPrimaNota = true, PrimaNotaDescrizioneSemplificata = false, AliquotaIva = 22, "
        "Iva_ID = 901, Bank_ID = 0, Carico_ModPagamento_Id = 903, NumerazioneUnicaNoteCredito = false, "
        "conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale = 941",
        "insert into fattura (ID, Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, "
        "Fornitore) values (950, true, false, false, 'F-12', #3/1/2026#, #3/2/2026#, 4, 907, 'Ricambi D''Angelo')",
        "insert into Movimenti (Fattura_ID, NumeroRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, "
        "Iva_ID, PrezzoCompleto) values (950, 1, 'FRZ', 'Pastiglie freno', 2, 50, 10, 90, 22, 901, 109.8)",
        "insert into Movimenti (Fattura_ID, NumeroRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, Sconto2, Sconto3, Sconto4, "
        "TotaleImponibile, AliquotaIva, Iva_ID, PrezzoCompleto) values (950, 2, 'OLIO', 'Olio motore', 1, 100, 10, 10, 10, 10, "
        "65.61, 10, 902, 72.17)"};
    // Builds a fresh archive with the three credit-note forms. The test's extra statements come
    // after the base ones, so they can refer to supplier 907, method 903 and invoice 950.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaNoteCreditoFornitori", "frmNotaCreditoFornitore", "frmModificaNotaCreditoFornitoreRighe"},
        righe + altre);
}

// Short name used by every test to open a modal form and act inside it while it is shown.
const auto conModaleNota = prova::conModaleAttiva;
using prova::scrivi;

// Moves focus to another widget as Tab would, so the field just typed loses focus before the
// totals are read.
void esciNota(QWidget *verso) { verso->setFocus(Qt::TabFocusReason); }

using prova::scegli;

// "Trova Fattura" as its finder answers it: the header stored and the reference with it.
void riferimentoA(qint64 fattura)
{
    // The note's dataset is captured by the callback below. The callback returns true when nothing
    // is being edited, or when posting the pending edit succeeds. Only then is the reference
    // stored.
    db::Query *q = frmNotaCreditoFornitore->dataset();
    // Stores invoice fattura as the reference of the note now open in the editor. The test fails
    // unless the result reports salvato.
    QVERIFY(documenti::scegliRiferimento(form_DB->Connessione, frmNotaCreditoFornitore->idDocumento(), fattura,
                                       [q] { return !q->isEditing() || q->post(); })
                .salvato);
    // Reloads the note's dataset on its Id, so the header shows what was just stored. After this,
    // DBText2 reads F-12 for invoice 950.
    common::RicaricaDataset(*q, QStringLiteral("Id"));
}

} // namespace

void TestNotaCreditoFornitore::cleanup()
{
    // Nothing to check or drop when the test never built an archive.
    if (!g_banco) return;
    // The dialog state and its report are read before the archive is reset. The check comes last,
    // so a failing QVERIFY2, which returns at once, cannot skip the reset.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestNotaCreditoFornitore::notaIntera()
{
    avviaNota();
    TfrmGrigliaNoteCreditoFornitori *lista = frmGrigliaNoteCreditoFornitori;
    lista->show();
    // Filled inside the modal body and read after the editor has closed, to query the stored note.
    qint64 id = 0;
    // Aggiungi opens the editor on a new note, and the body checks that the widget shown is that
    // editor.
    conModaleNota([lista] { lista->spdInserisci->click(); },
              [&](QWidget *w) {
                  TfrmNotaCreditoFornitore *e = frmNotaCreditoFornitore;
                  QCOMPARE(w, static_cast<QWidget *>(e));
                  id = e->idDocumento();
                  QCOMPARE(id, lista->ultimaAggiunta());
                  QVERIFY(e->spdAnnulla->isVisible());
                  // The header as the clerk sees it: the note's fields and payments, the
                  // reference invoice in place of the driver and the vehicle.
                  for (QWidget *c : std::initializer_list<QWidget *>{e->DBEdit9, e->DBEdit10, e->DBEdit2, e->DBEdit3, e->DBEdit1,
                                                                     e->DBLookupComboBox2, e->DBLookupComboBox6, e->DBGrid3,
                                                                     e->DBText2, e->btnTrovaFattura, e->btnImporta})
                      QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
                  QVERIFY(!e->DBLookupComboBox10->isVisible());
                  QVERIFY(!e->DBLookupComboBox5->isVisible());
                  // The seed holds invoice 950 with progressive 4 but no credit note, and the note
                  // still starts at 1.
                  QCOMPARE(e->DBEdit9->text(), QString("1"));
                  // Stored with the options' method: three instalments from the start.
                  QCOMPARE(e->DBGrid3->model()->rowCount(), 3);
                  scrivi(e->DBEdit2, "NC-5");
                  // The 10 typed here is what the totals below subtract: 181.97 becomes 171.97.
                  scrivi(e->DBEdit7, "10");
                  esciNota(e->DBEdit5);
                  scegli(e->DBLookupComboBox2, QStringLiteral("Ricambi D'Angelo"));

                  // "Importa Righe" before a reference: said, nothing copied.
                  dialoghi().expectMessage("Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe");
                  // Pressed before any reference is set: the expected warning is consumed and no
                  // row is copied, so the grid stays at 0.
                  e->btnImporta->click();
                  QCOMPARE(e->DBGrid1->model()->rowCount(), 0);
                  riferimentoA(950);
                  QCOMPARE(e->DBText2->text(), QString("F-12"));
                  dialoghi().expectMessage("Importazione avvenuta con successo !");
                  // With 950 as reference, both of its rows are copied into the note.
                  e->btnImporta->click();
                  QCOMPARE(e->DBGrid1->model()->rowCount(), 2);
                  // 22%: 90 + 19.80; 10%: 65.61 + 6.56; less 10 withheld.
                  QCOMPARE(e->DBEdit5->text(), QString("155,61"));
                  // 90 + 19.80 + 65.61 + 6.56 = 181.97, less 10 gives 171.97. The taxable 155.61
                  // keeps the whole 90 + 65.61. Figures are shown with a decimal comma.
                  QCOMPARE(e->DBEdit1->text(), QString("171,97"));

                  // The oil's quantity doubled in the row editor.
                  e->PageControl1->setCurrentIndex(1);
                  QCOMPARE(e->PageControl1->currentIndex(), 1);
                  // Makes the oil row current, so the row editor opened next edits it rather than
                  // the brake pads.
                  form_DB->TableNotaCreditoRigheFornitori->locate(QStringLiteral("Codice"), QStringLiteral("OLIO"));
                  conModaleNota([e] { e->spdAvantiDett->click(); },
                            [&](QWidget *r) {
                                QCOMPARE(r, static_cast<QWidget *>(frmModificaNotaCreditoFornitoreRighe));
                                TfrmModificaNotaCreditoFornitoreRighe *m = frmModificaNotaCreditoFornitoreRighe;
                                // Opened on an existing row, the row editor offers no Annulla.
                                QVERIFY(!m->spdAnnulla->isVisible());
                                scrivi(m->DBEdit2, "2");
                                m->Calcolo->click();
                                // 2 x 100 less 10% four times gives 131.22. At 10% that is
                                // 144.342, shown as 144,34.
                                QCOMPARE(m->DBEdit4->text(), QString("144,34"));
                                m->spdIndietro->click();
                                QVERIFY(!m->isVisible());
                            });
                  // 22%: 90 + 19.80; 10%: 131.22 + 13.12; less 10.
                  QCOMPARE(e->DBEdit5->text(), QString("221,22"));
                  // VAT of the two rates after the change: 19.80 + 13.12 = 32.92.
                  QCOMPARE(e->DBEdit4->text(), QString("32,92"));
                  // 221.22 + 32.92 = 254.14, less the 10 typed earlier gives 244.14.
                  QCOMPARE(e->DBEdit1->text(), QString("244,14"));
                  e->spdIndietro->click();
                  QVERIFY(!e->isVisible());
              });

    const QString n = QString::number(id);
    QCOMPARE(valore("select NumeroCarico from fattura where ID = " + n).toString(), QString("NC-5"));
    // The new document is stored both as a purchase (Carico) and as a note (FattNota).
    QCOMPARE(conta("select count(*) from fattura where Carico = true and FattNota = true and ID = " + n), 1);
    QCOMPARE(valore("select NCFattIDRif from fattura where ID = " + n).toInt(), 950);
    QCOMPARE(numeroNota("select TotFattura from fattura where ID = " + n), 244.14);
    // Both imported rows point back to invoice 950 and carry account 941 from the options.
    QCOMPARE(conta("select count(*) from NotaCreditoCaricoRighe where Fattura_ID = 950 and ContabilitaConti_ID = 941 and "
                   "NotaCredito_ID = " + n),
             2);
    // The stored row keeps the 144.34 worked out in the row editor.
    QCOMPARE(numeroNota("select ValoreTotale from NotaCreditoCaricoRighe where Codice = 'OLIO' and NotaCredito_ID = " + n), 144.34);
    // Three instalments of the credit notes' kind sharing the total; the note's own cash-book
    // row carries it in Uscita.
    QCOMPARE(conta("select count(*) from FatturaScadenze where Tipo = 'B' and Fattura_ID = " + n), 3);
    QCOMPARE(numeroNota("select sum(Importo) from FatturaScadenze where Fattura_ID = " + n), 244.14);
    QCOMPARE(numeroNota("select Uscita from finanzia where Tipo = '4' and Fattura_ID = " + n), 244.14);
    // The purchase invoice is as it was.
    QCOMPARE(conta("select count(*) from Movimenti where Fattura_ID = 950"), 2);

    // Deleted from the list with everything that hangs on it.
    form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("ID"), id);
    // The confirmation is answered Yes, so the delete goes ahead.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la nota di credito?", QMessageBox::Yes);
    lista->spdElimina->click();
    // Each query is completed with the note's Id. Every table that hangs on the note must be left
    // with no row for it.
    for (const QString &sql : QStringList{"select count(*) from fattura where ID = ",
                                          "select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = ",
                                          "select count(*) from FatturaScadenze where Fattura_ID = ",
                                          "select count(*) from finanzia where Fattura_ID = "})
        QCOMPARE(conta(sql + n), 0);
    // Deleting the note leaves the invoice it referred to in place.
    QCOMPARE(conta("select count(*) from fattura where ID = 950"), 1);
    lista->hide();
}

// The invoice a note refers to was deleted meanwhile: "Importa Righe" says so and the note's rows
// stay as they were.
void TestNotaCreditoFornitore::riferimentoSparito()
{
    avviaNota();
    // Created through the service with a fixed day, so the test does not depend on the clock.
    const qint64 id = acquisti::nuovaNotaCredito(form_DB->Connessione, {.oggi = QDate(2026, 3, 15)}).id;
    QVERIFY(documenti::scegliRiferimento(form_DB->Connessione, id, 950).salvato);
    // Both rows of 950 are copied while it still exists. They are what must survive its deletion.
    QCOMPARE(documenti::importaRigheRiferimento(form_DB->Connessione, id).copiate.size(), 2);
    QVERIFY(acquisti::eliminaFattura(form_DB->Connessione, 950).eliminata);
    // Re-reads the list's dataset so the note created outside the forms can be located. The grid
    // is then refreshed to match.
    form_DB->TableNotaCreditoFornitore->requery();
    QVERIFY(form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("ID"), id));
    frmGrigliaNoteCreditoFornitori->btnRequeryClick();
    // mostra(false) opens the editor on the current row of the list, the note just located.
    conModaleNota([] { frmNotaCreditoFornitore->mostra(false); },
              [&](QWidget *) {
                  dialoghi().expectMessage("La fattura di riferimento non esiste più nell'archivio");
                  frmNotaCreditoFornitore->btnImporta->click();
                  // The failed import leaves the two rows copied earlier untouched, on screen and,
                  // as checked next, in the table.
                  QCOMPARE(frmNotaCreditoFornitore->DBGrid1->model()->rowCount(), 2);
                  frmNotaCreditoFornitore->spdIndietro->click();
              });
    QCOMPARE(conta("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = " + QString::number(id)), 2);
}

void TestNotaCreditoFornitore::ricercaElenco()
{
    // Three notes: 12A (10 Feb, registered 11 Feb, supplier 907), 120 (20 Feb at 15:30, registered
    // 21 Feb, no supplier) and X9 (5 Mar, registered 6 Mar, supplier 907).
    avviaNota({"insert into fattura (Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID) "
           "values (true, true, false, '12A', #2/10/2026#, #2/11/2026# , 1, 907), "
           "(true, true, false, '120', #2/20/2026 15:30:00#, #2/21/2026#, 2, 0), "
           "(true, true, false, 'X9', #3/5/2026#, #3/6/2026#, 3, 907)"});
    TfrmGrigliaNoteCreditoFornitori *l = frmGrigliaNoteCreditoFornitori;
    l->show();
    db::Query *q = form_DB->TableNotaCreditoFornitore;
    // Invoice 950 is no note, so the list shows only the three added here.
    QCOMPARE(q->recordCount(), 3);
    scrivi(l->Edit1, "12");
    // 12A and 120 both hold 12; X9 does not.
    QCOMPARE(q->recordCount(), 2);
    scegli(l->DBLookupComboBox1, QStringLiteral("Ricambi D'Angelo"));
    // Of those two, only 12A belongs to the chosen supplier.
    QCOMPARE(q->recordCount(), 1);
    l->Edit1->clear();
    // With the number cleared, the supplier filter alone keeps 12A and X9.
    QCOMPARE(q->recordCount(), 2);
    // The progressive is a number: anything else is said and the list stays as it was.
    dialoghi().expectMessage("Attenzione numero non valido: 3 or 1=1");
    // setText is used so the invalid text reaches the filter as a whole.
    l->Edit2->setText("3 or 1=1");
    QCOMPARE(q->recordCount(), 2);
    scrivi(l->Edit2, "3");
    // Progressive 3 with supplier 907 leaves X9 alone.
    QCOMPARE(q->recordCount(), 1);
    l->Edit2->clear();
    // Delete clears the supplier filter.
    QTest::keyClick(l->DBLookupComboBox1, Qt::Key_Delete);
    scrivi(l->Edit2, "*");
    // A lone * raises no invalid-number message and leaves all 3 notes shown.
    QCOMPARE(q->recordCount(), 3);
    // Typed day first; the last day counts whole, a time included.
    scrivi(l->maskAData, "20022026");
    // Up to 20/02/2026: 12A, and 120 despite its 15:30 time, while X9 of 5 March drops out.
    QCOMPARE(q->recordCount(), 2);
    dialoghi().expectMessage("Attenzione data non valida: 31/02/2026");
    scrivi(l->maskDaDataRegistrazione, "31022026");
    // The impossible date is reported and the filter stays as it was, at 2.
    QCOMPARE(q->recordCount(), 2);
    scrivi(l->maskDaDataRegistrazione, "21022026");
    // Registered from 21 Feb and dated up to 20 Feb leaves only 120, since X9 is dated after the
    // limit.
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("NumeroCarico").asString(), QString("120"));
    l->hide();
}

// While a past period is shown, "Aggiungi" opens the new note (marked as of the history) and
// never the one that was current.
void TestNotaCreditoFornitore::aggiungiSulPassato()
{
    // Note 960 belongs to 2025 and is marked Storico, with one paid instalment. The checks at the
    // end show all of it untouched.
    avviaNota({"insert into fattura (ID, Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico) "
           "values (960, true, true, true, 'VECCHIA', #5/10/2025#, #5/10/2025#, 9)",
           "insert into FatturaScadenze (Fattura_ID, Numero, Importo, Tipo, Pagato, DataPagamento) values (960, 1, 30, 'B', true, "
           "#6/10/2025#)"});
    db::Query *q = form_DB->TableNotaCreditoFornitore;
    // The list's own query is kept, to be restored once the past period has been shown.
    const QString prima = q->sql();
    q->close();
    // The list now shows only notes registered in 2025.
    q->setSql("select * from Fattura where DataRegistrazione >= #1/1/2025# and DataRegistrazione < #1/1/2026# "
              "and FattNota = true and Carico = true order by ProgressivoCarico, data");
    q->open();
    // Set only around the Aggiungi call and cleared right after it, before the list's query is
    // restored.
    ModalitaStorico = true;
    TfrmGrigliaNoteCreditoFornitori *l = frmGrigliaNoteCreditoFornitori;
    // The old note is current when Aggiungi is pressed, so opening it instead would be seen here.
    QVERIFY(q->locate("ID", 960));
    qint64 aperta = 0;
    conModaleNota([l] { l->spdInserisci->click(); },
              [&](QWidget *) {
                  aperta = frmNotaCreditoFornitore->idDocumento();
                  // Cancelling the insert asks for confirmation; Yes drops the new note.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  frmNotaCreditoFornitore->spdAnnulla->click();
              });
    ModalitaStorico = false;
    q->close();
    q->setSql(prima);
    q->open();
    // The editor held a new document, not 960.
    QVERIFY(aperta > 0 && aperta != 960);
    // The cancelled insert left no row behind.
    QCOMPARE(conta("select count(*) from fattura where ID = " + QString::number(aperta)), 0);
    QCOMPARE(conta("select count(*) from fattura where ID = 960"), 1);
    QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 960 and Pagato = true"), 1);
}

void TestNotaCreditoFornitore::calcoliInversi()
{
    avviaNota();
    const qint64 id = acquisti::nuovaNotaCredito(form_DB->Connessione, {.oggi = QDate(2026, 3, 15)}).id;
    form_DB->TableNotaCreditoFornitore->requery();
    QVERIFY(form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("ID"), id));
    frmGrigliaNoteCreditoFornitori->btnRequeryClick();
    conModaleNota([] { frmNotaCreditoFornitore->mostra(false); },
              [&](QWidget *) {
                  TfrmNotaCreditoFornitore *e = frmNotaCreditoFornitore;
                  scrivi(e->DBEdit2, "NC-9");
                  scegli(e->DBLookupComboBox2, QStringLiteral("Ricambi D'Angelo"));
                  e->PageControl1->setCurrentIndex(1);
                  // spdInserisciDett opens the row editor on a new row, which starts with the
                  // placeholder description.
                  conModaleNota([e] { e->spdInserisciDett->click(); },
                            [&](QWidget *) {
                                TfrmModificaNotaCreditoFornitoreRighe *m = frmModificaNotaCreditoFornitoreRighe;
                                QCOMPARE(m->DBMemo1->toPlainText(), QString("Articolo da inserire"));
                                // The description takes several lines: Enter starts the next one.
                                m->DBMemo1->setFocus();
                                // The placeholder is selected and deleted before the real text is
                                // typed.
                                m->DBMemo1->selectAll();
                                QTest::keyClick(m->DBMemo1, Qt::Key_Delete);
                                QTest::keyClicks(m->DBMemo1, "Filtro olio");
                                QTest::keyClick(m->DBMemo1, Qt::Key_Return);
                                QTest::keyClicks(m->DBMemo1, "e guarnizione");
                                QCOMPARE(m->DBMemo1->toPlainText(), QString("Filtro olio\ne guarnizione"));
                                // Net 81 with 10% off on 2 pieces: 45 each, back to 81 and, at 22%, 98.82.
                                scrivi(m->DBEdit2, "2");
                                scrivi(m->DBEdit5, "10");
                                scegli(m->DBLookupComboBox1, QStringLiteral("Iva 22 acquisti"));
                                scrivi(m->DBEdit11, "81");
                                // BitBtn2 works back from the net amount in DBEdit11 to the unit
                                // price.
                                m->BitBtn2->click();
                                QCOMPARE(m->DBEdit6->text(), QString("45,00"));
                                QCOMPARE(m->DBEdit11->text(), QString("81,00"));
                                QCOMPARE(m->DBEdit4->text(), QString("98,82"));
                                // 122 with VAT on one piece, no discount: 100.
                                scrivi(m->DBEdit2, "1");
                                scrivi(m->DBEdit5, "0");
                                scrivi(m->DBEdit4, "122");
                                // BitBtn1 works back from the gross in DBEdit4: 122 / 1.22 = 100
                                // for one piece with no discount.
                                m->BitBtn1->click();
                                QCOMPARE(m->DBEdit6->text(), QString("100,00"));
                                m->spdIndietro->click();
                            });
                  // The note's header shows the row's last state, 100 net.
                  QCOMPARE(e->DBEdit5->text(), QString("100,00"));
                  e->spdIndietro->click();
              });
    // 100 net plus 22% VAT gives a stored total of 122.
    QCOMPARE(numeroNota("select TotFattura from fattura where ID = " + QString::number(id)), 122.0);
    // The line break typed with Enter is stored in the description.
    QCOMPARE(valore("select Descrizione from NotaCreditoCaricoRighe where NotaCredito_ID = " + QString::number(id)).toString(),
             QString("Filtro olio\ne guarnizione"));
}

void TestNotaCreditoFornitore::controlliObbligatori_data()
{
    // Names of the note's columns to set to null.
    QTest::addColumn<QStringList>("svuotati"); // the note's columns emptied
    QTest::addColumn<QString>("messaggio");
    // objectName of the widget that must hold focus after the failed save.
    QTest::addColumn<QString>("fuoco");
    // Each row empties its field and every field checked after it: the message is the first one's.
    const QList<std::tuple<const char *, const char *, const char *>> controlli{
        {"Data", "Attenzione manca la data", "DBEdit3"},
        {"DataRegistrazione", "Attenzione manca la data di Registrazione", "DBEdit10"},
        {"ProgressivoCarico", "Attenzione manca il numero Progressivo", "DBEdit9"},
        {"NumeroCarico", "Attenzione manca il numero di Nota di Credito", "DBEdit2"},
        {"Fornitore_ID", "Attenzione manca il Fornitore della fattura", "DBLookupComboBox2"},
        {"ModPagamento_Id", "Attenzione manca la Modalità di pagamento", "DBLookupComboBox6"}};
    for (qsizetype i = 0; i < controlli.size(); ++i) {
        QStringList svuotati;
        // Row i empties its own column and all those after it. The NumeroCarico row thus empties
        // NumeroCarico, Fornitore_ID and ModPagamento_Id, expects the number message and focus on
        // DBEdit2.
        for (qsizetype j = i; j < controlli.size(); ++j) svuotati << QLatin1String(std::get<0>(controlli[j]));
        QTest::newRow(std::get<0>(controlli[i])) << svuotati << QString::fromUtf8(std::get<1>(controlli[i]))
                                                 << QString::fromLatin1(std::get<2>(controlli[i]));
    }
}

void TestNotaCreditoFornitore::controlliObbligatori()
{
    QFETCH(QStringList, svuotati);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    // Note 960 has every mandatory field filled. The row's columns are then emptied in the
    // archive.
    avviaNota({"insert into fattura (ID, Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, "
           "Fornitore, ModPagamento_Id) values (960, true, true, false, 'NC-3', #3/10/2026#, #3/11/2026#, 2, 907, "
           "'Ricambi D''Angelo', 903)"});
    QStringList assegnazioni;
    for (const QString &c : svuotati) assegnazioni << c + " = null";
    // One update nulls every listed column, e.g. "update fattura set Fornitore_ID = null,
    // ModPagamento_Id = null where ID = 960".
    g_banco->esegui("update fattura set " + assegnazioni.join(", ") + " where ID = 960");
    form_DB->TableNotaCreditoFornitore->requery();
    QVERIFY(form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("ID"), 960));
    frmGrigliaNoteCreditoFornitori->btnRequeryClick();
    conModaleNota([] { frmNotaCreditoFornitore->mostra(false); },
              [&](QWidget *) {
                  TfrmNotaCreditoFornitore *e = frmNotaCreditoFornitore;
                  e->PageControl1->setCurrentIndex(0);
                  // Marks the note as changed, so Indietro tries to save it and runs the checks.
                  e->DatiModificati = true;
                  dialoghi().expectMessage(messaggio);
                  e->spdIndietro->click();
                  // The failed save keeps the editor open and sets SalvataggioFallito.
                  QVERIFY(e->isVisible());
                  QVERIFY(e->SalvataggioFallito);
                  QCOMPARE(e->PageControl1->currentIndex(), 0);
                  QWidget *atteso = e->findChild<QWidget *>(fuoco);
                  QWidget *focus = QApplication::focusWidget();
                  QVERIFY(atteso && focus);
                  // A combo box may give focus to a child of its own, so focus inside the expected
                  // widget also counts.
                  QVERIFY2(focus == atteso || atteso->isAncestorOf(focus), qPrintable(focus->objectName()));
                  // Both flags are cleared so the second Indietro closes without saving again.
                  e->DatiModificati = false;
                  e->SalvataggioFallito = false;
                  e->spdIndietro->click();
                  QVERIFY(!e->isVisible());
              });
    // Nothing was written.
    QCOMPARE(valore("select NumeroCarico from fattura where ID = 960").toString(),
             svuotati.contains("NumeroCarico") ? QString() : QStringLiteral("NC-3"));
}

void TestNotaCreditoFornitore::salvataggioDallaFamiglia()
{
    // Complete except for the number, which the next save must report.
    avviaNota({"insert into fattura (ID, Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, "
           "Fornitore, ModPagamento_Id) values (960, true, true, false, null, #3/10/2026#, #3/11/2026#, 2, 907, "
           "'Ricambi D''Angelo', 903)"});
    form_DB->TableNotaCreditoFornitore->requery();
    QVERIFY(form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("ID"), 960));
    frmGrigliaNoteCreditoFornitori->btnRequeryClick();
    conModaleNota([] { frmNotaCreditoFornitore->mostra(false); },
              [&](QWidget *) {
                  // The save is called through the forms::DetailForm pointer. The message expected
                  // is still the credit note's, not the purchase invoice's.
                  forms::DetailForm *famiglia = frmNotaCreditoFornitore;
                  frmNotaCreditoFornitore->DatiModificati = true;
                  // The purchase invoice's save would ask for "il numero di fattura".
                  dialoghi().expectMessage("Attenzione manca il numero di Nota di Credito");
                  famiglia->spdSalvaClick();
                  QVERIFY(frmNotaCreditoFornitore->SalvataggioFallito);
                  // Focus goes to the number field, ready for the clerk to fill it.
                  QCOMPARE(QApplication::focusWidget(), frmNotaCreditoFornitore->DBEdit2);
                  // Completed, the same call stores the note as a credit note.
                  scrivi(frmNotaCreditoFornitore->DBEdit2, "NC-9");
                  // Set again so the second call saves rather than skipping an unchanged record.
                  frmNotaCreditoFornitore->DatiModificati = true;
                  famiglia->spdSalvaClick();
                  QVERIFY(!frmNotaCreditoFornitore->SalvataggioFallito);
                  frmNotaCreditoFornitore->spdIndietro->click();
                  QVERIFY(!frmNotaCreditoFornitore->isVisible());
              });
    QCOMPARE(valore("select NumeroCarico from fattura where ID = 960").toString(), QString("NC-9"));
    // Saved through that pointer, the note is still stored as a purchase credit note.
    QCOMPARE(conta("select count(*) from fattura where ID = 960 and Carico = true and FattNota = true"), 1);
}

#include "moc_tst_notacreditofornitore.cpp"
