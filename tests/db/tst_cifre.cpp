#include "tst_cifre.h"

#include "db/Cifre.h"
#include "db/Query.h"
#include "support/TestSupport.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using namespace testing_support;

namespace {

std::unique_ptr<Seams> g_seamsCifre;
std::unique_ptr<TestDatabase> g_dbCifre;

} // namespace

void TestCifre::init()
{
    g_seamsCifre = std::make_unique<Seams>();
    g_dbCifre = std::make_unique<TestDatabase>(TestDatabase::WithSchema);
}

void TestCifre::cleanup()
{
    g_dbCifre.reset();
    g_seamsCifre.reset();
}

void TestCifre::testiDelleCifre_data()
{
    QTest::addColumn<int>("cifre");
    QTest::addColumn<double>("valore");
    QTest::addColumn<QString>("atteso");
    const int importo = int(db::Cifre::Importo), prezzo = int(db::Cifre::Prezzo);
    QTest::newRow("imponibile") << importo << 295.5 << "295,50";
    QTest::newRow("rata intera") << importo << 178.0 << "178,00";
    QTest::newRow("rata piccola") << importo << 4.9 << "4,90";
    QTest::newRow("migliaia") << importo << 43335.9 << "43.335,90";
    QTest::newRow("milioni") << importo << -1234567.89 << "-1.234.567,89";
    QTest::newRow("zero") << importo << 0.0 << "0,00";
    QTest::newRow("mezzo centesimo in su") << importo << 1.005 << "1,01";
    QTest::newRow("mezzo negativo") << importo << -2.675 << "-2,68";
    QTest::newRow("riporto") << importo << 999.995 << "1.000,00";
    QTest::newRow("meno di mezzo centesimo") << importo << -0.004 << "0,00";
    QTest::newRow("il massimo") << importo << 999999999999.99 << "999.999.999.999,99";
    QTest::newRow("oltre il massimo") << importo << 1.2199999999756e18 << "";
    QTest::newRow("non un numero") << importo << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("prezzo a quattro decimali") << prezzo << 10.1189 << "10,1189";
    QTest::newRow("prezzo a un decimale") << prezzo << 12.5 << "12,50";
    QTest::newRow("prezzo intero") << prezzo << 1234.0 << "1.234,00";
    QTest::newRow("somma di double") << prezzo << 0.1 + 0.2 << "0,30";
    QTest::newRow("prezzo oltre il massimo") << prezzo << 9.9999999998e17 << "";
}

void TestCifre::testiDelleCifre()
{
    QFETCH(int, cifre);
    QFETCH(double, valore);
    QFETCH(QString, atteso);
    QCOMPARE(db::testoCifre(db::Cifre(cifre), valore), atteso);
}

void TestCifre::ogniColonnaDichiarataSiMostraConLeSueCifre_data()
{
    QTest::addColumn<QString>("colonna");
    QTest::addColumn<QString>("atteso");
    for (const QString &c : db::colonneDichiarate(db::Cifre::Importo)) QTest::newRow(qPrintable(c)) << c << "1.234,50";
    for (const QString &c : db::colonneDichiarate(db::Cifre::Prezzo)) QTest::newRow(qPrintable(c)) << c << "1.234,5678";
    // Quantities, rates and discounts keep the plain form.
    for (const char *c : {"fattdett.Um", "fattdett.AliquotaIva", "Movimenti.Sconto2", "VettureCarburante.Litri"})
        QTest::newRow(c) << QString::fromLatin1(c) << "1234,5";
}

// Each declared column exists in the schema with a decimal type, and a grid or a bound control
// on it (which shows Field::displayText) writes the value with its decimals, on either engine.
void TestCifre::ogniColonnaDichiarataSiMostraConLeSueCifre()
{
    QFETCH(QString, colonna);
    QFETCH(QString, atteso);
    const QString tabella = colonna.section(u'.', 0, 0), campo = colonna.section(u'.', 1);
    db::Query q(&g_dbCifre->conn());
    q.setSql(QStringLiteral("select %1.%2 from %1").arg(tabella, campo));
    q.open();
    const db::Field f = q.fieldByName(campo);
    QVERIFY2(f.isValid(), qPrintable(colonna));
    QCOMPARE(f.type(), db::FieldType::Float);
    q.append();
    f.setValue(atteso.contains(QStringLiteral("5678")) ? 1234.5678 : 1234.5);
    QCOMPARE(f.displayText(), atteso);
    q.cancel();
}

// Every REAL column of the schema, as the engine made it, says its kind beside its declaration:
// an amount, a price, or neither; and every column declared so is a REAL column. A money column
// added without saying so shows its cents no more: it fails here, named.
void TestCifre::ogniColonnaRealeDichiaraLeSueCifre()
{
    auto &c = g_dbCifre->conn();
    QStringList dichiarate;
    for (const db::Cifre k : {db::Cifre::Importo, db::Cifre::Prezzo, db::Cifre::Libere})
        for (const QString &col : db::colonneDichiarate(k)) dichiarate << col.toLower();
    QStringList reali, senza;
    for (const QString &tabella : c.tableNames()) {
        db::Query q(&c);
        q.setSql(QStringLiteral("select * from %1 where 1 = 0").arg(tabella));
        q.open();
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field f = q.field(i);
            if (f.type() != db::FieldType::Float) continue;
            const QString nome = (tabella + u'.' + f.fieldName()).toLower();
            reali << nome;
            if (!dichiarate.contains(nome)) senza << nome;
        }
    }
    QVERIFY2(senza.isEmpty(), qPrintable("colonne REAL senza \"-- cifre:\": " + senza.join(", ")));
    QStringList inesistenti;
    for (const QString &col : std::as_const(dichiarate))
        if (!reali.contains(col)) inesistenti << col;
    QVERIFY2(inesistenti.isEmpty(), qPrintable("dichiarate ma non REAL: " + inesistenti.join(", ")));
    QCOMPARE(dichiarate.size(), reali.size());
    // The company's logo is bytes on either engine (the server calls it bytea), never a number.
    db::Query ditta(&c);
    ditta.setSql(QStringLiteral("select Logo from ditta"));
    ditta.open();
    QCOMPARE(ditta.fieldByName(QStringLiteral("Logo")).type(), db::FieldType::Blob);
}

// A form that shows a column its own way keeps doing so; what is stored is untouched.
void TestCifre::unGancioDelFormVinceEIlValoreResta()
{
    db::Query q(&g_dbCifre->conn());
    q.setSql("select * from FatturaScadenze");
    q.open();
    q.append();
    q.fieldByName("Importo").setValue(4.9);
    QCOMPARE(q.fieldByName("Importo").displayText(), QString("4,90"));
    QCOMPARE(q.fieldByName("Importo").asString(), QString("4,9"));
    QCOMPARE(q.fieldByName("Importo").asFloat(), 4.9);
    q.setDisplayHook("Importo", [](const QVariant &v) { return QString("€ %1").arg(v.toDouble()); });
    QCOMPARE(q.fieldByName("Importo").displayText(), QString("€ 4.9"));
    q.cancel();
}

#include "moc_tst_cifre.cpp"
