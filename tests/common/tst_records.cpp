/*
 * Tests SalvaRecord, SalvaNuovoRecord, EliminaRecord, RicaricaDataset and ImpostaValoriPredefiniti
 * against a test database built with its schema. init creates a fresh Archivio before each test,
 * and cleanup checks the dialog seam before destroying it. Each test opens the invoice query,
 * moves to a row, calls one helper and then checks two things: the dataset's state and current
 * row, and what the table really holds.
 */
#include "tst_records.h"

#include "common/RecordHelpers.h"
#include "db/Query.h"
#include "support/TestSupport.h"

#include <QTest>
#include <memory>
#include <stdexcept>

using namespace common;
using namespace testing_support;

namespace {

// Three invoices numbered 10, 20 and 30 (numbers are unique), and the defaults table.
struct Archivio {
    Seams seams;
    // Built with the schema, so fattura and Personalizzazioni exist before the constructor runs
    // its SQL.
    TestDatabase database{TestDatabase::WithSchema};
    // Both queries take database's connection, so they must stay declared after it, because
    // members are built in declaration order.
    db::Query fatture{&database.conn()};
    db::Query personalizzazioni{&database.conn()};

    Archivio()
    {
        // The unique index on Num lets a test break a save on purpose: setting Num to 10 on
        // another row makes the post fail with a UNIQUE error.
        database.exec("CREATE UNIQUE INDEX ix_prova_num ON fattura (Num);"
                      "INSERT INTO fattura (Num, Targa) VALUES (10, 'AA111AA'), (20, 'BB222BB'), (30, 'CC333CC');");
        // Opened once here; a test that inserts defaults must requery it before use.
        personalizzazioni.setSql("select * from Personalizzazioni order by NomeTabella, NomeCampo");
        personalizzazioni.open();
    }
    void apri(const QString &sql = "select * from fattura order by Num")
    {
        fatture.setSql(sql);
        fatture.open();
    }
    // -1 stands for no current row, matching the corrente column of the data tables.
    int num() { return fatture.isEmpty() ? -1 : fatture.fieldByName("Num").asInteger(); }
    QStringList numeriSalvati()
    {
        // Reads the table itself, not the dataset, as a sorted list. On an empty table
        // group_concat gives NULL, whose toString is empty, and SkipEmptyParts turns that into an
        // empty list.
        return database.scalar("select group_concat(Num, ',') from (select Num from fattura order by Num)")
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }
};
// One Archivio per test, replaced in init and dropped in cleanup, so no rows or open queries carry
// over between tests.
std::unique_ptr<Archivio> a;

} // namespace

void TestRecords::init() { a = std::make_unique<Archivio>(); }

void TestRecords::cleanup()
{
    // Checked before the reset, while the seam still holds what the test produced; the report is
    // printed on failure.
    QVERIFY2(a->seams.dialogs.clean(), qPrintable(a->seams.dialogs.report()));
    a.reset();
}

void TestRecords::savesAndStaysInEdit()
{
    a->apri();
    // setRecNo is 1-based: record 2 is Num 20 in the Num ordering, as the last check confirms.
    a->fatture.setRecNo(2);
    a->fatture.fieldByName("Targa").setAsString("ZZ999ZZ");
    // After a successful save the dataset must stay in Edit on the same row, not fall back to
    // Browse.
    QVERIFY(SalvaRecord(a->fatture, "Id"));
    QCOMPARE(a->database.scalar("select Targa from fattura where Num = 20").toString(), QString("ZZ999ZZ"));
    QCOMPARE(a->fatture.state(), db::Query::State::Edit);
    QCOMPARE(a->num(), 20);
}

void TestRecords::refusedSaveKeepsEdits_data()
{
    QTest::addColumn<bool>("nuovo");
    QTest::addColumn<bool>("salvaNuovo"); // SalvaNuovoRecord, else SalvaRecord
    QTest::newRow("existing row") << false << false;
    QTest::newRow("existing row saved as new") << false << true;
    QTest::newRow("inserted row") << true << true;
}

