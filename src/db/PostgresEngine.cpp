// The PostgreSQL engine: with the rooms PostgresInterno.h names, the only place that calls libpq.
// A shared database for several workstations; the program's values travel as text both ways.
// Here its door: the engine made, statements prepared, the server's own SQL run as it is, the
// last key given and the server's snapshot, and the server's addresses read and written.
#include "PostgresInterno.h"
#include "PostgresIstruzione.h"

#include <QRegularExpression>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>

namespace db::pg {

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
