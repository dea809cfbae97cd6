#include "Engine.h"
#include "DbError.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include <QHash>
#include <QLoggingCategory>
#include <QUrl>

namespace db {

namespace {

// ":id", "id" and ":ID" name the same parameter.
QStringView bareName(const QString &name)
{
    QStringView v(name);
    if (!v.isEmpty() && (v[0] == u':' || v[0] == u'@' || v[0] == u'$')) v = v.mid(1);
    return v;
}

// Where the password of an address is written: each stretch of the address that holds it, and
// the password itself as the client library reads it.
struct PasswordScritta {
    QList<std::pair<qsizetype, qsizetype>> tratti; // start, length in the address
    QStringList valori;
};

// One value of a keyword/value text as the client library reads it: its stretch in the text
// (quotes included), and the value itself with the stretch each of its characters takes there
// (two characters for one escaped with a backslash).
struct ValoreScritto {
    QString chiave;
    qsizetype inizio = 0, fine = 0;
    QString testo;
    QList<std::pair<qsizetype, qsizetype>> posti;
};

// The values of `testo`, read as libpq reads "keyword=value ...": a value in single quotes up to
// the next quote not escaped (to the end when never closed), or up to the next blank; a backslash
// escapes the character after it in both. An unquoted password is taken up to the next
// "keyword=", so that a password with a space (which the library refuses, quoting its second
// word) is hidden whole.
QList<ValoreScritto> valoriScritti(const QString &testo)
{
    static const QRegularExpression prossimaChiave(QStringLiteral("\\s+[A-Za-z_]+\\s*="));
    QList<ValoreScritto> out;
    const qsizetype n = testo.size();
    qsizetype i = 0;
    // One character of the value, escaped or not, up to `limite`.
    const auto prendi = [&testo, &i](ValoreScritto &v, qsizetype limite) {
        const qsizetype da = i;
        if (testo[i] == u'\\' && i + 1 < limite) ++i;
        v.testo += testo[i++];
        v.posti.append({da, i});
    };
    while (i < n) {
        while (i < n && testo[i].isSpace()) ++i;
        const qsizetype k = i;
        while (i < n && testo[i] != u'=' && !testo[i].isSpace()) ++i;
        ValoreScritto v;
        v.chiave = testo.mid(k, i - k);
        while (i < n && testo[i].isSpace()) ++i;
        if (i >= n || testo[i] != u'=') continue; // a word without a value: the library refuses it
        ++i;
        while (i < n && testo[i].isSpace()) ++i;
        v.inizio = i;
        const bool password = v.chiave.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
        if (i < n && testo[i] == u'\'') {
            ++i;
            while (i < n && testo[i] != u'\'') prendi(v, n);
            if (i < n) ++i; // the closing quote
            v.fine = i;
        } else if (password) {
            const QRegularExpressionMatch m = prossimaChiave.match(testo, i);
            const qsizetype limite = m.hasMatch() ? m.capturedStart() : n;
            while (i < limite) prendi(v, limite);
            while (!v.testo.isEmpty() && v.testo.back().isSpace()) {
                v.testo.chop(1);
                v.posti.removeLast();
            }
            v.fine = v.posti.isEmpty() ? v.inizio : v.posti.back().second;
        } else {
            while (i < n && !testo[i].isSpace()) prendi(v, n);
            v.fine = i;
        }
        out << v;
    }
    return out;
}

void aggiungiValore(PasswordScritta &p, const QString &v)
{
    if (!v.isEmpty() && !p.valori.contains(v)) p.valori << v;
}

// The passwords of a keyword/value text (`posti`: the stretch of the address each character of
// `testo` takes; null when `testo` is the address): each "password=" value's stretch and text,
// and those of every value that holds "password=" itself, read again: a password typed into
// another field (the user's name, the server's) reaches the library's words inside that value.
void aggiungiChiavi(PasswordScritta &p, const QString &testo, const QList<std::pair<qsizetype, qsizetype>> *posti)
{
    const auto nellIndirizzo = [posti](qsizetype da, qsizetype a) -> std::pair<qsizetype, qsizetype> {
        if (!posti) return {da, a};
        return {(*posti)[da].first, (*posti)[a - 1].second};
    };
    for (const ValoreScritto &v : valoriScritti(testo)) {
        if (v.chiave.compare(QLatin1String("password"), Qt::CaseInsensitive) != 0) {
            if (!v.testo.contains(QLatin1String("password"), Qt::CaseInsensitive)) continue;
            QList<std::pair<qsizetype, qsizetype>> dentro;
            for (const auto &c : v.posti) dentro << nellIndirizzo(c.first, c.second);
            aggiungiChiavi(p, v.testo, &dentro);
            continue;
        }
        if (v.fine <= v.inizio) continue;
        const auto tratto = nellIndirizzo(v.inizio, v.fine);
        p.tratti.append({tratto.first, tratto.second - tratto.first});
        aggiungiValore(p, testo.mid(v.inizio, v.fine - v.inizio));
        aggiungiValore(p, v.testo);
        // The library quotes the words of a value it could not read one by one.
        for (const QString &parola : v.testo.split(u' ', Qt::SkipEmptyParts))
            if (parola.size() >= 3) aggiungiValore(p, parola);
    }
}

PasswordScritta passwordScritta(const QString &address)
{
    PasswordScritta p;
    // In an address of this form quotes are the password's own characters: with them and
    // without, it is hidden.
    auto aggiungi = [&p](const QString &v) {
        aggiungiValore(p, v);
        if (v.size() > 2 && v.startsWith(u'\'') && v.endsWith(u'\'')) aggiungiValore(p, v.mid(1, v.size() - 2));
    };
    static const QRegularExpression uri(QStringLiteral("^\\s*postgres(ql)?://"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch schema = uri.match(address);
    if (schema.hasMatch()) {
        // user:password@host: the user's part ends at the last "@" before the query (a password
        // written without percent-encoding may hold "/", "?" or "@" itself).
        const qsizetype inizio = schema.capturedEnd();
        const qsizetype query = address.indexOf(u'?', inizio);
        qsizetype chiocciola = query < 0 ? -1 : address.lastIndexOf(u'@', query);
        if (chiocciola < inizio) chiocciola = address.lastIndexOf(u'@');
        if (chiocciola > inizio) {
            const qsizetype duePunti = address.indexOf(u':', inizio);
            if (duePunti >= 0 && duePunti < chiocciola) {
                p.tratti.append({duePunti + 1, chiocciola - duePunti - 1});
                const QString v = address.mid(duePunti + 1, chiocciola - duePunti - 1);
                aggiungi(v);
                aggiungi(QUrl::fromPercentEncoding(v.toUtf8()));
            }
        }
        static const QRegularExpression parametro(QStringLiteral("[?&]password=([^&#]*)"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = parametro.globalMatch(address, inizio); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            p.tratti.append({m.capturedStart(1), m.capturedLength(1)});
            aggiungi(m.captured(1));
            aggiungi(QUrl::fromPercentEncoding(m.captured(1).toUtf8()));
        }
        return p;
    }
    aggiungiChiavi(p, address, nullptr);
    return p;
}

} // namespace

QString indirizzoVisibile(const QString &address)
{
    const PasswordScritta p = passwordScritta(address);
    QString out = address;
    // From the last stretch back, so that the earlier ones keep their place.
    for (auto it = p.tratti.crbegin(); it != p.tratti.crend(); ++it) out.replace(it->first, it->second, QStringLiteral("***"));
    return out;
}

QString senzaPassword(const QString &text, const QString &address)
{
    PasswordScritta p = passwordScritta(address);
    if (p.valori.isEmpty()) return text;
    QString out = text;
    out.replace(address, indirizzoVisibile(address));
    std::sort(p.valori.begin(), p.valori.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &v : std::as_const(p.valori)) out.replace(v, QStringLiteral("***"));
    return out;
}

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
    // The statement's names read once, each known by its case-folded form: a statement of many
    // parameters (a multi-row insert) binds in time linear in them.
    struct Posto {
        QString nome; // as written, for the message
        QList<int> indici;
        bool dato = false;
    };
    QHash<QString, Posto> posti;
    for (int i = 1, n = parameterCount(); i <= n; ++i) {
        const QString p = parameterName(i);
        if (p.isEmpty()) continue;
        const QStringView nome = bareName(p);
        Posto &posto = posti[nome.toString().toCaseFolded()];
        if (posto.nome.isEmpty()) posto.nome = nome.toString();
        posto.indici << i;
    }
    for (const Param &p : params) {
        const QStringView wanted = bareName(p.name);
        const auto it = posti.find(wanted.toString().toCaseFolded());
        if (it == posti.end()) throw DbError(QStringLiteral("Il parametro :%1 non compare nell'istruzione SQL").arg(wanted));
        for (int i : std::as_const(it->indici)) bind(i, p.value);
        it->dato = true;
    }
    // The first one the statement names without a value is told.
    const Posto *manca = nullptr;
    for (const Posto &posto : std::as_const(posti))
        if (!posto.dato && (!manca || posto.indici.first() < manca->indici.first())) manca = &posto;
    if (manca) throw DbError(QStringLiteral("Manca il valore del parametro :%1 dell'istruzione SQL").arg(manca->nome));
}

Q_LOGGING_CATEGORY(registroDb, "pella.db")

void logStatement(const QString &failure, const QString &sql)
{
    detail::istruzioneFallita(sql);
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

namespace {
thread_local LettoDalMotore t_letto;
} // namespace

LettoDalMotore lettoDalMotore() { return t_letto; }

void detail::rigaLetta(int colonne)
{
    ++t_letto.righe;
    t_letto.valori += quint64(colonne);
}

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

namespace {
std::atomic<bool> g_reteSpenta[2] = {false, false};
} // namespace

bool disattivaRete(Rete rete, bool disattivata) { return g_reteSpenta[int(rete)].exchange(disattivata); }

bool detail::reteAttiva(Rete rete) { return !g_reteSpenta[int(rete)].load(std::memory_order_relaxed); }

quint64 Engine::nuovaApertura()
{
    static std::atomic<quint64> aperture{0};
    return ++aperture;
}

QString Engine::quoteName(const QString &name) const { return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"'; }

QString Engine::sommaCentesimi(const QString &colonna) const
{
    const QString cent = QStringLiteral("round(%1 * 100)").arg(colonna);
    return QStringLiteral("case when max(abs(%1 * 100 - %2)) > 0.000001 then null else coalesce(sum(%2), 0) end").arg(colonna, cent);
}

QVariant Engine::keyList(const QList<qint64> &keys) const
{
    QByteArray text("[");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i) text += ',';
        text += QByteArray::number(keys[i]);
    }
    text += ']';
    return QString::fromLatin1(text);
}

namespace {

// Multi-row INSERTs: one round trip for each batch of rows, not for each row.
class InsertWriter final : public Engine::BulkWriter {
public:
    InsertWriter(Engine &engine, const QString &table, const QStringList &columns)
        : m_engine(engine), m_columns(int(columns.size())), m_perBatch(std::max(1, 4000 / std::max(1, m_columns)))
    {
        QStringList quoted;
        for (const QString &c : columns) quoted << engine.quoteName(c);
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(engine.quoteName(table), quoted.join(u','));
        QStringList marks;
        for (int i = 0; i < m_columns; ++i) marks << QStringLiteral("?");
        m_oneRow = u'(' + marks.join(u',') + u')';
        m_pending.reserve(size_t(m_perBatch) * size_t(m_columns));
    }

    void row(const QVariant *values) override
    {
        m_pending.insert(m_pending.end(), values, values + m_columns);
        if (m_pending.size() == size_t(m_perBatch) * size_t(m_columns)) flush();
    }

    qint64 finish() override
    {
        flush();
        return m_written;
    }

private:
    std::unique_ptr<EngineStatement> statementFor(int rows)
    {
        QStringList all;
        for (int r = 0; r < rows; ++r) all << m_oneRow;
        return m_engine.prepare(m_head + all.join(u','));
    }

    void flush()
    {
        const int rows = m_columns ? int(m_pending.size() / size_t(m_columns)) : 0;
        if (rows == 0) return;
        std::unique_ptr<EngineStatement> partial;
        EngineStatement *st;
        if (rows == m_perBatch) {
            if (!m_full) m_full = statementFor(m_perBatch);
            st = m_full.get();
        } else {
            partial = statementFor(rows);
            st = partial.get();
        }
        for (size_t i = 0; i < m_pending.size(); ++i) st->bind(int(i) + 1, m_pending[i]);
        st->step();
        st->reset();
        m_written += rows;
        m_pending.clear();
    }

    Engine &m_engine;
    int m_columns;
    int m_perBatch;
    QString m_head;
    QString m_oneRow;
    std::unique_ptr<EngineStatement> m_full;
    std::vector<QVariant> m_pending;
    qint64 m_written = 0;
};

} // namespace

std::unique_ptr<Engine::BulkWriter> Engine::bulkWriter(const QString &table, const QStringList &columns)
{
    return std::make_unique<InsertWriter>(*this, table, columns);
}

// On a file: the statements as they are, run with the stock sqlite3 and the program's extension.
QString Engine::comeRifareTabelle(const QStringList &, const QStringList &istruzioni)
{
    return QStringLiteral("con il programma chiuso, con sqlite3 e l'estensione del programma sull'archivio (README, come per "
                          "controllarlo),\n\n%1")
        .arg(istruzioni.join(QStringLiteral(";\n")) + u';');
}

// On a file there is no server and no other workstation of its own: whoever holds the file is
// another program, or another user, that opened it.
QString Engine::chiTieneIDati(qint64 secondi) const
{
    return QStringLiteral("Un altro programma, o un altro utente, tiene occupato il file dell'archivio da %1 %2 (sta "
                          "completando un'operazione lunga, oppure si è bloccato: in tal caso chiuderlo)")
        .arg(secondi)
        .arg(secondi == 1 ? QStringLiteral("secondo") : QStringLiteral("secondi"));
}

} // namespace db
