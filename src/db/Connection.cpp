/*
 * Connection wraps one engine, SQLite for a path or PostgreSQL for a server address, and keeps its
 * own state above it. It holds a bounded cache of Access-to-native SQL translations, and a cache
 * of table descriptions that is emptied when a statement changes the schema. It also holds the
 * transaction depth that Transaction sets, and a stack of undo callbacks, each tagged with the
 * depth at which it was registered. rolledBack and committed trim or relabel that stack, and
 * uncertain outcomes are stored through undos that act only during a rollback marked uncertain.
 * AttesaLunga widens the engine's server waits for its own lifetime.
 */
#include "Connection.h"

#include "AccessSql.h"
#include "DbError.h"
#include "Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace db {

namespace {

// Distinct statements whose translation is kept; the program has a few hundred. Past this
// the cache starts again rather than grow with statements built around changing values.
constexpr qsizetype kMaxTranslations = 512;

// Only the first space-separated word counts: "  CREATE INDEX i ON t(x)" trims and lowers to
// "create".
bool changesSchema(const QString &nativeSql)
{
    const QString head = nativeSql.trimmed().section(u' ', 0, 0).toLower();
    return head == u"create" || head == u"alter" || head == u"drop";
}

} // namespace

// Only a file path is split: the text before the first newline is the engine's Italian sentence;
// the whole text, with newlines made spaces, goes to parole. With no newline, the general sentence
// stands in, and a server's text passes unchanged with parole untouched.
QString messaggioApertura(const QString &path, const QString &error, QString *parole)
{
    // A password written in the address is shown nowhere, in the message nor in the words.
    QString frase = senzaPassword(error.trimmed(), path);
    if (!isServerAddress(path)) {
        const qsizetype a = frase.indexOf(u'\n');
        if (parole) *parole = QString(frase).replace(u'\n', u' ');
        frase = a < 0 ? QStringLiteral("Il file non si può aprire come archivio: controllare che sia l'archivio del programma e che "
                                       "la sua cartella sia raggiungibile; se lo è, avvisare l'assistenza.")
                      : frase.left(a).trimmed();
    }
    return QStringLiteral("Impossibile aprire il database %1:\n%2").arg(QDir::toNativeSeparators(indirizzoVisibile(path)), frase);
}

// The archive counts as open when it, or an existing -journal, -wal or -shm beside it, grants
// group or others read or write.
QString avvisoArchivioAperto(const QString &path)
{
    if (path.isEmpty() || isServerAddress(path)) return {};
    const QFileInfo archivio(path);
    if (!archivio.isFile()) return {};
    constexpr QFile::Permissions altri = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    bool aperto = false;
    for (const QString &f : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo i(path + f);
        if (i.exists() && (i.permissions() & altri)) aperto = true;
    }
    // A folder only its owner may enter closes what it holds.
    if (!aperto || !(QFileInfo(archivio.absolutePath()).permissions() & (QFile::ExeGroup | QFile::ExeOther))) return {};
    // Each single quote in the path becomes '\'' inside the shell quoting, so O'Neil is written
    // 'O'\''Neil'.
    return QStringLiteral("L'archivio %1 può essere letto anche dagli altri utenti di questo computer: i clienti, le fatture "
                          "e il personale sono visibili a chiunque vi acceda.\nPer riservarlo al proprio utente chiudere il "
                          "programma e dare in un terminale il comando:\nchmod 600 '%2'*")
        .arg(QDir::toNativeSeparators(archivio.absoluteFilePath()),
             QDir::toNativeSeparators(archivio.absoluteFilePath()).replace(u'\'', QLatin1String("'\\''")));
}

// m_now is passed by address, so a later setNow reaches the engine without re-creating it.
Connection::Connection() : m_engine(createSqliteEngine(&m_now)) {}

Connection::~Connection() { close(); }

bool Connection::open(const QString &path) { return apri(path, false); }

bool Connection::openToRead(const QString &path) { return apri(path, true); }

