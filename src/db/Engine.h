// One engine boundary: `Engine` (`Engine.h`) is the interface every engine-specific detail sits
// behind: open/close, prepare (an `EngineStatement`: bind by position or by name, step, reset,
// typed values, a whole row at once, column name, declared type, origin table and column), run a
// script, rows changed, last inserted id, a table's columns and key, whether any table exists, the
// schema version, the statement that begins a write transaction, and the null-safe "still holds
// this value" condition. `Connection`, `Query`, `Command`, `Transaction` and `Schema` talk only to
// it. `Connection::open` picks the engine from the address: a server address (`postgresql://...`,
// or libpq keywords `host=... dbname=...`; `isServerAddress`) is PostgreSQL, anything else a SQLite
// file path. A server that cannot be reached leaves `open` false with "Impossibile collegarsi al
// server dell'archivio: ..." (libpq's own words go to the log only). `quoteName` is the engine's (PostgreSQL folds it
// to lower case, as the server folds unquoted names). `SqliteEngine.cpp` is the SQLite
// implementation and, with `SqliteFunctions.cpp` and `SqliteExtension.cpp`, the only file that
// includes `sqlite3.h`; the raw handle is not public. It opens the file with `sqlite3_open_v2`
// (a lock's wait bounded as `attesaServer` says, `synchronous = FULL`, a read of the schema to refuse a file that is not a
// database). On the handle `SqliteFunctions` registers: - the collation `UNOCASE` (Unicode,
// case-insensitive; ASCII fast path, otherwise Qt's case folding). Every text column of the schema
// is declared `COLLATE UNOCASE`, so `=`, `<`, `ORDER BY` and indexes ignore case, accented letters
// included. Accented letters sort after `z` (code order after folding), not beside their base
// letter. - `like` (overriding SQLite's): `%` and `_` wildcards, Unicode case-insensitive, optional
// ESCAPE. - Access functions: `Year Month Day Hour Minute IIf Nz Mid Len UCase LCase Int Fix CLng
// CInt CDbl CStr Val InStr DateSerial DateAdd DateDiff DateValue CDate Format` and the internal
// `acc_date`, `acc_now` (answer `Date()`/`Now()` from the connection's clock, which the program
// points at the `Clock` seam), `acc_text` (the text Access gives a value in `&`), `acc_left`,
// `acc_right`, `acc_int` and `acc_format` (what `Int(` and `Format(` are written as: on PostgreSQL
// `int` is a type and `format` a function of its own). - The same registration is built a second
// time, against SQLite's extension interface, as the loadable extension `pellavantoria_sqlite.so`
// beside the program (`SqliteExtension.cpp`, entry point `sqlite3_pellavantoriasqlite_init`; target
// `pellavantoria_sqlite`, links only Qt Core), so the stock `sqlite3` tool can check, dump and
// reload the archive (README, "L'archivio"). Loaded there, `Date()`/`Now()` answer the system
// clock. - SQLite is configured in multi-thread mode (no per-call mutex): each connection is used
// by one thread. This halved the time to read a large list.
//
// The `Postgres*` files (rooms named in `PostgresInterno.h`) implement PostgreSQL; only they include `libpq-fe.h`.
// A statement's `:name`/`@name`/`?` parameters are rewritten as `$n` (strings, quoted names,
// comments and `::` casts left alone; one name, one `$n`) and sent as text with `PQexecParams`
// (numbers in the shortest text that reads back the same, dates canonical, booleans 0/1); results
// come back as text and are typed by the column's type (int2/4/8 as qint64, float/numeric as
// double, bool as 0/1, bytea unescaped, timestamps cut to the canonical 19 characters). Asking for
// the columns of a statement not yet stepped runs it. A SELECT's rows are taken from the link one
// at a time as it is stepped (libpq's single-row mode), never held whole; another statement sent
// before its last row first takes the rest into the statement's own packed memory
// (`righeTenuteAlServer` counts the most rows held at once). Origin table, column and declared
// type come from `PQftable`/`PQftablecol` and the catalogue, every table of the schema (its
// columns, their types, its key: `describeTable` too) looked up at once with the link's settings,
// in the same round trip (a table outside it by itself), cached on the connection
// (forgotten after a script that creates, alters or drops, kept across a transaction's begin,
// savepoints and commit) and looked up again for a column it does not know (one added since;
// domains keep their own name, so `yesno` and `datetime` type the fields). A statement beginning
// CREATE or ALTER (translated Access DDL) goes through `schemaForServer` too. `changes` is
// `PQcmdTuples`, `lastInsertId` is `lastval()` (inside a savepoint when a transaction is open,
// until the session's first answer; 0 when no sequence was used), the
// version is the one-row table `pella_versione`, `beginTransactionSql` is `BEGIN ISOLATION LEVEL
// SERIALIZABLE` with `jit = off`, `perChiaveSql` `SET LOCAL enable_seqscan = off` (reads by index
// where a transaction reads by key: see `Transaction.h`; the lost-update guard compares
// `col::text IS NOT DISTINCT FROM param::text`);
// to keep two workstations from waiting on each other's `max(Num)`, `lockForNumbering(name)` takes
// without waiting the transaction's lock on the numbering's own table `pella_blocchi.numerazione_<name>`
// (found held, the next attempt waits for it with its BEGIN) (SQLite: nothing, BEGIN
// IMMEDIATE already excludes other writers). Bytes are bound in bytea's hex form (`\x...`), so a
// zero byte or a backslash of a blob survives. Server errors are worded in Italian by SQLSTATE (not
// null, unique, foreign key, check, other rule, conflict, busy, disk full, overload of class 53, and
// a sentence with the code for any other); the server's words are only the detail, for the log. A lost link (SQLSTATE class 08, 57P01-57P03, or a socket
// libpq found broken, which has no SQLSTATE) is `DbError::Kind::ConnectionLost` with
// `messaggioServerIrraggiungibile` (`messaggioEsitoIncerto` when it broke on a COMMIT after
// writes): the engine follows the transaction (begun, written to, ended), refuses every later
// statement of a transaction that died with its link until its ROLLBACK (which sends nothing),
// and opens the link again (as `PQreset`, then the session settings) before the next statement
// outside one; a link found closed before anything is sent (the socket readable with no statement
// waiting: a restart, a backend ended) is opened again unseen, and a read outside a transaction
// that meets a broken link runs once more on a new one; a refused read says nothing of saving
// (`messaggioServerIrraggiungibileLettura`). Every link is opened with `connect_timeout=10`, TCP
// keepalives and `tcp_user_timeout` (30 s) unless its address says otherwise, so a server down or
// a cut network is told in seconds; it is made, and made again, without blocking the thread in
// libpq: the wait is told to the window as any other, and "Annulla" on its note ends it. A path that stays open but forwards nothing answers the
// keepalives: every statement is sent asynchronously and waited for at most
// `AttesaServer::risposta` (30 s) without a byte, then cancelled (`PQcancel` on a thread of its
// own), the link dropped, the action refused (`messaggioServerNonRisponde`, or the outcome
// unknown on a COMMIT after writes) and not run again. With an interruption callback set
// (`Connection::setInterruzione`) the wait goes in slices of 100 ms, the callback asked between
// them; its stop sends the cancel request and reads the cancelled statement's answer, so the
// link stays (`DbError::Kind::Interrotta`), then waits for the cancel request to be delivered (3 s
// at most, else the link is dropped), which would otherwise stop the next statement; a COMMIT is
// never stopped. On SQLite the same callback
// runs from the progress handler, at most every 50 ms. The session sets
// `idle_in_transaction_session_timeout` (`AttesaServer::transazioneInattiva`, 10 s), server-side
// keepalives (15 + 3 x 5 s), `tcp_user_timeout` and `client_connection_check_interval` (5 s),
// so the server ends what a vanished workstation held; `db::AttesaLunga` lengthens both bounds
// for the copy and the roll-over. Names in `[brackets]` or
// double quotes are quoted in lower case as the tables were made. On open the engine sets UTF-8,
// ISO dates, quiet notices, no statement compiled (`jit = off`, in and out of transactions), every setting in one text, one round trip,
// and creates, in one transaction, what the schema and the translated SQL
// rely on when missing or changed (known by the MD5 of the functions' text, kept in the function
// `acc_funzioni_impronta`): the `citext` extension, the domains `yesno` (integer) and `datetime`
// (text), and the Access functions as SQL functions (`schema/server/funzioni.sql`: `acc_text` per
// type, `acc_left`/`acc_right`, `Mid Len UCase LCase CStr Val InStr IIf Nz acc_int Fix CLng CInt
// CDbl Year Month Day Hour Minute DateValue CDate DateSerial DateAdd DateDiff acc_format acc_date
// acc_now`, and `last_insert_rowid()` as `lastval()` for `@@IDENTITY`; a date that is no date, hour
// 24 included, is null as on the file). The locks' schema `pella_blocchi` (`blocchi.sql`) is looked
// for in the same round trip with the role's rights to lock its tables, made when missing where the
// role may, else the opening is refused naming what to grant. `Date()`/`Now()` answer the program's clock: before a
// statement that calls them the engine sets `pella.adesso` to the connection's `now`. `citext`
// compares, sorts and matches LIKE ignoring case, accented letters included (the tests' cluster is
// `C.UTF-8`). - LIKE has one meaning on both engines: `AccessSql::translate` gives every `like`
// whose pattern is a literal or a lone parameter an explicit `ESCAPE '\'` and doubles the
// backslashes of the literal (a parameter goes through `replace(p, '\', '\\')`), so a backslash
// typed in a search box is a backslash (PostgreSQL's default escape would otherwise eat it). A
// `like` that names its own ESCAPE, or whose pattern is an expression, is left as written. -
// `executeScript` takes the schema's SQLite dialect and rewrites it by rule (`schemaForServer`,
// outside strings and comments): quoted names to lower case, `INTEGER PRIMARY KEY [AUTOINCREMENT]`
// to `bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY`, `TEXT COLLATE UNOCASE` to `citext`
// (other `COLLATE UNOCASE` dropped), `INTEGER` to `bigint`, `REAL` to `double precision`, `BLOB` to
// `bytea`, `BOOLEAN` to `yesno`; `DATETIME` is the domain itself. `keysFollowRows` (after the
// reference data and each upgrade step) moves every identity past the highest key written with its
// value given. - `execute` runs one Access statement (translated), `executeNative` runs engine SQL
// (scripts), `scalar` returns the first value, `primaryKey`/`columnNames`/`hasTable` read cached
// metadata. `translate` keeps the translation of each distinct Access statement (up to 512, then
// the cache starts again), so a statement run again is not translated again.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

