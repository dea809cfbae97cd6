// A PostgreSQL statement: its parameters bound as text, run (a read once more on a link opened
// again), its values typed by their columns.
#include "DateTimeText.h"
#include "PostgresIstruzione.h"
#include "ViaggiServer.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace db::pg {

namespace {

// Type ids of PostgreSQL's built-in types (pg_type.oid), fixed by the server.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
};

// An integer as the server writes it (a minus perhaps, then digits), read without the C library's
// locale and base handling: a list's keys are most of what a sort reads.
qint64 interoScritto(const char *t)
{
    const bool meno = *t == '-';
    quint64 v = 0;
    for (const char *c = t + (meno ? 1 : 0); *c >= '0' && *c <= '9'; ++c) v = v * 10 + quint64(*c - '0');
    return meno ? qint64(0 - v) : qint64(v);
}

} // namespace

// Statements whose success writes nothing (a read, a setting, a savepoint's bookkeeping), by the
// server's command tag.
bool writesNothing(const char *commandTag)
{
    static const char *const reads[] = {"SELECT", "SHOW", "SET", "SAVEPOINT", "RELEASE", "ROLLBACK", "BEGIN"};
    for (const char *r : reads)
        if (qstrncmp(commandTag, r, qstrlen(r)) == 0) return true;
    return false;
}

PostgresStatement::PostgresStatement(Session *session, const QString &sql) : m_session(session), m_scritta(sql)
{
    m_sql = numberParameters(sql, &m_names).toUtf8();
    m_asksClock = m_sql.contains("acc_now(") || m_sql.contains("acc_date(");
    static const QRegularExpression lettura(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    m_lettura = lettura.match(sql).hasMatch();
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    m_ddl = !m_lettura && ddl.match(sql).hasMatch();
    m_values.resize(m_names.size());
    m_null.assign(m_names.size(), true);
}

void PostgresStatement::bind(int index1, const QVariant &v)
{
    if (index1 < 1 || index1 > m_names.size()) throw DbError(QStringLiteral("Parametro %1 inesistente").arg(index1));
    const int i = index1 - 1;
    m_null[i] = v.isNull();
    if (v.isNull()) return;
    switch (v.typeId()) {
    case QMetaType::Bool:
        m_values[i] = v.toBool() ? "1" : "0";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number, as the server writes it.
        m_values[i] = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QString c = toCanonicalValue(v).toString();
        m_null[i] = c.isEmpty();
        m_values[i] = c.toUtf8();
        break;
    }
    case QMetaType::QByteArray:
        // Bytes travel in bytea's hex form: raw, a zero byte would end the value and
        // a backslash would be read as an escape.
        m_values[i] = "\\x" + v.toByteArray().toHex();
        break;
    default:
        m_values[i] = v.toString().toUtf8();
    }
}

bool PostgresStatement::step()
{
    if (!forma()) run();
    if (m_lettura) {
        const bool riga = prossimaRiga();
        if (riga) {
            m_flusso.riga();
            detail::rigaLetta(columnCount());
        } else {
            m_flusso.fine();
        }
        return riga;
    }
    if (m_row + 1 >= PQntuples(m_result.get())) {
        m_row = PQntuples(m_result.get());
        m_flusso.fine();
        return false;
    }
    ++m_row;
    m_flusso.riga();
    detail::rigaLetta(columnCount());
    return true;
}

void PostgresStatement::reset()
{
    m_flusso.fine();
    scarta();
    m_result.reset();
    m_row = -1;
    m_null.assign(m_names.size(), true);
}

QVariant PostgresStatement::value(int col) const
{
    const char *t = nullptr;
    int len = 0;
    if (!cella(col, t, len)) return QVariant();
    switch (PQftype(forma(), col)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(interoScritto(t));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(QByteArray::fromRawData(t, len).toDouble());
    case kBool:
        return QVariant(qint64(t[0] == 't' ? 1 : 0));
    case kBytea: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(t), &size);
        const QByteArray b(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return QVariant(b);
    }
    case kTimestamp:
    case kTimestampTz:
        // The canonical text the program stores: no fractions of a second.
        return QVariant(QString::fromUtf8(t, std::min(len, 19)));
    default:
        return QVariant(QString::fromUtf8(t, len));
    }
}

EngineStatement::Number PostgresStatement::number(int col) const
{
    const char *t = nullptr;
    int len = 0;
    if (!cella(col, t, len)) return {};
    switch (PQftype(forma(), col)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return {Number::Integer, interoScritto(t), 0};
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return {Number::Real, 0, QByteArray::fromRawData(t, len).toDouble()};
    case kBool:
        return {Number::Integer, t[0] == 't' ? 1 : 0, 0};
    default:
        return {Number::Other, 0, 0};
    }
}

