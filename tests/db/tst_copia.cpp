#include "tst_copia.h"

#include "Copia.h"
#include "db/Connection.h"
#include "db/FieldType.h"
#include "db/Query.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "support/TestCore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <optional>

using namespace testing_support;

namespace {

std::unique_ptr<CoreSeams> g_seamsCopia;
std::unique_ptr<QTemporaryDir> g_dir;

QString archivio() { return g_dir->filePath("archivio.db"); }

// A value of the column's kind for row r, with what copies get wrong: apostrophes, accents,
// the euro sign, line breaks, tabs, backslashes ("\N" is no null), zero bytes, fractions that
// are not exact in binary, nulls.
QVariant valoreCopia(db::FieldType tipo, int colonna, int r, bool nullabile)
{
    if (r == 2 && nullabile && tipo != db::FieldType::Boolean) return QVariant();
    switch (tipo) {
    case db::FieldType::Integer:
        return QVariant(qint64(colonna * 1000 + r - 1));
    case db::FieldType::Float:
        return QVariant(r == 0 ? 0.1 + 0.2 : -1234567.891 + colonna);
    case db::FieldType::DateTime:
        return QVariant(r == 0 ? QString("2026-02-28 00:00:00") : QString("1999-12-%1 23:59:%2").arg(29 + r).arg(10 + colonna % 50));
    case db::FieldType::Boolean:
        return QVariant(qint64((r + colonna) % 2));
    case db::FieldType::Blob:
        return QVariant(QByteArray("\x00\x01\\x'\xff", 6) + QByteArray::number(colonna));
    default:
        return QVariant(r == 0 ? QString("L'àncora di Forlì, «€» %1").arg(colonna)
                               : QString("Società d'Éufemia\nriga %1\t%2\r\\N c:\\dati").arg(r).arg(colonna));
    }
}

// A few rows in every table of the file, made from the tables' own definitions.
void riempi(db::Connection &c)
{
    for (const QString &tabella : c.tableNames()) {
        const QStringList colonne = c.columnNames(tabella);
        const QStringList tipi = c.columnTypes(tabella);
        const QString chiave = c.primaryKey(tabella);
        // The file is SQLite: its catalogue says which columns refuse a null.
        QStringList obbligatorie;
        db::Query info(&c);
        info.setSql("select name from pragma_table_info('" + tabella + "') where [notnull] <> 0");
        for (info.open(); !info.eof(); info.next()) obbligatorie << info.fieldByName("name").asString();
        QStringList nomi, segni;
        for (int i = 0; i < colonne.size(); ++i) {
            nomi << "[" + colonne[i] + "]";
            segni << QString(":c%1").arg(i);
        }
        for (int r = 0; r < 3; ++r) {
            db::Params p;
            for (int i = 0; i < colonne.size(); ++i) {
                const QVariant v = colonne[i] == chiave ? QVariant(qint64(100000 + 7 * r))
                                                        : valoreCopia(db::fieldTypeFromDeclared(tipi[i]), i, r, !obbligatorie.contains(colonne[i]));
                p.append({segni[i], v});
            }
            preparaDati(c, QString("insert into [%1] (%2) values (%3)").arg(tabella, nomi.join(","), segni.join(",")), p);
        }
    }
}

// Every row of every table of `a` is in `b` with the same values, and nothing else is; every
// table of the file was filled.
void confronta(db::Connection &a, db::Connection &b)
{
    const QString differenza = primaDifferenza(a, b);
    QVERIFY2(differenza.isEmpty(), qPrintable(differenza));
    int tabelle = 0;
    for (const QString &tabella : a.tableNames()) {
        QVERIFY2(a.scalar("select count(*) from [" + tabella + "]").toInt() >= (tabella == "Aggiunta" ? 1 : 3), qPrintable(tabella));
        ++tabelle;
    }
    QVERIFY(tabelle > 50);
}

// A database of its own on the tests' server, empty.
std::unique_ptr<TestDatabase> serverVuoto()
{
    return std::make_unique<TestDatabase>(TestDatabase::Empty);
}

copia::Esito copiaIn(const QString &server) { return copia::esegui({"pellavantoria-copia", archivio(), server}); }

} // namespace

