/*
 * Tests the sales-invoice totals service: calcolaTotaliFattura computes net, VAT, total and a
 * per-rate summary from the fattdett rows of one invoice, and aggiornaTotaliFattura also stores
 * them in fattura. Each test builds a fresh database with the schema, inserts rows straight into
 * fattdett through inserisci, and compares the results with amounts worked out by hand.
 * totaliDaRighe is data-driven, one row per rounding or quantity case. importiOltreIlMassimo
 * checks that amounts past the allowed maximum raise a DbError and leave the stored totals as they
 * were.
 */
#include "tst_totali.h"

#include "common/Rounding.h"
#include "db/DbError.h"
#include "documenti/services/Totali.h"
#include "support/TestCore.h"

#include <QTest>
#include <tuple>

using namespace testing_support;

namespace {

// One row of fattdett: quantity (null when empty), unit price, discount, VAT rate.
struct RigaTotali {
    // Written unquoted into the insert, so the text "null" becomes an SQL null and "2.5" a numeric
    // literal.
    QString um;
    double prezzo;
    double sconto;
    double aliquota;
};

// Inserts one fattdett row per entry for invoice `fattura`, leaving TotaleImponibile and the other
// columns to their defaults. Doubles are written with 17 significant digits, enough to name the
// same double again, so a price of 1.005 is stored as the double nearest 1.005 and not as a
// shortened text.
void inserisci(TestDatabase &db, qint64 fattura, const QList<RigaTotali> &righe)
{
    for (const RigaTotali &r : righe)
        preparaDati(db.conn(), QStringLiteral("insert into fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva) "
                                         "values (%1, %2, %3, %4, %5)")
                              .arg(fattura)
                              .arg(r.um)
                              .arg(r.prezzo, 0, 'g', 17)
                              .arg(r.sconto, 0, 'g', 17)
                              .arg(r.aliquota, 0, 'g', 17));
}

} // namespace

void TestServiziTotali::totaliDaRighe_data()
{
    QTest::addColumn<QList<RigaTotali>>("righe");
    QTest::addColumn<double>("imponibile");
    QTest::addColumn<double>("imposta");
    // Net 2 × 12.50 = 25 less 10% = 22.50, plus 30 = 52.50; VAT 22.50 × 22% = 4.95 plus 30 × 10% =
    // 3.00, giving 7.95.
    QTest::newRow("two rows, one discounted") << QList<RigaTotali>{{"2", 12.50, 10, 22}, {"1", 30, 0, 10}} << 52.50 << 7.95;
    QTest::newRow("no rows") << QList<RigaTotali>{} << 0.0 << 0.0;
    // The row with a null quantity adds neither net nor VAT, so only 10 at 22% = 2.20 counts.
    QTest::newRow("empty quantity counts for nothing") << QList<RigaTotali>{{"null", 100, 0, 10}, {"1", 10, 0, 22}} << 10.0 << 2.20;
    // The rate keeps its decimals (a whole-number rate taxed 5.5% as 6%).
    QTest::newRow("rate keeps its decimals") << QList<RigaTotali>{{"1", 100, 0, 5.5}} << 100.0 << 5.50;
    // Each row is 3 × 3.333 = 9.999; together 19.998, rounded to 20.00; VAT 19.998 × 22% =
    // 4.39956, rounded to 4.40.
    QTest::newRow("sums rounded once, not per row") << QList<RigaTotali>{{"3", 3.333, 0, 22}, {"3", 3.333, 0, 22}} << 20.0 << 4.40;
    // 0.125 is exact in binary, so this is a true half cent, and it goes up to 0.13.
    QTest::newRow("half a cent away from zero") << QList<RigaTotali>{{"1", 0.125, 0, 0}} << 0.13 << 0.0;
    // Amounts whose binary double lies below the half cent: the decimal value decides.
    QTest::newRow("1.005 to the cent") << QList<RigaTotali>{{"1", 1.005, 0, 0}} << 1.01 << 0.0;
    // A negative quantity rounds the half cent away from zero too: -1.005 becomes -1.01.
    QTest::newRow("-1.005 to the cent") << QList<RigaTotali>{{"-1", 1.005, 0, 0}} << -1.01 << 0.0;
    QTest::newRow("10.05 at 10%") << QList<RigaTotali>{{"1", 10.05, 0, 10}} << 10.05 << 1.01;
    QTest::newRow("30.25 at 22%") << QList<RigaTotali>{{"1", 30.25, 0, 22}} << 30.25 << 6.66;
    // 67.50 less 10% = 60.75; VAT 60.75 × 22% = 13.365, which becomes 13.37.
    QTest::newRow("67.50 less 10% at 22%") << QList<RigaTotali>{{"1", 67.50, 10, 22}} << 60.75 << 13.37;
    // Net 8 × 1.005 = 8.04; VAT 8.04 × 22% = 1.7688, which becomes 1.77.
    QTest::newRow("eight rows of 1.005 at 22%") << QList<RigaTotali>(8, {"1", 1.005, 0, 22}) << 8.04 << 1.77;
    // 2.5 × 0.57 = 1.425, which becomes 1.43; VAT 1.425 × 22% = 0.3135, which becomes 0.31.
    QTest::newRow("quantity with decimals") << QList<RigaTotali>{{"2.5", 0.57, 0, 22}} << 1.43 << 0.31;
}

