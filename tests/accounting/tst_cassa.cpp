/*
 * Drives the cash book's list (Form5) and its row editor (CassaDettaglio) through their widgets,
 * as a clerk would. It checks the rows shown, the three totals and what is stored in the finanzia
 * table. Each test starts from a fresh Banco loaded with kFixture, with the list bound to 2026 and
 * reset, and ends by requiring the scripted dialogs to report nothing unexpected. A message a test
 * expects must be registered with dialoghi() before the click that shows it. Modal windows are
 * driven through conModale: its second function runs with the window open and receives that
 * window.
 */
#include "tst_cassa.h"

#include "Ambiente.h"
#include "Banco.h"
#include "accounting/CassaPrimaNota.h"
#include "accounting/GrigliaContabilitaConti.h"
#include "accounting/services/RicercaPrimaNota.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "forms/DetailForm.h"
#include "forms/Registro.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "support/CompilaModuli.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

using namespace prova;

namespace {

// The question spdElimina asks before a delete; eliminazione answers it Yes or No through the
// scripted dialogs.
const QString kElimina = QStringLiteral("Sei sicuro di voler eliminare l'operazione?");

// Six rows of 2026 (the tests' clock is 15 March 2026) and one of 2025 in history; amounts
// chosen so that their sums need cents.
const QStringList kFixture = {
    "insert into Clienti (Id, NominativoVisualizzato) values (1, 'Bar Roma'), (2, 'D''Angelo Mario')",
    "insert into Fornitor (Id, Fornitore) values (1, 'Petroli Sud'), (2, 'Gomme Nord')",
    "insert into Bank (Id, Banca, Iban) values (1, 'Banca Uno', 'IT01'), (2, 'Banca Due', 'IT02')",
    "insert into finanzia (ID, Data, Operazione, Entrata, Uscita, Cliente_id, Banca_ID, Tipologia_ID, Fattura_ID, Tipo) values "
    "(1, #1/1/2026#, 'Incasso bar', 10.11, null, 1, 0, 1, 0, 'A'),"
    "(2, #1/31/2026 23:59:59#, 'Incasso d''Angelo', 2500.05, 0, 2, 1, 2, 0, 'A'),"
    "(3, #2/1/2026#, 'Pagamento gasolio', null, 45.99, 0, 0, 1, 0, 'A'),"
    "(4, #2/15/2026 10:30:00#, 'Fattura 12/2026', 0, 800, 0, 2, 2, 12, '1'),"
    "(5, #3/1/2026 8:00:00#, 'incasso officina', 3.33, 0, 1, 0, 3, 0, 'A'),"
    "(6, #3/14/2026#, 'Giroconto', 1, 1, 0, 2, 3, null, 'A')",
    "insert into finanzia (ID, Data, Operazione, Entrata, Storico) values (7, #12/31/2025#, 'Incasso vecchio', 7.77, true)",
    // The invoice paid was the supplier's.
    "update finanzia set Fornitore_id = 1 where ID = 4",
};

} // namespace

// The IDs of the rows the cash book's search query holds, sorted so that comparisons ignore the
// list's own order. After init, row 7 of the fixture (2025, in history) is never among them.
QList<int> idMostrati()
{
    QList<int> l;
    db::Query *q = form_DB->TableCercaPrimaNota;
    const int col = q->fieldIndex("ID");
    // Walks the rows the query has loaded, not the table, so a row the filter in force leaves out
    // is absent.
    for (int r = 0; r < q->recordCount(); ++r) l << q->valueAt(r, col).toInt();
    std::sort(l.begin(), l.end());
    return l;
}

void TestCassa::init()
{
    // Rebuilt for each test with the forms the tests open and the fixture rows, so that inserts
    // and deletes of one test never reach the next.
    g_banco = std::make_unique<banco::Banco>(QStringList{"Form5", "frmGrigliaContabilitaConti", "frmClienti", "Fornitori", "frmGrigliaBanche"}, kFixture);
    // Bound to the 2026 query before the reset, so the reset's search covers this year's rows
    // only: IDs 1 to 6.
    Form5->impostaElenco(primanota::sqlElencoAnno(2026));
    // BitBtn3 is the list's reset; its handler is called directly so that the rows are loaded
    // before the window shows.
    Form5->BitBtn3Click();
    Form5->show();
}

