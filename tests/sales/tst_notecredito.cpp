/*
 * Tests the credit-note list, the credit-note editor, its row editor, its attachment editor and
 * the main window's menu buttons, all against a seeded database. TestNotaCreditoIntera takes one
 * new credit note through ordered stages that share g_idNotaCredito and one banco::Banco: add it
 * from the list, add price-list and transport rows, import an invoice's rows, print, and delete it
 * with everything attached. TestEditorNotaCredito rebuilds the seed for every test and works on
 * credit note 6. TestMenuNoteCredito starts the whole environment instead. The helpers read rows,
 * instalments and totals back in cents, and drive the forms through clicks, typed keys and modal
 * callbacks.
 */
#include "tst_notecredito.h"

#include "Ambiente.h"
#include "Banco.h"
#include "Program.h"
#include "support/ProgrammaDiStampa.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "masterdata/Tariffe.h"
#include "sales/EditorNotaCredito.h"
#include "sales/GrigliaNoteCredito.h"
#include "sales/ModificaAllegati.h"
#include "sales/ModificaNotaCreditoRighe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/DBText.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using testing_support::ProgrammaDiStampa;
using testing_support::testoPdf;

using ambiente::conModale;

namespace {

// The credit note the stages follow (0 until "Aggiungi" has stored it).
qint64 g_idNotaCredito = 0;

// A statement without `:id` runs with no binding, so whole-table counts can share this helper.
QVariant valoreNota(const QString &sql, qint64 id = g_idNotaCredito)
{
    // Only a bare count such as the number of attachments takes this path.
    if (!sql.contains(QLatin1String(":id"))) return form_DB->Connessione.scalar(sql);
    return form_DB->Connessione.scalar(sql, {{QStringLiteral(":id"), id}});
}
// Counts default to the credit note that the stages follow.
int contaNota(const QString &sql, qint64 id = g_idNotaCredito) { return valoreNota(sql, id).toInt(); }
// Rounds to whole cents: 157.52 gives "15752", and a 0 total gives "0".
QString centesimiNotaCredito(double v) { return QString::number(qRound64(v * 100)); }
// The queried value goes through the same cents rounding, so a null reads as "0".
QString centesimiNotaCredito(const QString &sql, qint64 id = g_idNotaCredito) { return centesimiNotaCredito(valoreNota(sql, id).toDouble()); }

// The office: VAT 22% (Iva 1) and 10% (Iva 2); the default payment method 2 pays at once,
// method 3 in two instalments at 30 and 60 days, the customer's; documents mirrored in the
// cash book; the credit notes' three accounts 51, 52, 53; transport costs 25 with VAT. Invoice
// 5 (number 7 of 27/02/2026, progressive 12) has a "D" row and an "S" row; credit note 6
// (number 2 of 01/03/2026, progressive 11) has one row of 10 at 22%. Numbering separate.
QStringList archivioNotaCredito()
{
    // Transport costs 25 and collection costs 5 are configured here. The customer and the CUS
    // tariff have no discount, so among the price-list rows only TRA's 10% discount applies. The
    // existing invoice and credit note hold progressives 12 and 11, so the next document gets 13.
    return {
        "delete from Iva",
        "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10)",
        "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values "
        "(2, 'Rimessa diretta', 1, 0, 0), (3, 'Bonifico 30 60 gg', 2, 30, 60)",
        "insert into Bank (Id, Banca) values (1, 'Banca del Borgo')",
        "update opzioni set Bank_ID = 1, ModPagamento_Id = 2, AliquotaIva = 22, Iva_Id = 1, IncrementaNumeroRigaArticoli = true, "
        "Spese_di_Trasporto = 25, Spese_di_Incasso = 5, DuplicaFatturazioneInPrimaNota = true, NumerazioneUnicaNoteCredito = false, "
        "conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 51, conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 52, "
        "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 53",
        "insert into Clienti (Id, Cognome, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID, ScissionePagamenti, "
        "PubblicaAmministrazione, Sconto) values (1, 'Bianchi', 'Autofficina Bianchi Srl', 'Autofficina Bianchi Srl', 3, false, "
        "false, null)",
        "insert into prezziar (Codice, Descrizione, Prezzo, AliquotaIva, Iva_Id, Sconto, TipoTariffa_Id, Annullato) values "
        "('TRA', 'Traino autostradale', 85.5, 22, 1, 10, 2, false), ('CUS', 'Custodia giornaliera', 12.4, 10, 2, null, 2, false)",
        "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, ModPagamento_Id, Carico, FattNota, Storico, "
        "DatiTrasmissione_NumeroInterno, DatiTrasmissione_ProgressivoInvio) values "
        "(5, 7, #2/27/2026#, 1, 'Autofficina Bianchi Srl', 2, false, false, false, 12, 12), "
        "(6, 2, #3/1/2026#, 1, 'Autofficina Bianchi Srl', 2, false, true, false, 11, 11)",
        "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, TotaleImponibile, "
        "ValoreTotale, Descrizione) values (5, 1, 'D', 1, 100, 0, 22, 1, 100, 122, 'Deposito veicolo'), "
        "(5, 2, 'S', 1, 4.1, 0, 22, 1, 4.1, 5, 'Spese di Incasso')",
        "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, "
        "Descrizione) values (6, 1, 'A', 1, 10, 0, 22, 1, 'Riga della nota')",
    };
}

// These forms are created for the bench in both test classes. They are the list, the editor, the
// row editor, the price list and the attachment editor.
QStringList formNote()
{
    return {"frmGrigliaNoteCredito", "frmNotaCredito", "frmModificaNotaCreditoRighe", "Form2", "frmModifica_Fattura_Allegati"};
}

// The credit note's rows as stored, one text each, in row order.
QStringList righeNotaCredito(qint64 id = g_idNotaCredito)
{
    // Built like the other file's row reader, but without the source-invoice column.
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select * from NotaCreditoRighe where NotaCredito_ID = :id order by NumeroRiga"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList c{q.fieldByName("NumeroRiga").asString(), q.fieldByName("TipoRiga").asString(),
                      q.fieldByName("Descrizione").asString()};
        // QString::number gives the shortest text: 20.4918 stays "20.4918" and 50.00 reads "50".
        for (const char *n : {"Um", "ValoreUnitario", "Sconto", "AliquotaIva", "TotaleImponibile", "ValoreTotale"})
            c << QString::number(q.fieldByName(QLatin1String(n)).asFloat());
        // The account is the last field, which lets the expectations show 51 for general rows, 52
        // for transport and 53 for collection costs.
        c << q.fieldByName("ContabilitaConti_ID").asString();
        r << c.join(u'|');
    }
    return r;
}

