/*
 * Tests the calendar list and its entry editor: search filters, new entries with their dates,
 * staff, customer and tariff, cancelling, iCalendar export, and the calendar reached from the main
 * menu's activity, print and history tabs. TestCalendario builds a banco::Banco on archivio()'s
 * rows in init, then resets the list with BitBtn3Click. TestCalendarioMenu uses a PrintFixture
 * with two entries, one current and one historical. The globals ModalitaStorico and EsportaStampa
 * are cleared in cleanup, and the scripted dialogs must be clean by the end of each case.
 */
#include "tst_calendario.h"
#include "StampeEsportate.h"

#include "Ambiente.h"
#include "Banco.h"
#include "Program.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Tariffe.h"
#include "operations/Calendario.h"
#include "operations/GrigliaCalendario.h"
#include "operations/services/Calendario.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <ctime>

using ambiente::conModale;

namespace {

// Entries of March and April 2026 (the clock says 15/03/2026), a staff member, a customer whose
// documents carry another name, two types and three tariffs.
QStringList archivio()
{
    // Dates use the #m/d/yyyy# form, so entry 2 is 15 March at 10:30 and entry 3 is 31 March at
    // 18:00. Doubled quotes give D'Angelo and L'Officina. Entry 4 has no customer and entry 3 no
    // note, which shapes the export's summaries.
    return {
        "insert into TipologiaCalendario (Descrizione) values ('Intervento'), ('Sopralluogo')",
        "insert into Personale (Id, Personale) values (50, 'Verdi Mario')",
        "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (1, 'Rossi', 'Rossi Srl')",
        "insert into prezziar (Id, Descrizione, Cliente_ID) values (7, 'Traino', 0), (8, 'Deposito', 0), (9, 'Custodia', 0)",
        "insert into Calendario (Id, Data, Personale, TipologiaCalendario, Cliente, Note) values "
        "(1, #3/1/2026#, 'Operatore A', 'Intervento', 'Rossi Srl', 'Traino'), "
        "(2, #3/15/2026 10.30.00#, 'D''Angelo', 'Intervento', 'L''Officina', 'Deposito'), "
        "(3, #3/31/2026 18.00.00#, 'Operatore B', 'Sopralluogo', 'Bianchi', null), "
        "(4, #4/1/2026#, 'Operatore A', 'Sopralluogo', null, 'Traino lungo')",
    };
}

// Returns the ids of the rows the list's query holds under its current filter, sorted so that the
// comparisons do not depend on the list's order.
QList<int> elencate()
{
    db::Query *q = form_DB->TableCalendario;
    QList<int> r;
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("Id")).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

// A widget placed in a toolbar is shown or hidden through its action, so visibility is read from
// the action that holds spdAnnulla. Returns false when no action holds it.
bool annullaVisibile()
{
    for (QAction *a : frmCalendario->ToolBar2->actions())
        if (frmCalendario->ToolBar2->widgetForAction(a) == frmCalendario->spdAnnulla) return a->isVisible();
    return false;
}

// Select-all and Delete clear the box through key events, so the widget reacts as it would to a
// user. An empty text leaves the box empty.
void scriviCalendario(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
}

// The list has to be the active window for the key clicks in ricerca to reach its boxes.
void mostraLista()
{
    frmGrigliaCalendario->show();
    frmGrigliaCalendario->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmGrigliaCalendario, testing_support::limiteAttesa()));
}

} // namespace

void TestCalendario::initTestCase()
{
    // The export writes UTC: its expectations are those of an Italian workstation.
    m_tz = qgetenv("TZ");
    // The old value is kept so that cleanupTestCase can put it back; tzset makes the C library
    // read the new zone.
    qputenv("TZ", "Europe/Rome");
    tzset();
}