void TestCopia::init()
{
    g_seamsCopia = std::make_unique<CoreSeams>();
    g_dir = std::make_unique<QTemporaryDir>();
    db::Connection c;
    QVERIFY(c.open(archivio()));
    db::schema::createNew(c);
    riempi(c);
}

void TestCopia::cleanup()
{
    g_dir.reset();
    g_seamsCopia.reset();
}

void TestCopia::everyTableCopiedRowByRow()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    auto server = serverVuoto();
    // The statements the copy sends: each table's rows go as one COPY, none as an INSERT (the
    // only INSERTs are the new schema's reference rows, in batches of anonymous marks, before the copy).
    QStringList copie, inserimenti;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        static const QRegularExpression copia(QStringLiteral("^COPY (\\S+) \\("));
        const QRegularExpressionMatch m = copia.match(sql);
        if (m.hasMatch()) copie << m.captured(1).remove(u'"');
        else if (sql.trimmed().startsWith(QStringLiteral("insert"), Qt::CaseInsensitive) && !sql.contains(QStringLiteral("VALUES (?,")))
            inserimenti << sql.left(80);
    });
    const copia::Esito e = copiaIn(server->path());
    db::osservaIstruzioni(prima);
    QVERIFY2(e.codice == 0, qPrintable(e.righe.join("\n")));
    QVERIFY2(e.righe.last().startsWith("Copia terminata"), qPrintable(e.righe.last()));
    db::Connection file;
    QVERIFY(file.open(archivio()));
    confronta(file, server->conn());
    QStringList tabelle;
    for (const QString &t : file.tableNames()) tabelle << t.toLower();
    tabelle.sort();
    copie.sort();
    QCOMPARE(copie, tabelle);
    QVERIFY2(inserimenti.isEmpty(), qPrintable(inserimenti.join(u'\n')));
    QCOMPARE(db::schema::version(server->conn()), db::schema::currentVersion());
    // New rows take keys past the highest copied.
    preparaDati(server->conn(), "insert into fattura (Num) values (1)");
    QCOMPARE(server->conn().lastInsertId(), qint64(100015));
    preparaDati(server->conn(), "insert into Clienti (Cognome) values ('Nuovo')");
    QCOMPARE(server->conn().lastInsertId(), qint64(100015));

    // A second copy into the same database is refused and changes nothing.
    const copia::Esito seconda = copiaIn(server->path());
    QCOMPARE(seconda.codice, 1);
    QVERIFY2(seconda.righe.join("\n").contains("non è vuoto"), qPrintable(seconda.righe.join("\n")));
    QCOMPARE(server->conn().scalar("select count(*) from fattura").toInt(), 4);
}

void TestCopia::newSchemaOnServerAccepted()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    // The program pointed at an empty database made its tables and reference rows: still new.
    TestDatabase server(TestDatabase::WithSchema);
    // A table an update script added to the file, and a column, are made on the server too.
    {
        db::Connection file;
        QVERIFY(file.open(archivio()));
        preparaDati(file, "create table Aggiunta (Id COUNTER, Nota TEXT(50), Fatto YESNO, Quando DATETIME)");
        preparaDati(file, "alter table Clienti add Soprannome TEXT(30)");
        preparaDati(file, "insert into Aggiunta (Nota, Fatto, Quando) values ('l''ultima', true, #3/1/2026#)");
        preparaDati(file, "update Clienti set Soprannome = 'Bepi' where Id = 100000");
    }
    const copia::Esito e = copiaIn(server.path());
    QVERIFY2(e.codice == 0, qPrintable(e.righe.join("\n")));
    db::Connection file;
    QVERIFY(file.open(archivio()));
    confronta(file, server.conn());
    QCOMPARE(server.conn().scalar("select Nota from Aggiunta where Fatto = true").toString(), QString("l'ultima"));
}

void TestCopia::serverWithDataRefused_data()
{
    QTest::addColumn<QString>("sql"); // what a workstation wrote on the new database
    QTest::addColumn<QString>("message");
    QTest::newRow("a customer") << "insert into Clienti (Cognome) values ('Rossi')" << "Clienti";
    QTest::newRow("an update script applied") << "insert into AggiornamentiApplicati (Impronta, NomeFile) values ('ab12', 'SQLAggio.sql')"
                                              << "AggiornamentiApplicati";
    QTest::newRow("a VAT rate deleted") << "delete from Iva where Iva = 4" << "Iva";
    QTest::newRow("another table") << "create table altro (x integer)" << "altro";
}

