/*
 * Checks the cash-book helpers that work in whole cents. The accumulator is fed ten thousand small
 * amounts that make a plain double sum drift. Single amounts are converted to cents, covering
 * empty, non-numeric, half-cent and negative values. Opening balances are computed before a given
 * first day, for the whole book and for one bank. Each balance test builds its own schema database
 * and rows, then asks for one balance.
 */
#include "tst_primanota.h"

#include "accounting/services/PrimaNota.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;

namespace {

// Writes a cent count as decimal text for an SQL literal. It converts to the nearest double and
// prints 17 significant digits, so the text reads back as that same double and not a rounded one.
QString importo(qint64 cents) { return QString::number(double(cents) / 100.0, 'g', 17); }

// A few dozen rows of 2025 and 2026 over two banks and the three kinds of book, amounts chosen
// so that a plain sum of doubles drifts. Their sums in whole cents by the same rules are known.
struct Fixture {
    qint64 entrateTutte = 0, usciteTutte = 0;
};

// Inserts one cash-book row. The date text goes inside quotes unchanged, so it must already be in
// a form the engine reads as a date and time. The two amounts go in through `importo`, and bank
// and kind are appended by separate `arg` calls.
void riga(TestDatabase &db, const QString &data, qint64 entrata, qint64 uscita, int banca, int tipologia)
{
    preparaDati(db.conn(), QStringLiteral("insert into finanzia (Data, Operazione, Entrata, Uscita, Banca_ID, Tipologia_ID) "
                                     "values ('%1', 'op', %2, %3, %4, %5)")
                          .arg(data, importo(entrata), importo(uscita))
                          .arg(banca)
                          .arg(tipologia));
}

} // namespace

// The fixture repeats entries of 0.10 to 0.70 in and 0.30 out every third step, ten thousand
// times. The accumulator must end on the exact cent counts, and its totals must be those counts
// divided by 100.
void TestServiziPrimaNota::totaliEsattiAlCentesimo()
{
    primanota::Sommatore s;
    qint64 attesiE = 0, attesiU = 0;
    double ingenuo = 0;
    for (int i = 0; i < 10000; ++i) {
        // `i % 7` runs 0..6, so the income cycles 10, 20, ..., 70 cents.
        const qint64 e = 10 + (i % 7) * 10; // 0.10 .. 0.70
        const qint64 u = (i % 3 == 0) ? 30 : 0;
        attesiE += e;
        attesiU += u;
        ingenuo += double(e) / 100.0;
        // A zero outgoing amount is passed as an empty QVariant, so null amounts are covered as
        // well as numbers.
        s.aggiungi(double(e) / 100.0, u ? QVariant(double(u) / 100.0) : QVariant());
    }
    // Guards the fixture itself: if the naive sum happened to be exact, the test would prove
    // nothing about cent accumulation.
    QVERIFY2(ingenuo != double(attesiE) / 100.0, "the fixture must make a plain sum of doubles drift");
    QCOMPARE(s.centesimiEntrate(), attesiE);
    QCOMPARE(s.centesimiUscite(), attesiU);
    const primanota::Totali t = s.totali();
    // Exact double equality is intended: the totals must equal the integer cent sums divided by
    // 100 once, not a running double sum.
    QVERIFY(t.entrate == double(attesiE) / 100.0);
    QVERIFY(t.uscite == double(attesiU) / 100.0);
    QVERIFY(t.saldo == double(attesiE - attesiU) / 100.0);
}

// 0.125 is exactly representable in binary, so these rows test a true half cent. It rounds away
// from zero to 13, and -0.125 goes to -13. Empty values and text that is not a number both count
// as 0.
void TestServiziPrimaNota::importiVuotiEArrotondati_data()
{
    QTest::addColumn<QVariant>("importo");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("empty") << QVariant() << qint64(0);
    QTest::newRow("zero") << QVariant(0.0) << qint64(0);
    QTest::newRow("text not a number") << QVariant(QStringLiteral("abc")) << qint64(0);
    QTest::newRow("half a cent away from zero") << QVariant(0.125) << qint64(13);
    QTest::newRow("negative half") << QVariant(-0.125) << qint64(-13);
    QTest::newRow("large") << QVariant(12345678.91) << qint64(1234567891);
}

void TestServiziPrimaNota::importiVuotiEArrotondati()
{
    QFETCH(QVariant, importo);
    QFETCH(qint64, cents);
    QCOMPARE(primanota::centesimi(importo), cents);
}

