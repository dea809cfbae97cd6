#include "tst_attese.h"

#include "db/Attesa.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Transaction.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/SalvaRighe.h"
#include "support/Inoltro.h"
#include "support/ServerProprio.h"
#include "support/TestCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

// Named, not anonymous: the test program's sources share unity batches.
namespace attese {

qint64 contaRighe(db::Connection &c, const QString &sql, const db::Params &p = {}) { return c.scalar(sql, p).toLongLong(); }

std::unique_ptr<db::Connection> nuovaPostazione(TestDatabase &d)
{
    auto c = std::make_unique<db::Connection>();
    if (!c->open(d.path())) throw db::DbError(c->error());
    return c;
}

// An invoice of customer 1, as the editor stores a new one.
qint64 fatturaDaAttendere(db::Connection &c)
{
    preparaDati(c, "insert into Clienti (Id, Cognome) values (1, 'Rossi')");
    c.engine().keysFollowRows();
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 id = documenti::nuovoDocumento(c, n).id;
    preparaDati(c, "update fattura set Cliente_ID = 1 where ID = :id", {{":id", id}});
    return id;
}

// The invoice's save as the editor makes it: its header first, then its note.
documenti::EsitoRighe salvaNota(db::Connection &c, qint64 f, const QString &nota)
{
    return documenti::salvaRighe(c, documenti::Documento::FatturaVendita, f, [&] {
        c.execute("update fattura set Note = :n where ID = :f", {{":n", nota}, {":f", f}});
        return true;
    });
}

// Until `sql` counts at least one row, a minute at most (a bound for a hang, not a judge of speed).
bool finche(db::Connection &c, const QString &sql, const db::Params &p = {})
{
    for (int i = 0; i < 6000; ++i) {
        if (contaRighe(c, sql, p) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// psql, installed with the server: whoever manages it runs the README's scripts with it.
QString psql() { return QStandardPaths::findExecutable(QStringLiteral("psql")); }

// Runs `sql` with psql on `indirizzo` as whoever manages the server runs a script (on its
// standard input, stopping at the first error); psql's words when it fails, else empty.
QString conPsql(const QString &indirizzo, const QByteArray &sql)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(psql(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                     QStringLiteral("-d"), indirizzo});
    if (!p.waitForStarted()) return QStringLiteral("psql did not start");
    p.write(sql);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAll()) + QStringLiteral(" (psql failed)");
    return QString();
}

// The administrator's script of the office's right over stuck sessions, as it travels beside
// the program.
QByteArray scriptSessioni()
{
    QFile f(QStringLiteral(":/schema/server/sessioni.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("sessioni.sql is not among the program's resources"));
    return f.readAll();
}

// The administrator's steps of the tests (roles made, the database given to the office, its
// opening, the shipped script run, the server's bound set): all on the administrator's link,
// through these two and the fixture's address for the administrator alone.
void comeAmministratore(TestDatabase &d, const QString &sql) { d.amministra(sql); }
QString scriptComeAmministratore(TestDatabase &d, const QByteArray &sql) { return conPsql(d.percorsoAmministratore(), sql); }

// A role of the test's own on the tests' server, made once (roles are the cluster's: named after
// the process, so that tests running at once do not share them).
QString ruoloDiProva(TestDatabase &d, const char *nome)
{
    const QString ruolo = QStringLiteral("pella_%1_%2").arg(QLatin1String(nome)).arg(QCoreApplication::applicationPid());
    comeAmministratore(d, QStringLiteral("DO $$ BEGIN IF to_regrole('%1') IS NULL THEN CREATE ROLE %1 LOGIN; END IF; END $$").arg(ruolo));
    return ruolo;
}

// The idle bound of the administrator's function, the server's own: the tests' workstations
// count 2 s for theirs.
constexpr int kLimiteServerMs = 2000;

// The office as the README sets the server up: the archive's database belongs to the office's
// role, an administrator's opening gives it the archive's tables (and goes no further: the
// program does not work as an administrator), and (`conScript`) the
// administrator's script of the right over stuck sessions is run as the README says, its bound
// set as the tests' workstations count theirs. The office's role.
QString ufficioDi(TestDatabase &d, bool conScript = true)
{
    const QString ufficio = ruoloDiProva(d, "ufficio");
    comeAmministratore(d, QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %s', current_database(), '%1'); END $$")
                              .arg(ufficio));
    // The fixture's own link, as a second person of the office is: a member of its role.
    comeAmministratore(d, QStringLiteral("GRANT %1 TO %2").arg(ufficio, ruoloDelleProve()));
    {
        db::Connection amministratore;
        if (amministratore.open(d.percorsoAmministratore())) throw db::DbError(QStringLiteral("the program worked as an administrator"));
    }
    if (!conScript) return ufficio;
    const QString detto = scriptComeAmministratore(d, scriptSessioni());
    if (!detto.isEmpty()) throw db::DbError(detto);
    comeAmministratore(d, QStringLiteral("UPDATE pella_sessioni.impostazioni SET limite_ms = %1").arg(kLimiteServerMs));
    return ufficio;
}

// A workstation of the office: a link of its own as `ruolo`, its idle bound `limite`.
std::unique_ptr<db::Connection> postazioneDi(TestDatabase &d, const QString &ruolo, int limite = 2000)
{
    auto c = std::make_unique<db::Connection>();
    if (!c->open(d.path() + QStringLiteral(" user=") + ruolo)) throw db::DbError(c->error());
    db::AttesaServer attesa = c->engine().attesaServer();
    attesa.transazioneInattiva = limite;
    c->engine().setAttesaServer(attesa);
    return c;
}

// A save of invoice `f`'s note by the office's workstation, waiting for a live colleague that
// holds the invoice in its transaction until `lascia` (or the test's end).
class SalvataggioTrattenuto {
public:
    SalvataggioTrattenuto(TestDatabase &d, const QString &ufficio, qint64 f)
        : m_salva(postazioneDi(d, ufficio)), m_tiene(postazioneDi(d, ufficio, 600000))
    {
        m_tenuta.emplace(*m_tiene);
        m_tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});
        m_azione.emplace([this, f] { esito = salvaNota(*m_salva, f, QStringLiteral("altra")); }, [this] { m_tenuta.reset(); });
    }
    // The colleague rolls back; the save's end waited for. Its refusal's words, if any.
    QString lascia()
    {
        m_tenuta->rollback();
        m_tenuta.reset();
        m_azione->join();
        return m_azione->errore();
    }
    documenti::EsitoRighe esito;

private:
    std::unique_ptr<db::Connection> m_salva;
    std::unique_ptr<db::Connection> m_tiene;
    std::optional<db::Transaction> m_tenuta;
    std::optional<FiloDiProva> m_azione;
};

// A colleague's psql holding invoice `fattura` inside its transaction (its note `nota`) and
// reading `righe` long rows after it, named `nome` in the server's list; then committing.
// Stopped, resumed and ended by the test, whatever it does.
class Lettore {
public:
    Lettore(const QString &indirizzo, const QString &nome, qint64 fattura, const QString &nota, int righe)
        : m_nome(nome)
    {
        m_psql.setStandardOutputFile(QProcess::nullDevice());
        m_psql.setStandardErrorFile(QProcess::nullDevice());
        m_psql.start(psql(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                              QStringLiteral("-d"), indirizzo + QStringLiteral(" application_name=") + nome, QStringLiteral("-c"),
                              QStringLiteral("BEGIN; UPDATE fattura SET Note = '%1' WHERE ID = %2; SELECT pg_sleep(1); "
                                             "SELECT g, repeat('x', 200) FROM generate_series(1, %3) g; COMMIT")
                                  .arg(nota)
                                  .arg(fattura)
                                  .arg(righe)});
    }
    ~Lettore()
    {
        riprendi();
        m_psql.kill();
        m_psql.waitForFinished();
    }
    Lettore(const Lettore &) = delete;
    Lettore &operator=(const Lettore &) = delete;

    // Until the server sends it rows (a minute at most): it holds the invoice by then.
    bool legge(db::Connection &c)
    {
        return m_psql.waitForStarted()
               && finche(c, QStringLiteral("select count(*) from pg_stat_activity where application_name = '%1' "
                                           "and query like '%generate_series%' and state = 'active'")
                                .arg(m_nome));
    }
    bool ferma() { return ::kill(pid_t(m_psql.processId()), SIGSTOP) == 0; }
    void riprendi() { ::kill(pid_t(m_psql.processId()), SIGCONT); }
    // Its session is still on the server.
    bool collegato(db::Connection &c)
    {
        return contaRighe(c, QStringLiteral("select count(*) from pg_stat_activity where application_name = '%1'").arg(m_nome)) > 0;
    }
    // Until it ended on its own (ten minutes at most): whether psql ended well.
    bool finisce()
    {
        return m_psql.waitForFinished(600000) && m_psql.exitStatus() == QProcess::NormalExit && m_psql.exitCode() == 0;
    }

private:
    QString m_nome;
    QProcess m_psql;
};

// The name the server lists the link by through which a waiting workstation looks at who holds
// what it waits for.
const QString kOcchiata = QStringLiteral("pellavantoria: chi trattiene i dati attesi");

// Until the waiting workstation has looked `volte` times at who holds what it waits for, each
// look a statement of that link (two minutes at most); false when it never did.
bool guarda(db::Connection &c, int volte)
{
    QSet<QString> occhiate;
    for (int i = 0; i < 12000 && occhiate.size() < volte; ++i) {
        const QVariant inizio = c.scalar(QStringLiteral("select max(query_start)::text from pg_stat_activity where application_name = '%1'")
                                             .arg(kOcchiata));
        if (!inizio.isNull()) occhiate.insert(inizio.toString());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return occhiate.size() >= volte;
}

} // namespace attese

using namespace attese;

// Another workstation holds the invoice for longer than a row is waited for inside a transaction:
// the save waiting for it keeps no serializable transaction open meanwhile (no predicate lock of
// its own on the server, which would make the server keep everybody else's too), and it saves
// once the invoice is free.
void TestAttesePostazioni::attesaSenzaTransazioneSerializzabile()
{
    if (!suServer()) QSKIP("a file's writers wait before their transaction begins");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    auto salva = nuovaPostazione(d);
    auto tiene = nuovaPostazione(d);
    const qint64 pid = contaRighe(*salva, "select pg_backend_pid()");
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(*tiene);
    tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});