// The instalments as stored: "due date amount-in-cents", in due-date order.
QStringList rateNotaCredito(qint64 id = g_idNotaCredito)
{
    // Ordered by due date, so the list shows the schedule in time order and omits instalment
    // numbers.
    db::Query q(&form_DB->Connessione);
    // Instalments are matched on Fattura_ID, the same column that holds invoice IDs.
    q.setSql(QStringLiteral("select * from FatturaScadenze where Fattura_ID = :id order by DataScadenza"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next())
        r << q.fieldByName("DataScadenza").asDateTime().toString("dd/MM/yyyy") + u' '
                 + QString::number(qRound64(q.fieldByName("Importo").asFloat() * 100));
    return r;
}

// If the text is missing, the check fails with the text that was looked for.
void scegliNotaCredito(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, so it is emitted here to run the handlers of
    // a user's choice.
    Q_EMIT l->activated(i);
}

// Types into a box as the user does, then leaves it.
void scriviNotaCredito(QLineEdit *e, const QString &testo)
{
    // Focus, select all and Delete clear the box the way a user would.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Clears a lookup by focusing it and pressing Backspace, as a user does, instead of setting its
// value directly.
void svuotaLookup(ui::DBLookupComboBox *l)
{
    l->setFocus();
    QTest::keyClick(l, Qt::Key_Backspace);
}

// `azione` runs once `finestra` is the modal window in front: a form that opens after another
// one has closed, within the same click. Looked for as long as the caller keeps what this
// returns, however long the click takes.
[[nodiscard]] std::unique_ptr<QTimer> quandoModaleNotaCredito(QWidget *finestra, std::function<void()> azione)
{
    // The polling timer is owned by the returned pointer. Destroying it stops the polling, so the
    // caller keeps it until the awaited window has been handled.
    auto t = std::make_unique<QTimer>();
    // Checks every 10 ms. This is needed because the window opens only after another modal window
    // has closed, inside the same click.
    t->setInterval(10);
    // A raw pointer is captured because the unique_ptr itself is moved out to the caller.
    QTimer *spia = t.get();
    QObject::connect(spia, &QTimer::timeout, [spia, finestra, azione] {
        // The action waits until this window is both the active modal widget and visible, so it
        // never acts on a window still behind another.
        if (QApplication::activeModalWidget() != finestra || !finestra->isVisible()) return;
        // The timer stops before the action runs, so the action runs once even if the action
        // itself spins the event loop.
        spia->stop();
        azione();
    });
    // Polling starts at once. The first check comes one interval later, inside whatever loop the
    // caller's click runs.
    spia->start();
    return t;
}

// The list's "Avanti" on the credit note `id`: the editor shown modally, `azione` run in it,
// then "Indietro", which must close it.
void nellEditoreNotaCredito(qint64 id, const std::function<void()> &azione)
{
    // Unlike the other file's version, this waits for the editor to become the active window, so
    // typed keys and focus checks land on it.
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    l->spdAggiornaClick();
    QVERIFY(form_DB->TableNotaCredito->locate("ID", id));
    bool chiuso = false;
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmNotaCredito));
                  frmNotaCredito->activateWindow();
                  // A window that never becomes active fails the test within the support code's
                  // time limit.
                  QVERIFY(QTest::qWaitForWindowActive(frmNotaCredito, testing_support::limiteAttesa()));
                  QCOMPARE(frmNotaCredito->idDocumento(), id);
                  azione();
                  frmNotaCredito->spdIndietroClick();
                  chiuso = !frmNotaCredito->isVisible();
                  // The second attempt also clears SalvataggioFallito, so a save that failed
                  // earlier does not keep the editor open.
                  if (!chiuso) {
                      frmNotaCredito->DatiModificati = false;
                      frmNotaCredito->SalvataggioFallito = false;
                      frmNotaCredito->spdIndietroClick();
                  }
              });
    QVERIFY2(chiuso, "l'editor della nota di credito non si è chiuso con Indietro");
}

// Tab titles are compared after trimming, so surrounding spaces in a tab's text do not matter.
void paginaNotaCredito(const QString &titolo)
{
    QTabWidget *p = frmNotaCredito->PageControl1;
    for (int i = 0; i < p->count(); ++i)
        if (p->tabText(i).trimmed() == titolo) {
            p->setCurrentIndex(i);
            return;
        }
    // No tab with that title fails the test and names the title that was looked for.
    QFAIL(qPrintable("nessuna pagina " + titolo));
}

// Each statement counts a different table's rows for the credit note `:id`. The finanzia count
// also includes rows that name only one of the note's instalments, so a cash-book row with
// Fattura_ID 0 is still counted. All five must be non-zero before a deletion and zero after it.
const QStringList kTabelle = {"select count(*) from fattura where ID = :id",
                              "select count(*) from NotaCreditoRighe where NotaCredito_ID = :id",
                              "select count(*) from FatturaScadenze where Fattura_ID = :id",
                              "select count(*) from finanzia where Fattura_ID = :id or FatturaScadenze_Id in "
                              "(select Id from FatturaScadenze where Fattura_ID = :id)",
                              "select count(*) from Fattura_Allegati where Fattura_Id = :id"};

} // namespace

// ---------------------------------------------------------------- one credit note, stage by stage

void TestNotaCreditoIntera::initTestCase()
{
    // Reset to 0, so each later stage can tell that the first stage stored nothing.
    g_idNotaCredito = 0;
    // A single bench for the whole class, because each stage builds on the credit note the stage
    // before left.
    g_banco = std::make_unique<banco::Banco>(formNote(), archivioNotaCredito());
}

void TestNotaCreditoIntera::cleanupTestCase()
{
    // The dialog check is read before the reset, and the reset comes before the verification, so
    // it runs even when the check fails.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    // The banco::Banco is released here, once for the whole class.
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// Adds a credit note from the list, fails one save for the missing customer, picks the customer
// and saves. It then checks numbering, progressives, flags, payment method, bank and the empty
// instalments.
void TestNotaCreditoIntera::aggiungiDallElenco()
{
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    bool restaAperta = false;
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *w) {
                  TfrmNotaCredito *f = frmNotaCredito;
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  // Stored for the later stages, which all use this ID.
                  g_idNotaCredito = f->idDocumento();
                  // The number is 3, after credit note 2. Invoice 7 belongs to another numbering.
                  QCOMPARE(f->DBEdit2->text(), QStringLiteral("3"));
                  // A new credit note is dated 15/03/2026, the date all these tests treat as
                  // today.
                  QCOMPARE(f->DBEdit1->text(), QStringLiteral("15/03/2026"));
                  // A new credit note opens as modified, so the first Indietro runs the checks
                  // instead of just closing.
                  QVERIFY(f->DatiModificati);
                  QVERIFY(f->spdAnnulla->isVisible());
                  // Opened as modified: "Indietro" runs the checks, and the customer is missing.
                  dialoghi().expectMessage("Attenzione manca il Cliente");
                  // The save fails for the missing customer, so the editor stays open and
                  // `restaAperta` records it.
                  f->spdIndietroClick();
                  restaAperta = f->isVisible();
                  // Choosing customer 1 brings its payment method 3, and the schedule is rebuilt
                  // at once with two instalments.
                  scegliNotaCredito(f->DBLookupComboBox3, "Autofficina Bianchi Srl");
                  // The customer's method, the schedule rebuilt at once.
                  QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
                  // With the customer set every check passes, so this Indietro saves and closes
                  // the modal.
                  f->spdIndietroClick();
              });
    QVERIFY(restaAperta);
    QVERIFY(!frmNotaCredito->isVisible());
    QVERIFY(g_idNotaCredito > 6);
    // The list remembers the credit note it just added.
    QCOMPARE(l->ultimaAggiunta(), g_idNotaCredito);
    // The last message is the error from the first, failed save.
    QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
    // Numbered among the credit notes (invoice 7 does not count), the progressive after 12.
    QCOMPARE(valoreNota("select Num from fattura where ID = :id").toInt(), 3);
    // Both progressives are 13, one after the 12 held by invoice 5.
    QCOMPARE(valoreNota("select DatiTrasmissione_NumeroInterno from fattura where ID = :id").toInt(), 13);
    QCOMPARE(valoreNota("select DatiTrasmissione_ProgressivoInvio from fattura where ID = :id").toInt(), 13);
    QCOMPARE(contaNota("select count(*) from fattura where ID = :id and FattNota = true and Carico = false and Storico = false"), 1);
    QCOMPARE(valoreNota("select Cliente from fattura where ID = :id").toString(), QStringLiteral("Autofficina Bianchi Srl"));
    // A new credit note gets the transmission format "FPR12".
    QCOMPARE(valoreNota("select DatiTrasmissione_FormatoTrasmissione from fattura where ID = :id").toString(), QStringLiteral("FPR12"));
    // Payment method 3 and bank 1 come from the customer and the options. The default method 2 is
    // not used.
    QCOMPARE(valoreNota("select ModPagamento_Id from fattura where ID = :id").toInt(), 3);
    QCOMPARE(valoreNota("select Banca_ID from fattura where ID = :id").toInt(), 1);
    // With no rows yet, both instalments are 0, due 30 and 60 days after 15/03/2026.
    QCOMPARE(rateNotaCredito(), (QStringList{"14/04/2026 0", "14/05/2026 0"}));
    // Both instalments are stored with type 'N'.
    QCOMPARE(contaNota("select count(*) from FatturaScadenze where Fattura_ID = :id and Tipo = 'N'"), 2);
}