void TestCalendario::cleanupTestCase()
{
    // An empty saved value means TZ was not set, so it is removed again.
    if (m_tz.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", m_tz);
    tzset();
}

void TestCalendario::init()
{
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaCalendario", "Form2"}, archivio());
    // BitBtn3Click resets the list's filters and puts the month calendar on the clock's day,
    // 15/03/2026, so each case starts with all four entries listed.
    frmGrigliaCalendario->BitBtn3Click();
}

void TestCalendario::cleanup()
{
    // The global flag is cleared whatever the case did.
    ModalitaStorico = false;
    if (frmGrigliaCalendario && frmGrigliaCalendario->isVisible()) frmGrigliaCalendario->hide();
    // The dialog state is read before the bench is reset and checked after it, so the bench is
    // released even when the check fails and returns.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestCalendario::dateDellaVoce_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("avviso");
    QTest::addColumn<QString>("messaggio"); // the check that keeps the editor open
    QTest::addColumn<bool>("salvata");      // stored by the first "Indietro"
    QTest::addColumn<QString>("avvisoSalvato");
    QTest::newRow("day without notice") << "20/03/2026" << "" << "" << true << "";
    QTest::newRow("notice the same day") << "20/03/2026" << "20/03/2026" << "" << true << "2026-03-20 00:00:00";
    QTest::newRow("notice before") << "20/03/2026" << "10/03/2026" << "" << true << "2026-03-10 00:00:00";
    // A notice after the day is refused with kAvvisoDopoData, yet the entry is already stored. The
    // stored notice ends as 20/03 because the test corrects it to that before closing.
    QTest::newRow("notice the day after") << "20/03/2026" << "21/03/2026" << calendario::kAvvisoDopoData << true
                                          << "2026-03-20 00:00:00";
    // No day: nothing is stored, and the editor is cancelled afterwards.
    QTest::newRow("no day") << "" << "10/03/2026" << "Attenzione manca la Data" << false << "";
}

void TestCalendario::dateDellaVoce()
{
    QFETCH(QString, data);
    QFETCH(QString, avviso);
    QFETCH(QString, messaggio);
    QFETCH(bool, salvata);
    QFETCH(QString, avvisoSalvato);
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    // The new entry starts on the month calendar's day.
    l->MonthCalendar1->setSelectedDate(QDate(2026, 3, 18));
    bool aperto = false;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(frmCalendario));
        QVERIFY(annullaVisibile());
        // 18/03/2026 comes from the month calendar's selection, not from the clock's 15th.
        QCOMPARE(frmCalendario->DBEdit1->text(), QString("18/03/2026"));
        // Nothing is stored before the editor's first save.
        QCOMPARE(conta("select count(*) from Calendario"), 4);
        scriviCalendario(frmCalendario->DBEdit1, data);
        scriviCalendario(frmCalendario->DBEdit3, avviso);
        // A message is expected only for the rows that keep the editor open; the others close on
        // the first Indietro.
        if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
        frmCalendario->spdIndietro->click();
        if (messaggio.isEmpty()) {
            QVERIFY(!frmCalendario->isVisible());
            return;
        }
        QVERIFY(frmCalendario->isVisible());
        QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
        // 5 rows for a refused notice date (stored anyway), 4 for a missing day.
        QCOMPARE(conta("select count(*) from Calendario"), salvata ? 5 : 4);
        if (salvata) {
            // Stored, but kept open on the notice date until a date is corrected.
            QCOMPARE(frmCalendario->focusWidget(), static_cast<QWidget *>(frmCalendario->DBEdit3));
            // DatiModificati stays set after that save, so the editor still treats the entry as
            // changed.
            QVERIFY(frmCalendario->DatiModificati);
            scriviCalendario(frmCalendario->DBEdit3, "20/03/2026");
            frmCalendario->spdIndietro->click();
            QVERIFY(!frmCalendario->isVisible());
        } else {
            QCOMPARE(frmCalendario->focusWidget(), static_cast<QWidget *>(frmCalendario->DBEdit1));
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
            frmCalendario->spdAnnulla->click();
            QVERIFY(!frmCalendario->isVisible());
        }
    });
    // aperto shows that the modal callback really ran.
    QVERIFY(aperto);
    // After the editor has closed, the Annulla action is hidden again.
    QVERIFY(!annullaVisibile());
    QCOMPARE(conta("select count(*) from Calendario"), salvata ? 5 : 4);
    if (!salvata) return;
    QCOMPARE(g_banco->valore("select Data from Calendario where Id > 4").toString(), QString("2026-03-20 00:00:00"));
    QCOMPARE(g_banco->valore("select DataAvviso from Calendario where Id > 4").toString(), avvisoSalvato);
    // The new entry is current: it is neither in the history nor concluded.
    QCOMPARE(conta("select count(*) from Calendario where Id > 4 and Storico = false and Conclusa = false"), 1);
}