// One named value for a statement's ":name" parameter. Written as {":id", 5}; the colon may be
// left out. Dates (QDate, QDateTime) are bound as the engine stores dates, booleans as 0/1,
// numbers typed, a null QVariant as NULL.
struct Param {
    QString name;
    QVariant value;
};
using Params = QList<Param>;
// Sets or replaces the value of a parameter in a list.
void setParam(Params &params, const QString &name, const QVariant &value);

// What the engine knows of a table. Internal to src/db.
struct TableDescription {
    bool exists = false;
    QStringList columns;
    QStringList types;  // each column's declared type, in the same order
    QString primaryKey; // the first column of the primary key
};

// A prepared engine statement, released on destruction. Internal to src/db: the rest of the
// program uses Connection, Command and Query.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // Parameters are numbered from 1; a named one is known by its name as written (":id").
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index1) const = 0; // empty for an anonymous "?"
    // Binds a value; see Param for how values are stored. Throws DbError.
    virtual void bind(int index1, const QVariant &value) = 0;
    // Binds every parameter of that name (case-insensitive, the colon optional). Throws DbError
    // when the statement has none.
    void bind(const QString &name, const QVariant &value);
    // Binds the values by name, then checks that every named parameter of the statement has one:
    // a forgotten parameter is an error, not a silent null.
    void bindAll(const Params &params);

    // True while a row is available; throws DbError on failure.
    virtual bool step() = 0;
    // Back to before the first step, bindings cleared.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    // The current row's value: null, qint64, double, QString or QByteArray.
    virtual QVariant value(int col) const = 0;
    // A number of the current row without a QVariant, for loops that sum a year of rows: its kind
    // and the value in the member of that kind. Text and bytes are `Other` (read them by value()).
    struct Number {
        enum Kind : unsigned char { Null, Integer, Real, Other } kind = Null;
        qint64 integer = 0;
        double real = 0;
    };
    virtual Number number(int col) const;
    // Columns 0 .. count-1 of the current row as number(col) gives each, in one call: a loop over
    // a year of rows reads each of its columns once.
    virtual void numbers(int count, Number *out) const;
    // A text of the current row as its UTF-8 bytes, valid until the next step: true only where
    // value(col) is exactly QString::fromUtf8(t, len); false for a null, a number, bytes (read
    // those by value()). A loop over every row of a list reads its texts without a QString.
    virtual bool testoUtf8(int /*col*/, const char *& /*t*/, int & /*len*/) const { return false; }
    // The whole current row into row[0 .. columnCount()). A text equal to the one the previous
    // call gave in the same column is shared, not converted again (lists repeat values).
    virtual void readRow(QVariant *row) = 0;
    virtual QString columnName(int col) const = 0;
    virtual QString declaredType(int col) const = 0;
    // The table and column a result column reads, empty for an expression.
    virtual QString originTable(int col) const = 0;
    virtual QString originColumn(int col) const = 0;
};

