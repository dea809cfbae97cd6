#include "tst_query.h"

#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Ordina.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/PianiIstruzioni.h"
#include "support/ServerProprio.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>

using namespace testing_support;

namespace {

std::unique_ptr<Seams> g_seams;
std::unique_ptr<TestDatabase> g_db;

db::Connection &conn() { return g_db->conn(); }

QStringList names(db::Query &q, const QString &field = "Nome")
{
    QStringList out;
    const int keep = q.currentIndex();
    for (int i = 0; i < q.recordCount(); ++i) out << q.displayTextAt(i, q.fieldIndex(field));
    Q_UNUSED(keep);
    return out;
}

std::unique_ptr<db::Query> openClienti(const QString &sql = "select * from Clienti order by Id")
{
    auto q = std::make_unique<db::Query>(&conn());
    q->setSql(sql);
    q->open();
    return q;
}

// A list longer than a page: 703 customers, a third of them of one name (rows that tie on the
// order across pages), some without a name, the others in an order unlike their keys'; every
// town a different one.
const char *kElenco = "select * from Clienti order by Nome";

void elencoLungo()
{
    db::Transaction t(conn());
    for (int i = 0; i < 698; ++i) {
        const QVariant nome = i % 50 == 1 ? QVariant() : i % 3 == 0 ? QVariant("Bianchi") : QVariant(QStringLiteral("Cliente %1").arg(i * 37 % 1000, 3, 10, QLatin1Char('0')));
        conn().execute("insert into Clienti (Nome, Citta, Annullato) values (:n, :c, false)",
                       {{":n", nome}, {":c", QStringLiteral("Città %1").arg(1000 - i, 4, 10, QLatin1Char('0'))}});
    }
    t.commit();
}

using RigheInOrdine = QList<QPair<QString, qint64>>;

// Rows that tie on the order's value put by key: the engine gives them in any order.
RigheInOrdine pariPerChiave(RigheInOrdine righe)
{
    for (qsizetype a = 0; a < righe.size();) {
        qsizetype b = a + 1;
        // Ties ignore case, as the order does.
        while (b < righe.size() && righe[b].first.compare(righe[a].first, Qt::CaseInsensitive) == 0) ++b;
        std::sort(righe.begin() + a, righe.begin() + b, [](const auto &x, const auto &y) { return x.second < y.second; });
        a = b;
    }
    return righe;
}

// The rows shown, as the value of `campo` and the key, in their order.
RigheInOrdine mostrate(db::Query &q, const QString &campo)
{
    RigheInOrdine out;
    const int c = q.fieldIndex(campo), k = q.fieldIndex("Id");
    for (int i = 0; i < q.recordCount(); ++i) out << qMakePair(q.valueAt(i, c).toString(), q.valueAt(i, k).toLongLong());
    return pariPerChiave(out);
}

// The first `quante` rows shown (without reading more), as mostrate gives them; rows that tie
// across the boundary are cut where the values change, so the engine's order of ties is no matter.
RigheInOrdine mostrateFinoA(db::Query &q, const QString &campo, int quante)
{
    RigheInOrdine out;
    const int c = q.fieldIndex(campo), k = q.fieldIndex("Id");
    for (int i = 0; i < quante; ++i) out << qMakePair(q.valueAt(i, c).toString(), q.valueAt(i, k).toLongLong());
    const QString ultimo = out.isEmpty() ? QString() : out.last().first;
    while (!out.isEmpty() && out.last().first.compare(ultimo, Qt::CaseInsensitive) == 0) out.removeLast();
    return pariPerChiave(out);
}

// Opened as a list whose whole read it is, or as one read by pages.
void apri(db::Query &q, const QString &sql, bool aPagine = false)
{
    q.setLetturaAPagine(aPagine);
    q.setSql(sql);
    q.open();
}

// The tables every case starts from (a second cluster's too).
void creaTabelle(db::Connection &c)
{
    c.executeNative(
        "CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE UNOCASE, Citta TEXT COLLATE UNOCASE,"
        " Importo REAL, Data DATETIME, Annullato BOOLEAN NOT NULL DEFAULT 0, Numero INTEGER, Note TEXT COLLATE UNOCASE);"
        "INSERT INTO Clienti (Nome, Citta, Importo, Data, Annullato, Numero) VALUES"
        " ('Rossi', 'Forlì', 10.5, '2026-01-10 00:00:00', 0, 3),"
        " ('rossini', 'CESENA', 200, '2026-02-01 00:00:00', 1, 1),"
        " ('L''Officina', 'forlì', NULL, '2025-12-31 23:59:59', 0, NULL),"
        " ('Bianchi', NULL, 5, NULL, 0, 2),"
        " ('Àlba', 'Rimini', 7.25, '2026-03-01 08:00:00', 1, 2);"
        "CREATE TABLE Vincoli (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT NOT NULL, Codice TEXT UNIQUE);"
        "INSERT INTO Vincoli (Nome, Codice) VALUES ('uno', 'A'), ('due', 'B');");
}

} // namespace

void TestQuery::init()
{
    g_seams = std::make_unique<Seams>();
    g_db = std::make_unique<TestDatabase>(TestDatabase::Empty);
    creaTabelle(g_db->conn());
}

void TestQuery::cleanup()
{
    g_db.reset();
    g_seams.reset();
}

void TestQuery::opensAndNavigates()
{
    auto q = openClienti();
    QVERIFY(q->isActive());
    QCOMPARE(q->recordCount(), 5);
    QCOMPARE(q->recNo(), 1);
    QVERIFY(q->bof());
    QVERIFY(!q->eof());
    QStringList seen;
    for (q->first(); !q->eof(); q->next()) seen << q->fieldByName("nome").asString();
    QCOMPARE(seen, QStringList({"Rossi", "rossini", "L'Officina", "Bianchi", "Àlba"}));
    QCOMPARE(q->recNo(), 5);
    q->prior();
    QCOMPARE(q->recNo(), 4);
    q->last();
    QVERIFY(q->eof());
    q->first();
    q->prior();
    QVERIFY(q->bof());
    QCOMPARE(q->recNo(), 1);

    db::Query empty(&conn());
    empty.setSql("select * from Clienti where Id < 0");
    empty.open();
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof() && empty.bof());
    QCOMPARE(empty.recNo(), 0);
    QVERIFY_THROWS_EXCEPTION(db::DbError, empty.edit());

    db::Query broken(&conn());
    broken.setSql("select * from Inesistente");
    QVERIFY_THROWS_EXCEPTION(db::DbError, broken.open());
    QVERIFY(!broken.isActive());
}

void TestQuery::fieldsByNameAndPosition()
{
    auto q = openClienti("select Id, Nome, Importo, Numero, Data, Annullato, Importo * 2 as Doppio from Clienti order by Id");
    QCOMPARE(q->fieldByName("NOME").asString(), QString("Rossi"));
    QCOMPARE(q->field(1).asString(), QString("Rossi"));
    QCOMPARE(q->fieldByName("importo").asFloat(), 10.5);
    QCOMPARE(q->fieldByName("Importo").asString(), QString("10,5"));
    QCOMPARE(q->fieldByName("Doppio").asFloat(), 21.0);
    QCOMPARE(q->fieldByName("Data").asString(), QString("10/01/2026"));
    QCOMPARE(q->fieldByName("Data").asDateTime(), QDateTime(QDate(2026, 1, 10), QTime(0, 0)));
    QVERIFY(!q->fieldByName("Annullato").asBoolean());
    QVERIFY(!q->findField("Manca").isValid());
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->fieldByName("Manca"));
    q->setRecNo(3);
    QVERIFY(q->fieldByName("Numero").isNull());
    QCOMPARE(q->fieldByName("Numero").asInteger(), 0);
    QCOMPARE(q->fieldByName("Importo").asFloat(), 0.0);
    QCOMPARE(q->fieldByName("Data").asString(), QString("31/12/2025 23:59:59"));
    q->setRecNo(2);
    QVERIFY(q->fieldByName("Annullato").asBoolean());
    QCOMPARE(q->fieldByName("Annullato").asString(), QString("True"));
}

void TestQuery::filterLanguage_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList({"Rossi", "rossini", "L'Officina", "Bianchi", "Àlba"});
    QTest::newRow("prefix ignores case") << "Nome like 'ROSS*'" << QStringList({"Rossi", "rossini"});
    QTest::newRow("prefix with percent") << "Nome like 'ross%'" << QStringList({"Rossi", "rossini"});
    QTest::newRow("apostrophe") << "Nome like 'l''off*'" << QStringList({"L'Officina"});
    QTest::newRow("accented letters") << "Nome like 'àl*'" << QStringList({"Àlba"});
    QTest::newRow("equal accented any case") << "Citta = 'FORLÌ'" << QStringList({"Rossi", "L'Officina"});
    QTest::newRow("contains") << "Nome like '*ss*'" << QStringList({"Rossi", "rossini"});
    QTest::newRow("and or parentheses")
        << "(Citta like 'forl*' or Citta = 'Rimini') and Annullato = false" << QStringList({"Rossi", "L'Officina"});
    QTest::newRow("null") << "Citta = null" << QStringList({"Bianchi"});
    QTest::newRow("not null") << "Importo <> null and Numero >= 2" << QStringList({"Rossi", "Bianchi", "Àlba"});
    QTest::newRow("boolean true") << "Annullato = true" << QStringList({"rossini", "Àlba"});
    QTest::newRow("boolean as zero") << "Annullato = 0" << QStringList({"Rossi", "L'Officina", "Bianchi"});
    QTest::newRow("number") << "Importo > 7.25" << QStringList({"Rossi", "rossini"});
    QTest::newRow("date day first") << "Data >= #01/02/2026#" << QStringList({"rossini", "Àlba"});
    QTest::newRow("date bound with time") << "Data < #01/01/2026#" << QStringList({"L'Officina"});
    QTest::newRow("not equal text") << "Nome <> 'rossi'" << QStringList({"rossini", "L'Officina", "Bianchi", "Àlba"});
    QTest::newRow("bracketed name") << "[Nome] like 'b*'" << QStringList({"Bianchi"});
}

void TestQuery::filterLanguage()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    auto q = openClienti();
    q->setFilter(filter);
    QCOMPARE(names(*q), expected);
    QCOMPARE(q->recordCount(), int(expected.size()));
    QCOMPARE(q->recNo(), expected.isEmpty() ? 0 : 1);
}

void TestQuery::filterSurvivesRequeryAndSqlChange()
{
    auto q = openClienti();
    q->setFilter("Nome like 'ross*'");
    preparaDati(conn(), "insert into Clienti (Nome) values ('Rossetti')");
    q->requery();
    QCOMPARE(names(*q), QStringList({"Rossi", "rossini", "Rossetti"}));
    q->setSql("select * from Clienti order by Nome desc");
    QVERIFY(!q->isActive());
    q->open();
    QCOMPARE(q->filter(), QString("Nome like 'ross*'"));
    QCOMPARE(names(*q), QStringList({"rossini", "Rossi", "Rossetti"}));
}

void TestQuery::invalidFilterKeepsPreviousOne()
{
    auto q = openClienti();
    q->setFilter("Nome like 'b*'");
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setFilter("Nome like 'x"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setFilter("Nome = 'x' and"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setFilter("Inesistente = 1"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setFilter("Data > #45/45/2026#"));
    QCOMPARE(q->filter(), QString("Nome like 'b*'"));
    QCOMPARE(names(*q), QStringList({"Bianchi"}));
}

void TestQuery::deepFilterIsRefusedLongChainsWork()
{
    auto q = openClienti();
    // Long chains of and/or are no deeper than one level.
    QStringList ands, ors;
    for (int i = 0; i < 50000; ++i) {
        ands << QString("Nome <> 'z%1'").arg(i);
        ors << QString("Nome = 'z%1'").arg(i);
    }
    q->setFilter(ands.join(" and ") + " and Citta like 'f*'");
    QCOMPARE(names(*q), QStringList({"Rossi", "L'Officina"}));
    q->setFilter(ors.join(" or ") + " or Nome = 'rossini'");
    QCOMPARE(names(*q), QStringList({"rossini"}));
    q->setFilter("(" + ands.join(" and ") + ") and not (Nome = 'Rossi' or Importo > 100) or Nome = 'Rossi'");
    QCOMPARE(names(*q), QStringList({"Rossi", "L'Officina", "Bianchi", "Àlba"}));
    // Deep nesting is refused and the filter in force stays.
    q->setFilter("Nome like 'b*'");
    QString nots;
    for (int i = 0; i < 20000; ++i) nots += "not ";
    const QStringList deep = {QString(20000, u'(') + "Nome = 'Rossi'" + QString(20000, u')'), nots + "Nome = 'Rossi'"};
    for (const QString &f : deep) {
        try {
            q->setFilter(f);
            QFAIL("no error");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().startsWith("Filtro non valido (troppe parentesi"), qPrintable(e.message()));
            QVERIFY(e.message().size() < 400);
        }
        QCOMPARE(q->filter(), QString("Nome like 'b*'"));
        QCOMPARE(names(*q), QStringList({"Bianchi"}));
    }
}

void TestQuery::sortToggles()
{
    auto q = openClienti();
    q->setSort("Nome ASC");
    QCOMPARE(names(*q), QStringList({"Bianchi", "L'Officina", "Rossi", "rossini", "Àlba"}));
    q->setSort("Nome DESC");
    QCOMPARE(names(*q).first(), QString("Àlba"));
    // Nulls first ascending; numbers as numbers; several columns.
    q->setSort("Numero ASC, Nome DESC");
    QCOMPARE(names(*q), QStringList({"L'Officina", "rossini", "Àlba", "Bianchi", "Rossi"}));
    q->setSort("Importo DESC");
    QCOMPARE(names(*q), QStringList({"rossini", "Rossi", "Àlba", "Bianchi", "L'Officina"}));
    q->setSort("Data ASC");
    QCOMPARE(names(*q), QStringList({"Bianchi", "L'Officina", "Rossi", "rossini", "Àlba"}));
    // Sorting keeps the current row; an empty sort gives back the order of the SQL.
    QVERIFY(q->locate("Nome", "Rossi"));
    q->setSort("Nome DESC");
    QCOMPARE(q->fieldByName("Nome").asString(), QString("Rossi"));
    q->setSort("");
    QCOMPARE(names(*q), QStringList({"Rossi", "rossini", "L'Officina", "Bianchi", "Àlba"}));
    // The sort applies to the filtered rows and survives a requery.
    q->setFilter("Citta like 'forl*'");
    q->setSort("Nome ASC");
    q->requery();
    QCOMPARE(names(*q), QStringList({"L'Officina", "Rossi"}));
    // Long shared beginnings, case, accents, negative numbers and ties on several columns.
    preparaDati(conn(), "delete * from Clienti");
    preparaDati(conn(), "insert into Clienti (Nome, Citta, Importo) values ('Autofficina Rossi Srl', 'b', -2), "
                   "('AUTOFFICINA ROSSI', 'a', 3), ('autofficina bianchi', 'a', -10.5), ('Autofficina Rossi Srl', 'a', 0), "
                   "('Autofficina', NULL, NULL), ('Àutofficina', 'c', 1e6)");
    q->setFilter("");
    q->setSort("");
    q->requery();
    q->setSort("Nome ASC");
    QCOMPARE(names(*q), QStringList({"Autofficina", "autofficina bianchi", "AUTOFFICINA ROSSI", "Autofficina Rossi Srl",
                                     "Autofficina Rossi Srl", "Àutofficina"}));
    q->setSort("Nome DESC, Citta ASC");
    QCOMPARE(names(*q, "Citta"), QStringList({"c", "a", "b", "a", "a", ""}));
    q->setSort("Importo DESC");
    QCOMPARE(names(*q, "Importo"), QStringList({"1000000", "3", "0", "-2", "-10,5", ""}));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setSort("Manca ASC"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->setSort("Nome SU"));
}

void TestQuery::editWritesOnlyChangedColumns()
{
    auto q = openClienti();
    q->setRecNo(2);
    q->edit();
    q->fieldByName("Citta").setAsString("Ravenna");
    q->fieldByName("Nome").setAsString("rossini"); // same value: not written
    // Meanwhile another workstation changes a column this form did not touch.
    preparaDati(conn(), "update Clienti set Nome = 'Rossini Srl', Importo = 99 where Id = 2");
    QVERIFY(q->post());
    QCOMPARE(q->state(), db::Query::State::Browse);
    QCOMPARE(conn().scalar("select Citta from Clienti where Id = 2").toString(), QString("Ravenna"));
    QCOMPARE(conn().scalar("select Nome from Clienti where Id = 2").toString(), QString("Rossini Srl"));
    QCOMPARE(conn().scalar("select Importo from Clienti where Id = 2").toDouble(), 99.0);
    // Writing through a join goes to the first table, by its key.
    db::Query j(&conn());
    j.setSql("select Clienti.Id, Clienti.Nome, Vincoli.Nome as VNome from Clienti inner join Vincoli on Clienti.Id = Vincoli.Id order by Clienti.Id");
    j.open();
    j.fieldByName("Nome").setAsString("Rossi Giovanni");
    QVERIFY(j.post());
    QCOMPARE(conn().scalar("select Nome from Clienti where Id = 1").toString(), QString("Rossi Giovanni"));
    QCOMPARE(conn().scalar("select Nome from Vincoli where Id = 1").toString(), QString("uno"));
}

void TestQuery::insertGivesIdAndDefaults()
{
    auto q = openClienti();
    q->append();
    QCOMPARE(q->state(), db::Query::State::Insert);
    q->fieldByName("Nome").setAsString("Verdi");
    QVERIFY(q->post());
    // The id the table gave the row, after the others' (on the server a sequence's: a rolled-back
    // attempt spends its numbers, so not always the next one).
    const qint64 verdi = q->fieldByName("Id").asLargeInt();
    QVERIFY2(verdi > 5, qPrintable(QString::number(verdi)));
    QCOMPARE(conn().scalar("select Id from Clienti where Nome = 'Verdi'").toLongLong(), verdi);
    QCOMPARE(q->fieldByName("Annullato").value(), QVariant(qint64(0)));
    QCOMPARE(q->recordCount(), 6);
    QCOMPARE(conn().scalar("select Annullato from Clienti where Id = :id", {{":id", verdi}}).toInt(), 0);
    // A row with nothing set is still written, with the table's defaults.
    q->append();
    QVERIFY(q->post());
    const qint64 vuota = q->fieldByName("Id").asLargeInt();
    QVERIFY2(vuota > verdi, qPrintable(QString::number(vuota)));
    QCOMPARE(conn().scalar("select count(*) from Clienti where Id = :id and Nome is null", {{":id", vuota}}).toInt(), 1);
    QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 7);
    // Ids are never reused, even after the last row is deleted.
    q->deleteRecord();
    q->append();
    QVERIFY(q->post());
    QVERIFY2(q->fieldByName("Id").asLargeInt() > vuota, qPrintable(q->fieldByName("Id").asString()));
    QCOMPARE(conn().scalar("select max(Id) from Clienti").toLongLong(), q->fieldByName("Id").asLargeInt());
}

