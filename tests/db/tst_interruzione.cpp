#include "tst_interruzione.h"

#include "db/Attesa.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "support/Inoltro.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using namespace testing_support;

namespace {

std::unique_ptr<Seams> g_seamsInterruzione;
std::unique_ptr<TestDatabase> g_dbInterruzione;

// Rows of the table `numeri`: three of them crossed are billions of combinations, hours of work
// for either engine, so only a stop ends such a statement in a test's time.
constexpr int Numeri = 1500;

// Runs `sql` as the table says: an Access statement read with scalar(), or the engine's own
// SQL run as a script.
void esegui(const QString &via, const QString &sql)
{
    if (via == u"lettura") g_dbInterruzione->conn().scalar(sql);
    else g_dbInterruzione->conn().executeNative(sql);
}

} // namespace

void TestInterruzione::init()
{
    g_seamsInterruzione = std::make_unique<Seams>();
    g_dbInterruzione = std::make_unique<TestDatabase>(TestDatabase::Empty);
    g_dbInterruzione->exec(QStringLiteral("CREATE TABLE numeri (n INTEGER)"));
    g_dbInterruzione->exec(QStringLiteral("INSERT INTO numeri (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                              "SELECT i FROM s")
                   .arg(Numeri));
}

void TestInterruzione::cleanup()
{
    g_dbInterruzione.reset();
    g_seamsInterruzione.reset();
}

void TestInterruzione::unaLetturaLungaSiFermaELaConnessioneResta_data()
{
    QTest::addColumn<QString>("via");
    QTest::newRow("lettura") << "lettura";
    QTest::newRow("istruzione del motore") << "script";
}

// A statement that would run for hours stops at the callback's first "stop" with its own kind
// and an Italian message; the same connection then reads and writes as before.
void TestInterruzione::unaLetturaLungaSiFermaELaConnessioneResta()
{
    QFETCH(QString, via);
    db::Connection &c = g_dbInterruzione->conn();
    // A table of this connection's own: gone if the link were opened anew.
    c.executeNative(QStringLiteral("CREATE TEMPORARY TABLE sessione (x INTEGER)"));
    preparaDati(c, QStringLiteral("INSERT INTO sessione (x) VALUES (7)"));
    int chiamate = 0;
    c.setInterruzione([&] { return ++chiamate == 1; });
    bool fermata = false;
    try {
        // It stops only when asked: were the asking broken, the row fails by name.
        const Sentinella attesa;
        esegui(via, QStringLiteral("SELECT count(*) FROM numeri a, numeri b, numeri c"));
    } catch (const db::DbError &e) {
        fermata = true;
        QCOMPARE(e.kind(), db::DbError::Kind::Interrotta);
        QCOMPARE(e.message(), db::messaggioOperazioneInterrotta());
        QVERIFY(e.message().contains(QStringLiteral("interrotta su richiesta")));
    }
    QVERIFY2(fermata, "the statement was not stopped");
    QCOMPARE(chiamate, 1);

    // The connection goes on, the same link, the callback still set and then taken away.
    QCOMPARE(c.scalar(QStringLiteral("SELECT x FROM sessione")).toInt(), 7);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM numeri WHERE n <= 10")).toLongLong(), 10);
    c.setInterruzione({});
    QCOMPARE(preparaDati(c, QStringLiteral("UPDATE numeri SET n = 0 WHERE n > 1000")), Numeri - 1000);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(n) FROM numeri")).toLongLong(), 1000LL * 1001 / 2);
}

void TestInterruzione::senzaRichiestaDiFermarsiNullaCambia_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("richiamo");
    QTest::newRow("lettura, nessun richiamo") << "lettura" << false;
    QTest::newRow("lettura, richiamo che non ferma") << "lettura" << true;
    QTest::newRow("istruzione del motore, richiamo che non ferma") << "script" << true;
}

// A statement of some length runs to its end when no callback is set, or one that never says
// stop: the same result as always.
void TestInterruzione::senzaRichiestaDiFermarsiNullaCambia()
{
    QFETCH(QString, via);
    QFETCH(bool, richiamo);
    db::Connection &c = g_dbInterruzione->conn();
    if (richiamo) c.setInterruzione([] { return false; });
    // Two seconds alone, many times that beside other builds: the window's half minute would
    // stop it there, and that is not what is tested here.
    const db::AttesaLunga attesa(c);
    const QString conta = QStringLiteral("SELECT count(*) FROM numeri a, numeri b, numeri c WHERE c.n <= 20");
    if (via == u"lettura") {
        QCOMPARE(c.scalar(conta).toLongLong(), qint64(Numeri) * Numeri * 20);
    } else {
        esegui(via, QStringLiteral("CREATE TABLE conteggio AS ") + conta);
        QCOMPARE(c.scalar(QStringLiteral("SELECT * FROM conteggio")).toLongLong(), qint64(Numeri) * Numeri * 20);
    }
}