// How long the server engine waits on the server, in milliseconds. `risposta`: for an answer to
// one statement (no byte from the server for that long: the statement is cancelled, the link
// dropped and the action refused, the next one opening the link again). `transazioneInattiva`:
// how long the server keeps a transaction of this session open while it waits for the
// program's next statement, so that a workstation gone silent in the middle of an action holds
// nothing of the others' past it. The defaults and why: docs/ARCHITECTURE.md, "Several
// workstations".
// `ripetizioni`: how long an action that other workstations' work keeps cancelling
// (`db::inTransaction`) is run again before it is refused: as long as one statement's answer is
// waited for; it holds on a file too, where no conflict arises, and for a lock another
// workstation holds, waited for at most `blocco` at a time by the BEGIN (the server's
// lock_timeout: the turn, a numbering) or, for a row, outside the transaction for what is left of
// `ripetizioni`, the action then run again until `ripetizioni` has passed. Every statement of a
// transaction is bounded by the server too (statement_timeout, `risposta`).
// `bloccoInTransazione`: how long a statement of a serializable transaction waits for a row
// another workstation holds before the transaction gives up and the row is waited for outside
// it (`Engine::attendiBloccoTenuto`): while a serializable transaction stays open the server
// keeps the predicate locks of everything the office commits meanwhile, and a long wait inside
// one ran the server out of memory for them.
struct AttesaServer {
    int risposta = 30000;
    int transazioneInattiva = 10000;
    int ripetizioni = 30000;
    // Longer than `transazioneInattiva`: a workstation waiting at its BEGIN for another that
    // stopped must still be waiting when the server frees what that one held, not give up at
    // the same moment and start again.
    int blocco = 15000;
    int bloccoInTransazione = 100;
};

