#include "tst_attese.h"

#include "db/Attesa.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Transaction.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/SalvaRighe.h"
#include "support/TestCore.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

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
    // Looked at for a second and a half, well past the short wait inside a transaction.
    int attese = 0;
    for (int i = 0; i < 15; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const bool inAttesa = contaRighe(d.conn(), aspetta, chi) > 0;
        const qint64 predicati = contaRighe(d.conn(), "select count(*) from pg_locks where pid = :p and mode = 'SIReadLock'", chi);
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

// A workstation stops (a debugger, a frozen program) while the server sends it rows, inside a
// transaction that holds the invoice, on the server's own computer (a local socket: no network
// bound applies, and the server cannot end a statement blocked on its client). The save waiting
// for the invoice gets it once the stuck session passed the idle bound, and stores it.
void TestAttesePostazioni::lettoreFermoLiberatoAlLimite()
{
    if (!suServer()) QSKIP("a file has no session to stop");
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    QVERIFY2(!psql.isEmpty(), "psql, installed with the server, is needed");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 f = fatturaDaAttendere(d.conn());
    db::AttesaServer attesa = d.conn().engine().attesaServer();
    attesa.transazioneInattiva = 2000;
    d.conn().engine().setAttesaServer(attesa);

    QProcess lettore;
    lettore.setStandardOutputFile(QProcess::nullDevice());
    lettore.setStandardErrorFile(QProcess::nullDevice());
    lettore.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"),
                         d.path() + QStringLiteral(" application_name=lettore_fermo"), QStringLiteral("-c"),
                         QStringLiteral("BEGIN; UPDATE fattura SET Note = 'ferma' WHERE ID = %1; SELECT pg_sleep(1); "
                                        "SELECT g, repeat('x', 200) FROM generate_series(1, 2000000) g")
                             .arg(f)});
    QVERIFY(lettore.waitForStarted());
    const auto fine = qScopeGuard([&] {
        ::kill(pid_t(lettore.processId()), SIGCONT);
        lettore.kill();
        lettore.waitForFinished();
    });
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'lettore_fermo' "
                              "and query like '%pg_sleep%'"),
             "the reader never began");
    // It stops while the server is about to send its rows.
    QCOMPARE(::kill(pid_t(lettore.processId()), SIGSTOP), 0);
    QVERIFY2(finche(d.conn(), "select count(*) from pg_stat_activity where application_name = 'lettore_fermo' "
                              "and wait_event = 'ClientWrite'"),
             "the server never waited for the stopped reader");
    QString errore;
    documenti::EsitoRighe esito;
    try {
        esito = salvaNota(d.conn(), f, QStringLiteral("altra"));
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
    // Its session was ended (the server takes a moment to drop it from its list).
    QVERIFY2(finche(d.conn(), "select 1 where not exists (select 1 from pg_stat_activity where application_name = 'lettore_fermo')"),
             "the stopped reader's session was not ended");
}

// The workstation itself stood still in the middle of an action past the server's idle bound
// (stopped, suspended): the server ended its session. It is told so, not that the server cannot
// be reached, nothing of the action is stored, and its next action works.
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
    QVERIFY2(errore.startsWith(QStringLiteral("Questa postazione è rimasta ferma troppo a lungo")), qPrintable(errore));
    QVERIFY(errore.contains(QStringLiteral("nulla è stato salvato")));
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
