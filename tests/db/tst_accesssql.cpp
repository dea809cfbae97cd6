/*
 * Tests db::AccessSql, which turns statements written in the Access dialect into the form the
 * SQLite-backed connection runs. Some tests only compare text from translate, splitScript or
 * isTransactionStatement. Most build a TestDatabase inside a Seams scope, create their tables with
 * exec, change rows through preparaDati (whose result is the number of rows changed), and read
 * back through db::Query, column or scalar. The file-local helper createTablesNamedIn builds just
 * the tables a long real query names, and column gathers one field over every row. Each
 * data-driven test pairs a _data function that declares columns and rows with a body that QFETCHes
 * them.
 */
#include "tst_accesssql.h"

#include "db/AccessSql.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace testing_support;

namespace {

// Creates every table.column that a statement names as Table.Column, so a real statement
// of the program can run on a small file without the whole schema.
void createTablesNamedIn(TestDatabase &d, const QString &sql)
{
    // Matches Table.Column with optional brackets on either name; "[fattura].[ID]" captures
    // fattura and ID, and an alias such as Comuni_1.Comune yields its own table Comuni_1. A name
    // must start with a letter or underscore, so a number such as 1.5 never matches.
    static const QRegularExpression ref(QStringLiteral("\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\.\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?"));
    // Groups column names under their table; the set keeps a column named many times in the query
    // to a single definition.
    QMap<QString, QSet<QString>> tables;
    auto it = ref.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        tables[m.captured(1)].insert(m.captured(2));
    }
    // One CREATE per distinct table key; IF NOT EXISTS lets it run over tables that already exist
    // without failing.
    for (auto t = tables.begin(); t != tables.end(); ++t) {
        QStringList cols;
        // Keys of other tables are numbers (a server compares no text with a number), the rest text.
        for (const QString &c : t.value())
            if (c.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                cols << u'"' + c
                            + (c.endsWith(QLatin1String("_ID"), Qt::CaseInsensitive) || c == QLatin1String("NumFatt")
                                   ? QStringLiteral("\" INTEGER")
                                   : QStringLiteral("\" TEXT COLLATE UNOCASE"));
        // For a table named with only ID, cols is empty and both the comma and the list vanish,
        // leaving "CREATE TABLE IF NOT EXISTS "Iva" (ID INTEGER PRIMARY KEY AUTOINCREMENT)";
        // otherwise the columns follow after ", ".
        d.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (ID INTEGER PRIMARY KEY AUTOINCREMENT%2%3)")
                   .arg(t.key(), cols.isEmpty() ? QString() : QStringLiteral(", "), cols.join(QStringLiteral(", "))));
    }
}

// Opens the query and walks it from first to eof, appending the field as text for each row; a
// query with no rows gives an empty list. Boolean columns come back as "True" or "False", as the
// tests below expect.
QStringList column(db::Connection &c, const QString &sql, const QString &field)
{
    db::Query q(&c);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asString();
    return out;
}

} // namespace