// The one boundary between the database layer and a database engine. Everything that is
// particular to one engine (its C library, its catalogue, its dialect of a few statements)
// is behind it; Connection, Query, Command, Transaction and Schema talk only to this.
class Engine {
public:
    virtual ~Engine() = default;

    // Opens the database; false with a message the user can read (Italian) on failure.
    virtual bool open(const QString &location, QString *error) = 0;
    // Opens it to read alone, beside the program's own connection: a file read-only (never made),
    // a server's database as open() does.
    virtual bool openToRead(const QString &location, QString *error) { return open(location, error); }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Prepares one statement of engine SQL ("?" and ":name" parameters). Throws DbError with
    // the engine's message and the statement.
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // Runs engine SQL, several statements allowed, no parameters. Throws DbError.
    virtual void executeScript(const QString &sql) = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual int changes() const = 0;
    // The key given to the last row inserted on this connection.
    virtual qint64 lastInsertId() const = 0;

    // After rows were written with their keys given (reference data, a copy): the keys given
    // from now on follow the highest there is. Nothing to do where keys are taken from the rows.
    virtual void keysFollowRows() {}
    // After the schema was made or brought up to date: the indexes this engine keeps beside the
    // schema's (on the server, the hashed keys of `schema/server/indici.sql`). Nothing elsewhere.
    virtual void ownIndexes() {}
    // Around the making or the upgrade of the schema: one connection at a time brings a database
    // up to date; another waits here (told as `MotivoAttesa::Aggiornamento`) until it has ended,
    // and then finds the database current. Taken again by its holder, it is released as often.
    // Nothing on a file, where each step's write transaction keeps every other writer out.
    virtual void prendiAggiornamento() {}
    virtual void lasciaAggiornamento() {}
    // Runs an upgrade step made only of statements that make or drop indexes, outside any
    // transaction and without keeping others from reading or writing the tables meanwhile, then
    // ownIndexes the same way; false, having run nothing, where the engine has no such way or
    // the step holds anything else (it then runs in its transaction with the others).
    virtual bool indiciSenzaBlocchi(const QString & /*sql*/) { return false; }