void TestCassa::cleanup()
{
    Form5->hide();
    // Fails the test with the unexpected dialogs, one per line, when the scripted dialogs are not
    // clean.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().unexpected().join('\n')));
    // Dropped last, after the check; the next init builds its own.
    g_banco.reset();
}

void TestCassa::filtriDelleCaselle_data()
{
    QTest::addColumn<QString>("casella"); // component name; "radio:<name>" clicks a radio button
    QTest::addColumn<QString>("testo");
    // Compared with idMostrati, so each list is in ascending ID order, not the list's order.
    QTest::addColumn<QList<int>>("attesi");
    QTest::addColumn<QString>("entrate");
    QTest::addColumn<QString>("uscite");
    QTest::addColumn<QString>("totale");
    // Worked totals over rows 1 to 6: entrate 10,11 + 2.500,05 + 3,33 + 1 = 2.514,49; uscite 45,99
    // + 800 + 1 = 846,99; totale 2.514,49 − 846,99 = 1.667,50, written with Italian separators.
    QTest::newRow("reset: this year's rows") << "" << "" << QList<int>{1, 2, 3, 4, 5, 6} << "2.514,49" << "846,99" << "1.667,50";
    // Row 2 is stamped 23:59:59 on 31 January and is still included, so the end date covers its
    // whole day: 10,11 + 2.500,05 = 2.510,16.
    QTest::newRow("only alla Data: the whole end day") << "maskAData" << "31012026" << QList<int>{1, 2} << "2.510,16" << "0,00"
                                                       << "2.510,16";
    // Rows from 1 February on: entrate 3,33 + 1 = 4,33, uscite 846,99, so the total goes negative,
    // −842,66.
    QTest::newRow("Dalla Data from midnight") << "maskDaData" << "01022026" << QList<int>{3, 4, 5, 6} << "4,33" << "846,99"
                                              << "-842,66";
    // Matches 'Incasso bar', 'Incasso d'Angelo' and 'incasso officina' whatever their case: 10,11
    // + 2.500,05 + 3,33 = 2.513,49.
    QTest::newRow("Operazione prefix") << "txtOperazione" << "incasso" << QList<int>{1, 2, 5} << "2.513,49" << "0,00" << "2.513,49";
    // A star matches every row, not a literal asterisk.
    QTest::newRow("Operazione star") << "txtOperazione" << "*" << QList<int>{1, 2, 3, 4, 5, 6} << "2.514,49" << "846,99" << "1.667,50";
    // The apostrophe must reach the search as a character to match, not end a text in the SQL.
    QTest::newRow("apostrophe matched literally") << "txtOperazione" << "Incasso d'A" << QList<int>{2} << "2.500,05" << "0,00"
                                                  << "2.500,05";
    QTest::newRow("Cliente with apostrophe") << "Edit1" << "D'Ang" << QList<int>{2} << "2.500,05" << "0,00" << "2.500,05";
    // Edit2 filters by the supplier's name: 'petr' finds Petroli Sud, whose only row is 4, in
    // either case.
    QTest::newRow("Fornitore prefix") << "Edit2" << "petr" << QList<int>{4} << "0,00" << "800,00" << "-800,00";
    // 'Sud' ends 'Petroli Sud' but does not begin it, so no row matches and all three totals are
    // 0,00.
    QTest::newRow("Fornitore: a prefix, not a part") << "Edit2" << "Sud" << QList<int>{} << "0,00" << "0,00" << "0,00";
    // In the fixture, the rows each radio button expects share a Tipologia_ID: 1 for Cassa (rows 1
    // and 3), 2 for Banca (2 and 4), 3 for Fuori Cassa (5 and 6).
    QTest::newRow("Cassa") << "radio:flagCassa" << "" << QList<int>{1, 3} << "10,11" << "45,99" << "-35,88";
    QTest::newRow("Banca") << "radio:flagBanca" << "" << QList<int>{2, 4} << "2.500,05" << "800,00" << "1.700,05";
    QTest::newRow("Fuori Cassa") << "radio:flagFuoriCassa" << "" << QList<int>{5, 6} << "4,33" << "1,00" << "3,33";
}