// Adds two price-list rows and two transport rows to the new credit note. It then checks the
// stored rows, the totals and the instalments, and that the note is mirrored in the cash book.
void TestNotaCreditoIntera::righeDalListinoESpeciale()
{
    // Fails at once if the first stage left no credit note.
    QVERIFY2(g_idNotaCredito != 0, "nessuna nota di credito aggiunta: il primo passo è fallito");
    QString totaleSenzaTrasporto;
    nellEditoreNotaCredito(g_idNotaCredito, [&] {
        // Switching to the rows page works here because number, date and customer are all set.
        paginaNotaCredito("Righe");
        // The rows group is shown only when the page change is accepted.
        QVERIFY(frmNotaCredito->GroupBox2->isVisible());
        // Two tariffs picked in the price list; the row editor then opens on the last one.
        bool rigaMostrata = false;
        // Kept past the price list's window: the row editor opens once that one has closed.
        std::unique_ptr<QTimer> spia;
        // The insert button opens the price list (Form2) as a modal window.
        conModale([] { frmNotaCredito->spdInserisciDett->click(); },
                  [&](QWidget *w) {
                      // The window handed to the callback must be the price list.
                      QCOMPARE(w, static_cast<QWidget *>(Form2));
                      // The price list's rows are selected directly in its dataset, by code.
                      db::Query *q = form_DB->Table1;
                      // Any earlier selection is cleared, so only TRA and CUS are taken.
                      q->clearSelection();
                      int riga = 0;
                      // Row numbers follow the dataset's order, so setRowSelected takes the same
                      // index the loop walks.
                      for (q->first(); !q->eof(); q->next(), ++riga)
                          if (QStringList{"TRA", "CUS"}.contains(q->fieldByName("Codice").asString())) q->setRowSelected(riga, true);
                      // The row editor opens only after the price list closes. That is why it is
                      // awaited by the polling timer and not inside this callback.
                      spia = quandoModaleNotaCredito(frmModificaNotaCreditoRighe, [&] {
                          TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                          rigaMostrata = true;
                          QVERIFY(f->spdAnnulla->isVisible());
                          QCOMPARE(f->DBMemo1->toPlainText(), QStringLiteral("Traino autostradale"));
                          f->spdIndietro->click();
                      });
                      // Avanti takes the selected tariffs; the row editor then opens on the last
                      // row it added.
                      Form2->spdAvanti->click();
                  });
        // The row editor must have opened and been handled.
        QVERIFY(rigaMostrata);
        // Its Indietro must have closed it.
        QVERIFY(!frmModificaNotaCreditoRighe->isVisible());
        // Recorded before any transport row is added, for the check further down.
        totaleSenzaTrasporto = centesimiNotaCredito("select TotFattura from fattura where ID = :id");
        // "Spese di Trasporto": stored, completed in the row editor (two of them).
        conModale([] { frmNotaCredito->SpeedButton11->click(); },
                  [&](QWidget *w) {
                      // Here the row editor opens directly, so it is handled inside conModale.
                      TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      // Waits until it is active, so the typed keys reach it.
                      QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                      // The new row of 25 is in the totals at once: 22% on 76.95 + 20.4918 = 97.44, VAT 21.44.
                      QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = :id"), QStringLiteral("13252"));
                      // The quantity is set to 2, so the transport row counts twice.
                      scriviNotaCredito(f->DBEdit4, "2");
                      // Indietro saves the completed row and closes the editor.
                      f->spdIndietro->click();
                      QVERIFY(!f->isVisible());
                  });
    });
    // Custodia 12.40 at 10%; Traino 85.50 less 10% = 76.95 at 22%: 12.40 + 1.24 + 76.95 + 16.93.
    QCOMPARE(totaleSenzaTrasporto, QStringLiteral("10752"));
    // Transport: 25 with VAT is 20.4918 a unit; two of them 40.9836, gross 50.00.
    QCOMPARE(righeNotaCredito(), (QStringList{"1|N|Custodia giornaliera|1|12.4|0|10|12.4|13.64|51",
                                   "2|N|Traino autostradale|1|85.5|10|22|76.95|93.88|51",
                                   "3|T|Spese di Trasporto|2|20.4918|0|22|40.9836|50|52"}));
    // 22%: 76.95 + 40.9836 = 117.9336 -> 117.93, VAT 25.95; 10%: 12.40, VAT 1.24.
    QCOMPARE(centesimiNotaCredito("select TotImponibile from fattura where ID = :id"), QStringLiteral("13033"));
    // Tax: 25.95 at 22% plus 1.24 at 10% gives 27.19.
    QCOMPARE(centesimiNotaCredito("select TotImposta from fattura where ID = :id"), QStringLiteral("2719"));
    // Total: 130.33 taxable plus 27.19 tax gives 157.52.
    QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = :id"), QStringLiteral("15752"));
    // 157.52 in two instalments gives 78.76 each.
    QCOMPARE(rateNotaCredito(), (QStringList{"14/04/2026 7876", "14/05/2026 7876"}));
    // The cash book mirrors the credit note with its kind '2'.
    QCOMPARE(contaNota("select count(*) from finanzia where Tipo = '2' and Fattura_ID = :id"), 1);
}