    // How whoever manages the archive makes again `tabelle`, dropped from outside the program, with
    // `istruzioni` (the schema's statements that make them and their first rows, in the schema's
    // dialect): where and as whom to run them, then the statements as this engine runs them.
    virtual QString comeRifareTabelle(const QStringList &tabelle, const QStringList &istruzioni);

    virtual TableDescription describeTable(const QString &table) = 0;
    virtual bool hasAnyTable() = 0;
    // The database's tables, by name (the engine's own bookkeeping tables left out).
    virtual QStringList tableNames() = 0;
    // The schema version stored in the database.
    virtual int userVersion() = 0;
    virtual void setUserVersion(int version) = 0;

    // The statement that opens a transaction which takes the write lock at once, so that two
    // workstations never both read and then both fail to write.
    virtual QString beginTransactionSql() const = 0;
    // Inside a transaction that reads by key (`Letture::PerChiave`, `Transaction.h`): what makes
    // the engine read through an index wherever one serves; empty where nothing is needed.
    virtual QString perChiaveSql() const { return {}; }
    // As the first statement of a transaction that reads by key: perChiaveSql, and with `turno`
    // (an outermost transaction that `db::inTransaction` runs again) its turn among the others,
    // shared and not waited for. On the server a transaction asked to run alone
    // (`prossimaDaSola`) holds the turn whole: one that finds it so gives way at once (a Conflict
    // with `DbError::attesaBlocco`) and its next attempt waits for it with its BEGIN, before any
    // read. Nothing to take where the write transaction already keeps every other out.
    virtual void entraPerChiave(bool /*turno*/)
    {
        const QString sql = perChiaveSql();
        if (!sql.isEmpty()) executeScript(sql);
    }
    // The next outermost transaction begun reads by key, with `turno` as entraPerChiave's: an
    // engine may send both with the BEGIN itself, before any read, and its entraPerChiave then
    // has nothing left to send. On the server the turn is then waited for there, as the turn a
    // transaction found held is (its next BEGIN waits for it): one round trip less for every
    // key-reading transaction, and no attempt begun only to give way.
    virtual void prossimaPerChiave(bool /*turno*/) {}
    // The next transaction begun runs alone among the key-reading ones: its BEGIN first waits
    // until those running have ended (at most the server's lock bound, past it refused as busy),
    // and those that come meanwhile wait for it. For every attempt of an action others' work has
    // cancelled again and again, so that it finds nobody to collide with. Nothing on a file.
    virtual void prossimaDaSola() {}
    // Inside the write transaction: holds the lock named `name` until the transaction ends, so
    // that two workstations taking the next number of one numbering never read the same highest
    // number. The server engine does not wait for it inside the transaction: held by another
    // connection, it throws a conflict, and the next attempt waits for it before it begins.
    virtual void lockForNumbering(const QString &name) = 0;
    // After an attempt gave up for a lock another connection holds (`DbError::attesaBlocco`),
    // with no transaction open: waits for that lock where nothing is kept for the others (not
    // in a serializable transaction), at most `restoMs`. True when the next attempt may run
    // (the lock free, or nothing to wait for here: the BEGIN waits for the turn and the
    // numberings); false when it is still held at the end. Throws DbError (the link lost).
    virtual bool attendiBloccoTenuto(qint64 restoMs) { return true; }
    // After attendiBloccoTenuto let the next attempt run: true when the statement run again alone
    // found no row at all (its rows came from what its own attempt wrote before it: a working
    // table filled by the same transaction, a row it inserted), or when the same statement with
    // the same values met the row again just after it had got through alone at once: it waited
    // for nothing, and the next attempt would meet the row again. The action itself is then run
    // as the wait (`prossimaInAttesa`, db::inTransaction).
    virtual bool bloccoNonRitrovato() const { return false; }
    // The next transaction begun sees one snapshot of the archive but is not serializable
    // (repeatable read): the server keeps no predicate lock for it, so it may last long or wait
    // for a lock another holds without making the server keep those of everything the office
    // commits meanwhile; a row it writes that another changed and committed meanwhile still
    // refuses it (a Conflict). For work that holds what it changes or that nobody else works
    // on (an archive copied into a new database, an upgrade step) and for the actions that read a
    // period for seconds and write what no other action reads to decide its own
    // (`Isolamento::Istantanea`, Transaction.h). Nothing on a file, whose write transaction
    // keeps every other writer out and waits before it reads.
    virtual void prossimaIstantanea() {}
    // The next transaction begun reads what is committed at each statement (read committed),
    // keeps no predicate lock and waits for each lock at most `attesaBloccoMs`, told to the
    // window as a wait for another workstation: an action run to wait for the rows it meets,
    // then rolled back (db::inTransaction). Nothing on a file.
    virtual void prossimaInAttesa(qint64 /*attesaBloccoMs*/) {}
    // The next transaction begun is one db::inTransaction runs again: a row another holds is
    // waited for inside it only briefly (`AttesaServer::bloccoInTransazione`), then outside it
    // (attendiBloccoTenuto). Any other transaction waits inside within `blocco`.
    virtual void prossimaRipetibile() {}
    // Who holds the data an action was refused for after waiting `secondi` seconds, as the
    // user reads it (the sentence's beginning, ending before the colon).
    virtual QString chiTieneIDati(qint64 secondi) const;
    // The clause that, after a SELECT of one row, holds that row until the transaction ends
    // against a delete (or a change of its key) from another connection, without taking it from
    // the others: they may still read it, edit its other columns and hold it too. Empty where
    // the write transaction already keeps every other writer out.
    virtual QString holdRowClause() const { return QString(); }
    // The clause that, after a SELECT of one table's rows, takes them for the transaction: another
    // connection's write of them waits until it ends. Empty where the write transaction already
    // keeps every other writer out.
    virtual QString takeRowsClause() const { return QString(); }
    // The same, passing over the rows another connection holds or has taken, without waiting.
    virtual QString takeFreeRowsClause() const { return QString(); }
    // A condition true when the column holds exactly the parameter's value, nulls equal.
    virtual QString sameValueCondition(const QString &quotedColumn, const QString &parameter) const = 0;

