/*
 * Tests the quote list form on a Banco that fixture_preventivi::crea builds for each test. Table16
 * is the list's query, read by numeriPreventivi(), and Table11 holds the current quote's rows. A
 * quote editor opened by a test is closed through chiudiEditor(), which clears DatiModificati
 * first so Indietro never stops at a save check. ripunta() points Table16 at another SQL to play a
 * history period, and kSqlAnno points it back. TestMenuPreventivi instead starts the whole
 * environment and opens the list from the main window's menu button.
 */
#include "tst_grigliapreventivi.h"

#include "Ambiente.h"
#include "FixturePreventivi.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "sales/EditorPreventivo.h"
#include "sales/GrigliaPreventivi.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using ambiente::conModale;

namespace {

// Runs a scalar query with :id bound to id on the shared connection.
QVariant valore(const QString &sql, qint64 id) { return form_DB->Connessione.scalar(sql, {{":id", id}}); }

// The numbers the list shows, in its order.
QStringList numeriPreventivi()
{
    // Same reading as for invoices, on Table16's Numero field, in the query's order.
    db::Query *q = form_DB->Table16;
    QStringList r;
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("Numero")).toString();
    return r;
}

bool annullaVisibilePreventivi()
{
    // The button's visibility lives on the toolbar action that holds it; false when spdAnnulla is
    // not on ToolBar2.
    for (QAction *a : frmPreventivi->ToolBar2->actions())
        if (frmPreventivi->ToolBar2->widgetForAction(a) == frmPreventivi->spdAnnulla) return a->isVisible();
    return false;
}

// Closes the editor without a save: whatever checks its save runs, a quote left unmodified
// closes at once.
void chiudiEditor()
{
    // A new quote opens with DatiModificati true, so without this line Indietro would run the save
    // path instead of closing.
    frmPreventivi->DatiModificati = false;
    frmPreventivi->spdIndietroClick();
}

// Runs `azione`; a modal window it opens (it should open none) is closed and reported.
bool apreUnaFinestra(const std::function<void()> &azione)
{
    bool aperta = false;
    QObject contesto;
    // The zero timer fires in processEvents after azione returns, or inside the event loop of any
    // modal window azione opens. The editor is closed with chiudiEditor and any other window with
    // close(). The local context object drops the timer if it has not fired by the return.
    QTimer::singleShot(0, &contesto, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            aperta = true;
            if (w == frmPreventivi) chiudiEditor();
            else w->close();
        }
    });
    azione();
    QCoreApplication::processEvents();
    return aperta;
}

// The list's normal query: quotes not in history, by number; tests that repoint Table16 restore it
// with this.
const QString kSqlAnno = "select * from PreventiTestata where Storico = false Order By Numero";

void ripunta(const QString &sql)
{
    db::Query *q = form_DB->Table16;
    // The query is closed before setSql and reopened, so the new SQL takes effect.
    q->close();
    q->setSql(sql);
    q->open();
}

} // namespace

void TestGrigliaPreventivi::init()
{
    g_banco = fixture_preventivi::crea({"frmGrigliaPreventivi"});
}