void TestCalendario::annullaNuova_data()
{
    QTest::addColumn<bool>("giaSalvata"); // stored by a save that kept the editor open
    QTest::newRow("never stored") << false;
    QTest::newRow("stored by a refused notice date") << true;
}

void TestCalendario::annullaNuova()
{
    QFETCH(bool, giaSalvata);
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    db::Query *q = form_DB->TableCalendario;
    // The list is put on entry 3 before inserting, so the check at the end can tell where it
    // stands once the new entry is cancelled.
    QVERIFY(q->locate("Id", 3));
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        if (giaSalvata) {
            // The new entry's day is 15/03, so a 30/03 notice comes after it: it is refused, but
            // the entry is already stored, making 5 rows.
            scriviCalendario(frmCalendario->DBEdit3, "30/03/2026");
            dialoghi().expectMessage(calendario::kAvvisoDopoData);
            frmCalendario->spdIndietro->click();
            QCOMPARE(conta("select count(*) from Calendario"), 5);
        }
        // Yes removes the new entry, whether it was stored or not.
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
        frmCalendario->spdAnnulla->click();
    });
    // Only the new entry went: every other entry is there, the list on one of them.
    QCOMPARE(conta("select count(*) from Calendario"), 4);
    QCOMPARE(conta("select count(*) from Calendario where Id in (1, 2, 3, 4)"), 4);
    QCOMPARE(elencate(), QList<int>({1, 2, 3, 4}));
    // When nothing was stored, the list is back on entry 3.
    if (!giaSalvata) QCOMPARE(q->fieldByName("Id").asInteger(), 3);
}

void TestCalendario::personaleECliente()
{
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        // A pick copies the names the entry keeps; Delete empties key and name.
        ui::DBLookupComboBox *personale = frmCalendario->DBLookupComboBox2;
        ui::DBLookupComboBox *cliente = frmCalendario->DBLookupComboBox3;
        for (ui::DBLookupComboBox *c : {personale, cliente}) {
            const int i = c->findText(c == personale ? "Verdi Mario" : "Rossi");
            QVERIFY(i >= 0);
            c->setCurrentIndex(i);
            // QComboBox emits activated only on a user choice, not on setCurrentIndex, so it is
            // emitted here to act as a pick.
            Q_EMIT c->activated(i);
        }
        db::Query *q = form_DB->TableCalendario;
        QCOMPARE(q->fieldByName("Personale").asString(), QString("Verdi Mario"));
        QCOMPARE(q->fieldByName("Personale_Id").asInteger(), 50);
        // The customer is listed as 'Rossi', but the entry keeps its documents name 'Rossi Srl'.
        QCOMPARE(q->fieldByName("Cliente").asString(), QString("Rossi Srl"));
        QCOMPARE(q->fieldByName("Cliente_ID").asInteger(), 1);
        cliente->setFocus();
        QTest::keyClick(cliente, Qt::Key_Delete);
        QVERIFY(q->fieldByName("Cliente").isNull());
        // Delete leaves Cliente null but Cliente_ID at 0, not null.
        QCOMPARE(q->fieldByName("Cliente_ID").asInteger(), 0);
        frmCalendario->spdIndietro->click();
    });
    // One stored row carries the staff pick and no customer.
    QCOMPARE(conta("select count(*) from Calendario where Personale = 'Verdi Mario' and Personale_Id = 50 and Cliente is null"), 1);
}

void TestCalendario::tariffaDalListino()
{
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) {
        // Cleared so that the check below shows the tariff pick setting it again.
        frmCalendario->DatiModificati = false;
        // Three tariffs chosen: the entry keeps the first the query returns.
        conModale([] { frmCalendario->SpeedButton7->click(); }, [&](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(Form2));
            // While Form2 is open, FiltroTariffe holds the active-tariffs filter. After Form2
            // closes it is empty, and Table1 keeps the same filter.
            QCOMPARE(FiltroTariffe, QString("annullato = false"));
            TariffeScelte = "where prezziar.id = 8 or prezziar.id = 7 or prezziar.id = 9";
            Form2->SceltaEffettuata = true;
            Form2->accept();
        });
        QCOMPARE(FiltroTariffe, QString());
        QCOMPARE(form_DB->Table1->filter(), QString("Annullato = false"));
        QVERIFY(frmCalendario->DatiModificati);
        QCOMPARE(form_DB->TableCalendario->fieldByName("Tariffa_ID").asInteger(), 7);
        // Only a tariff chosen, and "Indietro" stores the entry.
        frmCalendario->spdIndietro->click();
    });
    // TariffeScelte is a global, so it is cleared for later cases.
    TariffeScelte.clear();
    QCOMPARE(conta("select count(*) from Calendario where Tariffa_ID = 7"), 1);
}

