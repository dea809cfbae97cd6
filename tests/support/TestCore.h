#pragma once
// Fixtures that need no window: a fresh database in a temporary folder, a fixed clock and a
// fake workstation. Service tests link only these.
#include "core/Clock.h"
#include "core/Workstation.h"
#include "db/Connection.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

struct pg_conn; // libpq's link (LinkAmministratore)

namespace testing_support {

class FixedClock : public core::Clock {
public:
    explicit FixedClock(const QDateTime &t) : m_now(t) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &t) { m_now = t; }

private:
    QDateTime m_now;
};

class FakeWorkstation : public core::Workstation {
public:
    QString name = QStringLiteral("POSTAZIONE1");
    bool printer = true;
    QString folder;
    QString computerName() const override { return name; }
    bool hasPrinter() const override { return printer; }
    QString programFolder() const override { return folder; }
    QString installFolder() const override { return folder; }
};

// Installs the fixed clock and the fake workstation for the life of a test.
class CoreSeams {
public:
    explicit CoreSeams(const QString &programFolder = QString(),
                       const QDateTime &now = QDateTime(QDate(2026, 3, 15), QTime(10, 30, 0)));
    ~CoreSeams();
    FixedClock clock;
    FakeWorkstation workstation;
};

// While it lives, every action's first attempt is rolled back before its COMMIT and run again
// (`db::detail::annullaPrimiTentativi`), or, `attiva` false, none is: the run's mode
// (PELLA_RIPETI_AZIONI, tests/README.md) comes back after.
class PrimiTentativiAnnullati {
public:
    explicit PrimiTentativiAnnullati(bool attiva = true) : m_prima(db::detail::primiTentativiAnnullati())
    {
        db::detail::annullaPrimiTentativi(attiva);
    }
    ~PrimiTentativiAnnullati() { db::detail::annullaPrimiTentativi(m_prima); }
    PrimiTentativiAnnullati(const PrimiTentativiAnnullati &) = delete;
    PrimiTentativiAnnullati &operator=(const PrimiTentativiAnnullati &) = delete;

private:
    bool m_prima;
};

// The database with the program's schema and reference rows, made once for a CTest run (the
// fixtures modello_sqlite and modello_postgres, named by PELLA_MODELLO), else once per test
// process: tests copy it rather than create the schema again. On the server, the name of a
// database to copy.
QString percorsoModello();
// The run's model made again at `destinazione` (a file, or on the server a database name),
// and removed; creaModello throws db::DbError.
void creaModello(const QString &destinazione);
void eliminaModello(const QString &destinazione);

// True when the tests run on the PostgreSQL server (PELLA_ENGINE=postgres); its address is
// PELLA_PG, and a missing address fails the test rather than skip it.
bool suServer();

// A trigger on the engine the test runs on that refuses every `evento` ("insert", "update" or
// "delete") on `tabella` with the database's message `messaggio`: a write of an action refused.
void rifiutaScrittura(db::Connection &c, const QString &tabella, const QString &evento,
                      const QString &messaggio = QStringLiteral("scrittura rifiutata"));

// Rows another workstation holds: `script` (its BEGIN and the writes that take the rows) is run on
// a link of its own to `percorso`, on a thread of its own as another workstation runs it (a slow
// answer of the server to it is no wait of the program's, which a window would take part in), from
// construction until `lascia` holds or the holder ends (a minute at most, for a hang); then rolled
// back. Throws what taking them threw.
class RigheTenute {
public:
    RigheTenute(const QString &percorso, const QString &script, std::function<bool()> lascia = {});
    ~RigheTenute();
    RigheTenute(const RigheTenute &) = delete;
    RigheTenute &operator=(const RigheTenute &) = delete;

private:
    db::Connection m_altra;
    std::atomic<bool> m_fine{false};
    std::thread m_filo;
};