// Each row pairs an Access statement with the exact text translate must return, so spaces and
// letter case in the expected text matter.
void TestAccessSql::translatesText_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("expected");
    // Date literals are read month first: #1/5/2026# is 5 January 2026, written as '2026-01-05
    // 00:00:00'.
    QTest::newRow("date") << "select * from t where Data < #1/5/2026#"
                          << "select * from t where Data < '2026-01-05 00:00:00'";
    // A time written with dots, 23.59.59, comes out with colons; a one-digit hour such as 8 gains
    // a leading zero in the next row.
    QTest::newRow("date with dotted time") << "Data <= #12/31/2025 23.59.59#" << "Data <= '2025-12-31 23:59:59'";
    QTest::newRow("date with colon time") << "Data <= #3/1/2026 8:05:09#" << "Data <= '2026-03-01 08:05:09'";
    QTest::newRow("delete star") << "delete * from TempStampa where NomeComputer ='PC'"
                                 << "delete from TempStampa where NomeComputer ='PC'";
    QTest::newRow("delete table star") << "DELETE t.* FROM t" << "DELETE FROM t";
    // TOP n is taken out of the select list and becomes LIMIT n at the end of that select.
    QTest::newRow("top") << "select top 1 * from finanzia order by Data desc"
                         << "select * from finanzia order by Data desc LIMIT 1";
    // Inside a subquery the LIMIT lands before the closing parenthesis and the semicolon, and
    // DISTINCT stays where it was.
    QTest::newRow("top distinct in subquery")
        << "select * from a where id in (select distinct top 3 id from b order by id);"
        << "select * from a where id in (select distinct id from b order by id LIMIT 3);";
    // Only true and false outside quotes become 1 and 0; the literal 'true' is kept as written.
    QTest::newRow("booleans outside literals") << "update t set a = true, b = 'true' where c = False"
                                               << "update t set a = 1, b = 'true' where c = 0";
    // Double-quoted text becomes single-quoted: the apostrophe in l'auto is doubled and each
    // doubled double quote becomes one.
    QTest::newRow("double quotes are text") << "select \"l'auto \"\"x\"\"\" as a" << "select 'l''auto \"x\"' as a";
    QTest::newRow("identity") << "SELECT @@IDENTITY as ID;" << "SELECT last_insert_rowid() as ID;";
    QTest::newRow("brackets stay") << "select [Ragione Sociale] from [ditta]" << "select [Ragione Sociale] from [ditta]";
    // The function Left( becomes acc_left( while the keyword LEFT JOIN is left alone.
    QTest::newRow("left function, left join")
        << "select Left(a.Nome, 3) from a LEFT JOIN b ON a.id = b.id"
        << "select acc_left(a.Nome, 3) from a LEFT JOIN b ON a.id = b.id";
    QTest::newRow("hash inside text untouched") << "select 'n. #1/2/2026#'" << "select 'n. #1/2/2026#'";
    // The length in TEXT(50) is dropped and COLUMN added; text columns gain the UNOCASE collation.
    QTest::newRow("ddl add column")
        << "ALTER TABLE Clienti ADD Nuova TEXT(50)" << "ALTER TABLE Clienti ADD COLUMN Nuova TEXT COLLATE UNOCASE";
    QTest::newRow("ddl create table")
        << "CREATE TABLE Prova (Id COUNTER, Flag YESNO, Importo CURRENCY, Note MEMO, Il DATETIME)"
        << "CREATE TABLE Prova (Id INTEGER PRIMARY KEY AUTOINCREMENT, Flag BOOLEAN NOT NULL DEFAULT 0, Importo REAL DEFAULT 0,"
           " Note TEXT COLLATE UNOCASE, Il DATETIME)";
    // As these rows show, a removed comment leaves at most one space between its neighbours and
    // none at the end of the statement; a line comment stops at the newline, so the where clause
    // after it survives.
    QTest::newRow("comment ends at the line")
        << "delete * from Colori -- prove\nwhere Descrizione = 'x';" << "delete from Colori where Descrizione = 'x';";
    QTest::newRow("comment at the end") << "select a from t -- fine" << "select a from t";
    QTest::newRow("block comment") << "update t /* a; b\n c */set a = 1 where/**/b = 2" << "update t set a = 1 where b = 2";
    // A block comment that never closes runs to the end of the text and removes everything after
    // it.
    QTest::newRow("unclosed block comment") << "select a from t /* x\n where 0" << "select a from t";
    QTest::newRow("comment marks in literals stay")
        << "select '--a', \"/*b*/\", [c--d] from t" << "select '--a', '/*b*/', [c--d] from t";
    QTest::newRow("minus stays") << "select a - -1, b-2 from t" << "select a - -1, b-2 from t";
    // Named parameters, including ones called :true and :mod, pass through untouched, as does the
    // colon inside 'a:b'.
    QTest::newRow("parameters pass untouched")
        << "update t set Note = :testo, Data=:data where Id = :Id and Tipo = 'a:b' and x = :true and y = :mod"
        << "update t set Note = :testo, Data=:data where Id = :Id and Tipo = 'a:b' and x = :true and y = :mod";
    // Access & becomes ||, with each side wrapped in acc_text.
    QTest::newRow("parameter in concatenation") << "select :nome & Cognome from t"
                                                << "select acc_text(:nome) || acc_text(Cognome) from t";
    // Month = m and Year = y on the same column become a half-open range: 3 and 2025 give Data >=
    // '2025-03-01 00:00:00' AND Data < '2025-04-01 00:00:00', keeping the column as written inside
    // Month(...).
    QTest::newRow("month and year become a date range")
        << "select * from finanzia where Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2025 ORDER BY finanzia.Data"
        << "select * from finanzia where Finanzia.Data >= '2025-03-01 00:00:00' AND Finanzia.Data < '2025-04-01 00:00:00'"
           " ORDER BY finanzia.Data";
    // Order of the two tests does not matter, and December rolls the end of the range into the
    // next year: 2024-12 ends before 2025-01-01.
    QTest::newRow("year first, december")
        << "where Year([Data]) = 2024 And Month([Data]) = 12 and Banca_ID=2"
        << "where [Data] >= '2024-12-01 00:00:00' AND [Data] < '2025-01-01 00:00:00' and Banca_ID=2";
    QTest::newRow("month and year in parentheses")
        << "where (Month(Data) = 2 and Year(Data) = 2024) or Id = 1"
        << "where (Data >= '2024-02-01 00:00:00' AND Data < '2024-03-01 00:00:00') or Id = 1";
    // These rows keep the text as it is: different columns, a NOT before, arithmetic after the
    // year, an AND that belongs to BETWEEN, and a month outside 1 to 12.
    QTest::newRow("two columns stay") << "where Month(a) = 1 and Year(b) = 2024" << "where Month(a) = 1 and Year(b) = 2024";
    QTest::newRow("negation stays") << "where not Month(Data) = 1 and Year(Data) = 2024"
                                    << "where not Month(Data) = 1 and Year(Data) = 2024";
    QTest::newRow("arithmetic after stays") << "where Month(Data) = 1 and Year(Data) = 2024 + 1"
                                            << "where Month(Data) = 1 and Year(Data) = 2024 + 1";
    QTest::newRow("between before stays") << "where x between 1 and Month(Data) = 1 and Year(Data) = 2024"
                                          << "where x between 1 and Month(Data) = 1 and Year(Data) = 2024";
    QTest::newRow("no month 13") << "where Month(Data) = 13 and Year(Data) = 2024"
                                 << "where Month(Data) = 13 and Year(Data) = 2024";
    QTest::newRow("month alone stays") << "select Month(Data) from t where Month(Data) = 3"
                                       << "select Month(Data) from t where Month(Data) = 3";
    // In a plain UPDATE the table prefix is removed from the SET target only; the WHERE keeps
    // Fattura.Id.
    QTest::newRow("plain update strips qualifier") << "UPDATE Fattura SET Fattura.Storico = true WHERE Fattura.Id = 3"
                                                   << "UPDATE Fattura SET Storico = 1 WHERE Fattura.Id = 3";
    // A RIGHT JOIN whose right side is a join group is swapped into a LEFT JOIN with the group
    // first, and the same ON condition.
    QTest::newRow("right join over nested joins turns round")
        << "select a.x, c.y from c RIGHT JOIN (a LEFT JOIN b ON a.id = b.a_id) ON c.a_id = a.id where a.k = true order by a.x"
        << "select a.x, c.y from (a LEFT JOIN b ON a.id = b.a_id) LEFT JOIN c ON c.a_id = a.id where a.k = 1 order by a.x";
    QTest::newRow("right join inside a group, alias and joins after")
        << "select k.y from ((c AS k RIGHT OUTER JOIN ((a LEFT JOIN b ON a.id = b.a_id) LEFT JOIN e ON (e.id = a.e_id)) ON "
           "k.a_id = a.id and k.n > 0) LEFT JOIN d ON k.d_id = d.id) INNER JOIN f ON f.id = d.f_id"
        << "select k.y from ((((a LEFT JOIN b ON a.id = b.a_id) LEFT JOIN e ON (e.id = a.e_id)) LEFT JOIN c AS k ON "
           "k.a_id = a.id and k.n > 0) LEFT JOIN d ON k.d_id = d.id) INNER JOIN f ON f.id = d.f_id";
    QTest::newRow("right join of two tables turns round") << "select a.x from c RIGHT JOIN a ON c.a_id = a.id"
                                                          << "select a.x from a LEFT JOIN c ON c.a_id = a.id";
    QTest::newRow("right join of two tables in a group, an alias, joins after")
        << "select a.x from ((c RIGHT JOIN a AS k ON c.a_id = k.id) LEFT JOIN d ON k.d_id = d.id) LEFT JOIN e ON c.e_id = e.id "
           "where k.y = false order by k.x, k.z"
        << "select a.x from ((a AS k LEFT JOIN c ON c.a_id = k.id) LEFT JOIN d ON k.d_id = d.id) LEFT JOIN e ON c.e_id = e.id "
           "where k.y = 0 order by k.x, k.z";
    // c follows a comma and is not the first source of the FROM, so its RIGHT JOIN is left alone.
    QTest::newRow("right join of a table not first stays") << "select a.x from b, c RIGHT JOIN a ON c.a_id = a.id"
                                                           << "select a.x from b, c RIGHT JOIN a ON c.a_id = a.id";
    // When a join group is right joined to a table, the table moves to the front, is left joined
    // to the group's first table on the outer ON, and the group's own joins follow inside the
    // parentheses.
    QTest::newRow("nested join right joined to a table turns round")
        << "select a.x from (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id"
        << "select a.x from (c LEFT JOIN a ON c.a_id = a.id LEFT JOIN b ON a.id = b.a_id)";
    QTest::newRow("nested joins right joined, alias, criteria and order after")
        << "select f.x, k.n from ((f LEFT JOIN b ON f.b_id = b.id) LEFT OUTER JOIN m ON (m.id = f.m_id AND m.t = b.t)) RIGHT JOIN "
           "kk AS k ON f.k_id = k.id where k.id = 3 order by k.n, k.id, f.d"
        << "select f.x, k.n from ((kk AS k LEFT JOIN f ON f.k_id = k.id LEFT JOIN b ON f.b_id = b.id) LEFT OUTER JOIN m ON "
           "(m.id = f.m_id AND m.t = b.t)) where k.id = 3 order by k.n, k.id, f.d";
    // Each of these would not give the same rows turned round, or is not a FROM's first source.
    QTest::newRow("right join of an inner join stays")
        << "select a.x from (a INNER JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id"
        << "select a.x from (a INNER JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id";
    QTest::newRow("right join on a later table of the nested join stays")
        << "select a.x from (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.b_id = b.id"
        << "select a.x from (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.b_id = b.id";
    QTest::newRow("nested join on its own table alone stays")
        << "select a.x from (a LEFT JOIN b ON b.x = b.y) RIGHT JOIN c ON c.a_id = a.id"
        << "select a.x from (a LEFT JOIN b ON b.x = b.y) RIGHT JOIN c ON c.a_id = a.id";
    QTest::newRow("nested join on a value stays")
        << "select a.x from (a LEFT JOIN b ON a.id = b.a_id or b.k = 1) RIGHT JOIN c ON c.a_id = a.id"
        << "select a.x from (a LEFT JOIN b ON a.id = b.a_id or b.k = 1) RIGHT JOIN c ON c.a_id = a.id";
    QTest::newRow("nested join not first stays")
        << "select a.x from d LEFT JOIN (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id"
        << "select a.x from d LEFT JOIN (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id";
    // With select *, swapping the sources would change the order of the columns returned, so both
    // star rows keep the RIGHT JOIN.
    QTest::newRow("nested join right joined under a star stays")
        << "select * from (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id"
        << "select * from (a LEFT JOIN b ON a.id = b.a_id) RIGHT JOIN c ON c.a_id = a.id";
    QTest::newRow("right join under a star stays")
        << "select * from c RIGHT JOIN (a LEFT JOIN b ON a.id = b.a_id) ON c.a_id = a.id"
        << "select * from c RIGHT JOIN (a LEFT JOIN b ON a.id = b.a_id) ON c.a_id = a.id";
}

