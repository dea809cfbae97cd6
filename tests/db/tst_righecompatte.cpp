/*
 * Tests db::CompactRow, which packs a row of QVariant cells into bytes and gives them back, and
 * the rows a db::Query holds after reading from a test database. A local helper compares each
 * value read back with the one put in by validity, type, nullness and value, and keeps null and
 * empty texts and byte arrays apart. The cases cover single values placed among other cells, a row
 * of more than 80000 bytes with copy, assignment and move, and table values through filter, sort
 * and a posted edit. The last case checks riarma: the query gives back its rows, and the static
 * lettureEseguite count shows they are read again only once, at the next use.
 */
#include "tst_righecompatte.h"

#include "db/CompactRow.h"
#include "db/Query.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <limits>



namespace {

// Same type, same nullness, same value; texts also keep null apart from empty.
void confrontaCompatte(const QVariant &letto, const QVariant &atteso)
{
    QCOMPARE(letto.isValid(), atteso.isValid());
    // The type id is compared before the value because QVariant equality can convert between
    // types, so qint64(1) against int(1) or true could pass on value alone.
    QCOMPARE(letto.typeId(), atteso.typeId());
    QCOMPARE(letto.isNull(), atteso.isNull());
    QCOMPARE(letto, atteso);
    // QString() and QString("") compare equal, so only a separate isNull check tells a missing
    // text from an empty one.
    if (atteso.typeId() == QMetaType::QString) {
        QCOMPARE(letto.toString().isNull(), atteso.toString().isNull());
        QCOMPARE(letto.toString(), atteso.toString());
    }
    // QByteArray() and QByteArray("") also compare equal, so only their isNull tells them apart.
    if (atteso.typeId() == QMetaType::QByteArray) QCOMPARE(letto.toByteArray().isNull(), atteso.toByteArray().isNull());
}

} // namespace