void TestCalendario::ricerca()
{
    mostraLista();
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    // A prefix with an apostrophe, typed and searched with Enter.
    scriviCalendario(l->Edit1, "d'a");
    QTest::keyClick(l->Edit1, Qt::Key_Return);
    // Only entry 2's staff name, D'Angelo, starts with "d'a", which matches regardless of case.
    QCOMPARE(elencate(), QList<int>({2}));
    scriviCalendario(l->Edit1, "*");
    QTest::keyClick(l->Edit1, Qt::Key_Return);
    QCOMPARE(elencate(), QList<int>({1, 2, 3, 4}));
    // March, the 31st's evening included.
    l->maskDaData->setFocus();
    // Digits only: the masked box supplies the separators.
    QTest::keyClicks(l->maskDaData, "01032026");
    l->maskAData->setFocus();
    QTest::keyClicks(l->maskAData, "31032026");
    QTest::keyClick(l->maskAData, Qt::Key_Return);
    // Entry 3, at 18:00 on the 31st, is in and entry 4 on 1 April is out, so the end date covers
    // its whole day.
    QCOMPARE(elencate(), QList<int>({1, 2, 3}));
    // A day clicked on the month calendar: that day only, whatever the dates say.
    Q_EMIT l->MonthCalendar1->clicked(QDate(2026, 4, 1));
    QVERIFY(l->FiltroGiornoAttivo);
    QCOMPARE(elencate(), QList<int>({4}));
    // After the reset the dates count again.
    l->BitBtn3->click();
    QVERIFY(!l->FiltroGiornoAttivo);
    // The reset puts the calendar back on the clock's day and empties the query filter and the
    // date boxes.
    QCOMPARE(l->MonthCalendar1->selectedDate(), QDate(2026, 3, 15));
    QCOMPARE(form_DB->TableCalendario->filter(), QString());
    QCOMPARE(l->maskDaData->date(), QDate());
    l->maskAData->setFocus();
    QTest::keyClicks(l->maskAData, "15032026");
    QTest::keyClick(l->maskAData, Qt::Key_Return);
    // Only the end date, 15/03, is set: entries 1 and 2 (10:30 that day) are listed, 3 and 4 are
    // not.
    QCOMPARE(elencate(), QList<int>({1, 2}));
    // A date that is no date is said and the filter in force stays.
    l->maskDaData->setFocus();
    QTest::keyClicks(l->maskDaData, "30022026");
    // 30 February is not a real date. The message quotes it, and the filter in force, listing 1
    // and 2, stays.
    dialoghi().expectMessage("Attenzione data non valida: 30/02/2026");
    QTest::keyClick(l->maskDaData, Qt::Key_Return);
    QCOMPARE(elencate(), QList<int>({1, 2}));
    // Escape empties a date box and goes to the staff box; Up goes back one box.
    QTest::keyClick(l->maskDaData, Qt::Key_Escape);
    QCOMPARE(l->maskDaData->date(), QDate());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->Edit1));
    l->Edit3->setFocus();
    QTest::keyClick(l->Edit3, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->Edit2));
    // The box with the focus is tinted aqua and the one it left turns white.
    QVERIFY(l->Edit2->styleSheet().contains("aqua"));
    QVERIFY(l->Edit3->styleSheet().contains("white"));
}