void TestCassa::filtriDelleCaselle()
{
    QFETCH(QString, casella);
    QFETCH(QString, testo);
    QFETCH(QList<int>, attesi);
    QFETCH(QString, entrate);
    QFETCH(QString, uscite);
    QFETCH(QString, totale);
    // mid(6) drops the six characters of "radio:", leaving the button's object name.
    if (casella.startsWith("radio:")) {
        Form5->findChild<QRadioButton *>(casella.mid(6))->click();
    } else if (!casella.isEmpty()) {
        // Other rows type into the named line edit and press Return to search. The reset row's
        // empty name touches nothing and checks the state init left.
        auto *e = Form5->findChild<QLineEdit *>(casella);
        QVERIFY(e);
        scrivi(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QCOMPARE(idMostrati(), attesi);
    QCOMPARE(Form5->lblEntrate->text(), entrate);
    QCOMPARE(Form5->lblUscite->text(), uscite);
    QCOMPARE(Form5->lblTotale->text(), totale);
    // "reset" shows every row again, with their totals.
    Form5->BitBtn3->click();
    QCOMPARE(idMostrati(), QList<int>({1, 2, 3, 4, 5, 6}));
    QCOMPARE(Form5->lblTotale->text(), QString("1.667,50"));
    // The reset also sets the radio group back to FlagTutti.
    QVERIFY(Form5->FlagTutti->isChecked());
}

void TestCassa::dataNonValidaNonFiltra()
{
    // A first search by description puts a filter in force: rows 1, 2 and 5.
    scrivi(Form5->txtOperazione, "Incasso");
    Form5->BitBtn2->click();
    QCOMPARE(idMostrati(), QList<int>({1, 2, 5}));
    // Registered before the click that raises it; the refused date is echoed back with slashes.
    dialoghi().expectMessage("Attenzione data non valida: 31/02/2026");
    // 31 February does not exist, so this end date is refused.
    scrivi(Form5->maskAData, "31022026");
    Form5->BitBtn2->click();
    // The filter in force stays, and so do the totals.
    QCOMPARE(idMostrati(), QList<int>({1, 2, 5}));
    QCOMPARE(Form5->lblEntrate->text(), QString("2.513,49"));
}

void TestCassa::bancaCancellataCercaSubito()
{
    // Choosing IBAN IT02 (Banca Due, Id 2) searches at once: rows 4 and 6 carry Banca_ID 2.
    scegli(Form5->DBLookupComboBox4, "IT02");
    QCOMPARE(idMostrati(), QList<int>({4, 6}));
    Form5->DBLookupComboBox4->setFocus();
    // Delete empties the lookup and searches again without the search button: all six rows return.
    QTest::keyClick(Form5->DBLookupComboBox4, Qt::Key_Delete);
    QVERIFY(Form5->DBLookupComboBox4->currentText().isEmpty());
    QCOMPARE(idMostrati(), QList<int>({1, 2, 3, 4, 5, 6}));
}

void TestCassa::salvataggio_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<bool>("svuotaData");
    QTest::addColumn<bool>("corrispettivi");
    QTest::addColumn<QString>("iva"); // a rate picked by description, or none
    QTest::addColumn<QString>("messaggio"); // empty: stored
    QTest::newRow("plain entry") << "Versamento" << false << false << "" << "";
    QTest::newRow("no description") << "" << false << false << "" << "Attenzione manca l'Operazione";
    QTest::newRow("no date") << "Versamento" << true << false << "" << "Attenzione manca la data";
    // The Corrispettivi box needs a VAT rate; the last row shows that a rate without the box is
    // accepted.
    QTest::newRow("takings without rate") << "Corrispettivi" << false << true << "" << "Attenzione manca l'Aliquota Iva";
    QTest::newRow("takings with rate") << "Corrispettivi" << false << true << "Iva 22%" << "";
    QTest::newRow("rate without takings") << "Scontrino" << false << false << "Iva 10%" << "";
}

void TestCassa::salvataggio()
{
    QFETCH(QString, operazione);
    QFETCH(bool, svuotaData);
    QFETCH(bool, corrispettivi);
    QFETCH(QString, iva);
    QFETCH(QString, messaggio);
    // The count before the editor opens: a refused entry must leave it as it was, and a stored one
    // must raise it by exactly one.
    const int prima = valore("select count(*) from finanzia").toInt();
    if (!messaggio.isEmpty()) {
        // The refusal's message, then the question Annulla asks, answered Yes so that the new row
        // is given up.
        dialoghi().expectMessage(messaggio);
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    }
    // spdInserisciClick opens the editor on a new row; w is the window that opened.
    conModale([] { Form5->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, CassaDettaglio);
                  QVERIFY(CassaDettaglio->spdAnnulla->isVisible());
                  // A new row starts on the test clock's date, 15 March 2026.
                  QCOMPARE(CassaDettaglio->DBEdit1->text(), QString("15/03/2026"));
                  if (svuotaData) scrivi(CassaDettaglio->DBEdit1, "");
                  scrivi(CassaDettaglio->DBEdit2, operazione);
                  // Typed with a dot, shown back with the Italian decimal comma.
                  scrivi(CassaDettaglio->DBEdit3, "12.5");
                  QCOMPARE(CassaDettaglio->DBEdit3->text(), QString("12,5"));
                  if (!iva.isEmpty()) scegli(CassaDettaglio->DBLookupComboBox21, iva);
                  if (corrispettivi) CassaDettaglio->DBCheckBox16->click();
                  // Indietro saves. When the save is accepted the editor closes and the function
                  // returns; when it is refused the editor stays open with the text typed.
                  CassaDettaglio->spdIndietro->click();
                  if (messaggio.isEmpty()) return;
                  // Refused: still open with what was typed, then given up.
                  QVERIFY(CassaDettaglio->isVisible());
                  QCOMPARE(CassaDettaglio->DBEdit2->text(), operazione);
                  QCOMPARE(CassaDettaglio->DBEdit3->text(), QString("12,5"));
                  CassaDettaglio->spdAnnulla->click();
              });
    // Whether the row was saved or given up, the editor is closed once conModale returns.
    QVERIFY(!CassaDettaglio->isVisible());
    if (!messaggio.isEmpty()) {
        // Given up: Annulla removed the new row, so the count is back to the start.
        QCOMPARE(valore("select count(*) from finanzia").toInt(), prima);
        return;
    }
    QCOMPARE(valore("select count(*) from finanzia").toInt(), prima + 1);
    // The highest ID is taken as the row just inserted.
    const QString ultima = "select %1 from finanzia order by ID desc limit 1";
    QCOMPARE(valore(ultima.arg("Operazione")).toString(), operazione);
    // Stored with Tipo 'A', like the fixture's own rows, and the 12,5 typed lands in Entrata.
    QCOMPARE(valore(ultima.arg("Tipo")).toString(), QString("A"));
    QCOMPARE(valore(ultima.arg("Entrata")).toDouble(), 12.5);
    QCOMPARE(valore(ultima.arg("Corrispettivi")).toBool(), corrispettivi);
    if (iva.isEmpty()) {
        // Nz turns a null Iva_id into 0, so both a null and a zero pass as "no rate".
        QVERIFY(valore(ultima.arg("Nz(Iva_id, 0)")).toInt() == 0);
    } else {
        // The rate's Id and its percentage are both stored on the row, each checked against the
        // Iva row with the description picked.
        QCOMPARE(valore(ultima.arg("Iva_id")).toInt(), valore("select Id from Iva where Descrizione = '" + iva + "'").toInt());
        QCOMPARE(valore(ultima.arg("AliquotaIva")).toDouble(), valore("select Iva from Iva where Descrizione = '" + iva + "'").toDouble());
    }
    // The list shows the new row, and the totals count it.
    QVERIFY(idMostrati().contains(valore(ultima.arg("ID")).toInt()));
    // The fixture's 2.514,49 plus the 12,5 typed gives 2.526,99.
    QCOMPARE(Form5->lblEntrate->text(), QString("2.526,99"));
}