void TestRigheCompatte::ogniValoreTornaUguale_data()
{
    // Values sit at encoding edges: -128 and -129 on either side of the one-byte signed range,
    // both ends of qint64, -0.0, texts beyond Latin-1, and the null, empty and filled forms of
    // texts and byte arrays.
    QTest::addColumn<QVariant>("valore");
    QTest::newRow("nullo") << QVariant();
    QTest::newRow("zero") << QVariant(qint64(0));
    QTest::newRow("uno") << QVariant(qint64(1));
    QTest::newRow("negativo di un byte") << QVariant(qint64(-128));
    QTest::newRow("negativo di due byte") << QVariant(qint64(-129));
    QTest::newRow("chiave") << QVariant(qint64(196066));
    QTest::newRow("massimo") << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("minimo") << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("decimale") << QVariant(1234.56);
    QTest::newRow("meno zero") << QVariant(-0.0);
    QTest::newRow("testo") << QVariant(QString("Rossi Mario"));
    QTest::newRow("testo accentato") << QVariant(QString("Città di Forlì"));
    QTest::newRow("testo oltre il latino") << QVariant(QString("€ 12 – Ωmega 漢"));
    QTest::newRow("testo vuoto") << QVariant(QString(""));
    QTest::newRow("testo nullo") << QVariant(QString());
    QTest::newRow("dati") << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("dati vuoti") << QVariant(QByteArray(""));
    QTest::newRow("dati nulli") << QVariant(QByteArray());
    QTest::newRow("data") << QVariant(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
    QTest::newRow("sì/no") << QVariant(true);
    QTest::newRow("intero corto") << QVariant(int(-7));
    // Built from a metatype alone, this QVariant is null yet still has type QString, so the
    // helper's type check has to hold for a typed null too.
    QTest::newRow("nullo con tipo") << QVariant(QMetaType::fromType<QString>());
}

void TestRigheCompatte::ogniValoreTornaUguale()
{
    QFETCH(QVariant, valore);
    // Alone, and between other cells.
    const std::vector<QVariant> celle{QVariant(qint64(5)), valore, QVariant(QString("dopo")), QVariant()};
    const db::CompactRow riga(celle);
    QCOMPARE(riga.size(), 4);
    for (int i = 0; i < 4; ++i) confrontaCompatte(riga[i], celle[size_t(i)]);
    QCOMPARE(riga.isNull(1), valore.isNull());
    // The same value is also packed on its own, from a pointer and a count of one.
    const db::CompactRow sola(&valore, 1);
    confrontaCompatte(sola[0], valore);
    const std::vector<QVariant> indietro = riga.toVector();
    for (int i = 0; i < 4; ++i) confrontaCompatte(indietro[size_t(i)], celle[size_t(i)]);
}

void TestRigheCompatte::rigaLungaECopie()
{
    // More than 64 KB of values, and more cells than the common rows have.
    std::vector<QVariant> celle;
    // Odd cells are 2000-character texts of à, á or â chosen by i % 3, and even cells are i times
    // 1000003. The 40 texts alone hold 80000 characters.
    for (int i = 0; i < 80; ++i) celle.push_back(i % 2 ? QVariant(QString(2000, QChar(u'à' + i % 3))) : QVariant(qint64(i) * 1000003));
    celle.push_back(QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
    db::CompactRow riga(celle);
    QVERIFY(riga.bytes() > 80000);
    for (size_t i = 0; i < celle.size(); ++i) confrontaCompatte(riga[int(i)], celle[i]);

    // A copy stands on its own: changed, the original keeps its values.
    db::CompactRow copia(riga);
    db::CompactRow assegnata;
    assegnata = riga;
    // The source vector is changed and given only to copia, so riga and assegnata must keep the
    // old cell 1.
    celle[1] = QVariant(QString("cambiata"));
    copia.assign(celle);
    QCOMPARE(copia[1].toString(), QString("cambiata"));
    // For cell 1, i % 3 is 1, so u'à' + 1 gives 2000 copies of á.
    QCOMPARE(riga[1].toString(), QString(2000, QChar(u'á')));
    QCOMPARE(assegnata[80], riga[80]);
    db::CompactRow spostata(std::move(copia));
    QCOMPARE(spostata[1].toString(), QString("cambiata"));
    QCOMPARE(spostata[80], riga[80]);

    // Far smaller than one QVariant per cell for a customer's row of short texts.
    std::vector<QVariant> cliente;
    for (int i = 0; i < 57; ++i) cliente.push_back(i % 3 ? QVariant(QString("Via Roma %1").arg(i)) : QVariant(qint64(i)));
    // Every third cell is an integer and the rest are short texts. The packed size must stay under
    // half of 57 QVariants, and the actual size is printed if it fails.
    QVERIFY2(db::CompactRow(cliente).bytes() < 57 * sizeof(QVariant) / 2, qPrintable(QString::number(db::CompactRow(cliente).bytes())));
}

void TestRigheCompatte::letteDalDatabaseNullEVuotoDistinti()
{
    testing_support::TestDatabase database;
    // Row 4 holds 9007199254740993, which is 2^53 + 1 and cannot be held exactly by a double, so
    // it must come back as an integer. Row 2 has NULL numbers and an empty text, and row 3 has
    // zeros and a NULL text.
    database.exec("CREATE TABLE Valori (Id INTEGER PRIMARY KEY, Numero INTEGER, Importo REAL, Testo TEXT);"
                  "INSERT INTO Valori (Id, Numero, Importo, Testo) VALUES (1, -5, 12.5, 'Città'), (2, NULL, NULL, ''),"
                  " (3, 0, 0, NULL), (4, 9007199254740993, -0.25, '€ e ω');");
    db::Query q(&database.conn());
    q.setSql("select * from Valori order by Id");
    q.open();
    QCOMPARE(q.recordCount(), 4);
    const int numero = q.fieldIndex("Numero"), importo = q.fieldIndex("Importo"), testo = q.fieldIndex("Testo");
    QCOMPARE(q.valueAt(0, numero).toLongLong(), -5);
    QCOMPARE(q.valueAt(0, importo).toDouble(), 12.5);
    QCOMPARE(q.valueAt(0, testo).toString(), QString("Città"));
    QVERIFY(q.valueAt(1, numero).isNull());
    QVERIFY(q.valueAt(1, importo).isNull());
    // An empty text is not a missing one.
    QVERIFY(!q.valueAt(1, testo).isNull());
    QVERIFY(!q.valueAt(1, testo).toString().isNull());
    QCOMPARE(q.valueAt(1, testo).toString(), QString(""));
    QVERIFY(q.valueAt(2, testo).isNull());
    QCOMPARE(q.valueAt(2, numero).toLongLong(), 0);
    QVERIFY(!q.valueAt(2, numero).isNull());
    QCOMPARE(q.valueAt(3, numero).toLongLong(), 9007199254740993LL);
    QCOMPARE(q.valueAt(3, importo).toDouble(), -0.25);
    QCOMPARE(q.valueAt(3, testo).toString(), QString("€ e ω"));
    // A filter and a sort see the same values.
    q.setFilter("Testo = null");
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.valueAt(0, q.fieldIndex("Id")).toLongLong(), 3);
    q.setFilter(QString());
    // Id 1 has the largest Importo, 12.5, so it comes first ahead of 0, -0.25 and the NULL of Id
    // 2.
    q.setSort("Importo DESC");
    QCOMPARE(q.valueAt(0, q.fieldIndex("Id")).toLongLong(), 1);

    // An edited row is held packed again with what was written.
    q.setSort(QString());
    // Row 2 is edited because it holds NULLs. After repacking, -70000 must read back whole and
    // Importo must still be null.
    QVERIFY(q.locate("Id", 2));
    q.fieldByName("Testo").setValue(QString("nuovo"));
    q.fieldByName("Numero").setValue(qint64(-70000));
    QVERIFY2(q.post(), qPrintable(q.lastError()));
    QCOMPARE(q.fieldByName("Testo").asString(), QString("nuovo"));
    QCOMPARE(q.fieldByName("Numero").asLargeInt(), -70000);
    QVERIFY(q.fieldByName("Importo").isNull());
    // The value is checked in the table itself, not only in the row the query holds.
    QCOMPARE(database.scalar("select Numero from Valori where Id = 2").toLongLong(), -70000);
}

void TestRigheCompatte::riarmataRilegge()
{
    testing_support::TestDatabase database;
    database.exec("CREATE TABLE Elenco (Id INTEGER PRIMARY KEY, Nome TEXT, Annullato INTEGER);"
                  "INSERT INTO Elenco (Id, Nome, Annullato) VALUES (1, 'Bianchi', 0), (2, 'Neri', 1), (3, 'Rossi', 0),"
                  " (4, 'Verdi', 0);");
    db::Query q(&database.conn());
    q.setSql("select * from Elenco order by Nome");
    q.open();
    // With the filter, the Nome order leaves Bianchi, Rossi and Verdi, and the cursor is placed on
    // Id 3.
    q.setFilter("Annullato = 0");
    QVERIFY(q.locate("Id", 3));
    QSignalSpy azzerata(&q, &db::Query::layoutReset);

    // The rows are given back: nothing read now, the controls told.
    const quint64 prima = db::Query::lettureEseguite();
    q.riarma();
    QVERIFY(q.isArmed());
    QVERIFY(q.isActive());
    QCOMPARE(azzerata.count(), 1);
    QCOMPARE(db::Query::lettureEseguite(), prima);

    // Read at the next use, once, as the table is then, on the same row, the filter kept.
    database.exec("UPDATE Elenco SET Nome = 'Rossini' WHERE Id = 3; INSERT INTO Elenco (Id, Nome, Annullato) VALUES (5, 'Gialli', 0)");
    // The first use triggers a single read. It shows Rossini on Id 3, and the count of 4 is
    // Bianchi, Gialli, Rossini and Verdi.
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Rossini"));
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QCOMPARE(q.recordCount(), 4);
    QCOMPARE(q.fieldByName("Id").asLargeInt(), 3);

    // A row gone meanwhile: the first row.
    q.riarma();
    // When the row the cursor stood on is deleted, the re-read leaves three rows and falls back to
    // the first one, Bianchi.
    database.exec("DELETE FROM Elenco WHERE Id = 3");
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Bianchi"));

    // An edit in progress is posted first; a closed query stays closed.
    q.fieldByName("Nome").setValue(QString("Bianchini"));
    // The pending edit on Id 1 must reach the table before the rows are given back.
    q.riarma();
    QCOMPARE(database.scalar("select Nome from Elenco where Id = 1").toString(), QString("Bianchini"));
    QCOMPARE(q.fieldByName("Nome").asString(), QString("Bianchini"));
    q.close();
    q.riarma();
    QVERIFY(!q.isActive());
}

#include "moc_tst_righecompatte.cpp"