void TestGrigliaPreventivi::cleanup()
{
    // Flags set by a test are cleared even when the test stopped early; the recorder is read
    // before the Banco goes.
    ModalitaStorico = false;
    DaSequestro = false;
    EliminaSenzaConferma = false;
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestGrigliaPreventivi::elenco()
{
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    QCOMPARE(l->windowTitle(), QString("Preventivi"));
    // The checks cover the title, help context, detail form, each column as caption=field, six
    // toolbar captions and the hidden requery button.
    QCOMPARE(l->property("helpContext").toInt(), 4600);
    QCOMPARE(l->dettaglio(), static_cast<forms::DetailForm *>(frmPreventivi));
    QStringList colonne;
    for (const ui::DBGrid::Column &c : l->DBGrid1->columns()) colonne << c.caption + "=" + c.fieldName;
    QCOMPARE(colonne, (QStringList{"Data=Data", "Numero=Numero", "Cliente=Cliente", "Totale=TotalePreventivo", "Note=Note"}));
    QCOMPARE(ambiente::didascalie(l->ToolBar2, true).size(), 6);
    QVERIFY(!l->btnRequery->isVisible());
    QCOMPARE(l->GroupBox1->title(), QString("Filtra per "));
    // The quotes not in history, by number.
    QCOMPARE(numeriPreventivi(), QStringList({"1", "2", "3"}));
}

void TestGrigliaPreventivi::ricerca_data()
{
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QStringList>("attesi");
    // The list filters at every key, so a bad character is refused when typed. In "3x", "3" has
    // already filtered to quote 3 and stays in force when "x" is refused; a lone apostrophe leaves
    // all three.
    QTest::addColumn<QString>("messaggio"); // the box that refuses the text says so; the filter in force stays
    const QStringList tutti = {"1", "2", "3"};
    QTest::newRow("customer, any case") << "Edit1" << "ross" << QStringList{"1", "3"} << "";
    QTest::newRow("customer with an apostrophe") << "Edit1" << "d'a" << QStringList{"2"} << "";
    // "amico" occurs in no name as a prefix, so nothing is shown; the customer box matches from
    // the start of the name.
    QTest::newRow("customer: a prefix, not a part") << "Edit1" << "amico" << QStringList{} << "";
    QTest::newRow("star") << "Edit1" << "*" << tutti << "";
    QTest::newRow("plate with an apostrophe") << "Edit3" << "ab'" << QStringList{"1"} << "";
    QTest::newRow("number") << "Edit2" << "3" << QStringList{"3"} << "";
    QTest::newRow("number with a letter: the filter of \"3\" stays") << "Edit2" << "3x" << QStringList{"3"}
                                                                   << "Attenzione numero non valido: 3x";
    QTest::newRow("number with an apostrophe") << "Edit2" << "'" << tutti << "Attenzione numero non valido: '";
    QTest::newRow("from date") << "maskDaData" << "05032026" << QStringList{"2", "3"} << "";
    QTest::newRow("to date, that day whole") << "maskAData" << "05032026" << QStringList{"1", "2"} << "";
    QTest::newRow("impossible date") << "maskDaData" << "31022026" << tutti << "Attenzione data non valida: 31/02/2026";
}

void TestGrigliaPreventivi::ricerca()
{
    QFETCH(QString, casella);
    QFETCH(QString, testo);
    QFETCH(QStringList, attesi);
    QFETCH(QString, messaggio);
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    // A time on a row of the last day still counts for that day.
    g_banco->esegui("update PreventiTestata set Data = #3/5/2026 18.30.00# where ID = 11");
    form_DB->Table16->requery();
    auto *box = l->findChild<QLineEdit *>(casella);
    QVERIFY(box);
    box->setFocus();
    // The expectation goes before typing because the refusal happens on the key itself.
    if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
    // Filtered at every key, with no button.
    QTest::keyClicks(box, testo);
    QCOMPARE(numeriPreventivi(), attesi);
}

void TestGrigliaPreventivi::tastiDiRicerca()
{
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    l->show();
    l->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(l, testing_support::limiteAttesa()));
    // Enter and Down go to the next box, Up back; the box with the focus is aqua.
    l->Edit1->setFocus();
    // The box with focus is painted aqua, (0,255,255), and turns white when focus leaves it.
    // Return moves to Edit2 and leaves the form open.
    QCOMPARE(l->Edit1->palette().color(QPalette::Base), QColor(0, 255, 255));
    QTest::keyClick(l->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->Edit2));
    QCOMPARE(l->Edit1->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(l->isVisible());
    QTest::keyClick(l->Edit2, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->maskDaData));
    QTest::keyClick(l->maskDaData, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->Edit2));
    // Escape in "alla Data": the box is emptied, the list re-filtered, the focus on "Cliente".
    l->maskAData->setFocus();
    // Typing the to-date filters at once, leaving only quote 1; Escape then empties it, shows all
    // three and moves focus to Edit1.
    QTest::keyClicks(l->maskAData, "01032026");
    QCOMPARE(numeriPreventivi(), QStringList({"1"}));
    QTest::keyClick(l->maskAData, Qt::Key_Escape);
    QCOMPARE(l->maskAData->date(), QDate());
    QCOMPARE(numeriPreventivi(), QStringList({"1", "2", "3"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->Edit1));
    QVERIFY(l->isVisible());
    l->hide();
}