void TestCassa::aggiuntaNascostaDalFiltro()
{
    // Only row 6 (Giroconto) matches 'Giro', so the new row will not match the filter in force.
    scrivi(Form5->txtOperazione, "Giro");
    Form5->BitBtn2->click();
    QCOMPARE(idMostrati(), QList<int>({6}));
    conModale([] { Form5->spdInserisciClick(); },
              [&](QWidget *) {
                  // The editor is on the new row, not on the list's current one.
                  QVERIFY(CassaDettaglio->DBEdit2->text().isEmpty());
                  scrivi(CassaDettaglio->DBEdit2, "Prelievo");
                  CassaDettaglio->spdIndietro->click();
              });
    // Row 6, the list's current row, is untouched: the text typed went to a new row.
    QCOMPARE(valore("select Operazione from finanzia where ID = 6").toString(), QString("Giroconto"));
    // The new row is stored even though the filter hides it from the list.
    QCOMPARE(valore("select count(*) from finanzia where Operazione = 'Prelievo'").toInt(), 1);
}

void TestCassa::annullaEliminaLaNuova()
{
    const int prima = valore("select count(*) from finanzia").toInt();
    // Annulla on a new row asks first; answered Yes, the row is removed.
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([] { Form5->spdInserisciClick(); }, [&](QWidget *) { CassaDettaglio->spdAnnulla->click(); });
    // Nothing added, and the list shows the six rows again.
    QCOMPARE(valore("select count(*) from finanzia").toInt(), prima);
    QCOMPARE(idMostrati(), QList<int>({1, 2, 3, 4, 5, 6}));
    // An existing row opened afterwards shows no "Annulla".
    conModale([] { Form5->spdAvantiClick(); }, [&](QWidget *) {
        // Hidden for an existing row, even right after a new row showed it.
        QVERIFY(!CassaDettaglio->spdAnnulla->isVisible());
        CassaDettaglio->spdIndietro->click();
    });
}