void TestAccessSql::translatesText()
{
    QFETCH(QString, access);
    QFETCH(QString, expected);
    // The comparison is on the whole text, so any extra or missing space makes the row fail.
    QCOMPARE(db::AccessSql::translate(access), expected);
}

// Runs the year roll-over updates translated into SQLite and checks rows changed. With D =
// 1/1/2026 and E = 1/1/2027, finanzia's first row (2025-12-31, not Storico) becomes Storico, and
// rows two and three (inside 2026) lose it, giving 1 then 2. Calendario's first row is Conclusa in
// 2025 and gains Storico; the third, not Conclusa in 2026, loses it. FatturaScadenze's first row
// has a payment date and becomes Pagato; the second has none and stops being Pagato.
void TestAccessSql::rollOverUpdatesRunOnSqlite()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE finanzia (ID INTEGER PRIMARY KEY AUTOINCREMENT, Data DATETIME, Storico BOOLEAN NOT NULL DEFAULT 0);"
           "CREATE TABLE Calendario (ID INTEGER PRIMARY KEY AUTOINCREMENT, Data DATETIME, Conclusa BOOLEAN NOT NULL DEFAULT 0,"
           " Storico BOOLEAN NOT NULL DEFAULT 0);"
           "CREATE TABLE FatturaScadenze (Id INTEGER PRIMARY KEY AUTOINCREMENT, DataPagamento DATETIME,"
           " Pagato BOOLEAN NOT NULL DEFAULT 0);"
           "INSERT INTO finanzia (Data, Storico) VALUES ('2025-12-31 00:00:00', 0), ('2026-01-01 00:00:00', 1),"
           " ('2026-12-31 00:00:00', 1), ('2027-01-01 00:00:00', 1);"
           "INSERT INTO Calendario (Data, Conclusa, Storico) VALUES ('2025-06-01 00:00:00', 1, 0), ('2025-06-01 00:00:00', 0, 0),"
           " ('2026-02-01 00:00:00', 0, 1), ('2026-02-01 00:00:00', 1, 1);"
           "INSERT INTO FatturaScadenze (DataPagamento, Pagato) VALUES ('2026-01-10 00:00:00', 0), (NULL, 1), (NULL, 0);");
    // Both dates are written month first as Access literals, so they mean 1 January of 2026 and
    // 2027.
    const QString D = "1/1/2026", E = "1/1/2027";
    auto &c = d.conn();
    QCOMPARE(preparaDati(c, "UPDATE finanzia SET Storico = true where Storico = false and Data < #" + D + "#"), 1);
    QCOMPARE(preparaDati(c, "UPDATE finanzia SET Storico = false where Storico = true and Data >= #" + D + "# and Data <#" + E + "#"), 2);
    QCOMPARE(preparaDati(c, "UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and Data < #" + D + "#"), 1);
    QCOMPARE(preparaDati(c, "UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and Data >= #" + D
                       + "# and Data <#" + E + "#"), 1);
    QCOMPARE(preparaDati(c, "UPDATE FatturaScadenze SET Pagato = true where Pagato = false and DataPagamento Is Not Null"), 1);
    QCOMPARE(preparaDati(c, "UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null"), 1);
    QCOMPARE(column(c, "select Storico from finanzia order by ID", "Storico"),
             QStringList({"True", "False", "False", "True"}));
    QCOMPARE(column(c, "select Storico from Calendario order by ID", "Storico"),
             QStringList({"True", "False", "False", "True"}));
    QCOMPARE(column(c, "select Pagato from FatturaScadenze order by Id", "Pagato"), QStringList({"True", "False", "False"}));
    // Running the roll-over again changes nothing.
    QCOMPARE(preparaDati(c, "UPDATE finanzia SET Storico = true where Storico = false and Data < #" + D + "#"), 0);
}