void TestCopia::serverWithDataRefused()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    QFETCH(QString, sql);
    QFETCH(QString, message);
    TestDatabase server(TestDatabase::WithSchema);
    if (sql.startsWith("create")) server.exec(sql);
    else preparaDati(server.conn(), sql);
    const int clienti = server.conn().scalar("select count(*) from Clienti").toInt();
    const copia::Esito e = copiaIn(server.path());
    QCOMPARE(e.codice, 1);
    const QString testo = e.righe.join("\n");
    QVERIFY2(testo.contains("non è vuoto") && testo.contains(message, Qt::CaseInsensitive), qPrintable(testo));
    QCOMPARE(server.conn().scalar("select count(*) from Clienti").toInt(), clienti);
}

void TestCopia::workstationRowsCleared()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    // Every workstation that connected left its rows in the tables the program fills on its own.
    TestDatabase server(TestDatabase::WithSchema);
    QStringList perPostazione;
    for (const QString &t : db::schema::perWorkstationTables()) {
        QVERIFY2(server.conn().hasTable(t), qPrintable(t));
        perPostazione << t.toLower();
        for (const char *pc : {"PC1", "PC2"})
            preparaDati(server.conn(), "insert into [" + t + "] (NomeComputer) values ('" + QLatin1String(pc) + "')");
    }
    // Every table that keeps rows by workstation is among them, but the record of the update
    // scripts applied to this database.
    for (const QString &t : server.conn().tableNames())
        if (server.conn().columnNames(t).contains("NomeComputer", Qt::CaseInsensitive) && t.toLower() != "aggiornamentiapplicati")
            QVERIFY2(perPostazione.contains(t.toLower()), qPrintable(t));

    const copia::Esito e = copiaIn(server.path());
    QVERIFY2(e.codice == 0, qPrintable(e.righe.join("\n")));
    QVERIFY2(e.righe.last().contains("statistiche del server aggiornate"), qPrintable(e.righe.last()));
    db::Connection file;
    QVERIFY(file.open(archivio()));
    confronta(file, server.conn());
    QCOMPARE(server.conn().scalar("select count(*) from TempAvvisi where NomeComputer = 'PC1'").toInt(), 0);

    // The server knows the copied rows at once: every table analysed, Clienti with its three rows.
    QCOMPARE(server.conn().scalar("select reltuples from pg_class where lower(relname) = 'clienti' and relkind = 'r'").toInt(), 3);
    QCOMPARE(server.conn().scalar("select count(*) from pg_stat_user_tables where last_analyze is not null").toInt(),
             server.conn().tableNames().size());
}

// A workstation that connected to the new database holds one of its rows (a transaction not
// yet ended) when the copy clears them: the copy waits for it with no serializable transaction
// open (no predicate lock of its own meanwhile, which would make the server keep those of
// everything an office commits on the same server), then copies everything.
void TestCopia::heldRowWaitedWithoutPredicateLocks()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    TestDatabase server(TestDatabase::WithSchema);
    preparaDati(server.conn(), "insert into TempAvvisi (NomeComputer) values ('PC1')");
    db::Connection postazione;
    QVERIFY(postazione.open(server.path()));
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(postazione);
    postazione.execute("update TempAvvisi set NomeComputer = 'PC2'");
    AttesaVista vista;
    FiloDiProva libera(
        [&](std::stop_token fermo) {
            vista = osservaAttesaDiBlocco(server.path(), 0, 1500, fermo);
            tenuta->rollback();
        },
        [&] { tenuta.reset(); });
    const copia::Esito e = copiaIn(server.path());
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(e.codice == 0, qPrintable(e.righe.join("\n")));
    QVERIFY2(vista.attese > 0, "the copy was not seen waiting for the workstation's row");
    QVERIFY2(vista.conPredicati == 0,
             qPrintable(QStringLiteral("the copy waited for the row inside a serializable transaction (%1 looks of %2)")
                            .arg(vista.conPredicati)
                            .arg(vista.attese)));
    db::Connection file;
    QVERIFY(file.open(archivio()));
    confronta(file, server.conn());
}

