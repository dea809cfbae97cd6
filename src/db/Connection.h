// Bound parameters: `Connection::execute`/`scalar` take a `Params` list (`{{":id", 5}}`),
// `Command::bind(":name", value)` and `Query::bind(":name", value)` (kept across requery, dropped
// by a new SQL) chain. Names ignore case and the colon. The translator passes `:name` through.
// Values are bound typed: dates (QDate/QDateTime) as canonical text, an invalid date as NULL,
// booleans 0/1, integers and doubles as numbers, a null QVariant as NULL. A value for a name the
// statement lacks, or a named parameter left without a value, is a `DbError`.
//
// Server addresses: `ServerAddress {host, port, database, user}`, `serverAddressText` (libpq
// keywords, values single-quoted, `connect_timeout=10`, never a password: libpq reads `~/.pgpass`)
// and `parseServerAddress` (`PQconninfoParse`, keywords or URI; port 5432 when none).
// `Connection::tableNames()` and `columnTypes(table)` (declared types) come from the engine
// (`sqlite_master`; `pg_tables` of the current schema without `pella_versione`).
#pragma once
#include "Engine.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace db {

// The program's one database connection: a database opened through the engine interface (a
// SQLite file, or a PostgreSQL server shared by several workstations), with the collation,
// LIKE and Access functions registered by the engine.
//
// Values reach SQL as bound parameters, written ":name" in the Access SQL and passed by name:
//     conn.execute("update Clienti set Note = :testo where Id = :id", {{":testo", note}, {":id", id}});
//     conn.scalar("select count(*) from fattura where Data >= :dal", {{":dal", QDate(2025, 1, 1)}});
// See Param for how values are stored. A parameter given but absent from the statement, or
// present but not given, is an error (DbError).
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the database: a file path opens (creating when missing) a SQLite file, a server
    // address ("postgresql://..." or "host=... dbname=...") a PostgreSQL database. False with
    // error() on failure.
    bool open(const QString &path);
    // Opens it for reading alone, beside the program's own connection (reads run side by side on
    // another thread): a file read-only, never made; a server address as open().
    bool openToRead(const QString &path);
    void close();
    bool isOpen() const { return m_engine->isOpen(); }
    bool onServer() const { return m_onServer; }
    QString path() const { return m_path; }
    QString error() const { return m_error; }

    // Answers Date() and Now() inside SQL; the program's clock by default.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    // Called while a statement runs (at most every 50-100 ms): returning true stops the
    // statement, which then throws DbError of kind Interrotta; the connection stays usable. For
    // a window that must answer while a long read runs; meant for reads (SQLite rolls back a
    // transaction whose write it stopped). Empty (the default): nothing is called.
    void setInterruzione(std::function<bool()> interruzione);

    // Runs one Access SQL statement (translated). Returns the rows changed; throws DbError. The
    // program writes through it only inside a transaction (its services): a write sent outside one
    // is auto-committed, and the guard of the tests' run names it.
    int execute(const QString &accessSql, const Params &params = {});
    // Runs engine SQL as it is (schema scripts). Several statements allowed; throws DbError.
    void executeNative(const QString &sql);
    // The first column of the first row of an Access SELECT, or a null value.
    QVariant scalar(const QString &accessSql, const Params &params = {});
    qint64 lastInsertId() const;

    // A list of keys as one bound value: `inChiavi("Id", ":ids")` is a condition of Access SQL true
    // where Id is one of the keys bound to ":ids" as `listaChiavi(keys)` gives them (on the server
    // `= any` of an array, on a file the rows of a JSON array). One statement text whatever the
    // number of keys, each key found through the column's index.
    QString inChiavi(const QString &colonna, const QString &parametro) const { return m_engine->inKeysCondition(colonna, parametro); }
    QVariant listaChiavi(const QList<qint64> &chiavi) const { return m_engine->keyList(chiavi); }

    // The engine SQL of an Access statement. Translations are kept (a bounded number of
    // distinct statements), so a statement run again costs no second translation.
    QString translate(const QString &accessSql);

    // Table metadata (case-insensitive names), cached until the schema changes.
    QString primaryKey(const QString &table);
    QStringList columnNames(const QString &table);
    bool hasTable(const QString &table);
    // Declared types of a table's columns, in the order of columnNames().
    QStringList columnTypes(const QString &table);
    // Every table of the database, by name.
    QStringList tableNames();
    void clearMetadataCache();

    // Inside a Transaction: holds the numbering named `name` (a table, say) until the
    // transaction ends, so that another workstation numbering the same way waits and then reads
    // what this one stored. Throws DbError outside a transaction.
    void lockForNumbering(const QString &name);

    // Inside a Transaction: whether the row of `table` whose `keyColumn` is `key` exists, held
    // until the transaction ends so that no other workstation deletes it meanwhile (a delete
    // running at the same moment waits, or makes one of the two run again). Other workstations
    // may still read it, edit its other columns and hold it at once: rows a vehicle or an
    // employee owns are stored under such a hold, and two of them stored at once never collide
    // on their owner's row. Throws DbError outside a transaction.
    bool holdRow(const QString &table, const QString &keyColumn, const QVariant &key);

    // Inside a Transaction: takes the rows `accessSelect` reads (a SELECT of one table's rows,
    // ordered by key so that two takers never wait for each other crosswise) until the transaction
    // ends; returns how many. Another workstation's write of one of them waits meanwhile. Meant as
    // the first statement of a transaction that will write a row many short ones write: taken
    // before the work, that row is no longer a race the long transaction loses to each of them.
    // With `soloLibere` the rows another workstation holds or has taken are passed over at once
    // instead of waited for. Throws DbError outside a transaction.
    int takeRows(const QString &accessSelect, const Params &params = {}, bool soloLibere = false);

    // Nesting depth of open transactions, for Transaction.
    int transactionDepth() const { return m_txDepth; }
    void setTransactionDepth(int d) { m_txDepth = d; }

    // Inside a transaction: `undo` runs when what is written now is rolled back (the
    // transaction, or the savepoint open now), and is forgotten when the transaction commits.
    // A query that posted inside a transaction puts its row back this way. For Transaction:
    // rolledBack(level) runs, latest first, those registered deeper than `level`.
    // `esitoIncerto`: the transaction's COMMIT was sent and left unanswered (`DbError::esitoIncerto`):
    // what it wrote may be stored; the undos read it from annullamentoIncerto() while they run.
    void onRollback(std::function<void()> undo);
    void rolledBack(int level, bool esitoIncerto = false);
    bool annullamentoIncerto() const { return m_annullamentoIncerto; }
    void committed(int level);

    // Actions whose COMMIT was sent and left unanswered (`DbError::esitoIncerto`): they may be
    // stored. `ricordaSeIncerto(azione, chiave, dati)`, called inside the action's transaction,
    // keeps them should that COMMIT go so; the next action on the same record (`azione` names
    // what was done, `chiave` the record) asks `esitoIncerto` and reads what is stored, telling
    // what it finds as this workstation's own result, never as another workstation's doing;
    // `dimenticaEsitoIncerto` once it is known. Kept while the connection lives, across links and
    // reopenings of the same archive; forgotten when it opens another.
    void ricordaSeIncerto(const QString &azione, const QVariant &chiave, const QVariant &dati = {});
    std::optional<QVariant> esitoIncerto(const QString &azione, const QVariant &chiave) const;
    void dimenticaEsitoIncerto(const QString &azione, const QVariant &chiave);

    // The engine behind the connection, for the database layer's own classes.
    Engine &engine() { return *m_engine; }