void TestGrigliaPreventivi::aggiungi()
{
    // A default note in Personalizzazioni must land on the new quote's Note field.
    g_banco->esegui("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values "
                    "('PreventiviTestata', 'Note', 't', 'Nota predefinita')");
    form_DB->TablePersonalizzazioni->requery();
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    l->Edit2->setText("3");
    QCOMPARE(numeriPreventivi(), QStringList({"3"}));
    // The current quote is not the one the editor gets.
    QVERIFY(form_DB->Table16->locate("ID", 12));
    bool aperto = false;
    conModale([l] { l->spdInserisci->click(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(frmPreventivi));
        QVERIFY(annullaVisibilePreventivi());
        // Unlike the invoice editor, a new quote opens as modified.
        QVERIFY(frmPreventivi->DatiModificati);
        QCOMPARE(frmPreventivi->PageControl1->currentIndex(), 0);
        QCOMPARE(frmPreventivi->idDocumento(), l->ultimaAggiunta());
        QCOMPARE(form_DB->Table16->fieldByName("Numero").asInteger(), 4);
        // The rows are those of the new quote: none.
        QVERIFY(form_DB->Table11->sql().contains(QString("Prev_ID = %1 ").arg(l->ultimaAggiunta())));
        QCOMPARE(form_DB->Table11->recordCount(), 0);
        chiudiEditor();
    });
    QVERIFY(aperto);
    QVERIFY(!annullaVisibilePreventivi());
    const qint64 id = l->ultimaAggiunta();
    QVERIFY(id > 13);
    QCOMPARE(valore("select Numero from PreventiTestata where ID = :id", id).toInt(), 4);
    QCOMPARE(valore("select Storico from PreventiTestata where ID = :id", id).toInt(), 0);
    QCOMPARE(valore("select Note from PreventiTestata where ID = :id", id).toString(), QString("Nota predefinita"));
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = :id and Data = #3/15/2026#", id).toInt(), 1);
    // The filter was emptied, the box keeps its text; the list stands on the new quote.
    QCOMPARE(form_DB->Table16->filter(), QString());
    QCOMPARE(l->Edit2->text(), QString("3"));
    QCOMPARE(numeriPreventivi(), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(form_DB->Table16->fieldByName("ID").asLargeInt(), id);
}

void TestGrigliaPreventivi::aggiungiPrimoDellAnno()
{
    // Only quotes of past years (in history), and the year's last ones deleted: number 1.
    g_banco->esegui("delete from PreventiTestata where Storico = false");
    form_DB->Table16->requery();
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) { chiudiEditor(); });
    QCOMPARE(valore("select Numero from PreventiTestata where ID = :id", l->ultimaAggiunta()).toInt(), 1);
    QCOMPARE(numeriPreventivi(), QStringList({"1"}));
}

void TestGrigliaPreventivi::aggiungiInStorico_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QStringList>("mostrati"); // the period's quotes, after
    // A new quote is of this year, numbered after this year's highest, whatever period is shown.
    QTest::newRow("2025, up to 41") << "Data >= #1/1/2025# and Data < #1/1/2026#" << 4 << QStringList{"41"};
    QTest::newRow("an empty period") << "Data >= #1/1/2024# and Data < #1/1/2025#" << 4 << QStringList{};
}

void TestGrigliaPreventivi::aggiungiInStorico()
{
    QFETCH(QString, periodo);
    QFETCH(int, numero);
    QFETCH(QStringList, mostrati);
    const QString sqlPeriodo = "select * from PreventiTestata where " + periodo + "  Order By Numero";
    ripunta(sqlPeriodo);
    ModalitaStorico = true;
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        // The new quote, dated today, is not in the period: the list holds it alone meanwhile.
        QCOMPARE(form_DB->Table16->recordCount(), 1);
        QCOMPARE(frmPreventivi->idDocumento(), l->ultimaAggiunta());
        chiudiEditor();
    });
    const qint64 id = l->ultimaAggiunta();
    QCOMPARE(valore("select Numero from PreventiTestata where ID = :id", id).toInt(), numero);
    QCOMPARE(valore("select Storico from PreventiTestata where ID = :id", id).toInt(), 0);
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = :id and Data = #3/15/2026#", id).toInt(), 1);
    QCOMPARE(conta("select count(*) from PreventiTestata where Numero = 4"), 1);
    // The period is shown again.
    QCOMPARE(form_DB->Table16->sql(), sqlPeriodo);
    QCOMPARE(numeriPreventivi(), mostrati);
    // Table16 goes back to the year's query; without this the period query would stay in force.
    ripunta(kSqlAnno);
}