// TEXT COLLATE UNOCASE makes 'PC1' match both 'PC1' and 'pc1', so 2 rows go; the doubled
// apostrophe in 'O''BRIEN' matches one row, leaving only PC2.
void TestAccessSql::workstationDeleteTouchesOnlyItsRows()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE TempStampa (Id INTEGER PRIMARY KEY AUTOINCREMENT, NomeComputer TEXT COLLATE UNOCASE);"
           "INSERT INTO TempStampa (NomeComputer) VALUES ('PC1'), ('pc1'), ('PC2'), ('O''BRIEN');");
    QCOMPARE(preparaDati(d.conn(), "delete * from TempStampa where NomeComputer ='PC1'"), 2);
    QCOMPARE(preparaDati(d.conn(), "delete * from TempStampa where NomeComputer ='O''BRIEN'"), 1);
    QCOMPARE(d.scalar("select count(*) from TempStampa").toInt(), 1);
}

// storico = false drops the 'old' row of April. Ordering by Data descending then Operazione leaves
// the two March rows 'a' and 'z' first, and LIMIT 1 applied after ORDER BY keeps 'a'.
void TestAccessSql::topBecomesLimit()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE finanzia (ID INTEGER PRIMARY KEY AUTOINCREMENT, Data DATETIME, Operazione TEXT COLLATE UNOCASE,"
           " Storico BOOLEAN NOT NULL DEFAULT 0);"
           "INSERT INTO finanzia (Data, Operazione) VALUES ('2026-01-02 00:00:00', 'b'), ('2026-03-01 00:00:00', 'z'),"
           " ('2026-03-01 00:00:00', 'a'), ('2026-04-01 00:00:00', 'old');"
           "UPDATE finanzia SET Storico = 1 WHERE Operazione = 'old';");
    QCOMPARE(column(d.conn(), "select top 1 * from finanzia where storico = false order by Data desc, Operazione", "Operazione"),
             QStringList({"a"}));
}

// Two rows exist before the insert through preparaDati, so its new row gets Id 3 and @@IDENTITY,
// translated to last_insert_rowid(), must read 3.
void TestAccessSql::identityAfterInsert()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE t (Id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT); INSERT INTO t (a) VALUES ('x'), ('y');");
    preparaDati(d.conn(), "insert into t (a) values ('z')");
    QCOMPARE(d.scalar("SELECT @@IDENTITY as ID;").toInt(), 3);
}

// A date joined with & is shown day first without the time, and a null date adds nothing, so the
// second row still gives "N° 6 Data: " rather than null.
void TestAccessSql::concatenationShowsDatesDayFirst()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE PreventiTestata (ID INTEGER PRIMARY KEY AUTOINCREMENT, Numero INTEGER, Data DATETIME, Cliente_ID INTEGER);"
           "INSERT INTO PreventiTestata (Numero, Data, Cliente_ID) VALUES (5, '2026-02-03 00:00:00', 1), (6, NULL, 2);");
    const QString sql = "SELECT PreventiTestata.Id, \"N° \" & [Numero] & \" Data: \" & [Data] as Scelta, Numero,Data,Cliente_ID "
                        "FROM PreventiTestata order by Numero";
    QCOMPARE(column(d.conn(), sql, "Scelta"), QStringList({"N° 5 Data: 03/02/2026", "N° 6 Data: "}));
    // Year(#2/3/2026#) gives 2026, (1+1) gives 2 and Left('xyz', 2) gives xy, so numbers join as
    // text: a20262xy.
    QCOMPARE(d.scalar("select 'a' & Year(#2/3/2026#) & (1+1) & Left('xyz', 2)").toString(), QString("a20262xy"));
}

// In each row only the table named in SET changes. In the first, fattura rows with Cliente_ID 1
// (the first and third) get 'Rossi Srl'. In the second, line Fattura_ID 7 points to quote 1, which
// loses Fatturato. In the third, only the note row with number A1 matches invoice 2; A2 stays null
// and reads as "".
void TestAccessSql::updateWithJoinTargetsTheSetTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first table")
        << "UPDATE fattura INNER JOIN Clienti ON fattura.Cliente_ID = Clienti.Id SET fattura.Cliente = "
           "[Clienti].[NominativoDocumenti] where Clienti.Id=1"
        << "select Cliente from fattura order by ID" << QStringList({"Rossi Srl", "vecchio", "Rossi Srl"});
    QTest::newRow("second table")
        << "UPDATE FatturaPreventiviRighe INNER JOIN PreventiTestata ON FatturaPreventiviRighe.Preventivo_Id = "
           "PreventiTestata.ID SET PreventiTestata.Fatturato = False where FatturaPreventiviRighe.Fattura_ID = 7"
        << "select Fatturato from PreventiTestata order by ID" << QStringList({"False", "True"});
    QTest::newRow("parenthesised conditions")
        << "UPDATE fattura INNER JOIN TempXml_NotaCredito ON (fattura.Fornitore_ID = TempXml_NotaCredito.Fornitore_ID) AND "
           "(fattura.Data = TempXml_NotaCredito.Data) AND (fattura.NumeroCarico = TempXml_NotaCredito.Numero) SET "
           "TempXml_NotaCredito.Fattura_ID = [fattura].[ID]"
        << "select Fattura_ID from TempXml_NotaCredito order by Id" << QStringList({"2", ""});
}