    QString errore;
    documenti::EsitoRighe esito;
    std::atomic<bool> finita{false};
    std::thread azione([&] {
        try {
            esito = salvaNota(*salva, f, QStringLiteral("altra"));
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        finita = true;
    });
    // However the test ends, the holder lets go and the save's thread is joined.
    const auto unisci = qScopeGuard([&] {
        tenuta.reset();
        if (azione.joinable()) azione.join();
    });
    const db::Params chi{{":p", pid}};
    const QString aspetta = QStringLiteral("select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'");
    QVERIFY2(finche(d.conn(), aspetta, chi), "the save never waited for the invoice");
    // The wait first seen may be the short one inside the transaction
    // (`AttesaServer::bloccoInTransazione`), which a busy machine stretches past a look: the looks
    // begin past it, as osservaAttesaDiBlocco's do, and go on for a second and a half.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int attese = 0;
    for (int i = 0; i < 15; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const bool inAttesa = contaRighe(d.conn(), aspetta, chi) > 0;
        const qint64 predicati = contaRighe(d.conn(), predicatiDellaTransazioneInCorso(QStringLiteral(":p")), chi);
        if (inAttesa) ++attese;
        if (inAttesa && predicati > 0) QFAIL("the save waits for the invoice inside a serializable transaction");
    }
    QVERIFY2(attese > 0, "the save was not seen waiting");
    QVERIFY(!finita);
    tenuta->rollback();
    tenuta.reset();
    azione.join();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
}

// The invoice waited for outside the transaction, then the save refused by the archive (a rule's
// trigger) once it is free: the user is told the rule's words, nothing of the save stays, and
// the wait's own run of the statement stored nothing either.
void TestAttesePostazioni::attesaPoiScritturaRifiutata()
{
    if (!suServer()) QSKIP("a file's writers wait before their transaction begins");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    d.exec("CREATE FUNCTION rifiuta_nota() RETURNS trigger AS $$ BEGIN IF NEW.Note = 'rifiutata' THEN "
           "RAISE EXCEPTION 'nota rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
           "CREATE TRIGGER rifiuta_nota BEFORE UPDATE ON fattura FOR EACH ROW EXECUTE FUNCTION rifiuta_nota()");
    auto salva = nuovaPostazione(d);
    auto tiene = nuovaPostazione(d);
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(*tiene);
    tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});
    const qint64 pid = contaRighe(*salva, "select pg_backend_pid()");
    FiloDiProva libera([&](std::stop_token fermo) {
        // Let go once the save waits for the invoice (a minute at most).
        for (int i = 0; i < 6000 && !fermo.stop_requested(); ++i) {
            if (contaRighe(d.conn(), "select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'",
                           {{":p", pid}}) > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tenuta->rollback();
    });
    const QString errore = erroreDi([&] { salvaNota(*salva, f, QStringLiteral("rifiutata")); });
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(errore.contains(QStringLiteral("nota rifiutata")), qPrintable(errore));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString());
    QCOMPARE(salva->transactionDepth(), 0);
}

// A colleague's workstation stops (a debugger, a frozen program) while the server sends it rows,
// inside a transaction that holds the invoice, on the server's own computer (a local socket: no
// network bound applies, and the server cannot end a statement blocked on its client). The
// office's save waiting for the invoice looks every second at who holds it: that session, seen
// stuck by the server for its bound, is ended through the administrator's function, and the save
// stores the invoice. So too when the save meets the invoice only through its own earlier
// work (a working table it filled): the wait then runs the whole action in read committed, and
// that wait looks at who holds what it waits for as the statement's does (not refused at 30 s).
void TestAttesePostazioni::lettoreFermoLiberatoAlLimite_data()
{
    QTest::addColumn<bool>("soloLAzione");
    QTest::newRow("the statement meets it") << false;
    QTest::newRow("only the whole action meets it") << true;
}

