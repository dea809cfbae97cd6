#include "TestCore.h"

#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace testing_support {

CoreSeams::CoreSeams(const QString &programFolder, const QDateTime &now) : clock(now)
{
    workstation.folder = programFolder;
    core::Clock::setInstance(&clock);
    core::Workstation::setInstance(&workstation);
}

CoreSeams::~CoreSeams()
{
    core::Clock::setInstance(nullptr);
    core::Workstation::setInstance(nullptr);
}

namespace {

QString serverAddress()
{
    const QString a = qEnvironmentVariable("PELLA_PG");
    if (a.isEmpty()) throw db::DbError(QStringLiteral("PELLA_ENGINE=postgres needs PELLA_PG, the address of the tests' server"));
    return a;
}

// A fixture's wait for the server's answer: as long as a test's own limit, which ends one that hangs.
constexpr int LimitePreparazioneMs = 900000;

QString onServer(const QString &database) { return serverAddress() + QStringLiteral(" dbname=") + database; }

} // namespace

QString indirizzoAmministratore(const QString &database)
{
    const QString a = qEnvironmentVariable("PELLA_PG_AMMINISTRATORE");
    if (a.isEmpty())
        throw db::DbError(QStringLiteral("PELLA_ENGINE=postgres needs PELLA_PG_AMMINISTRATORE, the tests' server's administrator"));
    return database.isEmpty() ? a : a + QStringLiteral(" dbname=") + database;
}

QString ruoloDelleProve()
{
    static const QRegularExpression utente(QStringLiteral("(?:^|\\s)user=(\\S+)"));
    QString ruolo;
    for (auto it = utente.globalMatch(serverAddress()); it.hasNext();) ruolo = it.next().captured(1);
    if (ruolo.isEmpty()) throw db::DbError(QStringLiteral("PELLA_PG names no user"));
    return ruolo;
}

void LinkAmministratore::Chiudi::operator()(pg_conn *c) const { PQfinish(c); }

LinkAmministratore::LinkAmministratore(const QString &indirizzo) : m_conn(PQconnectdb(indirizzo.toUtf8().constData()))
{
    if (PQstatus(m_conn.get()) != CONNECTION_OK)
        throw db::DbError(QStringLiteral("administrator's link: ") + QString::fromUtf8(PQerrorMessage(m_conn.get())));
}

QString LinkAmministratore::esegui(const QString &sql)
{
    QString valore;
    // Every result of the text in turn: the first refusal throws, the last value is returned.
    if (!PQsendQuery(m_conn.get(), sql.toUtf8().constData()))
        throw db::DbError(QStringLiteral("administrator's link: ") + QString::fromUtf8(PQerrorMessage(m_conn.get())));
    QString errore;
    while (PGresult *r = PQgetResult(m_conn.get())) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && errore.isEmpty()) errore = QString::fromUtf8(PQresultErrorMessage(r));
        else if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) valore = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    if (!errore.isEmpty()) throw db::DbError(errore.trimmed());
    return valore;
}