private:
    bool apri(const QString &path, bool soloLettura);
    const TableDescription &tableInfo(const QString &table);
    int esegui(const QString &nativeSql, const Params &params);

    QString m_path;
    QString m_error;
    std::function<QDateTime()> m_now;
    std::function<bool()> m_interruzione;
    std::unique_ptr<Engine> m_engine;
    bool m_onServer = false;
    QHash<QString, TableDescription> m_tables;
    QHash<QString, QString> m_translations;
    int m_txDepth = 0;
    QList<QPair<int, std::function<void()>>> m_undo; // depth when registered, what to do
    bool m_annullamentoIncerto = false;
    QHash<QString, QVariant> m_esitiIncerti; // by action and record (ricordaSeIncerto)
    QString m_archivioEsiti;                  // the archive they belong to
};

// Why the archive at `path` did not open, as the user reads it: "Impossibile aprire il database
// ...:" and the reason in Italian. The server's reasons are Italian already; a file's `error` is
// the engine's Italian sentence with its own (English) words on the next line, which go to
// `parole` for the log or standard error, never to the user; words alone (a failure the engine
// has no sentence for) get a general sentence.
QString messaggioApertura(const QString &path, const QString &error, QString *parole = nullptr);

// What the user is told of an archive file others on this computer can read or change (its
// rights, or its journal files', give the group or everyone access and its folder lets them
// reach it), with the command that closes it; empty when it is private or `path` names a server.
QString avvisoArchivioAperto(const QString &path);

// A long job that must wait on the server longer than an action (the copy to the server, the
// yearly roll-over): while it lives the connection waits for an answer up to `secondi` and the
// server keeps the job's transaction open as long between two statements; the bounds before are
// restored when it ends. Nothing on a file.
class AttesaLunga {
public:
    explicit AttesaLunga(Connection &c, int secondi = 600);
    ~AttesaLunga();
    AttesaLunga(const AttesaLunga &) = delete;
    AttesaLunga &operator=(const AttesaLunga &) = delete;

private:
    Connection &m_conn;
    AttesaServer m_prima;
};

} // namespace db