void TestRecords::refusedSaveKeepsEdits()
{
    QFETCH(bool, nuovo);
    QFETCH(bool, salvaNuovo);
    a->apri();
    a->fatture.last();
    if (nuovo) a->fatture.append();
    a->fatture.fieldByName("Targa").setAsString("ZZ999ZZ");
    // Num 10 already belongs to the first row, so the unique index refuses the post.
    a->fatture.fieldByName("Num").setAsInteger(10); // taken
    a->seams.dialogs.expectMessage("UNIQUE");

    QVERIFY(!(salvaNuovo ? SalvaNuovoRecord(a->fatture, "Id") : SalvaRecord(a->fatture, "Id")));

    // The refused save must surface as exactly one error dialog.
    QCOMPARE(a->seams.dialogs.messages().size(), 1);
    QCOMPARE(a->seams.dialogs.messages().first().caption, QString("Messaggio di errore"));
    // A refused save keeps the dataset editing, Insert for an appended row and Edit otherwise,
    // with the typed values and current row intact.
    QCOMPARE(a->fatture.state(), nuovo ? db::Query::State::Insert : db::Query::State::Edit);
    QCOMPARE(a->fatture.fieldByName("Targa").asString(), QString("ZZ999ZZ"));
    QCOMPARE(a->num(), 10);
    // Nothing reached the table: the numbers are unchanged and no row has the new plate.
    QCOMPARE(a->numeriSalvati(), QStringList({"10", "20", "30"}));
    QCOMPARE(a->database.scalar("select count(*) from fattura where Targa = 'ZZ999ZZ'").toInt(), 0);
}

void TestRecords::savesNewRowAndMakesItCurrent_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("nuovo");
    QTest::newRow("id returned by the post") << "select * from fattura order by Num" << true;
    // The id is an expression: the post cannot give it back, the identity query does.
    QTest::newRow("id from the identity query") << "select ID + 0 as ID, Num, Targa from fattura order by Num" << true;
    // Not appended: the current row, Num 30, is edited to 15, so the table ends with 10, 15 and 20
    // and the dataset keeps 3 rows.
    QTest::newRow("row already saved") << "select * from fattura order by Num" << false;
}

void TestRecords::savesNewRowAndMakesItCurrent()
{
    QFETCH(QString, sql);
    QFETCH(bool, nuovo);
    a->apri(sql);
    a->fatture.last();
    if (nuovo) a->fatture.append();
    a->fatture.fieldByName("Num").setAsInteger(15); // read back second, not first
    a->fatture.fieldByName("Targa").setAsString("NN000NN");

    QVERIFY(SalvaNuovoRecord(a->fatture, "id"));

    const qint64 id = a->database.scalar("select ID from fattura where Targa = 'NN000NN'").toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(a->fatture.fieldByName("ID").asLargeInt(), id);
    QCOMPARE(a->num(), 15);
    // The saved row sorts between 10 and 20, so after the save it is record 2 in the Num ordering,
    // not the last record where it was typed.
    QCOMPARE(a->fatture.recNo(), 2);
    // The query text is the same after the save, including the expression form in the second row.
    QCOMPARE(a->fatture.sql(), sql);
    QCOMPARE(a->fatture.recordCount(), nuovo ? 4 : 3);
    QCOMPARE(a->numeriSalvati(), nuovo ? QStringList({"10", "15", "20", "30"}) : QStringList({"10", "15", "20"}));
}

void TestRecords::savedRowOutsideQueryIsReported()
{
    // The descending order makes Num 30 record 1; the new Num 500 fails the where clause, so the
    // re-read query cannot contain it.
    a->apri("select * from fattura where Num < 100 order by Num desc");
    a->fatture.setRecNo(2);
    a->fatture.append();
    a->fatture.fieldByName("Num").setAsInteger(500);
    // Returns false because the saved row lies outside the query's result, even though the insert
    // itself went through.
    QVERIFY(!SalvaNuovoRecord(a->fatture, "ID"));
    // Saved all the same, and the dataset says where it is rather than pretending.
    QCOMPARE(a->numeriSalvati(), QStringList({"10", "20", "30", "500"}));
    // The dataset lands on record 1 (Num 30) in Browse instead of staying on a row it does not
    // hold.
    QCOMPARE(a->fatture.recNo(), 1);
    QCOMPARE(a->num(), 30);
    QCOMPARE(a->fatture.state(), db::Query::State::Browse);
}

