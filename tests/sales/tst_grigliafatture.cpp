/*
 * Tests the sales-invoice list form, each on a fresh Banco that loads the list, the e-mail form
 * and the series chooser over the invoice fixture. A test acts on the list's boxes and buttons,
 * then checks two things: the list's rows through numeri(), which reads form_DB->Table3, and the
 * database through scalar queries on the shared connection. Editors and forms that open as modal
 * windows are examined inside conModale's second callback while they are shown. The global flags
 * ModalitaStorico, DaSequestro, EliminaSenzaConferma and EsportaStampa are set by some tests and
 * cleared in cleanup. cleanup also fails the test if the dialog recorder is not clean.
 */
#include "tst_grigliafatture.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixtureFatture.h"
#include "Program.h"
#include "support/CompilaModuli.h"
#include "support/ProgrammaDiStampa.h"
#include "data/DB.h"
#include "db/Query.h"
#include "mail/Email.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/SceltaSerieFatturazione.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <QToolBar>
#include <QToolButton>

using testing_support::ProgrammaDiStampa;
using testing_support::testoPdf;

using ambiente::conModale;

namespace {

// The numbers the list shows, in its order.
QStringList numeri()
{
    // Reads each row by index with valueAt, so the result is the list's contents in the order the
    // query holds them, as strings of the Num field.
    db::Query *q = form_DB->Table3;
    QStringList r;
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("Num")).toString();
    return r;
}

// A widget placed on a QToolBar is shown and hidden through its QAction, so the action that owns
// spdAnnulla is found and its visibility returned. It returns false when the button is not on
// ToolBar2 at all.
bool annullaVisibile()
{
    for (QAction *a : Form7->ToolBar2->actions())
        if (Form7->ToolBar2->widgetForAction(a) == Form7->spdAnnulla) return a->isVisible();
    return false;
}

// Runs `azione` once `finestra` is the modal window (after another modal window closed).
void quandoModale(QWidget *finestra, std::function<void()> azione)
{
    // Retries every 10 ms until finestra is the active modal widget, and never gives up. Because
    // the timer uses finestra as its context object, a pending retry is dropped if finestra is
    // destroyed.
    QTimer::singleShot(10, finestra, [finestra, azione] {
        if (QApplication::activeModalWidget() == finestra) azione();
        else quandoModale(finestra, azione);
    });
}

} // namespace

void TestGrigliaFatture::init()
{
    // A new Banco for every test, so rows a test inserts or deletes never reach the next one.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaFatture", "frmEmail", "frmSceltaSerieFatturazione"},
                                             fixture_fatture::righe());
}

