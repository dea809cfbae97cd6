/*
 * Exercises the purchase-invoice list (frmGrigliaCarico), its finder (frmTrovaFatturaAcquisto),
 * the main-menu buttons that open the list, and one whole invoice taken from the list through row
 * entry, payment and delete, all through the real forms on a seeded database. Each
 * TestGrigliaCarico test builds a fresh Banco seeded by archivio() and drops it in cleanup, while
 * the other two classes use ambiente::avvia and ambiente::chiudi. A modal window is driven with
 * conModale(open, act), where act runs while the window is up and has to close it. A message a
 * form raises must be announced with expectMessage before the click that raises it. Results are
 * read through mostrati() or through SQL counts packed into the digits of one number.
 */
#include "tst_grigliacarico.h"

#include "Ambiente.h"
#include "Banco.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Fornitori.h"
#include "masterdata/FornitoriDett.h"
#include "purchases/Carico.h"
#include "purchases/ModificaCarico.h"
#include "accounting/PagaFatture.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "purchases/GrigliaCarico.h"
#include "purchases/TrovaFatturaAcquisto.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;
using ambiente::scegliVoce;

namespace {

// Two suppliers; purchase payments in two instalments (method 3) by default, mirrored in the
// cash book. This year's purchase invoices 10 (Rossi, number 12/A of 10/02, progressive 1, two
// rows, an instalment paid), 11 (D'Angelo, number 120 of 28/02 at 18:00, progressive 2) and 12
// (Rossi, number 7 of 05/03, progressive 3); a supplier credit note 13 (progressive 7) and a sales
// invoice 14 that the list never shows; invoice 20 of 2025 in history (progressive 9), its
// instalment paid.
QStringList archivio()
{
    // Of these invoices the list shows only 10, 11 and 12: 13 is a credit note (FattNota), 14 is
    // not a purchase (Carico false) and 20 is in history (Storico). Progressives 7 and 9 are
    // taken, so a new invoice that gets 4 shows that credit notes and history stand outside this
    // year's sequence.
    return {
        "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values "
        "(2, 'Rimessa diretta', 1, 0, 0), (3, 'Bonifico 30 60 gg', 2, 30, 60)",
        "insert into Bank (Id, Banca) values (1, 'Banca del Borgo')",
        "update opzioni set Bank_ID = 1, Carico_ModPagamento_Id = 3, DuplicaFatturazioneInPrimaNota = true, "
        "NumerazioneUnicaNoteCredito = false",
        "insert into Fornitor (Id, Fornitore) values (1, 'Rossi Ricambi Srl'), (2, 'D''Angelo Gomme')",
        "insert into fattura (ID, Num, Fornitore_ID, Fornitore, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, "
        "TotFattura, ModPagamento_Id, Carico, FattNota, Storico) values "
        "(10, 1, 1, 'Rossi Ricambi Srl', '12/A', #2/10/2026#, #2/12/2026#, 1, 122, 3, true, false, false), "
        "(11, 1, 2, 'D''Angelo Gomme', '120', #2/28/2026 18.00.00#, #3/1/2026#, 2, 50, 3, true, false, false), "
        "(12, 1, 1, 'Rossi Ricambi Srl', '7', #3/5/2026#, #3/5/2026#, 3, 10, 3, true, false, false), "
        "(13, 1, 1, 'Rossi Ricambi Srl', '12/B', #3/6/2026#, #3/6/2026#, 7, 5, 3, true, true, false), "
        "(14, 5, 0, 'Rossi Ricambi Srl', '12', #3/7/2026#, #3/7/2026#, 0, 5, 3, false, false, false), "
        "(20, 1, 1, 'Rossi Ricambi Srl', '99', #11/18/2025#, #11/20/2025#, 9, 61, 3, true, false, true)",
        "insert into Movimenti (Fattura_ID, NumeroRiga, Descrizione) values (10, 1, 'Filtri'), (10, 2, 'Olio'), (20, 1, 'Gomme')",
        "insert into FatturaScadenze (Id, Fattura_ID, Fornitore_id, Tipo, Numero, Importo, DataScadenza, Pagato, DataPagamento) "
        "values (100, 10, 1, 'C', 1, 61, #3/14/2026#, true, #3/14/2026#), (101, 10, 1, 'C', 2, 61, #4/13/2026#, false, null), "
        "(200, 20, 1, 'C', 1, 61, #12/20/2025#, true, #12/20/2025#)",
        "insert into finanzia (Data, Tipo, Fattura_ID, FatturaScadenze_Id, Entrata, Uscita) values "
        "(#2/12/2026#, '3', 10, 0, 122, 0), (#3/14/2026#, 'C', 0, 100, 0, 61), "
        "(#11/20/2025#, '3', 20, 0, 61, 0), (#12/20/2025#, 'C', 0, 200, 0, 61)",
    };
}

// The ids the list shows, in its order.
QList<qint64> mostrati()
{
    // Collects the ID column of every row of the list's dataset, in the dataset's own order. What
    // the list shows is taken to be exactly this query's rows.
    db::Query *q = form_DB->TableMovimentiCaricoTestata;
    QList<qint64> r;
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("ID")).toLongLong();
    return r;
}