void TestAttesePostazioni::lettoreFermoLiberatoAlLimite()
{
    if (!suServer()) QSKIP("a file has no session to stop");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    QFETCH(bool, soloLAzione);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    const QString ufficio = ufficioDi(d);
    if (soloLAzione)
        comeAmministratore(d, QStringLiteral("CREATE TABLE lavoro_azione (Ref INTEGER); ALTER TABLE lavoro_azione OWNER TO %1")
                                  .arg(ufficio));
    Lettore lettore(d.path() + QStringLiteral(" user=") + ufficio, QStringLiteral("lettore_fermo"), f, QStringLiteral("ferma"), 2000000);
    QVERIFY2(lettore.legge(d.conn()), "the reader never began");
    // It stops while the server is about to send its rows.
    QVERIFY(lettore.ferma());
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'lettore_fermo' "
                              "and wait_event = 'ClientWrite'"),
             "the server never waited for the stopped reader");
    auto salva = postazioneDi(d, ufficio);
    documenti::EsitoRighe esito;
    const QString errore = erroreDi([&] {
        if (!soloLAzione) {
            esito = salvaNota(*salva, f, QStringLiteral("altra"));
            return;
        }
        db::inTransaction(*salva, [&] {
            salva->execute("insert into lavoro_azione (Ref) values (:f)", {{":f", f}});
            salva->execute("update fattura set Note = 'altra' where ID in (select Ref from lavoro_azione)");
        });
    });
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    if (!soloLAzione) QVERIFY(esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
    if (soloLAzione) QCOMPARE(contaRighe(d.conn(), "select count(*) from lavoro_azione"), qint64(1));
    // Its session was ended (the server takes a moment to drop it from its list).
    QVERIFY2(finche(d.conn(), "select 1 where not exists (select 1 from pg_stat_activity where application_name = 'lettore_fermo')"),
             "the stopped reader's session was not ended");
}

// The same stopped reader holds another invoice, while the save waits for one a live colleague
// holds: it holds nothing the save waits for, and is never ended however long the save looks.
void TestAttesePostazioni::lettoreFermoCheNonTrattieneRestaAperto()
{
    if (!suServer()) QSKIP("a file has no session to stop");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 g = documenti::nuovoDocumento(d.conn(), n).id;
    const QString ufficio = ufficioDi(d);
    Lettore lettore(d.path() + QStringLiteral(" user=") + ufficio, QStringLiteral("lettore_fermo"), g, QStringLiteral("ferma"), 2000000);
    QVERIFY2(lettore.legge(d.conn()), "the reader never began");
    QVERIFY(lettore.ferma());
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'lettore_fermo' "
                              "and wait_event = 'ClientWrite'"),
             "the server never waited for the stopped reader");
    SalvataggioTrattenuto salvataggio(d, ufficio, f);
    // Looked at for three idle bounds (of 2 s) after its first look.
    QVERIFY2(guarda(d.conn(), 7), "the waiting save never looked at who held the invoice");
    QVERIFY2(lettore.collegato(d.conn()), "the stopped reader holding another invoice was ended");
    const QString errore = salvataggio.lascia();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(salvataggio.esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
    QVERIFY2(lettore.collegato(d.conn()), "the stopped reader holding another invoice was ended");
}

// A colleague reads a long result through a slow link (a relay of the test's that forwards 64 kB
// a second), inside a transaction that holds another invoice: its session sits sending rows
// nearly all the time, as a stopped one would. The save waiting for an invoice a live colleague
// holds never ends it; the reader ends its read and its transaction stores its note.
void TestAttesePostazioni::lettoreLentoNonEChiuso()
{
    if (!suServer()) QSKIP("a file has no session to end");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 g = documenti::nuovoDocumento(d.conn(), n).id;
    const QString ufficio = ufficioDi(d);
    Inoltro lento(d.path() + QStringLiteral(" user=") + ufficio);
    lento.rallenta(64 * 1024);
    Lettore lettore(lento.indirizzo(), QStringLiteral("lettore_lento"), g, QStringLiteral("lenta"), 100000);
    QVERIFY2(lettore.legge(d.conn()), "the reader never began");
    SalvataggioTrattenuto salvataggio(d, ufficio, f);
    QVERIFY2(guarda(d.conn(), 7), "the waiting save never looked at who held the invoice");
    QVERIFY2(lettore.collegato(d.conn()), "the slow reader was ended");
    const QString errore = salvataggio.lascia();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(salvataggio.esito.salvato);
    lento.rallenta(0);
    QVERIFY2(lettore.finisce(), "the slow reader's read or its commit failed: its session was ended");
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(g)).toString(), QString("lenta"));
}

void TestAttesePostazioni::serverChiudeIlFermoNonIlLento_data()
{
    QTest::addColumn<bool>("fermo");
    QTest::newRow("stopped reader") << true;
    QTest::newRow("slow reader") << false;
}

// Over TCP the server tells a stopped workstation from a slow one by itself: the session's TCP
// user timeout, the idle bound the workstation sets at its connection, counts from the last time
// the workstation's window opened. A workstation of the office reads a long result inside a
// transaction holding the row a colleague's save waits for. Its path stopped (a relay that
// forwards nothing while its system still acknowledges, as a stopped program's does): the server
// ends its session and the save stores the row. Its path slow (the relay forwards 256 kB a
// second): nothing ends it, not even the office's function; the save is refused at its bound
// saying that another holds the data, and the reader's transaction is stored once it has read all.
void TestAttesePostazioni::serverChiudeIlFermoNonIlLento()
{
    if (!suServer()) QSKIP("a file has no network link");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    QFETCH(bool, fermo);
    CoreSeams seams;
    ServerProprio server(true);
    {
        LinkAmministratore amministratore(server.indirizzoAmministratore());
        amministratore.esegui(QStringLiteral("CREATE ROLE ufficio LOGIN"));
        amministratore.esegui(QStringLiteral("CREATE DATABASE archivio OWNER ufficio"));
    }
    const QString detto = conPsql(server.indirizzoAmministratore(QStringLiteral("archivio")), scriptSessioni());
    QVERIFY2(detto.isEmpty(), qPrintable(detto));
    const QString comeUfficio = server.indirizzo(QStringLiteral("archivio")) + QStringLiteral(" user=ufficio");
    db::Connection osserva;
    QVERIFY2(osserva.open(comeUfficio), qPrintable(osserva.error()));
    {
        db::Connection c;
        QVERIFY2(c.open(comeUfficio), qPrintable(c.error()));
        c.executeNative(QStringLiteral("CREATE TABLE conti (id bigint PRIMARY KEY, nota text); INSERT INTO conti VALUES (1, '')"));
    }
    Inoltro via(server.indirizzoTcp(QStringLiteral("archivio"), QStringLiteral("ufficio")));
    if (!fermo) via.rallenta(256 * 1024);
    std::atomic<bool> legge{false};
    FiloDiProva lettore(
        [&] {
            db::Connection c;
            if (!c.open(via.indirizzo())) throw db::DbError(c.error());
            db::AttesaServer attesa = c.engine().attesaServer();
            attesa.transazioneInattiva = 2000;
            c.engine().setAttesaServer(attesa);
            db::Transaction t(c);
            c.execute(QStringLiteral("update conti set nota = 'tiene' where id = 1"));
            // A second first, for the test to stop the path before the rows come.
            const auto righe = c.engine().prepare(
                QStringLiteral("select g, repeat('x', 200) from (select pg_sleep(1)) s, generate_series(1, 400000) g"));
            while (righe->step()) legge = true;
            t.commit();
        },
        [&] {
            via.rallenta(0);
            via.riprendi();
        });
    const QString tcp = QStringLiteral("select count(*) from pg_stat_activity where client_port > 0 and usename = 'ufficio'");
    QVERIFY2(finche(osserva, tcp + QStringLiteral(" and query like '%generate_series%'")), "the reader never began");
    if (fermo) via.ferma();
    QVERIFY2(finche(osserva, tcp + QStringLiteral(" and wait_event = 'ClientWrite'")), "the server never sent the reader its rows");
    db::Connection salva;
    QVERIFY2(salva.open(comeUfficio), qPrintable(salva.error()));
    db::AttesaServer attesa = salva.engine().attesaServer();
    attesa.transazioneInattiva = 2000;
    attesa.ripetizioni = 12000;
    salva.engine().setAttesaServer(attesa);
    const QString errore = erroreDi([&] {
        db::inTransaction(salva, [&] { salva.execute(QStringLiteral("update conti set nota = 'salvata' where id = 1")); });
    });
    if (fermo) {
        QVERIFY2(errore.isEmpty(), qPrintable(QStringLiteral("the save waiting for the stopped reader was refused: ") + errore));
        QCOMPARE(osserva.scalar(QStringLiteral("select nota from conti where id = 1")).toString(), QStringLiteral("salvata"));
        QVERIFY2(finche(osserva, QStringLiteral("select 1 where (") + tcp + QStringLiteral(") = 0")),
                 "the stopped reader's session was not ended");
        via.riprendi();
        lettore.join();
        QVERIFY2(!lettore.errore().isEmpty(), "the stopped reader's transaction went on");
        return;
    }
    QVERIFY2(errore.startsWith(QStringLiteral("Un'altra postazione tiene occupati gli stessi dati")),
             qPrintable(QStringLiteral("the save waiting for the slow reader was not refused as held: ") + errore));
    QVERIFY2(contaRighe(osserva, tcp) == 1, "the slow reader was ended");
    via.rallenta(0);
    lettore.join();
    QVERIFY2(lettore.errore().isEmpty(), qPrintable(QStringLiteral("the slow reader was ended: ") + lettore.errore()));
    QVERIFY2(legge, "the slow reader read nothing");
    QCOMPARE(osserva.scalar(QStringLiteral("select nota from conti where id = 1")).toString(), QStringLiteral("tiene"));
}