void TestQuery::appendAndInsertPositions()
{
    auto q = openClienti();
    q->setRecNo(2);
    q->insert();
    QCOMPARE(q->recNo(), 2);
    q->fieldByName("Nome").setAsString("Nuovo");
    QVERIFY(q->post());
    QCOMPARE(names(*q), QStringList({"Rossi", "Nuovo", "rossini", "L'Officina", "Bianchi", "Àlba"}));
    q->append();
    QCOMPARE(q->recNo(), 7);
    q->cancel();
    QCOMPARE(q->recordCount(), 6);
}

void TestQuery::failedPostChangesNothing()
{
    db::Query q(&conn());
    q.setSql("select * from Vincoli order by Id");
    q.open();
    // NOT NULL violation on insert.
    q.append();
    q.fieldByName("Codice").setAsString("C");
    QVERIFY(!q.post());
    QVERIFY2(q.lastError().contains("Manca un dato obbligatorio"), qPrintable(q.lastError()));
    QCOMPARE(q.state(), db::Query::State::Insert);
    QCOMPARE(q.fieldByName("Codice").asString(), QString("C"));
    QCOMPARE(conn().scalar("select count(*) from Vincoli").toInt(), 2);
    // Fixing the row lets the same post succeed.
    q.fieldByName("Nome").setAsString("tre");
    QVERIFY(q.post());
    QCOMPARE(conn().scalar("select count(*) from Vincoli").toInt(), 3);
    // UNIQUE violation on edit: the database and the buffer stay as they were.
    q.first();
    q.fieldByName("Codice").setAsString("B");
    q.fieldByName("Nome").setAsString("cambiato");
    QVERIFY(!q.post());
    QVERIFY2(q.lastError().contains("già presente"), qPrintable(q.lastError()));
    QCOMPARE(q.state(), db::Query::State::Edit);
    QCOMPARE(q.fieldByName("Nome").asString(), QString("cambiato"));
    QCOMPARE(conn().scalar("select Nome from Vincoli where Id = 1").toString(), QString("uno"));
    QCOMPARE(conn().scalar("select Codice from Vincoli where Id = 1").toString(), QString("A"));
    // Moving away with the failing row pending is refused, not silently dropped.
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.next());
    q.cancel();
    QCOMPARE(q.fieldByName("Nome").asString(), QString("uno"));
    // A row deleted by another workstation is not reported as saved.
    preparaDati(conn(), "delete from Vincoli where Id = 2");
    q.next();
    q.fieldByName("Nome").setAsString("fantasma");
    QVERIFY(!q.post());
    QVERIFY(!q.lastError().isEmpty());
}

void TestQuery::cancelDropsPendingRow()
{
    auto q = openClienti();
    q->setRecNo(3);
    q->insert();
    q->cancel();
    QCOMPARE(q->recordCount(), 5);
    QCOMPARE(q->fieldByName("Nome").asString(), QString("L'Officina"));
    q->edit();
    q->fieldByName("Nome").setAsString("x");
    q->cancel();
    QCOMPARE(q->fieldByName("Nome").asString(), QString("L'Officina"));
    QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 5);
}

void TestQuery::deleteMovesToNeighbour()
{
    auto q = openClienti();
    q->setRecNo(2);
    q->deleteRecord();
    QCOMPARE(q->fieldByName("Nome").asString(), QString("L'Officina"));
    q->last();
    q->deleteRecord();
    QCOMPARE(q->fieldByName("Nome").asString(), QString("Bianchi"));
    QCOMPARE(q->recordCount(), 3);
    QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 3);
    while (!q->isEmpty()) q->deleteRecord();
    QVERIFY(q->eof());
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->deleteRecord());
}

void TestQuery::locateAndRequeryKeepRowById()
{
    auto q = openClienti();
    QVERIFY(q->locate("id", 4));
    QCOMPARE(q->fieldByName("Nome").asString(), QString("Bianchi"));
    QVERIFY(!q->locate("Nome", "bianchi")); // exact case by default
    QCOMPARE(q->recNo(), 4);
    QVERIFY(q->locate("Nome", "bianchi", db::Query::CaseInsensitive));
    QVERIFY(q->locate("Nome", "ross", db::Query::CaseInsensitive | db::Query::PartialKey));
    QCOMPARE(q->recNo(), 1);
    QVERIFY(q->locate("Data", "01/02/2026"));
    QCOMPARE(q->fieldByName("Nome").asString(), QString("rossini"));
    // Requery goes back to the first row; the caller finds its row again by id.
    const int id = q->fieldByName("Id").asInteger();
    q->requery();
    QCOMPARE(q->recNo(), 1);
    QVERIFY(q->locate("Id", id));
    QCOMPARE(q->fieldByName("Nome").asString(), QString("rossini"));
}

void TestQuery::datesAndFlagsAreCanonical()
{
    auto q = openClienti();
    q->append();
    q->fieldByName("Nome").setAsString("Date");
    q->fieldByName("Data").setAsString("15/03/2026");
    q->fieldByName("Annullato").setAsBoolean(true);
    q->fieldByName("Importo").setAsString("1.234,56");
    QVERIFY(q->post());
    const int id = q->fieldByName("Id").asInteger();
    auto stored = [&](const QString &col) {
        return conn().scalar(QString("select %1 from Clienti where Id = %2").arg(col).arg(id));
    };
    QCOMPARE(stored("Data").toString(), QString("2026-03-15 00:00:00"));
    QCOMPARE(stored("Annullato").toInt(), 1);
    QCOMPARE(stored("Importo").toDouble(), 1234.56);
    q->fieldByName("Data").setAsDateTime(QDateTime(QDate(2026, 4, 1), QTime(23, 59, 59)));
    q->fieldByName("Annullato").clear();
    QVERIFY(q->post());
    QCOMPARE(stored("Data").toString(), QString("2026-04-01 23:59:59"));
    QCOMPARE(stored("Annullato").toInt(), 0); // a yes/no is never null
    q->fieldByName("Data").setValue(QDate(2026, 5, 2));
    QVERIFY(q->post());
    QCOMPARE(stored("Data").toString(), QString("2026-05-02 00:00:00"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->fieldByName("Data").setAsString("32/13/2026"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->fieldByName("Data").setAsString("01/01/0029"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->fieldByName("Numero").setAsString("dodici"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q->fieldByName("Importo").setAsString("1,2,3"));
    q->cancel();
    QCOMPARE(stored("Data").toString(), QString("2026-05-02 00:00:00"));
}

void TestQuery::typedNumbersAndDates_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso"); // what is stored, or "!" and a part of the message
    QTest::newRow("decimal comma") << "Importo" << "10,05" << "10.05";
    QTest::newRow("decimal point") << "Importo" << "-1.005" << "-1.005";
    QTest::newRow("Italian grouping") << "Importo" << "1.234.567,89" << "1234567.89";
    QTest::newRow("the largest") << "Importo" << "999999999,99" << "999999999.99";
    QTest::newRow("one cent more") << "Importo" << "1000000000" << "!supera il massimo ammesso (999.999.999,99)";
    QTest::newRow("a huge price") << "Importo" << "99999999999999999999" << "!supera il massimo ammesso";
    QTest::newRow("NaN") << "Importo" << "NaN" << "!\"NaN\" non è un numero valido";
    QTest::newRow("nan") << "Importo" << "nan" << "!non è un numero valido";
    QTest::newRow("inf") << "Importo" << "inf" << "!non è un numero valido";
    QTest::newRow("-inf") << "Importo" << "-inf" << "!non è un numero valido";
    QTest::newRow("exponent") << "Importo" << "1e5" << "!non è un numero valido";
    QTest::newRow("English grouping") << "Importo" << "1,234.56" << "!il punto solo per le migliaia";
    QTest::newRow("grouping of two") << "Importo" << "1.23,4" << "!non è un numero valido";
    QTest::newRow("two-digit year") << "Data" << "1/1/26" << "2026-01-01 00:00:00";
    QTest::newRow("four-digit year") << "Data" << "31/12/2025" << "2025-12-31 00:00:00";
    QTest::newRow("one-digit year") << "Data" << "1/1/5" << "!non è una data valida";
    QTest::newRow("five-digit year") << "Data" << "31/12/20255" << "!non è una data valida";
    QTest::newRow("five-digit year and a time") << "Data" << "31/12/20255 10:00" << "!non è una data valida";
}

void TestQuery::typedNumbersAndDates()
{
    QFETCH(QString, campo);
    QFETCH(QString, testo);
    QFETCH(QString, atteso);
    auto q = openClienti();
    q->append();
    q->fieldByName("Nome").setAsString("Digitato");
    if (atteso.startsWith('!')) {
        try {
            q->fieldByName(campo).setAsString(testo);
            QFAIL("accepted");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(atteso.mid(1)), qPrintable(e.message()));
        }
        QVERIFY(q->fieldByName(campo).isNull());
        q->cancel();
        return;
    }
    q->fieldByName(campo).setAsString(testo);
    QVERIFY(q->post());
    const QVariant v = conn().scalar(QString("select %1 from Clienti where Id = %2").arg(campo).arg(q->fieldByName("Id").asInteger()));
    if (campo == "Importo") QCOMPARE(v.toDouble(), atteso.toDouble());
    else QCOMPARE(v.toString(), atteso);
}

void TestQuery::navigationPostsPendingEdit()
{
    auto q = openClienti();
    q->fieldByName("Nome").setAsString("Rossi Mario");
    q->next();
    QCOMPARE(conn().scalar("select Nome from Clienti where Id = 1").toString(), QString("Rossi Mario"));
    QCOMPARE(q->state(), db::Query::State::Browse);
    q->edit();
    q->next(); // nothing changed: the edit is simply left
    QCOMPARE(q->state(), db::Query::State::Browse);
}

void TestQuery::displayHookAndControls()
{
    preparaDati(conn(), "update Clienti set Note = '" + QString(250, 'n') + "' where Id = 1");
    auto q = openClienti();
    q->setDisplayHook("note", [](const QVariant &v) { return v.toString().left(100); });
    QCOMPARE(q->fieldByName("Note").displayText().size(), 100);
    QCOMPARE(q->fieldByName("Note").asString().size(), 250);
    db::DataSource src(q.get());
    QSignalSpy moved(&src, &db::DataSource::recordChanged);
    QSignalSpy reset(&src, &db::DataSource::dataChanged);
    q->disableControls();
    for (q->first(); !q->eof(); q->next()) {
    }
    q->setFilter("Nome like 'r*'");
    QCOMPARE(moved.count(), 0);
    QCOMPARE(reset.count(), 0);
    q->enableControls();
    QCOMPARE(reset.count(), 1);
    QVERIFY(moved.count() >= 1);
    moved.clear();
    q->next();
    QCOMPARE(moved.count(), 1);
    src.setEnabled(false);
    q->first();
    QCOMPARE(moved.count(), 1);
}

void TestQuery::selectedIds()
{
    auto q = openClienti();
    q->setRowSelected(0, true);
    q->setRowSelected(3, true);
    q->setRowSelected(4, true);
    q->setRowSelected(4, false);
    QCOMPARE(q->selectedIds("ID"), QList<qint64>({1, 4}));
    QCOMPARE(q->selectedCount(), 2);
    q->clearSelection();
    QVERIFY(q->selectedIds("Id").isEmpty());
}

void TestQuery::transactionsRollBack()
{
    {
        db::Transaction t(conn());
        preparaDati(conn(), "delete * from Clienti");
        {
            db::Transaction inner(conn());
            preparaDati(conn(), "insert into Clienti (Nome) values ('dentro')");
        } // inner rolled back
        QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 0);
    } // outer rolled back
    QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 5);
    {
        db::Transaction t(conn());
        preparaDati(conn(), "insert into Clienti (Nome) values ('fuori')");
        {
            db::Transaction inner(conn());
            preparaDati(conn(), "insert into Clienti (Nome) values ('dentro')");
            inner.commit();
        }
        t.commit();
    }
    QCOMPARE(conn().scalar("select count(*) from Clienti").toInt(), 7);
    QCOMPARE(conn().transactionDepth(), 0);
}

void TestQuery::armedQueryReadsAtFirstUse()
{
    db::Query q(&conn());
    int resets = 0;
    connect(&q, &db::Query::layoutReset, [&resets] { ++resets; });
    q.setSql("select * from Clienti order by Id");
    q.setFilter("Annullato = false");
    q.openOnFirstUse();
    QVERIFY(q.isActive());
    QVERIFY(q.isArmed());
    QCOMPARE(q.state(), db::Query::State::Browse);
    // Nothing is read until the rows are used: what is written meanwhile is seen; filter and sort
    // given meanwhile take effect; a requery leaves it armed.
    preparaDati(conn(), "insert into Clienti (Nome, Annullato) values ('Zeta', false)");
    q.setSort("Nome DESC");
    q.requery();
    QVERIFY(q.isArmed());
    QCOMPARE(resets, 0);
    QCOMPARE(q.recordCount(), 4);
    QVERIFY(!q.isArmed());
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Zeta"));
    QCOMPARE(names(q), QStringList({"Zeta", "Rossi", "L'Officina", "Bianchi"}));
    // Any first use reads: a field, a locate, an edit.
    for (int uso = 0; uso < 3; ++uso) {
        db::Query r(&conn());
        r.setSql("select * from Clienti order by Id");
        r.openOnFirstUse();
        if (uso == 0) QCOMPARE(r.findField("Citta").asString(), QString("Forlì"));
        if (uso == 1) QVERIFY(r.locate("Nome", "Bianchi"));
        if (uso == 2) {
            r.edit();
            r.fieldByName("Note").setAsString("letto");
            QVERIFY(r.post());
        }
        QVERIFY(!r.isArmed());
    }
    QCOMPARE(conn().scalar("select Note from Clienti where Id = 1").toString(), QString("letto"));
    // Closing disarms; an armed query over a missing table fails at its first use, not before.
    db::Query s(&conn());
    s.setSql("select * from Inesistente");
    s.openOnFirstUse();
    s.close();
    QVERIFY(!s.isActive());
    s.openOnFirstUse();
    QVERIFY_THROWS_EXCEPTION(db::DbError, s.recordCount());
    QVERIFY(!s.isActive());
    // Without a connection it refuses at once.
    db::Query t;
    t.setSql("select 1");
    QVERIFY_THROWS_EXCEPTION(db::DbError, t.openOnFirstUse());
}