    // A condition (Access SQL, passed through by the translator) true where `column` holds one of
    // a list of keys bound as the one parameter `parameter`, its value made by keyList: one
    // statement, whatever the number of keys, each row still found through the column's index.
    virtual QString inKeysCondition(const QString &column, const QString &parameter) const
    {
        return column + QStringLiteral(" in (select value from json_each(") + parameter + QStringLiteral("))");
    }
    virtual QVariant keyList(const QList<qint64> &keys) const;
    // `sql` (engine SQL: rows of `table`, its first table, chosen by inKeysCondition) as the engine
    // reads it best. SQLite keeps no statistics of the values: for the few keys asked it would walk
    // an index of a list's own condition (three flags, which it guesses few rows share), the whole
    // list. There the table is read by its key alone (`NOT INDEXED`; a table joined keeps its indexes).
    virtual QString perChiavi(const QString &sql, const QString & /*table*/) const { return sql; }

    // An aggregate (Access SQL, passed through by the translator) of the amounts of `colonna`:
    // their sum in whole cents (0 of no rows), null when some amount is not whole cents (more
    // than a millionth of a cent from one).
    virtual QString sommaCentesimi(const QString &colonna) const;

    // Writes rows into `table` (its `columns`, in that order) at the engine's fastest, inside the
    // caller's transaction: `row` takes one row's values (typed as a statement binds them), `finish`
    // writes what is left and returns the rows written. A failure throws DbError. Dropped before
    // `finish`, nothing more is written and the statement under way is abandoned.
    class BulkWriter {
    public:
        virtual ~BulkWriter() = default;
        virtual void row(const QVariant *values) = 0;
        virtual qint64 finish() = 0;
    };
    // By default multi-row INSERTs of about 4,000 values each.
    virtual std::unique_ptr<BulkWriter> bulkWriter(const QString &table, const QStringList &columns);

    // The bounds of the waits on the server (see AttesaServer). On a file, a lock another
    // connection holds is waited for while the file changes, up to `transazioneInattiva` without
    // a change and `risposta` in all.
    virtual AttesaServer attesaServer() const { return m_attesa; }
    virtual void setAttesaServer(const AttesaServer &attesa) { m_attesa = attesa; }

    // While a statement runs, `interruzione` is called every 50-100 ms or so; when it returns
    // true the statement stops and throws DbError of kind Interrotta, the connection still
    // usable. It must not throw. An empty function (the default) removes it: nothing is called.
    virtual void setInterruzione(std::function<bool()> interruzione) = 0;