// The rows of the other invoices, as counted before anything is done.
const char *kAltre = "select (select count(*) from FatturaScadenze where Fattura_ID = 20) * 100 + "
                     "(select count(*) from finanzia where Fattura_ID = 20 or FatturaScadenze_Id = 200) * 10 + "
                     "(select count(*) from FatturaScadenze where Fattura_ID = 20 and Pagato <> 0)";

} // namespace

void TestGrigliaCarico::init()
{
    // Only the two forms named are built, on data seeded by archivio(). The requery makes the list
    // read the seeded rows before the test body runs.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaCarico", "frmTrovaFatturaAcquisto"}, archivio());
    form_DB->TableMovimentiCaricoTestata->requery();
}

void TestGrigliaCarico::cleanup()
{
    // Fails the test with the dialogue report unless dialoghi() is clean. Dropping the bench
    // afterwards means the next test starts again from archivio().
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestGrigliaCarico::ricerca_data()
{
    QTest::addColumn<QString>("fornitore");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("dal");
    QTest::addColumn<QString>("al");
    QTest::addColumn<QList<qint64>>("attesi");
    QTest::newRow("nothing") << "" << "" << "" << "" << QList<qint64>{10, 11, 12};
    // Lowercase "rossi" still matches 'Rossi Ricambi Srl' (invoices 10 and 12).
    QTest::newRow("supplier prefix, any case") << "rossi" << "" << "" << "" << QList<qint64>{10, 12};
    // '12/A' and '120' start with 12 and '7' does not. '12/B' (credit note 13) and '12' (sales
    // invoice 14) never reach the list at all.
    QTest::newRow("number prefix") << "" << "12" << "" << "" << QList<qint64>{10, 11};
    QTest::newRow("number and supplier") << "Rossi" << "12" << "" << "" << QList<qint64>{10};
    // The apostrophe must reach the query without breaking it; only invoice 11 matches.
    QTest::newRow("apostrophe") << "D'Angelo" << "" << "" << "" << QList<qint64>{11};
    QTest::newRow("stars add nothing") << "*" << "*" << "" << "" << QList<qint64>{10, 11, 12};
    // Invoice 11 was registered on 01/03 but is dated 28/02, and it is left out. So the date boxes
    // filter on Data, not on DataRegistrazione.
    QTest::newRow("from a date") << "" << "" << "01/03/2026" << "" << QList<qint64>{12};
    // The invoice of 28/02 at 18:00 belongs to that day.
    QTest::newRow("to a date, the whole day") << "" << "" << "" << "28/02/2026" << QList<qint64>{10, 11};
    QTest::newRow("one day") << "" << "" << "10/02/2026" << "10/02/2026" << QList<qint64>{10};
    // A date that is not complete filters nothing, so all three invoices remain.
    QTest::newRow("a date typed in part") << "" << "" << "01/03" << "" << QList<qint64>{10, 11, 12};
}

void TestGrigliaCarico::ricerca()
{
    QFETCH(QString, fornitore);
    QFETCH(QString, numero);
    QFETCH(QString, dal);
    QFETCH(QString, al);
    QFETCH(QList<qint64>, attesi);
    // Only the texts are set, and no button is pressed, so the search is expected to run again as
    // each box changes.
    frmGrigliaCarico->Edit1->setText(fornitore);
    frmGrigliaCarico->Edit2->setText(numero);
    frmGrigliaCarico->maskDaData->setText(dal);
    frmGrigliaCarico->maskAData->setText(al);
    QCOMPARE(mostrati(), attesi);
}

void TestGrigliaCarico::dataNonValida()
{
    frmGrigliaCarico->Edit1->setText("Rossi");
    QCOMPARE(mostrati(), (QList<qint64>{10, 12}));
    // The answer is queued before the text is typed, because the message appears while maskAData
    // is being set. 31/02 is not a real day.
    dialoghi().expectMessage("Attenzione data non valida: 31/02/2026");
    frmGrigliaCarico->maskAData->setText("31/02/2026");
    // The search in force stays.
    QCOMPARE(mostrati(), (QList<qint64>{10, 12}));
}

// The editor as "Aggiungi" opens it: on the invoice just stored, with "Annulla"; the checks run
// while it is open, then "Annulla" takes the new invoice away.
static void controllaNuovaEAnnulla(const std::function<void(qint64 id)> &controlli)
{
    // The first lambda opens the editor. The second runs while it is modal and ends by cancelling,
    // so controlli sees the invoice while it is still stored.
    conModale([] { frmGrigliaCarico->spdInserisci->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmCarico));
                  const qint64 id = frmGrigliaCarico->ultimaAggiunta();
                  // Ids 10 to 20 are already taken by archivio(), so a new id must be above 20.
                  QVERIFY(id > 20);
                  QCOMPARE(frmCarico->idDocumento(), id);
                  // The new invoice counts as modified at once, which is why leaving it goes
                  // through the cancel question.
                  QVERIFY(frmCarico->DatiModificati);
                  QVERIFY(frmCarico->spdAnnulla->isVisibleTo(frmCarico));
                  QCOMPARE(frmCarico->PageControl1->currentIndex(), 0);
                  controlli(id);
                  // Answering Yes lets Annulla delete the invoice from every table counted below.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  frmCarico->spdAnnulla->click();
              });
    // ultimaAggiunta still gives the cancelled invoice's id after the editor has closed, so the
    // header, schedule and cash-book rows can all be checked gone.
    const qint64 id = frmGrigliaCarico->ultimaAggiunta();
    QCOMPARE(conta(QString("select count(*) from fattura where ID = %1").arg(id)), 0);
    QCOMPARE(conta(QString("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(id)), 0);
    QCOMPARE(conta(QString("select count(*) from finanzia where Fattura_ID = %1").arg(id)), 0);
}

void TestGrigliaCarico::aggiungi()
{
    // A filter is set first so that it can be checked as cleared once the new invoice is listed.
    frmGrigliaCarico->Edit1->setText("D'Angelo");
    controllaNuovaEAnnulla([](qint64 id) {
        // Numbered after this year's invoices, the credit note and the past year apart.
        QCOMPARE(g_banco->valore(QString("select ProgressivoCarico from fattura where ID = %1").arg(id)).toInt(), 4);
        // Payment method 3 and bank 1 come from opzioni as set in archivio(); both dates are
        // expected to be 15/03/2026.
        QCOMPARE(conta(QString("select count(*) from fattura where ID = %1 and Carico = true and FattNota = false and Storico = false "
                               "and ModPagamento_Id = 3 and Banca_ID = 1 and Data = #3/15/2026# and DataRegistrazione = #3/15/2026#")
                           .arg(id)),
                 1);
        // Its schedule is there, and the list stands on it with every box emptied.
        QCOMPARE(conta(QString("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(id)), 2);
        // Two instalments, matching NumeroScadenze = 2 of payment method 3.
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
        QCOMPARE(frmGrigliaCarico->Edit1->text(), QString());
        // The new id is listed after 10, 11 and 12, and the D'Angelo filter is no longer applied.
        QCOMPARE(mostrati(), (QList<qint64>{10, 11, 12, id}));
    });
    // Once the invoice is cancelled, the list is back to the three seeded invoices.
    QCOMPARE(mostrati(), (QList<qint64>{10, 11, 12}));
}

void TestGrigliaCarico::aggiungiSuPeriodoPassato()
{
    // What the history's "Fatture" (Fornitori) shows for 2025, standing on invoice 20.
    db::Query *q = form_DB->TableMovimentiCaricoTestata;
    // The history query for 2025. The end of the day is written as 23.59.59 so that rows
    // registered late on 31/12 are kept.
    const QString storico = "SELECT * FROM Fattura WHERE DataRegistrazione >= #1/1/2025# AND DataRegistrazione <= "
                            "#12/31/2025 23.59.59# and Carico = true and FattNota = false Order by ProgressivoCarico, DataRegistrazione";
    q->close();
    q->setSql(storico);
    q->open();
    // History mode is switched on by hand, with the list query already pointing at 2025.
    ModalitaStorico = true;
    QCOMPARE(mostrati(), QList<qint64>{20});
    const int altre = conta(kAltre);
    // The packed count is 1 instalment ×100, plus 2 cash-book rows (registration and payment) ×10,
    // plus 1 paid instalment, which gives 121.
    QCOMPARE(altre, 121);
    controllaNuovaEAnnulla([](qint64 id) {
        // The new invoice is of this year, numbered in this year's sequence, with its own schedule.
        QCOMPARE(conta(QString("select count(*) from fattura where ID = %1 and Storico = false and ProgressivoCarico = 4").arg(id)), 1);
        QCOMPARE(conta(QString("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(id)), 2);
        // The instalments the editor shows are the new invoice's.
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
        // The schedule dataset has moved to the new invoice and no longer stands on invoice 20.
        QCOMPARE(form_DB->TableFatturaScadenze->fieldByName("Fattura_ID").asLargeInt(), id);
    });
    // The flag is set back before the checks; neither cleanup nor the bench reset is shown
    // touching it.
    ModalitaStorico = false;
    // The past invoice, its paid instalment and its cash book are as they were; the period is shown again.
    QCOMPARE(conta(kAltre), altre);
    // After the cancel, the list runs the same history SQL again instead of the usual one.
    QCOMPARE(q->sql(), storico);
    QCOMPARE(mostrati(), QList<qint64>{20});
}

void TestGrigliaCarico::eliminaACascata_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("confirmed") << true;
    QTest::newRow("not confirmed") << false;
}

void TestGrigliaCarico::eliminaACascata()
{
    QFETCH(bool, conferma);
    // The list must stand on invoice 10 for Elimina to act on it.
    QVERIFY(form_DB->TableMovimentiCaricoTestata->locate("ID", 10));
    const int altre = conta(kAltre);
    const QString questa = "select (select count(*) from fattura where ID = 10) * 1000 + "
                           "(select count(*) from Movimenti where Fattura_ID = 10) * 100 + "
                           "(select count(*) from FatturaScadenze where Fattura_ID = 10) * 10 + "
                           "(select count(*) from finanzia where Fattura_ID = 10 or FatturaScadenze_Id in (100, 101))";
    // Traced: 1 header ×1000, 2 rows ×100, 2 instalments (100, 101) ×10, and 2 cash-book rows (the
    // registration and instalment 100's payment), giving 1222.
    QCOMPARE(conta(questa), 1222);
    // Both answers are run from the data rows; No must leave every count untouched.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la fattura?", conferma ? QMessageBox::Yes : QMessageBox::No);
    frmGrigliaCarico->spdElimina->click();
    QCOMPARE(conta(questa), conferma ? 0 : 1222);
    // Invoice 20 shares supplier 1 with invoice 10, yet the cascade must not touch its rows.
    QCOMPARE(conta(kAltre), altre);
    QCOMPARE(mostrati(), conferma ? (QList<qint64>{11, 12}) : (QList<qint64>{10, 11, 12}));
    // After a delete, the list stands on the next invoice, 11.
    QCOMPARE(form_DB->TableMovimentiCaricoTestata->fieldByName("ID").asLargeInt(), conferma ? 11 : 10);
}

void TestGrigliaCarico::trovaFattura()
{
    // The tank load's query: every document, so the number column stays empty.
    db::Query *q = form_DB->TableCercaFattureAcquisto;
    // Resets the finder's query to every document, with no filter applied, before each use.
    const auto prepara = [q] {
        q->close();
        q->setSql("SELECT fattura.ID, fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.Data, fattura.Num, "
                  "fattura.Fornitore FROM fattura ORDER BY fattura.DataRegistrazione DESC,fattura.ProgressivoCarico");
        q->open();
    };
    prepara();
    int esito = -1;
    conModale([&] { esito = frmTrovaFatturaAcquisto->exec(); },
              [q](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmTrovaFatturaAcquisto));
                  QCOMPARE(w->windowTitle(), QString("Trova la Fattura di Acquisto"));
                  // A finder only chooses: "Indietro" is the one button the clerk sees.
                  QVERIFY(frmTrovaFatturaAcquisto->spdIndietro->isVisible());
                  for (QToolButton *b : {frmTrovaFatturaAcquisto->spdHelp, frmTrovaFatturaAcquisto->spdAggiorna,
                                         frmTrovaFatturaAcquisto->spdElimina, frmTrovaFatturaAcquisto->spdInserisci,
                                         frmTrovaFatturaAcquisto->spdAvanti})
                      QVERIFY2(!b->isVisible(), qPrintable(b->text()));
                  // Six rows, one for every fattura row: 10, 11, 12, 13, 14 and 20, so the credit
                  // note, the sales invoice and history are all included.
                  QCOMPARE(q->recordCount(), 6);
                  // Typed key by key, the filter narrows the list as the clerk types, down to
                  // invoice 11.
                  QTest::keyClicks(frmTrovaFatturaAcquisto->Edit1, "D'Angelo");
                  QCOMPARE(q->recordCount(), 1);
                  // The signal is emitted directly, so the current row is chosen and the dialog is
                  // accepted.
                  Q_EMIT frmTrovaFatturaAcquisto->DBGrid1->doubleClicked();
              });
    QCOMPARE(esito, int(QDialog::Accepted));
    QVERIFY(!frmTrovaFatturaAcquisto->RicercaAnnullata);
    // After the dialog closes, the query still stands on the chosen invoice.
    QCOMPARE(q->fieldByName("ID").asLargeInt(), 11);

    // Another use keeps the search typed last; "Indietro" chooses nothing.
    prepara();
    conModale([&] { esito = frmTrovaFatturaAcquisto->exec(); },
              [q](QWidget *) {
                  // The form is reused between exec calls, so the last search text and its filter
                  // carry over.
                  QCOMPARE(frmTrovaFatturaAcquisto->Edit1->text(), QString("D'Angelo"));
                  QCOMPARE(q->recordCount(), 1);
                  frmTrovaFatturaAcquisto->spdIndietro->click();
              });
    QCOMPARE(esito, int(QDialog::Rejected));
    QVERIFY(frmTrovaFatturaAcquisto->RicercaAnnullata);
    // "*" undoes the filter and all six rows come back.
    frmTrovaFatturaAcquisto->Edit1->setText("*");
    QCOMPARE(q->recordCount(), 6);

    // A double click chooses even on an empty list; Escape leaves as "Indietro" does.
    frmTrovaFatturaAcquisto->Edit1->setText("Nessuno");
    // No supplier matches, so the list is empty before the dialog opens.
    QCOMPARE(q->recordCount(), 0);
    conModale([&] { esito = frmTrovaFatturaAcquisto->exec(); },
              [](QWidget *) { Q_EMIT frmTrovaFatturaAcquisto->DBGrid1->doubleClicked(); });
    // Accepted does not promise a row: here it comes back with zero records shown.
    QCOMPARE(esito, int(QDialog::Accepted));
    QVERIFY(!frmTrovaFatturaAcquisto->RicercaAnnullata);
    conModale([&] { esito = frmTrovaFatturaAcquisto->exec(); },
              [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(esito, int(QDialog::Rejected));
    QVERIFY(frmTrovaFatturaAcquisto->RicercaAnnullata);
}

void TestGrigliaCarico::ricarica()
{
    // The list stands on 11 before the refresh, so the test can check that it comes back to 11.
    QVERIFY(form_DB->TableMovimentiCaricoTestata->locate("ID", 11));
    // Written meanwhile by another workstation.
    g_banco->esegui("insert into fattura (ID, Fornitore, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
                    "(30, 'Verdi', #1/2/2026#, 5, true, false, false)");
    g_banco->esegui("update fattura set Fornitore = 'D''Angelo Gomme Spa' where ID = 11");
    frmGrigliaCarico->spdAggiorna->click();
    // Invoice 30 comes first despite progressive 5; its registration date, 02/01, is the earliest
    // of the four.
    QCOMPARE(mostrati(), (QList<qint64>{30, 10, 11, 12}));
    // On the invoice it stood on, read again.
    QCOMPARE(form_DB->TableMovimentiCaricoTestata->fieldByName("Fornitore").asString(), QString("D'Angelo Gomme Spa"));
}

// Unlike TestGrigliaCarico, these tests use the whole environment started by ambiente.
void TestMenuCarico::init() { ambiente::avvia(); }
void TestMenuCarico::cleanup() { ambiente::chiudi(); }

void TestMenuCarico::apreLElenco()
{
    // Of the three rows, only the first is a purchase that is not a credit note, so the list must
    // hold one record.
    ambiente::esegui("insert into fattura (Fornitore, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
                     "('Rossi', #3/1/2026#, 1, true, false, false), ('Rossi', #3/2/2026#, 2, true, true, false), "
                     "('Rossi', #3/3/2026#, 0, false, false, false)");
    form_DB->TableMovimentiCaricoTestata->requery();
    // Looked up by tab and caption; a null result is caught by the next check.
    QToolButton *pulsante = Form1->menuButton(TForm1::tabDocFornitori, QStringLiteral("Fatture"));
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    bool aperto = false;
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        // Recorded inside the modal lambda, so the check after conModale proves that the button
        // opened this very window.
        aperto = w == frmGrigliaCarico;
        QCOMPARE(w->windowTitle(), QString("Fatture di Acquisto"));
        QCOMPARE(form_DB->TableMovimentiCaricoTestata->recordCount(), 1);
        frmGrigliaCarico->spdIndietro->click();
    });
    QVERIFY(aperto);
}

// Closed, the list gives its rows back and nobody reads them again: not the purchase editor,
// hidden, that shows the split VAT of the invoice it stands on.
void TestMenuCarico::chiusaNonRilegge()
{
    // Two listable invoices, so reading them again would add to the read counters checked below.
    ambiente::esegui("insert into fattura (Fornitore, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
                     "('Rossi', #3/1/2026#, 1, true, false, false), ('Bianchi', #3/2/2026#, 2, true, false, false)");
    db::Query *q = form_DB->TableMovimentiCaricoTestata;
    q->requery();
    QToolButton *pulsante = Form1->menuButton(TForm1::tabDocFornitori, QStringLiteral("Fatture"));
    QVERIFY(pulsante);
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmGrigliaCarico));
        QCOMPARE(q->recordCount(), 2);
        frmGrigliaCarico->spdIndietro->click();
    });
    // Waits, up to the bench's time limit, for the closed list's query to become armed.
    QTRY_VERIFY_WITH_TIMEOUT(q->isArmed(), testing_support::limiteAttesa());
    // Snapshot of the global read counters, taken once the query is armed.
    const quint64 letture = db::Query::lettureEseguite();
    const quint64 righe = db::Query::righeLetteInTutto();
    // What the closing posted (the rows freed a moment later) has run.
    QTest::qWait(400);
    // After the wait the query is still armed, and neither the number of reads nor the rows read
    // has grown.
    QVERIFY(q->isArmed());
    QCOMPARE(db::Query::lettureEseguite(), letture);
    QCOMPARE(db::Query::righeLetteInTutto(), righe);
}

void TestMenuCarico::storicoSuDueAnni()
{
    // Registered in 2024, 2025 and this year; the range is by registration date, the invoice date aside.
    ambiente::esegui("insert into fattura (Fornitore, Data, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
                     "('A', #12/20/2024#, #1/5/2025#, 1, true, false, true), ('B', #6/1/2024#, #6/3/2024#, 5, true, false, true), "
                     "('C', #12/30/2025#, #12/31/2025 17.00.00#, 8, true, false, true), "
                     "('D', #1/2/2026#, #1/2/2026#, 1, true, false, false), ('E', #6/1/2025#, #6/1/2025#, 3, true, true, true), "
                     "('F', #6/1/2025#, #6/1/2025#, 0, false, false, true)");
    db::Query *q = form_DB->TableMovimentiCaricoTestata;
    q->requery();
    // The normal list SQL, kept so the test can check that it is restored after history.
    const QString prima = q->sql();
    const auto fornitori = [q] {
        QStringList r;
        for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("Fornitore")).toString();
        return r;
    };
    // Only D is a purchase of this year outside history.
    QCOMPARE(fornitori(), QStringList{"D"});
    // The history range is typed in the main form's boxes before the button is pressed.
    Form1->maskDa->setText("01/06/2024");
    Form1->maskA->setText("31/12/2025");
    auto *b = Form1->findChild<QToolButton *>("btnStoricoFattureFornitori");
    QVERIFY(b && b->isEnabled());
    bool aperto = false;
    // In range: A (progressive 1, registered 05/01/2025), B (5, registered 03/06/2024) and C (8,
    // registered 31/12/2025 at 17:00). B was registered first but comes second. E, a credit note,
    // and F, not a purchase, are left out.
    conModale([b] { b->click(); }, [&](QWidget *w) {
        aperto = w == frmGrigliaCarico;
        QVERIFY(ModalitaStorico);
        // Ordered by progressive; the whole last day counts.
        QCOMPARE(fornitori(), (QStringList{"A", "B", "C"}));
        frmGrigliaCarico->spdIndietro->click();
    });
    QVERIFY(aperto);
    // Closing the list turns history mode off and puts back both the SQL and this year's row.
    QVERIFY(!ModalitaStorico);
    QCOMPARE(q->sql(), prima);
    QCOMPARE(fornitori(), QStringList{"D"});
}