void TestRecords::deletesAndMovesToNeighbour_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("riga");     // 1-based; 0: the dataset is empty
    QTest::addColumn<int>("corrente"); // Num of the row current afterwards; -1: none
    QTest::addColumn<QStringList>("rimasti");
    const QString tutte = "select * from fattura order by Num";
    // The row before is chosen when there is one, else the row after; for example, deleting record
    // 1 (Num 10) leaves Num 20 current.
    QTest::newRow("middle row: the one before") << tutte << 2 << 10 << QStringList({"10", "30"});
    QTest::newRow("last row: the one before") << tutte << 3 << 20 << QStringList({"10", "20"});
    QTest::newRow("first row: the one after") << tutte << 1 << 20 << QStringList({"20", "30"});
    QTest::newRow("only row: empty") << "select * from fattura where Num = 20" << 1 << -1 << QStringList({"10", "30"});
    QTest::newRow("empty dataset: nothing") << "select * from fattura where Num = 99" << 0 << -1
                                            << QStringList({"10", "20", "30"});
}

void TestRecords::deletesAndMovesToNeighbour()
{
    QFETCH(QString, sql);
    QFETCH(int, riga);
    QFETCH(int, corrente);
    QFETCH(QStringList, rimasti);
    a->apri(sql);
    // With riga 0 on an empty dataset there is no current row, so EliminaRecord must delete
    // nothing.
    a->fatture.setRecNo(riga);
    EliminaRecord(a->fatture, "Id");
    QCOMPARE(a->num(), corrente);
    QCOMPARE(a->numeriSalvati(), rimasti);
}

void TestRecords::requeriesOnSameRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("riga");
    QTest::addColumn<QString>("altrove"); // what another workstation changes meanwhile
    QTest::addColumn<bool>("ritrovato");
    QTest::addColumn<int>("corrente");
    QTest::addColumn<int>("righe");
    const QString tutte = "select * from fattura order by Num";
    // Num 5 sorts first, so the same row, Num 30, moves from record 3 to record 4 and must still
    // be found.
    QTest::newRow("same row after rows added") << tutte << 3 << "insert into fattura (Num) values (5)" << true << 30 << 4;
    // Num 20 is gone, so the call returns false and leaves Num 10 current, with 2 rows.
    QTest::newRow("row deleted elsewhere") << tutte << 2 << "delete from fattura where Num = 20" << false << 10 << 2;
    // With no current row the dataset is not re-read: Num 200 stays unseen, the count stays 0 and
    // the call still returns true.
    QTest::newRow("empty dataset is not re-read")
        << "select * from fattura where Num > 100" << 0 << "insert into fattura (Num) values (200)" << true << -1 << 0;
}

void TestRecords::requeriesOnSameRow()
{
    QFETCH(QString, sql);
    QFETCH(int, riga);
    QFETCH(QString, altrove);
    QFETCH(bool, ritrovato);
    QFETCH(int, corrente);
    QFETCH(int, righe);
    a->apri(sql);
    a->fatture.setRecNo(riga);
    // Changes the table through the connection, bypassing the dataset, so only a re-read can see
    // the change.
    preparaDati(a->database.conn(), altrove);
    QCOMPARE(RicaricaDataset(a->fatture, "Id"), ritrovato);
    QCOMPARE(a->num(), corrente);
    QCOMPARE(a->fatture.recordCount(), righe);
}

