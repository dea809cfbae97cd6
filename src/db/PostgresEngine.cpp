// The PostgreSQL engine: with the rooms PostgresInterno.h names, the only place that calls libpq.
// A shared database for several workstations; the program's values travel as text both ways.
// Here its door: the engine made, statements prepared, the server's own SQL run as it is, the
// last key given and the server's snapshot, and the server's addresses read and written.
#include "DateTimeText.h"
#include "PostgresInterno.h"
#include "PostgresIstruzione.h"
#include "ViaggiServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <utility>
#include <vector>

namespace db::pg {

namespace {

// Rows sent with COPY ... FROM STDIN in its text form: the server reads them at its own bulk
// speed, with no statement parsed per batch. Values are written as a bound value is sent
// (numbers in the shortest text that reads back the same, bytes in bytea's hex form), escaped
// for the form (backslash, tab, newline, carriage return), a null as \N.
class PostgresCopy final : public Engine::BulkWriter {
public:
    // `table` and `columns` quoted as the engine quotes names.
    PostgresCopy(Session *session, const QString &table, const QStringList &columns)
        : m_session(session), m_columns(int(columns.size()))
    {
        const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(u','));
        m_session->ready();
        if (const auto *osserva = detail::osservatoreIstruzioni()) (*osserva)(sql, {});
        const QByteArray text = sql.toUtf8();
        if (!PQsendQuery(m_session->conn, text.constData())) throw m_session->failure(nullptr);
        detail::viaggioAlServer();
        // The answer to COPY is a result that asks for the rows (or the refusal).
        for (;;) {
            while (PQisBusy(m_session->conn)) {
                if (m_session->attendiRisposta(false) == Session::Attesa::Scaduta) throw m_session->nonRisponde(false, false);
                if (!PQconsumeInput(m_session->conn)) break;
            }
            Result r(PQgetResult(m_session->conn));
            if (PQresultStatus(r.get()) == PGRES_COPY_IN) break;
            if (!r) throw m_session->failure(nullptr);
            const DbError failure = m_session->failure(r.get());
            while (PGresult *rest = PQgetResult(m_session->conn)) PQclear(rest);
            logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', sql);
            throw failure;
        }
        m_open = true;
        if (m_session->inTransaction) m_session->wrote = true;
        m_buffer.reserve(Blocco + 4096);
    }

    ~PostgresCopy() override
    {
        if (!m_open) return;
        // Abandoned (a failure of the reading side): the server refuses the COPY, its
        // transaction rolled back by the caller.
        if (PQputCopyEnd(m_session->conn, "copia interrotta") == 1)
            while (PGresult *rest = PQgetResult(m_session->conn)) PQclear(rest);
    }

    void row(const QVariant *values) override
    {
        for (int i = 0; i < m_columns; ++i) {
            if (i) m_buffer += '\t';
            append(values[i]);
        }
        m_buffer += '\n';
        ++m_rows;
        if (m_buffer.size() >= Blocco) send();
    }

    qint64 finish() override
    {
        send();
        m_open = false;
        if (PQputCopyEnd(m_session->conn, nullptr) != 1) throw m_session->failure(nullptr);
        detail::viaggioAlServer();
        Result last;
        for (;;) {
            while (PQisBusy(m_session->conn)) {
                if (m_session->attendiRisposta(false) == Session::Attesa::Scaduta) throw m_session->nonRisponde(false, false);
                if (!PQconsumeInput(m_session->conn)) break;
            }
            PGresult *r = PQgetResult(m_session->conn);
            if (!r) break;
            last.reset(r);
        }
        if (PQresultStatus(last.get()) != PGRES_COMMAND_OK) {
            const DbError failure = m_session->failure(last.get());
            logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', QStringLiteral("COPY"));
            throw failure;
        }
        m_session->changes = int(m_rows);
        return m_rows;
    }

private:
    static constexpr qsizetype Blocco = 1 << 18;

    void send()
    {
        if (m_buffer.isEmpty()) return;
        if (PQputCopyData(m_session->conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
            m_open = false;
            throw m_session->failure(nullptr);
        }
        m_buffer.clear();
    }

    void escaped(const char *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            const char ch = p[i];
            switch (ch) {
            case '\\': m_buffer += "\\\\"; break;
            case '\t': m_buffer += "\\t"; break;
            case '\n': m_buffer += "\\n"; break;
            case '\r': m_buffer += "\\r"; break;
            default: m_buffer += ch;
            }
        }
    }