namespace {

// Compares money as whole cents, e.g. 257.4 gives 25740, so floating-point noise cannot fail a
// QCOMPARE.
qint64 centesimi(const QString &sql) { return qRound64(ambiente::valore(sql).toDouble() * 100); }

// A row added in the editor and typed in the row editor: quantity, price, four discounts, rate.
void aggiungiRiga(const QString &descrizione, const QStringList &valori, const QString &iva)
{
    // The editor's insert-row button opens the row editor modally.
    conModale([] { frmCarico->spdInserisciDett->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmModificaCaricoRighe));
                  auto *r = frmModificaCaricoRighe;
                  // Each field is typed and then left, one at a time.
                  ambiente::scriviEEsci(r->DBEdit1, descrizione);
                  scegliVoce(r->DBLookupComboBox1, iva);
                  // valori must hold at least six entries, in this order: quantity, price and the
                  // four discounts.
                  const QList<ui::DBEdit *> campi{r->DBEdit2, r->DBEdit6, r->DBEdit5, r->DBEdit14, r->DBEdit13, r->DBEdit12};
                  for (int i = 0; i < campi.size(); ++i) ambiente::scriviEEsci(campi[i], valori[i]);
                  // Indietro closes the row editor and keeps the row; the next check confirms that
                  // it has closed.
                  r->spdIndietro->click();
                  QVERIFY(!w->isVisible());
              });
}

} // namespace