// The tests' own writes outside a transaction: the fixtures' rows, and another program's or an
// administrator's statement a test plays. The guard of writes outside a transaction
// (`db::osservaScrittureFuoriTransazione`, tests/guardia) lets them through, as it lets nothing the
// program sends alone: while a `PreparazioneDati` lives, every write this thread sends outside a
// transaction is the fixture's; `preparaDati` runs one Access statement so (auto-committed: made a
// transaction of its own, a fixture's write would take part in the serializable checks of the
// transactions a test races), returning the rows changed.
class PreparazioneDati {
public:
    PreparazioneDati();
    ~PreparazioneDati();
    PreparazioneDati(const PreparazioneDati &) = delete;
    PreparazioneDati &operator=(const PreparazioneDati &) = delete;
};
int preparaDati(db::Connection &c, const QString &accessSql, const db::Params &params = {});

// A fresh database, opened, with Date() answered by the clock: with the program's schema and
// reference rows (a copy of one built once per test process), or empty for tests of the
// database layer. A file in a temporary folder, or a database of its own on the tests' server.
// EmptyCaratteriC: empty, on the server of character type and collation C, as a createdb with no
// options makes it on a cluster made under a C or POSIX locale (on a file, as Empty).
// EmptyDalLeggimi: empty, on the server made as README.md's createdb makes it on such a cluster
// (on a file, as Empty); throws DbError when that server would refuse the command.
// The tests' server as its administrator sees it (PELLA_PG_AMMINISTRATORE), on database
// `database` (the server's default when empty); and the office's role the program's links use
// there (PELLA_PG's user), which owns every test database.
QString indirizzoAmministratore(const QString &database = {});
QString ruoloDelleProve();

// A link as a server's administrator (`indirizzo`: indirizzoAmministratore's, or a server of the
// test's own), through libpq alone: the program refuses to work as an administrator. `esegui` runs
// a text of statements, throws the first refusal, and returns the first column of the last
// row-returning statement's first row.
class LinkAmministratore {
public:
    explicit LinkAmministratore(const QString &indirizzo);
    QString esegui(const QString &sql);

private:
    struct Chiudi {
        void operator()(pg_conn *c) const;
    };
    std::unique_ptr<pg_conn, Chiudi> m_conn;
};

class TestDatabase {
public:
    enum Kind { WithSchema, Empty, EmptyCaratteriC, EmptyDalLeggimi };
    explicit TestDatabase(Kind kind = Empty);
    ~TestDatabase();
    QString folder() const { return m_dir.path(); }
    // The address to open the same database again (a file path, or a server address).
    QString path() const;
    db::Connection &conn() { return *m_conn; }
    // Runs engine SQL (CREATE TABLE ... for a test's own tables, a fixture's rows). On the server
    // its answer is awaited within the test's own limit, not the window's half minute: a hundred
    // thousand rows take a few seconds on a quiet machine and many times that on a busy one, which
    // is no fault of the program. A bound the test set itself is kept.
    void exec(const QString &nativeSql);
    QVariant scalar(const QString &accessSql) { return m_conn->scalar(accessSql); }
    // Runs engine SQL as the server's administrator (roles, a database's owner, the scripts
    // README.md gives the administrator), on a link of its own that is not the program's; on a
    // file, as exec.
    void amministra(const QString &nativeSql);
    // The address of this database for its administrator (a file's path on a file).
    QString percorsoAmministratore() const;
    // Brings a database with the schema back to what an archive of `versione` holds: the columns
    // later upgrades add are taken away and the version set, so that the upgrade adds them again.
    void comeVersione(int versione);

private:
    QTemporaryDir m_dir;
    QString m_serverDb; // the database's name on the server
    std::unique_ptr<db::Connection> m_conn;
};

// The first difference between two archives, empty when they are equal: the same tables (names
// compared case-blind), each with the same rows by key and the same value in every column of
// `a`. Says which table, row and column differ.
QString primaDifferenza(db::Connection &a, db::Connection &b);

// The text of the PDF at `percorso` (of its page `pagina` alone, counted from 1, when given) as
// `pdftotext -layout` lays it out; when pdftotext fails, a text that says so (and matches nothing
// a test looks for).
QString testoPdf(const QString &percorso, int pagina = 0);