void TestGrigliaFatture::cleanup()
{
    // The flags are cleared here rather than at the end of each test, so they are reset even when
    // a test stopped early on a failed check.
    ModalitaStorico = false;
    DaSequestro = false;
    EliminaSenzaConferma = false;
    EsportaStampa = false;
    // The recorder's state and report are read before the Banco is destroyed. The verify comes
    // last because QVERIFY returns on failure, and the reset must happen either way.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestGrigliaFatture::ricerca_data()
{
    // Each row types testo into the QLineEdit named casella and presses Return; attesi lists the
    // invoice numbers shown afterwards. Rows with an apostrophe expect results and no message, so
    // the quote mark is matched as text. In "to date, that day whole", 05/03/2026 keeps the
    // invoices of that day, 1 and 2.
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QStringList>("attesi");
    QTest::addColumn<QString>("messaggio"); // the box that refuses the text says so; the list stays
    const QStringList tutte = {"1", "2", "3"};
    QTest::newRow("plate with an apostrophe") << "Edit2" << "ab'1" << QStringList{"1"} << "";
    QTest::newRow("series with an apostrophe") << "txtSerie" << "B'" << QStringList{} << "";
    QTest::newRow("series") << "txtSerie" << "b" << QStringList{"3"} << "";
    QTest::newRow("star") << "txtDaNumero" << "*" << tutte << "";
    QTest::newRow("from number") << "txtDaNumero" << "2" << QStringList{"2", "3"} << "";
    QTest::newRow("to number") << "txtANumero" << "2" << QStringList{"1", "2"} << "";
    QTest::newRow("bad number") << "txtANumero" << "2'x" << tutte << "Attenzione numero non valido: 2'x";
    QTest::newRow("from date") << "maskDaData" << "05/03/2026" << QStringList{"2", "3"} << "";
    QTest::newRow("to date, that day whole") << "maskAData" << "05/03/2026" << QStringList{"1", "2"} << "";
    // 31/02 is no day, so the box reports it and all three invoices stay listed.
    QTest::newRow("bad date") << "maskDaData" << "31/02/2026" << tutte << "Attenzione data non valida: 31/02/2026";
    QTest::newRow("order matching none") << "Edit1" << "nessuno" << QStringList{} << "";
    // Several order rows of one invoice match "ord-1", yet invoices 1 and 2 each appear once.
    QTest::newRow("order matching several of one invoice") << "Edit1" << "ord-1" << QStringList{"1", "2"} << "";
    QTest::newRow("order with an apostrophe") << "Edit1" << "ORD'" << QStringList{} << "";
}

void TestGrigliaFatture::ricerca()
{
    QFETCH(QString, casella);
    QFETCH(QString, testo);
    QFETCH(QStringList, attesi);
    QFETCH(QString, messaggio);
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // The reset comes first, so each row starts from all three invoices whatever an earlier row
    // left.
    l->BitBtn3Click();
    QCOMPARE(numeri(), QStringList({"1", "2", "3"}));
    auto *box = l->findChild<QLineEdit *>(casella);
    QVERIFY(box);
    box->setFocus();
    QTest::keyClicks(box, testo);
    // The expectation must be registered before Return, because the message is raised while that
    // key is handled.
    if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(numeri(), attesi);
    // Reset: every box empty and every invoice shown.
    l->BitBtn3Click();
    // An empty MaskedDateEdit shows its mask, "  /  /    ", not an empty string, so date boxes are
    // checked against that.
    if (auto *data = qobject_cast<ui::MaskedDateEdit *>(box)) QCOMPARE(data->text(), QStringLiteral("  /  /    "));
    else QCOMPARE(box->text(), QString());
    // The query's filter is checked as well as the rows, so the reset must clear the filter and
    // not only show every row again.
    QCOMPARE(form_DB->Table3->filter(), QString());
    QCOMPARE(numeri(), QStringList({"1", "2", "3"}));
}

void TestGrigliaFatture::tastiDiRicerca()
{
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // Focus moves and key handling need a shown, active window; the form is hidden again at the
    // end.
    l->show();
    l->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(l, testing_support::limiteAttesa()));
    l->BitBtn3Click();
    // A customer chosen in its lookup filters at once; Backspace empties it and re-filters.
    QComboBox *cliente = l->DBLookupComboBox1;
    const int i = cliente->findText("Comune di Prova");
    QVERIFY(i >= 0);
    cliente->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt only emits on user interaction, so the
    // signal is emitted by hand to run the list's filter on the chosen customer.
    Q_EMIT cliente->activated(i);
    QCOMPARE(numeri(), QStringList({"2"}));
    cliente->setFocus();
    QTest::keyClick(cliente, Qt::Key_Backspace);
    QCOMPARE(cliente->currentIndex(), -1);
    QCOMPARE(numeri(), QStringList({"1", "2", "3"}));
    // A date typed and searched; Escape empties the box, moves to "Dal numero" and re-filters.
    l->maskDaData->setFocus();
    // Digits are typed without separators and the mask places them, so this reads as 06/03/2026.
    // From that date only invoice 3 remains; Enter on the keypad also searches.
    QTest::keyClicks(l->maskDaData, "06032026");
    QTest::keyClick(l->maskDaData, Qt::Key_Enter);
    QCOMPARE(numeri(), QStringList({"3"}));
    QTest::keyClick(l->maskDaData, Qt::Key_Escape);
    QCOMPARE(l->maskDaData->date(), QDate());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->txtDaNumero));
    QCOMPARE(numeri(), QStringList({"1", "2", "3"}));
    // Down and Up walk the boxes; Enter searches without moving.
    QTest::keyClick(l->txtDaNumero, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->txtANumero));
    QTest::keyClicks(l->txtANumero, "1");
    QTest::keyClick(l->txtANumero, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->txtANumero));
    QCOMPARE(numeri(), QStringList({"1"}));
    QTest::keyClick(l->txtANumero, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->txtDaNumero));
    l->hide();
}