void TestServiziTotali::totaliDaRighe()
{
    QFETCH(QList<RigaTotali>, righe);
    QFETCH(double, imponibile);
    QFETCH(double, imposta);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    inserisci(db, 7, righe);
    // A 1000 row on invoice 8 would show in every expected net if the service did not filter by
    // invoice.
    inserisci(db, 8, {{"1", 1000, 0, 22}}); // another invoice's row is not counted
    const documenti::Totali t = documenti::calcolaTotaliFattura(db.conn(), 7);
    QCOMPARE(t.imponibile, imponibile);
    QCOMPARE(t.imposta, imposta);
    // The total is expected as the two rounded parts added and rounded again, since the sum of two
    // doubles such as 52.50 + 7.95 need not land on the cent.
    QCOMPARE(t.totale, common::Arrotonda2Decimali(imponibile + imposta));
    // A rate shows in the VAT summary only through a row with a quantity: an empty quantity
    // reads as no row at all, not as a row of 0.
    QStringList aliquote, attese;
    for (const documenti::RiepilogoIva &r : t.riepilogo) aliquote << QString::number(r.aliquota);
    // Each rate is listed once, however many rows carry it, because the summary groups rows by
    // rate.
    for (const RigaTotali &r : righe)
        if (r.um != "null" && !attese.contains(QString::number(r.aliquota))) attese << QString::number(r.aliquota);
    aliquote.sort();
    attese.sort();
    QCOMPARE(aliquote, attese);
}

void TestServiziTotali::bloccoPerAliquotaENatura()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // Two codes of 0% exempt under different natures, and two codes of 22% without one.
    preparaDati(db.conn(), "insert into Iva (Id, Iva, Descrizione, Pa_Natura_Codice) values (901, 0, 'Esente art. 10', 'N4'), "
                      "(902, 0, 'Non soggetta', 'N2.2'), (903, 22, 'Ordinaria', null), (904, 22, 'Ordinaria bis', '')");
    for (const auto &[iva, aliquota, prezzo] : QList<std::tuple<int, int, QString>>{
             {901, 0, "10.05"}, {902, 0, "20"}, {901, 0, "1.005"}, {903, 22, "30.25"}, {904, 22, "67.5"}})
        preparaDati(db.conn(), QString("insert into fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) "
                                  "values (7, 1, %1, 0, %2, %3)").arg(prezzo).arg(aliquota).arg(iva));
    const documenti::Totali t = documenti::calcolaTotaliFattura(db.conn(), 7);
    QStringList blocchi;
    for (const documenti::RiepilogoIva &r : t.riepilogo)
        blocchi << QString("%1%%2 %3: %4 + %5").arg(r.aliquota).arg(r.natura.isEmpty() ? QString() : " " + r.natura).arg(r.ivaId)
                       .arg(r.imponibile, 0, 'f', 2).arg(r.imposta, 0, 'f', 2);
    // Codes 903 and 904 share 22%, and their natures (null and empty) count as none, so they make
    // one block under 903: 30.25 + 67.5 = 97.75, VAT 21.505, giving 21.51. Code 901 sums 10.05 +
    // 1.005 = 11.055, giving 11.06. The blocks come ordered by rate, then by nature.
    QCOMPARE(blocchi, (QStringList{"0% N2.2 902: 20.00 + 0.00", "0% N4 901: 11.06 + 0.00", "22% 903: 97.75 + 21.51"}));
    // 20 + 11.055 + 97.75 = 128.805, which becomes 128.81; the total is 128.81 + 21.51 = 150.32.
    QCOMPARE(t.imponibile, 128.81);
    QCOMPARE(t.imposta, 21.51);
    QCOMPARE(t.totale, 150.32);
}

