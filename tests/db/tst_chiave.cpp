#include "tst_chiave.h"

#include "db/Chiave.h"

#include <QTest>

// The one rule by which the datasets index their rows and the lookups match a field's value:
// a key stored as an integer, a whole double or its plain text is the same key; anything else
// is not a whole number and is compared as it is.
void TestChiave::chiaveIntera_data()
{
    QTest::addColumn<QVariant>("chiave");
    QTest::addColumn<bool>("intera");
    QTest::addColumn<qlonglong>("numero");
    QTest::newRow("intero") << QVariant(qlonglong(7)) << true << 7LL;
    QTest::newRow("int") << QVariant(int(-3)) << true << -3LL;
    QTest::newRow("unsigned") << QVariant(uint(12)) << true << 12LL;
    QTest::newRow("senza segno oltre il limite") << QVariant(qulonglong(1) << 63) << false << 0LL;
    QTest::newRow("sì/no") << QVariant(true) << true << 1LL;
    QTest::newRow("double intero") << QVariant(7.0) << true << 7LL;
    QTest::newRow("double con decimali") << QVariant(7.5) << false << 0LL;
    QTest::newRow("double oltre gli interi esatti") << QVariant(9007199254740992.0) << false << 0LL;
    QTest::newRow("testo") << QVariant(QStringLiteral("7")) << true << 7LL;
    QTest::newRow("testo negativo") << QVariant(QStringLiteral("-42")) << true << -42LL;
    QTest::newRow("testo con zeri davanti") << QVariant(QStringLiteral("07")) << false << 0LL;
    QTest::newRow("testo con decimali") << QVariant(QStringLiteral("7.0")) << false << 0LL;
    QTest::newRow("testo con spazi") << QVariant(QStringLiteral(" 7")) << false << 0LL;
    QTest::newRow("codice") << QVariant(QStringLiteral("A1")) << false << 0LL;
    QTest::newRow("vuoto") << QVariant(QString()) << false << 0LL;
    QTest::newRow("nullo") << QVariant() << false << 0LL;
}

void TestChiave::chiaveIntera()
{
    QFETCH(QVariant, chiave);
    QFETCH(bool, intera);
    QFETCH(qlonglong, numero);
    qint64 n = 0;
    QCOMPARE(db::chiaveIntera(chiave, n), intera);
    if (intera) QCOMPARE(n, numero);
}

#include "moc_tst_chiave.cpp"
