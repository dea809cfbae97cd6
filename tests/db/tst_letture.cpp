#include "tst_letture.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/ViaggiServer.h"
#include "support/TestSupport.h"

#include <QTest>
#include <memory>

using namespace testing_support;

namespace {

std::unique_ptr<Seams> g_seamsLetture;
std::unique_ptr<TestDatabase> g_dbLetture;

constexpr int Righe = 3000;

// The rows of `numeri` read by `st` from where it stands: each n in order, with its text.
void leggiFinoAllaFine(db::EngineStatement &st, int &atteso)
{
    while (st.step()) {
        ++atteso;
        QCOMPARE(st.value(0).toLongLong(), qint64(atteso));
        QCOMPARE(st.value(1).toString(), QStringLiteral("riga %1").arg(atteso));
    }
}

} // namespace

void TestLetture::init()
{
    g_seamsLetture = std::make_unique<Seams>();
    g_dbLetture = std::make_unique<TestDatabase>(TestDatabase::Empty);
    g_dbLetture->exec(QStringLiteral("CREATE TABLE numeri (n INTEGER PRIMARY KEY, testo TEXT)"));
    g_dbLetture->exec(QStringLiteral("CREATE TABLE altri (x INTEGER)"));
    g_dbLetture->exec(QStringLiteral("INSERT INTO numeri (n, testo) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                              "WHERE i < %1) SELECT i, 'riga ' || CAST(i AS TEXT) FROM s")
                   .arg(Righe));
}

void TestLetture::cleanup()
{
    g_dbLetture.reset();
    g_seamsLetture.reset();
}

// A list of every row, read as the program reads one (its columns described, its table's key
// looked up) on a link just opened: every row there, and on the server never more than one of
// them held at a time.
void TestLetture::unaLetturaNonTieneMaiTutteLeRighe()
{
    db::Connection c;
    QVERIFY(c.open(g_dbLetture->path()));
    db::righeTenuteAlServer();
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT n, testo FROM numeri ORDER BY n"));
    q.open();
    const qint64 tenute = db::righeTenuteAlServer();
    QCOMPARE(q.recordCount(), Righe);
    QCOMPARE(q.valoreLetto(Righe - 1, 1).toString(), QStringLiteral("riga %1").arg(Righe));
    QVERIFY2(tenute <= 1, qPrintable(QStringLiteral("%1 righe tenute insieme").arg(tenute)));
}

void TestLetture::unAltraIstruzioneInMezzoNonToglieRighe_data()
{
    QTest::addColumn<bool>("inTransazione");
    QTest::newRow("fuori da una transazione") << false;
    QTest::newRow("in una transazione") << true;
}