bool Connection::apri(const QString &path, bool soloLettura)
{
    // Closing first clears the metadata cache, the undo stack and the depth, whatever the outcome
    // of the opening.
    close();
    m_error.clear();
    // A server address opens the shared database on PostgreSQL, a path the SQLite file.
    const bool server = isServerAddress(path);
    // The engine is replaced only when the kind of address changes; the interruption callback
    // lives on the engine, so a new one must be given it again.
    if (server != m_onServer) {
        m_engine = server ? createPostgresEngine(&m_now) : createSqliteEngine(&m_now);
        m_onServer = server;
        if (m_interruzione) m_engine->setInterruzione(m_interruzione);
    }
    // On failure m_path stays empty, since close cleared it, and m_error holds the engine's
    // reason.
    if (!(soloLettura ? m_engine->openToRead(path, &m_error) : m_engine->open(path, &m_error))) return false;
    m_path = path;
    // What another archive may hold tells nothing of this one: the same record's key here is
    // another record.
    if (path != m_archivioEsiti) {
        m_esitiIncerti.clear();
        m_archivioEsiti = path;
    }
    return true;
}

void Connection::close()
{
    m_tables.clear();
    m_txDepth = 0;
    m_undo.clear();
    m_engine->close();
    m_path.clear();
}

void Connection::setInterruzione(std::function<bool()> interruzione)
{
    m_interruzione = std::move(interruzione);
    m_engine->setInterruzione(m_interruzione);
}

QString Connection::translate(const QString &accessSql)
{
    auto it = m_translations.constFind(accessSql);
    if (it != m_translations.constEnd()) return *it;
    const QString native = AccessSql::translate(accessSql);
    // The whole cache is dropped at 512 entries before the insert, so it never holds more than
    // 512.
    if (m_translations.size() >= kMaxTranslations) m_translations.clear();
    m_translations.insert(accessSql, native);
    return native;
}

int Connection::execute(const QString &accessSql, const Params &params)
{
    return esegui(translate(accessSql), params);
}

int Connection::esegui(const QString &native, const Params &params)
{
    const auto st = m_engine->prepare(native);
    st->bindAll(params);
    // Stepping through every row, discarding them, runs the statement to its end before changes()
    // is read.
    while (st->step()) {
    }
    if (changesSchema(native)) clearMetadataCache();
    return m_engine->changes();
}