void TestGrigliaFatture::aggiungi()
{
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // The list is narrowed to number 3 and the current row moved to ID 12, so the checks show the
    // editor gets the new invoice and not the row that was current.
    l->txtDaNumero->setText("3");
    l->FiltraClick();
    // The current invoice is not the one the editor gets.
    QVERIFY(form_DB->Table3->locate("ID", 12));
    bool aperto = false;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(Form7));
        QVERIFY(annullaVisibile());
        QCOMPARE(Form7->PageControl1->currentIndex(), 0);
        // A new invoice opens with DatiModificati false, so Indietro closes it without a save
        // check and the invoice stays in the table.
        QVERIFY(!Form7->DatiModificati);
        QCOMPARE(Form7->idDocumento(), l->ultimaAggiunta());
        // Number 4 follows the fixture's invoices 1 to 3 of this year; the date shown is the
        // environment's today.
        QCOMPARE(Form7->DBEdit2->text(), QStringLiteral("4"));
        QCOMPARE(Form7->DBEdit1->text(), QStringLiteral("15/03/2026"));
        // Indietro at once: no check, the invoice stays.
        Form7->spdIndietroClick();
    });
    QVERIFY(aperto);
    QVERIFY(!annullaVisibile());
    const qint64 id = l->ultimaAggiunta();
    // Above every fixture invoice ID these tests touch, the highest being 13.
    QVERIFY(id > 13);
    const db::Params p = {{":id", id}};
    QCOMPARE(form_DB->Connessione.scalar("select Num from fattura where ID = :id", p).toInt(), 4);
    QCOMPARE(form_DB->Connessione.scalar("select DatiTrasmissione_ProgressivoInvio from fattura where ID = :id", p).toInt(), 41);
    QCOMPARE(form_DB->Connessione.scalar("select Banca_ID from fattura where ID = :id", p).toInt(), 1);
    QCOMPARE(form_DB->Connessione.scalar("select ModPagamento_Id from fattura where ID = :id", p).toInt(), 2);
    // AND binds tighter than OR, so each ID test pairs with its own customer test; a customer
    // stored as 0 or as null both count as none.
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from fattura where ID = :id and Cliente_ID = 0 or ID = :id and Cliente_ID is null", p).toInt(), 1);
    // The schedule of method 2: one instalment.
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from FatturaScadenze where Fattura_ID = :id", p).toInt(), 1);
    // The boxes were reset and the list stands on the new invoice.
    QCOMPARE(l->txtDaNumero->text(), QString());
    // After the add the list's current row is the new invoice, not ID 12 where it stood before.
    QCOMPARE(form_DB->Table3->fieldByName("ID").asLargeInt(), id);
    // Invoice 12 was current when the add ran and got no instalments from the new schedule.
    QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 12"), 0);
}

void TestGrigliaFatture::aggiungiConSerie()
{
    // With FatturazioneMultipla on, and Table12 and the series table requeried to see it,
    // Inserisci opens the series chooser before the editor.
    g_banco->esegui("update ditta set FatturazioneMultipla = true");
    form_DB->Table12->requery();
    form_DB->TableSerieFatturazione->requery();
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *w) {
        // The series chooser first.
        QCOMPARE(w, static_cast<QWidget *>(frmSceltaSerieFatturazione));
        ui::DBLookupComboBox *s = frmSceltaSerieFatturazione->DBLookupComboBox1;
        const int i = s->findText("B");
        QVERIFY(i >= 0);
        s->setCurrentIndex(i);
        Q_EMIT s->activated(i);
        // The editor opens only after the chooser closes, outside this callback. So the wait for
        // Form7 is armed before Indietro on the chooser, and it closes the editor once the editor
        // is modal.
        quandoModale(Form7, [] { Form7->spdIndietroClick(); });
        frmSceltaSerieFatturazione->spdIndietroClick();
    });
    const qint64 id = l->ultimaAggiunta();
    QCOMPARE(form_DB->Connessione.scalar("select SerieFatturazione from fattura where ID = :id", {{":id", id}}).toString(),
             QStringLiteral("B"));
    // Numbered within series B: after invoice 3.
    QCOMPARE(form_DB->Connessione.scalar("select Num from fattura where ID = :id", {{":id", id}}).toInt(), 4);
    // The new invoice is the only one numbered 4 in the whole table.
    QCOMPARE(conta("select count(*) from fattura where Num = 4"), 1);
}