void TestCopia::failureLeavesNothingCopied()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    // SQLite keeps a text in a number column; the server refuses it, late in the copy.
    {
        db::Connection file;
        QVERIFY(file.open(archivio()));
        preparaDati(file, "update Vetture set Chilometri = 'molti' where Id = 100007");
    }
    auto server = serverVuoto();
    const copia::Esito e = copiaIn(server->path());
    QCOMPARE(e.codice, 1);
    QVERIFY2(e.righe.join("\n").contains("Vetture"), qPrintable(e.righe.join("\n")));
    QVERIFY(server->conn().tableNames().isEmpty());
    // Corrected, the same database takes the copy.
    {
        db::Connection file;
        QVERIFY(file.open(archivio()));
        preparaDati(file, "update Vetture set Chilometri = 12 where Id = 100007");
    }
    const copia::Esito ok = copiaIn(server->path());
    QVERIFY2(ok.codice == 0, qPrintable(ok.righe.join("\n")));
}

// A text another tool wrote in the file that is not UTF-8 would reach the server changed (each
// bad byte a U+FFFD): the copy refuses it, naming the table, the row and the column, and copies
// nothing. A U+FFFD written rightly is copied as it is.
void TestCopia::invalidTextRefusedByName()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestCopia.postgres");
    {
        db::Connection file;
        QVERIFY(file.open(archivio()));
        // "Caffe" and a Latin-1 "è" byte.
        file.executeNative("update Clienti set Note = CAST(X'436166666520E8206275656E6F' AS TEXT) where Id = 100007");
        preparaDati(file, QString("update Clienti set Cognome = :c where Id = 100000"), {{":c", QString("Rossi %1").arg(QChar(0xFFFD))}});
    }
    auto server = serverVuoto();
    const copia::Esito e = copiaIn(server->path());
    QCOMPARE(e.codice, 1);
    const QString testo = e.righe.join("\n");
    for (const QString &parte : {QString("Copia della tabella Clienti non riuscita"), QString("nella riga con Id = 100007"),
                                 QString("la colonna Note"), QString("nulla è stato copiato"), QString("di nuovo il comando di copia")})
        QVERIFY2(testo.contains(parte), qPrintable(parte + " not in: " + testo));
    QVERIFY(server->conn().tableNames().isEmpty());
    {
        db::Connection file;
        QVERIFY(file.open(archivio()));
        preparaDati(file, "update Clienti set Note = 'Caffè buono' where Id = 100007");
    }
    const copia::Esito ok = copiaIn(server->path());
    QVERIFY2(ok.codice == 0, qPrintable(ok.righe.join("\n")));
    QCOMPARE(server->conn().scalar("select Note from Clienti where Id = 100007").toString(), QString("Caffè buono"));
    QCOMPARE(server->conn().scalar("select Cognome from Clienti where Id = 100000").toString(), QString("Rossi %1").arg(QChar(0xFFFD)));
}

void TestCopia::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // {file} the test's archive
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << 2 << "Uso: pellavantoria-copia";
    QTest::newRow("server first") << QStringList{"host=x dbname=y", "{file}"} << 2 << "Indicare prima il file";
    QTest::newRow("two files") << QStringList{"{file}", "{file}"} << 2 << "Indicare prima il file";
    QTest::newRow("missing file") << QStringList{"{dir}/manca.db", "host=x dbname=y"} << 1 << "non esiste o è vuoto";
    QTest::newRow("server not reachable") << QStringList{"{file}", "host=127.0.0.1 port=1 dbname=y"} << 1
                                          << "Impossibile collegarsi al server dell'archivio";
    QTest::newRow("server not reachable, password in the address")
        << QStringList{"{file}", "postgresql://ufficio:Segreto42@127.0.0.1:1/y"} << 1 << "Impossibile collegarsi al server dell'archivio";
}

void TestCopia::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    for (QString &a : arguments) a.replace("{file}", archivio()).replace("{dir}", g_dir->path());
    const copia::Esito e = copia::esegui(QStringList{"pellavantoria-copia"} + arguments);
    QCOMPARE(e.codice, status);
    QVERIFY2(e.righe.join("\n").contains(message), qPrintable(e.righe.join("\n")));
    QVERIFY(!e.righe.join("\n").contains("Segreto"));
    QVERIFY(!QFile::exists(g_dir->filePath("manca.db")));
}

#include "moc_tst_copia.cpp"