void TestGrigliaPreventivi::aggiungiDaSequestro()
{
    // A default plate is set so the test can show that the seizure's plate overrides it.
    g_banco->esegui("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values "
                    "('PreventiviTestata', 'Targa1', 't', 'PREDEF')");
    g_banco->esegui("insert into Sequestri (Id, Numero, Data, DataDissequestro, AutoTarga) values "
                    "(29, 4, #1/5/2026#, null, 'XX111XX'), (30, 5, #2/10/2026#, #3/2/2026#, 'EF789GH')");
    form_DB->TablePersonalizzazioni->requery();
    form_DB->TableSequestri->requery();
    QVERIFY(form_DB->TableSequestri->locate("Id", 30));
    DaSequestro = true;
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        // The seizure's plate wins over the default one.
        QCOMPARE(form_DB->Table16->fieldByName("Targa1").asString(), QString("EF789GH"));
        chiudiEditor();
    });
    DaSequestro = false;
    const qint64 id = l->ultimaAggiunta();
    QCOMPARE(valore("select Targa1 from PreventiTestata where ID = :id", id).toString(), QString("EF789GH"));
    // The entry and exit dates come from seizure 30's Data and DataDissequestro.
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = :id and DataIngressoVeicolo = #2/10/2026# "
                    "and DataUscitaVeicolo = #3/2/2026#",
                    id)
                 .toInt(),
             1);
    QCOMPARE(conta("select Preventivo_Id from Sequestri where Id = 30"), int(id));
    // The seizure records the quote as its number and date: number 4, dated 15/03/2026.
    QCOMPARE(g_banco->valore("select Preventivo_Descrizione from Sequestri where Id = 30").toString(), QString("4 - del 15/03/2026"));
    // Seizure 29 was not current and gets no quote.
    QCOMPARE(conta("select count(*) from Sequestri where Id = 29 and (Preventivo_Id = 0 or Preventivo_Id is null)"), 1);
    // The seizure stays current, and shows its quote.
    QCOMPARE(form_DB->TableSequestri->fieldByName("Id").asInteger(), 30);
    QCOMPARE(form_DB->TableSequestri->fieldByName("Preventivo_Id").asLargeInt(), id);
}

void TestGrigliaPreventivi::annullaEliminaIlNuovo()
{
    // With seizure 30 current and DaSequestro on, the add links the seizure; Annulla must undo
    // that link as well as the quote.
    g_banco->esegui("insert into Sequestri (Id, Numero, Data, AutoTarga) values (30, 5, #2/10/2026#, 'EF789GH')");
    form_DB->TableSequestri->requery();
    QVERIFY(form_DB->TableSequestri->locate("Id", 30));
    DaSequestro = true;
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    const int prima = conta("select count(*) from PreventiTestata");
    // One question only: the list's delete does not ask again.
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) { frmPreventivi->spdAnnulla->click(); });
    DaSequestro = false;
    QVERIFY(!frmPreventivi->isVisible());
    // ultimaAggiunta still holds the cancelled quote's ID, although the row is gone.
    QVERIFY(l->ultimaAggiunta() > 0);
    QCOMPARE(conta("select count(*) from PreventiTestata"), prima);
    // Both the seizure's quote ID and its description are null again after the cancel.
    QCOMPARE(conta("select count(*) from Sequestri where Id = 30 and Preventivo_Id is null and Preventivo_Descrizione is null"), 1);
    QCOMPARE(numeriPreventivi(), QStringList({"1", "2", "3"}));
}

void TestGrigliaPreventivi::avanti()
{
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    // Avanti opens existing quote 10 with its two rows and Annulla hidden. The count of 4
    // afterwards shows it added no quote.
    QVERIFY(form_DB->Table16->locate("ID", 10));
    conModale([l] { l->spdAvanti->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmPreventivi));
        QVERIFY(!annullaVisibilePreventivi());
        QCOMPARE(frmPreventivi->idDocumento(), qint64(10));
        QCOMPARE(form_DB->Table11->recordCount(), 2);
        chiudiEditor();
    });
    QCOMPARE(conta("select count(*) from PreventiTestata"), 4);
    // On an empty list nothing opens.
    l->Edit1->setText("nessuno");
    QCOMPARE(form_DB->Table16->recordCount(), 0);
    QVERIFY(!apreUnaFinestra([l] { l->spdAvantiClick(); }));
}