bool PostgresStatement::testoUtf8(int col, const char *&t, int &len) const
{
    if (!cella(col, t, len)) return false;
    switch (PQftype(forma(), col)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
    case kBool:
    case kBytea:
        return false;
    case kTimestamp:
    case kTimestampTz:
        len = std::min(len, 19); // as value() gives it
        return true;
    default:
        return true;
    }
}

void PostgresStatement::readRow(QVariant *row)
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) row[i] = value(i);
}

QString PostgresStatement::declaredType(int col) const
{
    if (const ColumnOrigin *o = originOf(col)) return o->type;
    switch (PQftype(result(), col)) {
    case kInt2:
    case kInt4:
    case kInt8:
        return QStringLiteral("INTEGER");
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("DOUBLE");
    case kBool:
        return QStringLiteral("BOOLEAN");
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return QStringLiteral("DATETIME");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QString(); // an expression: typed by its values
    }
}

QString PostgresStatement::originTable(int col) const
{
    const ColumnOrigin *o = originOf(col);
    return o ? o->table : QString();
}

QString PostgresStatement::originColumn(int col) const
{
    const ColumnOrigin *o = originOf(col);
    return o ? o->column : QString();
}

const PGresult *PostgresStatement::result() const
{
    if (!forma()) const_cast<PostgresStatement *>(this)->run();
    return forma();
}

const ColumnOrigin *PostgresStatement::originOf(int col) const
{
    const PGresult *r = result();
    return m_session->origin(PQftable(r, col), PQftablecol(r, col));
}

// A read outside a transaction whose link is found broken when it is sent (the server
// restarted, the backend ended, and the socket's news not there yet) is run once more on a
// link opened again: reading twice changes nothing. A write is not: it may have been done.
void PostgresStatement::run()
{
    try {
        runOnce();
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::ConnectionLost || !m_lettura || m_session->inTransaction || !m_session->broken
            || !m_ritentabile || !detail::reteAttiva(Rete::RiletturaSuNuovoCollegamento))
            throw;
        runOnce();
    }
}

void PostgresStatement::runOnce()
{
    m_ritentabile = false;
    const bool lettura = m_lettura && !m_session->inTransaction;
    m_session->ready(lettura);
    if (m_asksClock) handOverClock();
    if (const auto *osserva = detail::osservatoreIstruzioni()) {
        QVariantList valori;
        for (qsizetype i = 0; i < m_names.size(); ++i)
            valori << (m_null[i] ? QVariant() : QVariant(QString::fromUtf8(m_values[i])));
        (*osserva)(m_scritta, valori);
    }
    if (detail::scrittureFuoriTransazioneOsservate() && !m_session->inTransaction && detail::scriveRighe(m_scritta)) {
        QVariantList valori;
        for (qsizetype i = 0; i < m_names.size(); ++i)
            valori << (m_null[i] ? QVariant() : QVariant(QString::fromUtf8(m_values[i])));
        detail::scritturaFuoriTransazione(m_scritta, valori);
    }
    std::vector<const char *> values(m_names.size());
    std::vector<int> lengths(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        values[i] = m_null[i] ? nullptr : m_values[i].constData();
        lengths[i] = int(m_values[i].size());
    }
    if (m_lettura) {
        avvia(values.data(), lengths.data(), lettura);
        return;
    }
    if (m_ddl) m_session->forgetOrigins();
    // Past the bound esegui throws: no answer, so no second try.
    Result r = m_session->esegui(m_sql.constData(), int(m_names.size()), values.data(), lengths.data(), lettura);
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const DbError failure = m_session->failure(r.get(), false, lettura);
        logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', QString::fromUtf8(m_sql));
        m_ritentabile = true;
        ricordaSeAttesa(failure);
        throw failure;
    }
    if (m_session->inTransaction && !writesNothing(PQcmdStatus(r.get()))) m_session->wrote = true;
    m_session->changes = atoi(PQcmdTuples(r.get()));
    detail::righeTenute(PQntuples(r.get()));
    m_result = std::move(r);
    m_row = -1;
}

// A row another session holds, met inside a transaction: the transaction gives up (its lock
// bound is short) and this statement, with its values, is what waits for the row outside it.
void PostgresStatement::ricordaSeAttesa(const DbError &failure)
{
    if (failure.attesaBlocco() && m_session->inTransaction) m_session->rigaTenuta = Session::RigaTenuta{m_sql, m_values, m_null};
}

// Date() and Now() answer the program's clock: handed to the server before the statement.
void PostgresStatement::handOverClock()
{
    const QDateTime now = (m_session->now && *m_session->now) ? (*m_session->now)() : QDateTime::currentDateTime();
    const QByteArray text = canonicalDateTime(now).toUtf8();
    const char *values[] = {text.constData()};
    Result r = m_session->esegui("SELECT set_config('pella.adesso', $1, false)", 1, values, nullptr,
                                 m_lettura && !m_session->inTransaction);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        m_ritentabile = true;
        throw m_session->failure(r.get(), false, m_lettura && !m_session->inTransaction);
    }
}

} // namespace db::pg