void TestAccessSql::updateWithJoinTargetsTheSetTable()
{
    QFETCH(QString, sql);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, NominativoDocumenti TEXT);"
           "CREATE TABLE fattura (ID INTEGER PRIMARY KEY AUTOINCREMENT, Cliente_ID INTEGER, Cliente TEXT, Fornitore_ID INTEGER,"
           " Data DATETIME, NumeroCarico TEXT);"
           "CREATE TABLE PreventiTestata (ID INTEGER PRIMARY KEY AUTOINCREMENT, Fatturato BOOLEAN NOT NULL DEFAULT 0);"
           "CREATE TABLE FatturaPreventiviRighe (Id INTEGER PRIMARY KEY AUTOINCREMENT, Preventivo_Id INTEGER, Fattura_ID INTEGER);"
           "CREATE TABLE TempXml_NotaCredito (Id INTEGER PRIMARY KEY AUTOINCREMENT, Fornitore_ID INTEGER, Data DATETIME,"
           " Numero TEXT, Fattura_ID INTEGER);"
           "INSERT INTO Clienti (NominativoDocumenti) VALUES ('Rossi Srl'), ('Bianchi');"
           "INSERT INTO fattura (Cliente_ID, Cliente, Fornitore_ID, Data, NumeroCarico) VALUES"
           " (1, 'vecchio', 0, NULL, NULL), (2, 'vecchio', 9, '2026-01-05 00:00:00', 'A1'), (1, 'vecchio', 0, NULL, NULL);"
           "INSERT INTO PreventiTestata (Fatturato) VALUES (1), (1);"
           "INSERT INTO FatturaPreventiviRighe (Preventivo_Id, Fattura_ID) VALUES (1, 7), (2, 8);"
           "INSERT INTO TempXml_NotaCredito (Fornitore_ID, Data, Numero) VALUES (9, '2026-01-05 00:00:00', 'A1'),"
           " (9, '2026-01-05 00:00:00', 'A2');");
    preparaDati(d.conn(), sql);
    // The field to read is the second word of the check query: "select Cliente from ..." gives
    // Cliente.
    const QString field = check.section(u' ', 1, 1);
    QCOMPARE(column(d.conn(), check, field), expected);
}

// Runs a long real print query with nested groups, a RIGHT JOIN at its head, the same table under
// two aliases and an INNER JOIN, on tables built from the names it uses.
void TestAccessSql::nestedJoinsOfInvoiceReportRun()
{
    // The sales-invoice print query: nested parenthesised joins, RIGHT JOIN and aliases.
    const QString sql = QStringLiteral(
        "SELECT fattdett.Codice, fattdett.TipoRiga, Iva.ID AS Iva_ID, Iva.Descrizione AS IVA_Descrizione, fattdett.Reparto, "
        "fattdett.AliquotaIva, fattdett.ValoreTotale, fattdett.Sconto, fattdett.ValoreUnitario, fattdett.Um, fattdett.Descrizione, "
        "fattura.Num, fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, Bank.Banca, Bank.Comune, Bank.Provincia, "
        "Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, fattura.Data AS FatturaData, fattdett.note AS RigheNote, fattura.Note AS "
        "TestataNote, ModPagamento.Descrizione AS ModPagamento, fattdett.note, fattura.ConaiAssolto, FatturaAspetto.Descrizione AS "
        "Aspetto, FatturaPorto.Descrizione AS Porto, Personale.Personale, Personale.Iva AS PersIva, Personale.CodFisc AS PersCodFisc, "
        " Personale.Tel AS PerTels, Personale.Fax AS PersFax, Personale.Cell AS PersCell, Personale.Numero AS PersNum, "
        "Personale.Codice AS PersCodice, Comuni.Comune AS PersComune, Personale.Indirizzo AS PersIndirizzo, Comuni.Provincia AS "
        "PersProvincia, Vettore.Descrizione AS VettoreDesc, Clienti.NominativoDocumenti as Cliente, Clienti.Via AS CliVia, "
        "Clienti.Telefono AS CliTelefono, Clienti.Fax AS CliFax, Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, "
        "Clienti.Provincia AS CliProvincia, Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS "
        "CliNumero, Clienti.Codice AS CliCodice, Clienti.DestinazioneMerce AS CliDestMerce, Vettore.VettoreVisibile, Comuni.CAP AS "
        "PersCap, fattura.SerieFatturazione, fattdett.RIFDDT, fattdett.DataDDT,  fattdett.Targa1, fattura.ReferenteIva, "
        "UnitaMisura.Descrizione AS UnitaMisura, Bank.Iban AS IbanAzienda, fattura.TipoTariffa_Id, fattura.TipoFatturazione_Id, "
        "fattura.ComuneFermo_ID, fattura.ComuneDestinazione_ID, fattura.Targa, fattura.DataIngressoVeicolo, "
        "fattura.DataUscitaVeicolo, TipoTariffe.Descrizione AS TipoTariffa, TipoFatturazione.Descrizione AS TipoFatturazione, "
        "Comuni_1.Comune AS ComuneRitiro, Comuni_2.Comune AS ComuneDestinazione, fattura.Km, fattura.Giorni, "
        "fattura.Causale,fattdett.NumeroRiga FROM (((((Vettore RIGHT JOIN (((((((fattdett LEFT JOIN Iva ON fattdett.Iva_ID = "
        "Iva.ID) INNER JOIN ((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
        "fattura.ModPagamento_Id = ModPagamento.id) ON fattdett.NumFatt = fattura.ID) LEFT JOIN Clienti ON fattura.Cliente_ID = "
        "Clienti.Id) LEFT JOIN FatturaAspetto ON fattura.Aspetto_ID = FatturaAspetto.id) LEFT JOIN FatturaPorto ON "
        "fattura.Porto_ID = FatturaPorto.id) LEFT JOIN Personale ON fattura.Personale_ID = Personale.Id) LEFT JOIN Comuni ON "
        "Personale.Comune_Id = Comuni.ID) ON Vettore.id = fattura.Vettore_ID) LEFT JOIN UnitaMisura ON fattdett.Um_ID = "
        "UnitaMisura.Id) LEFT JOIN TipoTariffe ON fattura.TipoTariffa_Id = TipoTariffe.id) LEFT JOIN TipoFatturazione ON "
        "fattura.TipoFatturazione_Id = TipoFatturazione.id) LEFT JOIN Comuni AS Comuni_1 ON fattura.ComuneFermo_ID = Comuni_1.ID) "
        "LEFT JOIN Comuni AS Comuni_2 ON fattura.ComuneDestinazione_ID = Comuni_2.ID WHERE fattura.ID = 1 Order by "
        "fattdett.NumeroRiga");
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    createTablesNamedIn(d, sql);
    // NumFatt is created as INTEGER, so fattdett.NumFatt = fattura.ID compares numbers; Num is
    // created as text, so it takes '1'.
    d.exec("INSERT INTO Comuni (Comune) VALUES ('Forlì'), ('Cesena');"
           "INSERT INTO Clienti (NominativoDocumenti) VALUES ('Rossi Srl');"
           "INSERT INTO fattura (Num, Cliente_ID, ComuneFermo_ID, ComuneDestinazione_ID) VALUES ('1', 1, 1, 2), ('2', 1, 2, 1);"
           "INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione) VALUES (1, 2, 'Traino'), (1, 1, 'Deposito'), (2, 1, 'Altro');");
    db::Query q(&d.conn());
    q.setSql(sql);
    q.open();
    // WHERE fattura.ID = 1 keeps the two lines of invoice 1 and drops 'Altro'; ordering by
    // NumeroRiga puts 'Deposito' (row 1) first.
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName("Descrizione").asString(), QString("Deposito"));
    QCOMPARE(q.fieldByName("Cliente").asString(), QString("Rossi Srl"));
    // ComuneFermo_ID 1 and ComuneDestinazione_ID 2 reach the two aliases of Comuni, giving Forlì
    // and Cesena on the same row.
    QCOMPARE(q.fieldByName("ComuneRitiro").asString(), QString("Forlì"));
    QCOMPARE(q.fieldByName("ComuneDestinazione").asString(), QString("Cesena"));
}