void Connection::executeNative(const QString &sql)
{
    m_engine->executeScript(sql);
    static const QRegularExpression ddl(QStringLiteral("\\b(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    // The whole script is searched, so the word anywhere, even inside a string, clears the cache;
    // the cost is only reading the descriptions again.
    if (sql.contains(ddl)) clearMetadataCache();
}

QVariant Connection::scalar(const QString &accessSql, const Params &params)
{
    const auto st = m_engine->prepare(translate(accessSql));
    st->bindAll(params);
    // No row gives a null QVariant, the same as a row whose first value is NULL.
    return st->step() ? st->value(0) : QVariant();
}

void Connection::lockForNumbering(const QString &name)
{
    if (m_txDepth == 0) throw DbError(QStringLiteral("La numerazione %1 va bloccata dentro una transazione").arg(name));
    m_engine->lockForNumbering(name);
}

bool Connection::holdRow(const QString &table, const QString &keyColumn, const QVariant &key)
{
    if (m_txDepth == 0) throw DbError(QStringLiteral("La riga di %1 va tenuta dentro una transazione").arg(table));
    // Names are quoted by the engine and the key is bound; the engine appends its own holding
    // clause.
    const auto st = m_engine->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3")
                                          .arg(m_engine->quoteName(table), m_engine->quoteName(keyColumn), m_engine->holdRowClause()));
    st->bind(1, key);
    return st->step();
}

int Connection::takeRows(const QString &accessSelect, const Params &params, bool soloLibere)
{
    if (m_txDepth == 0) throw DbError(QStringLiteral("Le righe vanno prese dentro una transazione"));
    const auto st = m_engine->prepare(translate(accessSelect) + (soloLibere ? m_engine->takeFreeRowsClause() : m_engine->takeRowsClause()));
    st->bindAll(params);
    int rows = 0;
    while (st->step()) ++rows;
    return rows;
}

void Connection::onRollback(std::function<void()> undo)
{
    // Outside a transaction the undo is dropped, since nothing there can be rolled back.
    if (m_txDepth > 0) m_undo.append({m_txDepth, std::move(undo)});
}

void Connection::rolledBack(int level, bool esitoIncerto)
{
    m_annullamentoIncerto = esitoIncerto;
    // The scope guard resets the flag even when an undo throws, so it is true only during this
    // loop.
    const auto fine = qScopeGuard([this] { m_annullamentoIncerto = false; });
    // With undos registered at depths 1, 2 and 2, rolledBack(1) runs the two depth-2 ones, newest
    // first, and keeps the depth-1 one.
    while (!m_undo.isEmpty() && m_undo.last().first > level) {
        const auto undo = m_undo.takeLast().second;
        undo();
    }
}

void Connection::committed(int level)
{
    if (level == 0) {
        m_undo.clear();
        return;
    }
    // A released savepoint's work now belongs to the transaction around it.
    for (auto &u : m_undo)
        if (u.first > level) u.first = level;
}

namespace {
// The action is lowered and the key taken as text, so "Salva" with 5 and "salva" with "5" share
// one entry.
QString voceEsito(const QString &azione, const QVariant &chiave) { return azione.toLower() + u'\n' + chiave.toString(); }
} // namespace

void Connection::ricordaSeIncerto(const QString &azione, const QVariant &chiave, const QVariant &dati)
{
    const QString voce = voceEsito(azione, chiave);
    onRollback([this, voce, dati] {
        // A plain rollback or a commit leaves no entry; only a rollback flagged uncertain stores
        // the data.
        if (m_annullamentoIncerto) m_esitiIncerti.insert(voce, dati);
    });
}

std::optional<QVariant> Connection::esitoIncerto(const QString &azione, const QVariant &chiave) const
{
    const auto it = m_esitiIncerti.constFind(voceEsito(azione, chiave));
    if (it == m_esitiIncerti.constEnd()) return std::nullopt;
    return *it;
}

void Connection::dimenticaEsitoIncerto(const QString &azione, const QVariant &chiave) { m_esitiIncerti.remove(voceEsito(azione, chiave)); }

qint64 Connection::lastInsertId() const { return m_engine->lastInsertId(); }

const TableDescription &Connection::tableInfo(const QString &table)
{
    // Names are lowered, so "Clienti" and "clienti" share one description, including one whose
    // exists is false, until the cache is cleared.
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it != m_tables.end()) return *it;
    return *m_tables.insert(key, m_engine->describeTable(table));
}

QString Connection::primaryKey(const QString &table) { return tableInfo(table).primaryKey; }
QStringList Connection::columnNames(const QString &table) { return tableInfo(table).columns; }
bool Connection::hasTable(const QString &table) { return tableInfo(table).exists; }
QStringList Connection::columnTypes(const QString &table) { return tableInfo(table).types; }
QStringList Connection::tableNames() { return m_engine->tableNames(); }
void Connection::clearMetadataCache() { m_tables.clear(); }

} // namespace db

namespace db {

AttesaLunga::AttesaLunga(Connection &c, int secondi) : m_conn(c), m_prima(c.engine().attesaServer())
{
    AttesaServer lunga = m_prima;
    // The bounds are in milliseconds and only ever raised: 600 seconds gives 600000 ms unless the
    // engine already waits longer.
    lunga.risposta = std::max(lunga.risposta, secondi * 1000);
    lunga.transazioneInattiva = std::max(lunga.transazioneInattiva, secondi * 1000);
    c.engine().setAttesaServer(lunga);
}

AttesaLunga::~AttesaLunga()
{
    // A destructor must not throw, so a failure to restore the bounds is swallowed.
    try {
        m_conn.engine().setAttesaServer(m_prima);
    } catch (...) {
        // A link gone takes its settings with it: the next opening makes the short ones.
    }
}

} // namespace db
