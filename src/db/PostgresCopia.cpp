// The PostgreSQL engine's bulk copy: rows sent with COPY ... FROM STDIN, an empty table's own
// indexes built again once its rows are in.
#include "DateTimeText.h"
#include "PostgresInterno.h"
#include "ViaggiServer.h"

#include <QLocale>
#include <libpq-fe.h>
#include <memory>
#include <utility>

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

} // namespace db::pg