void TestQuery::sameFilterAgainChangesNothing()
{
    db::Query q(&conn());
    q.setSql("select * from Clienti order by Id");
    q.open();
    q.setFilter("Annullato = false");
    int resets = 0;
    connect(&q, &db::Query::layoutReset, [&resets] { ++resets; });
    const quint64 letture = db::Query::lettureEseguite();
    // A row changed meanwhile is not filtered out again: the filter in force was not re-applied.
    preparaDati(conn(), "update Clienti set Annullato = true where Nome = 'Rossi'");
    q.requery();
    QCOMPARE(names(q), QStringList({"L'Officina", "Bianchi"}));
    QCOMPARE(db::Query::lettureEseguite(), letture + 1);
    resets = 0;
    q.setFilter("Annullato = false");
    QCOMPARE(resets, 0);
    q.setFilter("Annullato = true");
    QCOMPARE(resets, 1);
    QCOMPARE(names(q), QStringList({"Rossi", "rossini", "Àlba"}));
    QCOMPARE(db::Query::lettureEseguite(), letture + 1);
}

void TestQuery::storedRowJoinsTheRowsHeld()
{
    db::Query q(&conn());
    q.setSql("select * from Clienti where Annullato = :annullato order by Nome");
    q.bind(":annullato", false);
    q.open();
    q.setSort("Nome DESC");
    QVERIFY(q.locate("Nome", "Bianchi"));
    const quint64 letture = db::Query::lettureEseguite();
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Neri', 'Cesena')");
    const qint64 neri = conn().scalar("select Id from Clienti where Nome = 'Neri'").toLongLong();
    preparaDati(conn(), "insert into Clienti (Nome, Annullato) values ('Verdi', true)");
    const qint64 verdi = conn().scalar("select Id from Clienti where Nome = 'Verdi'").toLongLong();
    // The new row, in the sort's place and current; no other row read again.
    QVERIFY(q.aggiungiRigaSalvata(neri));
    QCOMPARE(names(q), QStringList({"Rossi", "Neri", "L'Officina", "Bianchi"}));
    QCOMPARE(q.fieldByName("Citta").asString(), QString("Cesena"));
    QCOMPARE(q.recNo(), 2);
    // A row the SQL leaves out is not added and the current row stays.
    QVERIFY(!q.aggiungiRigaSalvata(verdi));
    QCOMPARE(q.recordCount(), 4);
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Neri"));
    // A row held already is replaced by what the table holds now, not doubled.
    preparaDati(conn(), "update Clienti set Citta = 'Rimini' where Nome = 'Neri'");
    QVERIFY(q.aggiungiRigaSalvata(neri));
    QCOMPARE(q.recordCount(), 4);
    QCOMPARE(q.fieldByName("Citta").asString(), QString("Rimini"));
    QCOMPARE(db::Query::lettureEseguite(), letture);
    // What was added is what a full read gives.
    q.requery();
    QCOMPARE(names(q), QStringList({"Rossi", "Neri", "L'Officina", "Bianchi"}));
}

// A row held already, read again by its key in a list in its SQL's order (no sort of its own),
// stays where a full read puts it, current, with what the table holds now.
void TestQuery::storedRowHeldKeepsItsPlace()
{
    db::Query q(&conn());
    q.setSql("select * from Clienti order by Id");
    q.open();
    QVERIFY(q.locate("Nome", "rossini"));
    const qint64 id = q.fieldByName("Id").asLargeInt();
    preparaDati(conn(), "update Clienti set Citta = 'Cervia' where Id = :id", {{":id", id}});
    const quint64 letture = db::Query::lettureEseguite();
    QVERIFY(q.aggiungiRigaSalvata(id));
    QCOMPARE(names(q), QStringList({"Rossi", "rossini", "L'Officina", "Bianchi", "Àlba"}));
    QCOMPARE(q.recNo(), 2);
    QCOMPARE(q.fieldByName("Citta").asString(), QString("Cervia"));
    QCOMPARE(db::Query::lettureEseguite(), letture);
}

// A row's numbers read without a QVariant are what value() reads: kind and value.
void TestQuery::numbersReadAsTheyAre_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("tipo"); // db::EngineStatement::Number::Kind
    QTest::addColumn<QVariant>("atteso");
    QTest::newRow("null") << "select Importo from Clienti where Nome = 'L''Officina'" << int(db::EngineStatement::Number::Null) << QVariant();
    QTest::newRow("whole number") << "select Numero from Clienti where Nome = 'Rossi'" << int(db::EngineStatement::Number::Integer)
                                  << QVariant(qint64(3));
    QTest::newRow("decimal number") << "select Importo from Clienti where Nome = 'Àlba'" << int(db::EngineStatement::Number::Real)
                                    << QVariant(7.25);
    QTest::newRow("text") << "select Citta from Clienti where Nome = 'Àlba'" << int(db::EngineStatement::Number::Other)
                          << QVariant(QStringLiteral("Rimini"));
}

void TestQuery::numbersReadAsTheyAre()
{
    QFETCH(QString, sql);
    QFETCH(int, tipo);
    QFETCH(QVariant, atteso);
    const auto st = conn().engine().prepare(conn().translate(sql));
    QVERIFY(st->step());
    const db::EngineStatement::Number n = st->number(0);
    QCOMPARE(int(n.kind), tipo);
    if (n.kind == db::EngineStatement::Number::Integer) QCOMPARE(QVariant(n.integer), atteso);
    if (n.kind == db::EngineStatement::Number::Real) QCOMPARE(QVariant(n.real), atteso);
    // What value() gives for the same column.
    QCOMPARE(st->value(0), atteso);
}

void TestQuery::deletedRowIsForgotten()
{
    db::Query q(&conn());
    q.setSql("select * from Clienti order by Id");
    q.open();
    QVERIFY(q.locate("Nome", "Bianchi"));
    const qint64 id = q.fieldByName("Id").asLargeInt();
    preparaDati(conn(), "delete from Clienti where Id = :id", {{":id", id}});
    const quint64 letture = db::Query::lettureEseguite();
    QVERIFY(q.dimenticaRiga(id));
    QVERIFY(!q.dimenticaRiga(id));
    QCOMPARE(db::Query::lettureEseguite(), letture);
    QCOMPARE(names(q), QStringList({"Rossi", "rossini", "L'Officina", "Àlba"}));
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Àlba"));
}

// The rows held are found by their key after every change of the rows (read again, filtered,
// sorted, a row inserted, deleted, or posted in a transaction rolled back): each row stored again
// elsewhere replaces its own row, never another and never doubled, and what is held is then what a
// full read gives.
void TestQuery::storedRowFoundByKeyAfterEachChange_data()
{
    QTest::addColumn<QString>("cambio");
    for (const char *c : {"nessuno", "requery", "filtro", "ordinamento", "inserimento", "eliminazione", "inserimento annullato"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestQuery::storedRowFoundByKeyAfterEachChange()
{
    QFETCH(QString, cambio);
    db::Query q(&conn());
    q.setSql("select * from Clienti order by Id");
    q.open();
    qint64 tolto = 0;
    if (cambio == "requery") {
        q.requery();
    } else if (cambio == "filtro") {
        q.setFilter("Annullato = false");
        QCOMPARE(q.recordCount(), 3);
        q.setFilter("");
    } else if (cambio == "ordinamento") {
        q.setSort("Nome DESC");
    } else if (cambio == "inserimento") {
        q.append();
        q.fieldByName("Nome").setAsString("Neri");
        QVERIFY(q.post());
    } else if (cambio == "eliminazione") {
        QVERIFY(q.locate("Nome", "Bianchi"));
        tolto = q.fieldByName("Id").asLargeInt();
        q.deleteRecord();
    } else if (cambio == "inserimento annullato") {
        qint64 annullato = 0;
        {
            db::Transaction t(conn());
            q.append();
            q.fieldByName("Nome").setAsString("Effimero");
            QVERIFY(q.post());
            annullato = q.fieldByName("Id").asLargeInt();
        } // rolled back: the row is being inserted again, without its key
        q.cancel();
        // Another workstation stores a row under the same key.
        preparaDati(conn(), "insert into Clienti (Id, Nome) values (:id, 'Dopo')", {{":id", annullato}});
        QVERIFY(q.aggiungiRigaSalvata(annullato));
        QCOMPARE(q.fieldByName("Nome").asString(), QString("Dopo"));
    }
    if (tolto) QVERIFY(!q.dimenticaRiga(tolto));
    const int righe = q.recordCount();
    QList<qint64> chiavi;
    for (int i = 0; i < q.righeLette(); ++i) chiavi << q.valoreLetto(i, q.fieldIndex("Id")).toLongLong();
    for (const qint64 id : chiavi) {
        preparaDati(conn(), "update Clienti set Citta = :c where Id = :id", {{":c", QStringLiteral("Città %1").arg(id)}, {":id", id}});
        QVERIFY(q.aggiungiRigaSalvata(id));
        QCOMPARE(q.fieldByName("Id").asLargeInt(), id);
        QCOMPARE(q.fieldByName("Citta").asString(), QStringLiteral("Città %1").arg(id));
        QCOMPARE(q.recordCount(), righe);
    }
    const QStringList tenuti = names(q, "Citta"), nomi = names(q);
    q.requery();
    QCOMPARE(names(q, "Citta"), tenuti);
    QCOMPARE(names(q), nomi);
    // A row deleted elsewhere is forgotten by its key, once.
    const qint64 ultimo = chiavi.last();
    preparaDati(conn(), "delete from Clienti where Id = :id", {{":id", ultimo}});
    QVERIFY(q.dimenticaRiga(ultimo));
    QVERIFY(!q.dimenticaRiga(ultimo));
    QCOMPARE(q.recordCount(), righe - 1);
}

// A row stored into a list of thousands is found among them, current, in its place; stored again it
// replaces itself; a row held whose sorted column changed moves to its new place, and one the filter
// now leaves out is no longer shown.
void TestQuery::storedRowInALongList()
{
    {
        db::Transaction t(conn());
        for (int i = 0; i < 3000; ++i)
            preparaDati(conn(), "insert into Clienti (Nome, Numero, Annullato) values (:n, :i, false)",
                           {{":n", QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0'))}, {":i", i}});
        t.commit();
    }
    db::Query q(&conn());
    q.setSql("select * from Clienti order by Id");
    q.open();
    q.setFilter("Annullato = false");
    QCOMPARE(q.recordCount(), 3003);
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Zanardi', 'Imola')");
    const qint64 id = conn().scalar("select Id from Clienti where Nome = 'Zanardi'").toLongLong();
    QVERIFY(q.aggiungiRigaSalvata(id));
    QCOMPARE(q.recordCount(), 3004);
    QCOMPARE(q.recNo(), 3004);
    QCOMPARE(q.fieldByName("Citta").asString(), QString("Imola"));
    preparaDati(conn(), "update Clienti set Citta = 'Lugo' where Id = :id", {{":id", id}});
    QVERIFY(q.aggiungiRigaSalvata(id));
    QCOMPARE(q.recordCount(), 3004);
    QCOMPARE(q.recNo(), 3004);
    QCOMPARE(q.fieldByName("Citta").asString(), QString("Lugo"));
    // Sorted by name: a row renamed moves to its new place.
    q.setSort("Nome");
    QVERIFY(q.locate("Nome", "Cliente 1500"));
    const qint64 rinominato = q.fieldByName("Id").asLargeInt();
    preparaDati(conn(), "update Clienti set Nome = 'Aaron' where Id = :id", {{":id", rinominato}});
    QVERIFY(q.aggiungiRigaSalvata(rinominato));
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Aaron"));
    QCOMPARE(q.recordCount(), 3004);
    // Cancelled meanwhile: the filter leaves it out, the row before stays current.
    QVERIFY(q.locate("Nome", "Cliente 0007"));
    preparaDati(conn(), "update Clienti set Annullato = true where Id = :id", {{":id", rinominato}});
    QVERIFY(!q.aggiungiRigaSalvata(rinominato));
    QCOMPARE(q.recordCount(), 3003);
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Cliente 0007"));
    q.setFilter("");
    QCOMPARE(q.recordCount(), 3006);
}

void TestQuery::listByPagesShowsTheSameRows_data()
{
    QTest::addColumn<bool>("ricarica");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<bool>("filtroTolto");
    QTest::addColumn<QString>("campo"); // the order compared
    QTest::addColumn<bool>("ricaricaDopo"); // "Ricarica" after the search
    QTest::addColumn<bool>("ordinaPrima");  // the sort before the search
    QTest::addColumn<bool>("ordineTolto");  // the sort cleared at the end
    QTest::newRow("opened") << false << "" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search") << false << "Nome like 'cliente 1*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search of a name that ties") << false << "Nome like 'BIAN*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("sort") << false << "" << "Citta DESC" << false << "Citta" << false << false << false;
    QTest::newRow("search and sort") << false << "Nome like 'c*'" << "Citta" << false << "Citta" << false << false << false;
    QTest::newRow("search cleared") << false << "Nome like 'b*'" << "" << true << "Nome" << false << false << false;
    QTest::newRow("reload") << true << "" << "" << false << "Nome" << false << false << false;
    QTest::newRow("reload and search") << true << "Nome like 'a*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search, accents and case") << false << "Nome like 'àLF*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search, accented capitals") << false << "Nome like 'ÀLFA É*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search, empty") << false << "Nome like '*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search with a quote") << false << "Nome like 'D''A*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search with an underscore") << false << "Nome like 'nome_*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search without a match") << false << "Nome like 'zzz*'" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search and a condition") << false << "Citta like 'città 0*' and Annullato = false" << "" << false << "Nome" << false << false << false;
    QTest::newRow("search, then sort") << false << "Nome like 'cliente 2*'" << "Citta DESC" << false << "Citta" << false << false << false;
    QTest::newRow("search, sort, cleared") << false << "Nome like 'cliente 2*'" << "Citta DESC" << true << "Citta" << false << false << false;
    QTest::newRow("search, then reload") << false << "Nome like 'cliente 3*'" << "" << false << "Nome" << true << false << false;
    // Sorted by a title click: read in the sort's order where the SQL gives it as the memory does.
    QTest::newRow("sort ascending") << false << "" << "Citta ASC" << false << "Citta" << false << false << false;
    QTest::newRow("sort by a column with nulls and ties") << false << "" << "Nome ASC" << false << "Nome" << false << false << false;
    QTest::newRow("sort descending, nulls last") << false << "" << "Nome DESC" << false << "Nome" << false << false << false;
    QTest::newRow("sort by numbers mostly null") << false << "" << "Numero DESC" << false << "Numero" << false << false << false;
    QTest::newRow("sort by amounts") << false << "" << "Importo ASC" << false << "Importo" << false << false << false;
    QTest::newRow("sort by dates") << false << "" << "Data DESC" << false << "Data" << false << false << false;
    QTest::newRow("sort by a yes/no, then a name") << false << "" << "Annullato DESC, Nome ASC" << false << "Nome" << false << false << false;
    QTest::newRow("sort, then search") << false << "Nome like 'àlf*'" << "Nome DESC" << false << "Nome" << false << true << false;
    QTest::newRow("sort, then search of many") << false << "Nome like 'cliente*'" << "Citta ASC" << false << "Citta" << false << true << false;
    QTest::newRow("search of many, then sort") << false << "Nome like 'cliente*'" << "Nome DESC" << false << "Nome" << false << false << false;
    QTest::newRow("sort, then reload") << false << "" << "Nome DESC" << false << "Nome" << true << false << false;
    QTest::newRow("reload written meanwhile, sorted") << true << "" << "Citta DESC" << false << "Citta" << false << false << false;
    QTest::newRow("sort cleared") << false << "" << "Citta DESC" << false << "Nome" << false << false << true;
    QTest::newRow("sort, search, both cleared") << false << "Nome like 'cliente 2*'" << "Citta DESC" << true << "Nome" << false << true << true;
    QTest::newRow("search, reload, cleared") << false << "Nome like 'cliente 3*'" << "" << true << "Nome" << true << false << false;
    // An apostrophe or the acute accent typed in a search box is searched both ways: an "or".
    QTest::newRow("or search, apostrophe") << false << "(Nome like 'D''A*' or Nome like 'D\u00B4A*')" << "" << false << "Nome"
                                           << false << false << false;
    QTest::newRow("or search, accent") << false << "(Nome like 'd\u00B4am*' or Nome like 'd''am*')" << "" << false << "Nome" << false << false << false;
    QTest::newRow("or search, both and accented letters")
        << false << "(Nome like 'L\u00B4\u00C0LF*' or Nome like 'l''\u00E0lf*') and Citta like 'citt\u00E0 20*'" << "" << false
        << "Nome" << false << false << false;
    QTest::newRow("or search, alone without parentheses") << false << "Nome like 'D''A*' or Nome like 'bian*'" << "" << false
                                                           << "Nome" << false << false << false;
    QTest::newRow("or with a condition the pages cannot check") << false << "(Nome like 'D''A*' or Citta = 'Città 0990') and Nome like 'd*'" << ""
                                                                << false << "Nome" << false << false << false;
    QTest::newRow("or search, then reload") << false << "(Nome like 'D''A*' or Nome like 'D\u00B4A*')" << "" << false << "Nome"
                                            << true << false << false;
    QTest::newRow("or search without a match") << false << "(Nome like 'zz''z*' or Nome like 'zz\u00B4z*')" << "" << false
                                               << "Nome" << false << false << false;
}