    void append(const QVariant &v)
    {
        if (v.isNull()) {
            m_buffer += "\\N";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            m_buffer += QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Bool:
            m_buffer += v.toBool() ? '1' : '0';
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            m_buffer += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            const QString c = toCanonicalValue(v).toString();
            if (c.isEmpty()) m_buffer += "\\N";
            else escaped(c.toUtf8().constData(), c.toUtf8().size());
            break;
        }
        case QMetaType::QByteArray:
            // bytea's hex form, its backslash escaped for the copy's text.
            m_buffer += "\\\\x";
            m_buffer += v.toByteArray().toHex();
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            escaped(t.constData(), t.size());
        }
        }
    }

    Session *m_session;
    int m_columns;
    bool m_open = false;
    qint64 m_rows = 0;
    QByteArray m_buffer;
};

} // namespace

// An empty table's own indexes (not those of its key or other constraints) are dropped and
// built again once its rows are in: the server builds an index from all the rows at once
// several times faster than it adds the rows one by one to each of them.
std::unique_ptr<Engine::BulkWriter> PostgresEngine::bulkWriter(const QString &table, const QStringList &columns)
{
    if (!m_session.conn) throw DbError(QStringLiteral("Database non aperto"));
    QStringList quoted;
    for (const QString &c : columns) quoted << quoteName(c);
    QStringList indici, definizioni;
    {
        const auto st = prepare(QStringLiteral(
            "SELECT i.indexname, i.indexdef FROM pg_indexes i WHERE i.schemaname = current_schema() AND i.tablename = ? "
            "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conname = i.indexname AND c.conrelid = "
            "(quote_ident(current_schema()) || '.' || quote_ident(i.tablename))::regclass) AND NOT EXISTS (SELECT 1 FROM %1)")
                                    .arg(quoteName(table)));
        st->bind(1, table.toLower());
        while (st->step()) {
            indici << st->value(0).toString();
            definizioni << st->value(1).toString();
        }
    }
    for (const QString &i : std::as_const(indici)) runScript(QStringLiteral("DROP INDEX ") + quoteName(i));
    if (!indici.isEmpty()) m_session.wrote = m_session.inTransaction;
    class ConIndici final : public BulkWriter {
    public:
        ConIndici(PostgresEngine *engine, std::unique_ptr<PostgresCopy> copia, QStringList definizioni)
            : m_engine(engine), m_copia(std::move(copia)), m_definizioni(std::move(definizioni))
        {
        }
        void row(const QVariant *values) override { m_copia->row(values); }
        qint64 finish() override
        {
            const qint64 righe = m_copia->finish();
            for (const QString &d : std::as_const(m_definizioni)) m_engine->runScript(d);
            m_engine->m_session.changes = int(righe);
            return righe;
        }

    private:
        PostgresEngine *m_engine;
        std::unique_ptr<PostgresCopy> m_copia;
        QStringList m_definizioni;
    };
    return std::make_unique<ConIndici>(this, std::make_unique<PostgresCopy>(&m_session, quoteName(table), quoted), definizioni);
}

// Rewrites ":name", "@name" and "?" parameters as "$n", leaving strings, quoted names,
// comments and "::" casts alone. One name is one "$n" however often it appears. Names in
// brackets or double quotes are quoted in lower case, as the tables were made.
QString numberParameters(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quoted name is folded to lower case, as the server folds unquoted ones.
            const QStringView quoted = QStringView(sql).mid(i, j - i + 1);
            out += c == u'"' ? quoted.toString().toLower() : quoted.toString();
            i = j;
        } else if (c == u'[' && i + 1 < n && !sql[i + 1].isDigit()) {
            // Access's [name] (not an array subscript), quoted as the server does it.
            const qsizetype j = sql.indexOf(u']', i);
            if (j < 0) {
                out += c;
                continue;
            }
            out += u'"' + sql.mid(i + 1, j - i - 1).toLower().replace(u'"', QLatin1String("\"\"")) + u'"';
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            const qsizetype end = j < 0 ? n : j;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out += QLatin1String("::");
            ++i;
        } else if ((c == u':' || c == u'@') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            const QString name = sql.mid(i, j - i);
            qsizetype k = 0;
            for (; k < names->size(); ++k)
                if ((*names)[k].compare(name, Qt::CaseInsensitive) == 0) break;
            if (k == names->size()) names->append(name);
            out += u'$' + QString::number(k + 1);
            i = j - 1;
        } else if (c == u'?') {
            names->append(QString());
            out += u'$' + QString::number(names->size());
        } else {
            out += c;
        }
    }
    return out;
}