namespace attese {

// A statement `sql` of psql as `indirizzo`'s role, named `nome` (one that waits for what another
// holds), ended with the test.
class InAttesa {
public:
    InAttesa(const QString &indirizzo, const QString &nome, const QString &sql)
    {
        m_psql.setStandardOutputFile(QProcess::nullDevice());
        m_psql.setStandardErrorFile(QProcess::nullDevice());
        m_psql.start(psql(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"),
                              indirizzo + QStringLiteral(" application_name=") + nome, QStringLiteral("-c"), sql});
    }
    // Its update of invoice `fattura`.
    InAttesa(const QString &indirizzo, const QString &nome, qint64 fattura)
        : InAttesa(indirizzo, nome, QStringLiteral("UPDATE fattura SET Note = 'attesa' WHERE ID = %1").arg(fattura))
    {
    }
    ~InAttesa()
    {
        m_psql.kill();
        m_psql.waitForFinished();
    }
    InAttesa(const InAttesa &) = delete;
    InAttesa &operator=(const InAttesa &) = delete;

private:
    QProcess m_psql;
};

// The server process of the session named `nome` in `c`'s database (0 when none).
qint64 pidDi(db::Connection &c, const QString &nome)
{
    return c.scalar(QStringLiteral("select coalesce(max(pid), 0) from pg_stat_activity where application_name = '%1'").arg(nome))
        .toLongLong();
}

// One call of the administrator's function by `c` for its statement `attesa`: a row for each
// session it named, its server process, " chiusa" after one it ended.
QStringList chiama(db::Connection &c, qint64 attesa)
{
    const auto st = c.engine().prepare(QStringLiteral("SELECT pid, chiusa FROM pella_sessioni.bloccanti_fermi(CAST(? AS integer))"));
    st->bind(1, attesa);
    QStringList righe;
    while (st->step()) righe << st->value(0).toString() + (st->value(1).toInt() ? QStringLiteral(" chiusa") : QString());
    return righe;
}

// The calls of a session's function made by `quanti` links of `indirizzo` at once, each every
// fifth of a second, for statement `attesa`: until one ended a session (`finoAllaChiusura`) or
// `perMs` passed since the first began. Each by when it began and ended (ms since the first began).
struct Chiamata {
    qint64 inizio = 0;
    qint64 fine = 0;
    QStringList righe;
    bool chiusa() const { return righe.join(u'|').contains(QStringLiteral(" chiusa")); }
};
std::vector<Chiamata> chiamate(const QString &indirizzo, qint64 attesa, int quanti, qint64 perMs, bool finoAllaChiusura)
{
    std::mutex m;
    std::vector<Chiamata> fatte;
    std::atomic<bool> chiusa{false};
    QElapsedTimer tempo;
    tempo.start();
    std::vector<std::unique_ptr<FiloDiProva>> fili;
    for (int i = 0; i < quanti; ++i)
        fili.push_back(std::make_unique<FiloDiProva>([&](std::stop_token fermo) {
            db::Connection c;
            if (!c.open(indirizzo)) throw db::DbError(c.error());
            while (!fermo.stop_requested() && tempo.elapsed() < perMs && !(finoAllaChiusura && chiusa)) {
                Chiamata fatta;
                fatta.inizio = tempo.elapsed();
                fatta.righe = chiama(c, attesa);
                fatta.fine = tempo.elapsed();
                if (fatta.chiusa()) chiusa = true;
                {
                    const std::lock_guard<std::mutex> l(m);
                    fatte.push_back(fatta);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }));
    for (auto &f : fili) {
        f->join();
        if (!f->errore().isEmpty()) throw db::DbError(f->errore());
    }
    std::sort(fatte.begin(), fatte.end(), [](const Chiamata &a, const Chiamata &b) { return a.inizio < b.inizio; });
    return fatte;
}

// Of `fatte`, the first that ended a session (none: null).
const Chiamata *primaChiusura(const std::vector<Chiamata> &fatte)
{
    for (const Chiamata &c : fatte)
        if (c.chiusa()) return &c;
    return nullptr;
}

// What holds an invoice and what waits for it (fermaSoloPerIlServer).
enum class CasoFermo {
    Fermo,     // a stopped reader; a row of it waited for by the caller's role
    Pausa,     // the same, looked at once and then not for seconds
    Tabella,   // the same, its table waited for by a LOCK TABLE of the caller's role
    Lento,     // a live reader through a slow link, its row waited for
    AltroRuolo // a stopped reader, its row waited for by another login role of the office
};

} // namespace attese

// The right the administrator's function gives the office, and nothing more. The office's role has
// no right to end another role's session (it is refused), and through the function it cannot end
// a stuck session of a role outside the office that holds what it waits for, nor one of another
// archive on the same server; it can end the stuck session of a colleague (a role member of the
// office's, as the README makes a second user) that holds what its statement waits for, once the
// server has seen it stopped for its bound.
void TestAttesePostazioni::dirittoDiChiudereSoloNellUfficio()
{
    if (!suServer()) QSKIP("a file has no session to end");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    TestDatabase altro(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 g = documenti::nuovoDocumento(d.conn(), n).id;
    const qint64 h = fatturaDaAttendere(altro.conn());
    const QString ufficio = ufficioDi(d);
    const QString estraneo = ruoloDiProva(d, "estraneo");
    const QString segreteria = ruoloDiProva(d, "segreteria");
    comeAmministratore(d, QStringLiteral("GRANT %1 TO %2; GRANT SELECT, UPDATE ON fattura TO %3").arg(ufficio, segreteria, estraneo));
    comeAmministratore(altro, QStringLiteral("GRANT SELECT, UPDATE ON fattura TO %1").arg(ufficio));
    const QString qui = d.path() + QStringLiteral(" user=");
    const QString la = altro.path() + QStringLiteral(" user=");
    // Each holder stopped while the server sends it rows, a statement of the office waiting for it.
    Lettore diEstraneo(qui + estraneo, QStringLiteral("fermo_estraneo"), f, QStringLiteral("estraneo"), 2000000);
    Lettore diSegreteria(qui + segreteria, QStringLiteral("fermo_segreteria"), g, QStringLiteral("segreteria"), 2000000);
    Lettore inAltroArchivio(la + ufficio, QStringLiteral("fermo_altrove"), h, QStringLiteral("altrove"), 2000000);
    for (Lettore *l : {&diEstraneo, &diSegreteria}) {
        QVERIFY2(l->legge(d.conn()), "a reader never began");
        QVERIFY(l->ferma());
    }
    QVERIFY2(inAltroArchivio.legge(altro.conn()), "the other archive's reader never began");
    QVERIFY(inAltroArchivio.ferma());
    const QString attende = QStringLiteral("select count(*) from pg_stat_activity where application_name = '%1' and wait_event_type = 'Lock'");
    InAttesa attesaF(qui + ufficio, QStringLiteral("attende_f"), f);
    InAttesa attesaG(qui + ufficio, QStringLiteral("attende_g"), g);
    InAttesa attesaH(la + ufficio, QStringLiteral("attende_h"), h);
    QVERIFY2(finche(d.conn(), attende.arg(QStringLiteral("attende_f"))), "the office never waited for invoice f");
    QVERIFY2(finche(d.conn(), attende.arg(QStringLiteral("attende_g"))), "the office never waited for invoice g");
    QVERIFY2(finche(altro.conn(), attende.arg(QStringLiteral("attende_h"))), "the office never waited in the other archive");
    for (const QString &fermo : {QStringLiteral("fermo_estraneo"), QStringLiteral("fermo_segreteria")})
        QVERIFY2(finche(d.conn(), QStringLiteral("select count(*) from pg_stat_activity where application_name = '%1' "
                                                 "and wait_event = 'ClientWrite'").arg(fermo)),
                 qPrintable(fermo + QStringLiteral(" never stopped reading")));

    db::Connection comeUfficio;
    QVERIFY2(comeUfficio.open(qui + ufficio), qPrintable(comeUfficio.error()));
    // No right of its own over another role's session.
    const QString diretto = erroreDi([&] {
        comeUfficio.scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pidDi(d.conn(), QStringLiteral("fermo_estraneo"))));
    });
    QVERIFY2(diretto.contains(QLatin1String("42501")), qPrintable(QStringLiteral("the office ended a session of another role: ") + diretto));
    // Through the function, called as the program calls it past the server's bound: the role
    // outside the office is never named nor ended, nor a statement of another archive or its holder.
    const qint64 f_attende = pidDi(d.conn(), QStringLiteral("attende_f"));
    for (const Chiamata &c : chiamate(qui + ufficio, f_attende, 1, kLimiteServerMs + 1500, false))
        QVERIFY2(c.righe.isEmpty(),
                 qPrintable(QStringLiteral("the function named a session of a role outside the office: ") + c.righe.join(u',')));
    const qint64 h_attende = pidDi(altro.conn(), QStringLiteral("attende_h"));
    for (const Chiamata &c : chiamate(qui + ufficio, h_attende, 1, kLimiteServerMs + 1500, false))
        QVERIFY2(c.righe.isEmpty(), "the function named a session of another archive");
    // The colleague holding what its statement waits for: named at once, ended past the bound.
    const qint64 g_attende = pidDi(d.conn(), QStringLiteral("attende_g"));
    const QString fermo = QString::number(pidDi(d.conn(), QStringLiteral("fermo_segreteria")));
    QCOMPARE(chiama(comeUfficio, g_attende), QStringList{fermo});
    const auto fatte = chiamate(qui + ufficio, g_attende, 1, 60000, true);
    const Chiamata *chiusa = primaChiusura(fatte);
    QVERIFY2(chiusa, "the colleague's stuck session was not ended");
    QCOMPARE(chiusa->righe, QStringList{fermo + QStringLiteral(" chiusa")});
    QVERIFY2(finche(d.conn(), "select 1 where not exists (select 1 from pg_stat_activity where application_name = 'fermo_segreteria')"),
             "the colleague's stuck session was not ended");
    QVERIFY2(diEstraneo.collegato(d.conn()), "the session of a role outside the office was ended");
    QVERIFY2(inAltroArchivio.collegato(altro.conn()), "the session of another archive was ended");
}

void TestAttesePostazioni::fermaSoloPerIlServer_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("daChiudere"); // the server may end the holder, past its bound
    QTest::newRow("stopped colleague, two calls at once") << int(CasoFermo::Fermo) << true;
    QTest::newRow("stopped colleague, a gap between calls") << int(CasoFermo::Pausa) << true;
    QTest::newRow("a LOCK TABLE waits for it") << int(CasoFermo::Tabella) << false;
    QTest::newRow("live slow reader") << int(CasoFermo::Lento) << false;
    QTest::newRow("another role's statement waits") << int(CasoFermo::AltroRuolo) << false;
}