void TestCalendario::esportaICal()
{
    // Entry 5 falls in summer, and its name has a non-ASCII letter and its note a semicolon. Entry
    // 6 has only a date.
    g_banco->esegui("insert into Calendario (Id, Data, Personale, TipologiaCalendario, Note) values "
                    "(5, #7/15/2026 09.30.00#, 'Niccolò', 'Intervento', 'Ritiro; urgente')");
    g_banco->esegui("insert into Calendario (Id, Data) values (6, #8/1/2026#)");
    form_DB->TableCalendario->requery();
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    // The entries listed: those from March on without entry 1.
    l->Edit4->setText("*");
    l->maskDaData->setText("02/03/2026");
    // BitBtn2Click applies what the boxes hold.
    l->BitBtn2Click();
    QCOMPARE(elencate(), QList<int>({2, 3, 4, 5, 6}));
    QTemporaryDir cartella;
    // Saved as 'agenda' with no extension, the export writes agenda.ics.
    dialoghi().queueSaveFile(cartella.filePath("agenda"));
    l->spdEsportaCalendario->click();
    const QString file = cartella.filePath("agenda.ics");
    QVERIFY(QFile::exists(file));
    // The list stands on its last row.
    QCOMPARE(form_DB->TableCalendario->recNo(), form_DB->TableCalendario->recordCount());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    // The name is written as UTF-8 bytes.
    QVERIFY(byte.contains("Niccol\xc3\xb2"));
    QVERIFY(byte.endsWith("END:VCALENDAR\r\n"));

    // The parse check needs python3 at that path; without it the rest of the case is skipped.
    if (!QFile::exists("/usr/bin/python3")) QSKIP("python3 non disponibile");
    // The script prints PRODID, then one line per event: UID, start, end and summary, with '-'
    // when there is no summary.
    const char *script = "import sys, icalendar\n"
                         "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                         "print(cal.get('PRODID'))\n"
                         "for e in cal.walk('VEVENT'):\n"
                         "    s = e.get('SUMMARY')\n"
                         "    print('%s|%s|%s|%s' % (e.get('UID'), e.decoded('DTSTART').isoformat(),\n"
                         "                          e.decoded('DTEND').isoformat(), s if s is not None else '-'))\n";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // So that the non-ASCII summary prints as UTF-8 whatever the locale.
    env.insert("PYTHONIOENCODING", "utf-8");
    p.setProcessEnvironment(env);
    p.start("/usr/bin/python3", {"-c", script, file});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(righe.takeFirst(), QString("Calendario-Pellavantoria"));
    // Sorted by UID text. Worked through: entry 2, 10:30 on 15 March, becomes 09:30 UTC. Entry 4,
    // midnight on 1 April after the switch to summer time, becomes 22:00 UTC on 31 March. Entry 6
    // becomes 22:00 UTC on 31 July. The summary reads staff - type / customer : note. The customer
    // part goes when the customer is null, and there is no summary when everything is empty.
    righe.sort();
    // Italian time in winter is UTC+1, in summer UTC+2.
    QCOMPARE(righe, QStringList({
                        "Calendario-2@Pellavantoria|2026-03-15T09:30:00+00:00|2026-03-15T09:30:00+00:00|"
                        "D'Angelo - Intervento / L'Officina : Deposito",
                        "Calendario-3@Pellavantoria|2026-03-31T16:00:00+00:00|2026-03-31T16:00:00+00:00|"
                        "Operatore B - Sopralluogo / Bianchi : ",
                        "Calendario-4@Pellavantoria|2026-03-31T22:00:00+00:00|2026-03-31T22:00:00+00:00|"
                        "Operatore A - Sopralluogo / Traino lungo",
                        "Calendario-5@Pellavantoria|2026-07-15T07:30:00+00:00|2026-07-15T07:30:00+00:00|"
                        "Niccolò - Intervento / Ritiro; urgente",
                        "Calendario-6@Pellavantoria|2026-07-31T22:00:00+00:00|2026-07-31T22:00:00+00:00|-",
                    }));
}

void TestCalendarioMenu::init()
{
    // Entry 1 is current with tariff 7, and entry 2 is from 2025 and in the history. The query is
    // requeried so the list sees the rows added through the fixture.
    f = std::make_unique<PrintFixture>();
    for (const char *sql : {
             "insert into prezziar (Id, Descrizione) values (7, 'Traino autostradale')",
             "insert into Calendario (Id, Data, Personale, TipologiaCalendario, Cliente, Note, Tariffa_ID, Storico) values "
             "(1, #3/20/2026#, 'Verdi Mario', 'Intervento', 'Rossi Srl', 'Carro pronto', 7, false), "
             "(2, #6/10/2025#, 'Bianchi Luca', 'Sopralluogo', null, 'Anno passato', 0, true)",
         })
        f->exec(QString::fromUtf8(sql));
    form_DB->TableCalendario->requery();
}