void TestCassa::rigaDiDocumento_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("bloccati");
    // Row 4 carries Fattura_ID 12, Tipo '1' and a supplier, so it is a document's row; row 3 has
    // no document.
    QTest::newRow("document row, option on") << true << 4 << true;
    QTest::newRow("document row, option off") << false << 4 << false;
    QTest::newRow("own row, option on") << true << 3 << false;
}

void TestCassa::rigaDiDocumento()
{
    QFETCH(bool, opzione);
    QFETCH(int, id);
    QFETCH(bool, bloccati);
    // DuplicaFatturazioneInPrimaNota decides whether a document's row is locked in the editor.
    g_banco->esegui(QString("update opzioni set DuplicaFatturazioneInPrimaNota = %1").arg(opzione ? "true" : "false"));
    // locate makes row id current; spdAvantiClick then opens that row.
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", id));
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  QCOMPARE(CassaDettaglio->DBEdit2->text(), valore(QString("select Operazione from finanzia where ID = %1").arg(id)).toString());
                  // With the option on, a document's row has every listed field and pick button
                  // disabled; otherwise all of them are enabled.
                  for (QWidget *w : std::initializer_list<QWidget *>{CassaDettaglio->DBEdit1, CassaDettaglio->DBEdit2, CassaDettaglio->DBEdit3,
                                                                    CassaDettaglio->DBEdit4, CassaDettaglio->DBLookupComboBox2,
                                                                    CassaDettaglio->DBLookupComboBox1, CassaDettaglio->SpeedButton2,
                                                                    CassaDettaglio->SpeedButton7, CassaDettaglio->SpeedButton1,
                                                                    CassaDettaglio->SpeedButton8})
                      QVERIFY2(w->isEnabled() == !bloccati, qPrintable(w->objectName()));
                  // The notes stay editable in every case, so a locked row can still have its
                  // notes saved.
                  QVERIFY(CassaDettaglio->DBEdit5->isEnabled());
                  scrivi(CassaDettaglio->DBEdit5, "vista");
                  CassaDettaglio->spdIndietro->click();
              });
    QCOMPARE(valore(QString("select Note from finanzia where ID = %1").arg(id)).toString(), QString("vista"));
    // After saving, the list's current row is still the row edited.
    QCOMPARE(form_DB->TableCercaPrimaNota->fieldByName("ID").asInteger(), id);
}

// The cash book is a window of its own over the main window: after "Indietro" in the row
// editor the keyboard is back in the cash book, not in the main window behind it.
void TestCassa::indietroTornaAllaPrimaNota()
{
    g_banco->finestra()->show();
    Form5->raise();
    Form5->activateWindow();
    // Form5 must already be the active window, so that the check after the editor closes starts
    // from a known state.
    QVERIFY(QTest::qWaitForWindowActive(Form5, testing_support::limiteAttesa()));
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", 3));
    conModaleAttiva([] { Form5->spdAvantiClick(); }, [](QWidget *w) {
        // The editor opened over the cash book, not some other window.
        QCOMPARE(w, static_cast<QWidget *>(CassaDettaglio));
        CassaDettaglio->spdIndietro->click();
    });
    QVERIFY(!CassaDettaglio->isVisible());
    // Waits for the window system to hand activation back to the cash book once the editor has
    // closed.
    QVERIFY(QTest::qWaitForWindowActive(Form5, testing_support::limiteAttesa()));
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form5));
    // The main window is hidden again, so that later tests do not start with it shown.
    g_banco->finestra()->hide();
}