void TestGrigliaFatture::aggiungiInStorico()
{
    // The history browser shows 2025; the past invoice 13 (with a paid instalment) is current.
    db::Query *q = form_DB->Table3;
    // The year's SQL is kept so the list can be pointed back at it once the period checks are
    // done.
    const QString sqlAnno = q->sql();
    q->close();
    q->setSql("select * from fattura where Data >= #1/1/2025# and Data < #1/1/2026# and Carico = false and FattNota = false order by num");
    q->open();
    QVERIFY(q->locate("ID", 13));
    ModalitaStorico = true;
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        QCOMPARE(Form7->idDocumento(), l->ultimaAggiunta());
        QCOMPARE(Form7->DBEdit2->text(), QStringLiteral("4"));
        Form7->spdIndietroClick();
    });
    // Dated today, so the next of this year, and the next progressive: never a second invoice 1
    // nor a second e-invoice file of one name.
    const qint64 id = l->ultimaAggiunta();
    const db::Params p = {{":id", id}};
    QCOMPARE(form_DB->Connessione.scalar("select Num from fattura where ID = :id", p).toInt(), 4);
    // The internal number takes the same next value as the progressive, 41.
    QCOMPARE(form_DB->Connessione.scalar("select DatiTrasmissione_NumeroInterno from fattura where ID = :id", p).toInt(), 41);
    QCOMPARE(conta("select count(*) from fattura where Num = 4 and Storico = false and FattNota = false"), 1);
    QCOMPARE(conta("select count(*) from fattura where DatiTrasmissione_ProgressivoInvio = 41"), 1);
    // The new invoice is not marked as history, although it was added while history was shown.
    QCOMPARE(form_DB->Connessione.scalar("select Storico from fattura where ID = :id", p).toInt(), 0);
    QCOMPARE(form_DB->Connessione.scalar("select Data from fattura where ID = :id", p).toString(), QString("2026-03-15 00:00:00"));
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from FatturaScadenze where Fattura_ID = :id", p).toInt(), 1);
    // The past invoice's paid instalment is untouched; the list shows the period again.
    QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 13 and Pagato = true and Importo = 80"), 1);
    // The 2025 query is open again and holds its one invoice, number 7; the new invoice is not in
    // it.
    QCOMPARE(numeri(), QStringList({"7"}));
    q->close();
    q->setSql(sqlAnno);
    q->open();
}

void TestGrigliaFatture::aggiungiDaSequestro()
{
    // Seizure 29, first in the register, is already billed with invoice 12.
    g_banco->esegui("insert into Sequestri (Id, Numero, Data, DataDissequestro, AutoTarga, Fatturato, Fattura_Id) values "
                    "(29, 4, #1/5/2026#, null, 'XX111XX', true, 12), (30, 5, #2/10/2026#, #3/2/2026#, 'EF789GH', false, null)");
    form_DB->TableSequestri->requery();
    QVERIFY(form_DB->TableSequestri->locate("Id", 30));
    DaSequestro = true;
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    ProgrammaDiStampa stampa({"*.rpt"}, false);
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        QCOMPARE(Form7->DBEdit4->text(), QStringLiteral("EF789GH"));
        // The new invoice's print is of the new invoice, not of the register's first seizure.
        Form7->spdStampa->click();
        // TempStampa's Query column holds the SQL the print ran with; it must name the new
        // invoice's ID and not invoice 12, which is billed from seizure 29.
        const QString sql = valore("select Query from TempStampa").toString();
        QVERIFY2(sql.contains(QStringLiteral("= %1").arg(Form7->idDocumento())), qPrintable(sql));
        QVERIFY2(!sql.contains(QStringLiteral("= 12")), qPrintable(sql));
        Form7->spdIndietroClick();
    });
    // The seizure table is still on seizure 30 after the add.
    QCOMPARE(form_DB->TableSequestri->fieldByName("Id").asInteger(), 30);
    DaSequestro = false;
    const db::Params p = {{":id", l->ultimaAggiunta()}};
    QCOMPARE(form_DB->Connessione.scalar("select Sequestro_ID from fattura where ID = :id", p).toInt(), 30);
    // The vehicle-entry date is seizure 30's Data, 10/02/2026.
    QCOMPARE(form_DB->Connessione.scalar("select DataIngressoVeicolo from fattura where ID = :id", p).toString(),
             QString("2026-02-10 00:00:00"));
    // Seizure 30 is marked billed and points at the new invoice.
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from Sequestri where Id = 30 and Fatturato = true and Fattura_Id = :id", p)
                 .toInt(),
             1);
}

