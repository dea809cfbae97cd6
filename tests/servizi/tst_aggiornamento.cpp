/*
 * Tests `aggiornamento::applica`, which runs the update script found at `percorsoScript` of the
 * test archive's folder. Each test writes a script with `scrivi` and applies it as workstation
 * "POSTAZIONE1" at a fixed moment. It then checks the returned state and message, the rows left in
 * Colori and AggiornamentiApplicati, and whether the file is still there. The data-driven case
 * covers how the text is split into statements, an empty file, a failing statement and transaction
 * statements inside the script. The other cases cover a missing script, schema changes undone or
 * seen at once, a script met twice, and a refused record of the script.
 */
#include "tst_aggiornamento.h"

#include "data/services/AggiornamentoArchivio.h"
#include "db/Query.h"
#include "support/TestCore.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace testing_support;
using Stato = aggiornamento::Esito::Stato;

namespace {

// A fixed moment, so that the DataApplicazione recorded for a script can be compared exactly.
const QDateTime kAdesso(QDate(2026, 3, 15), QTime(10, 30));

// Truncates the file, so each call replaces the previous script at the same path; a failed open or
// a short write aborts the whole test run rather than one test.
QString scrivi(const TestDatabase &d, const QByteArray &testo)
{
    const QString percorso = aggiornamento::percorsoScript(d.folder());
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size()) qFatal("script non scritto");
    return percorso;
}

aggiornamento::Esito applica(TestDatabase &d, const QString &percorso)
{
    // The workstation name and the moment passed here are the ones maiApplicatoDueVolte finds
    // recorded in AggiornamentiApplicati.
    return aggiornamento::applica(d.conn(), percorso, QStringLiteral("POSTAZIONE1"), kAdesso);
}

int conta(TestDatabase &d, const QString &sql) { return d.scalar(sql).toInt(); }

} // namespace

void TestServiziAggiornamento::script_data()
{
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<int>("stato");
    QTest::addColumn<int>("colori");     // rows in Colori afterwards
    QTest::addColumn<bool>("fileResta"); // the script still there afterwards
    QTest::addColumn<QString>("messaggio"); // part of what the user is told; empty: nothing told
    // A ';' inside a quoted text does not end a statement, and a piece holding only blanks (here
    // after a CRLF) is skipped, so two inserts run.
    QTest::newRow("statements, a ';' in a text, a blank piece")
        << QByteArray("insert into Colori (Descrizione) values ('Rosso; scuro');\r\n  ;\n"
                      "insert into Colori (Descrizione) values ('Blu');\n")
        << int(Stato::Applicato) << 2 << false << QString();
    // The last statement is still found when nothing follows its ';'.
    QTest::newRow("one statement ending right after its ';'")
        << QByteArray("insert into Colori (Descrizione) values ('Blu');") << int(Stato::Applicato) << 1 << false << QString();
    // The ';' after "--" is part of a comment running to the line's end, so the insert ends at the
    // ';' on the next line; the ';' inside the block comment does not split either: one row.
    QTest::newRow("comments end at the line")
        << QByteArray("insert into Colori (Descrizione) values ('x') -- prova; ancora\n;/* nota; con punto e virgola */\n")
        << int(Stato::Applicato) << 1 << false << QString();
    // An empty script is still Applicato and, since fileResta is false, is recorded once in
    // AggiornamentiApplicati.
    QTest::newRow("empty file") << QByteArray() << int(Stato::Applicato) << 0 << false << QString();
    // The first insert had run, yet Colori ends empty and the file stays; the message quotes the
    // failing statement without its ';'.
    QTest::newRow("a failing statement undoes the ones before it")
        << QByteArray("insert into Colori (Descrizione) values ('Blu');\nupdate Inesistente set x = 1;\n"
                      "insert into Colori (Descrizione) values ('Rosso');\n")
        << int(Stato::Rifiutato) << 0 << true << QString("Istruzione non riuscita:\nupdate Inesistente set x = 1");
    // A BEGIN at the start and a COMMIT at the end are accepted around the statements.
    QTest::newRow("wrapped in BEGIN and COMMIT")
        << QByteArray("BEGIN TRANSACTION;\ninsert into Colori (Descrizione) values ('Blu');\n"
                      "insert into Colori (Descrizione) values ('Rosso');\nCOMMIT;\n")
        << int(Stato::Applicato) << 2 << false << QString();
    // A COMMIT in the middle refuses the whole script, including the insert before it.
    QTest::newRow("COMMIT half way")
        << QByteArray("insert into Colori (Descrizione) values ('Blu');\nCOMMIT;\ninsert into Colori (Descrizione) values ('Rosso');\n")
        << int(Stato::Rifiutato) << 0 << true << QString("istruzione di transazione:\nCOMMIT");
    // The message quotes BEGIN, the first transaction statement met, even though the refused pair
    // ends with ROLLBACK.
    QTest::newRow("ROLLBACK at the end") << QByteArray("BEGIN;\ninsert into Colori (Descrizione) values ('Blu');\nROLLBACK;\n")
                                         << int(Stato::Rifiutato) << 0 << true << QString("istruzione di transazione:\nBEGIN");
}

