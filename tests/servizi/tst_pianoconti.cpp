/*
 * Checks the chart-of-accounts deletes at each level (class, grouping, account) against a small
 * fixed chart plus one cash-book row naming account 300. Each data row gives the level and key,
 * the counts the call must report as deleted, and the rows each table must still hold afterwards.
 * The same run also checks that the cash-book row always survives, and that uses are reported only
 * when nothing could go.
 */
#include "tst_pianoconti.h"

#include "accounting/services/PianoDeiConti.h"
#include "db/Connection.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;

namespace {

// Class 1 holds groupings 10 and 11 of three accounts each; class 2 grouping 20 with one
// account; grouping 30 has no class and one account.
void piano(TestDatabase &db)
{
    // Eight accounts in four groupings under two classes: the starting counts 2, 4 and 8 that the
    // "restano" columns are worked from. Grouping 30 names class 0, which is not inserted.
    db.exec("insert into ContabilitaClassi (Id, Descrizione) values (1, 'Attivo'), (2, 'Passivo');"
            "insert into ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) values (10, 'Cassa', 1), (11, 'Banche', 1),"
            " (20, 'Debiti', 2), (30, 'Vari', 0);"
            "insert into ContabilitaConti (ID, Descrizione, Raggruppamento_ID) values (100, 'a', 10), (101, 'b', 10), (102, 'c', 10),"
            " (110, 'd', 11), (111, 'e', 11), (112, 'f', 11), (200, 'g', 20), (300, 'h', 30)");
}

} // namespace

void TestServiziPianoConti::eliminazioni_data()
{
    QTest::addColumn<QString>("livello");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QList<int>>("eliminati"); // classes, groupings, accounts
    QTest::addColumn<QList<int>>("restano");
    // Class 1 takes groupings 10 and 11 with their six accounts: 2-1, 4-2 and 8-6 leave 1, 2 and
    // 2.
    QTest::newRow("class with two groupings of three") << "classe" << qint64(1) << QList<int>{1, 2, 6} << QList<int>{1, 2, 2};
    QTest::newRow("grouping keeps its class") << "raggruppamento" << qint64(10) << QList<int>{0, 1, 3} << QList<int>{2, 3, 5};
    // Grouping 30 holds only account 300, which the cash-book row names, so neither the grouping
    // nor the account goes.
    QTest::newRow("grouping of an account in use stays") << "raggruppamento" << qint64(30) << QList<int>{0, 0, 0} << QList<int>{2, 4, 8};
    QTest::newRow("account in use stays") << "conto" << qint64(300) << QList<int>{0, 0, 0} << QList<int>{2, 4, 8};
    // Account 200 goes alone; grouping 20 stays even though it is left empty.
    QTest::newRow("one account") << "conto" << qint64(200) << QList<int>{0, 0, 1} << QList<int>{2, 4, 7};
    // There is no class 9: nothing is deleted and no use is reported, the one row where both are
    // empty.
    QTest::newRow("class not there") << "classe" << qint64(9) << QList<int>{0, 0, 0} << QList<int>{2, 4, 8};
}

void TestServiziPianoConti::eliminazioni()
{
    QFETCH(QString, livello);
    QFETCH(qint64, id);
    QFETCH(QList<int>, eliminati);
    QFETCH(QList<int>, restano);
    TestDatabase db(TestDatabase::WithSchema);
    piano(db);
    // A cash-book row naming an account keeps it, and the grouping that holds it.
    db.exec("insert into finanzia (ContabilitaConti_ID) values (300)");
    // Any level other than the two named strings falls through to the account delete.
    const contabilita::Eliminati e = livello == "classe"           ? contabilita::eliminaClasse(db.conn(), id)
                                     : livello == "raggruppamento" ? contabilita::eliminaRaggruppamento(db.conn(), id)
                                                                   : contabilita::eliminaConto(db.conn(), id);
    QCOMPARE((QList<int>{e.classi, e.raggruppamenti, e.conti}), eliminati);
    QCOMPARE((QList<int>{db.scalar("select count(*) from ContabilitaClassi").toInt(),
                         db.scalar("select count(*) from ContabilitaRaggruppamenti").toInt(),
                         db.scalar("select count(*) from ContabilitaConti").toInt()}),
             restano);
    QCOMPARE(db.scalar("select count(*) from finanzia where ContabilitaConti_ID = 300").toInt(), 1);
    // Uses come back exactly when an existing key could not be deleted: grouping 30 and account
    // 300 here.
    QCOMPARE(e.usi.isEmpty(), (eliminati != QList<int>{0, 0, 0} || id == 9));
}

#include "moc_tst_pianoconti.cpp"