void TestFatturaAcquistoIntera::init()
{
    ambiente::avvia();
    // Only the two VAT rates the rows choose are left. Supplier 1 pays with method 3, which has
    // two instalments at 30 and 60 days.
    for (const char *sql :
         {"delete from Iva", "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10)",
          "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values (3, 'Bonifico 30 60 gg', 2, 30, 60)",
          "insert into Bank (Id, Banca) values (1, 'Banca del Borgo')",
          "update opzioni set Bank_ID = 1, Carico_ModPagamento_Id = 3, DuplicaFatturazioneInPrimaNota = true",
          "insert into Fornitor (Id, Fornitore, Pagamento_ID) values (1, 'Rossi Ricambi Srl', 3)"})
        ambiente::esegui(QString::fromUtf8(sql));
    // The datasets that are already open read the rows just inserted.
    for (db::Query *q : form_DB->queries())
        if (q->isActive()) q->requery();
}

void TestFatturaAcquistoIntera::cleanup() { ambiente::chiudi(); }

void TestFatturaAcquistoIntera::dallElencoAlPagamento()
{
    qint64 id = 0;
    // Nested modals: the menu opens the list, and the list's Aggiungi opens the editor.
    conModale([] { Form1->menuButton(TForm1::tabDocFornitori, QStringLiteral("Fatture"))->click(); },
              [&](QWidget *) {
                  conModale([] { frmGrigliaCarico->spdInserisci->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmCarico));
                                id = frmCarico->idDocumento();
                                ambiente::scriviEEsci(frmCarico->DBEdit2, "A/77");
                                scegliVoce(frmCarico->DBLookupComboBox2, "Rossi Ricambi Srl");
                                // Rows are added from page 1, and the editor returns to page 0
                                // before leaving.
                                frmCarico->PageControl1->setCurrentIndex(1);
                                // 2 x 100 less 10%, 5%, 2%, 1% = 165.9042 at 22%; 1 x 50 at 10%.
                                aggiungiRiga("Filtri", {"2", "100", "10", "5", "2", "1"}, "Iva 22%");
                                aggiungiRiga("Olio", {"1", "50", "0", "0", "0", "0"}, "Iva 10%");
                                frmCarico->PageControl1->setCurrentIndex(0);
                                // Indietro stores the invoice, so the rows and totals can be read
                                // after the forms close.
                                frmCarico->spdIndietro->click();
                                QVERIFY(!w->isVisible());
                            });
                  frmGrigliaCarico->spdIndietro->click();
              });
    QVERIFY(id > 0);
    const QString f = QString::number(id);
    QCOMPARE(ambiente::valore("select NumeroCarico from fattura where ID = " + f).toString(), QString("A/77"));
    QCOMPARE(ambiente::valore("select Fornitore_ID from fattura where ID = " + f).toInt(), 1);
    QCOMPARE(ambiente::valore("select count(*) from Movimenti where Fattura_ID = " + f).toInt(), 2);
    // By hand: VAT 22% of 165.9042 = 36.4989 -> 36.50, 10% of 50 = 5.00; 215.90 + 41.50 = 257.40.
    QCOMPARE(centesimi("select TotImponibile from fattura where ID = " + f), 21590);
    QCOMPARE(centesimi("select TotImposta from fattura where ID = " + f), 4150);
    QCOMPARE(centesimi("select TotFattura from fattura where ID = " + f), 25740);
    // Two instalments of 128.70 at 30 and 60 days; the registration in the cash book.
    QCOMPARE(ambiente::valore("select count(*) from FatturaScadenze where Fattura_ID = " + f + " and Importo = 128.7").toInt(), 2);
    // The registration enters the total once as Entrata, with Tipo '3', because
    // DuplicaFatturazioneInPrimaNota is true.
    QCOMPARE(centesimi("select sum(Entrata) from finanzia where Tipo = '3' and Fattura_ID = " + f), 25740);

    // The first instalment paid from the supplier's detail.
    const qint64 rata = ambiente::valore("select min(Id) from FatturaScadenze where Fattura_ID = " + f).toLongLong();
    // The supplier table's filter is cleared, so locate can find supplier 1.
    form_DB->Table9->setFilter(QString());
    QVERIFY(form_DB->Table9->locate("Id", 1));
    // Advancing from the supplier list opens the detail, whose button opens the payment form.
    conModale([] { Fornitori->spdAvantiClick(); },
              [&](QWidget *) {
                  conModale([] { frmFornitDett->btnAssegnoFornitori->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmPagaFatture));
                                // This supplier's two instalments, both unpaid, are listed in the
                                // payment form.
                                QCOMPARE(form_DB->TableScadenzeCumulative->recordCount(), 2);
                                QVERIFY(form_DB->TableScadenzeCumulative->locate("Id", rata));
                                frmPagaFatture->SpeedButton2->click();
                                // Both answers are queued before SpeedButton1, whose payment
                                // window raises these messages.
                                ambiente::dialoghi().expectMessage("Sei sicuro di voler pagare le scadenze ?", QMessageBox::Yes);
                                ambiente::dialoghi().expectMessage("pagamenti registrati con successo!");
                                conModale([] { frmPagaFatture->SpeedButton1->click(); },
                                          [](QWidget *) { frmPagaFattureModPagamento->SpeedButton1->click(); });
                                // The payment form may already have closed itself; Indietro is
                                // pressed only if it is still shown.
                                if (w->isVisible()) frmPagaFatture->spdIndietro->click();
                            });
                  frmFornitDett->spdIndietro->click();
              });
    // The instalment is marked paid, and the cash book has an outflow (Tipo 'C') of 128.70 against
    // it.
    QCOMPARE(ambiente::valore(QString("select Pagato from FatturaScadenze where Id = %1").arg(rata)).toInt(), 1);
    QCOMPARE(centesimi(QString("select sum(Uscita) from finanzia where Tipo = 'C' and FatturaScadenze_Id = %1").arg(rata)), 12870);

    // The delete from the list takes the invoice from every table.
    form_DB->TableMovimentiCaricoTestata->requery();
    QVERIFY(form_DB->TableMovimentiCaricoTestata->locate("ID", id));
    ambiente::dialoghi().expectMessage("Sei sicuro di voler eliminare la fattura?", QMessageBox::Yes);
    frmGrigliaCarico->spdElimina->click();
    QCOMPARE(ambiente::valore("select count(*) from fattura where ID = " + f).toInt(), 0);
    QCOMPARE(ambiente::valore("select count(*) from Movimenti where Fattura_ID = " + f).toInt(), 0);
    QCOMPARE(ambiente::valore("select count(*) from FatturaScadenze where Fattura_ID = " + f).toInt(), 0);
    QCOMPARE(ambiente::valore(QString("select count(*) from finanzia where Fattura_ID = %1 or FatturaScadenze_Id = %2").arg(id).arg(rata))
                 .toInt(),
             0);
}

#include "moc_tst_grigliacarico.cpp"