void TestCassa::eliminazione_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<QString>("rifiuto"); // the message that refuses the delete; empty when none
    QTest::addColumn<int>("poi");         // the current row afterwards
    // The refusal text for a row tied to an invoice, taken from the service so that the test
    // follows its wording.
    const QString legata = primanota::messaggioLegataAFattura();
    // The expected rows fit a list ordered from row 6 down to row 1: deleting 3 leaves 4 current,
    // deleting 1 leaves 2, deleting 6 leaves 5.
    QTest::newRow("document row refused while mirroring") << true << 4 << true << legata << 4;
    QTest::newRow("document row deleted without mirroring") << false << 4 << true << QString() << 5;
    QTest::newRow("empty document id, first row: the next one") << true << 6 << true << QString() << 5;
    QTest::newRow("a middle row: the row above") << true << 3 << true << QString() << 4;
    QTest::newRow("last row: the row above") << true << 1 << true << QString() << 2;
    QTest::newRow("answer No") << true << 3 << false << QString() << 3;
    // "rifiutata" makes the database refuse DELETE on finanzia, and it is also the text the
    // expected error message is matched against.
    QTest::newRow("the database refuses the delete") << true << 3 << true << QString("rifiutata") << 3;
}

void TestCassa::eliminazione()
{
    QFETCH(bool, opzione);
    QFETCH(int, id);
    QFETCH(bool, risposta);
    QFETCH(QString, rifiuto);
    QFETCH(int, poi);
    g_banco->esegui(QString("update opzioni set DuplicaFatturazioneInPrimaNota = %1").arg(opzione ? "true" : "false"));
    // The refusal is installed on the connection before the delete is tried.
    if (rifiuto == "rifiutata") testing_support::rifiutaScrittura(form_DB->Connessione, "finanzia", "DELETE");
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", id));
    // The confirmation comes first, answered as the row says; a refusal's message is expected only
    // after a Yes.
    dialoghi().expectMessage(kElimina, risposta ? QMessageBox::Yes : QMessageBox::No);
    if (!rifiuto.isEmpty()) dialoghi().expectMessage(rifiuto);
    Form5->spdElimina->click();
    // A row goes only when the answer is Yes and nothing refuses the delete.
    const bool eliminata = risposta && rifiuto.isEmpty();
    QCOMPARE(valore(QString("select count(*) from finanzia where ID = %1").arg(id)).toInt(), eliminata ? 0 : 1);
    QCOMPARE(idMostrati().contains(id), !eliminata);
    // Where the list's cursor lands after a delete, or stays after a No or a refusal.
    QCOMPARE(form_DB->TableCercaPrimaNota->fieldByName("ID").asInteger(), poi);
    // A database refusal is shown as an error, under the caption "Messaggio di errore".
    if (!rifiuto.isEmpty()) QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
}

void TestCassa::sceltaConto()
{
    // One class, one grouping and two accounts, so that the pick has a choice; the accounts' query
    // is requeried to see them.
    g_banco->esegui("insert into ContabilitaClassi (ID, Descrizione) values (1, 'Costi')");
    g_banco->esegui("insert into ContabilitaRaggruppamenti (ID, Descrizione, Classe_ID) values (1, 'Servizi', 1)");
    g_banco->esegui("insert into ContabilitaConti (ID, Descrizione, Raggruppamento_ID) values (5, 'Carburanti', 1), (6, 'Affitti', 1)");
    form_DB->TableContabilitaCercaConti->requery();
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", 3));
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  // Closed without confirming: nothing changes.
                  conModale([] { CassaDettaglio->SpeedButton14->click(); },
                            [](QWidget *w) { QCOMPARE(w, frmGrigliaContabilitaConti); frmGrigliaContabilitaConti->spdIndietro->click(); });
                  // Closing the accounts' list with Indietro leaves the Conto lookup empty.
                  QCOMPARE(CassaDettaglio->DBLookupComboBox5->currentText(), QString());
                  conModale([] { CassaDettaglio->SpeedButton14->click(); },
                            [](QWidget *) {
                                // Locating Id 6 (Affitti) and pressing Avanti in the list picks it
                                // for the row.
                                QVERIFY(form_DB->TableContabilitaCercaConti->locate("Id", 6));
                                frmGrigliaContabilitaConti->spdAvanti->click();
                            });
                  CassaDettaglio->spdIndietro->click();
              });
    QCOMPARE(valore("select ContabilitaConti_ID from finanzia where ID = 3").toInt(), 6);
    // Picking an account sets neither customer nor supplier; Nz turns nulls into 0, so the sum is
    // 0 only when both are absent or 0.
    QCOMPARE(valore("select Nz(Cliente_id, 0) + Nz(Fornitore_id, 0) from finanzia where ID = 3").toInt(), 0);
}