// The schema is written once, in SQLite's dialect; the same definitions make the tables on
// the server by rule: quoted names in lower case (as the server folds unquoted ones, which the
// program's SQL uses), keys from an identity, text that ignores case as citext, whole numbers
// as bigint, REAL as double precision, BLOB as bytea; yes/no (BOOLEAN) and dates (DATETIME)
// stay as the domains yesno (0/1) and datetime (canonical text) the engine creates.
QString schemaForServer(const QString &sql)
{
    struct Rule {
        QRegularExpression re;
        QString with;
    };
    static const std::vector<Rule> rules = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        return std::vector<Rule>{
            {QRegularExpression(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY(\\s+AUTOINCREMENT)?\\b"), ci),
             QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
            {QRegularExpression(QStringLiteral("\\bTEXT\\s+COLLATE\\s+U?NOCASE\\b"), ci), QStringLiteral("citext")},
            {QRegularExpression(QStringLiteral("\\s+COLLATE\\s+U?NOCASE\\b"), ci), QString()},
            {QRegularExpression(QStringLiteral("\\bINTEGER\\b"), ci), QStringLiteral("bigint")},
            {QRegularExpression(QStringLiteral("\\bREAL\\b"), ci), QStringLiteral("double precision")},
            {QRegularExpression(QStringLiteral("\\bBLOB\\b"), ci), QStringLiteral("bytea")},
            {QRegularExpression(QStringLiteral("\\bBOOLEAN\\b"), ci), QStringLiteral("yesno")},
            // An index column in the order SQLite keeps (nulls first), said to the server in a
            // comment SQLite skips.
            {QRegularExpression(QStringLiteral("/\\*\\s*NULLS\\s+FIRST\\s*\\*/"), ci), QStringLiteral("NULLS FIRST")},
        };
    }();
    // Rules apply outside strings and comments; quoted names go to lower case.
    QString out;
    QString code;
    auto flush = [&] {
        for (const Rule &r : rules) code.replace(r.re, r.with);
        out += code;
        code.clear();
    };
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) j += (sql[j] == c) ? 2 : 1;
            const QString quoted = sql.mid(i, j - i + 1);
            flush();
            out += c == u'"' ? quoted.toLower() : quoted;
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            flush();
            out += QStringView(sql).mid(i, j - i);
            i = j - 1;
        } else {
            code += c;
        }
    }
    flush();
    return out;
}

// What the schema's definitions and the translated SQL rely on, made in a new database and
// made again when the program's functions changed: the citext extension, the domains
// yesno and datetime, the Access functions (schema/server/funzioni.sql, known by the
// fingerprint of its text). Another connection may be making them at the same moment:
// then they are there when this one fails.
void PostgresEngine::provideSchemaTypes()
{
    QFile file(QStringLiteral(":/schema/server/funzioni.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Funzioni del server mancanti nel programma"));
    const QByteArray functions = file.readAll();
    const QString fingerprint = QString::fromLatin1(QCryptographicHash::hash(functions, QCryptographicHash::Md5).toHex());
    auto present = [&] {
        const auto st = prepare(QStringLiteral(
            "SELECT to_regtype('yesno') IS NOT NULL AND to_regtype('datetime') IS NOT NULL AND to_regtype('citext') IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'acc_funzioni_impronta' AND prosrc LIKE '%' || ? || '%')"));
        st->bind(1, fingerprint);
        return st->step() && st->value(0).toInt() != 0;
    };
    if (present()) return;
    try {
        runScript(QStringLiteral("BEGIN; CREATE EXTENSION IF NOT EXISTS citext; "
                                     "DO $$ BEGIN "
                                     "IF to_regtype('yesno') IS NULL THEN CREATE DOMAIN yesno AS integer; END IF; "
                                     "IF to_regtype('datetime') IS NULL THEN CREATE DOMAIN datetime AS text; END IF; "
                                     "END $$;")
                      + QString::fromUtf8(functions)
                      + QStringLiteral("; CREATE OR REPLACE FUNCTION acc_funzioni_impronta() RETURNS text LANGUAGE sql "
                                       "IMMUTABLE AS $$ SELECT '%1' $$; COMMIT")
                            .arg(fingerprint));
    } catch (const DbError &) {
        if (m_session.broken) throw;
        runScript(QStringLiteral("ROLLBACK"));
        if (!present()) throw;
    }
}