// A list read by pages shows, after a search, a sort or "Ricarica", the rows a whole read shows,
// in the same order (rows tied on the order are the engine's to place).
void TestQuery::listByPagesShowsTheSameRows()
{
    QFETCH(bool, ricarica);
    QFETCH(QString, filtro);
    QFETCH(QString, ordine);
    QFETCH(bool, filtroTolto);
    QFETCH(QString, campo);
    QFETCH(bool, ricaricaDopo);
    QFETCH(bool, ordinaPrima);
    QFETCH(bool, ordineTolto);
    elencoLungo();
    // Names a search finds only ignoring case and accents' case, or by a letter SQL reads as a wildcard.
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Àlfa Élite', 'Città 2001'), ('àlfa élan', 'Città 2002'), "
                        "('ALFA', 'Città 2003'), ('D''Angelo', 'Città 2004'), ('d''annunzio', 'Città 2005'), "
                        "('Nome_con', 'Città 2006'), ('Nomexcon', 'Città 2007'), ('D\u00B4Amico', 'Città 2008'), "
                        "('L''Àlfa', 'Città 2009'), ('l\u00B4alfa bis', 'Città 2010'), ('L''Alfa', 'Villa 2011')");
    db::Query intera(&conn());
    apri(intera, kElenco);
    db::Query aPagine(&conn());
    apri(aPagine, kElenco, true);
    QVERIFY(!aPagine.righeComplete());
    if (ricarica) {
        // Written meanwhile: one before the rows read, one after them.
        preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Aaron', 'Yuma'), ('Cliente 9999', 'Zara')");
        intera.requery();
        aPagine.requery();
        QVERIFY(!aPagine.righeComplete());
    }
    // A few of the rows a sort puts first differ only in case and accents; a handful have amounts, dates, numbers.
    {
        db::Query chiavi(&conn());
        chiavi.setSql("select Id from Clienti order by Id");
        chiavi.open();
        QList<qint64> ids;
        for (chiavi.first(); !chiavi.eof(); chiavi.next()) ids << chiavi.fieldByName("Id").asLargeInt();
        db::Transaction t(conn());
        for (qint64 id : ids) {
            if (id % 40 == 3)
                preparaDati(conn(), "update Clienti set Numero = :n, Importo = :i, Data = :d where Id = :id",
                            {{":n", id % 7}, {":i", double(id) * 1.5}, {":d", QStringLiteral("2026-05-0%1 10:00:00").arg(id % 9 + 1)}, {":id", id}});
            if (id % 11 == 0) preparaDati(conn(), "update Clienti set Annullato = true where Id = :id", {{":id", id}});
        }
        t.commit();
    }
    intera.requery();
    aPagine.requery();
    for (db::Query *q : {&intera, &aPagine}) {
        if (ordinaPrima) q->setSort(ordine);
        if (!filtro.isEmpty()) q->setFilter(filtro);
        if (!ordine.isEmpty() && !ordinaPrima) q->setSort(ordine);
        if (ricaricaDopo) q->requery();
        if (filtroTolto) q->setFilter(QString());
        if (ordineTolto) q->setSort(QString());
    }
    const quint64 prima = db::Query::righeLetteInTutto();
    const RigheInOrdine attese = mostrate(intera, campo);
    QCOMPARE(db::Query::righeLetteInTutto(), prima); // a whole read holds every row already
    // Compared a page at a time, as the grid shows them, before reading the rest.
    const int inVista = aPagine.righeInVista();
    QCOMPARE(mostrateFinoA(aPagine, campo, inVista), mostrateFinoA(intera, campo, inVista));
    QCOMPARE(mostrate(aPagine, campo), attese);
    QCOMPARE(aPagine.isEmpty(), intera.isEmpty());
    if (attese.isEmpty()) {
        QVERIFY(filtro.contains("zz"));
        return;
    }
    // The same current row, but after a sort that read a page again in its own order: the row
    // current before stays so when that page holds it, otherwise the first one is.
    const bool stessaRiga = aPagine.fieldByName("Id").asLargeInt() == intera.fieldByName("Id").asLargeInt();
    const bool stessoPosto = aPagine.recNo() == intera.recNo() && aPagine.fieldByName(campo).asString() == intera.fieldByName(campo).asString();
    if (!stessaRiga && !stessoPosto) {
        QVERIFY(!ordine.isEmpty());
        QCOMPARE(aPagine.recNo(), 1);
    }
    QVERIFY(aPagine.locate("Id", attese.last().second));
    QVERIFY(intera.locate("Id", attese.last().second));
    QCOMPARE(aPagine.fieldByName("Citta").asString(), intera.fieldByName("Citta").asString());
}

// A search on a list read by pages reads only the rows it lets through, a page at a time; cleared,
// the list reads its first page again; "Ricarica" during a search reads only what it finds.
void TestQuery::searchReadsOnlyWhatItFinds()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    const int trovate = conn().scalar("select count(*) from Clienti where Nome like 'cliente 1%'").toInt();
    QVERIFY(trovate > 10 && trovate < tutte / 4);
    db::Query q(&conn());
    apri(q, kElenco, true);
    QVERIFY(!q.righeComplete());
    quint64 prima = db::Query::righeLetteInTutto();
    q.setFilter("Nome like 'CLIENTE 1*'");
    QCOMPARE(q.recordCount(), trovate);
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(trovate));
    prima = db::Query::righeLetteInTutto();
    q.requery();
    QCOMPARE(q.recordCount(), trovate);
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(trovate));
    prima = db::Query::righeLetteInTutto();
    q.setFilter(QString());
    const quint64 pagina = db::Query::righeLetteInTutto() - prima;
    QVERIFY2(pagina > 0 && pagina < quint64(tutte) / 2, qPrintable(QString::number(pagina)));
    QVERIFY(!q.righeComplete());
    // A name with an apostrophe, searched both ways: an "or" reading only what it finds.
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('D''Angelo', 'Roma'), ('D\u00B4Amico', 'Rieti'), "
                        "('d''annunzio', 'Pescara'), ('Dante', 'Firenze')");
    q.requery();
    prima = db::Query::righeLetteInTutto();
    q.setFilter("(Nome like 'D''A*' or Nome like 'D\u00B4A*')");
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(3));
    // A filter of another kind is applied to every row, as before.
    q.setFilter("Nome like '*e 1*'");
    QCOMPARE(q.recordCount(), trovate);
    QVERIFY(q.righeComplete());
}

namespace {

// 900 customers over nine days of May 2026, a hundred a day at four times of day (midnight, a
// second after it, 10:00, a second before the next day), every thirteenth without a date; numbers
// 0 to 6, every fifth without one. Besides, dates written otherwise (the day alone, with "T",
// without seconds, not a date) and, on the file, where a column holds any value: a date's column
// holding a number and bytes, a number's column holding texts (one of them read as 3: a no-break
// space before it, which the file keeps as text).
void elencoDate()
{
    const QStringList ore{"00:00:00", "00:00:01", "10:00:00", "23:59:59"};
    db::Transaction t(conn());
    for (int i = 0; i < 900; ++i) {
        const QVariant data = i % 13 == 5 ? QVariant() : QVariant(QStringLiteral("2026-05-0%1 %2").arg(i % 9 + 1).arg(ore[i / 9 % 4]));
        const QVariant numero = i % 5 == 4 ? QVariant() : QVariant(qint64(i % 7));
        conn().execute("insert into Clienti (Nome, Citta, Data, Numero, Annullato) values (:n, :c, :d, :num, false)",
                       {{":n", QStringLiteral("Cliente %1").arg(i * 37 % 1000, 3, 10, QLatin1Char('0'))},
                        {":c", QStringLiteral("Città %1").arg(i, 4, 10, QLatin1Char('0'))}, {":d", data}, {":num", numero}});
    }
    const QList<QVariant> altre{QStringLiteral("2026-05-03"), QStringLiteral("2026-05-03T10:00:00"), QStringLiteral("2026-05-03 10:00"),
                                QStringLiteral("2026-05-04T00:00:00"), QStringLiteral("2026-05-02T23:59:59"), QStringLiteral("mai")};
    QList<QVariant> qualsiasi;
    if (!conn().onServer()) qualsiasi << qint64(46000) << QByteArray("2026-05-03 10:00:00") << QByteArray("2026-05-02");
    int n = 0;
    for (const QVariant &d : altre + qualsiasi)
        conn().execute("insert into Clienti (Nome, Citta, Data, Numero, Annullato) values (:n, 'Altrove', :d, 3, false)",
                       {{":n", QStringLiteral("Altra %1").arg(n++)}, {":d", d}});
    if (!conn().onServer())
        for (const QString &numero : {QStringLiteral("0x10"), QStringLiteral("abc"), QStringLiteral("-"), QStringLiteral("1,5"),
                                      QStringLiteral("\u00A03")})
            conn().execute("insert into Clienti (Nome, Citta, Data, Numero, Annullato) values (:n, 'Altrove', '2026-05-03 10:00:00', :num, false)",
                           {{":n", QStringLiteral("Testo %1").arg(numero)}, {":num", numero}});
    t.commit();
}

} // namespace

void TestQuery::datesAndNumbersSearchedByPages_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordine"); // the list's SQL order
    const QString perData = "Data", perNome = "Nome";
    QTest::newRow("from a day") << "Data >= #03/05/2026#" << perData;
    QTest::newRow("after a day's midnight") << "Data > #03/05/2026#" << perData;
    QTest::newRow("before a day") << "Data < #04/05/2026#" << perData;
    QTest::newRow("up to a day's midnight") << "Data <= #03/05/2026#" << perData;
    QTest::newRow("on a day's midnight") << "Data = #03/05/2026#" << perData;
    QTest::newRow("from a time") << "Data >= #03/05/2026 10:00:00#" << perData;
    QTest::newRow("after a time") << "Data > #03/05/2026 10:00#" << perData;
    QTest::newRow("before a time") << "Data < #03/05/2026 10:00:00#" << perData;
    QTest::newRow("up to a time") << "Data <= #03/05/2026 23:59:59#" << perData;
    QTest::newRow("at a time") << "Data = #03/05/2026 10:00:00#" << perData;
    QTest::newRow("a range of days") << "Data >= #02/05/2026# and Data < #05/05/2026#" << perData;
    QTest::newRow("a range of days, by name") << "Data >= #02/05/2026# and Data < #05/05/2026#" << perNome;
    QTest::newRow("a date written canonical") << "Data < #2026-05-03 00:00:01#" << perData;
    QTest::newRow("a range and a name") << "Nome like 'cliente 1*' and Data >= #05/05/2026#" << perNome;
    QTest::newRow("before the first day") << "Data < #01/05/2026#" << perData;
    QTest::newRow("after the last day") << "Data > #09/05/2026 23:59:59#" << perData;
    QTest::newRow("the last day there is") << "Data <= #31/12/9999#" << perData;
    QTest::newRow("a number") << "Numero = 3" << perData;
    QTest::newRow("a range of numbers") << "Numero >= 2 and Numero < 5" << perNome;
    QTest::newRow("below a number") << "Numero < 2" << perNome;
    QTest::newRow("above a number") << "Numero > -1" << perNome;
    QTest::newRow("up to a number") << "Numero <= +1" << perData;
    QTest::newRow("a number with decimals") << "Numero < 2.5" << perNome;
    QTest::newRow("other than a number") << "Numero <> 2" << perNome;
    QTest::newRow("a date or a number") << "(Data < #02/05/2026# or Numero = 6)" << perData;
    QTest::newRow("a date and an or of names") << "Data >= #09/05/2026# and (Nome like 'cliente 2*' or Nome like 'cliente 3*')" << perData;
    QTest::newRow("a number and a date, nulls around") << "Numero = 0 and Data <= #05/05/2026 10:00:00#" << perData;
}

// A search by dates or numbers on a list read by pages shows the rows, and in the order, a whole
// read filtered in memory shows: at the day's edges, at times of day, with nulls, with dates
// written otherwise and values of another kind where the column holds them.
void TestQuery::datesAndNumbersSearchedByPages()
{
    QFETCH(QString, filtro);
    QFETCH(QString, ordine);
    elencoDate();
    const QString sql = "select * from Clienti order by " + ordine;
    db::Query intera(&conn());
    apri(intera, sql);
    db::Query aPagine(&conn());
    apri(aPagine, sql, true);
    QVERIFY(!aPagine.righeComplete());
    intera.setFilter(filtro);
    aPagine.setFilter(filtro);
    const RigheInOrdine attese = mostrate(intera, ordine);
    QVERIFY(filtro.contains("9999") || filtro.contains("#01/05") || filtro.contains("> #09") || !attese.isEmpty());
    const int inVista = aPagine.righeInVista();
    QCOMPARE(mostrateFinoA(aPagine, ordine, inVista), mostrateFinoA(intera, ordine, inVista));
    QCOMPARE(mostrate(aPagine, ordine), attese);
    QCOMPARE(aPagine.recordCount(), intera.recordCount());
}

// A search by a range of dates on a list in their order reads the rows it finds a page at a time,
// never the whole table.
void TestQuery::dateSearchReadsPages()
{
    elencoDate();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query q(&conn());
    q.setLetturaAPagine(true);
    q.setSql("select * from Clienti order by Data");
    q.open();
    QVERIFY(!q.righeComplete());
    quint64 prima = db::Query::righeLetteInTutto();
    q.setFilter("Data >= #04/05/2026# and Data < #07/05/2026#");
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(200)); // its first page
    QVERIFY(!q.righeComplete());
    const int trovate = q.recordCount();
    QVERIFY2(trovate > 200 && trovate < tutte / 2, qPrintable(QString::number(trovate)));
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(trovate));
    // A number too: only what it finds.
    prima = db::Query::righeLetteInTutto();
    q.setFilter("Data >= #04/05/2026# and Data < #07/05/2026# and Numero = 3");
    const int conNumero = q.recordCount();
    QVERIFY(conNumero > 0 && conNumero < trovate);
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(conNumero));
}

// A list read by pages whose table gained a column meanwhile (another workstation's program
// brought the archive up to date) is not given rows of another shape: the next page is refused
// with what to do.
void TestQuery::columnsChangedUnderThePagesAreTold()
{
    elencoLungo();
    db::Query q(&conn());
    apri(q, kElenco, true);
    const int lette = q.righeInVista();
    QVERIFY(!q.righeComplete());
    conn().execute("alter table Clienti add column Nuova integer");
    try {
        q.leggiAltreRighe();
        QFAIL("the next page was read");
    } catch (const db::DbError &e) {
        QCOMPARE(e.message(), QString("Le colonne dell'elenco sono cambiate: ricaricare l'elenco."));
    }
    QCOMPARE(q.righeInVista(), lette);
}