// Gives the new credit note a reference to invoice 5, imports its rows twice and checks that only
// one copy was kept. It then checks the accounts, notes, totals and instalments.
void TestNotaCreditoIntera::importaRigheDellaFattura()
{
    // Fails at once if the first stage left no credit note.
    QVERIFY2(g_idNotaCredito != 0, "nessuna nota di credito aggiunta: il primo passo è fallito");
    // The invoice the credit note corrects, as "Trova Fattura" records it.
    g_banco->esegui(QStringLiteral("update fattura set NCFattIDRif = 5, NCFattNumRif = 7, NCFatSerieRif = 'A', "
                                   "NCFattDataRif = #2/27/2026# where ID = %1")
                        .arg(g_idNotaCredito));
    // The editor must show the reference just written, whose invoice number is 7.
    nellEditoreNotaCredito(g_idNotaCredito, [] {
        QCOMPARE(frmNotaCredito->DBText1->text(), QStringLiteral("7"));
        // Importing twice must not duplicate the rows. Each click still reports success.
        for (int volta = 0; volta < 2; ++volta) {
            // Each import's success message is registered before its click.
            dialoghi().expectMessage("Importazione avvenuta con successo !");
            frmNotaCredito->btnImporta->click();
        }
        // The last message is the import's confirmation.
        QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di Conferma"));
        // An import marks the editor modified, so Indietro saves it.
        QVERIFY(frmNotaCredito->DatiModificati);
        // Three rows from the earlier stages plus invoice 5's two rows give five, so the second
        // import left a single copy.
        QCOMPARE(form_DB->TableNCRighe->recordCount(), 5);
    });
    // One copy of the invoice's rows: "D" became "N", the collection cost got its account.
    QCOMPARE(righeNotaCredito().mid(3), (QStringList{"4|N|Deposito veicolo|1|100|0|22|100|122|51", "5|S|Spese di Incasso|1|4.1|0|22|4.1|5|53"}));
    // Both imported rows point to invoice 5 and carry its note.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = :id and Fattura_ID = 5 and "
                   "Note = ' Fattura numero: 7 Serie: A Data: 27/02/2026'"),
             2);
    // 22%: 117.9336 + 100 + 4.1 = 222.0336 -> 222.03, VAT 48.85; 10%: 12.40, VAT 1.24.
    QCOMPARE(centesimiNotaCredito("select TotImponibile from fattura where ID = :id"), QStringLiteral("23443"));
    // Tax: 48.85 at 22% plus 1.24 at 10% gives 50.09.
    QCOMPARE(centesimiNotaCredito("select TotImposta from fattura where ID = :id"), QStringLiteral("5009"));
    // Total: 234.43 taxable plus 50.09 tax gives 284.52.
    QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = :id"), QStringLiteral("28452"));
    // 284.52 in two instalments gives 142.26 each.
    QCOMPARE(rateNotaCredito(), (QStringList{"14/04/2026 14226", "14/05/2026 14226"}));
}

// Prints the credit note to a PDF and looks in its text for the customer, the rows, the totals and
// an instalment from the stages before.
void TestNotaCreditoIntera::stampa()
{
    QVERIFY2(g_idNotaCredito != 0, "nessuna nota di credito aggiunta: il primo passo è fallito");
    // Created before the print, so the one program start below is recorded through it.
    ProgrammaDiStampa programma;
    // The PDF goes to a temporary directory, which is removed with `cartella` when the test ends.
    QTemporaryDir cartella;
    const QString file = cartella.filePath("nota.pdf");
    // Requeried so the list sees the rows and totals stored by earlier stages before locating the
    // credit note.
    form_DB->TableNotaCredito->requery();
    QVERIFY(form_DB->TableNotaCredito->locate("ID", g_idNotaCredito));
    // With the export flag on, the print is written to FileEsportazioneStampa.
    EsportaStampa = true;
    FileEsportazioneStampa = file;
    frmNotaCredito->SpeedButton8Click();
    // The flag is turned off again so that later prints are not exported.
    EsportaStampa = false;
    QCOMPARE(CodiceStampa, 4);
    // Exactly one program start is expected for one print.
    QCOMPARE(programma.avvio.started.size(), 1);
    // The PDF's text is read back so the expected words and amounts can be searched in it.
    const QString testo = testoPdf(file);
    // The amounts appear with decimal commas, as 234,43, 50,09, 284,52 and 142,26 from the import
    // stage.
    for (const char *atteso : {"Autofficina Bianchi Srl", "Custodia giornaliera", "Traino autostradale", "Deposito veicolo",
                               "Spese di Trasporto", "234,43", "50,09", "284,52", "14/04/2026", "142,26"})
        QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(QString::fromUtf8(atteso) + " in:\n" + testo));
}

// Adds an attachment and a cash-book row tied only to an instalment, deletes the credit note from
// the list, and checks that every related table is empty. Invoice 5 and credit note 6 must keep
// their rows.
void TestNotaCreditoIntera::eliminazioneACascata()
{
    // Fails at once if the first stage left no credit note.
    QVERIFY2(g_idNotaCredito != 0, "nessuna nota di credito aggiunta: il primo passo è fallito");
    // An attachment, and an instalment paid with its cash-book row naming only the instalment.
    g_banco->esegui(QStringLiteral("insert into Fattura_Allegati (Fattura_Id, NomeAttachment) values (%1, 'a.pdf')").arg(g_idNotaCredito));
    // These cash-book rows have Fattura_ID 0 and reach the credit note only through an instalment.
    // This is the case the finanzia count in kTabelle covers.
    g_banco->esegui(QStringLiteral("insert into finanzia (Fattura_ID, FatturaScadenze_Id) select 0, Id from FatturaScadenze "
                                   "where Fattura_ID = %1")
                        .arg(g_idNotaCredito));
    // Every table must hold something before the deletion, otherwise a zero afterwards would prove
    // nothing.
    for (const QString &sql : kTabelle) QVERIFY2(contaNota(sql) > 0, qPrintable(sql));
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    // The list is refreshed so the new credit note can be located in it.
    l->spdAggiornaClick();
    QVERIFY(form_DB->TableNotaCredito->locate("ID", g_idNotaCredito));
    // The deletion's question is answered Yes before the click.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la nota di credito?", QMessageBox::Yes);
    l->spdElimina->click();
    // After the deletion, every count for this ID must be zero.
    for (const QString &sql : kTabelle) QVERIFY2(contaNota(sql) == 0, qPrintable(sql));
    // The invoice and the other credit note keep their rows.
    QCOMPARE(contaNota("select count(*) from fattdett where NumFatt = 5"), 2);
    // The other credit note's single row is untouched.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6"), 1);
    // After the deletion the list's current record is credit note 6.
    QCOMPARE(form_DB->TableNotaCredito->fieldByName("ID").asLargeInt(), 6);
}

// ---------------------------------------------------------------- the editors' own behaviour

void TestEditorNotaCredito::init()
{
    // Every editor test works on the seeded credit note 6.
    g_idNotaCredito = 6;
    // A fresh banco::Banco per test, so changes made by one test do not reach the next.
    g_banco = std::make_unique<banco::Banco>(formNote(), archivioNotaCredito());
}