namespace {

// The one link a test process creates and drops its databases through, as the server's
// administrator: a new link costs the server a process of its own, more than the copy of the
// model itself. Opened again when a test took the server away from under it. libpq's own, with
// no bound of the program's: creating a database waits for a checkpoint, which on a busy machine
// is slow, and a hang is ended by the test's own limit.
void amministra(const QString &sql)
{
    static std::unique_ptr<LinkAmministratore> admin;
    for (int prova = 0;; ++prova) {
        try {
            if (!admin) admin = std::make_unique<LinkAmministratore>(indirizzoAmministratore());
            admin->esegui(sql);
            return;
        } catch (const db::DbError &) {
            if (prova > 0) throw;
            admin.reset();
        }
    }
}

// What README.md's createdb makes of database `nome`, on a server installed under the C locale
// (the package's cluster on a machine with no language set): its template1 and defaults are of
// encoding SQL_ASCII and locale C, which the command's options replace. An option this server
// would refuse (another locale on template1's copy, a locale that does not fit the encoding)
// fails as createdb would.
QString creazioneDelLeggimi(const QString &nome)
{
    QFile leggimi(QStringLiteral(PELLA_LEGGIMI));
    if (!leggimi.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("README.md not readable"));
    QStringList parole;
    for (const QString &riga : QString::fromUtf8(leggimi.readAll()).split(u'\n'))
        if (riga.contains(QLatin1String(" createdb "))) {
            parole = riga.trimmed().split(u' ', Qt::SkipEmptyParts);
            break;
        }
    if (parole.isEmpty()) throw db::DbError(QStringLiteral("README.md makes no database with createdb"));
    QString modello = QStringLiteral("template1"), codifica = QStringLiteral("SQL_ASCII"), localizzazione = QStringLiteral("C");
    for (const QString &p : parole) {
        const QString valore = p.section(u'=', 1);
        if (p.startsWith(QLatin1String("--template="))) modello = valore;
        else if (p.startsWith(QLatin1String("--encoding="))) codifica = valore;
        else if (p.startsWith(QLatin1String("--locale="))) localizzazione = valore;
        else if (p.startsWith(QLatin1String("--lc-"))) throw db::DbError(QStringLiteral("README.md's createdb: %1 not read here").arg(p));
    }
    if (modello == QLatin1String("template1") && localizzazione != QLatin1String("C"))
        throw db::DbError(QStringLiteral("README.md's createdb: locale %1 is incompatible with template1's (C)").arg(localizzazione));
    return QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING '%2' LOCALE '%3'").arg(nome, codifica, localizzazione);
}

// Creates a database on the tests' server, optionally as a copy of another: copied file by file,
// not through the write-ahead log (the default since PostgreSQL 15, several times slower for a
// schema of this size).
QString newServerDatabase(const QString &copyOf = {}, TestDatabase::Kind kind = TestDatabase::Empty)
{
    static int counter = 0;
    const QString name = QStringLiteral("pella_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // The office's role owns it, as README.md's createdb makes the archive's database.
    const QString diChi = QStringLiteral(" OWNER ") + ruoloDelleProve();
    if (kind == TestDatabase::EmptyCaratteriC)
        amministra(QStringLiteral("CREATE DATABASE %1 LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0").arg(name) + diChi);
    else if (kind == TestDatabase::EmptyDalLeggimi) amministra(creazioneDelLeggimi(name) + diChi);
    else amministra(copyOf.isEmpty() ? QStringLiteral("CREATE DATABASE %1").arg(name) + diChi
                                     : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, copyOf) + diChi);
    return name;
}

// The test's own link to the database has just been closed, and its server process is still ending:
// DROP DATABASE, finding it there, sleeps a tenth of a second before it looks again, which was most
// of a test case's time on the server. Its end is awaited here a millisecond at a time (two seconds
// at most; FORCE then ends whatever is left).
void dropServerDatabase(const QString &name)
{
    amministra(QStringLiteral("DO $$ DECLARE fine timestamptz := clock_timestamp() + interval '2 seconds'; BEGIN "
                              "WHILE clock_timestamp() < fine LOOP PERFORM pg_stat_clear_snapshot(); "
                              "EXIT WHEN NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = '%1'); "
                              "PERFORM pg_sleep(0.001); END LOOP; END $$")
                   .arg(name));
    amministra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

// Created with the schema once; dropped when the test process ends.
struct ServerModel {
    QString name;
    ServerModel()
    {
        name = newServerDatabase();
        db::Connection c;
        if (!c.open(onServer(name))) throw db::DbError(c.error());
        db::schema::createNew(c);
    }
    ~ServerModel()
    {
        try {
            dropServerDatabase(name);
        } catch (...) {
        }
    }
};

} // namespace

QString testoPdf(const QString &percorso, int pagina)
{
    QStringList argomenti{QStringLiteral("-layout")};
    if (pagina > 0) argomenti << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argomenti << percorso << QStringLiteral("-"));
    // No bound of its own: a report of a thousand pages on a busy machine takes minutes, and a
    // pdftotext that hangs is ended by the test's own limit.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext non riuscito su %1: %2>").arg(percorso, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

RigheTenute::RigheTenute(const QString &percorso, const QString &script, std::function<bool()> lascia)
{
    std::promise<void> presa;
    std::future<void> tenute = presa.get_future();
    m_filo = std::thread([this, percorso, script, lascia = std::move(lascia), presa = std::move(presa)]() mutable {
        try {
            if (!m_altra.open(percorso)) throw db::DbError(m_altra.error());
            m_altra.executeNative(script);
        } catch (...) {
            presa.set_exception(std::current_exception());
            return;
        }
        presa.set_value();
        for (int i = 0; i < 600 && !m_fine && !(lascia && lascia()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        try {
            m_altra.executeNative(QStringLiteral("ROLLBACK"));
        } catch (const db::DbError &) {
            // Held past the server's bound for an idle transaction: the server let them go.
        }
    });
    try {
        tenute.get();
    } catch (...) {
        m_filo.join();
        throw;
    }
}

RigheTenute::~RigheTenute()
{
    m_fine = true;
    m_filo.join();
}

PreparazioneDati::PreparazioneDati() { db::detail::esentaScritture(1); }

PreparazioneDati::~PreparazioneDati() { db::detail::esentaScritture(-1); }

int preparaDati(db::Connection &c, const QString &accessSql, const db::Params &params)
{
    const PreparazioneDati preparazione;
    return c.execute(accessSql, params);
}

bool suServer() { return qEnvironmentVariable("PELLA_ENGINE") == QLatin1String("postgres"); }

void rifiutaScrittura(db::Connection &c, const QString &tabella, const QString &evento, const QString &messaggio)
{
    const QString nome = QStringLiteral("rifiuta_%1_%2").arg(tabella.toLower(), evento.toLower());
    if (suServer()) {
        c.executeNative(QStringLiteral("create function %1() returns trigger as $$ begin raise exception '%2'; end $$ language plpgsql")
                            .arg(nome, messaggio));
        c.executeNative(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                            .arg(nome, evento, tabella.toLower()));
    } else {
        c.executeNative(QStringLiteral("create trigger %1 before %2 on %3 begin select raise(abort, '%4'); end")
                            .arg(nome, evento, tabella, messaggio));
    }
}

// A database with the schema and the reference rows: every test database is a copy of it, which
// is much faster than creating the schema again. CTest's run makes it once for every test process
// (PELLA_MODELLO); a test started by hand makes its own, once per process.
QString percorsoModello()
{
    static const QString dellaCorsa = qEnvironmentVariable("PELLA_MODELLO");
    if (!dellaCorsa.isEmpty()) return dellaCorsa;
    if (suServer()) {
        static ServerModel model;
        return model.name;
    }
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid()) throw db::DbError(QStringLiteral("cannot create a temporary folder"));
        const QString p = dir.filePath(QStringLiteral("modello.db"));
        db::Connection c;
        if (!c.open(p)) throw db::DbError(c.error());
        db::schema::createNew(c);
        c.close();
        return p;
    }();
    return path;
}

void creaModello(const QString &destinazione)
{
    if (suServer()) {
        amministra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(destinazione));
        amministra(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(destinazione, ruoloDelleProve()));
        db::Connection c;
        if (!c.open(onServer(destinazione))) throw db::DbError(c.error());
        db::schema::createNew(c);
        return;
    }
    // Made beside and renamed over the old one: a file half made is never a model.
    const QString nuovo = destinazione + QStringLiteral(".nuovo");
    QFile::remove(nuovo);
    {
        db::Connection c;
        if (!c.open(nuovo)) throw db::DbError(c.error());
        db::schema::createNew(c);
    }
    QFile::remove(destinazione);
    if (!QFile::rename(nuovo, destinazione)) throw db::DbError(QStringLiteral("cannot rename %1 to %2").arg(nuovo, destinazione));
}