// Rows hold a\b (Id 1), ab (2), a\\b (3) and a%b (4). A backslash is an ordinary letter in LIKE:
// 'a\%' matches what starts with a\, Ids 1 and 3; two backslashes match only Id 3; a given ESCAPE
// still works, so a!% matches the literal %.
void TestAccessSql::likeBackslashIsALetter_data()
{
    QTest::addColumn<QString>("condizione");
    QTest::addColumn<QStringList>("trovati");
    // What a search box builds: the text typed between apostrophes, or bound.
    QTest::newRow("backslash typed") << "Nome like 'a\\b'" << QStringList({"a\\b"});
    QTest::newRow("backslash then a wildcard") << "Nome like 'a\\%' order by Id" << QStringList({"a\\b", "a\\\\b"});
    QTest::newRow("two backslashes") << "Nome like '%\\\\%'" << QStringList({"a\\\\b"});
    QTest::newRow("bound") << "Nome like :p" << QStringList({"a\\b"});
    QTest::newRow("not like") << "Nome not like 'a\\b' order by Id" << QStringList({"ab", "a\\\\b", "a%b"});
    QTest::newRow("own escape kept") << "Nome like 'a!%b' escape '!'" << QStringList({"a%b"});
}

void TestAccessSql::likeBackslashIsALetter()
{
    QFETCH(QString, condizione);
    QFETCH(QStringList, trovati);
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Voci (Id INTEGER PRIMARY KEY, Nome TEXT COLLATE UNOCASE);");
    // Values are bound rather than written into the text, so the backslashes reach the table
    // unchanged.
    for (const auto &[id, nome] : std::vector<std::pair<int, QString>>{{1, "a\\b"}, {2, "ab"}, {3, "a\\\\b"}, {4, "a%b"}})
        preparaDati(d.conn(), "insert into Voci (Id, Nome) values (:id, :nome)", {{":id", id}, {":nome", nome}});
    db::Query q(&d.conn());
    q.setSql("select Nome from Voci where " + condizione);
    // Only the bound row needs the value; the others have their text inside the condition.
    if (condizione.contains(":p")) q.bind(":p", QString("a\\b"));
    q.open();
    QStringList letti;
    for (q.first(); !q.eof(); q.next()) letti << q.fieldByName("Nome").asString();
    QCOMPARE(letti, trovati);
}

// UNOCASE folds case for accented letters too, so 'città di forlì' equals 'CITTÀ DI FORLÌ' and
// 'àr_a' matches 'Àrea'. Sorting is case-blind but keeps accents apart from plain letters: Àrea
// comes after Zeta, and CITTÀ is not below 'C'.
void TestAccessSql::textIsCaseInsensitiveWithAccents()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE UNOCASE);"
           "INSERT INTO Clienti (Nome) VALUES ('CITTÀ DI FORLÌ'), ('bianchi'), ('Àrea'), ('Zeta'), ('alfa');");
    QCOMPARE(column(d.conn(), "select Nome from Clienti where Nome = 'città di forlì'", "Nome"), QStringList({"CITTÀ DI FORLÌ"}));
    QCOMPARE(column(d.conn(), "select Nome from Clienti where Nome like 'cit%'", "Nome"), QStringList({"CITTÀ DI FORLÌ"}));
    QCOMPARE(column(d.conn(), "select Nome from Clienti where Nome like '%forlì'", "Nome"), QStringList({"CITTÀ DI FORLÌ"}));
    QCOMPARE(column(d.conn(), "select Nome from Clienti where Nome like 'àr_a'", "Nome"), QStringList({"Àrea"}));
    QCOMPARE(column(d.conn(), "select Nome from Clienti where Nome < 'C' order by Nome", "Nome"), QStringList({"alfa", "bianchi"}));
    QCOMPARE(column(d.conn(), "select Nome from Clienti order by Nome", "Nome"),
             QStringList({"alfa", "bianchi", "CITTÀ DI FORLÌ", "Zeta", "Àrea"}));
}