// A stop asked while the path to the server has gone silent (a hung VPN): the request to cancel
// cannot get through, nor the statement's answer. The caller is not held by the request: the
// statement is refused at the bound as any statement left unanswered, not when the path comes
// back.
void TestInterruzione::unoStopSuUnPercorsoMutoNonTrattieneChiAttende()
{
    if (!suServer()) QSKIP("a file has no path to the server: runs as TestInterruzione.postgres");
    Inoltro inoltro(g_dbInterruzione->path());
    db::Connection c;
    QVERIFY2(c.open(inoltro.indirizzo()), qPrintable(c.error()));
    db::AttesaServer attesa = c.engine().attesaServer();
    attesa.risposta = 3000; // a short bound: the test would otherwise wait half a minute
    c.engine().setAttesaServer(attesa);

    // The statement runs; the path goes silent; then the user asks to stop.
    std::atomic<bool> muto{false};
    QElapsedTimer inCorso;
    inCorso.start();
    c.setInterruzione([&] {
        if (!muto && inCorso.hasExpired(300)) {
            inoltro.ferma();
            muto = true;
            return false;
        }
        return muto.load();
    });
    // Should the path stay silent for good the test would never end: it comes back after a while
    // by itself, and what the caller saw meanwhile decides.
    FiloDiProva ritorno([&](std::stop_token fermo) {
        for (int i = 0; i < 300 && !muto && !fermo.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 80 && !fermo.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        inoltro.riprendi();
    });
    std::optional<db::DbError> errore;
    try {
        const Sentinella attesa; // refused at the bound
        c.scalar(QStringLiteral("SELECT count(*) FROM numeri a, numeri b, numeri c"));
    } catch (const db::DbError &e) {
        errore = e;
    }
    const bool tornato = !inoltro.fermo();
    ritorno.join();
    QVERIFY2(muto, "the path never went silent");
    QVERIFY2(errore, "the statement was not stopped");
    QVERIFY2(!tornato, "the caller was held until the path came back");
    QCOMPARE(errore->kind(), db::DbError::Kind::ConnectionLost);
    QCOMPARE(errore->message(), db::messaggioServerNonRispondeLettura(3));
}

void TestInterruzione::unAnnullamentoInViaggioNonFermaLaProssima()
{
    if (!suServer()) QSKIP("a file has no cancel request: runs as TestInterruzione.postgres");
    Inoltro inoltro(g_dbInterruzione->path());
    db::Connection c;
    QVERIFY2(c.open(inoltro.indirizzo()), qPrintable(c.error()));
    // At the stop the proxy takes no new connection: the cancel, which goes on one of its own,
    // waits there while the statement ends by itself; the proxy takes it a moment later.
    std::atomic<bool> fermata{false};
    c.setInterruzione([&] {
        if (fermata) return false;
        inoltro.fermaNuovi();
        fermata = true;
        return true;
    });
    FiloDiProva ritorno([&](std::stop_token fermo) {
        for (int i = 0; i < 300 && !fermata && !fermo.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 12 && !fermo.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        inoltro.riprendiNuovi();
    });
    std::optional<db::DbError> errore;
    try {
        const Sentinella attesa; // stopped when asked
        c.scalar(QStringLiteral("SELECT pg_sleep(0.6)"));
    } catch (const db::DbError &e) {
        errore = e;
    }
    // The next statement, long enough for a late cancel to reach it, runs to its end.
    std::optional<db::DbError> dopo;
    try {
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7 FROM (SELECT pg_sleep(2)) AS attesa")).toInt(), 7);
    } catch (const db::DbError &e) {
        dopo = e;
    }
    ritorno.join();
    QVERIFY2(fermata, "the stop was never asked");
    QVERIFY2(errore, "the statement asked to stop was not refused");
    QCOMPARE(errore->kind(), db::DbError::Kind::Interrotta);
    QVERIFY2(!dopo, qPrintable("the next statement was stopped: " + (dopo ? dopo->message() + " / " + dopo->detail() : QString())));
}

namespace {
// The waits' observer of the test: counts the steps it is given and asks to end the wait at the
// step `fermaA` (0: never).
class PassiContati final : public db::OsservatoreAttesa {
public:
    int passi = 0;
    int fermaA = 0;
    void inizio(db::MotivoAttesa) override {}
    void passo() override
    {
        if (++passi == fermaA) db::richiediFineAttesa();
    }
    void fine() override {}
};
} // namespace

// One row after some two million combinations worked through by the engine (counted in its
// work, not timed): the statement's wait is given a step every million or so instructions, as a
// read of rows is every few hundred rows, so the note's count, the pointer and "Annulla" follow
// it on a loaded machine too; "Annulla" at the third step ends it with the user's words, and the
// connection goes on.
void TestInterruzione::unaLetturaSenzaRigheServeLAttesa()
{
    if (suServer()) QSKIP("the server's work is waited for on its link, the wait told at each slice of it: runs on the file");
    PassiContati nota;
    db::setOsservatoreAttesa(&nota);
    const auto togli = qScopeGuard([] { db::setOsservatoreAttesa(nullptr); });
    db::AmbitoAttesa azione;
    // A wait of the same action told first: the statement's is told from its first step.
    db::pausa(db::Attesa::kPrimoIstanteMs + 50, db::MotivoAttesa::Server);
    const QString lavoro = QStringLiteral("select max(a.n * 10000 + b.n) from numeri a, numeri b where b.n <= 1400");
    nota.passi = 0;
    QCOMPARE(g_dbInterruzione->conn().scalar(lavoro).toLongLong(), qint64(Numeri) * 10000 + 1400);
    QVERIFY2(nota.passi >= 10, qPrintable(QStringLiteral("%1 steps of the wait in 2.1 million combinations").arg(nota.passi)));
    nota.passi = 0;
    nota.fermaA = 3;
    QCOMPARE(erroreDi([&] { g_dbInterruzione->conn().scalar(lavoro); }), db::messaggioAttesaAnnullata());
    QCOMPARE(nota.passi, 3);
    QCOMPARE(g_dbInterruzione->conn().scalar(QStringLiteral("select count(*) from numeri")).toInt(), Numeri);
}

void TestInterruzione::unaScritturaFinitaPrimaDellAnnullaResta_data()
{
    QTest::addColumn<QString>("scrittura");
    QTest::addColumn<QString>("fatta"); // 1 once the write is stored, seen from another link
    QTest::newRow("a row") << "UPDATE segno SET fatto = 1 WHERE EXISTS (SELECT 1 FROM pg_sleep(0.3))"
                           << "SELECT min(fatto) FROM segno";
    // As an upgrade step makes its indexes beside the others' work.
    QTest::newRow("an index made beside the others' work")
        << "CREATE INDEX CONCURRENTLY ix_segno_lento ON segno (lento(fatto))"
        << "SELECT count(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE c.relname = 'ix_segno_lento' AND i.indisvalid";
}

namespace {

// "Annulla" on the note, pressed once the write it waits for is stored (seen from a link of its
// own, on a thread of its own: this one may send nothing while it waits), before its answer is
// read.
class AnnullaAScritturaFatta final : public db::OsservatoreAttesa {
public:
    QString indirizzo;
    QString fatta;
    std::atomic<bool> premuto{false};
    QString errore;
    void inizio(db::MotivoAttesa) override {}
    void passo() override
    {
        if (premuto) return;
        std::thread guarda([this] {
            errore = erroreDi([this] {
                db::Connection c;
                if (!c.open(indirizzo)) throw db::DbError(c.error());
                for (int i = 0; i < 6000 && c.scalar(fatta).toLongLong() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        });
        guarda.join();
        premuto = true;
        db::richiediFineAttesa();
    }
    void fine() override {}
};

} // namespace

// A write sent outside a transaction (an index an upgrade step makes beside the others' work) is
// done on the server when the user presses "Annulla" on the wait, before its answer is read: it
// is stored, so the program goes on as with any write done, rather than saying that nothing was
// saved; and the cancel, come too late, stops nothing after it.
void TestInterruzione::unaScritturaFinitaPrimaDellAnnullaResta()
{
    if (!suServer()) QSKIP("a file's statement is stopped where it is and undone, or ends before the stop: never both");
    QFETCH(QString, scrittura);
    QFETCH(QString, fatta);
    db::Connection &c = g_dbInterruzione->conn();
    g_dbInterruzione->exec(QStringLiteral("CREATE TABLE segno (fatto INTEGER); INSERT INTO segno VALUES (0), (0), (0); "
                                          "CREATE FUNCTION lento(x integer) RETURNS integer IMMUTABLE LANGUAGE sql "
                                          "AS 'SELECT x FROM pg_sleep(0.1)'"));
    AnnullaAScritturaFatta annulla;
    annulla.indirizzo = g_dbInterruzione->path();
    annulla.fatta = fatta;
    db::setOsservatoreAttesa(&annulla);
    const QString errore = erroreDi([&] {
        const Sentinella attesa;
        c.executeNative(scrittura);
    });
    db::setOsservatoreAttesa(nullptr);
    QVERIFY2(annulla.errore.isEmpty(), qPrintable(annulla.errore));
    QVERIFY2(annulla.premuto, "\"Annulla\" was never pressed during the write");
    QCOMPARE(c.scalar(fatta).toLongLong(), 1LL);
    QVERIFY2(errore.isEmpty(), qPrintable(QStringLiteral("the write was stored, and the user was told: ") + errore));
    // The next statement, long enough for a late cancel to reach it, runs to its end.
    QCOMPARE(c.scalar(QStringLiteral("SELECT 7 FROM (SELECT pg_sleep(1)) AS attesa")).toInt(), 7);
}

#include "moc_tst_interruzione.cpp"
