// `tests/support` holds, for tests without windows (`pella_testcore`, `PELLA_TEST_MAIN_CORE`),
// `TestDatabase` (a fresh SQLite file in a temporary folder with the clock wired; with the schema
// it is a copy of one model database made once per CTest run, else once per process,
// `percorsoModello()`; with `PELLA_ENGINE=postgres` a database of its own on the server at
// `PELLA_PG`, created empty or as `CREATE DATABASE ... TEMPLATE` of that model, dropped at the end; without
// `PELLA_PG` it throws, so the test fails rather than skip), `FixedClock`, `FakeWorkstation` and
// `CoreSeams`; and for tests of windows (`pella_testsupport`) `Seams` (installs `ScriptedDialogs`,
// which answers message boxes from a queue, records every box asked and reports unexpected ones;
// `ScriptedLauncher`; `FixedClock`; `FakeWorkstation`). Each test executable runs several QtTest
// classes (`PELLA_TEST_MAIN`); CTest runs each class as its own entry (`exe.Class`, the class named
// in `PELLA_TEST_CLASSE`), found by `pella_add_test` in the headers; `pella_tests_on_server(exe
// Class...)` adds `exe.Class.postgres` entries, the same classes with `PELLA_ENGINE=postgres`
// (today `tst_db`'s `TestAccessSql`, `TestParams`, `TestQuery` and `TestPostazioni`, two
// connections to one server database, `TestCopia` (the copy tool in-process: every table of a file
// filled generically from the tables' definitions, compared row by row on the server; its server
// cases skip on SQLite), `tst_data`'s `TestSchema`, which runs all 101 shared queries, `tst_app`'s
// `TestLavoraInRete`, and the classes of `tst_servizi` named there (`TestServiziTotaleImponibile`
// among them), `TestDuePostazioni` among them: two connections, each in its own thread, numbering
// documents at once). `ScriptedDialogs` answers `choose` and `inputFields` from queues
// (`queueChoice`, `queueFields`, `lastFieldsShown`). `tests/support/CompilaModuli.h` (namespace
// `prova`: `scrivi`, `scegli`, `conModali`) is how the form tests type, pick and answer modal
// windows in turn (staff, vehicles, seizures, cash book). `TestCore.h` also gives `testoPdf` (a PDF
// read back with pdftotext) and `rifiutaScrittura` (a trigger that refuses a write, on either
// engine). `tests/support/ProgrammaDiStampa.h` (`pella_teststampa`: `copiaModelli`,
// `stampaInProcesso`, `ProgrammaDiStampa`) is how every test that prints runs the report program
// in-process on the source tree's templates; `tests/operations/StampeEsportate.h` (`esportaStampe`)
// uses it for the operations' print tests.
// `tests/masterdata/Ambiente` (the program started over a copy of the template database placed as
// its own; `conModale`, which fails when the awaited modal window does not open and closes one left
// open) serves `tst_masterdata` (its `TestMenuPrincipale` presses every button of every tab and
// compares what each opened, modal window, window beside the menu, program started or file opened,
// with a fixed table, every button enabled; it also drives the history tab over two years of
// documents and the "totale Imponibile" maintenance); its `conModale` serves `tst_forms` too.
// `tests/forms/Banco` is the form tests' small program: the data module over a copy of the template
// (fixture rows written first in one transaction, no disk sync), its shared queries bound to the
// workstation and opened, and only the forms the test names created through the registry;
// `TestTariffe`, `TestFamily`, `TestRegistro`, `TestDocumento`, `tst_accounting`, `tst_einvoice`
// (the PA finder, the rejection codes' list and card, the fiscal-representative and intermediary
// editors), `tst_settings`, and `tst_sales`, and `tst_masterdata`'s `TestBanche`,
// `TestVCardClientiForm` and `TestModPagamento` use it. `tst_sales`'s `TestGrigliaFatture` and
// `TestEditorFattura` drive the invoice list and the editor's header on `Banco` with
// `tests/sales/FixtureFatture` (customers, bank, payment methods, invoices with rows, instalments
// and orders; `punta(id)` points the side datasets as the list does); the export runs the real
// report program in-process on the source tree's templates and reads the PDF with `pdftotext`;
// `TestMenuFatture` presses the main window's "Fatture" on `Ambiente`. `tst_servizi`'s
// `TestServiziFatture` runs the list's services on both engines.
#pragma once
// Fixtures of the tests that drive windows: scripted dialogs and launcher, and all the seams
// installed at once. The database and the core doubles are in TestCore.h.
#include "TestCore.h"
#include "widgets/Seams.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantList>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace testing_support {