// "Aggiungi" on a list read by pages reads no more rows: the new row is shown after those read,
// stays after every row as the next pages come (as after a whole read), is stored by its post, and
// after "Ricarica" the list is a whole read's.
void TestQuery::appendReadsNoMoreRows()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query q(&conn());
    apri(q, kElenco, true);
    const int lette = q.righeInVista();
    QVERIFY(lette < tutte);
    const quint64 prima = db::Query::righeLetteInTutto();
    q.append();
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(0));
    QCOMPARE(q.recNo(), lette + 1);
    q.fieldByName("Nome").setAsString("Abete nuovo");
    QVERIFY2(q.post(), qPrintable(q.lastError()));
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(0));
    QCOMPARE(conn().scalar("select count(*) from Clienti where Nome = 'Abete nuovo'").toInt(), 1);
    const qint64 nuova = q.fieldByName("Id").asLargeInt();
    QVERIFY(nuova > 0);
    QCOMPARE(q.recNo(), lette + 1);
    // The next pages go before it; the row stored is not read twice.
    QSignalSpy aggiunte(&q, &db::Query::righeAggiunte);
    QVERIFY(q.leggiAltreRighe());
    QCOMPARE(aggiunte.first().at(0).toInt(), lette);
    QCOMPARE(q.fieldByName("Id").asLargeInt(), nuova);
    QCOMPARE(q.recNo(), q.righeInVista());
    QCOMPARE(q.recordCount(), tutte + 1);
    q.last();
    QCOMPARE(q.fieldByName("Id").asLargeInt(), nuova);
    // Read again, the list shows what a whole read shows.
    q.requery();
    db::Query intera(&conn());
    intera.setSql(kElenco);
    intera.open();
    QCOMPARE(mostrate(q, "Nome"), mostrate(intera, "Nome"));
    QVERIFY(q.locate("Id", nuova));
    QCOMPARE(q.fieldByName("Nome").asString(), QStringLiteral("Abete nuovo"));
    // A row stored by another operation is shown the same way, read by its key alone.
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Zeta altrove', 'Lugo')");
    const qint64 altrove = conn().scalar("select Id from Clienti where Nome = 'Zeta altrove'").toLongLong();
    q.requery();
    const int primaPagina = q.righeInVista();
    const quint64 dopo = db::Query::righeLetteInTutto();
    QVERIFY(q.aggiungiRigaSalvata(altrove));
    QCOMPARE(db::Query::righeLetteInTutto() - dopo, quint64(0));
    QVERIFY(!q.righeComplete());
    QCOMPARE(q.recNo(), primaPagina + 1);
    QCOMPARE(q.fieldByName("Citta").asString(), QStringLiteral("Lugo"));
    QCOMPARE(q.recordCount(), tutte + 2);
    q.last();
    QCOMPARE(q.fieldByName("Id").asLargeInt(), altrove);
}

// Opened, a list read by pages reads its first page only; asked whether it is empty, nothing more;
// walked to its end it reads each row once, in the order of a whole read.
void TestQuery::listByPagesReadsAPageAtATime()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query intera(&conn());
    intera.setSql(kElenco);
    intera.open();
    const RigheInOrdine attese = mostrate(intera, "Nome");
    QCOMPARE(attese.size(), tutte);

    db::Query q(&conn());
    q.setLetturaAPagine(true);
    q.setSql(kElenco);
    const quint64 prima = db::Query::righeLetteInTutto();
    q.open();
    const quint64 primaPagina = db::Query::righeLetteInTutto() - prima;
    QVERIFY2(primaPagina > 0 && primaPagina < quint64(tutte) / 2, qPrintable(QString::number(primaPagina)));
    QCOMPARE(quint64(q.righeInVista()), primaPagina);
    QVERIFY(!q.isEmpty());
    QCOMPARE(db::Query::righeLetteInTutto() - prima, primaPagina);

    QSignalSpy aggiunte(&q, &db::Query::righeAggiunte);
    RigheInOrdine viste;
    for (q.first(); !q.eof(); q.next())
        viste << qMakePair(q.fieldByName("Nome").asString(), q.fieldByName("Id").asLargeInt());
    QVERIFY(aggiunte.count() > 0);
    QCOMPARE(aggiunte.first().at(0).toInt(), int(primaPagina));
    QVERIFY(q.righeComplete());
    QCOMPARE(pariPerChiave(viste), attese);
    // No row was read twice.
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(tutte));
    // Read again, it starts over from its first page, on the row it stood on.
    const qint64 ultima = viste.last().second;
    QVERIFY(q.locate("Id", ultima));
    q.riarma();
    QCOMPARE(q.fieldByName("Id").asLargeInt(), ultima);
}

// A title-click sort on a list read by pages reads one page in the sort's order, not the table:
// its first rows are a whole read's, sorted; walked to the end it reads each row once more, in
// that order; the sort cleared reads the first page in the SQL's order again.
void TestQuery::sortReadsAPageInItsOrder()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query intera(&conn());
    intera.setSql(kElenco);
    intera.open();
    intera.setSort("Nome DESC");
    const RigheInOrdine attese = mostrate(intera, "Nome");

    db::Query q(&conn());
    apri(q, kElenco, true);
    const quint64 prima = db::Query::righeLetteInTutto();
    q.setSort("Nome DESC");
    const quint64 pagina = db::Query::righeLetteInTutto() - prima;
    QVERIFY2(pagina > 0 && pagina < quint64(tutte) / 2, qPrintable(QString::number(pagina)));
    QVERIFY(!q.righeComplete());
    q.setSort("Nome DESC"); // the same sort again: nothing more read
    QCOMPARE(db::Query::righeLetteInTutto() - prima, pagina);
    QCOMPARE(q.valueAt(0, q.fieldIndex("Nome")).toString(), attese.first().first);
    RigheInOrdine viste;
    for (q.first(); !q.eof(); q.next()) viste << qMakePair(q.fieldByName("Nome").asString(), q.fieldByName("Id").asLargeInt());
    QCOMPARE(pariPerChiave(viste), attese);
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(tutte));
    // Every row held, in the sort's order: cleared, the SQL's order is a first page read again.
    const quint64 tolto = db::Query::righeLetteInTutto();
    q.setSort(QString());
    QVERIFY(db::Query::righeLetteInTutto() - tolto < quint64(tutte) / 2);
    intera.setSort(QString());
    QCOMPARE(mostrate(q, "Nome"), mostrate(intera, "Nome"));
    // Read again later (its rows freed while hidden) while sorted: its first pages in the sort's order.
    q.setSort("Citta DESC");
    intera.setSort("Citta DESC");
    q.first(); // read again, it stands on the row it stood on
    q.riarma();
    const quint64 riarmata = db::Query::righeLetteInTutto();
    const int inVista = q.righeInVista();
    QVERIFY(!q.righeComplete());
    QVERIFY(db::Query::righeLetteInTutto() - riarmata < quint64(tutte));
    QCOMPARE(mostrateFinoA(q, "Citta", inVista), mostrateFinoA(intera, "Citta", inVista));
}

// "Select all" on a list read by pages reads no row whole, only the list's keys: the rows read
// later are selected too, a row unselected is left out alone, and the selected ids are taken by a
// walk of the list's keys.
void TestQuery::selectAllWithoutReading()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query q(&conn());
    apri(q, kElenco, true);
    const quint64 prima = db::Query::righeLetteInTutto();
    const quint64 chiaviPrima = db::Query::chiaviLetteInTutto();
    QStringList letture;
    const db::OsservatoreIstruzioni osservatore = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) { letture << sql; });
    q.selezionaTutte();
    db::osservaIstruzioni(osservatore);
    QCOMPARE(db::Query::righeLetteInTutto(), prima);
    // The keys of the rows the list shows now, in one walk of its keys: no row read whole.
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiaviPrima, quint64(tutte));
    QCOMPARE(letture.size(), 1);
    QVERIFY(!q.righeComplete());
    const int lette = q.righeInVista();
    QVERIFY(q.isRowSelected(0) && q.isRowSelected(lette - 1));
    const qint64 tolta = q.valueAt(3, q.fieldIndex("Id")).toLongLong();
    q.setRowSelected(3, false);
    QVERIFY(!q.isRowSelected(3));
    QVERIFY(q.leggiAltreRighe());
    QVERIFY(q.isRowSelected(lette));
    const quint64 pagine = db::Query::righeLetteInTutto();
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    const QList<qint64> scelti = q.selectedIds("Id");
    QCOMPARE(scelti.size(), tutte - 1);
    QVERIFY(!scelti.contains(tolta));
    QCOMPARE(q.selectedCount(), tutte - 1);
    QCOMPARE(db::Query::righeLetteInTutto(), pagine);
    QVERIFY(db::Query::chiaviLetteInTutto() >= chiavi + quint64(2 * tutte));
    QVERIFY(!q.righeComplete());
    // Cleared, nothing is selected, read or not.
    q.clearSelection();
    QVERIFY(!q.isRowSelected(0));
    QVERIFY(q.selectedIds("Id").isEmpty());
}

void TestQuery::selectionKeepsItsRows_data()
{
    QTest::addColumn<bool>("finoInFondo");
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("ricerca");
    // Shift+Ctrl+End from the fourth row, "Seleziona tutti"; in the list's order and by city; with
    // a search.
    QTest::newRow("fino in fondo") << true << QString() << QString();
    QTest::newRow("tutti") << false << QString() << QString();
    QTest::newRow("fino in fondo per citta") << true << QStringLiteral("Citta") << QString();
    QTest::newRow("tutti cercati") << false << QString() << QStringLiteral("Nome like 'CLIENTE*'");
    QTest::newRow("tutti cercati per citta") << false << QStringLiteral("Citta DESC") << QStringLiteral("Nome like 'CLIENTE*'");
}

// What the user selected is what the action takes: rows another workstation stores afterwards,
// one sorting above the first row selected and one among them, and rows it changes so that they
// enter the list (one brought back into its condition, one renamed into its search), are not
// taken, whatever is read after; a row the user then selects himself is.
void TestQuery::selectionKeepsItsRows()
{
    QFETCH(bool, finoInFondo);
    QFETCH(QString, ordine);
    QFETCH(QString, ricerca);
    elencoLungo();
    preparaDati(conn(), "insert into Clienti (Nome, Citta, Annullato) values ('Cliente 500 ritirato', 'Città 0500', true), "
                        "('Zeta fuori dalla ricerca', 'Città 0500', false)");
    const char *kAttivi = "select * from Clienti where Annullato = false order by Nome";
    db::Query q(&conn());
    apri(q, kAttivi, true);
    if (!ricerca.isEmpty()) q.setFilter(ricerca);
    if (!ordine.isEmpty()) q.setSort(ordine);
    QVERIFY(!q.righeComplete());
    int tutte = 0;
    {
        db::Query intera(&conn());
        apri(intera, kAttivi);
        intera.setFilter(ricerca);
        tutte = intera.recordCount();
    }
    const int attese = finoInFondo ? tutte - 3 : tutte;
    if (finoInFondo) QVERIFY(q.selezionaFinoInFondo(3));
    else q.selezionaTutte();
    const QList<qint64> scelte = q.selectedIds("Id");
    QCOMPARE(scelte.size(), attese);
    // Another workstation stores two customers, one sorting first, one in the middle, brings a
    // withdrawn one back and renames another into the search.
    db::Connection altra;
    QVERIFY(altra.open(g_db->path()));
    preparaDati(altra, "insert into Clienti (Nome, Citta, Annullato) values ('Aaa prima di tutti', 'Città 0000', false), "
                       "('Cliente 500 bis', 'Città 0500', false)");
    preparaDati(altra, "update Clienti set Annullato = false where Nome = 'Cliente 500 ritirato'");
    QCOMPARE(q.selectedIds("Id"), scelte);
    QCOMPARE(q.selectedCount(), attese);
    // Renamed, it sorts elsewhere: the same rows, in the list's order as it is now.
    const qint64 rinominata = conn().scalar("select Id from Clienti where Nome = 'Zeta fuori dalla ricerca'").toLongLong();
    preparaDati(altra, "update Clienti set Nome = 'Cliente 500 ter' where Nome = 'Zeta fuori dalla ricerca'");
    const auto inOrdine = [](QList<qint64> chiavi) {
        std::sort(chiavi.begin(), chiavi.end());
        return chiavi;
    };
    QCOMPARE(inOrdine(q.selectedIds("Id")), inOrdine(scelte));
    QCOMPARE(q.selectedCount(), attese);
    QStringList nomi;
    QVERIFY(q.perValoriSelezionati("Nome", [&nomi](const QVariant &v) { nomi << v.toString(); }));
    QCOMPARE(nomi.size(), attese);
    QVERIFY(!nomi.contains("Cliente 500 ritirato"));
    QVERIFY(!nomi.contains("Cliente 500 bis"));
    // In the list when selected unless the search left it out.
    QCOMPARE(nomi.contains("Cliente 500 ter"), ricerca.isEmpty() && scelte.contains(rinominata));
    // Read on to the end: the new rows come, unselected; the selection is what it was.
    while (q.leggiAltreRighe()) {
    }
    QCOMPARE(inOrdine(q.selectedIds("Id")), inOrdine(scelte));
    // One selected by the user himself is his (a list sorted in memory keeps the rows it sorted:
    // the new one shows after it is read again).
    const qint64 nuova = conn().scalar("select Id from Clienti where Nome = 'Cliente 500 bis'").toLongLong();
    bool vista = false;
    for (int i = 0; i < q.righeInVista(); ++i) {
        if (q.valueAt(i, q.fieldIndex("Id")).toLongLong() != nuova) continue;
        vista = true;
        QVERIFY(!q.isRowSelected(i));
        q.setRowSelected(i, true);
        QVERIFY(q.isRowSelected(i));
    }
    QCOMPARE(vista, ordine.isEmpty());
    QCOMPARE(q.selectedCount(), attese + (vista ? 1 : 0));
    QCOMPARE(q.selectedIds("Id").contains(nuova), vista);
}

void TestQuery::selectionReadsOnlyItsColumn_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<bool>("molte");
    QTest::newRow("list's order") << QString() << false;
    QTest::newRow("sorted by city") << QStringLiteral("Citta DESC") << false;
    // More than a page of keys: read a page at a time.
    QTest::newRow("list's order, many") << QString() << true;
    QTest::newRow("sorted by city, many") << QStringLiteral("Citta DESC") << true;
}

// An action on a whole selection (the e-mail copy) reads the one column it needs with the rows'
// keys, no row whole: every statement it sends names the key and that column only, the engine steps
// to one row a customer with those two values, a page of at most 10,000 rows a statement, and the
// list holds no more rows than before. The values are those a whole read gives, in the view's order.
void TestQuery::selectionReadsOnlyItsColumn()
{
    QFETCH(QString, ordine);
    QFETCH(bool, molte);
    elencoLungo();
    if (molte) {
        // Doubled five times: some 22,000 customers.
        for (int i = 0; i < 5; ++i)
            preparaDati(conn(), "insert into Clienti (Nome, Citta, Annullato) select Nome, Citta, Annullato from Clienti");
    }
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    QVERIFY(!molte || tutte > 20000);
    QStringList attese;
    {
        db::Query intera(&conn());
        apri(intera, kElenco);
        for (int i = 0; i < intera.recordCount(); ++i) attese << intera.valueAt(i, intera.fieldIndex("Citta")).toString();
    }
    db::Query q(&conn());
    apri(q, kElenco, true);
    if (!ordine.isEmpty()) q.setSort(ordine);
    q.selezionaTutte();
    QVERIFY(!q.righeComplete());
    const int tenute = q.righeInVista();
    QStringList letture;
    std::vector<quint64> righePerIstruzione;
    const db::OsservatoreIstruzioni prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        letture << sql;
        righePerIstruzione.push_back(db::lettoDalMotore().righe);
    });
    const quint64 righe = db::Query::righeLetteInTutto();
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    const db::LettoDalMotore letto = db::lettoDalMotore();
    QStringList citta;
    QVERIFY(q.perValoriSelezionati("Citta", [&](const QVariant &v) { citta << v.toString(); }));
    const db::LettoDalMotore dopo = db::lettoDalMotore();
    db::osservaIstruzioni(prima);
    QCOMPARE(citta.size(), tutte);
    // Sorted by town: in the sort's order (rows that tie come in any order of theirs).
    if (!ordine.isEmpty())
        for (qsizetype i = 0; i + 1 < citta.size(); ++i)
            if (!citta[i + 1].isEmpty()) QVERIFY2(citta[i].compare(citta[i + 1], Qt::CaseInsensitive) >= 0, qPrintable(citta[i] + " < " + citta[i + 1]));
    QStringList inOrdine = citta;
    inOrdine.sort();
    attese.sort();
    QCOMPARE(inOrdine, attese);
    QCOMPARE(db::Query::righeLetteInTutto(), righe);
    QCOMPARE(q.righeInVista(), tenute);
    // What the engine read: a row a customer, its key and its town; in the list's own order, the
    // list's keys walked once before, a key a row.
    const quint64 chiaviInOrdine = ordine.isEmpty() ? quint64(tutte) : 0;
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiavi, quint64(tutte) + chiaviInOrdine);
    QCOMPARE(dopo.righe - letto.righe, quint64(tutte) + chiaviInOrdine);
    QCOMPARE(dopo.valori - letto.valori, quint64(2 * tutte) + chiaviInOrdine);
    QVERIFY(!letture.isEmpty());
    righePerIstruzione.push_back(dopo.righe);
    int soloChiavi = 0;
    for (qsizetype i = 0; i < letture.size(); ++i) {
        const QString &sql = letture[i];
        const QString elenco = sql.section(QStringLiteral(" from "), 0, 0, QString::SectionCaseInsensitiveSeps).toLower();
        QVERIFY2(!elenco.contains(u'*') && !elenco.contains(QStringLiteral("nome")) && !elenco.contains(QStringLiteral("importo")),
                 qPrintable(sql));
        if (!elenco.contains(QStringLiteral("citta"))) {
            // The walk of the keys alone.
            QVERIFY2(!elenco.contains(u','), qPrintable(sql));
            ++soloChiavi;
            continue;
        }
        // A page of rows a statement at most.
        const quint64 lette = righePerIstruzione[size_t(i) + 1] - righePerIstruzione[size_t(i)];
        QVERIFY2(lette <= 10000, qPrintable(QStringLiteral("%1 rows read by: %2").arg(lette).arg(sql)));
    }
    QCOMPARE(soloChiavi, ordine.isEmpty() ? 1 : 0);
    // The same values, as a list.
    QCOMPARE(q.selectedValues("Citta").size(), tutte);
}