    // Whether an ascending ORDER BY puts nulls before every value (SQLite) or after (the server).
    virtual bool nullsSortFirst() const { return true; }
    // Whether the database orders case-insensitive text (and dates' text) as the program's own
    // sort does: by code point of the lower-case letters. The file always does (its collation is
    // the program's); the server only in a database made with the C.UTF-8 locale.
    virtual bool testiInOrdineDelProgramma() { return true; }
    // Whether the engine's case-blind LIKE (the server's ilike) folds the case of ASCII letters
    // alone: a server database of character type C or POSIX, which the README's createdb gives
    // on a cluster made under such a locale. The file's like folds every letter.
    virtual bool likePiegaSoloAscii() { return false; }
    // Whether a range of a flag and a date is better written on the pair, `(f, d) >= (x, y) AND
    // (f, d) < (x, z)`: the server's planner takes a date's own index for `f = x AND d < z` even
    // where the index of both would find nothing at once; SQLite serves the plain conditions by
    // the index of both, and a range of pairs worse.
    virtual bool pairRanges() const { return false; }
    // `select` (in the engine's SQL) as a read run in one process: the server's planner, which
    // takes the rows a flag and a date put in other years for rows of this one, would start
    // parallel workers, costing more than the few index pages the read needs. SQLite has none.
    virtual QString inUnProcesso(const QString &select) const { return select; }
    // Whether every row of `sql` (a select of a list's key and columns) is read at least as
    // cheaply in the order the engine likes as in the key's: a walk that orders its rows itself
    // then leaves the order to the engine, which may read a smaller index holding the columns.
    virtual bool senzaOrdineConviene(const QString & /*sql*/) { return true; }
    // Whether the keys of a list with a sort's columns read in the list's order (`sql`) cost
    // about what its keys alone do: one walk of an index holding them all, or of the list's rows
    // alone, found through an index narrowing the table to them. One read then gives the list's
    // order and the values; otherwise its keys are read in its order, the values in another read.
    virtual bool inOrdineConviene(const QString & /*sql*/) { return false; }
    // Whether the engine reads the keys of `chiavi` (a key read under a search's condition)
    // through an index of the condition's column where `pagina` (the search's page of a list)
    // walks the list's own index without the search narrowing it: SQLite, which has no
    // statistics of the values, walks the whole list to fill a page with the few rows a search
    // lets through. The server's planner weighs the two itself.
    virtual bool ricercaPerIndice(const QString & /*chiavi*/, const QString & /*pagina*/) { return false; }
    // Whether the engine reads `pagina` (a search's first page, in the list's order) by finding
    // the rows the search lets through and sorting them, not by walking an index of the order.
    // The pages after it then keep that plan, their bound written with fuoriIndice(): given a
    // range of the order's first column, SQLite walks the order's index from the last row shown
    // and tests every row there against the search, the more rows the further the list goes.
    virtual bool ricercaOrdinata(const QString & /*pagina*/) { return false; }
    // `colonna` (a column of a page's condition) as a term no index serves, compared as the
    // column is. Only where ricercaOrdinata() may say yes.
    virtual QString fuoriIndice(const QString &colonna) const { return colonna; }

    // A text equal at two calls only if nothing was stored in the archive between them, by this
    // link or another, and the archive is the same one: what was read of it then holds still.
    // Empty where the engine cannot tell; then nothing is taken as unchanged.
    virtual QByteArray statoDati() { return {}; }

    // A table or column name quoted for the engine.
    virtual QString quoteName(const QString &name) const;

protected:
    // A number no other opening of an archive in this program had (statoDati).
    static quint64 nuovaApertura();

private:
    AttesaServer m_attesa; // an engine without a server keeps its bounds here
};