void TestEditorNotaCredito::cleanup()
{
    // History mode is reset before anything else, so a test that set it and failed does not leave
    // it on.
    ModalitaStorico = false;
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// Empties date, payment method, number and customer. Each save reports the first missing field and
// focuses its box. Filling the fields one by one gives the order date, payment method, number,
// customer.
void TestEditorNotaCredito::ordineDeiControlli()
{
    QStringList messaggi;
    QList<QWidget *> fuochi;
    nellEditoreNotaCredito(6, [&] {
        TfrmNotaCredito *f = frmNotaCredito;
        // Each save must fail, keep the editor open and add exactly one error message. That
        // message's text and the widget holding the focus are collected.
        const auto salvaERegistra = [&] {
            // The count before the save shows that exactly one message is added.
            const qsizetype prima = dialoghi().messages().size();
            // An expectation with no text. The message's text is taken afterwards from the
            // recorded messages.
            dialoghi().expectMessage(QString());
            f->spdIndietroClick();
            QVERIFY(f->isVisible());
            QCOMPARE(dialoghi().messages().size(), prima + 1);
            messaggi << dialoghi().messages().last().text;
            QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
            fuochi << QApplication::focusWidget();
        };
        // Everything missing at once: only the date is said.
        svuotaLookup(f->DBLookupComboBox3);
        // With the customer and payment method emptied, only typed fields remain set.
        svuotaLookup(f->DBLookupComboBox6);
        scriviNotaCredito(f->DBEdit2, QString());
        scriviNotaCredito(f->DBEdit1, QString());
        // Another page only warns; the save then brings "Testata" back.
        dialoghi().expectMessage("salvare il numero di Nota Credito");
        // Leaving for another page with the number empty only warns; the expected warning was
        // registered above.
        paginaNotaCredito("Altro");
        // The first failed save reports the date, and must bring back the first page.
        salvaERegistra();
        // Page index 0 is "Testata".
        QCOMPARE(f->PageControl1->currentIndex(), 0);
        // With the date filled in, the next save reports the payment method.
        scriviNotaCredito(f->DBEdit1, "01/03/2026");
        salvaERegistra();
        // With the payment method chosen, the next save reports the number.
        scegliNotaCredito(f->DBLookupComboBox6, "Rimessa diretta");
        salvaERegistra();
        // With the number filled in, the next save reports the customer.
        scriviNotaCredito(f->DBEdit2, "2");
        salvaERegistra();
        // With the customer chosen, every check passes, and the helper's Indietro saves and
        // closes.
        scegliNotaCredito(f->DBLookupComboBox3, "Autofficina Bianchi Srl");
    });
    QCOMPARE(messaggi, (QStringList{"Attenzione manca la data", "Attenzione manca la Modalità di pagamento",
                                    "Attenzione manca il numero di nota credito", "Attenzione manca il Cliente"}));
    QCOMPARE(fuochi, (QList<QWidget *>{frmNotaCredito->DBEdit1, frmNotaCredito->DBLookupComboBox6, frmNotaCredito->DBEdit2,
                                       frmNotaCredito->DBLookupComboBox3}));
    // The final save stored customer 1.
    QCOMPARE(valoreNota("select Cliente_ID from fattura where ID = 6").toInt(), 1);
}

// An unchanged credit note closes without checks even when its customer and payment method are
// missing. Deleting a row marks it modified, so the same Indietro then runs the checks.
void TestEditorNotaCredito::indietroSenzaModifiche()
{
    // Without customer and payment method, unchanged: "Indietro" closes without a check.
    g_banco->esegui("update fattura set Cliente_ID = null, Cliente = null, ModPagamento_Id = null where ID = 6");
    // Opening alone must not mark the editor modified.
    nellEditoreNotaCredito(6, [] { QVERIFY(!frmNotaCredito->DatiModificati); });
    // With no checks run, no message at all was shown.
    QVERIFY(dialoghi().messages().isEmpty());
    // After a change of the rows the same "Indietro" runs the checks: the totals marked it.
    bool aperta = false;
    // Second pass: the rows page warns about the missing customer but still opens.
    nellEditoreNotaCredito(6, [&] {
        dialoghi().expectMessage("Attenzione: Prima di inserire le righe è necessario scegliere il Cliente!!!");
        paginaNotaCredito("Righe");
        dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::Yes);
        // Deleting the single seeded row, answered Yes, recomputes the totals and marks the editor
        // modified.
        frmNotaCredito->spdEliminaDett->click();
        QVERIFY(frmNotaCredito->DatiModificati);
        dialoghi().expectMessage("Attenzione manca la Modalità di pagamento");
        // The checks now run, and the missing payment method keeps the editor open.
        frmNotaCredito->spdIndietroClick();
        aperta = frmNotaCredito->isVisible();
        // The flag is cleared so the helper's Indietro can close without saving.
        frmNotaCredito->DatiModificati = false;
    });
    QVERIFY(aperta);
    // The row deletion was stored even though the credit note itself was not saved.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6"), 0);
    // With no rows left the total is 0.
    QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = 6"), QStringLiteral("0"));
}

// Supplies one case per header field that is emptied before the page change, plus one case with
// all fields complete.
void TestEditorNotaCredito::cambioPagina_data()
{
    QTest::addColumn<QString>("vuota"); // the box emptied: DBEdit2 number, DBEdit1 date, customer
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("complete") << "" << "";
    QTest::newRow("no number") << "DBEdit2" << "Attenzione: Prima di inserire le righe è necessario salvare il numero di Nota Credito!!!";
    QTest::newRow("no date") << "DBEdit1" << "Attenzione: Prima di inserire le righe è necessario salvare la data di Nota Credito!!!";
    // An empty name means nothing is emptied and no warning is expected.
    QTest::newRow("no customer") << "DBLookupComboBox3" << "Attenzione: Prima di inserire le righe è necessario scegliere il Cliente!!!";
}

// Empties one header field and switches to the rows page. The page switch must succeed in every
// case; the rows group is shown only when nothing is missing. Leaving afterwards must store
// nothing.
void TestEditorNotaCredito::cambioPagina()
{
    QFETCH(QString, vuota);
    QFETCH(QString, messaggio);
    bool righeVisibili = false;
    int paginaNotaCredito = -1;
    nellEditoreNotaCredito(6, [&] {
        TfrmNotaCredito *f = frmNotaCredito;
        // The customer lookup is cleared by key. The other fields are found by object name and
        // emptied.
        if (vuota == QLatin1String("DBLookupComboBox3")) svuotaLookup(f->DBLookupComboBox3);
        else if (!vuota.isEmpty()) scriviNotaCredito(f->findChild<QLineEdit *>(vuota), QString());
        // Only the incomplete cases expect a warning.
        if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
        // The page change is made directly, so the form's page-change handling runs.
        f->PageControl1->setCurrentIndex(1);
        // The rows group is shown only when the page change is accepted.
        righeVisibili = f->GroupBox2->isVisible();
        paginaNotaCredito = f->PageControl1->currentIndex();
        // Leave without saving what was emptied.
        form_DB->TableNotaCredito->cancel();
        // The flag is cleared so the helper's Indietro closes without checks.
        f->DatiModificati = false;
    });
    // With a complete header the rows are shown; in every warning case they stay hidden.
    QCOMPARE(righeVisibili, messaggio.isEmpty());
    // The page change neither returns to the first page nor saves.
    QCOMPARE(paginaNotaCredito, 1);
    if (!messaggio.isEmpty()) QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di Avviso!!"));
    // Number 2 and customer 1 are still stored, so the emptied fields were not saved.
    QCOMPARE(valoreNota("select Num from fattura where ID = 6").toInt(), 2);
    QCOMPARE(valoreNota("select Cliente_ID from fattura where ID = 6").toInt(), 1);
}

// Supplies the row editor's four required fields, each with the message its absence raises.
void TestEditorNotaCredito::rigaFuocoPerControllo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("quantity") << "DBEdit4" << "Attenzione manca la quantità";
    QTest::newRow("unit price") << "DBEdit6" << "Attenzione manca il Valore Unitario";
    QTest::newRow("VAT rate") << "DBLookupComboBox1" << "Attenzione manca l'Aliquota Iva";
    // The description is a memo, which the test clears with its own key sequence.
    QTest::newRow("description") << "DBMemo1" << "Attenzione manca la descrizione";
}