void TestQuery::lastRowsThenBackwards_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("campo");
    QTest::newRow("ordine dell'elenco") << QString() << QString() << "Nome";
    QTest::newRow("per nome discendente") << "Nome DESC" << QString() << "Nome";
    QTest::newRow("per citta") << "Citta" << QString() << "Citta";
    QTest::newRow("per numero, vuoti e pari") << "Numero DESC" << QString() << "Numero";
    QTest::newRow("ricerca") << QString() << "Nome like 'cliente*'" << "Nome";
    QTest::newRow("ricerca per nome discendente") << "Nome DESC" << "Nome like 'CLIENTE*'" << "Nome";
}

// Ctrl+End on a list read by pages reads its last page, not the rows between; read backwards from
// there (as the grid is scrolled up) and from a row looked for by its key, the list shows each row
// once, in a whole read's order; its first rows again read the first page alone.
void TestQuery::lastRowsThenBackwards()
{
    QFETCH(QString, ordine);
    QFETCH(QString, filtro);
    QFETCH(QString, campo);
    elencoLungo();
    preparaDati(conn(), "update Clienti set Numero = Id % 5 where Id % 3 = 0");
    const auto apri = [&](db::Query &q) {
        q.setSql(kElenco);
        q.open();
        if (!ordine.isEmpty()) q.setSort(ordine);
        if (!filtro.isEmpty()) q.setFilter(filtro);
    };
    db::Query intera(&conn());
    apri(intera);
    const RigheInOrdine attese = mostrate(intera, campo);
    QVERIFY(attese.size() > 400);
    const auto corrente = [&campo](db::Query &q) { return qMakePair(q.fieldByName(campo).asString(), q.fieldByName("Id").asLargeInt()); };

    db::Query q(&conn());
    q.setLetturaAPagine(true);
    apri(q);
    QVERIFY(!q.righeComplete());
    quint64 prima = db::Query::righeLetteInTutto();
    q.leggiUltime();
    QVERIFY2(db::Query::righeLetteInTutto() - prima <= 200, qPrintable(QString::number(db::Query::righeLetteInTutto() - prima)));
    QVERIFY(q.restanoInCima());
    QVERIFY(!q.restanoInFondo());
    QCOMPARE(q.fieldByName(campo).asString(), attese.last().first);
    QVERIFY(q.eof());
    // Backwards to the first row, a page at a time: each row read once.
    RigheInOrdine viste;
    do {
        viste.prepend(corrente(q));
        q.prior();
    } while (!q.bof());
    QCOMPARE(pariPerChiave(viste), attese);
    QVERIFY(q.righeComplete());
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(attese.size()));

    // From the last rows, the first row is the first page read again.
    q.requery();
    q.leggiUltime();
    prima = db::Query::righeLetteInTutto();
    q.first();
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QVERIFY(!q.restanoInCima());
    QCOMPARE(q.fieldByName(campo).asString(), attese.first().first);
    // And what needs every row reads the rows before and after those held.
    q.leggiUltime();
    QCOMPARE(mostrate(q, campo), attese);

    // A key far down: its row and the page after it; the rows before it read backwards.
    q.requery();
    const qint64 lontana = attese.at(attese.size() * 2 / 3).second;
    prima = db::Query::righeLetteInTutto();
    QVERIFY(q.locate("Id", lontana));
    QVERIFY2(db::Query::righeLetteInTutto() - prima <= 201, qPrintable(QString::number(db::Query::righeLetteInTutto() - prima)));
    QCOMPARE(q.fieldByName("Id").asLargeInt(), lontana);
    QVERIFY(!q.bof());
    RigheInOrdine intorno;
    do {
        intorno.prepend(corrente(q));
        q.prior();
    } while (!q.bof());
    QVERIFY(q.locate("Id", lontana));
    for (q.next(); !q.eof(); q.next()) intorno << corrente(q);
    QCOMPARE(pariPerChiave(intorno), attese);
    // A key the list has not (left out by the search, or none such): told without reading the list.
    q.requery();
    const qint64 fuori = filtro.isEmpty() ? 999999 : conn().scalar("select min(Id) from Clienti where Nome = 'Bianchi'").toLongLong();
    prima = db::Query::righeLetteInTutto();
    QVERIFY(!q.locate("Id", fuori));
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 1);
}

// Rows held by their place stay: with a row selected, or one added here, Ctrl+End reads every row
// (as before); every row selected stays so; a list whose rows all fit in the last page just reads
// them on.
// The page after a row, or before it, enters the order's index at that row on both engines,
// across the names left empty too (after the others on the server, before them on SQLite): one
// "or" of the cases made the server's planner walk the index from its first entry, so that a
// page far down a long list cost every row before it.
void TestQuery::pagesAroundARowEnterTheIndexThere()
{
    elencoLungo();
    {
        db::Transaction t(conn());
        conn().execute("create index ix_Clienti_Nome on Clienti (Nome, Id)");
        t.commit();
    }
    IstruzioniOsservate osservate;
    db::Query avanti(&conn());
    apri(avanti, kElenco, true);
    while (avanti.leggiAltreRighe()) {
    }
    db::Query indietro(&conn());
    apri(indietro, kElenco, true);
    indietro.leggiUltime();
    while (indietro.leggiRighePrecedenti()) {
    }
    osservate.ferma();
    QCOMPARE(avanti.recordCount(), 698 + 5);
    QCOMPARE(indietro.recordCount(), 698 + 5);
    // The pages read from a row on: those naming the order's column in their condition.
    static const QRegularExpression dopoUnaRiga(QStringLiteral("\\bwhere\\b.*\\bNome\\s*(<|>|=|is\\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    qsizetype pagine = 0;
    for (const QString &sql : osservate.istruzioni()) pagine += dopoUnaRiga.match(sql).hasMatch() ? 1 : 0;
    QVERIFY2(pagine >= 4, qPrintable(QString::number(pagine) + QStringLiteral(": ") + osservate.istruzioni().join(" | ")));
    const QStringList piani = osservate.piani(conn());
    // Each enters the index by the column (SQLite: a search of it; the server: an index condition
    // on it, its sequential scans left out as the actions' reads leave them).
    static const QRegularExpression entra(suServer() ? QStringLiteral("Index Cond: .*\\bnome\\b")
                                                     : QStringLiteral("^SEARCH Clienti USING (COVERING )?INDEX ix_Clienti_Nome \\(Nome[<>=]"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype entrate = 0;
    for (const QString &riga : piani) entrate += entra.match(riga.trimmed()).hasMatch() ? 1 : 0;
    QVERIFY2(entrate == pagine, qPrintable(QStringLiteral("%1 of %2: ").arg(entrate).arg(pagine) + piani.join(" | ")));
    // One entry each: no union of the cases' entries (a small table's page may be sorted on the
    // server once found, as its planner likes).
    QVERIFY2(piani.filter(QRegularExpression(suServer() ? QStringLiteral("BitmapOr") : QStringLiteral("TEMP B-TREE|MULTI-INDEX"))).isEmpty(),
             qPrintable(piani.join(" | ")));
}

void TestQuery::lastRowsKeepRowsThatMustStay()
{
    elencoLungo();
    const int tutte = conn().scalar("select count(*) from Clienti").toInt();
    db::Query q(&conn());
    apri(q, kElenco, true);
    // A row selected is held by its key, not by its place: the last page read alone, the row
    // told selected again when read back.
    q.setRowSelected(2, true);
    const qint64 scelta = q.valueAt(2, q.fieldIndex("Id")).toLongLong();
    q.leggiUltime();
    QVERIFY(q.restanoInCima());
    QCOMPARE(q.selectedCount(), 1);
    QCOMPARE(q.selectedIds("Id"), QList<qint64>{scelta});
    QVERIFY(!q.righeComplete());
    while (q.restanoInCima()) QVERIFY(q.leggiRighePrecedenti());
    QCOMPARE(q.righeInVista(), tutte);
    QVERIFY(q.isRowSelected(2));
    QCOMPARE(q.selectedIds("Id"), QList<qint64>{scelta});

    // Every row selected: still so from the other end, the rows between unread until asked for.
    q.requery();
    q.selezionaTutte();
    q.leggiUltime();
    QVERIFY(q.restanoInCima());
    QVERIFY(q.tutteSelezionate());
    QVERIFY(q.isRowSelected(q.righeInVista() - 1));
    QCOMPARE(q.selectedCount(), tutte);

    q.requery();
    q.append();
    q.fieldByName("Nome").setAsString("Zzz nuovo");
    QVERIFY2(q.post(), qPrintable(q.lastError()));
    q.leggiUltime();
    QVERIFY(q.righeComplete());
    QCOMPARE(q.righeInVista(), tutte + 1);

    // Fewer than a page after those held: read on, nothing given up.
    db::Query intera(&conn());
    intera.setSql(kElenco);
    intera.open();
    intera.setFilter("Nome like 'bianchi*'");
    const int trovate = intera.recordCount();
    QVERIFY(trovate > 200 && trovate < 400);
    q.requery();
    q.setFilter("Nome like 'bianchi*'");
    QVERIFY(q.restanoInFondo());
    const int tenute = q.righeInVista();
    QSignalSpy aggiunte(&q, &db::Query::righeAggiunte);
    q.leggiUltime();
    QCOMPARE(aggiunte.count(), 1);
    QCOMPARE(aggiunte.first().at(0).toInt(), tenute);
    QVERIFY(q.righeComplete());
    QCOMPARE(q.recordCount(), trovate);
}

namespace {

// The rows shown, as the value of `campo` and the key, in their order, ties as they are.
RigheInOrdine inOrdine(db::Query &q, const QString &campo)
{
    RigheInOrdine out;
    const int c = q.fieldIndex(campo), k = q.fieldIndex("Id");
    for (int i = 0; i < q.recordCount(); ++i) out << qMakePair(q.valueAt(i, c).toString(), q.valueAt(i, k).toLongLong());
    return out;
}

// 450 customers of five towns (two of them differing only in case), a name each in an order
// unlike their keys', a few names shared.
void elencoDiCitta(db::Connection &c)
{
    const char *citta[] = {"Forlì", "Cesena", "CESENA", "Rimini", "Àlfa"};
    const PreparazioneDati preparazione;
    db::Transaction t(c);
    for (int i = 0; i < 450; ++i)
        c.execute("insert into Clienti (Nome, Citta, Numero, Note) values (:n, :c, :k, :o)",
                  {{":n", i % 40 == 7 ? QStringLiteral("Uguale") : QStringLiteral("Nome %1").arg(i * 211 % 1000, 3, 10, QLatin1Char('0'))},
                   {":c", QString::fromUtf8(citta[i * 7 % 5])},
                   {":k", i % 9},
                   {":o", i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("nota %1").arg(i * 53 % 97))}});
    t.commit();
}

} // namespace

void TestQuery::sortReadsItsKeysOnceThenPages_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("campo");
    QTest::newRow("text, no index, nulls") << "Note" << QString() << "Note";
    QTest::newRow("text descending, search") << "Note DESC" << "Nome like 'nome*'" << "Note";
    QTest::newRow("number, then text") << "Numero DESC, Citta" << QString() << "Numero";
    QTest::newRow("town, accents and case") << "Citta" << QString() << "Citta";
}

// A sort of a list read by pages, on a column no index serves or on several, reads the list's keys
// once with the sort's values, then every page by its keys: a page at the start, at the end
// (Ctrl+End), back from there and from a row looked for; in a whole read's order, ties included.
void TestQuery::sortReadsItsKeysOnceThenPages()
{
    QFETCH(QString, ordine);
    QFETCH(QString, filtro);
    QFETCH(QString, campo);
    elencoDiCitta(conn());
    const auto apri = [&](db::Query &q, bool aPagine) {
        // The list's own order, ties by key: as the pages read it.
        ::apri(q, aPagine ? "select * from Clienti order by Nome" : "select * from Clienti order by Nome, Id", aPagine);
        if (!filtro.isEmpty()) q.setFilter(filtro);
        q.setSort(ordine);
    };
    db::Query intera(&conn());
    apri(intera, false);
    const RigheInOrdine attese = inOrdine(intera, campo);
    QVERIFY(attese.size() > 400);

    db::Query q(&conn());
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    quint64 prima = db::Query::righeLetteInTutto();
    apri(q, true);
    // The first page in the list's order (and the search's), the first page in the sort's: a
    // few pages; every key twice (in the list's order, then with the sort's values).
    QVERIFY2(db::Query::righeLetteInTutto() - prima <= 600, qPrintable(QString::number(db::Query::righeLetteInTutto() - prima)));
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiavi, quint64(2 * attese.size()));
    QVERIFY(q.restanoInFondo());
    prima = db::Query::righeLetteInTutto();
    q.leggiUltime();
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QCOMPARE(q.fieldByName("Id").asLargeInt(), attese.last().second);
    QVERIFY(q.restanoInCima());
    while (q.leggiRighePrecedenti()) {}
    QCOMPARE(inOrdine(q, campo), attese);
    // The first row again: its first page, the keys kept.
    q.leggiUltime();
    prima = db::Query::righeLetteInTutto();
    q.first();
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QCOMPARE(q.fieldByName("Id").asLargeInt(), attese.first().second);
    // A row in the middle looked for by its key: that row and the page after it.
    const qint64 mezzo = attese[attese.size() / 2].second;
    q.leggiUltime();
    prima = db::Query::righeLetteInTutto();
    QVERIFY(q.locate("Id", mezzo));
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 201);
    q.next();
    QCOMPARE(q.fieldByName("Id").asLargeInt(), attese[attese.size() / 2 + 1].second);
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiavi, quint64(2 * attese.size()));
    QCOMPARE(inOrdine(q, campo), attese);
}

void TestQuery::tiesUnderASortFollowTheList_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("attese"); // the SQL's order of the rows the sort shows
    QTest::newRow("town") << "Citta" << "Citta, Nome, Id";
    QTest::newRow("town descending") << "Citta DESC" << "Citta desc, Nome, Id";
    QTest::newRow("number, town") << "Numero, Citta DESC" << "Numero, Citta desc, Nome, Id";
}

// Rows that tie under a title-click sort follow the list's own order, then the key, whether the
// list is shorter than a page (sorted in memory) or longer (read by pages in the sort's order).
void TestQuery::tiesUnderASortFollowTheList()
{
    QFETCH(QString, ordine);
    QFETCH(QString, attese);
    preparaDati(conn(), "delete from Clienti"); // no town left empty: the engines put nulls apart
    elencoDiCitta(conn());
    for (const QString &dove : {QStringLiteral(""), QStringLiteral(" where Id <= 150")}) {
        db::Query esatta(&conn());
        esatta.setSql("select * from Clienti" + dove + " order by " + attese);
        esatta.open();
        db::Query q(&conn());
        apri(q, "select * from Clienti" + dove + " order by Nome", true);
        QCOMPARE(q.righeComplete(), !dove.isEmpty());
        q.setSort(ordine);
        QCOMPARE(inOrdine(q, "Citta"), inOrdine(esatta, "Citta"));
    }
}