void TestGrigliaPreventivi::elimina_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestGrigliaPreventivi::elimina()
{
    QFETCH(bool, conferma);
    // Seizure 30 points at quote 12 and seizure 31 at quote 11, so the delete must unlink only the
    // first.
    g_banco->esegui("insert into Sequestri (Id, Numero, Preventivo_Id, Preventivo_Descrizione) values "
                    "(30, 1, 12, '3 - del 10/03/2026'), (31, 2, 11, '2 - del 05/03/2026')");
    g_banco->esegui("insert into PreventiRighe (Prev_ID, NumeroRiga, Descrizione) values (12, 1, 'a'), (12, 2, 'b')");
    // An invoice imported the quote's rows.
    g_banco->esegui("insert into fattura (ID, Num) values (1, 1)");
    g_banco->esegui("insert into fattdett (NumFatt, Prev_ID, Descrizione) values (1, 12, 'a')");
    g_banco->esegui("insert into FatturaPreventiviRighe (Fattura_ID, Preventivo_Id, Numero) values (1, 12, 3)");
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    QVERIFY(form_DB->Table16->locate("ID", 12));
    dialoghi().expectMessage("Sei sicuro di voler eliminare il preventivo?", conferma ? QMessageBox::Yes : QMessageBox::No);
    l->spdElimina->click();
    const int resta = conferma ? 0 : 1;
    QCOMPARE(conta("select count(*) from PreventiTestata where ID = 12"), resta);
    QCOMPARE(conta("select count(*) from PreventiRighe where Prev_ID = 12"), conferma ? 0 : 2);
    QCOMPARE(conta("select count(*) from Sequestri where Id = 30 and Preventivo_Id = 12"), resta);
    // What does not name the quote stays; the invoice keeps its rows and its link.
    QCOMPARE(conta("select count(*) from Sequestri where Id = 31 and Preventivo_Id = 11"), 1);
    QCOMPARE(conta("select count(*) from PreventiRighe where Prev_ID = 10"), 2);
    QCOMPARE(conta("select count(*) from fattdett where Prev_ID = 12"), 1);
    QCOMPARE(conta("select count(*) from FatturaPreventiviRighe where Preventivo_Id = 12"), 1);
    QCOMPARE(numeriPreventivi(), conferma ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"}));
    if (conferma) {
        // The list stands on the quote above, its rows pointed at it.
        QCOMPARE(form_DB->Table16->fieldByName("ID").asInteger(), 11);
        // After yes the list is on quote 11, and Table11's SQL is repointed to it, with the
        // trailing space.
        QVERIFY(form_DB->Table11->sql().contains("Prev_ID = 11 "));
    }
}

void TestGrigliaPreventivi::eliminaSuElencoVuoto()
{
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    // With the list empty, a delete asks nothing and removes nothing, with or without
    // EliminaSenzaConferma. Any question raised here would show up in cleanup's clean check.
    l->Edit1->setText("nessuno");
    // No question, nothing deleted.
    l->spdEliminaClick();
    EliminaSenzaConferma = true;
    l->spdEliminaClick();
    EliminaSenzaConferma = false;
    QCOMPARE(conta("select count(*) from PreventiTestata"), 4);
}

// The menu tests start the whole environment for each test and close it afterwards.
void TestMenuPreventivi::init() { ambiente::avvia(); }
void TestMenuPreventivi::cleanup() { ambiente::chiudi(); }

void TestMenuPreventivi::apreLElencoConLeCaselleVuote()
{
    ambiente::esegui("insert into PreventiTestata (Numero, Data, Cliente, Targa1) values "
                     "(1, #3/1/2026#, 'Rossi', 'AB1'), (2, #3/2/2026#, 'Bianchi', 'AB2')");
    form_DB->Table16->requery();
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    // What a previous search left: the plate box keeps its text, the others are emptied.
    l->Edit1->setText("Ro");
    l->Edit3->setText("AB");
    QCOMPARE(form_DB->Table16->recordCount(), 1);
    form_DB->Table7->setFilter("Annullato = 0");
    QToolButton *pulsante = Form1->menuButton(TForm1::tabDocClienti, QStringLiteral("Preventivi"));
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    bool aperto = false;
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(l));
        QCOMPARE(l->Edit1->text(), QString());
        // Opening from the menu empties the customer box, keeps the plate box, clears Table7's
        // filter and shows both quotes.
        QCOMPARE(l->Edit3->text(), QString("AB"));
        QCOMPARE(form_DB->Table7->filter(), QString());
        QCOMPARE(form_DB->Table16->recordCount(), 2);
        l->spdIndietro->click();
    });
    QVERIFY(aperto);
    QCOMPARE(form_DB->Table7->filter(), QString());
}

#include "moc_tst_grigliapreventivi.cpp"