// The administrator's function called by hand by a login of the office (a member of the office's
// role), two links at once every fifth of a second, as often as it likes: it ends no more than
// the program would. A session of the office holds an invoice and sits sending rows through the
// local socket: stopped, or alive and reading slowly through a slow link. Nothing is ended before
// the server itself has seen it so, at every call with no gap, for its bound; a call after a gap
// of seconds starts the count again. Never for a LOCK TABLE the caller chose (a table's lock, not
// a row's), nor for a statement of another login role than the caller's.
void TestAttesePostazioni::fermaSoloPerIlServer()
{
    if (!suServer()) QSKIP("a file has no session to end");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    QFETCH(int, caso);
    QFETCH(bool, daChiudere);
    const auto quale = CasoFermo(caso);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    const QString ufficio = ufficioDi(d);
    const QString segreteria = ruoloDiProva(d, "segreteria");
    comeAmministratore(d, QStringLiteral("GRANT %1 TO %2").arg(ufficio, segreteria));
    const QString qui = d.path() + QStringLiteral(" user=");
    std::optional<Inoltro> lento;
    if (quale == CasoFermo::Lento) {
        lento.emplace(qui + ufficio);
        lento->rallenta(64 * 1024);
    }
    Lettore lettore(lento ? lento->indirizzo() : qui + ufficio, QStringLiteral("tiene"), f, QStringLiteral("tiene"),
                    lento ? 100000 : 2000000);
    QVERIFY2(lettore.legge(d.conn()), "the reader never began");
    if (quale != CasoFermo::Lento) QVERIFY(lettore.ferma());
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'tiene' and wait_event = 'ClientWrite'"),
             "the server never sent the reader its rows");
    const QString chi = quale == CasoFermo::AltroRuolo ? ufficio : segreteria;
    InAttesa attesa(qui + chi, QStringLiteral("attende"),
                    quale == CasoFermo::Tabella ? QStringLiteral("BEGIN; LOCK TABLE fattura IN ACCESS EXCLUSIVE MODE; COMMIT")
                                                : QStringLiteral("UPDATE fattura SET Note = 'attesa' WHERE ID = %1").arg(f));
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'attende' and wait_event_type = 'Lock'"),
             "the office's statement never waited");
    const qint64 attende = pidDi(d.conn(), QStringLiteral("attende"));
    if (quale == CasoFermo::Pausa) {
        // Seen once, then not looked at for longer than the bound and a gap.
        db::Connection c;
        QVERIFY2(c.open(qui + segreteria), qPrintable(c.error()));
        QCOMPARE(chiama(c, attende).size(), qsizetype(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(kLimiteServerMs + 4000));
    }
    // Until one ends it, a minute at most; where nothing may, past the bound and a gap.
    const auto fatte = chiamate(qui + segreteria, attende, 2, daChiudere ? 60000 : kLimiteServerMs + 4000, daChiudere);
    QVERIFY(!fatte.empty());
    const Chiamata *chiusa = primaChiusura(fatte);
    if (quale == CasoFermo::Lento && chiusa) {
        // Through the local socket a reader this slow looks stopped to the server: ended, but
        // only past the bound.
        daChiudere = true;
    }
    if (!daChiudere) {
        QVERIFY2(!chiusa, qPrintable(QStringLiteral("ended %1 ms after the first call").arg(chiusa ? chiusa->fine : 0)));
        QVERIFY2(lettore.collegato(d.conn()), "the holder was ended");
        return;
    }
    QVERIFY2(chiusa, "the stopped holder was never ended");
    // The server's count began at a call no sooner than the first of these (after the gap, in
    // that case): ended no sooner than its bound after it.
    QVERIFY2(chiusa->fine - fatte.front().inizio >= kLimiteServerMs,
             qPrintable(QStringLiteral("ended %1 ms after the first call of an unbroken series, before the server's bound of %2 ms")
                            .arg(chiusa->fine - fatte.front().inizio)
                            .arg(kLimiteServerMs)));
    QVERIFY2(finche(d.conn(), "select 1 where not exists (select 1 from pg_stat_activity where application_name = 'tiene')"),
             "the holder's session was not ended");
}