void TestCalendarioMenu::cleanup()
{
    // Both globals are cleared before the dialog check.
    ModalitaStorico = false;
    EsportaStampa = false;
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f.reset();
}

void TestCalendarioMenu::stampa()
{
    // Copies the calendar report templates and sends the print to calendario.pdf in the fixture's
    // folder.
    prova::esportaStampe(*f, QStringLiteral("Calendario*.rpt"), QStringLiteral("calendario.pdf"));
    QToolButton *b = Form1->pgcBarra->widget(TForm1::tabStampe)->findChild<QToolButton *>("BitBtn4");
    QVERIFY(b && b->isEnabled());
    b->click();
    // This button sets CodiceStampa to 23.
    QCOMPARE(CodiceStampa, 23);
    QVERIFY2(QFile::exists(FileEsportazioneStampa), qPrintable(f->seams.dialogs.report()));
    const QString testo = prova::testoPdf(FileEsportazioneStampa);
    // Both entries, current and historical, appear in the report's text, with the tariff
    // description from prezziar.
    for (const QString &t : QStringList{"Verdi Mario", "Carro pronto", "Traino autostradale", "Rossi Srl", "20/03/2026", "Bianchi Luca"})
        QVERIFY2(testo.contains(t), qPrintable(t + "\n" + testo));
}

void TestCalendarioMenu::menuAttivita()
{
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    // A leftover search text, day filter and query filter are set before opening from the menu, to
    // check that the menu clears them.
    l->Edit1->setText("Nessuno");
    l->FiltroGiornoAttivo = true;
    form_DB->TableCalendario->setFilter("Personale like 'Nessuno*'");
    bool aperto = false;
    conModale([] { Form1->menuButton(TForm1::tabAttivita, "Calendario")->click(); }, [&](QWidget *w) {
        aperto = true;
        QCOMPARE(w, static_cast<QWidget *>(l));
        // Reset before showing: every current entry, no box filled.
        QCOMPARE(l->Edit1->text(), QString());
        QVERIFY(!l->FiltroGiornoAttivo);
        // Only entry 1 is listed, because entry 2 is in the history.
        QCOMPARE(elencate(), QList<int>({1}));
        l->Edit1->setText("Verdi");
        l->BitBtn2Click();
        l->spdIndietro->click();
    });
    QVERIFY(aperto);
    // The filter typed inside is gone once the list closes.
    QCOMPARE(form_DB->TableCalendario->filter(), QString());
}

void TestCalendarioMenu::menuStorico()
{
    db::Query *q = form_DB->TableCalendario;
    // The query's SQL is saved to check that it is put back after leaving the history.
    const QString sql = q->sql();
    // A 2025 range selects entry 2 only.
    Form1->maskDa->setText("01/01/2025");
    Form1->maskA->setText("31/12/2025");
    QToolButton *b = Form1->pgcBarra->widget(TForm1::tabStorico)->findChild<QToolButton *>("btnStoricoArchivio");
    QVERIFY(b && b->isEnabled());
    conModale([b] { b->click(); }, [&](QWidget *) {
        QVERIFY(ModalitaStorico);
        QCOMPARE(elencate(), QList<int>({2}));
        // An entry added while the history is browsed goes into the history.
        TfrmGrigliaCalendario *l = frmGrigliaCalendario;
        l->MonthCalendar1->setSelectedDate(QDate(2025, 9, 1));
        // The editor is closed at once, storing an entry dated from the month calendar's 1
        // September 2025.
        conModale([l] { l->spdInserisciClick(); }, [&](QWidget *) { frmCalendario->spdIndietro->click(); });
        l->spdIndietro->click();
    });
    QVERIFY(!ModalitaStorico);
    QCOMPARE(FiltroStorico, QString());
    QCOMPARE(q->sql(), sql);
    // The new entry got Storico true from the history mode.
    QCOMPARE(f->scalar("select count(*) from Calendario where Data = #9/1/2025# and Storico = true").toInt(), 1);
    // The current list does not show it.
    QCOMPARE(elencate(), QList<int>({1}));
    // A range over two years is refused.
    Form1->maskDa->setText("01/12/2024");
    // 01/12/2024 to 31/12/2025 spans two years, so the range is refused with this message and the
    // history mode is not entered.
    f->seams.dialogs.expectMessage("Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno...");
    b->click();
    QVERIFY(!ModalitaStorico);
}

#include "moc_tst_calendario.cpp"