void eliminaModello(const QString &destinazione)
{
    if (suServer())
        dropServerDatabase(destinazione);
    else
        QFile::remove(destinazione);
}

QString primaDifferenza(db::Connection &a, db::Connection &b)
{
    QStringList ta = a.tableNames(), tb = b.tableNames();
    for (QString &t : ta) t = t.toLower();
    for (QString &t : tb) t = t.toLower();
    ta.sort();
    tb.sort();
    if (ta != tb) return QStringLiteral("tabelle diverse: %1 / %2").arg(ta.join(u','), tb.join(u','));
    for (const QString &tabella : a.tableNames()) {
        const QString chiave = a.primaryKey(tabella);
        const QString ordine = chiave.isEmpty() ? QString() : QStringLiteral(" order by [") + chiave + u']';
        db::Query qa(&a), qb(&b);
        qa.setSql(QStringLiteral("select * from [") + tabella + u']' + ordine);
        qb.setSql(QStringLiteral("select * from [") + tabella + u']' + ordine);
        qa.open();
        qb.open();
        if (qa.recordCount() != qb.recordCount())
            return QStringLiteral("%1: %2 righe / %3").arg(tabella).arg(qa.recordCount()).arg(qb.recordCount());
        for (qa.first(), qb.first(); !qa.eof(); qa.next(), qb.next())
            for (int i = 0; i < qa.fieldCount(); ++i) {
                const QString nome = qa.fieldNameAt(i);
                const QVariant va = qa.value(i), vb = qb.fieldByName(nome).value();
                if (va.isNull() != vb.isNull() || (!va.isNull() && va != vb))
                    return QStringLiteral("%1.%2: %3 / %4").arg(tabella, nome, va.toString(), vb.toString());
            }
    }
    return {};
}