// Each expression runs as "select expr" and its value is compared as text, with null reading as
// "". DateSerial with month 13 rolls into January of the next year; DateAdd of a month from 31
// January 2026 stops at 28 February; DateDiff counts 31 + 28 = 59 days. Mid counts from 1, so
// position 6 of 'Pellavantoria' starts 'vant'. Format writes a decimal comma, CLng rounds 2.5 to
// even, and Int floors -2.5 to -3.
void TestAccessSql::accessFunctions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    QTest::newRow("year") << "Year(#12/31/2025 23.59.59#)" << "2025";
    QTest::newRow("month") << "Month(#2/3/2026#)" << "2";
    QTest::newRow("day") << "Day(#2/3/2026#)" << "3";
    QTest::newRow("year of null") << "Year(null)" << "";
    QTest::newRow("iif true") << "IIf(1 > 0, 'si', 'no')" << "si";
    QTest::newRow("iif null") << "IIf(null, 'si', 'no')" << "no";
    QTest::newRow("nz") << "Nz(null, 5)" << "5";
    QTest::newRow("nz value") << "Nz(7, 5)" << "7";
    // Date() and Now() are expected at fixed values, so these rows depend on the clock the test
    // setup provides.
    QTest::newRow("date is the clock") << "Date()" << "2026-03-15 00:00:00";
    QTest::newRow("now is the clock") << "Now()" << "2026-03-15 10:30:00";
    QTest::newRow("dateserial overflow") << "DateSerial(2025, 13, 1)" << "2026-01-01 00:00:00";
    QTest::newRow("dateadd month") << "DateAdd('m', 1, #1/31/2026#)" << "2026-02-28 00:00:00";
    QTest::newRow("datediff days") << "DateDiff('d', #1/1/2026#, #3/1/2026#)" << "59";
    QTest::newRow("format date") << "Format(#3/9/2026#, 'dd/mm/yyyy')" << "09/03/2026";
    QTest::newRow("format number") << "Format(1234.5, '0.00')" << "1234,50";
    QTest::newRow("mid") << "Mid('Pellavantoria', 6, 4)" << "vant";
    QTest::newRow("ucase accent") << "UCase('città')" << "CITTÀ";
    QTest::newRow("clng halves to even") << "CLng(2.5)" << "2";
    QTest::newRow("int floors") << "Int(-2.5)" << "-3";
}

void TestAccessSql::accessFunctions()
{
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    QCOMPARE(d.scalar("select " + expr).toString(), expected);
}

// The archive's sum of amounts in whole cents, as the cash book's totals ask it: exact where a
// sum of the binary values is not, and nothing (null) where some amount is not whole cents.
void TestAccessSql::sumInCents_data()
{
    // Each row is a comma list of amounts inserted into finanzia, with null allowed, and the
    // expected sum in cents.
    QTest::addColumn<QString>("importi");
    QTest::addColumn<QString>("atteso"); // empty: null
    // With no rows the sum is 0, not null.
    QTest::newRow("no rows") << "" << "0";
    QTest::newRow("nulls left out, 0.1 + 0.2") << "0.1,0.2,null" << "30";
    QTest::newRow("negative") << "10.05,-3.01" << "704";
    // 0.29 + 1234567.89 = 1234568.18, so 123456818 cents; the amounts are rounded to the nearest
    // cent, not cut down, when their binary value sits a hair below.
    QTest::newRow("a cent a hair under") << "0.29,1234567.89" << "123456818";
    // A single amount that is not whole cents makes the whole sum null, even with 1.1 beside it.
    QTest::newRow("half a cent") << "1.1,0.005" << "";
    QTest::newRow("a thousandth") << "0.001" << "";
}

void TestAccessSql::sumInCents()
{
    QFETCH(QString, importi);
    QFETCH(QString, atteso);
    Seams seams;
    // WithSchema supplies the finanzia table with its Operazione and Entrata columns.
    TestDatabase d(TestDatabase::WithSchema);
    for (const QString &importo : importi.split(u',', Qt::SkipEmptyParts))
        preparaDati(d.conn(), "insert into finanzia (Operazione, Entrata) values ('x', " + importo + ")");
    // sommaCentesimi returns an SQL expression over the given column, which is placed in a select
    // over the whole table.
    const QVariant somma = d.scalar("select " + d.conn().engine().sommaCentesimi("finanzia.Entrata") + " from finanzia");
    // A null sum becomes an empty string so it can be compared with the empty expected value.
    QCOMPARE(somma.isNull() ? QString() : QString::number(somma.toLongLong()), atteso);
}

// The read column holds Year, Month, Day, Hour and Minute, then the value as & shows it, separated
// by bars. Full date-times with a space or T are shown day first, with the time only when it is
// not midnight; a date alone or a time without seconds keeps its stored text. An impossible day or
// hour, or letters, gives five empty fields and the text as stored.
void TestAccessSql::storedDatesAreRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read"); // Year|Month|Day|Hour|Minute|as "&" shows it
    QTest::newRow("midnight") << "2025-03-02 00:00:00" << "2025|3|2|0|0|02/03/2025";
    QTest::newRow("with time") << "2025-12-31 23:59:07" << "2025|12|31|23|59|31/12/2025 23:59:07";
    QTest::newRow("leap day") << "2024-02-29 00:00:00" << "2024|2|29|0|0|29/02/2024";
    QTest::newRow("date alone") << "2025-03-02" << "2025|3|2|0|0|2025-03-02";
    QTest::newRow("T separator") << "2025-03-02T08:30:00" << "2025|3|2|8|30|02/03/2025 08:30:00";
    QTest::newRow("no seconds") << "2025-03-02 08:30" << "2025|3|2|8|30|2025-03-02 08:30";
    QTest::newRow("day first") << "02/03/2025" << "2025|3|2|0|0|02/03/2025";
    QTest::newRow("no such day") << "2025-02-29 00:00:00" << "|||||2025-02-29 00:00:00";
    QTest::newRow("no such hour") << "2025-03-02 24:00:00" << "|||||2025-03-02 24:00:00";
    QTest::newRow("letters in the time") << "2025-03-02 1a:00:00" << "|||||2025-03-02 1a:00:00";
    QTest::newRow("not a date") << "abc" << "|||||abc";
}

void TestAccessSql::storedDatesAreRead()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    // The same :d feeds all six parts; a null part adds nothing under &, which is why unreadable
    // values leave empty fields between the bars.
    QCOMPARE(d.conn().scalar("select Year(:d) & '|' & Month(:d) & '|' & Day(:d) & '|' & Hour(:d) & '|' & Minute(:d) & '|' & :d",
                      {{":d", stored}})
                 .toString(),
             read);
}

void TestAccessSql::badDateLiteralIsAnError()
{
    // Month 31 is not a date, and a # that never closes is not a literal; both make translate
    // throw DbError.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::AccessSql::translate("select * from t where Data < #31/31/2026#"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::AccessSql::translate("select * from t where Data < #1/1/2026"));
}