void TestServiziAggiornamento::script()
{
    QFETCH(QByteArray, testo);
    QFETCH(int, stato);
    QFETCH(int, colori);
    QFETCH(bool, fileResta);
    QFETCH(QString, messaggio);
    TestDatabase d(TestDatabase::WithSchema);
    const QString percorso = scrivi(d, testo);
    const aggiornamento::Esito esito = applica(d, percorso);
    QCOMPARE(int(esito.stato), stato);
    QCOMPARE(conta(d, "select count(*) from Colori"), colori);
    QCOMPARE(QFile::exists(percorso), fileResta);
    // An applied script is recorded in the same transaction; a refused one leaves no trace.
    QCOMPARE(conta(d, "select count(*) from AggiornamentiApplicati"), fileResta ? 0 : 1);
    // Where no text is expected, any message at all fails the row.
    if (messaggio.isEmpty()) QCOMPARE(esito.messaggio, QString());
    else {
        QVERIFY2(esito.messaggio.contains(messaggio), qPrintable(esito.messaggio));
        // Every refusal is expected to open with the same warning naming SQLAggio.sql.
        QVERIFY(esito.messaggio.startsWith("Attenzione l'aggiornamento del database (SQLAggio.sql) non è stato eseguito."));
    }
}

void TestServiziAggiornamento::senzaScript()
{
    TestDatabase d(TestDatabase::WithSchema);
    // No script is written, so applica finds no file: Assente, with no message and no record.
    const aggiornamento::Esito esito = applica(d, aggiornamento::percorsoScript(d.folder()));
    QCOMPARE(int(esito.stato), int(Stato::Assente));
    QCOMPARE(esito.messaggio, QString());
    QCOMPARE(conta(d, "select count(*) from AggiornamentiApplicati"), 0);
}

void TestServiziAggiornamento::schemaCambiato()
{
    TestDatabase d(TestDatabase::WithSchema);
    // A new column followed by a refused statement: the column goes with the rest.
    const QByteArray colonne = "ALTER TABLE Clienti ADD COLUMN Nuova TEXT(50);\nALTER TABLE Clienti ADD Flag YESNO;\n";
    QString percorso = scrivi(d, colonne + "update Inesistente set x = 1;\n");
    QCOMPARE(int(applica(d, percorso).stato), int(Stato::Rifiutato));
    // The column added by the first statement is gone, so the refusal undid schema changes as well
    // as data.
    QVERIFY(!d.conn().columnNames("Clienti").contains("Nuova", Qt::CaseInsensitive));
    // The corrected script runs whole, and the connection sees the new columns at once.
    percorso = scrivi(d, colonne);
    QCOMPARE(int(applica(d, percorso).stato), int(Stato::Applicato));
    QVERIFY(d.conn().columnNames("Clienti").contains("Nuova", Qt::CaseInsensitive));
    // Written through the same connection that applied the script, with no reopening.
    preparaDati(d.conn(), "insert into Clienti (NominativoVisualizzato, Nuova) values ('x', 'nuovo')");
    QCOMPARE(d.scalar("select Nuova from Clienti").toString(), QString("nuovo"));
    // The new yes/no column follows the program's rules: never null.
    QCOMPARE(d.scalar("select Flag from Clienti").toInt(), 0);
}

void TestServiziAggiornamento::maiApplicatoDueVolte()
{
    TestDatabase d(TestDatabase::WithSchema);
    // The file name is the same for every script below, so only the text tells the scripts apart.
    const QByteArray testo = "insert into Colori (Descrizione) values ('Blu');\n";
    const QString percorso = scrivi(d, testo);
    QCOMPARE(int(applica(d, percorso).stato), int(Stato::Applicato));
    QCOMPARE(d.scalar("select NomeComputer from AggiornamentiApplicati").toString(), QString("POSTAZIONE1"));
    QCOMPARE(d.scalar("select NomeFile from AggiornamentiApplicati").toString(), QString("SQLAggio.sql"));
    db::Query q(&d.conn());
    q.setSql("select DataApplicazione from AggiornamentiApplicati");
    q.open();
    QCOMPARE(q.fieldByName("DataApplicazione").asDateTime(), kAdesso);
    // The same script found again (another workstation's copy, or a file that could not be
    // deleted) is not run again, and goes away.
    scrivi(d, testo);
    // Same path and same text as before: not run again, no message, the file removed, and Colori
    // still holds one row.
    const aggiornamento::Esito ancora = applica(d, percorso);
    QCOMPARE(int(ancora.stato), int(Stato::GiaApplicato));
    QCOMPARE(ancora.messaggio, QString());
    QVERIFY(!QFile::exists(percorso));
    QCOMPARE(conta(d, "select count(*) from Colori"), 1);
    // A different script is.
    scrivi(d, "insert into Colori (Descrizione) values ('Rosso');\n");
    // Same path with different text is applied and recorded as a second entry.
    QCOMPARE(int(applica(d, percorso).stato), int(Stato::Applicato));
    QCOMPARE(conta(d, "select count(*) from Colori"), 2);
    QCOMPARE(conta(d, "select count(*) from AggiornamentiApplicati"), 2);
}

void TestServiziAggiornamento::registrazioneRifiutata()
{
    TestDatabase d(TestDatabase::WithSchema);
    // The record of the script, the last write, is refused: the script's statements are undone.
    rifiutaScrittura(d.conn(), "AggiornamentiApplicati", "INSERT");
    const QString percorso = scrivi(d, "ALTER TABLE Clienti ADD COLUMN Nuova TEXT(50);\ninsert into Colori (Descrizione) values ('Blu');\n");
    const aggiornamento::Esito esito = applica(d, percorso);
    QCOMPARE(int(esito.stato), int(Stato::Rifiutato));
    // The message speaks of the refused write, not of a failed statement of the script.
    QVERIFY2(esito.messaggio.contains("rifiutata"), qPrintable(esito.messaggio));
    QVERIFY(!esito.messaggio.contains("Istruzione non riuscita")); // no statement of the script failed
    QVERIFY(QFile::exists(percorso));
    QCOMPARE(conta(d, "select count(*) from Colori"), 0);
    // Both the ALTER and the insert are undone, and the script is kept for another try.
    QVERIFY(!d.conn().columnNames("Clienti").contains("Nuova", Qt::CaseInsensitive));
}

#include "moc_tst_aggiornamento.cpp"