TestDatabase::TestDatabase(Kind kind) : m_conn(std::make_unique<db::Connection>())
{
    if (!m_dir.isValid()) throw db::DbError(QStringLiteral("cannot create a temporary folder"));
    if (suServer())
        m_serverDb = newServerDatabase(kind == WithSchema ? percorsoModello() : QString(), kind);
    else if (kind == WithSchema && !QFile::copy(percorsoModello(), path()))
        throw db::DbError(QStringLiteral("cannot copy the template database"));
    m_conn->setNow([] { return core::Clock::instance().now(); });
    if (!m_conn->open(path())) throw db::DbError(m_conn->error());
}

TestDatabase::~TestDatabase()
{
    m_conn.reset();
    if (m_serverDb.isEmpty()) return;
    try {
        dropServerDatabase(m_serverDb);
    } catch (...) {
        // The server went away: its folder goes at the end of the run.
    }
}

void TestDatabase::exec(const QString &nativeSql)
{
    db::Engine &motore = m_conn->engine();
    const db::AttesaServer prima = motore.attesaServer();
    if (prima.risposta != db::AttesaServer{}.risposta) return m_conn->executeNative(nativeSql);
    db::AttesaServer lunga = prima;
    lunga.risposta = LimitePreparazioneMs;
    // Only the program's side changes: nothing is sent to the server for it.
    motore.setAttesaServer(lunga);
    try {
        m_conn->executeNative(nativeSql);
    } catch (...) {
        motore.setAttesaServer(prima);
        throw;
    }
    motore.setAttesaServer(prima);
}