// Another statement (a write, a read) between two steps of a read: the read goes on with every
// row in order, the write is stored, the other read answers.
void TestLetture::unAltraIstruzioneInMezzoNonToglieRighe()
{
    QFETCH(bool, inTransazione);
    db::Connection &c = g_dbLetture->conn();
    int letta = 0;
    auto lavora = [&] {
        letta = 0; // an action run again starts from scratch
        const auto st = c.engine().prepare(QStringLiteral("SELECT n, testo FROM numeri ORDER BY n"));
        for (int i = 0; i < 10; ++i) {
            QVERIFY(st->step());
            QCOMPARE(st->value(0).toLongLong(), qint64(++letta));
        }
        preparaDati(c, QStringLiteral("INSERT INTO altri (x) VALUES (7)"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM numeri")).toInt(), Righe);
        // The current row is still the one stepped to.
        QCOMPARE(st->value(1).toString(), QStringLiteral("riga 10"));
        leggiFinoAllaFine(*st, letta);
    };
    if (inTransazione) db::inTransaction(c, lavora);
    else lavora();
    QCOMPARE(letta, Righe);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(x) FROM altri")).toInt(), 7);
}

// A read left after a few rows (dropped, or run again from the start) leaves the link ready for
// the next statement, and read again gives every row from the first.
void TestLetture::unaLetturaLasciataAMetaLasciaLaConnessionePronta()
{
    db::Connection &c = g_dbLetture->conn();
    {
        const auto st = c.engine().prepare(QStringLiteral("SELECT n, testo FROM numeri ORDER BY n"));
        QVERIFY(st->step());
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT max(n) FROM numeri")).toInt(), Righe);
    const auto st = c.engine().prepare(QStringLiteral("SELECT n, testo FROM numeri WHERE n > :da ORDER BY n"));
    st->bind(QStringLiteral(":da"), 0);
    QVERIFY(st->step());
    QVERIFY(st->step());
    st->reset();
    st->bind(QStringLiteral(":da"), 0);
    int letta = 0;
    leggiFinoAllaFine(*st, letta);
    QCOMPARE(letta, Righe);
    preparaDati(c, QStringLiteral("INSERT INTO altri (x) VALUES (3)"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(x) FROM altri")).toInt(), 3);
}

// The server's refusal of a read after its first rows (a division by zero at row 300; a file
// answers null there) is thrown at the step that meets it, in Italian, and the connection goes on.
void TestLetture::unErroreDopoAlcuneRigheVieneDettoEPoiSiProsegue()
{
    if (!suServer()) QSKIP("a file divides by zero into a null: runs as TestLetture.postgres");
    db::Connection &c = g_dbLetture->conn();
    const auto st = c.engine().prepare(QStringLiteral("SELECT n, 1 / (n - 300) FROM numeri ORDER BY n"));
    int letta = 0;
    bool rifiutata = false;
    try {
        while (st->step()) ++letta;
    } catch (const db::DbError &e) {
        rifiutata = true;
        QVERIFY2(e.message().contains(QStringLiteral("server dell'archivio")), qPrintable(e.message()));
    }
    QVERIFY(rifiutata);
    QVERIFY2(letta > 0 && letta < 300, qPrintable(QString::number(letta)));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM numeri")).toInt(), Righe);
}

// Inside an action a read is left after its first row, and the server, going on reading, meets a
// conflict (SQLSTATE 40001, raised here by a function at the second row): the transaction is
// aborted. The action's next statement tells that conflict, so the action runs again and stores
// once, rather than being refused for the aborted transaction (25P02).
void TestLetture::unConflittoNelRestoDiUnaLetturaLasciataRipeteLAzione()
{
    if (!suServer()) QSKIP("a file reads no row ahead: runs as TestLetture.postgres");
    db::Connection &c = g_dbLetture->conn();
    c.executeNative(QStringLiteral(
        "CREATE FUNCTION pg_temp.rifiuta(n integer, rifiuta integer) RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
        "IF n > 1 AND rifiuta = 1 THEN RAISE EXCEPTION 'conflitto di prova' USING ERRCODE = '40001'; END IF; RETURN n; END $$"));
    // The runs of the action that meet it: with every first attempt rolled back for the tests,
    // the wait's run and that first attempt.
    const int conConflitto = db::detail::primiTentativiAnnullati() ? 2 : 1;
    int tentativi = 0;
    QString rifiuto;
    try {
        db::inTransaction(c, [&] {
            const int n = ++tentativi;
            {
                const auto st = c.engine().prepare(QStringLiteral("SELECT n, pg_temp.rifiuta(n, :rifiuta) FROM numeri ORDER BY n"));
                st->bind(QStringLiteral(":rifiuta"), n <= conConflitto ? 1 : 0);
                QVERIFY(st->step());
                QCOMPARE(st->value(0).toLongLong(), qint64(1));
            }
            c.execute(QStringLiteral("INSERT INTO altri (x) VALUES (5)"));
        });
    } catch (const db::DbError &e) {
        rifiuto = e.message();
    }
    QVERIFY2(rifiuto.isEmpty(), qPrintable(rifiuto));
    QCOMPARE(tentativi, conConflitto + 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(x) FROM altri")).toInt(), 5);
}

#include "moc_tst_letture.cpp"