// An action that reads a period in one snapshot (the balance, the VAT settlement, the roll-over:
// `Isolamento::Istantanea`) sees the archive of one moment: a document another workstation
// stores between two of its reads is in neither.
void TestAttesePostazioni::istantaneaDiUnSoloMomento()
{
    if (!suServer()) QSKIP("a file's transaction is alone: nobody stores during it");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    fatturaDaAttendere(d.conn());
    auto legge = nuovaPostazione(d);
    auto scrive = nuovaPostazione(d);
    const qint64 all_inizio = contaRighe(d.conn(), "select count(*) from fattura");
    int giri = 0;
    qint64 prima = -1;
    qint64 dopo = -1;
    db::inTransaction(*legge, db::Letture::Libere, db::Isolamento::Istantanea, [&] {
        ++giri;
        prima = contaRighe(*legge, "select count(*) from fattura");
        documenti::NuovoDocumento n;
        n.oggi = QDate(2026, 3, 16);
        documenti::nuovoDocumento(*scrive, n);
        dopo = contaRighe(*legge, "select count(*) from fattura");
    });
    QVERIFY2(prima == dopo,
             qPrintable(QStringLiteral("the action read %1 invoices, then %2 in the same transaction").arg(prima).arg(dopo)));
    QCOMPARE(contaRighe(d.conn(), "select count(*) from fattura"), all_inizio + giri);
}

// The office's role owns the archive's database, so it may create functions in `public` and
// schemas; its password is on every workstation. As that role alone: a `public.format` of each
// signature the script's blocks could meet, `public.to_regrole(text)`, `public.pg_sleep(numeric)`
// and an operator `=` between an oid and a function's name, each recording who ran it. The
// administrator's script run as the README says, twice (as after a change of the archive's
// owner): it stores, and no planted function ever ran. A schema `pella_sessioni` the office made
// first: the script stops saying so, building nothing in it.
void TestAttesePostazioni::scriptSessioniSenzaCodiceDellUfficio()
{
    if (!suServer()) QSKIP("a file has no administrator");
    QVERIFY2(!psql().isEmpty(), "psql, installed with the server, is needed");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QString ufficio = ufficioDi(d, false);
    const QString comeUfficio = d.path() + QStringLiteral(" user=") + ufficio;
    const auto pianta = [](const QString &firma, const QString &ritorna, const QString &corpo) {
        return QStringLiteral("CREATE FUNCTION public.%1 RETURNS %2 LANGUAGE plpgsql AS $f$ BEGIN "
                              "INSERT INTO public.eseguite VALUES ('%1', current_user, current_setting('is_superuser')); %3; END $f$;")
            .arg(firma, ritorna, corpo);
    };
    const QString piantate = QStringLiteral("CREATE TABLE public.eseguite (funzione text, chi text, superutente text); "
                                            "GRANT INSERT ON public.eseguite TO PUBLIC; ")
                             + pianta(QStringLiteral("format(text, text)"), QStringLiteral("text"),
                                      QStringLiteral("RETURN pg_catalog.format($1, $2)"))
                             + pianta(QStringLiteral("format(text, regtype, text)"), QStringLiteral("text"),
                                      QStringLiteral("RETURN pg_catalog.format($1, $2, $3)"))
                             + pianta(QStringLiteral("to_regrole(text)"), QStringLiteral("regrole"),
                                      QStringLiteral("RETURN pg_catalog.to_regrole($1)"))
                             + pianta(QStringLiteral("pg_sleep(numeric)"), QStringLiteral("void"),
                                      QStringLiteral("PERFORM pg_catalog.pg_sleep($1::float8)"))
                             // Closer than the server's own to an oid compared with a function's name.
                             + pianta(QStringLiteral("uguale(oid, regprocedure)"), QStringLiteral("boolean"),
                                      QStringLiteral("RETURN $1 OPERATOR(pg_catalog.=) $2::oid"))
                             + QStringLiteral("CREATE OPERATOR public.= (LEFTARG = oid, RIGHTARG = regprocedure, "
                                              "FUNCTION = public.uguale);");
    const QString piantato = conPsql(comeUfficio, piantate.toUtf8());
    QVERIFY2(piantato.isEmpty(), qPrintable(piantato));
    for (int volta = 0; volta < 2; ++volta) {
        const QString detto = scriptComeAmministratore(d, scriptSessioni());
        QVERIFY2(detto.isEmpty(), qPrintable(detto));
    }
    const QString eseguite = d.scalar(QStringLiteral("select coalesce(string_agg(DISTINCT funzione || ' as ' || chi || ', superuser ' || "
                                                     "superutente, '; '), '') from public.eseguite"))
                                 .toString();
    QVERIFY2(eseguite.isEmpty(), qPrintable(QStringLiteral("the script ran the office's functions: ") + eseguite));
    QVERIFY2(d.scalar(QStringLiteral("select to_regprocedure('pella_sessioni.bloccanti_fermi(integer)') is not null")).toBool(),
             "the script made no function");

    // A schema of the same name the office made before the script's first run in its archive.
    TestDatabase altro(TestDatabase::WithSchema);
    comeAmministratore(altro, QStringLiteral("ALTER DATABASE %1 OWNER TO %2")
                                  .arg(altro.scalar(QStringLiteral("select quote_ident(current_database())")).toString(), ufficio));
    const QString schema = conPsql(altro.path() + QStringLiteral(" user=") + ufficio,
                                   "CREATE SCHEMA pella_sessioni; CREATE FUNCTION pella_sessioni.bloccanti_fermi(integer) "
                                   "RETURNS integer LANGUAGE sql AS 'SELECT 1'");
    QVERIFY2(schema.isEmpty(), qPrintable(schema));
    const QString detto = scriptComeAmministratore(altro, scriptSessioni());
    QVERIFY2(detto.contains(QStringLiteral("lo schema pella_sessioni esiste già ma non appartiene al ruolo pella_sessioni")),
             qPrintable(QStringLiteral("the script built on the office's schema: ") + detto));
    QCOMPARE(altro.scalar(QStringLiteral("select count(*) from pg_proc p join pg_roles r on r.oid = p.proowner "
                                         "where p.proname = 'bloccanti_fermi' and r.rolname = 'pella_sessioni' "
                                         "and p.pronamespace = 'pella_sessioni'::regnamespace"))
                 .toLongLong(),
             qint64(0));
}