void TestGrigliaFatture::aggiungiConPredefinitoNonValido()
{
    // A default bank of the invoices that is not a number.
    g_banco->esegui("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values ('fattura', 'Banca_ID', 'n', 'dieci')");
    form_DB->TablePersonalizzazioni->requery();
    const int fatture = conta("select count(*) from fattura");
    const int scadenze = conta("select count(*) from FatturaScadenze");
    bool aperto = false;
    // Any editor that opens and closes sets aperto through finished, even if it is closed before
    // it can be seen.
    QObject::connect(Form7, &QDialog::finished, frmGrigliaFatture, [&aperto] { aperto = true; });
    dialoghi().expectMessage(QStringLiteral("Il valore predefinito \"dieci\" del campo Banca_ID non è valido"));
    // An editor opened all the same would be closed by force, and seen.
    prova::conModali([] { frmGrigliaFatture->spdInserisciClick(); }, {});
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    // Exactly one message, and it carries the error caption.
    QCOMPARE(dialoghi().messages().size(), 1);
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di errore"));
    QVERIFY(!aperto);
    // ultimaAggiunta stays 0. The unchanged counts show that no invoice and no instalment was left
    // half made.
    QCOMPARE(frmGrigliaFatture->ultimaAggiunta(), 0);
    QCOMPARE(conta("select count(*) from fattura"), fatture);
    QCOMPARE(conta("select count(*) from FatturaScadenze"), scadenze);
}

void TestGrigliaFatture::annullaEliminaLaNuova()
{
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // Annulla answered Yes removes the new invoice: the count returns to its earlier value, the
    // new ID has no instalments, and the editor is hidden.
    const int prima = conta("select count(*) from fattura");
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) { Form7->spdAnnulla->click(); });
    // One question only: the list's delete does not ask again.
    QCOMPARE(conta("select count(*) from fattura"), prima);
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from FatturaScadenze where Fattura_ID = :id", {{":id", l->ultimaAggiunta()}})
                 .toInt(),
             0);
    QVERIFY(!Form7->isVisible());
}

void TestGrigliaFatture::elimina_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestGrigliaFatture::elimina()
{
    // Invoice 10 is linked from each dependent table before the delete. "yes" must clear every
    // link and "no" must leave each one in place.
    QFETCH(bool, conferma);
    g_banco->esegui("insert into finanzia (Fattura_ID) values (10), (11)");
    g_banco->esegui("insert into Fattura_Allegati (Fattura_Id, NomeAttachment) values (10, 'a.pdf')");
    g_banco->esegui("insert into PreventiTestata (ID, Numero, Fatturato) values (20, 1, true)");
    g_banco->esegui("insert into FatturaPreventiviRighe (Fattura_ID, Preventivo_Id) values (10, 20)");
    g_banco->esegui("insert into Sequestri (Id, Numero, Fatturato, Fattura_Id) values (30, 1, true, 10)");
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    l->BitBtn3Click();
    QVERIFY(form_DB->Table3->locate("ID", 10));
    dialoghi().expectMessage("Sei sicuro di voler eliminare la fattura?", conferma ? QMessageBox::Yes : QMessageBox::No);
    l->spdElimina->click();
    const int resta = conferma ? 0 : 1;
    // Each query counts exactly resta rows: 0 after yes and 1 after no. The quote's billed flag
    // and the seizure's billed link to invoice 10 are among the things the delete undoes.
    for (const char *sql : {"select count(*) from fattura where ID = 10", "select count(*) from fattdett where NumFatt = 10",
                            "select count(*) from FatturaScadenze where Fattura_ID = 10 and Numero = 1",
                            "select count(*) from finanzia where Fattura_ID = 10",
                            "select count(*) from OrdiniClienti where Fattura_ID = 10",
                            "select count(*) from Fattura_Allegati where Fattura_Id = 10",
                            "select count(*) from FatturaPreventiviRighe where Fattura_ID = 10",
                            "select count(*) from PreventiTestata where ID = 20 and Fatturato = true",
                            "select count(*) from Sequestri where Id = 30 and Fatturato = true and Fattura_Id = 10"})
        QVERIFY2(conta(QString::fromLatin1(sql)) == resta, sql);
    // The other invoices keep everything.
    QCOMPARE(conta("select count(*) from finanzia where Fattura_ID = 11"), 1);
    // Invoice 11's two orders survive, and after yes they are the rows TableOrdiniClienti shows.
    QCOMPARE(conta("select count(*) from OrdiniClienti where Fattura_ID = 11"), 2);
    // After yes, the list shows 2 and 3 and stands on ID 11.
    QCOMPARE(numeri(), conferma ? QStringList({"2", "3"}) : QStringList({"1", "2", "3"}));
    if (conferma) {
        // The list stands on the invoice that followed, its rows pointed at it.
        QCOMPARE(form_DB->Table3->fieldByName("ID").asLargeInt(), 11);
        QCOMPARE(form_DB->TableOrdiniClienti->recordCount(), 2);
    }
}