// Expected balances in cents. The whole book starts at 100000, and each of the 36 rows of 2025
// adds 1011 and removes 303. The 23:59:59 row adds 1. Bank 1 gets 12 of those rows plus that 1, on
// top of 50010. February adds the 700 at midnight of 1 January. March removes the 250 of 10
// February, while the 99999 row of 1 March midnight stays out.
void TestServiziPrimaNota::saldiIniziali_data()
{
    QTest::addColumn<QDate>("primoGiorno");
    QTest::addColumn<int>("banca"); // 0: the whole cash book
    QTest::addColumn<qint64>("atteso");
    // Whole book starts at 1000.00; bank 1 at 500.10, bank 2 empty (null).
    // Rows (see saldiIniziali): 2025-12-31 23:59:59, 2026-01-01 00:00:00, 2026-02-10, 2026-03-01.
    QTest::newRow("before any row") << QDate(2025, 1, 1) << 0 << qint64(100000);
    QTest::newRow("before any row, bank") << QDate(2025, 1, 1) << 1 << qint64(50010);
    QTest::newRow("bank with empty opening balance") << QDate(2025, 1, 1) << 2 << qint64(0);
    // The whole book counts rows of every bank, including bank 0.
    QTest::newRow("January: every row before the year, last second included") << QDate(2026, 1, 1) << 0 << qint64(100000 + 36 * 1011 - 36 * 303 + 1);
    QTest::newRow("January, bank 1 of every kind of book") << QDate(2026, 1, 1) << 1 << qint64(50010 + 12 * 1011 - 12 * 303 + 1);
    QTest::newRow("February: midnight of 1 January counts") << QDate(2026, 2, 1) << 0 << qint64(100000 + 36 * 1011 - 36 * 303 + 1 + 700);
    QTest::newRow("March: first day's rows do not count") << QDate(2026, 3, 1) << 0 << qint64(100000 + 36 * 1011 - 36 * 303 + 1 + 700 - 250);
    // Bank 2 has a null opening balance, so it starts at 0 and holds only its 12 rows of 2025 and
    // the 250 out.
    QTest::newRow("March, bank 2") << QDate(2026, 3, 1) << 2 << qint64(12 * 1011 - 12 * 303 - 250);
    // Bank 9 has neither a Bank record nor rows, so its balance must be 0 rather than an error.
    QTest::newRow("unknown bank starts at 0") << QDate(2026, 3, 1) << 9 << qint64(0);
}

void TestServiziPrimaNota::saldiIniziali()
{
    QFETCH(QDate, primoGiorno);
    QFETCH(int, banca);
    QFETCH(qint64, atteso);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // 1000 here is 100000 cents, the base of every whole-book expectation.
    preparaDati(db.conn(), QStringLiteral("update opzioni set SaldoInizialePrimaNota = 1000"));
    preparaDati(db.conn(), QStringLiteral("insert into Bank (Id, Banca, SaldoInizioAnno) values (1, 'Uno', 500.1), (2, 'Due', null)"));
    // 36 rows of 2025: 10.11 in and 3.03 out each, banks 0, 1, 2 and kinds 1, 2, 3 in turn.
    for (int i = 0; i < 36; ++i)
        riga(db, QStringLiteral("2025-%1-%2 %3:00:00").arg(i % 12 + 1, 2, 10, QChar('0')).arg(i % 28 + 1, 2, 10, QChar('0')).arg(i % 24, 2, 10, QChar('0')),
             1011, 303, i % 3, (i / 3) % 3 + 1);
    riga(db, QStringLiteral("2025-12-31 23:59:59"), 1, 0, 1, 3);
    riga(db, QStringLiteral("2026-01-01 00:00:00"), 700, 0, 0, 1);
    riga(db, QStringLiteral("2026-02-10 12:00:00"), 0, 250, 2, 2);
    // The amount on the first day of March is large, so wrongly counting that day would stand out
    // in any expectation.
    riga(db, QStringLiteral("2026-03-01 00:00:00"), 99999, 0, 2, 2);
    // `banca` 0 selects the whole-book balance; any other value asks for that bank alone.
    const double saldo = banca ? primanota::saldoInizialeBanca(db.conn(), banca, primoGiorno)
                               : primanota::saldoIniziale(db.conn(), primoGiorno);
    // On failure the message prints the balance with 17 digits, so a drift of a fraction of a cent
    // is visible.
    QVERIFY2(saldo == double(atteso) / 100.0, qPrintable(QString::number(saldo, 'g', 17)));
}

#include "moc_tst_primanota.cpp"
