#include "Engine.h"
#include "DbError.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <utility>

#include <QLoggingCategory>

namespace db {

namespace {

// ":id", "id" and ":ID" name the same parameter.
QStringView bareName(const QString &name)
{
    QStringView v(name);
    if (!v.isEmpty() && (v[0] == u':' || v[0] == u'@' || v[0] == u'$')) v = v.mid(1);
    return v;
}

} // namespace

void setParam(Params &params, const QString &name, const QVariant &value)
{
    for (Param &p : params) {
        if (bareName(p.name).compare(bareName(name), Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    params.append({name, value});
}

void EngineStatement::bind(const QString &name, const QVariant &value)
{
    const QStringView wanted = bareName(name);
    bool found = false;
    for (int i = 1, n = parameterCount(); i <= n; ++i) {
        const QString p = parameterName(i);
        if (!p.isEmpty() && bareName(p).compare(wanted, Qt::CaseInsensitive) == 0) {
            bind(i, value);
            found = true;
        }
    }
    if (!found) throw DbError(QStringLiteral("Il parametro :%1 non compare nell'istruzione SQL").arg(wanted));
}

EngineStatement::Number EngineStatement::number(int col) const
{
    const QVariant v = value(col);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::LongLong: return {Number::Integer, v.toLongLong(), 0};
    case QMetaType::Double: return {Number::Real, 0, v.toDouble()};
    default: return {Number::Other, 0, 0};
    }
}

void EngineStatement::numbers(int count, Number *out) const
{
    for (int i = 0; i < count; ++i) out[i] = number(i);
}

void EngineStatement::bindAll(const Params &params)
{
    for (const Param &p : params) bind(p.name, p.value);
    for (int i = 1, n = parameterCount(); i <= n; ++i) {
        const QString p = parameterName(i);
        if (p.isEmpty()) continue;
        const QStringView name = bareName(p);
        const bool given = std::any_of(params.begin(), params.end(), [name](const Param &g) {
            return bareName(g.name).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!given) throw DbError(QStringLiteral("Manca il valore del parametro :%1 dell'istruzione SQL").arg(name));
    }
}

Q_LOGGING_CATEGORY(registroDb, "pella.db")

void logStatement(const QString &failure, const QString &sql)
{
    qCWarning(registroDb).noquote() << failure << "\n  istruzione:" << sql;
}

void logFailure(const QString &failure) { qCWarning(registroDb).noquote() << failure; }

namespace {
thread_local OsservatoreIstruzioni t_osservatore;
// Key-reading transactions and savepoints open on this thread.
thread_local int t_lettureAChiave = 0;
OsservatoreIstruzioni g_lettureAChiave;
// What the engines call while either observer listens: the thread's own, then the process's
// one inside a key-reading transaction.
thread_local const OsservatoreIstruzioni t_entrambi = [](const QString &sql, const QVariantList &valori) {
    if (t_osservatore) t_osservatore(sql, valori);
    if (t_lettureAChiave > 0 && g_lettureAChiave) g_lettureAChiave(sql, valori);
};
} // namespace

OsservatoreIstruzioni osservaIstruzioni(OsservatoreIstruzioni osservatore) { return std::exchange(t_osservatore, std::move(osservatore)); }

OsservatoreIstruzioni osservaLetturePerChiave(OsservatoreIstruzioni osservatore)
{
    return std::exchange(g_lettureAChiave, std::move(osservatore));
}

const OsservatoreIstruzioni *detail::osservatoreIstruzioni()
{
    if (!t_osservatore && !(t_lettureAChiave > 0 && g_lettureAChiave)) return nullptr;
    return &t_entrambi;
}

void detail::lettureAChiave(int passo) { t_lettureAChiave += passo; }

namespace {
OsservatoreIstruzioni g_scrittureFuori;
std::atomic<bool> g_scrittureFuoriAttivo{false};
} // namespace

OsservatoreIstruzioni osservaScrittureFuoriTransazione(OsservatoreIstruzioni osservatore)
{
    g_scrittureFuoriAttivo = bool(osservatore);
    return std::exchange(g_scrittureFuori, std::move(osservatore));
}

bool detail::scrittureFuoriTransazioneOsservate() { return g_scrittureFuoriAttivo.load(std::memory_order_relaxed); }

bool detail::scriveRighe(const QString &sql)
{
    static const QRegularExpression scrive(QStringLiteral("^\\s*(insert|update|delete|replace)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scrive.match(sql).hasMatch();
}

namespace {
thread_local int t_scrittureEsenti = 0;
} // namespace

void detail::esentaScritture(int passo) { t_scrittureEsenti += passo; }

void detail::scritturaFuoriTransazione(const QString &sql, const QVariantList &valori)
{
    if (t_scrittureEsenti == 0 && g_scrittureFuori) g_scrittureFuori(sql, valori);
}

QString Engine::quoteName(const QString &name) const { return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"'; }

} // namespace db