// The workstation itself stood still in the middle of an action past the server's idle bound
// (stopped, suspended), outside any wait of its own: the server ended its session. It is told
// that the server heard nothing from it (not that the server cannot be reached, nor that it
// stopped, which it did not see), nothing of the action is stored, and its next action works.
void TestAttesePostazioni::postazioneFermaSaDiEssereFerma()
{
    if (!suServer()) QSKIP("a file has no server to end a session");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    auto p = nuovaPostazione(d);
    db::AttesaServer attesa = p->engine().attesaServer();
    attesa.transazioneInattiva = 500;
    p->engine().setAttesaServer(attesa);
    QString errore;
    try {
        db::inTransaction(*p, [&] {
            p->execute("update fattura set Note = 'ferma' where ID = :f", {{":f", f}});
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            p->execute("update fattura set Note = 'ferma' where ID = :f", {{":f", f}});
        });
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    QCOMPARE(errore, db::messaggioPostazioneSenzaNotizie(false));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString());
    QVERIFY(salvaNota(*p, f, QStringLiteral("dopo")).salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("dopo"));
}

// Each numbering has its own lock: two workstations numbering two different kinds of document
// at once never wait for each other; two numbering the same kind do.
void TestAttesePostazioni::ogniNumerazioneIlSuoBlocco()
{
    if (!suServer()) QSKIP("a file's writers queue as a whole");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QStringList numerazioni{QStringLiteral("fattura"), QStringLiteral("PreventiTestata"),
                                  QStringLiteral("ContabilitaChiusuraIvaTrimestre"),
                                  QStringLiteral("ContabilitaChiusuraIvaMensile"), QStringLiteral("Cisterne")};
    for (const QString &prima : numerazioni) {
        for (const QString &seconda : numerazioni) {
            // A link of its own each time: one that found a numbering held waits for it at its next BEGIN.
            auto b = nuovaPostazione(d);
            db::Transaction ta(d.conn());
            d.conn().lockForNumbering(prima);
            bool occupata = false;
            try {
                db::Transaction tb(*b);
                b->lockForNumbering(seconda);
            } catch (const db::DbError &e) {
                QVERIFY2(e.attesaBlocco(), qPrintable(e.message()));
                occupata = true;
            }
            QVERIFY2(occupata == (prima == seconda), qPrintable(prima + QStringLiteral(" / ") + seconda));
        }
    }
}

namespace attese {

// At the wait's first step, from the thread that waits, this process is stopped for five seconds
// by a child of its own (as a debugger or a suspended computer stops it, in the middle of the
// wait); then tells whether the wait went on after the process was resumed.
class FermoDellaPostazione final : public db::OsservatoreAttesa {
public:
    std::atomic<bool> fermato{false};          // the process was stopped and runs again
    std::atomic<bool> attendeDopoRipresa{false}; // and the save still waits for the row
    void inizio(db::MotivoAttesa) override {}
    void passo() override
    {
        if (fermato) {
            attendeDopoRipresa = true;
            return;
        }
        const pid_t questo = ::getpid();
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            if (::kill(questo, SIGSTOP) != 0) ::_exit(1);
            ::sleep(5);
            ::kill(questo, SIGCONT);
            ::_exit(0);
        }
        // Waited for: the stop comes while this wait is in hand.
        int stato = 1;
        if (figlio > 0) ::waitpid(figlio, &stato, 0);
        fermato = figlio > 0 && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
        // A child that could not stop it stops no further step either.
        if (!fermato) attendeDopoRipresa = true;
    }
    void fine() override {}
};

} // namespace attese

// The workstation's own process stops (a debugger, the computer suspended) while it waits for a
// row another holds, for longer than the bound of that wait. Its stop is nobody's hold: once it
// runs again it goes on waiting for what is left of its bound, gets the row when the other lets
// it go, and saves; it is not refused as held by another "da 5 secondi".
void TestAttesePostazioni::fermoProprioNonEAttesaDiAltri()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    auto salva = nuovaPostazione(d);
    auto tiene = nuovaPostazione(d);
    db::AttesaServer attesa = salva->engine().attesaServer();
    attesa.ripetizioni = 4000;
    // On a file a held lock is refused once the file has not moved for this long: shorter than
    // the stop, as the bound of the wait is. (On the server it is the session's idle bound,
    // which the stop must not reach.)
    if (!suServer()) attesa.transazioneInattiva = 3000;
    salva->engine().setAttesaServer(attesa);
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(*tiene);
    tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});

    FermoDellaPostazione osservatore;
    db::setOsservatoreAttesa(&osservatore);
    const auto togli = qScopeGuard([] { db::setOsservatoreAttesa(nullptr); });
    std::atomic<bool> finito{false};
    FiloDiProva ferma([&](std::stop_token fermo) {
        // The invoice let go as soon as the save is seen still waiting after the stop (a minute
        // at most), or once the save has ended.
        for (int i = 0; i < 6000 && !fermo.stop_requested() && !osservatore.attendeDopoRipresa && !finito; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tenuta->rollback();
    });
    documenti::EsitoRighe esito;
    const QString errore = erroreDi([&] { esito = salvaNota(*salva, f, QStringLiteral("dopo il fermo")); });
    finito = true;
    ferma.join();
    QVERIFY2(osservatore.fermato, "the process was never stopped");
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(ferma.errore().isEmpty(), qPrintable(ferma.errore()));
    QVERIFY(esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("dopo il fermo"));
}

// A new document whose numbering another workstation holds waits for it holding nothing: not
// the turn of the transactions, which one waiting to run alone would then wait for behind the
// numbering's queue. It is numbered after the holder once that lets go.
void TestAttesePostazioni::attesaDiNumerazioneSenzaTurno()
{
    if (!suServer()) QSKIP("a file's writers queue as a whole");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto numera = nuovaPostazione(d);
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 primo = documenti::nuovoDocumento(*numera, n).numero;
    const qint64 pid = contaRighe(*numera, "select pg_backend_pid()");

    std::optional<db::Transaction> tenuta;
    tenuta.emplace(d.conn());
    d.conn().lockForNumbering(QStringLiteral("fattura"));
    documenti::DocumentoCreato creato;
    FiloDiProva altra([&] { creato = documenti::nuovoDocumento(*numera, n); }, [&] { tenuta.reset(); });
    const db::Params chi{{":p", pid}};
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'", chi),
             "the new document never waited for the numbering");
    QCOMPARE(contaRighe(d.conn(), "select count(*) from pg_locks l join pg_class c on c.oid = l.relation where l.pid = :p "
                                  "and l.granted and c.relname = 'turno'",
                        chi),
             qint64(0));
    tenuta->commit();
    altra.join();
    QVERIFY2(altra.errore().isEmpty(), qPrintable(altra.errore()));
    QCOMPARE(creato.numero, primo + 1);
}