// Opens the seeded row, empties one required field and moves focus away. It then checks that the
// failed save shows the field's warning and puts focus on that field.
void TestEditorNotaCredito::rigaFuocoPerControllo()
{
    QFETCH(QString, campo);
    QFETCH(QString, messaggio);
    // Credit note 6 is made current, and the list is requeried, before the row editor is opened on
    // its row.
    form_DB->TableNotaCredito->locate("ID", 6);
    frmGrigliaNoteCredito->btnRequeryClick();
    QWidget *fuoco = nullptr;
    bool aperta = false;
    conModale([] { frmNotaCredito->spdAvantiDettClick(); },
              [&](QWidget *w) {
                  TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  // Annulla is hidden for an existing row; the tests of a new row expect it shown.
                  QVERIFY(!f->spdAnnulla->isVisible());
                  if (campo == QLatin1String("DBLookupComboBox1")) {
                      // The VAT rate is cleared like any lookup.
                      svuotaLookup(f->DBLookupComboBox1);
                  } else if (campo == QLatin1String("DBMemo1")) {
                      // The memo is no QLineEdit, so it is cleared with its own key sequence.
                      f->DBMemo1->setFocus();
                      f->DBMemo1->selectAll();
                      QTest::keyClick(f->DBMemo1, Qt::Key_Delete);
                  } else {
                      // The two numeric fields are QLineEdit children, found by object name.
                      scriviNotaCredito(f->findChild<QLineEdit *>(campo), QString());
                  }
                  // Focus is moved elsewhere, so the check below proves the save moved it back to
                  // the field.
                  f->DBEdit11->setFocus();
                  dialoghi().expectMessage(messaggio);
                  // The save fails; `aperta` and `fuoco` record the editor's state right after it.
                  f->spdIndietro->click();
                  aperta = f->isVisible();
                  fuoco = QApplication::focusWidget();
                  // Cancelling the row's edit and clearing the flag lets the second Indietro close
                  // without saving.
                  form_DB->TableNCRighe->cancel();
                  f->DatiModificati = false;
                  f->spdIndietro->click();
              });
    QVERIFY(aperta);
    QCOMPARE(fuoco ? fuoco->objectName() : QString(), campo);
    // The row checks use the caption "Messaggio di avviso".
    QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di avviso"));
}

// The collection-cost button stores a new 'S' row at once and opens the row editor on it. Annulla,
// answered Yes, deletes the row and recomputes the totals, asking only once.
void TestEditorNotaCredito::annullaRigaNuova()
{
    form_DB->TableNotaCredito->locate("ID", 6);
    frmGrigliaNoteCredito->btnRequeryClick();
    conModale([] { frmNotaCredito->SpeedButton25Click(); },
              [&](QWidget *w) {
                  TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  // Annulla is shown only for a new row.
                  QVERIFY(f->spdAnnulla->isVisible());
                  // Two rows already stored while the editor is open: the seeded row and the new
                  // one.
                  QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6"), 2);
                  // The new collection-cost row is posted to account 53.
                  QCOMPARE(valoreNota("select ContabilitaConti_ID from NotaCreditoRighe where TipoRiga = 'S'").toInt(), 53);
                  // The only question is registered before the click, answered Yes.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  f->spdAnnulla->click();
              });
    // One question only; the row is gone and the totals count the row that stays (10 + 22%).
    QCOMPARE(dialoghi().messages().size(), 1);
    // Only the seeded row remains.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6"), 1);
    // The total counts only that row: 10 plus 22% gives 12.20.
    QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = 6"), QStringLiteral("1220"));
    // EliminaSenzaConferma must be left false.
    QVERIFY(!EliminaSenzaConferma);
}

// Nulls the row's totals and presses F12 in the unit price. This must recompute the row and mark
// the row editor modified, so Indietro saves it and updates the credit note's totals.
void TestEditorNotaCredito::calcoloSegnaModificata()
{
    // With the totals nulled, a value shown afterwards can only come from the recomputation.
    g_banco->esegui("update NotaCreditoRighe set TotaleImponibile = null, ValoreTotale = null where NotaCredito_ID = 6");
    form_DB->TableNotaCredito->locate("ID", 6);
    frmGrigliaNoteCredito->btnRequeryClick();
    bool modificata = false;
    conModale([] { frmNotaCredito->spdAvantiDettClick(); },
              [&](QWidget *w) {
                  TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  // Opening alone leaves the row editor unmodified.
                  QVERIFY(!f->DatiModificati);
                  // F12 in the unit price asks nothing here.
                  f->DBEdit6->setFocus();
                  // F12 in the unit price, then Tab out of the box.
                  QTest::keyClick(f->DBEdit6, Qt::Key_F12);
                  QTest::keyClick(f->DBEdit6, Qt::Key_Tab);
                  // Recorded before Indietro, which saves the row and closes the editor.
                  modificata = f->DatiModificati;
                  f->spdIndietro->click();
                  QVERIFY(!f->isVisible());
              });
    QVERIFY(modificata);
    // "Indietro" saved the row and ran the credit note's totals.
    QCOMPARE(centesimiNotaCredito("select TotaleImponibile from NotaCreditoRighe where NotaCredito_ID = 6"), QStringLiteral("1000"));
    // 10 plus 22% gives 12.20.
    QCOMPARE(centesimiNotaCredito("select ValoreTotale from NotaCreditoRighe where NotaCredito_ID = 6"), QStringLiteral("1220"));
    // The credit note's total follows from its single row.
    QCOMPARE(centesimiNotaCredito("select TotFattura from fattura where ID = 6"), QStringLiteral("1220"));
    // The credit note's editor is now marked modified too.
    QVERIFY(frmNotaCredito->DatiModificati);
}

// Supplies two changes made from another workstation between the edit and the save, each with part
// of the error it causes.
void TestEditorNotaCredito::rigaNonSalvata_data()
{
    QTest::addColumn<QString>("altraPostazione");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("credit note deleted elsewhere") << "delete from fattura where ID = 6" << "non esiste più nell'archivio";
    // A price already changed elsewhere makes the stored row differ from the one being edited.
    QTest::newRow("row changed elsewhere") << "update NotaCreditoRighe set ValoreUnitario = 11 where NotaCredito_ID = 6"
                                           << "modificato da un'altra postazione";
}

// Types a price, makes another workstation's change, and saves. The save must fail and report the
// change. Answering No to abandoning keeps the typed price, and nothing at all is written.
void TestEditorNotaCredito::rigaNonSalvata()
{
    QFETCH(QString, altraPostazione);
    QFETCH(QString, messaggio);
    form_DB->TableNotaCredito->locate("ID", 6);
    // Credit note 6 is made current, and the list is requeried, before the row editor is opened on
    // its row.
    frmGrigliaNoteCredito->btnRequeryClick();
    bool aperta = false;
    QString prezzoMostrato;
    conModale([] { frmNotaCredito->spdAvantiDettClick(); },
              [&](QWidget *w) {
                  TfrmModificaNotaCreditoRighe *f = frmModificaNotaCreditoRighe;
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  scriviNotaCredito(f->DBEdit6, QStringLiteral("40"));
                  // Focus leaves the price box, so the typed value is taken before the other
                  // change is made.
                  f->DBEdit11->setFocus();
                  // The other workstation's change is made only after the edit, just before the
                  // save.
                  g_banco->esegui(altraPostazione);
                  dialoghi().expectMessage(messaggio);
                  // No keeps the editor open with what was typed.
                  dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
                  f->spdIndietro->click();
                  aperta = f->isVisible();
                  // Read while the editor is still open.
                  prezzoMostrato = f->DBEdit6->text();
                  // Cancel and clear the flag, so the second Indietro closes without saving.
                  form_DB->TableNCRighe->cancel();
                  f->DatiModificati = false;
                  f->spdIndietro->click();
              });
    // The save said so, the editor stayed open with what was typed, and nothing was written:
    // neither the row nor the totals nor any instalment or cash-book row.
    QVERIFY(aperta);
    // The typed 40 is shown formatted as "40,00".
    QCOMPARE(prezzoMostrato, QStringLiteral("40,00"));
    // Exactly the error and the question were shown.
    QCOMPARE(dialoghi().messages().size(), 2);
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di errore"));
    // The typed price was never stored.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6 and ValoreUnitario = 40"), 0);
    // The seeded row has no stored totals, so a non-zero total here would mean the save wrote one.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6 and ValoreTotale <> 0"), 0);
    // The credit note's total was never set.
    QCOMPARE(contaNota("select count(*) from fattura where ID = 6 and TotFattura <> 0"), 0);
    // No instalments were written.
    QCOMPARE(contaNota("select count(*) from FatturaScadenze where Fattura_ID = 6"), 0);
    // No cash-book rows were written.
    QCOMPARE(contaNota("select count(*) from finanzia where Fattura_ID = 6"), 0);
}