void PostgresEngine::keysFollowRows()
{
    executeScript(QStringLiteral(
        "DO $$ DECLARE r record; BEGIN "
        "FOR r IN SELECT c.relname AS tab, a.attname AS col FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace s ON s.oid = c.relnamespace "
        "WHERE a.attidentity <> '' AND s.nspname = current_schema() LOOP "
        "EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), coalesce((SELECT max(%I) FROM %I), 0) + 1, false)', "
        "quote_ident(r.tab), r.col, r.col, r.tab); "
        "END LOOP; END $$"));
}

// The hashed keys (schema/server/indici.sql): made once, kept by every later upgrade.
void PostgresEngine::ownIndexes()
{
    QFile file(QStringLiteral(":/schema/server/indici.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Indici del server mancanti nel programma"));
    runScript(QString::fromUtf8(file.readAll()));
}

// Unquoted names are folded to lower case by the server, so the tables made from the
// schema's definitions have lower-case names: a quoted name is folded the same way.
QString PostgresEngine::quoteName(const QString &name) const { return Engine::quoteName(name.toLower()); }

bool PostgresEngine::nullsSortFirst() const { return false; }

bool PostgresEngine::testiInOrdineDelProgramma()
{
    // citext orders lower() by the database's collation: code point order only under C.UTF-8,
    // lower case of every letter only with its character classes too. Asked once.
    if (!m_testiInOrdine) {
        const auto st = prepare(QStringLiteral("SELECT datcollate, datctype FROM pg_database WHERE datname = current_database()"));
        const auto utf8 = [](const QString &l) { return l.compare(QLatin1String("C.UTF-8"), Qt::CaseInsensitive) == 0
                                                        || l.compare(QLatin1String("C.utf8"), Qt::CaseInsensitive) == 0; };
        m_testiInOrdine = st->step() && (utf8(st->value(0).toString()) || st->value(0).toString() == QLatin1String("C")
                                         || st->value(0).toString() == QLatin1String("POSIX"))
                          && utf8(st->value(1).toString());
    }
    return *m_testiInOrdine;
}

bool PostgresEngine::likePiegaSoloAscii()
{
    // What ilike does in this database, asked of it once: its character type decides.
    if (!m_likeSoloAscii) {
        const auto st = prepare(QStringLiteral("SELECT CASE WHEN 'ÀÈÉÌÒÙ' ILIKE 'àèéìòù' THEN 1 ELSE 0 END"));
        m_likeSoloAscii = !(st->step() && st->value(0).toInt() == 1);
    }
    return *m_likeSoloAscii;
}

bool PostgresEngine::pairRanges() const { return true; }

// The keys as one array: `= any` is served by the column's index, one descent per key.
QString PostgresEngine::inKeysCondition(const QString &column, const QString &parameter) const
{
    return column + QStringLiteral(" = any(cast(") + parameter + QStringLiteral(" as bigint array))");
}

QVariant PostgresEngine::keyList(const QList<qint64> &keys) const
{
    QByteArray text("{");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i) text += ',';
        text += QByteArray::number(keys[i]);
    }
    text += '}';
    return QString::fromLatin1(text);
}

QString PostgresEngine::sameValueCondition(const QString &quotedColumn, const QString &parameter) const
{
    // Compared as text: exact (a change of case counts) and the same for every column type.
    return QStringLiteral("%1::text IS NOT DISTINCT FROM %2::text").arg(quotedColumn, parameter);
}

PostgresEngine::PostgresEngine(const std::function<QDateTime()> *now) { m_session.now = now; }

PostgresEngine::~PostgresEngine() { close(); }

bool PostgresEngine::isOpen() const { return m_session.conn != nullptr; }

std::unique_ptr<EngineStatement> PostgresEngine::prepare(const QString &sql)
{
    if (!m_session.conn) throw DbError(QStringLiteral("Database non aperto"));
    // Table definitions come in the schema's dialect (translated Access DDL included).
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter)\\b"), QRegularExpression::CaseInsensitiveOption);
    return std::make_unique<PostgresStatement>(&m_session, ddl.match(sql).hasMatch() ? schemaForServer(sql) : sql);
}