// The user's configuration folder ($XDG_CONFIG_HOME) of a test: a new empty one while it lives,
// the previous one back after, so that no test writes into the real user's files.
class CartellaConfigurazione {
public:
    CartellaConfigurazione() : m_prima(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit()); }
    ~CartellaConfigurazione()
    {
        if (m_prima.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", m_prima);
    }
    CartellaConfigurazione(const CartellaConfigurazione &) = delete;
    CartellaConfigurazione &operator=(const CartellaConfigurazione &) = delete;
    QString percorso() const { return m_dir.path(); }

private:
    QByteArray m_prima;
    QTemporaryDir m_dir;
};

// A watchdog for a wait whose end depends on a bound of the program (an answer awaited from a
// server for at most so long): taken away, the test would wait forever, and CTest's time-out
// would stop the whole program without naming it. Made in a scope holding that one wait, never
// around a whole test function (the test's own waits, servers started and other workstations'
// work, take longer on a busy machine), it ends the process after `secondi`, printing the test
// function and its data row as failed; destroyed in time, it does nothing.
class Sentinella {
public:
    explicit Sentinella(int secondi = 60);
    ~Sentinella();
    Sentinella(const Sentinella &) = delete;
    Sentinella &operator=(const Sentinella &) = delete;

private:
    struct Dati;
    std::unique_ptr<Dati> d;
};

// What `azione` threw, as the user would read it (a DbError's message, another exception's
// text); empty when it ended well. An exception that leaves a test function ends the whole test
// program (QtTest rethrows it), so an action whose regression would make it throw is called
// through this and its outcome checked: the regression fails that test by name, and the class's
// later tests still run.
QString erroreDi(const std::function<void()> &azione);

// How a server process (`pid`) waited for a lock another session holds, watched from a link of
// its own (`osservaAttesaDiBlocco`): how often it was seen waiting, and how often it held
// predicate locks (SIReadLock) meanwhile, the mark of a serializable transaction left open
// while it waits, which makes the server keep those of everything the office commits.
struct AttesaVista {
    int attese = 0;
    int conPredicati = 0;
};
// A statement counting the predicate locks (SIReadLock) of the transaction server process `pid`
// (an SQL expression: ":p", "pg_backend_pid()") has open now. A transaction's own are told from
// those of its session's earlier ones, which the server still lists under the session once they
// committed while any serializable transaction of the server begun before is open (another test's
// beside it): by the open transaction's own identity, its virtual transaction.
QString predicatiDellaTransazioneInCorso(const QString &pid);
// On the server at `indirizzo`: until `pid` (none: whichever session of the database) is seen
// waiting for a lock (a minute at most, or until `fermo` is asked), then, past the moment an
// action's statement may wait inside its transaction, `ms` more, looked at every tenth of a
// second. For a test's thread (FiloDiProva) that lets the holder go afterwards.
AttesaVista osservaAttesaDiBlocco(const QString &indirizzo, qint64 pid, int ms = 1500, std::stop_token fermo = {});

// A thread of a test (another workstation at work, a holder that lets go after a while). A
// std::thread still running when the test function ends early (a failed check returns, an
// action throws) ends the whole test program without naming the test; this one is joined
// however the function ends, after `lascia` (when given) let go of what the thread may be
// waiting for, and after its stop was asked (the token its body may watch). What its body threw
// is kept in `errore()`, never lets the program end.
class FiloDiProva {
public:
    explicit FiloDiProva(std::function<void(std::stop_token)> corpo, std::function<void()> lascia = {});
    explicit FiloDiProva(const std::function<void()> &corpo, std::function<void()> lascia = {})
        : FiloDiProva([corpo](std::stop_token) { corpo(); }, std::move(lascia))
    {
    }
    // Let go (when the test ends early), stop asked, joined.
    ~FiloDiProva();
    FiloDiProva(const FiloDiProva &) = delete;
    FiloDiProva &operator=(const FiloDiProva &) = delete;
    // Waits for the body's end (nothing let go, no stop asked).
    void join();
    bool joinable() const { return m_filo.joinable(); }
    // What the body threw; empty when it ended well. Read after join().
    QString errore() const { return m_errore; }

private:
    std::function<void()> m_lascia;
    QString m_errore;
    std::jthread m_filo;
};

} // namespace testing_support