// Combines separate or joint numbering with history mode off or on. The number expected for a new
// credit note depends only on the numbering.
void TestEditorNotaCredito::numerazioneUnica_data()
{
    QTest::addColumn<bool>("unica");
    QTest::addColumn<bool>("storico"); // a past period browsed: the new credit note is of this year all the same
    QTest::addColumn<QString>("numero");
    QTest::newRow("separate: after credit note 2") << false << false << "3";
    QTest::newRow("joint: after invoice 7") << true << false << "8";
    QTest::newRow("separate, history browsed") << false << true << "3";
    // With joint numbering, a new note follows invoice 7 and gets 8; with separate numbering it
    // follows credit note 2 and gets 3.
    QTest::newRow("joint, history browsed") << true << true << "8";
}

// Adds a credit note under the given numbering and history mode, reads its shown number and stored
// progressive, then cancels it. The cancel must leave no trace in any table.
void TestEditorNotaCredito::numerazioneUnica()
{
    QFETCH(bool, unica);
    QFETCH(bool, storico);
    QFETCH(QString, numero);
    // The options flag is written as 1 or 0.
    g_banco->esegui(QStringLiteral("update opzioni set NumerazioneUnicaNoteCredito = %1").arg(unica ? 1 : 0));
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    // History mode is on while the note is added, and is turned off again right after the modal.
    ModalitaStorico = storico;
    QString mostrato;
    QString progressivo;
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *) {
                  mostrato = frmNotaCredito->DBEdit2->text();
                  // Reads the new note's progressive and Storico flag, joined by "/", while it is
                  // still stored.
                  progressivo = valoreNota("select DatiTrasmissione_ProgressivoInvio || '/' || Storico from fattura where ID = :id",
                                       l->ultimaAggiunta())
                                    .toString();
                  // "Annulla" deletes the new credit note with what it got, without a second question.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  // Annulla, answered Yes, deletes the new note.
                  frmNotaCredito->spdAnnulla->click();
              });
    ModalitaStorico = false;
    QCOMPARE(mostrato, numero);
    // Progressive 13 whatever the numbering; Storico 0 even when history is browsed.
    QCOMPARE(progressivo, QStringLiteral("13/0"));
    const qint64 nuova = l->ultimaAggiunta();
    QVERIFY(nuova > 6);
    // Only one question was asked.
    QCOMPARE(dialoghi().messages().size(), 1);
    // Nothing is left for the deleted note in any of the five tables.
    for (const QString &sql : kTabelle) QVERIFY2(contaNota(sql, nuova) == 0, qPrintable(sql));
    // Only invoice 5 and credit note 6 remain.
    QCOMPARE(contaNota("select count(*) from fattura"), 2);
}

// Filters the list by number, series and start date. The number box must match exactly, the series
// box must match despite case and an apostrophe, and Escape in the date box must clear it. Avanti
// and back must show all notes again, and the menu's preparation must clear the filters.
void TestEditorNotaCredito::ricercaElenco()
{
    // The doubled apostrophe stores series B'X. Note 8 is dated 20/02/2026, before credit note 6.
    g_banco->esegui("insert into fattura (ID, Num, Data, Cliente_ID, FattNota, Carico, Storico, SerieFatturazione) values "
                    "(8, 12, #2/20/2026#, null, true, false, false, 'B''X')");
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    db::Query *q = form_DB->TableNotaCredito;
    l->spdAggiornaClick();
    // Two credit notes: 6 and 8.
    QCOMPARE(q->recordCount(), 2);
    // Typing "2" keeps only number 2; number 12 is not matched although it contains a 2.
    QTest::keyClicks(l->Edit2, "2");
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("Num").asInteger(), 2);
    l->Edit2->clear();
    QCOMPARE(q->recordCount(), 2);
    // "b'x" finds series B'X despite the case and the apostrophe.
    l->Edit3->setText("b'x");
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("ID").asLargeInt(), 8);
    l->Edit3->clear();
    l->maskDaData->setFocus();
    // From 01/03/2026 only credit note 6 remains; note 8 falls before it.
    QTest::keyClicks(l->maskDaData, "01032026");
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("ID").asLargeInt(), 6);
    // Escape empties the date and moves to the customer.
    QTest::keyClick(l->maskDaData, Qt::Key_Escape);
    // With the date emptied, both notes show again.
    QCOMPARE(q->recordCount(), 2);
    // "Avanti" and back: every credit note shown, the boxes keep their texts.
    QTest::keyClicks(l->Edit2, "12");
    // Number 12 keeps only note 8.
    QCOMPARE(q->recordCount(), 1);
    // Opening the editor and going back restores the full list.
    conModale([l] { l->spdAvanti->click(); }, [](QWidget *) { frmNotaCredito->spdIndietroClick(); });
    // The number box keeps its text even though the list no longer filters by it.
    QCOMPARE(l->Edit2->text(), QStringLiteral("12"));
    QCOMPARE(q->recordCount(), 2);
    // The main menu's preparation: no filter, number and dates empty, the series kept.
    l->Edit3->setText("A");
    // Both notes show although the series box still says "A" and note 8 is of series B'X, so the
    // kept series does not filter.
    l->preparaDaMenu();
    QVERIFY(l->Edit2->text().isEmpty());
    QCOMPARE(l->Edit3->text(), QStringLiteral("A"));
    QCOMPARE(q->recordCount(), 2);
}

// Import without a reference to an invoice shows an error and adds no rows.
void TestEditorNotaCredito::importaSenzaRiferimento()
{
    nellEditoreNotaCredito(6, [] {
        dialoghi().expectMessage("Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe");
        frmNotaCredito->btnImporta->click();
    });
    QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
    // Only the seeded row remains.
    QCOMPARE(contaNota("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6"), 1);
}

// Opening the invoice finder without a customer shows an error, puts focus on the customer box and
// leaves the editor unmodified.
void TestEditorNotaCredito::trovaFatturaSenzaCliente()
{
    g_banco->esegui("update fattura set Cliente_ID = null, Cliente = null where ID = 6");
    QWidget *fuoco = nullptr;
    nellEditoreNotaCredito(6, [&] {
        // Focus starts elsewhere, so the check proves the click moved it.
        frmNotaCredito->DBEdit3->setFocus();
        dialoghi().expectMessage("Attenzione E' necessario scegliere il Cliente prima di poter proseguire");
        frmNotaCredito->Button3Click();
        fuoco = QApplication::focusWidget();
        QVERIFY(!frmNotaCredito->DatiModificati);
    });
    QCOMPARE(fuoco, static_cast<QWidget *>(frmNotaCredito->DBLookupComboBox3));
    QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
    // The reference stays at invoice ID 0.
    QCOMPARE(contaNota("select count(*) from fattura where ID = 6 and NCFattIDRif = 0"), 1);
}