// Runs the server's own SQL as it is; `commit` when it is the transaction's COMMIT.
void PostgresEngine::runScript(const QString &sql, bool commit)
{
    m_session.ready();
    const QByteArray text = sql.toUtf8();
    Result r = m_session.esegui(text.constData(), -1, nullptr, nullptr, false, commit);
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
        const DbError failure = m_session.failure(r.get(), commit);
        logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', sql.left(2000));
        throw failure;
    }
    // A transaction a failed statement aborted answers COMMIT with ROLLBACK and no error: that
    // is no success to report.
    if (qstrcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0 && sql.trimmed().compare(u"COMMIT", Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("Le modifiche non sono state salvate: un passo dell'operazione non è riuscito e "
                                     "l'archivio l'ha annullata tutta."));
    // A table may have been dropped and made again: its columns are looked up anew. Only after
    // a change of tables: a transaction's begin, savepoints and commit keep what is known, so
    // a transaction does not spend its time (and the other workstations' patience) on the
    // catalogue.
    static const QRegularExpression ddl(QStringLiteral("\\b(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch()) {
        m_session.forgetOrigins();
    }
}

int PostgresEngine::changes() const { return m_session.changes; }

// The server's snapshot: any transaction that wrote and ended since, anywhere on the server,
// changed it. Within a transaction of this link nothing is taken as unchanged: its own writes
// leave the snapshot as it was, and may yet be rolled back.
QByteArray PostgresEngine::statoDati()
{
    if (!m_session.conn || m_session.inTransaction) return {};
    const auto st = prepare(QStringLiteral("SELECT txid_current_snapshot()::text"));
    if (!st->step()) return {};
    return QByteArray::number(m_apertura) + ':' + st->value(0).toString().toLatin1();
}

qint64 PostgresEngine::lastInsertId() const
{
    if (!m_session.conn) return 0;
    m_session.liberaLink();
    // The last value a sequence of this session gave; none yet is an error, answered 0. A
    // savepoint keeps a failed look-up from spoiling an open transaction; once a sequence
    // gave a value the session always has one, and the look-up is one round trip.
    const bool inTx = PQtransactionStatus(m_session.conn) == PQTRANS_INTRANS && !m_session.sequenceUsed;
    if (inTx) m_session.esegui("SAVEPOINT pella_lastval");
    Result r = m_session.esegui("SELECT lastval()");
    const bool ok = PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    // The row's key is lost with the link: the action cannot go on without it.
    if (!ok && PQstatus(m_session.conn) != CONNECTION_OK) throw m_session.failure(r.get());
    if (inTx) m_session.esegui(ok ? "RELEASE pella_lastval" : "ROLLBACK TO pella_lastval; RELEASE pella_lastval");
    if (ok) m_session.sequenceUsed = true;
    return ok ? strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10) : 0;
}

} // namespace db::pg

namespace db {

std::unique_ptr<Engine> createPostgresEngine(const std::function<QDateTime()> *now) { return std::make_unique<pg::PostgresEngine>(now); }

bool isServerAddress(const QString &location)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(postgres(ql)?://|(host|hostaddr|port|dbname|user|password|service)\\s*=)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(location).hasMatch();
}

QString serverAddressText(const ServerAddress &a)
{
    // Values in single quotes, with quotes and backslashes escaped, as libpq reads them.
    auto quoted = [](const QString &v) -> QString {
        QString e = v;
        e.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        return u'\'' + e + u'\'';
    };
    QStringList parts;
    if (!a.host.isEmpty()) parts << QStringLiteral("host=") + quoted(a.host);
    parts << QStringLiteral("port=%1").arg(a.port);
    if (!a.database.isEmpty()) parts << QStringLiteral("dbname=") + quoted(a.database);
    if (!a.user.isEmpty()) parts << QStringLiteral("user=") + quoted(a.user);
    parts << QStringLiteral("connect_timeout=10");
    return parts.join(u' ');
}

ServerAddress parseServerAddress(const QString &address)
{
    ServerAddress a;
    a.port = 0;
    if (!isServerAddress(address)) return a;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (error) PQfreemem(error);
    if (!options) return a;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val) continue;
        const QByteArray k(o->keyword);
        const QString v = QString::fromUtf8(o->val);
        if (k == "host") a.host = v;
        else if (k == "port") a.port = v.toInt();
        else if (k == "dbname") a.database = v;
        else if (k == "user") a.user = v;
    }
    PQconninfoFree(options);
    if (a.port <= 0) a.port = 5432; // the client library's own default
    return a;
}

} // namespace db