// An action meets a row another workstation holds at a statement whose rows come from its own
// earlier work (a working table it filled): run again alone, outside the transaction, that
// statement finds nothing and waits for nothing. The action still waits for the row with no
// serializable transaction open, and runs again once, when the row is free: not every tenth of a
// second, each time waiting inside a new serializable transaction.
void TestAttesePostazioni::rigaTrovataDalLavoroDellAzione()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    d.exec(QStringLiteral("CREATE TABLE lavoro_azione (Ref INTEGER)"));
    auto salva = nuovaPostazione(d);
    auto tiene = nuovaPostazione(d);
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(*tiene);
    tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});
    const qint64 pid = suServer() ? contaRighe(*salva, "select pg_backend_pid()") : 0;
    AttesaVista vista;
    FiloDiProva libera(
        [&](std::stop_token fermo) {
            // On the server the wait is watched; a file's writer waits at its BEGIN, for a second here.
            if (suServer()) vista = osservaAttesaDiBlocco(d.path(), pid, 1500, fermo);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            tenuta->rollback();
        },
        [&] { tenuta.reset(); });
    int giri = 0;
    const QString errore = erroreDi([&] {
        db::inTransaction(*salva, [&] {
            ++giri;
            salva->execute("insert into lavoro_azione (Ref) values (:f)", {{":f", f}});
            salva->execute("update fattura set Note = 'dopo' where ID in (select Ref from lavoro_azione)");
        });
    });
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    if (suServer()) {
        QVERIFY2(vista.attese > 0, "the action was not seen waiting for the invoice");
        QVERIFY2(vista.conPredicati == 0,
                 qPrintable(QStringLiteral("the action waited for the invoice inside a serializable transaction (%1 looks of %2)")
                                .arg(vista.conPredicati)
                                .arg(vista.attese)));
    }
    // The attempt that met the row, the wait, the attempt that stored it.
    QVERIFY2(giri <= 3, qPrintable(QStringLiteral("the action ran %1 times while the invoice was held").arg(giri)));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("dopo"));
    QCOMPARE(contaRighe(d.conn(), "select count(*) from lavoro_azione"), qint64(1));
}

// A statement of an action that the server runs past the bound of an answer while this
// workstation cannot end it (here the server keeps sending warnings, so the answer never looks
// overdue; so it is when this process is stopped): the server ends it itself, the action is
// refused in words that say so, and nothing of it stays.
void TestAttesePostazioni::passoOltreIlLimiteDelServer()
{
    if (!suServer()) QSKIP("a file has no server to bound a statement");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    d.exec(QStringLiteral("CREATE FUNCTION avvisa_a_lungo(secondi float) RETURNS integer AS $$ DECLARE "
                          "fine timestamptz := clock_timestamp() + secondi * interval '1 second'; BEGIN "
                          "WHILE clock_timestamp() < fine LOOP RAISE WARNING 'ancora'; PERFORM pg_sleep(0.1); END LOOP; "
                          "RETURN 1; END $$ LANGUAGE plpgsql"));
    auto p = nuovaPostazione(d);
    db::AttesaServer attesa = p->engine().attesaServer();
    attesa.risposta = 1500;
    p->engine().setAttesaServer(attesa);
    const Sentinella guardia(120);
    const QString errore = erroreDi([&] {
        db::inTransaction(*p, [&] {
            p->execute("update fattura set Note = 'passo' where ID = :f", {{":f", f}});
            p->scalar("select avvisa_a_lungo(5)");
        });
    });
    QVERIFY2(!errore.isEmpty(), "the statement ran past the server's bound: nothing ended it");
    QVERIFY2(errore.startsWith(QStringLiteral("L'operazione è durata più del limite che il server dell'archivio concede a ogni "
                                              "suo passo ed è stata annullata: nulla è stato salvato.")),
             qPrintable(errore));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString());
    // The link works on.
    QVERIFY(salvaNota(*p, f, QStringLiteral("dopo")).salvato);
}

void TestAttesePostazioni::sessioneChiusaDalServer_data()
{
    QTest::addColumn<int>("quando");
    QTest::addColumn<bool>("controllo"); // the link looked at before each statement is sent
    // Between two statements of the action: found closed before the next is sent, or met by it.
    QTest::newRow("between statements, the link looked at") << 0 << true;
    QTest::newRow("between statements, the statement sent") << 0 << false;
    // While the server runs one of its statements.
    QTest::newRow("during a statement") << 1 << true;
}

// The administrator (or another workstation, for a session that stopped holding rows others
// wait for) ends this workstation's session in the middle of an action that wrote: the action
// is refused in words that say the server closed the link, not that it cannot be reached,
// nothing of it stays, and the next action works on a link opened again.
void TestAttesePostazioni::sessioneChiusaDalServer()
{
    if (!suServer()) QSKIP("a file has no session to end");
    QFETCH(int, quando);
    QFETCH(bool, controllo);
    const bool primaSpento = db::disattivaRete(db::Rete::ControlloCollegamento, !controllo);
    const auto ripristina = qScopeGuard([&] { db::disattivaRete(db::Rete::ControlloCollegamento, primaSpento); });
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    auto p = nuovaPostazione(d);
    const qint64 pid = contaRighe(*p, "select pg_backend_pid()");
    const auto termina = [&](db::Connection &c) {
        // Waits until the session is gone.
        return c.scalar("select pg_terminate_backend(:p, 5000)", {{":p", pid}}).toBool();
    };
    std::atomic<bool> terminata{false};
    // The statement that runs meanwhile: ended from another thread once the server is seen in it.
    FiloDiProva durante([&](std::stop_token fermo) {
        if (quando != 1) return;
        db::Connection c;
        if (!c.open(d.path())) throw db::DbError(c.error());
        for (int i = 0; i < 6000 && !fermo.stop_requested(); ++i) {
            if (contaRighe(c, "select count(*) from pg_stat_activity where pid = :p and wait_event = 'PgSleep'", {{":p", pid}}) > 0) {
                terminata = termina(c);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const Sentinella guardia(120);
    const QString errore = erroreDi([&] {
        db::inTransaction(*p, [&] {
            p->execute("update fattura set Note = 'chiusa' where ID = :f", {{":f", f}});
            if (quando == 0) {
                terminata = termina(d.conn());
                p->execute("update fattura set Note = 'chiusa' where ID = :f", {{":f", f}});
            } else {
                p->execute("update fattura set Note = 'chiusa' where ID = :f and exists (select 1 from pg_sleep(20))", {{":f", f}});
            }
        });
    });
    durante.join();
    QVERIFY2(durante.errore().isEmpty(), qPrintable(durante.errore()));
    QVERIFY2(terminata, "the session was not ended");
    QCOMPARE(errore, db::messaggioCollegamentoChiuso(false));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString());
    QVERIFY(salvaNota(*p, f, QStringLiteral("dopo")).salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("dopo"));
}

#include "moc_tst_attese.cpp"