// ---------------------------------------------------------------- the main window's button

void TestMenuNoteCredito::init() { ambiente::avvia(); }
// Closes the environment started by init.
void TestMenuNoteCredito::cleanup() { ambiente::chiudi(); }

// A number left in the search box is cleared when the main window's button opens the list, while
// the series stays. Closing leaves the dataset unfiltered.
void TestMenuNoteCredito::apreLElencoSenzaFiltro()
{
    // Two credit notes of series A, and an invoice that the list does not show.
    ambiente::esegui("insert into fattura (Num, Data, FattNota, SerieFatturazione) values "
                     "(1, #3/1/2026#, true, 'A'), (2, #3/2/2026#, true, 'A'), (3, #3/3/2026#, false, 'A')");
    db::Query *q = form_DB->TableNotaCredito;
    // Requeried so the three new documents are seen.
    q->requery();
    // What a previous search left: the number goes, the series stays in its box.
    frmGrigliaNoteCredito->Edit3->setText("A");
    frmGrigliaNoteCredito->Edit2->setText("2");
    // Series A and number 2 leave a single credit note.
    QCOMPARE(q->recordCount(), 1);
    // The button is looked up among the customer-documents menu by its caption.
    QToolButton *pulsante = Form1->menuButton(TForm1::tabDocClienti, QStringLiteral("Note Credito"));
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    bool aperto = false;
    // The list opens modally; inside it the number is empty, the series is kept and both notes are
    // shown.
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(frmGrigliaNoteCredito));
        QCOMPARE(frmGrigliaNoteCredito->Edit2->text(), QString());
        QCOMPARE(frmGrigliaNoteCredito->Edit3->text(), QStringLiteral("A"));
        QCOMPARE(q->recordCount(), 2);
        // Typing a number still filters while the list is open.
        frmGrigliaNoteCredito->Edit2->setText("1");
        QCOMPARE(q->recordCount(), 1);
        frmGrigliaNoteCredito->spdIndietro->click();
    });
    QVERIFY(aperto);
    // After closing, the dataset carries no filter.
    QCOMPARE(q->filter(), QString());
}

// Supplies one history button per kind of document. Each row gives the numbers shown for 2025 and
// the numbers shown again after closing.
void TestMenuNoteCredito::storicoDeiClienti_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("attesi"); // Num (Numero) of the rows shown, the year browsed
    QTest::addColumn<QStringList>("dopo");   // the rows shown again once the list is closed
    QTest::newRow("invoices") << "btnStoricoFattureClienti" << "frmGrigliaFatture" << QStringList{"31", "32"} << QStringList{"41"};
    QTest::newRow("credit notes") << "btnStoricoNoteCreditoClienti" << "frmGrigliaNoteCredito" << QStringList{"33"} << QStringList{"43"};
    // Quotes are numbered in Numero, the other two kinds in Num.
    QTest::newRow("quotes") << "btnStoricoPreventiviClienti" << "frmGrigliaPreventivi" << QStringList{"35"} << QStringList{"45"};
}

// Each history button, with 2025 set as the range, must open its list in history mode showing only
// that kind's 2025 documents. After closing, history mode and its filter are cleared and the
// current documents are shown again.
void TestMenuNoteCredito::storicoDeiClienti()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, lista);
    QFETCH(QStringList, attesi);
    QFETCH(QStringList, dopo);
    // Documents of 2025, in history, and of this year; a credit note and a purchase invoice of 2025 among the invoices.
    ambiente::esegui("insert into fattura (Num, Data, FattNota, Carico, Storico) values (31, #1/10/2025#, false, false, true), "
                     "(32, #12/31/2025 18.00.00#, false, false, true), (33, #6/1/2025#, true, false, true), "
                     "(34, #6/1/2025#, false, true, true), (41, #3/1/2026#, false, false, false), (43, #3/2/2026#, true, false, false)");
    // Quotes sit in their own table, one in 2025 history and one of this year.
    ambiente::esegui("insert into PreventiTestata (Numero, Data, Storico) values (35, #5/5/2025#, true), (45, #3/3/2026#, false)");
    // The list form is created before the click, so its dataset can be read in both states.
    auto *l = qobject_cast<forms::ListForm *>(forms::creata(lista.toLatin1().constData()));
    QVERIFY(l);
    db::Query *q = l->dataset();
    // Quotes carry their number in Numero, the other lists in Num.
    const QString numero = lista == "frmGrigliaPreventivi" ? "Numero" : "Num";
    // The numbers are sorted, so only which documents are shown is compared, not their order.
    auto mostrati = [q, numero] {
        QStringList n;
        for (int r = 0; r < q->recordCount(); ++r) n << q->valueAt(r, q->fieldIndex(numero)).toString();
        n.sort();
        return n;
    };
    q->requery();
    // Before the button, each list shows only the current year's document of its kind.
    QCOMPARE(mostrati(), dopo);
    Form1->maskDa->setText("01/01/2025");
    // The range covers all of 2025. Invoice 32, at 18:00 on 31/12, must still fall inside it.
    Form1->maskA->setText("31/12/2025");
    auto *b = Form1->findChild<QToolButton *>(pulsante);
    QVERIFY(b && b->isEnabled());
    bool aperto = false;
    conModale([b] { b->click(); }, [&](QWidget *w) {
        aperto = w == l;
        // History mode is on while the list is open.
        QVERIFY(ModalitaStorico);
        // Invoices show 31 and 32 but neither credit note 33 nor purchase invoice 34.
        QCOMPARE(mostrati(), attesi);
        l->spdIndietro->click();
    });
    QVERIFY(aperto);
    // Closing turns history mode off.
    QVERIFY(!ModalitaStorico);
    // Closing also clears the history filter.
    QVERIFY(FiltroStorico.isEmpty());
    // The current documents are shown again.
    QCOMPARE(mostrati(), dopo);
}

void TestEditorNotaCredito::allegatoNuovoSenzaFile()
{
    // An attachment begun by mistake, with a name typed and no file to give: "Annulla" removes it.
    const int prima = contaNota("select count(*) from Fattura_Allegati");
    // Opens credit note 6 and, from its attachments page, begins a new attachment.
    nellEditoreNotaCredito(6, [&] {
        paginaNotaCredito("Allegati");
        // The insert button must be enabled on the attachments page.
        QVERIFY(frmNotaCredito->spdInserisciAllegato->isEnabled());
        // Both messages are registered up front: the missing path on save, then the cancel
        // question answered Yes.
        dialoghi().expectMessage("Attenzione manca il Percorso dell'allegato");
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
        conModale([] { frmNotaCredito->spdInserisciAllegato->click(); },
                  [&](QWidget *w) {
                      TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      // Annulla is shown for a new attachment.
                      QVERIFY(f->spdAnnulla->isVisible());
                      // Only a name is typed, with no file path.
                      scriviNotaCredito(f->DBNomeAttachment, "Verbale");
                      f->spdIndietro->click();
                      // The save fails for the missing path, so the editor stays open.
                      QVERIFY(f->isVisible());
                      f->spdAnnulla->click();
                      // Annulla, answered Yes, closes the editor.
                      QVERIFY(!f->isVisible());
                  });
    });
    // The attachment count is back to what it was before.
    QCOMPARE(contaNota("select count(*) from Fattura_Allegati"), prima);
}

#include "moc_tst_notecredito.cpp"