// Tests only: every statement an engine runs on this thread, as prepared (engine SQL, its
// parameters as written) with the values bound by position, reported as it runs; the tests read
// the plans of the services' own statements through it. Empty by default; an empty function
// stops it. Returns the observer it replaces.
using OsservatoreIstruzioni = std::function<void(const QString &sql, const QVariantList &valori)>;
OsservatoreIstruzioni osservaIstruzioni(OsservatoreIstruzioni osservatore);
// The rows the statements of this thread stepped to, on either engine, and their values (each row's
// columns): what an action read, counted rather than timed (tests, benchmarks).
struct LettoDalMotore {
    quint64 righe = 0;
    quint64 valori = 0;
};
LettoDalMotore lettoDalMotore();
// Tests only: one observer for the whole process of the statements run inside a transaction that
// reads by key (`Letture::PerChiave`, a savepoint too), on every thread, reported as above beside
// the thread's own observer; it must be safe to call from several threads. Set before other
// threads use the database. Returns the observer it replaces.
OsservatoreIstruzioni osservaLetturePerChiave(OsservatoreIstruzioni osservatore);
// Tests only: one observer for the whole process of the statements that write rows (INSERT,
// UPDATE, DELETE) prepared and run outside any transaction, on every thread: every write of the
// program runs in one (a statement sent auto-committed cannot be recalled once sent, so a link lost
// before its answer would leave the user told a guess). Engine scripts (`executeScript`) are not
// reported: the program runs them only inside a transaction (the schema, its upgrades, the copy)
// or to drive one, and the tests make their fixtures with them. `Connection::execute` and `Command`
// are watched as any statement: what the tests' fixtures write alone is marked by the fixtures
// (`detail::esentaScritture`). Safe to call from several threads; set before other threads use the
// database. Returns the observer it replaces.
OsservatoreIstruzioni osservaScrittureFuoriTransazione(OsservatoreIstruzioni osservatore);
// Tests only: the two nets the server engine has for a link lost between two actions, each
// turned off alone so that a test shows the other one catching the loss by itself: the check of
// the link before a statement is sent (`ControlloCollegamento`: a link found closed is opened
// again unseen) and a read's second run on a link opened again (`RiletturaSuNuovoCollegamento`: a
// read outside a transaction that met a broken link). Both on unless a test turns one off, for the
// whole process; returns whether it was off before.
enum class Rete { ControlloCollegamento, RiletturaSuNuovoCollegamento };
bool disattivaRete(Rete rete, bool disattivata);

namespace detail {
// For the engines: a row of `colonne` columns stepped to (lettoDalMotore).
void rigaLetta(int colonne);
// Whether a net of the server engine is on (`disattivaRete`).
bool reteAttiva(Rete rete);
// Whether an observer of the writes outside a transaction listens (the engines' fast path).
bool scrittureFuoriTransazioneOsservate();
// Whether engine SQL writes rows, by its first word (INSERT, UPDATE, DELETE, REPLACE).
bool scriveRighe(const QString &sql);
// Tests only, for their fixtures: this thread's writes outside a transaction are not reported
// while `passo` (+1, then -1) holds.
void esentaScritture(int passo);
// For the engines: a statement that writes rows starts outside a transaction.
void scritturaFuoriTransazione(const QString &sql, const QVariantList &valori);
// The observer of this thread, null when none (the engines' fast path).
const OsservatoreIstruzioni *osservatoreIstruzioni();
// For Transaction: a transaction or savepoint that reads by key begins (+1) or ends (-1) on this
// thread.
void lettureAChiave(int passo);
} // namespace detail

// Writes a failed statement with the engine's words to the program's log (category "pella.db"):
// the user's message box never shows SQL.
void logStatement(const QString &failure, const QString &sql);
// Writes a failure that no statement caused (a link opened or lost) with the engine's words.
void logFailure(const QString &failure);

// The SQLite engine on a file; `now` answers Date() and Now() inside SQL and must outlive it.
std::unique_ptr<Engine> createSqliteEngine(const std::function<QDateTime()> *now);
// The PostgreSQL engine on a server; `now` as above.
std::unique_ptr<Engine> createPostgresEngine(const std::function<QDateTime()> *now);
// True when a database address names a PostgreSQL server ("postgresql://..." or
// "host=... dbname=..."), false for a file path.
bool isServerAddress(const QString &location);
// The address as it may be shown (a message, the main window, a log): a password written in it
// ("password=...", quoted or not, or "postgresql://user:password@host/...", "?password=...")
// replaced by "***". Anything else is given back as it is.
QString indirizzoVisibile(const QString &address);
// `text` (a message, the client library's words) with `address` shown as indirizzoVisibile does,
// and the address's password removed wherever else the text repeats it or a piece of it.
QString senzaPassword(const QString &text, const QString &address);

// What the program asks of a server address. The password is never part of it: the server's
// client library reads it from the user's own password file (~/.pgpass).
struct ServerAddress {
    QString host;     // name or address of the server, or the folder of its local socket
    int port = 5432;
    QString database;
    QString user;
};
// The address text for those parts ("host=... port=... dbname=... user=..."), each value quoted
// as the client library reads it, with a connection timeout so that a server that does not
// answer is reported in seconds.
QString serverAddressText(const ServerAddress &a);
// The parts of a server address (keywords or "postgresql://..."); empty parts where the address
// names none, and every part empty for a text that is no server address.
ServerAddress parseServerAddress(const QString &address);

} // namespace db