void TestAccessSql::scriptSplitKeepsLiterals()
{
    // Splits at semicolons outside quotes and brackets, trims each piece and drops the empty ones,
    // so the blank statement between the two is lost.
    const QStringList parts = db::AccessSql::splitScript("update a set b = 'x;y';\n\n ; alter table [c;d] add e TEXT(5);  ");
    QCOMPARE(parts, QStringList({"update a set b = 'x;y'", "alter table [c;d] add e TEXT(5)"}));
    // Text of only spaces, newlines and semicolons gives no statements.
    QVERIFY(db::AccessSql::splitScript(" ;\n; ").isEmpty());
}

// Semicolons inside comments do not split the script, a comment ends at either a \n or \r\n line
// end, and the trailing "-- fine" adds no statement. Each of the three statements then changes one
// row: x is deleted, rosso gets 'n;1', verde gets 'v'.
void TestAccessSql::commentNeverSwallowsTheNextLine()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Colori (Id INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT COLLATE UNOCASE, Note TEXT);"
           "INSERT INTO Colori (Descrizione) VALUES ('x'), ('rosso'), ('verde'), ('blu');");
    const QString script = "-- prove; di aggiornamento\n"
                           "delete * from Colori -- prove\nwhere Descrizione = 'x';\n"
                           "UPDATE Colori SET Note = 'n;1' -- nota; con punto e virgola\r\n  WHERE Descrizione = 'rosso';\n"
                           "/* blocco; */ update Colori set Note = 'v' /* ; */ where Descrizione = 'verde';\n"
                           "-- fine";
    const QStringList parts = db::AccessSql::splitScript(script);
    QCOMPARE(parts.size(), 3);
    QList<int> changed;
    for (const QString &p : parts) changed << preparaDati(d.conn(), p);
    QCOMPARE(changed, QList<int>({1, 1, 1}));
    // Ordered by Id, the rows left are rosso, verde and blu; blu's null Note adds nothing under &,
    // giving "blu=".
    QCOMPARE(column(d.conn(), "select Descrizione & '=' & Note as r from Colori order by Id", "r"),
             QStringList({"rosso=n;1", "verde=v", "blu="}));
}

// A statement counts only when its first word after any comments is a transaction keyword, in any
// case and as a whole word; a keyword later in the text, inside quotes or brackets, commented out,
// or a longer word such as BEGINNING, does not.
void TestAccessSql::transactionStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("transaction");
    QTest::newRow("begin") << "BEGIN" << true;
    QTest::newRow("begin transaction") << "begin transaction" << true;
    QTest::newRow("begin immediate") << "Begin Immediate Transaction" << true;
    QTest::newRow("commit") << "COMMIT" << true;
    QTest::newRow("end") << "end transaction" << true;
    QTest::newRow("rollback to") << "ROLLBACK TO sp1" << true;
    QTest::newRow("savepoint") << "SAVEPOINT a" << true;
    QTest::newRow("release") << "release savepoint a" << true;
    QTest::newRow("after comments") << "-- apre\n /* sì */ BEGIN" << true;
    QTest::newRow("update") << "update t set Fine = 1 where Commit = 0" << false;
    QTest::newRow("longer word") << "BEGINNING" << false;
    QTest::newRow("word in a literal") << "select 'begin'" << false;
    QTest::newRow("bracketed name") << "[commit]" << false;
    QTest::newRow("commented out") << "-- commit" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAccessSql::transactionStatements()
{
    QFETCH(QString, statement);
    QFETCH(bool, transaction);
    QCOMPARE(db::AccessSql::isTransactionStatement(statement), transaction);
}

void TestAccessSql::deepNestingIsAnError()
{
    // 100000 nested parentheses, in a plain select and in an UPDATE with a join, must both end in
    // a DbError with the message below.
    const QString open(100000, u'('), close(100000, u')');
    const QStringList deep = {"select " + open + "1" + close + " as a",
                              "UPDATE " + open + "a INNER JOIN b ON a.x = b.x" + close + " SET a.y = 1"};
    for (const QString &sql : deep) {
        try {
            db::AccessSql::translate(sql);
            QFAIL("no error");
        } catch (const db::DbError &e) {
            // Only the start of the message is checked; the failure output shows at most its first
            // 200 characters.
            QVERIFY2(e.message().startsWith("Query non valida: troppe parentesi una dentro l'altra"),
                     qPrintable(e.message().left(200)));
        }
    }
    // The depth the program's own queries reach is far below the limit.
    const QString ten = "select * from " + QString(10, u'(') + "t" + QString(10, u')');
    QCOMPARE(db::AccessSql::translate(ten), ten);
}

void TestAccessSql::connectionRefusesNonDatabaseFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("non_un_db.db");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that is not a database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    db::Connection c;
    // open must refuse the file, set an error text and leave the connection closed.
    QVERIFY(!c.open(path));
    QVERIFY(!c.error().isEmpty());
    QVERIFY(!c.isOpen());
}

void TestAccessSql::accessDdlRunsAndNewColumnsAreEditable()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    auto &c = d.conn();
    // COUNTER, YESNO, CURRENCY and MEMO are translated before running, as in the translatesText
    // rows above.
    preparaDati(c, "CREATE TABLE Prova (Id COUNTER, Flag YESNO, Importo CURRENCY, Note MEMO, Il DATETIME)");
    preparaDati(c, "insert into Prova (Note) values ('prima')");
    db::Query q(&c);
    q.setSql("select * from Prova");
    q.open();
    // The row was inserted without Flag, so the YESNO default reads 0.
    QCOMPARE(q.fieldByName("Flag").asInteger(), 0);
    // A column added after the table was read is known, and written, like the others.
    preparaDati(c, "ALTER TABLE Prova ADD Nuova TEXT(50)");
    db::Query r(&c);
    r.setSql("select Id, Nuova from Prova");
    r.open();
    // The new query reads the table again, so Nuova is known; setAsString edits the only row, and
    // post returns false with lastError on failure.
    r.fieldByName("Nuova").setAsString("Scritta");
    QVERIFY2(r.post(), qPrintable(r.lastError()));
    // Searching 'SCRITTA' finds 'Scritta', so the added column got the case-blind collation too.
    QCOMPARE(d.scalar("select Nuova from Prova where Nuova = 'SCRITTA'").toString(), QString("Scritta"));
}

#include "moc_tst_accesssql.cpp"