// The program's connection (the data module's, which Ambiente and Banco open; null: none) that
// the scripted dialogs watch: a dialog asked while one of its transactions is open (the user
// would be answering while the action holds what it took, and other workstations wait for it)
// fails the running test by name and is recorded as unexpected.
void sorvegliaTransazioni(const db::Connection *programma);

// Every message box asked, in order.
struct AskedMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Answers dialogs from queues and records what was asked. A message box that no queued
// answer expects is recorded in unexpected(); tests check it with QVERIFY2(d.clean(), ...).
class ScriptedDialogs : public ui::Dialogs {
public:
    // The next message box must contain `textPart` (empty: any) and is answered with `answer`.
    void expectMessage(const QString &textPart, QMessageBox::StandardButton answer = QMessageBox::Ok);
    void queueOpenFile(const QString &path) { m_files.push_back(path); }
    void queueSaveFile(const QString &path) { m_files.push_back(path); }
    void queueFolder(const QString &path) { m_files.push_back(path); }
    void queueInput(const QString &text, bool ok = true) { m_inputs.push_back({text, ok}); }
    // The answer of the next choice (-1: cancelled).
    void queueChoice(int index) { m_choices.push_back(index); }
    // The answers of the next small form (ok false: cancelled).
    void queueFields(const QStringList &values, bool ok = true) { m_fields.push_back({values, ok}); }
    // The answer of the next printer's dialog: pages `da` to `a` (0, 0: all) printed into the
    // PDF file `pdf`, as a printer that writes files would.
    void queuePrint(int da, int a, const QString &pdf) { m_prints.push_back({da, a, pdf}); }
    // The initial texts the last small form showed.
    const QStringList &lastFieldsShown() const { return m_lastFields; }

    // Runs at every message box, before it is answered (a test looks at the world the user
    // would see while the box is open).
    void setOnMessage(std::function<void(const QString &text)> f) { m_onMessage = std::move(f); }
    const QList<AskedMessage> &messages() const { return m_messages; }
    QStringList messageTexts() const;
    const QStringList &unexpected() const { return m_unexpected; }
    int pendingAnswers() const { return int(m_expect.size()); }
    // True when no message came unexpected and every expected one was asked.
    bool clean() const { return m_unexpected.isEmpty() && m_expect.empty(); }
    QString report() const;
    void clear();

    QMessageBox::StandardButton message(QWidget *, const QString &text, const QString &caption, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) override;
    QString openFile(QWidget *, const QString &caption, const QString &dir, const QString &) override
    {
        fuoriTransazione(caption);
        m_lastOpenDir = dir;
        return nextFile();
    }
    // The folder the last file-open dialog opened in.
    const QString &lastOpenDir() const { return m_lastOpenDir; }
    QString saveFile(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        fuoriTransazione(caption);
        return nextFile();
    }
    QString folder(QWidget *, const QString &caption, const QString &) override
    {
        fuoriTransazione(caption);
        return nextFile();
    }
    bool inputText(QWidget *, const QString &caption, const QString &prompt, QString &value, bool) override;
    int choose(QWidget *, const QString &caption, const QString &prompt, const QStringList &options, int current) override;
    bool inputFields(QWidget *, const QString &caption, const QString &prompt, const QStringList &labels,
                     QStringList &values) override;
    bool printSetup(QWidget *, const QString &caption, QPrinter *printer) override;

private:
    struct Stampa {
        int da, a;
        QString pdf;
    };
    QString nextFile();
    // Fails the test when the program's connection has a transaction open (sorvegliaTransazioni).
    void fuoriTransazione(const QString &dialogo);
    std::deque<std::pair<QString, QMessageBox::StandardButton>> m_expect;
    std::deque<QString> m_files;
    std::deque<std::pair<QString, bool>> m_inputs;
    std::deque<int> m_choices;
    std::deque<std::pair<QStringList, bool>> m_fields;
    std::deque<Stampa> m_prints;
    QStringList m_lastFields;
    QString m_lastOpenDir;
    QList<AskedMessage> m_messages;
    QStringList m_unexpected;
    std::function<void(const QString &)> m_onMessage;
};

class ScriptedLauncher : public ui::Launcher {
public:
    struct Started {
        QString program;
        QStringList args;
        bool wait;
        QByteArray ingresso; // what it was given on its standard input
    };
    // What a started program "does": may write files; returns its exit code.
    std::function<int(const QString &program, const QStringList &args)> behaviour;
    bool startable = true;
    QList<Started> started;
    QStringList opened;

    // How a program ends, for the starts that ask it (`esegui`, `avvia`): by default as
    // `behaviour` says (its exit code), or as `fine` says when set.
    std::function<ui::FineProgramma(const QString &program, const QStringList &args)> fine;