void TestDatabase::comeVersione(int versione)
{
    // The columns and indexes each upgrade adds, by the version it brings.
    if (versione < 30)
        exec(QStringLiteral("DROP INDEX IF EXISTS ix_finanzia_Storico_Data; CREATE INDEX ix_finanzia_Storico_Data ON finanzia (Storico, Data, Entrata, Uscita); "
                            "DROP INDEX IF EXISTS ix_FatturaScadenze_Pagate; CREATE INDEX ix_FatturaScadenze_Pagate ON FatturaScadenze (DataScadenza, Numero, Id) "
                            "WHERE DataPagamento IS NOT NULL AND Id IS NOT NULL"));
    if (versione < 29)
        exec(QStringLiteral("DROP INDEX ix_finanzia_PrimaNotaBanca; CREATE INDEX ix_finanzia_Banca_ID ON finanzia (Banca_ID)"));
    if (versione < 27) exec(QStringLiteral("DROP INDEX IF EXISTS ix_fattura_ElencoNoteCredito"));
    if (versione < 26) {
        // The flag's and date's index without the amounts (an archive of before 3 had none).
        exec(QStringLiteral("DROP INDEX IF EXISTS ix_finanzia_Storico_Data"));
        if (versione >= 3) exec(QStringLiteral("CREATE INDEX ix_finanzia_Storico_Data ON finanzia (Storico, Data)"));
    }
    if (versione < 25) exec(QStringLiteral("DROP INDEX ix_Clienti_Situazione; DROP INDEX ix_Fornitor_Situazione"));
    if (versione < 24) exec(QStringLiteral("DROP INDEX IF EXISTS ix_fattura_Num"));
    if (versione < 23) exec(QStringLiteral("DROP INDEX ix_fattura_SituazioneClienti; DROP INDEX ix_fattura_SituazioneFornitori"));
    if (versione < 22)
        exec(QStringLiteral("DROP INDEX ix_finanzia_PrimaNota; CREATE INDEX ix_finanzia_Tipologia_ID ON finanzia (Tipologia_ID)"));
    if (versione < 14)
        for (const char *t : {"Movimenti", "NotaCreditoCaricoRighe"})
            exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN IvaInScissione").arg(QLatin1String(t)));
    if (versione < 13)
        // The server keeps its own indexes of the documents still to move in place of the two of the dates.
        exec(QStringLiteral("DROP INDEX ix_finanzia_DaStoricizzare; DROP INDEX IF EXISTS ix_fattura_DaStoricizzare_Data; "
                            "DROP INDEX IF EXISTS ix_fattura_DaStoricizzare_DataRegistrazione; DROP INDEX ix_fattura_AcquistiStorici"));
    if (versione < 12)
        exec(QStringLiteral("DROP INDEX ix_Fornitor_Iva_File; DROP INDEX ix_Fornitor_CodFiscale_File; DROP INDEX ix_fattura_NumeroCarico_Data"));
    if (versione < 11) exec(QStringLiteral("ALTER TABLE fattura DROP COLUMN IvaScissione"));
    if (versione < 10)
        for (const char *t : {"Movimenti", "NotaCreditoCaricoRighe"})
            exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN RettificaIva").arg(QLatin1String(t)));
    m_conn->engine().setUserVersion(versione);
}

void TestDatabase::amministra(const QString &nativeSql)
{
    if (m_serverDb.isEmpty()) return exec(nativeSql);
    LinkAmministratore(indirizzoAmministratore(m_serverDb)).esegui(nativeSql);
}

QString TestDatabase::percorsoAmministratore() const
{
    return m_serverDb.isEmpty() ? path() : indirizzoAmministratore(m_serverDb);
}

QString TestDatabase::path() const
{
    return m_serverDb.isEmpty() ? m_dir.filePath(QStringLiteral("test.db")) : onServer(m_serverDb);
}

struct Sentinella::Dati {
    std::mutex m;
    std::condition_variable finito;
    bool fatto = false;
    std::thread guardia;
};

