#include "tst_totaleimponibile.h"

#include "sales/services/TotaleImponibile.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;

namespace {

// Rows as an older version left them: totals rounded to the cent, or carrying the binary
// error of a product computed in double, or missing.
void righeVecchie(TestDatabase &db)
{
    db.conn().execute("insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(1, 2, 10.005, 10, 18.01), (1, 3, 1.1, 0, 3.3000000000000003), (1, 1, 50, 0, 50), "
                      "(1, null, 20, 0, 20), (1, 4, 2.5, null, null)");
    db.conn().execute("insert into NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(2, 1, 0.1, 0, 0.1), (2, 3, 0.1, 0, 0.30000000000000004), (2, 2, 7, 100, 14)");
    db.conn().execute("insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(3, 3, 19.99, 0, 59.97), (3, 1.5, 33.333, 5, 47.5)");
}

QList<double> totali(TestDatabase &archivio, const QString &tabella, const QString &chiave)
{
    QList<double> r;
    db::Query q(&archivio.conn());
    q.setSql(QStringLiteral("select TotaleImponibile from %1 order by %2").arg(tabella, chiave));
    q.open();
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName("TotaleImponibile").asFloat();
    return r;
}

} // namespace

void TestServiziTotaleImponibile::righeRicalcolate()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    righeVecchie(db);
    db.conn().execute("insert into fattura (Num, TotImponibile) values (1, 123.45)");

    // 18.01 -> 18.009 (unrounded), 3.3000000000000003 -> 3.3, null quantity -> 0, null total -> 10;
    // 0.30000000000000004 -> 0.3, 100% discount -> 0; 47.5 -> 47.499525.
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 7);
    QCOMPARE(totali(db, "Fattdett", "IDX"), (QList<double>{18.009, 3.3, 50, 0, 10}));
    QCOMPARE(totali(db, "NotaCreditoRighe", "IDX"), (QList<double>{0.1, 0.3, 0}));
    QCOMPARE(totali(db, "PreventiRighe", "Id"), (QList<double>{59.97, 47.499525}));
    // The documents' own totals are not touched.
    QCOMPARE(db.scalar("select TotImponibile from fattura where Num = 1").toDouble(), 123.45);
}

void TestServiziTotaleImponibile::secondaPassataNonCambiaNulla()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    righeVecchie(db);
    QVERIFY(vendite::ricalcolaTotaleImponibileRighe(db.conn()) > 0);
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 0);
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 0);
}

// The recomputation sends as many statements for a few rows to mend as for hundreds: on the
// server each is a round trip, and ten years hold millions of rows.
void TestServiziTotaleImponibile::istruzioniFisse()
{
    CoreSeams seams;
    const auto istruzioni = [](int righe) {
        TestDatabase db(TestDatabase::WithSchema);
        db.conn().execute(QStringLiteral("insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values %1")
                              .arg(QStringList(righe, QStringLiteral("(1, 3, 0.1, 0, 0.30000000000000004)")).join(u',')));
        db.conn().execute("insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values (3, 2, 1.5, 10, null)");
        int n = 0;
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        const int cambiate = vendite::ricalcolaTotaleImponibileRighe(db.conn());
        db::osservaIstruzioni(prima);
        [&] { QCOMPARE(cambiate, righe + 1); }();
        [&] { QCOMPARE(db.scalar("select count(*) from Fattdett where TotaleImponibile = 0.3").toInt(), righe); }();
        return n;
    };
    const int poche = istruzioni(2);
    QVERIFY(poche > 0);
    QCOMPARE(istruzioni(300), poche);
}