void TestRecords::setsDefaultValues_data()
{
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("causale");
    QTest::addColumn<int>("pagamento");
    QTest::addColumn<double>("ritenuta");
    QTest::newRow("text, integer and number") << "fattura" << "Vendita" << 3 << 20.5;
    QTest::newRow("another key") << "fatturaNotaCredito" << "Storno" << 0 << 0.0;
    QTest::newRow("key without rows") << "Clienti" << "" << 0 << 0.0;
}

void TestRecords::setsDefaultValues()
{
    QFETCH(QString, chiave);
    QFETCH(QString, causale);
    QFETCH(int, pagamento);
    QFETCH(double, ritenuta);
    // Types 't', 'n' and 'f' give text, integer and number, with '20,5' read as 20.5. Rows typed
    // 'T' and 'x' must leave Targa and Note null, and the second key contributes only its own
    // Causale.
    a->database.exec("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES"
                     " ('fattura', 'Causale', 't', 'Vendita'), ('fattura', 'ModPagamento_Id', 'n', '3'),"
                     " ('fattura', 'RitenutaAcconto', 'f', '20,5'), ('fattura', 'Targa', 'T', 'AB123CD'),"
                     " ('fattura', 'Note', 'x', 'ignorata'), ('fatturaNotaCredito', 'Causale', 't', 'Storno');");
    // Re-read so that the dataset opened in the constructor sees the six rows just inserted.
    a->personalizzazioni.requery();
    a->apri();
    a->fatture.append();
    a->fatture.fieldByName("Num").setAsInteger(40);

    ImpostaValoriPredefiniti(chiave, a->fatture, a->personalizzazioni);

    QCOMPARE(a->fatture.state(), db::Query::State::Insert);
    // Whatever the helper does to pick the key's rows, the defaults dataset ends unfiltered, with
    // all six rows.
    QCOMPARE(a->personalizzazioni.filter(), QString());
    QCOMPARE(a->personalizzazioni.recordCount(), 6);
    QVERIFY(SalvaNuovoRecord(a->fatture, "ID"));
    // %1 is a column name; for example, riga.arg("Causale") reads the Causale of the row saved
    // with Num 40.
    const QString riga = "select %1 from fattura where Num = 40";
    QCOMPARE(a->database.scalar(riga.arg("Causale")).toString(), causale);
    QCOMPARE(a->database.scalar(riga.arg("ModPagamento_Id")).toInt(), pagamento);
    QCOMPARE(a->database.scalar(riga.arg("RitenutaAcconto")).toDouble(), ritenuta);
    QVERIFY(a->database.scalar(riga.arg("Targa")).isNull());
    QVERIFY(a->database.scalar(riga.arg("Note")).isNull());
}

void TestRecords::badDefaultValueStops_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valore");
    QTest::newRow("integer that is not") << "ModPagamento_Id" << "n" << "tre";
    QTest::newRow("number that is not") << "RitenutaAcconto" << "f" << "venti";
    // Zona is not a column of the fattura dataset, so applying it must stop the helper just like
    // an unreadable number.
    QTest::newRow("column the dataset lacks") << "Zona" << "t" << "Nord";
}

void TestRecords::badDefaultValueStops()
{
    QFETCH(QString, campo);
    QFETCH(QString, tipo);
    QFETCH(QString, valore);
    a->database.exec(QString("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES"
                             " ('fattura', 'Causale', 't', 'Vendita'), ('fattura', '%1', '%2', '%3');")
                         .arg(campo, tipo, valore));
    a->personalizzazioni.requery();
    a->apri();
    a->fatture.append();
    bool fermato = false;
    try {
        ImpostaValoriPredefiniti("fattura", a->fatture, a->personalizzazioni);
    } catch (const std::exception &) {
        fermato = true;
    }
    QVERIFY(fermato);
    QCOMPARE(a->fatture.fieldByName("Causale").asString(), QString("Vendita")); // written before the bad row
    // Even after a throw the defaults dataset is left without a filter.
    QCOMPARE(a->personalizzazioni.filter(), QString());
}

#include "moc_tst_records.cpp"