void TestCassa::sceltaClienteEFornitore()
{
    // Customer 2 is marked as cancelled, so the customer pick must leave it out.
    g_banco->esegui("update Clienti set Annullato = true where Id = 2");
    form_DB->Table7->requery();
    // The list windows the pick buttons open, looked up so that the test can compare them with the
    // window that opens.
    auto *clienti = qobject_cast<forms::ListForm *>(forms::creata("frmClienti"));
    auto *fornitori = qobject_cast<forms::ListForm *>(forms::creata("Fornitori"));
    QVERIFY(clienti && fornitori);
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", 3));
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  // A customer pick offers the customers still in use; closed without a choice it changes nothing.
                  conModale([] { CassaDettaglio->SpeedButton7->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, clienti);
                                // The cancelled customer cannot be located in the pick's dataset.
                                QVERIFY(!form_DB->Table7->locate("Id", 2));
                                clienti->spdIndietro->click();
                            });
                  QCOMPARE(CassaDettaglio->DBLookupComboBox2->currentText(), QString());
                  // A pick closed without a choice leaves the editor marked as unmodified.
                  QVERIFY(!CassaDettaglio->DatiModificati);
                  conModale([] { CassaDettaglio->SpeedButton7->click(); },
                            [&](QWidget *) {
                                QVERIFY(form_DB->Table7->locate("Id", 1));
                                clienti->spdAvanti->click();
                            });
                  QCOMPARE(CassaDettaglio->DBLookupComboBox2->currentText(), QString("Bar Roma"));
                  conModale([] { CassaDettaglio->SpeedButton8->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, fornitori);
                                QVERIFY(form_DB->Table9->locate("Id", 2));
                                fornitori->spdAvanti->click();
                            });
                  QCOMPARE(CassaDettaglio->DBLookupComboBox1->currentText(), QString("Gomme Nord"));
                  CassaDettaglio->spdIndietro->click();
              });
    QCOMPARE(valore("select Cliente_id from finanzia where ID = 3").toInt(), 1);
    QCOMPARE(valore("select Fornitore_id from finanzia where ID = 3").toInt(), 2);
    // The lists are left as the clerk finds them: not in pick mode, no filter.
    QVERIFY(!clienti->ModalitaScelta);
    // The filter set for the pick is gone once the list closes.
    QVERIFY(form_DB->Table7->filter().isEmpty());
}

void TestCassa::apriDalLookup_data()
{
    QTest::addColumn<int>("riga");     // the cash-book row opened
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("dettaglio"); // the detail shown; empty: nothing opens
    QTest::addColumn<QString>("colonna");   // a column of the detail's dataset, with its value
    QTest::addColumn<QString>("valore");
    // Row 2's customer is D'Angelo Mario. Row 3 has customer 0 and row 1 has bank 0, so their
    // buttons open nothing.
    QTest::newRow("customer") << 2 << "SpeedButton4" << "frmClientiDett" << "NominativoVisualizzato" << "D'Angelo Mario";
    QTest::newRow("no customer: nothing") << 3 << "SpeedButton4" << "" << "" << "";
    QTest::newRow("supplier") << 4 << "SpeedButton3" << "frmFornitDett" << "Fornitore" << "Petroli Sud";
    QTest::newRow("bank") << 4 << "SpeedButton5" << "AnaBanca" << "Banca" << "Banca Due";
    QTest::newRow("bank 0: nothing") << 1 << "SpeedButton5" << "" << "" << "";
}