// A list joining a table by its key, read by pages, sorted on a column whose name both tables
// have and on the joined table's: each column named with its table, in a whole read's order.
void TestQuery::sortOfAJoinedListByPages()
{
    elencoDiCitta(conn());
    preparaDati(conn(), "insert into Vincoli (Nome, Codice) values ('tre', 'C'), ('Àncora', 'D'), ('zeta', 'E')");
    const QString sql = "select Clienti.Id, Clienti.Nome, Clienti.Citta, Vincoli.Nome as VNome from Clienti "
                        "left join Vincoli on Clienti.Numero = Vincoli.Id order by Clienti.Nome";
    for (const QString &ordine : {QStringLiteral("Nome DESC"), QStringLiteral("VNome, Citta"), QStringLiteral("Id DESC")}) {
        db::Query intera(&conn());
        apri(intera, sql + ", Clienti.Id");
        intera.setSort(ordine);
        db::Query q(&conn());
        apri(q, sql, true);
        QVERIFY(!q.righeComplete());
        const quint64 prima = db::Query::righeLetteInTutto();
        q.setSort(ordine);
        QVERIFY2(!q.righeComplete() && db::Query::righeLetteInTutto() - prima <= 200, qPrintable(ordine));
        q.leggiUltime();
        QCOMPARE(q.fieldByName("Id").asLargeInt(), intera.valueAt(intera.recordCount() - 1, intera.fieldIndex("Id")).toLongLong());
        q.first();
        QCOMPARE(inOrdine(q, "VNome"), inOrdine(intera, "VNome"));
    }
}

void TestQuery::sortOfAJoinedColumnByItsRanks_data()
{
    QTest::addColumn<QString>("dove");   // the list's condition
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<int>("altre");   // rows of the joined table no row of the list names
    QTest::addColumn<int>("lettura"); // of the joined table alone: 0 none (a look-up for each row), 1 whole, 2 by key
    QTest::newRow("ascending") << QString() << "VNome" << 0 << 1;
    QTest::newRow("descending") << QString() << "VNome DESC" << 0 << 1;
    QTest::newRow("then a column of the list") << QString() << "VNome DESC, Citta" << 0 << 1;
    QTest::newRow("a list's condition") << " where Clienti.Citta <> 'Rimini'" << "VNome" << 0 << 1;
    QTest::newRow("a joined table the list names little of") << QString() << "VNome DESC" << 300 << 2;
    QTest::newRow("a joined table of more keys than the list's") << QString() << "VNome" << 1000 << 0;
}

// A sort of a list read by pages on a column of a table it joins by that table's key, that table
// spanning no more keys than the list's, reads each row's joined key with its own, then the values
// of the rows those keys name once from that table (whole where the list names most of it, else
// by those keys), not a value for each row: in a whole read's order all the same (a larger table
// looked up for each row too), names differing in case or accent alone tied in the list's order,
// rows joined to no row (no key, a key of no row) as nulls.
void TestQuery::sortOfAJoinedColumnByItsRanks()
{
    QFETCH(QString, dove);
    QFETCH(QString, ordine);
    QFETCH(int, altre);
    QFETCH(int, lettura);
    elencoDiCitta(conn());
    preparaDati(conn(), "insert into Vincoli (Nome, Codice) values ('tre', 'C'), ('TRE', 'D'), ('Àncora', 'E'), ('àncora', 'F'), ('zeta', 'G')");
    preparaDati(conn(), "update Clienti set Numero = null where Id % 13 = 0"); // 0 and 8 name no row
    QStringList piu;
    for (int i = 0; i < altre; ++i) piu << QStringLiteral("('in più %1', 'X%1')").arg(i);
    if (!piu.isEmpty()) preparaDati(conn(), "insert into Vincoli (Nome, Codice) values " + piu.join(u','));
    const QString sql = "select Clienti.Id, Clienti.Nome, Clienti.Citta, Vincoli.Nome as VNome from Clienti "
                        "left join Vincoli on Clienti.Numero = Vincoli.Id" + dove + " order by Clienti.Nome";
    db::Query intera(&conn());
    apri(intera, sql + ", Clienti.Id");
    intera.setSort(ordine);
    const RigheInOrdine attese = inOrdine(intera, "VNome");
    QVERIFY(attese.size() > 300);
    QVERIFY(attese.first().first.isEmpty() != ordine.contains(QLatin1String("DESC")));
    db::Query q(&conn());
    apri(q, sql, true);
    QVERIFY(!q.righeComplete());
    QStringList letture;
    const db::OsservatoreIstruzioni osservatore = db::osservaIstruzioni([&](const QString &s, const QVariantList &) { letture << s; });
    q.setSort(ordine);
    db::osservaIstruzioni(osservatore);
    static const QRegularExpression soloLaTabella(QStringLiteral("^\\s*select\\s.*\\sfrom\\s+[\\[\"]?vincoli[\\]\"]?(\\s+where\\s|\\s*$)"), QRegularExpression::CaseInsensitiveOption);
    const QStringList tabella = letture.filter(soloLaTabella);
    QCOMPARE(tabella.size(), lettura == 0 ? 0 : 1);
    if (lettura > 0) QCOMPARE(tabella.first().contains(QLatin1String(" and "), Qt::CaseInsensitive), lettura == 2);
    QVERIFY(!q.righeComplete());
    q.leggiUltime();
    while (q.leggiRighePrecedenti()) {}
    QCOMPARE(inOrdine(q, "VNome"), attese);
    QCOMPARE(inOrdine(q, "Citta"), inOrdine(intera, "Citta"));
}

void TestQuery::sortByKeysOfAnyList_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("intera"); // the same list in a whole read, ties by key
    QTest::addColumn<bool>("sparse");    // keys far apart
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<int>("letture");    // how many times every key is read
    QTest::newRow("list in its key's order, town") << "select * from Clienti order by Id" << "select * from Clienti order by Id" << false << "Citta DESC" << 1;
    QTest::newRow("list in its key's order, amounts") << "select * from Clienti order by Id" << "select * from Clienti order by Id" << false << "Importo DESC" << 1;
    QTest::newRow("keys far apart, town") << "select * from Clienti order by Nome" << "select * from Clienti order by Nome, Id" << true << "Citta" << 2;
    QTest::newRow("keys far apart, dates then notes") << "select * from Clienti order by Nome" << "select * from Clienti order by Nome, Id" << true << "Data DESC, Note" << 2;
    QTest::newRow("keys far apart, in their order") << "select * from Clienti order by Id" << "select * from Clienti order by Id" << true << "Numero" << 1;
}

// A sort of a list read by pages gives a whole read's order whatever its keys: a list in its
// key's order reads them once (their order is the list's), keys far apart are placed as well as
// keys in a run; amounts, dates and nulls as the sort in memory orders them.
void TestQuery::sortByKeysOfAnyList()
{
    QFETCH(QString, lista);
    QFETCH(QString, intera);
    QFETCH(bool, sparse);
    QFETCH(QString, ordine);
    QFETCH(int, letture);
    elencoDiCitta(conn());
    if (sparse) preparaDati(conn(), "update Clienti set Id = Id * 7919 + 3");
    preparaDati(conn(), "update Clienti set Importo = (Id * 37) % 101 - 50, Data = '2026-01-0' || ((Id % 9) + 1) || ' 08:00:00' where Id % 7 <> 0");
    const QString campo = ordine.section(u' ', 0, 0).remove(u',');
    db::Query whole(&conn());
    apri(whole, intera);
    whole.setSort(ordine);
    const RigheInOrdine attese = inOrdine(whole, campo);
    QVERIFY(attese.size() > 400);
    db::Query q(&conn());
    apri(q, lista, true);
    QVERIFY(!q.righeComplete());
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    q.setSort(ordine);
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiavi, quint64(letture) * quint64(attese.size()));
    QVERIFY(!q.righeComplete());
    q.leggiUltime();
    while (q.leggiRighePrecedenti()) {}
    QCOMPARE(inOrdine(q, campo), attese);
}

void TestQuery::sortInOneWalkWhereItServes_data()
{
    QTest::addColumn<QString>("indice");  // made before the list is opened, if any
    QTest::addColumn<QString>("dove");    // the list's condition
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<int>("sulFile");     // how many times every key is read
    QTest::addColumn<int>("sulServer");
    QTest::newRow("the list's own column, descending") << QString() << QString() << "Nome DESC" << 1 << 1;
    QTest::newRow("the list's own column, then another") << QString() << QString() << "Nome, Citta DESC" << 2 << 2;
    QTest::newRow("another column") << QString() << QString() << "Citta DESC" << 2 << 2;
    // The file finds the list's rows and order through the index and reads each row's town there.
    QTest::newRow("a list an index narrows") << "CREATE INDEX ix_prova_elenco ON Clienti (Annullato, Nome)" << " where Annullato = false"
                                             << "Citta" << 1 << 2;
}

// A sort of a list read by pages reads the list once where that walk gives the sort's values too
// (they are among the list's own order, or the engine reads them through the index that finds
// the list's rows), else the list's keys and then the values; in a whole read's order either
// way, ties (shared names, towns differing in case alone) in the list's order.
void TestQuery::sortInOneWalkWhereItServes()
{
    QFETCH(QString, indice);
    QFETCH(QString, dove);
    QFETCH(QString, ordine);
    QFETCH(int, sulFile);
    QFETCH(int, sulServer);
    elencoDiCitta(conn());
    if (!indice.isEmpty()) {
        const PreparazioneDati preparazione;
        conn().executeNative(indice);
    }
    const QString campo = ordine.section(u' ', 0, 0).remove(u',');
    db::Query whole(&conn());
    apri(whole, "select * from Clienti" + dove + " order by Nome, Id");
    whole.setSort(ordine);
    const RigheInOrdine attese = inOrdine(whole, "Citta");
    QVERIFY(attese.size() > 400);
    db::Query q(&conn());
    apri(q, "select * from Clienti" + dove + " order by Nome", true);
    QVERIFY(!q.righeComplete());
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    q.setSort(ordine);
    QCOMPARE(db::Query::chiaviLetteInTutto() - chiavi, quint64(suServer() ? sulServer : sulFile) * quint64(attese.size()));
    q.leggiUltime();
    while (q.leggiRighePrecedenti()) {}
    QCOMPARE(inOrdine(q, "Citta"), attese);
    QCOMPARE(inOrdine(q, campo).size(), attese.size());
}

// Another title click on a list read by pages reads only the new sort's values while nothing was
// stored: the list's keys in its order are those the sort before read. After a row stored they
// are read again, the new row in its place among its ties.
void TestQuery::anotherSortOfTheListReadsItsKeysOnce()
{
    elencoDiCitta(conn());
    const QString lista = QStringLiteral("select * from Clienti order by Nome");
    const auto attese = [&](const QString &ordine) {
        db::Query whole(&conn());
        apri(whole, lista + QStringLiteral(", Id"));
        whole.setSort(ordine);
        return inOrdine(whole, QStringLiteral("Citta"));
    };
    const auto tutte = [](db::Query &q) {
        q.leggiUltime();
        while (q.leggiRighePrecedenti()) {}
        return inOrdine(q, QStringLiteral("Citta"));
    };
    // The keys read are counted on the file, which tells a change by its own counters; the
    // server tells it by the cluster's snapshot, which the tests beside this one move.
    const auto chiaviLette = [](db::Query &q, const QString &ordine) {
        const quint64 prima = db::Query::chiaviLetteInTutto();
        q.setSort(ordine);
        return suServer() ? quint64(0) : db::Query::chiaviLetteInTutto() - prima;
    };
    const quint64 righe = suServer() ? 0 : quint64(attese(QStringLiteral("Citta")).size());
    db::Query q(&conn());
    apri(q, lista, true);
    QCOMPARE(chiaviLette(q, QStringLiteral("Citta")), 2 * righe);
    QCOMPARE(tutte(q), attese(QStringLiteral("Citta")));
    QCOMPARE(chiaviLette(q, QStringLiteral("Note DESC")), righe);
    QCOMPARE(tutte(q), attese(QStringLiteral("Note DESC")));
    preparaDati(conn(), "insert into Clienti (Nome, Citta) values ('Nome 500', 'Cesena')");
    QCOMPARE(chiaviLette(q, QStringLiteral("Citta DESC")), suServer() ? 0 : 2 * (righe + 1));
    QCOMPARE(tutte(q), attese(QStringLiteral("Citta DESC")));
}

void TestQuery::sortTheOtherWayReadsNothing_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("rovescio");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("rilegge");  // the other sort is read again
    QTest::addColumn<QString>("indice"); // the values then read in their order through it
    QTest::newRow("towns tied by case") << "Citta" << "Citta DESC" << "Citta" << false << QString();
    QTest::newRow("towns through their index") << "Citta DESC" << "Citta" << "Citta" << false
                                               << "CREATE INDEX ix_prova_citta ON Clienti (Citta, Id)";
    QTest::newRow("notes with nulls, descending first") << "Note DESC" << "Note" << "Note" << false << QString();
    QTest::newRow("numbers") << "Numero" << "Numero DESC" << "Numero" << false << QString();
    QTest::newRow("a joined table's names tied by case and accent") << "VNome" << "VNome DESC" << "VNome" << false << QString();
    QTest::newRow("two columns") << "Citta, Nome" << "Citta DESC, Nome" << "Citta" << true << QString();
}

// A title clicked again, nothing stored since: the keys sorted the first time give the other
// way's order with nothing read (each run of equal values the other way round, its rows still in
// the list's order, the nulls one run), the same as a whole read sorted in memory gives, whether
// the values were sorted here or read in their order through an index.
void TestQuery::sortTheOtherWayReadsNothing()
{
    QFETCH(QString, ordine);
    QFETCH(QString, rovescio);
    QFETCH(QString, campo);
    QFETCH(bool, rilegge);
    QFETCH(QString, indice);
    elencoDiCitta(conn());
    // Towns alike for more than eight letters, equal but for case, or none.
    preparaDati(conn(), "update Clienti set Citta = null where Id % 31 = 0");
    preparaDati(conn(), "update Clienti set Citta = 'SAN GIOVANNI IN MARIGNANO' where Id % 17 = 2");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Marignano' where Id % 17 = 3");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Marignano, frazione Santa Maria' where Id % 17 = 5");
    if (!indice.isEmpty()) {
        const PreparazioneDati preparazione;
        conn().executeNative(indice);
    }
    preparaDati(conn(), "insert into Vincoli (Nome, Codice) values ('tre', 'C'), ('TRE', 'D'), ('Àncora', 'E'), ('àncora', 'F'), ('zeta', 'G')");
    preparaDati(conn(), "update Clienti set Numero = null where Id % 13 = 0");
    // The joined table only where its column is sorted: a list of one table reads through its index.
    const QString sql = campo == QLatin1String("VNome")
                            ? "select Clienti.Id, Clienti.Nome, Clienti.Citta, Clienti.Numero, Clienti.Note, Vincoli.Nome as VNome from Clienti "
                              "left join Vincoli on Clienti.Numero = Vincoli.Id order by Clienti.Nome"
                            : "select Id, Nome, Citta, Numero, Note from Clienti order by Nome";
    const auto attese = [&](const QString &o) {
        db::Query intera(&conn());
        apri(intera, sql + ", Clienti.Id");
        intera.setSort(o);
        return inOrdine(intera, campo);
    };
    const auto tutte = [&campo](db::Query &q) {
        q.leggiUltime();
        while (q.leggiRighePrecedenti()) {}
        return inOrdine(q, campo);
    };
    // Counted on the file only: the server tells a change by the cluster's snapshot, which the
    // tests beside this one move.
    const auto chiaviLette = [](db::Query &q, const QString &o) {
        const quint64 prima = db::Query::chiaviLetteInTutto();
        q.setSort(o);
        return db::Query::chiaviLetteInTutto() - prima;
    };
    db::Query q(&conn());
    apri(q, sql, true);
    QVERIFY(chiaviLette(q, ordine) > 0);
    QVERIFY(!q.righeComplete());
    QCOMPARE(tutte(q), attese(ordine));
    const quint64 rovesciate = chiaviLette(q, rovescio);
    if (!suServer()) QCOMPARE(rovesciate > 0, rilegge);
    QVERIFY(!q.righeComplete());
    QCOMPARE(tutte(q), attese(rovescio));
    const quint64 ancora = chiaviLette(q, ordine);
    if (!suServer()) QCOMPARE(ancora > 0, rilegge);
    QCOMPARE(tutte(q), attese(ordine));
    // Stored meanwhile: read again.
    preparaDati(conn(), "insert into Clienti (Nome, Citta, Numero) values ('Nome 500', 'Cesena', 2)");
    QVERIFY(chiaviLette(q, rovescio) > 0);
    QCOMPARE(tutte(q), attese(rovescio));
}

void TestQuery::sortThroughAnIndexOfItsColumn_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::newRow("ascending") << "Citta";
    QTest::newRow("descending") << "Citta DESC";
    QTest::newRow("then another column") << "Citta DESC, Numero";
}