    bool start(const QString &program, const QStringList &args, bool wait, int *exitCode) override;
    ui::FineProgramma esegui(const QString &program, const QStringList &args, const QByteArray &ingresso) override;
    // Runs the program at once and tells its end before returning.
    bool avvia(const QString &program, const QStringList &args, const QByteArray &ingresso,
               std::function<void(const ui::FineProgramma &)> allaFine) override;
    bool open(const QString &pathOrUrl) override
    {
        opened << pathOrUrl;
        return true;
    }
};

// Installs the doubles for the life of a test and removes them after.
class Seams {
public:
    explicit Seams(const QString &programFolder = QString(),
                   const QDateTime &now = QDateTime(QDate(2026, 3, 15), QTime(10, 30, 0)));
    ~Seams();
    ScriptedDialogs dialogs;
    ScriptedLauncher launcher;
    FixedClock clock;
    FakeWorkstation workstation;
};

// Every modal window in front closed, innermost first (a dialog rejected, another window hidden).
void chiudiModali();

// How long a modal window may stay open, no action of the test on it under way, before it is
// taken for a hang: half the test function's limit (QTEST_FUNCTION_TIMEOUT, QtTest's five
// minutes when unset). Only a window nothing will ever close stays open so long.
int limiteModaleAbbandonata();
// How long a test waits for what the toolkit does by itself (a window shown or made active, a
// queued read or repaint): the same bound, so that a wait of QtTest's own five seconds never
// decides a verdict on a busy machine.
inline int limiteAttesa() { return limiteModaleAbbandonata(); }

// The safety net of a test that drives modal windows, alive while the window is opened (its
// exec() returns only when something closes it). It ends a hang, never a slow test: modal
// windows are closed at once once the test has failed (its verdict is given, and a check failed
// inside the action leaves the window open), else only when one has stayed open with no action of
// the test under way (`Azione`) for limiteModaleAbbandonata(); such a closure is counted in
// chiuse(), for the test to fail on. It never closes one because the machine is slow.
class ModaliAbbandonate {
public:
    ModaliAbbandonate();
    ModaliAbbandonate(const ModaliAbbandonate &) = delete;
    ModaliAbbandonate &operator=(const ModaliAbbandonate &) = delete;
    // While one lives, the test's own action on a window is under way.
    class Azione {
    public:
        explicit Azione(ModaliAbbandonate &m) : m_m(m) { ++m_m.m_azioni; }
        ~Azione() { --m_m.m_azioni; }
        Azione(const Azione &) = delete;
        Azione &operator=(const Azione &) = delete;

    private:
        ModaliAbbandonate &m_m;
    };
    // Windows closed as abandoned while the test had not failed.
    int chiuse() const { return m_chiuse; }

private:
    void guarda();
    QTimer m_battito;
    QElapsedTimer m_aperta;
    int m_azioni = 0;
    int m_chiuse = 0;
};

// A small window that repaints itself without end: painting is what a wait keeps doing, so its
// paints tell a test that the wait is seen (the busy pointer) without a timer, which a wait holds
// back. Asked to (`premiAnnulla`), it clicks the note's "Annulla" once the note shows, as the user
// does (premiAnnullaSullaNota), its first paint in the wait lasting as long as the note takes to
// show; `premuto` says whether the note took the click.
class SondaAttesa : public QWidget {
public:
    std::atomic<int> dipintiInAttesa{0}; // paints with the busy pointer
    std::function<void()> durante;       // run at each of them
    bool premiAnnulla = false;
    bool premuto = false; // "Annulla" took the click; no paint counted after it

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_cliccato = false;
};

// The note's "Annulla" clicked as the user clicks it: the click given to the note's window, at the
// button, as the window system gives it (through the toolkit's modality, whichever window waits).
// Whether the wait took the request to end.
bool premiAnnullaSullaNota();

// Whether a window opened while watched, closed again at once if so: a test that expects it not to
// open fails by name instead of waiting on it.
class FinestraVietata : public QObject {
public:
    explicit FinestraVietata(QWidget *finestra);
    ~FinestraVietata() override;
    bool aperta = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_finestra;
};

// The user who ends the next wait with the note's "Annulla": the program's waits shown, a probe that
// presses it, and the archive slow to answer the first statement sent, so that the wait lasts until
// the note shows whatever the machine's pace. `fine()` gives the archive its pace back; the waits are
// shown until the end of the scope.
class AnnullaSullaNota {
public:
    AnnullaSullaNota();
    ~AnnullaSullaNota();
    AnnullaSullaNota(const AnnullaSullaNota &) = delete;
    AnnullaSullaNota &operator=(const AnnullaSullaNota &) = delete;
    bool mostrata(); // the probe on screen, as it must be before the wait
    void fine();
    SondaAttesa sonda;

private:
    std::function<void(const QString &, const QVariantList &)> m_prima;
    bool m_rallentata = false;
    bool m_finita = false;
};

} // namespace testing_support