void TestCassa::apriDalLookup()
{
    QFETCH(int, riga);
    QFETCH(QString, pulsante);
    QFETCH(QString, dettaglio);
    QFETCH(QString, colonna);
    QFETCH(QString, valore);
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", riga));
    QString aperto;
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  // The button must be visible even when the row has nothing linked; pressing it
                  // then opens nothing.
                  auto *b = CassaDettaglio->findChild<QToolButton *>(pulsante);
                  QVERIFY(b && b->isVisible());
                  if (dettaglio.isEmpty()) {
                      b->click();
                  } else {
                      conModale([b] { b->click(); },
                                [&](QWidget *w) {
                                    auto *d = qobject_cast<forms::DetailForm *>(w);
                                    QVERIFY(d);
                                    aperto = d->objectName();
                                    QCOMPARE(d->dataset()->fieldByName(colonna).asString(), valore);
                                    // A detail with pages opens on its first page.
                                    if (d->PageControl1) QCOMPARE(d->PageControl1->currentIndex(), 0);
                                    d->spdIndietro->click();
                                });
                  }
                  QVERIFY(CassaDettaglio->isVisible());
                  CassaDettaglio->spdIndietro->click();
              });
    // aperto stays empty when no detail opened, which matches the rows that expect nothing.
    QCOMPARE(aperto, dettaglio);
}

void TestCassa::aggiungiDalLookup()
{
    // "+" adds a bank through its list; the entry's own bank stays as it was.
    const int banche = valore("select count(*) from Bank").toInt();
    // Row 4's bank is Banca Due, Id 2.
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", 4));
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  conModale([] { CassaDettaglio->SpeedButton6->click(); },
                            [&](QWidget *w) {
                                auto *d = qobject_cast<forms::DetailForm *>(w);
                                QVERIFY(d);
                                QCOMPARE(d->objectName(), QString("AnaBanca"));
                                scrivi(d->findChild<QLineEdit *>("DBEdit1"), "Banca Tre");
                                scrivi(d->findChild<QLineEdit *>("DBEdit13"), "IT03");
                                d->spdIndietro->click();
                            });
                  // The bank added is not chosen for the entry: its lookup still shows Banca Due.
                  QCOMPARE(CassaDettaglio->DBLookupComboBox4->currentText(), QString("Banca Due"));
                  CassaDettaglio->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from Bank").toInt(), banche + 1);
    QCOMPARE(valore("select Banca from Bank where Iban = 'IT03'").toString(), QString("Banca Tre"));
    // Row 4 keeps Banca_ID 2 after the editor saves.
    QCOMPARE(valore("select Banca_ID from finanzia where ID = 4").toInt(), 2);
}

void TestCassa::etichetteSullaRigaDelCampo()
{
    // Each label stands on its field's line, also beside the lookups that carry buttons.
    QVERIFY(form_DB->TableCercaPrimaNota->locate("ID", 3));
    conModale([] { Form5->spdAvantiClick(); },
              [&](QWidget *) {
                  const QList<QPair<QString, QWidget *>> righe = {
                      {"Cliente", CassaDettaglio->DBLookupComboBox2}, {"Fornitore", CassaDettaglio->DBLookupComboBox1},
                      {"Banca", CassaDettaglio->DBLookupComboBox4},   {"Conto", CassaDettaglio->DBLookupComboBox5},
                      {"Data", CassaDettaglio->DBEdit1}};
                  for (const auto &[testo, campo] : righe) {
                      QLabel *etichetta = nullptr;
                      // The last label whose text matches exactly is kept; a label that is not
                      // found fails with its text.
                      for (QLabel *l : CassaDettaglio->findChildren<QLabel *>())
                          if (l->text() == testo) etichetta = l;
                      QVERIFY2(etichetta, qPrintable(testo));
                      // The label's vertical centre, in the editor's coordinates.
                      const int centroEtichetta = etichetta->mapTo(CassaDettaglio, etichetta->rect().center()).y();
                      const QRect r(campo->mapTo(CassaDettaglio, QPoint(0, 0)), campo->size());
                      // Holds when that centre lies between the field's top and bottom edges; a
                      // failure reports the centre and both edges.
                      QVERIFY2(centroEtichetta >= r.top() && centroEtichetta <= r.bottom(),
                               qPrintable(QString("%1: %2 fuori da %3-%4").arg(testo).arg(centroEtichetta).arg(r.top()).arg(r.bottom())));
                  }
                  CassaDettaglio->spdIndietro->click();
              });
}

#include "moc_tst_cassa.cpp"