void TestGrigliaFatture::esportaEdInvia()
{
    // The report program runs in-process on the templates copied beside the program.
    ProgrammaDiStampa programma;
    QTemporaryDir esportazione;
    // The export folder is a temporary directory stored with a trailing slash, and the extension
    // is pdf; Opzioni is requeried so the list sees both.
    g_banco->esegui("update opzioni set EstensioneEsportazione = 'pdf', CartellaEsportazioneDocumenti = '" + esportazione.path() + "/'");
    form_DB->TableOpzioni->requery();
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    l->BitBtn3Click();
    QVERIFY(form_DB->Table3->locate("ID", 10));
    QStringList destinatari, allegati;
    QString oggetto;
    conModale([l] { l->spdEsportaDocumento->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmEmail));
        for (int i = 0; i < frmEmail->txtDestinatario->count(); ++i) destinatari << frmEmail->txtDestinatario->item(i)->text();
        for (int i = 0; i < frmEmail->txtAllegati->count(); ++i) allegati << frmEmail->txtAllegati->item(i)->text();
        oggetto = frmEmail->txtOggetto->text();
        frmEmail->spdIndietro->click();
    });
    // The file name is built from the invoice number and year, so invoice 1 of 2026 gives
    // Fattura_1_2026.pdf.
    const QString file = QDir(esportazione.path()).filePath("Fattura_1_2026.pdf");
    QCOMPARE(destinatari, QStringList({"rossi@example.it"}));
    QCOMPARE(allegati, QStringList({file}));
    QCOMPARE(oggetto, QStringLiteral("Fattura numero1 del : 01/03/2026"));
    // testoPdf extracts the exported file's text. The customer name, a row description and an
    // amount must appear in it, so the file really is invoice 1's print.
    const QString testo = testoPdf(file);
    for (const QString &atteso : {QStringLiteral("Rossi Srl"), QStringLiteral("Traino veicolo"), QStringLiteral("122")})
        QVERIFY2(testo.contains(atteso), qPrintable(atteso + " in:\n" + testo));

    // A customer without e-mail address is said; the form still opens with the file.
    QVERIFY(form_DB->Table3->locate("ID", 11));
    // Invoice 11's customer has no e-mail address. The warning is expected, and the form still
    // opens, with no recipient and the exported file Fattura_2_2026.pdf attached.
    dialoghi().expectMessage("Attenzione il cliente Comune di Prova non ha un indirizzo email");
    conModale([l] { l->spdEsportaDocumento->click(); }, [&](QWidget *) {
        QCOMPARE(frmEmail->txtDestinatario->count(), 0);
        QCOMPARE(frmEmail->txtAllegati->item(0)->text(), QDir(esportazione.path()).filePath("Fattura_2_2026.pdf"));
        frmEmail->spdIndietro->click();
    });
}

void TestGrigliaFatture::esportaSenzaFileNonApreLaPosta()
{
    // The report program ends well but writes nothing: the e-mail form never opens.
    ProgrammaDiStampa programma({"*.rpt"}, false);
    QTemporaryDir esportazione;
    g_banco->esegui("update opzioni set EstensioneEsportazione = 'pdf', CartellaEsportazioneDocumenti = '" + esportazione.path() + "/'");
    form_DB->TableOpzioni->requery();
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    l->BitBtn3Click();
    QVERIFY(form_DB->Table3->locate("ID", 10));
    dialoghi().expectMessage("non ha creato il file");
    l->spdEsportaDocumento->click();
    QVERIFY(!frmEmail->isVisible());
    // The report program was started exactly once, and EsportaStampa is back to false after the
    // failed export.
    QCOMPARE(programma.avvio.started.size(), 1);
    QVERIFY(!EsportaStampa);
}

#include "moc_tst_grigliafatture.cpp"