void TestServiziTotali::totaliScritti()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), "insert into fattura (Num, TotImponibile, TotImposta, TotFattura) values (1, 1, 1, 1), (2, 5, 5, 5)");
    // Num 1's ID is assigned by the database, so it is read back before its rows are added.
    const qint64 id = db.scalar("select ID from fattura where Num = 1").toLongLong();
    inserisci(db, id, {{"2", 12.50, 10, 22}, {"1", 30, 0, 10}});
    const documenti::Totali t = documenti::aggiornaTotaliFattura(db.conn(), id);
    // 52.50 + 7.95, the same rows as the first totaliDaRighe case.
    QCOMPARE(t.totale, 60.45);
    QCOMPARE(db.scalar(QString("select TotImponibile from fattura where ID = %1").arg(id)).toDouble(), 52.50);
    QCOMPARE(db.scalar(QString("select TotImposta from fattura where ID = %1").arg(id)).toDouble(), 7.95);
    QCOMPARE(db.scalar(QString("select TotFattura from fattura where ID = %1").arg(id)).toDouble(), 60.45);
    // The other invoice keeps what it had.
    QCOMPARE(db.scalar("select TotFattura from fattura where Num = 2").toDouble(), 5.0);
}

// Two values each accepted by the fields can make a row, or a total, that neither the database
// nor the e-invoice can hold: refused with its message, the stored totals untouched.
void TestServiziTotali::importiOltreIlMassimo_data()
{
    QTest::addColumn<QList<RigaTotali>>("righe");
    QTest::addColumn<bool>("rifiutati");
    // About 10^18 for the row alone, far past any amount the fields can hold.
    QTest::newRow("largest quantity by largest price") << QList<RigaTotali>{{"999999999.99", 999999999.99, 0, 22}} << true;
    // The net 999999999999.99 fits, but adding 22% VAT takes the total past 999999999999.99.
    QTest::newRow("a row within, its VAT beyond") << QList<RigaTotali>{{"1", 999999999999.99, 0, 22}} << true;
    // The VAT is 819672131147.53 × 22% = 180327868852.4566, which becomes 180327868852.46; the
    // total is exactly 999999999999.99, the largest accepted.
    QTest::newRow("within, VAT included") << QList<RigaTotali>{{"1", 819672131147.53, 0, 22}} << false;
    // With one cent more the VAT still rounds to …852.46, so the total reaches 1000000000000.00
    // and is refused.
    QTest::newRow("a cent beyond, VAT included") << QList<RigaTotali>{{"1", 819672131147.54, 0, 22}} << true;
}

void TestServiziTotali::importiOltreIlMassimo()
{
    QFETCH(QList<RigaTotali>, righe);
    QFETCH(bool, rifiutati);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), "insert into fattura (Num, TotImponibile, TotImposta, TotFattura) values (1, 1, 1, 1)");
    const qint64 id = db.scalar("select ID from fattura where Num = 1").toLongLong();
    inserisci(db, id, righe);
    // A refused case must throw before anything is written: QFAIL catches a call that returns, and
    // TotFattura must still read the 1 inserted above.
    if (rifiutati) {
        try {
            documenti::aggiornaTotaliFattura(db.conn(), id);
            QFAIL("accepted");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("supera il massimo ammesso")), qPrintable(e.message()));
        }
        QCOMPARE(db.scalar(QString("select TotFattura from fattura where ID = %1").arg(id)).toDouble(), 1.0);
    } else {
        QCOMPARE(documenti::aggiornaTotaliFattura(db.conn(), id).totale, 999999999999.99);
    }
}

#include "moc_tst_totali.cpp"