Sentinella::Sentinella(int secondi) : d(std::make_unique<Dati>())
{
    // Named now, on the test's thread: QTest's state is not for another thread to read.
    const QByteArray classe = qgetenv("PELLA_TEST_CLASSE");
    const QByteArray chi = (classe.isEmpty() ? QCoreApplication::applicationName().toUtf8() : classe) + "::"
                           + QByteArray(QTest::currentTestFunction() ? QTest::currentTestFunction() : "?") + '('
                           + QByteArray(QTest::currentDataTag() ? QTest::currentDataTag() : "") + ')';
    Dati *dati = d.get();
    d->guardia = std::thread([dati, chi, secondi] {
        std::unique_lock lock(dati->m);
        if (dati->finito.wait_for(lock, std::chrono::seconds(secondi), [dati] { return dati->fatto; })) return;
        std::fprintf(stderr, "FAIL!  : %s still waiting after %d s: the bound it tests no longer ends the wait\n", chi.constData(),
                     secondi);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(1);
    });
}

Sentinella::~Sentinella()
{
    {
        std::lock_guard lock(d->m);
        d->fatto = true;
    }
    d->finito.notify_all();
    d->guardia.join();
}

QString erroreDi(const std::function<void()> &azione)
{
    try {
        azione();
    } catch (const db::DbError &e) {
        return e.message().isEmpty() ? QStringLiteral("DbError senza messaggio") : e.message();
    } catch (const std::exception &e) {
        const QString testo = QString::fromUtf8(e.what());
        return testo.isEmpty() ? QStringLiteral("eccezione senza testo") : testo;
    } catch (...) {
        return QStringLiteral("eccezione sconosciuta");
    }
    return {};
}

QString predicatiDellaTransazioneInCorso(const QString &pid)
{
    return QStringLiteral("select count(*) from pg_locks l where l.pid = %1 and l.mode = 'SIReadLock' and l.virtualtransaction = "
                          "(select v.virtualtransaction from pg_locks v where v.pid = %1 and v.locktype = 'virtualxid' "
                          "and v.granted limit 1)")
        .arg(pid);
}

AttesaVista osservaAttesaDiBlocco(const QString &indirizzo, qint64 pid, int ms, std::stop_token fermo)
{
    db::Connection c;
    if (!c.open(indirizzo)) throw db::DbError(c.error());
    AttesaVista vista;
    // Not given: the one session of this database seen waiting.
    for (int i = 0; pid <= 0 && i < 6000 && !fermo.stop_requested(); ++i) {
        pid = c.scalar(QStringLiteral("select coalesce(min(pid), 0) from pg_stat_activity where datname = current_database() "
                                      "and wait_event_type = 'Lock'"))
                  .toLongLong();
        if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid <= 0) return vista;
    const db::Params chi{{QStringLiteral(":p"), pid}};
    const auto attende = [&] {
        return c.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'"), chi)
                   .toLongLong()
            > 0;
    };
    bool vistaAttendere = false;
    for (int i = 0; i < 6000 && !fermo.stop_requested() && !vistaAttendere; ++i) {
        vistaAttendere = attende();
        if (!vistaAttendere) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!vistaAttendere) return vista;
    // A statement of an action may wait inside its transaction for a moment before it gives way
    // (`AttesaServer::bloccoInTransazione`): the looks begin past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int fatto = 0; fatto < ms && !fermo.stop_requested(); fatto += 100) {
        if (attende()) {
            ++vista.attese;
            if (c.scalar(predicatiDellaTransazioneInCorso(QStringLiteral(":p")), chi).toLongLong() > 0)
                ++vista.conPredicati;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return vista;
}

FiloDiProva::FiloDiProva(std::function<void(std::stop_token)> corpo, std::function<void()> lascia)
    : m_lascia(std::move(lascia)),
      m_filo([this, corpo = std::move(corpo)](std::stop_token fermo) { m_errore = erroreDi([&] { corpo(fermo); }); })
{
}

FiloDiProva::~FiloDiProva()
{
    if (!m_filo.joinable()) return;
    if (m_lascia) {
        // The test ended early: what the thread waits for is let go, whatever that throws.
        erroreDi(m_lascia);
    }
    m_filo.request_stop();
    m_filo.join();
}

void FiloDiProva::join()
{
    if (m_filo.joinable()) m_filo.join();
}

} // namespace testing_support