// Towns read through an index of their own come in its order: the sort checks it and puts each
// run of equal towns in the list's order (descending, the runs from the last), nulls first or
// last, towns equal but for case or alike for more than eight letters told apart where they differ.
void TestQuery::sortThroughAnIndexOfItsColumn()
{
    QFETCH(QString, ordine);
    elencoDiCitta(conn());
    preparaDati(conn(), "update Clienti set Citta = null where Id % 13 = 0");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Persiceto' where Id % 17 = 1");
    preparaDati(conn(), "update Clienti set Citta = 'SAN GIOVANNI IN MARIGNANO' where Id % 17 = 2");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Marignano' where Id % 17 = 3");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Marignanò' where Id % 17 = 4");
    preparaDati(conn(), "update Clienti set Citta = 'San Giovanni in Marignano, frazione Santa Maria' where Id % 17 = 5");
    {
        const PreparazioneDati preparazione;
        conn().executeNative("CREATE INDEX ix_prova_citta ON Clienti (Citta, Id)");
    }
    db::Query whole(&conn());
    apri(whole, "select * from Clienti order by Nome, Id");
    whole.setSort(ordine);
    const RigheInOrdine attese = inOrdine(whole, "Citta");
    db::Query q(&conn());
    apri(q, "select * from Clienti order by Nome", true);
    q.setSort(ordine);
    QVERIFY(!q.righeComplete());
    q.leggiUltime();
    while (q.leggiRighePrecedenti()) {}
    QCOMPARE(inOrdine(q, "Citta"), attese);
}

void TestQuery::valuesOrderedAsTheSortCompares_data()
{
    QTest::addColumn<bool>("numeri");
    QTest::addColumn<QVariantList>("valori");
    const QVariant nulla;
    QTest::newRow("texts") << false
                           << QVariantList{"Forlì", "forlì", nulla, "", "Cesena", "CESENA", "Àlfa", "alfa", "b", "Bologna", nulla, "bologna"};
    // Alike in their first eight letters or sixteen, differing after, in case or accent only.
    QTest::newRow("long texts") << false
                                << QVariantList{"San Giovanni in Persiceto", "San Giovanni in Marignano", "SAN GIOVANNI IN MARIGNANO",
                                                "San Giovanni in Marignanò", "San Giovanni", "San Giovanni in", "San Giovanni in Marignano di Sopra",
                                                "San Giovanni in Marignano", nulla, "San Giovanni in Croce", "Sant'Agata", "Sant'Àgata sul Santerno",
                                                "San Giovanni in Marignano Di Sopra"};
    QTest::newRow("numbers") << true << QVariantList{3, -1.5, nulla, 0, 3, 2.25, -7, nulla, 1e9, 0, 3};
}

// The sort in memory of many values (a sort by keys, the rows held) orders as two values compare
// (confrontaPerOrdine): nulls first, equal values in the order they came. Given in that order
// already, or backwards, or shuffled, ascending and descending.
void TestQuery::valuesOrderedAsTheSortCompares()
{
    QFETCH(bool, numeri);
    QFETCH(QVariantList, valori);
    const auto atteso = [&](const QVariantList &v, bool discendente) {
        std::vector<int> ordine(size_t(v.size()));
        for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = int(i);
        std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
            const int c = db::confrontaPerOrdine(v[a], v[b], numeri);
            return discendente ? c > 0 : c < 0;
        });
        return ordine;
    };
    const auto ordinati = [&](const QVariantList &v, bool discendente) {
        db::ValoriDaOrdinare d(numeri, size_t(v.size()));
        for (qsizetype i = 0; i < v.size(); ++i) {
            const QByteArray utf8 = v[i].toString().toUtf8();
            if (!numeri && !v[i].isNull() && i % 2 == 0) d.testoUtf8(int(i), utf8.constData(), utf8.size());
            else d.valore(int(i), v[i]);
        }
        return d.ordina(discendente, {});
    };
    QVariantList inOrdine;
    for (const int i : atteso(valori, false)) inOrdine << valori[i];
    QVariantList rovescio = inOrdine;
    std::reverse(rovescio.begin(), rovescio.end());
    QVariantList mescolati = valori;
    std::shuffle(mescolati.begin(), mescolati.end(), std::mt19937(7));
    for (const QVariantList &v : {valori, inOrdine, rovescio, mescolati})
        for (const bool discendente : {false, true}) QCOMPARE(ordinati(v, discendente), atteso(v, discendente));
    // Ranks compare as the values do: a null below every value, equal values one rank.
    for (const QVariantList &v : {valori, inOrdine, rovescio, mescolati}) {
        db::ValoriDaOrdinare d(numeri, size_t(v.size()));
        for (qsizetype i = 0; i < v.size(); ++i) d.valore(int(i), v[i]);
        const std::vector<int> ranghi = d.ranghi();
        for (qsizetype a = 0; a < v.size(); ++a)
            for (qsizetype b = 0; b < v.size(); ++b) {
                const int c = db::confrontaPerOrdine(v[a], v[b], numeri), r = ranghi[size_t(a)] - ranghi[size_t(b)];
                QCOMPARE((r > 0) - (r < 0), c);
            }
    }
}

// "Ricarica" of a sorted list read by pages: with nothing stored since, the sort's keys are those
// read (no key read again) and the rows the same; after a row stored at another workstation, by
// this link, within a transaction of this link or by its rollback, every key is read again and
// the list shows what the archive holds, in a whole read's order.
void TestQuery::sortReadAgainOnlyWhenTheArchiveChanged()
{
    // On the server what tells a change is the cluster's snapshot, which any database's write
    // moves: the tests beside this one would make the list sort again at any moment. Its server
    // half runs on a cluster of its own, where nothing else writes.
    std::optional<ServerProprio> server;
    std::unique_ptr<db::Connection> propria;
    db::Connection *archivio = &conn();
    QString indirizzo = g_db->path();
    if (suServer()) {
        server.emplace();
        indirizzo = server->indirizzo();
        propria = std::make_unique<db::Connection>();
        QVERIFY2(propria->open(indirizzo), qPrintable(propria->error()));
        creaTabelle(*propria);
        // Nor does the server's own upkeep write there during the test.
        propria->executeNative("ALTER TABLE clienti SET (autovacuum_enabled = false)");
        archivio = propria.get();
    }
    db::Connection &c = *archivio;
    elencoDiCitta(c);
    const QString lista = QStringLiteral("select * from Clienti order by Nome");
    const auto attese = [&] {
        db::Query whole(&c);
        apri(whole, lista + QStringLiteral(", Id"));
        whole.setSort(QStringLiteral("Citta"));
        return inOrdine(whole, QStringLiteral("Citta"));
    };
    const auto tutte = [](db::Query &q) {
        q.leggiUltime();
        while (q.leggiRighePrecedenti()) {}
        return inOrdine(q, QStringLiteral("Citta"));
    };
    db::Query q(&c);
    apri(q, lista, true);
    // The first town in the list's order (rows with none come first).
    const auto primaCitta = [&q] {
        for (int i = 0; i < q.recordCount(); ++i)
            if (!q.valueAt(i, q.fieldIndex("Citta")).toString().isEmpty()) return q.valueAt(i, q.fieldIndex("Citta")).toString();
        return QString();
    };
    q.setSort(QStringLiteral("Citta"));
    QVERIFY(!q.righeComplete());
    const qsizetype righe = attese().size();
    QCOMPARE(tutte(q), attese());
    const auto ricarica = [&] {
        const quint64 chiavi = db::Query::chiaviLetteInTutto();
        q.requery();
        return db::Query::chiaviLetteInTutto() - chiavi;
    };
    QCOMPARE(ricarica(), quint64(0));
    QVERIFY(!q.righeComplete());
    QCOMPARE(tutte(q), attese());
    db::Connection altra;
    QVERIFY(altra.open(indirizzo));
    preparaDati(altra, "insert into Clienti (Nome, Citta) values ('Altrove', 'Abano')");
    QCOMPARE(ricarica(), quint64(2 * (righe + 1)));
    QCOMPARE(primaCitta(), QStringLiteral("Abano"));
    QCOMPARE(tutte(q), attese());
    QCOMPARE(ricarica(), quint64(0));
    preparaDati(c, "update Clienti set Citta = 'Aa' where Nome = 'Nome 211'");
    QCOMPARE(ricarica(), quint64(2 * (righe + 1)));
    QCOMPARE(primaCitta(), QStringLiteral("Aa"));
    {
        db::Transaction t(c);
        c.execute("update Clienti set Citta = 'A' where Nome = 'Altrove'");
        QVERIFY(ricarica() > 0);
        QCOMPARE(primaCitta(), QStringLiteral("A"));
        QCOMPARE(tutte(q), attese());
        t.rollback();
    }
    QVERIFY(ricarica() > 0);
    QCOMPARE(primaCitta(), QStringLiteral("Aa"));
    QCOMPARE(tutte(q), attese());
}

void TestQuery::fewRowsReadByTheirKeys_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<bool>("lungoLElenco"); // the rows found along the list's index (SQLite)
    QTest::newRow("search finding none") << "Citta like 'Abano*'" << "" << false;
    QTest::newRow("search finding one town") << "Citta like 'rim*'" << "" << false;
    QTest::newRow("search finding two towns alike") << "Citta like 'ces*'" << "" << false;
    QTest::newRow("search finding more than a page") << "Nome like 'nome*'" << "" << true;
    QTest::newRow("sorted, the pages after the first") << "" << "Citta" << false;
    QTest::newRow("sorted search, the pages after the first") << "Nome like 'nome*'" << "Note DESC" << false;
}

void TestQuery::fewRowsReadByTheirKeys()
{
    QFETCH(QString, filtro);
    QFETCH(QString, ordine);
    QFETCH(bool, lungoLElenco);
    elencoDiCitta(conn());
    // A list whose own condition the index of its order serves. SQLite, without statistics of
    // the values, takes that index for the list's condition whatever else a read asks.
    preparaDati(conn(), "update Clienti set Annullato = 1 where Numero = 4");
    g_db->exec("CREATE INDEX ix_clienti_elenco ON Clienti (Annullato, Nome, Id) WHERE Annullato = 0;"
               "CREATE INDEX ix_clienti_citta ON Clienti (Citta)");
    const QString lista = QStringLiteral("select * from Clienti where Annullato = 0 order by Nome");
    db::Query intera(&conn());
    apri(intera, lista + QStringLiteral(", Id"));
    db::Query q(&conn());
    apri(q, lista, true);
    QVERIFY(!q.righeComplete());
    std::optional<IstruzioniOsservate> osservate;
    if (ordine.isEmpty()) osservate.emplace();
    for (db::Query *d : {&intera, &q}) {
        if (!filtro.isEmpty()) d->setFilter(filtro);
        if (!ordine.isEmpty()) d->setSort(ordine);
    }
    // A sort reads the list's keys along its index, once; its pages are then read by key.
    if (!ordine.isEmpty()) osservate.emplace();
    while (q.leggiAltreRighe()) {}
    osservate->ferma();
    const QString campo = ordine.isEmpty() ? QStringLiteral("Nome") : ordine.section(u' ', 0, 0);
    QCOMPARE(pariPerChiave(inOrdine(q, campo)), pariPerChiave(inOrdine(intera, campo)));
    if (suServer()) return; // its planner weighs the indexes by the values' statistics
    const QStringList piani = osservate->piani(conn());
    QVERIFY2(!piani.isEmpty(), "no statement read the rows");
    QVERIFY2(!piani.filter(QStringLiteral("ix_clienti_elenco")).isEmpty() == lungoLElenco, qPrintable(piani.join(" | ")));
}

void TestQuery::searchesOnAServerOfCharacterTypeC_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("almeno"); // rows a whole read finds, at least
    QTest::newRow("accented, lower case") << "Nome like 'àlfa*'" << 3;
    QTest::newRow("accented, capitals") << "Nome like 'ÀLFA É*'" << 1;
    QTest::newRow("town, accent last") << "Citta like 'forlì*'" << 90;
    QTest::newRow("town, capitals") << "Citta like 'FORLÌ*'" << 90;
    QTest::newRow("a letter others fold to") << "Nome like 'k*'" << 2;
    QTest::newRow("plain letters") << "Nome like 'nome 1*'" << 30;
    QTest::newRow("underscore and quote") << "Nome like 'l''_*'" << 1;
}

// On a server database of character type C (ilike folds ASCII letters alone) a search read by
// pages finds what a whole read filtered in memory finds, accented letters of any case included.
void TestQuery::searchesOnAServerOfCharacterTypeC()
{
    QFETCH(QString, filtro);
    QFETCH(int, almeno);
    TestDatabase c(TestDatabase::EmptyCaratteriC);
    c.exec("CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE UNOCASE, Citta TEXT COLLATE UNOCASE,"
           " Importo REAL, Data DATETIME, Annullato BOOLEAN NOT NULL DEFAULT 0, Numero INTEGER, Note TEXT COLLATE UNOCASE)");
    if (suServer()) QVERIFY(c.conn().engine().likePiegaSoloAscii());
    elencoDiCitta(c.conn());
    preparaDati(c.conn(), QString::fromUtf8("insert into Clienti (Nome, Citta) values ('Àlfa Élite', 'FORLÌ'), ('àlfa élan', 'forlì'), "
                                            "('ÀLFA', 'Forlì'), ('Alfa', 'Forli'), ('\u212Aelvin', 'Kassel'), ('kappa', 'Kassel'), "
                                            "('l_uno', 'x'), ('l''uno', 'x'), ('l''_uno', 'x'), ('lxuno', 'x')"));
    db::Query intera(&c.conn());
    intera.setSql("select * from Clienti order by Nome");
    intera.open();
    intera.setFilter(filtro);
    QVERIFY2(intera.recordCount() >= almeno, qPrintable(QString::number(intera.recordCount())));
    db::Query q(&c.conn());
    q.setLetturaAPagine(true);
    q.setSql("select * from Clienti order by Nome");
    q.open();
    QVERIFY(!q.righeComplete());
    q.setFilter(filtro);
    QCOMPARE(pariPerChiave(inOrdine(q, "Nome")), pariPerChiave(inOrdine(intera, "Nome")));
}

// A database made as README.md says orders, ties and finds names as the file does, an accented
// capital beside its small letter, whatever locale the server was installed with. Made by a
// plain createdb on a server installed under the C locale (no language set on the machine), it
// did not: "Àlfa" came before "Ébano" and "àlfa" after it, and "àlfa" did not find "Àlfa".
void TestQuery::namesOnTheReadmesServerAsOnTheFile()
{
    if (!suServer()) QSKIP("the file is the measure: runs as TestQuery.postgres");
    const auto riempi = [](db::Connection &c) {
        c.executeNative("CREATE TABLE Nomi (Id INTEGER PRIMARY KEY, Nome TEXT COLLATE UNOCASE)");
        preparaDati(c, QString::fromUtf8("insert into Nomi (Id, Nome) values (1, 'àlfa'), (2, 'Ébano'), (3, 'Àlfa'), (4, 'zeta'), "
                                         "(5, 'ÀLFA'), (6, 'ébano'), (7, 'Alfa'), (8, 'Ìsola'), (9, 'ìsola'), (10, 'Zeta')"));
    };
    const auto leggi = [](db::Connection &c, const QString &sql) {
        db::Query q(&c);
        q.setSql(sql);
        q.open();
        QStringList righe;
        for (int r = 0; r < q.recordCount(); ++r) righe << q.valueAt(r, 0).toString();
        return righe.join(u' ');
    };
    QTemporaryDir cartella;
    db::Connection file;
    QVERIFY2(file.open(cartella.filePath("archivio.db")), qPrintable(file.error()));
    riempi(file);
    std::unique_ptr<TestDatabase> server;
    try {
        server = std::make_unique<TestDatabase>(TestDatabase::EmptyDalLeggimi);
    } catch (const db::DbError &e) {
        QFAIL(qPrintable("README.md's database cannot be made: " + e.message()));
    }
    riempi(server->conn());
    for (const QString sql : {"select Id from Nomi order by Nome, Id", "select Id from Nomi order by Nome DESC, Id",
                              "select Id from Nomi where Nome = 'àlfa' order by Id", "select Id from Nomi where Nome = 'ÌSOLA' order by Id",
                              "select Id from Nomi where Nome like 'éb*' order by Id", "select Id from Nomi where Nome > 'àlfa' order by Id"}) {
        const QString sulFile = leggi(file, sql);
        QCOMPARE(leggi(server->conn(), sql), sulFile);
    }
    QCOMPARE(leggi(file, "select Id from Nomi order by Nome, Id"), QString("7 4 10 1 3 5 2 6 8 9"));
}

#include "moc_tst_query.cpp"
