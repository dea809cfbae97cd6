// The SQLite engine: the only place, with SqliteFunctions.cpp and SqliteExtension.cpp, that
// calls the SQLite library.
#include "Attesa.h"
#include "DateTimeText.h"
#include "DbError.h"
#include "Engine.h"
#include "Connection.h"
#include "FunzioniProgramma.h"
#include "SqliteFunctions.h"
#include "Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace db {

namespace {

// The text of an engine failure as the user reads it: for the failures a user can act on (archive
// busy, read-only, damaged, not a database, disk full, unreachable, data against the rules) an
// Italian sentence saying what happened and what to do, then the engine's own text.
QString engineMessage(int code, const QString &engineText)
{
    const char *sentence = nullptr;
    switch (code) {
    case SQLITE_READONLY_DBMOVED:
        sentence = "Il file dell'archivio è stato spostato, rinominato o cancellato mentre il programma lo usava: "
                   "le modifiche non possono essere salvate. Chiudere il programma, rimettere il file al suo posto "
                   "e riaprire il programma.";
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        sentence = "Manca un dato obbligatorio: inserirlo e riprovare.";
        break;
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        sentence = "Il valore è già presente nell'archivio e non può essere ripetuto: cambiarlo e riprovare.";
        break;
    default:
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            sentence = "L'archivio è occupato da un'altra postazione o da un altro programma: "
                       "attendere qualche istante e riprovare.";
            break;
        case SQLITE_READONLY:
            sentence = "L'archivio è in sola lettura: le modifiche non possono essere salvate. "
                       "Controllare i permessi del file dell'archivio e della sua cartella.";
            break;
        case SQLITE_CORRUPT:
            sentence = "L'archivio è danneggiato. Non fare altre modifiche: fare subito una copia del file "
                       "dell'archivio, poi ripristinare l'ultima copia di sicurezza o farlo riparare.";
            break;
        case SQLITE_NOTADB:
            sentence = "Il file aperto non è un archivio del programma, oppure è danneggiato fin dall'inizio. "
                       "Controllare il percorso dell'archivio o ripristinare l'ultima copia di sicurezza.";
            break;
        case SQLITE_FULL:
            sentence = "Il disco dell'archivio è pieno: le modifiche non sono state salvate. "
                       "Liberare spazio sul disco e riprovare.";
            break;
        case SQLITE_CANTOPEN:
            sentence = "Impossibile aprire il file dell'archivio: controllare che la cartella esista e sia "
                       "raggiungibile (disco o cartella di rete) e che si possa scriverci.";
            break;
        case SQLITE_IOERR:
            sentence = "Errore di lettura o scrittura sul disco dell'archivio: controllare il disco o il "
                       "collegamento alla cartella di rete e riprovare.";
            break;
        case SQLITE_CONSTRAINT:
            sentence = "I dati non rispettano le regole dell'archivio (un dato obbligatorio mancante, un valore "
                       "ripetuto o un collegamento a un dato che non esiste): correggerli e riprovare.";
            break;
        }
    }
    return sentence ? QString::fromUtf8(sentence) + u'\n' + engineText : engineText;
}

// engineMessage of the handle's last failure.
QString engineError(sqlite3 *handle)
{
    return engineMessage(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
}

// The wait for the file's lock ended by the user (SqliteEngine::attendiBlocco): the statement's
// refusal is the user's request, not another's hold.
thread_local bool t_bloccoAnnullato = false;

// The handle's last failure as the error thrown: a lock waited for past its bound is Busy; a
// statement the progress handler stopped was interrupted on request. The engine's own words are
// also the detail, so that a caller can tell them from the sentence.
DbError engineFailure(sqlite3 *handle)
{
    const int code = sqlite3_extended_errcode(handle) & 0xff;
    const QString parole = QString::fromUtf8(sqlite3_errmsg(handle));
    if (code == SQLITE_INTERRUPT) return DbError(messaggioOperazioneInterrotta(), DbError::Kind::Interrotta, parole);
    const bool occupato = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    // The user ended the wait for the lock ("Annulla" on the note): no retry, nothing stored.
    if (std::exchange(t_bloccoAnnullato, false) && occupato)
        return DbError(messaggioAttesaAnnullata(), DbError::Kind::Interrotta, parole);
    DbError e(engineError(handle), occupato ? DbError::Kind::Busy : DbError::Kind::Other, parole);
    // Another connection holding the file past the wait's bound: the action runs again, waiting anew.
    e.setAttesaBlocco(occupato);
    return e;
}

QString fromC(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// This thread's wait for the file another connection holds (SqliteEngine::attendiBlocco), told
// to the window while it lasts, ended when the statement that met it returns.
thread_local std::optional<Attesa> t_attesaFile;

class SqliteStatement;
// The statement this thread is stepping: the progress handler tells its wait the work it does.
thread_local SqliteStatement *t_inEsecuzione = nullptr;

class SqliteStatement final : public EngineStatement {
public:
    SqliteStatement(sqlite3 *handle, const QString &sql) : m_handle(handle)
    {
        const QByteArray u = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(handle, u.constData(), int(u.size()), &m_stmt, &tail) != SQLITE_OK) {
            const DbError failure = engineFailure(handle);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            logStatement(failure.message(), sql);
            throw failure;
        }
        if (!m_stmt) throw DbError(QStringLiteral("Istruzione SQL vuota"));
        // "Annulla" ends a read; a statement that writes runs to its end (its wait still told).
        m_flusso.setAnnullabile(sqlite3_stmt_readonly(m_stmt) != 0);
        // A trailing ";" is fine; a second statement is not run silently.
        if (tail) {
            QString rest = QString::fromUtf8(tail).trimmed();
            while (rest.startsWith(u';')) rest = rest.mid(1).trimmed();
            if (!rest.isEmpty()) {
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                logStatement(QStringLiteral("Più istruzioni in un solo comando"), sql);
                throw DbError(QStringLiteral("Più istruzioni in un solo comando: l'istruzione non è stata eseguita."));
            }
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    QString parameterName(int index1) const override { return fromC(sqlite3_bind_parameter_name(m_stmt, index1)); }

    void bind(int index1, const QVariant &v) override
    {
        if (detail::osservatoreIstruzioni()) {
            if (m_osservati.size() < index1) m_osservati.resize(index1);
            m_osservati[index1 - 1] = v;
        }
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, index1, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(m_stmt, index1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, index1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // Dates are stored as canonical text, midnight written out.
                const QString c = toCanonicalValue(v).toString();
                rc = c.isEmpty() ? sqlite3_bind_null(m_stmt, index1) : bindText(index1, c);
                break;
            }
            default:
                rc = bindText(index1, v.toString());
            }
        }
        if (rc != SQLITE_OK) throw DbError(engineError(m_handle));
    }

    bool step() override
    {
        controllaNonInAttesa();
        if (!m_avviata) {
            m_avviata = true;
            if (const auto *osserva = detail::osservatoreIstruzioni()) (*osserva)(fromC(sqlite3_sql(m_stmt)), m_osservati);
            if (detail::scrittureFuoriTransazioneOsservate() && sqlite3_get_autocommit(m_handle)) {
                const QString sql = fromC(sqlite3_sql(m_stmt));
                if (detail::scriveRighe(sql)) detail::scritturaFuoriTransazione(sql, m_osservati);
            }
        }
        SqliteStatement *prima = std::exchange(t_inEsecuzione, this);
        const int rc = sqlite3_step(m_stmt);
        t_inEsecuzione = prima;
        t_attesaFile.reset();
        if (rc == SQLITE_ROW) {
            m_flusso.riga();
            detail::rigaLetta(sqlite3_data_count(m_stmt));
            return true;
        }
        if (rc == SQLITE_DONE) {
            m_flusso.fine();
            return false;
        }
        const DbError failure = engineFailure(m_handle);
        sqlite3_reset(m_stmt);
        // Stopped in the middle of its work by "Annulla" on the note: the user's request.
        m_flusso.fineLavoro();
        m_flusso.fine();
        logStatement(failure.message(), QString::fromUtf8(sqlite3_sql(m_stmt)));
        throw failure;
    }

    // A step of the work of sqlite3_step (the progress handler): true stops the statement.
    bool lavoro() { return m_flusso.lavoro(); }

    void reset() override
    {
        m_flusso.fine();
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_avviata = false;
        m_osservati.clear();
    }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }

    QVariant value(int col) const override
    {
        switch (sqlite3_column_type(m_stmt, col)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, col));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                              sqlite3_column_bytes(m_stmt, col)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, col)),
                                       sqlite3_column_bytes(m_stmt, col)));
        default:
            return QVariant();
        }
    }

    // The column's value is taken once and its kind and number read from it: each sqlite3_column_*
    // call looks the column up again, and a year's rows read millions of numbers. The value is
    // read at once, on the connection's one thread (opened without SQLite's mutex).
    Number number(int col) const override
    {
        sqlite3_value *v = sqlite3_column_value(m_stmt, col);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return {Number::Integer, qint64(sqlite3_value_int64(v)), 0};
        case SQLITE_FLOAT: return {Number::Real, 0, sqlite3_value_double(v)};
        default: return {Number::Other, 0, 0};
        }
    }

    void numbers(int count, Number *out) const override
    {
        for (int i = 0; i < count; ++i) out[i] = SqliteStatement::number(i);
    }

    bool testoUtf8(int col, const char *&t, int &len) const override
    {
        if (sqlite3_column_type(m_stmt, col) != SQLITE_TEXT) return false;
        t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        len = sqlite3_column_bytes(m_stmt, col);
        return true;
    }

    void readRow(QVariant *row) override
    {
        const int n = columnCount();
        if (int(m_lastBytes.size()) != n) {
            m_lastBytes.assign(n, std::string());
            m_lastText.assign(n, QVariant());
        }
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                row[i] = QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
                break;
            case SQLITE_FLOAT:
                row[i] = QVariant(sqlite3_column_double(m_stmt, i));
                break;
            case SQLITE_TEXT: {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
                const int len = sqlite3_column_bytes(m_stmt, i);
                // The previous row's text of the column is kept in a buffer reused row after row,
                // so a repeated value costs a comparison and no allocation.
                std::string &last = m_lastBytes[i];
                if (last.size() != size_t(len) || memcmp(last.data(), t, size_t(len)) != 0) {
                    last.assign(t, size_t(len));
                    m_lastText[i] = QVariant(QString::fromUtf8(t, len));
                }
                row[i] = m_lastText[i];
                break;
            }
            case SQLITE_NULL:
                row[i] = QVariant();
                break;
            default:
                row[i] = value(i);
            }
        }
    }

    QString columnName(int col) const override { return fromC(sqlite3_column_name(m_stmt, col)); }
    QString declaredType(int col) const override { return fromC(sqlite3_column_decltype(m_stmt, col)); }
    QString originTable(int col) const override { return fromC(sqlite3_column_table_name(m_stmt, col)); }
    QString originColumn(int col) const override { return fromC(sqlite3_column_origin_name(m_stmt, col)); }

private:
    int bindText(int index1, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        return sqlite3_bind_text(m_stmt, index1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_avviata = false;      // stepped since the last reset: reported to the tests' observer
    AttesaFlusso m_flusso;       // a long read is a wait of the window
    QVariantList m_osservati;    // the values bound, kept only while an observer is set
    // Lists repeat values down a column (towns, flags, notes): the previous row's text is
    // shared instead of converted and allocated again.
    std::vector<std::string> m_lastBytes;
    std::vector<QVariant> m_lastText;
};

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(const std::function<QDateTime()> *now) : m_now(now)
    {
        // Each connection is used by one thread only: SQLite's per-call mutex is pure cost
        // (it doubled the time to read a large list). Its count of the memory it holds, which
        // nothing reads, takes one lock of the whole process at every allocation: reads side by
        // side on their own connections waited on it (a report's three scans of a ten-year cash
        // book 8.6 s instead of 4.4). Must happen before SQLite starts.
        static const bool configured = [] {
            sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
            return true;
        }();
        Q_UNUSED(configured);
    }
    ~SqliteEngine() override { close(); }

    void defineFunction(const char *name, int args, FunzioneNumerica fn)
    {
        if (!m_handle) throw DbError(QStringLiteral("Database non aperto"));
        const auto chiama = [](sqlite3_context *ctx, int n, sqlite3_value **argv) {
            double valori[8] = {};
            for (int i = 0; i < n && i < 8; ++i) valori[i] = sqlite3_value_double(argv[i]); // null reads as 0
            try {
                sqlite3_result_double(ctx, reinterpret_cast<FunzioneNumerica>(sqlite3_user_data(ctx))(valori));
            } catch (const DbError &e) {
                sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
            } catch (...) {
                sqlite3_result_error(ctx, "Calcolo non riuscito", -1);
            }
        };
        if (args > 8 || sqlite3_create_function(m_handle, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void *>(fn),
                                                chiama, nullptr, nullptr) != SQLITE_OK)
            throw DbError(engineError(m_handle));
    }

    bool open(const QString &path, QString *error) override { return apri(path, error, false); }
    bool openToRead(const QString &path, QString *error) override { return apri(path, error, true); }

    bool apri(const QString &path, QString *error, bool soloLettura)
    {
        close();
        // A new archive is its owner's alone (customers, invoices, staff): made here readable and
        // writable by the user only, before SQLite makes it with the umask's rights. Its journal
        // files take the archive's rights from SQLite itself.
        if (!soloLettura && !path.isEmpty() && !path.startsWith(u':') && !path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        sqlite3 *h = nullptr;
        const int modo = soloLettura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, modo | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            if (error) *error = h ? engineError(h) : engineMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
            sqlite3_close(h);
            return false;
        }
        m_handle = h;
        m_apertura = nuovaApertura();
        sqlite3_extended_result_codes(h, 1);
        installaInterruzione();
        try {
            if (registerAccessFunctions(h, m_now) != SQLITE_OK) throw DbError(engineError(h));
            // Another workstation may hold the file for a moment; never lose a write to a crash.
            preparaAttesaBlocco();
            executeScript(QStringLiteral("PRAGMA synchronous = FULL"));
            // Reading the schema catches a file that is not a database at all.
            hasAnyTable();
        } catch (const DbError &e) {
            if (error) *error = e.message();
            close();
            return false;
        }
        return true;
    }

    void close() override
    {
        if (!m_handle) return;
        // Statements still alive are finalized by their owners; the handle goes when they do.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }

    bool isOpen() const override { return m_handle != nullptr; }

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override
    {
        if (!m_handle) throw DbError(QStringLiteral("Database non aperto"));
        controllaNonInAttesa();
        return std::make_unique<SqliteStatement>(m_handle, sql);
    }

    // In no order only where the planner walks an index holding every column read (smaller than
    // the table: the sort's column's own index, half the pages or fewer), or searches an index
    // the list's condition narrows (in the key's order it would search it all the same, then sort
    // what it found). Otherwise the table's walk in its key's order: for a column no index holds
    // the planner would take a partial index on the key's condition and look each row up, several
    // times slower.
    bool senzaOrdineConviene(const QString &sql) override
    {
        const QStringList passi = piano(sql);
        if (passi.size() != 1) return false;
        const QString &passo = passi.first();
        return (passo.startsWith(QLatin1String("SCAN ")) && passo.contains(QLatin1String(" USING COVERING INDEX ")))
               || (passo.startsWith(QLatin1String("SEARCH ")) && passo.contains(QLatin1String(" INDEX ")));
    }

    // One step of the plan, its order the walk's own (no sort): an index holding every column
    // read, or a search of an index the list's condition narrows (a look-up of the list's rows
    // only, not of every row of the table).
    bool inOrdineConviene(const QString &sql) override
    {
        const QStringList passi = piano(sql);
        if (passi.size() != 1) return false;
        const QString &passo = passi.first();
        return passo.contains(QLatin1String(" USING COVERING INDEX ")) || (passo.startsWith(QLatin1String("SEARCH ")) && passo.contains(QLatin1String(" USING INDEX ")));
    }

    // The program's own aggregate (SqliteFunctions): in SQL the round, subtraction and comparison
    // of each amount cost as much as reading the rows.
    QString sommaCentesimi(const QString &colonna) const override { return QStringLiteral("pella_centesimi(%1)").arg(colonna); }

    QString perChiavi(const QString &sql, const QString &table) const override
    {
        // The first FROM's table (quoted or not, after the opening parentheses of nested joins),
        // its alias if any.
        static const QRegularExpression da(
            QStringLiteral("\\bfrom\\s+(?:\\(\\s*)*(\"[^\"]+\"|\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)"
                           "(\\s+as\\s+[A-Za-z_][A-Za-z0-9_]*|\\s+(?!(?:where|left|right|inner|outer|cross|natural|join|order|group|having|limit|union|except|intersect|window)\\b)"
                           "[A-Za-z_][A-Za-z0-9_]*)?"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = da.match(sql);
        if (!m.hasMatch()) return sql;
        QString nome = m.captured(1);
        if (nome.startsWith(u'"') || nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
        if (nome.compare(table, Qt::CaseInsensitive) != 0) return sql;
        QString r = sql;
        return r.insert(m.capturedEnd(), QStringLiteral(" NOT INDEXED"));
    }

    // The key read one search of an index (a range or an equality of its column), its rows then
    // sorted, no walk of a table or an index whole and no union of several; the page's read no
    // range of an index (a search of the order's own column already starts where it should).
    bool ricercaPerIndice(const QString &chiavi, const QString &pagina) override
    {
        static const QRegularExpression intervallo(QStringLiteral("[<>]\\?"));
        try {
            if (!piano(pagina).filter(intervallo).isEmpty()) return false;
            QStringList perChiavi = piano(chiavi);
            perChiavi.removeIf([](const QString &passo) { return passo.startsWith(QLatin1String("USE TEMP B-TREE FOR ")); });
            return perChiavi.size() == 1 && perChiavi.first().startsWith(QLatin1String("SEARCH ")) &&
                   perChiavi.first().contains(QLatin1String(" USING "));
        } catch (const DbError &) {
            return false; // an order by a name the list's select gives (not the table's): read by pages
        }
    }

    bool ricercaOrdinata(const QString &pagina) override { return piano(pagina).contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY")); }

    // A unary plus: the planner leaves the term out of its choice of index; the column's
    // collation still compares it.
    QString fuoriIndice(const QString &colonna) const override { return u'+' + colonna; }

    void executeScript(const QString &sql) override
    {
        if (!m_handle) throw DbError(QStringLiteral("Database non aperto"));
        controllaNonInAttesa();
        const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        t_attesaFile.reset();
        if (rc != SQLITE_OK) throw engineFailure(m_handle);
    }

    // The other links' commits (data_version, read in a read transaction of its own) and this
    // link's writes (total_changes), in this opening of the archive. Within a transaction of this
    // link nothing is taken as unchanged: what it wrote may yet be rolled back.
    QByteArray statoDati() override
    {
        if (!m_handle || !sqlite3_get_autocommit(m_handle)) return {};
        const auto st = prepare(QStringLiteral("PRAGMA data_version"));
        if (!st->step()) return {};
        return QByteArray::number(m_apertura) + ':' + QByteArray::number(st->value(0).toLongLong()) + ':'
            + QByteArray::number(sqlite3_total_changes64(m_handle));
    }

    int changes() const override { return m_handle ? sqlite3_changes(m_handle) : 0; }
    qint64 lastInsertId() const override { return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0; }

    TableDescription describeTable(const QString &table) override
    {
        TableDescription info;
        const auto st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)));
        while (st->step()) {
            info.exists = true;
            const QString name = st->value(1).toString();
            info.columns << name;
            info.types << st->value(2).toString();
            if (st->value(5).toInt() == 1 && info.primaryKey.isEmpty()) info.primaryKey = name;
        }
        return info;
    }

    bool hasAnyTable() override
    {
        const auto st = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
        return st->step() && st->value(0).toInt() > 0;
    }

    QStringList tableNames() override
    {
        QStringList names;
        const auto st = prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
        while (st->step()) names << st->value(0).toString();
        return names;
    }

    int userVersion() override
    {
        const auto st = prepare(QStringLiteral("PRAGMA user_version"));
        return st->step() ? st->value(0).toInt() : 0;
    }

    void setUserVersion(int version) override { executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

    void setInterruzione(std::function<bool()> interruzione) override
    {
        m_interruzione = std::move(interruzione);
        installaInterruzione();
    }

    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // The write transaction (BEGIN IMMEDIATE) already keeps every other writer of the file out.
    void lockForNumbering(const QString &) override {}

    QString sameValueCondition(const QString &quotedColumn, const QString &parameter) const override
    {
        // IS treats two nulls as equal; the binary collation tells apart a change of case only.
        return QStringLiteral("%1 IS %2 COLLATE BINARY").arg(quotedColumn, parameter);
    }

private:
    // Virtual machine instructions between two looks at the clock: a few microseconds of work,
    // so the look costs nothing beside it and a stop is heard within the interval below.
    static constexpr int IstruzioniTraControlli = 10000;
    // Calls of the progress handler between two steps of a statement's wait: a million
    // instructions, some milliseconds of work.
    static constexpr unsigned ControlliPerPasso = 100;
    static constexpr std::chrono::milliseconds IntervalloInterruzione{50};

    // SQLite's plan of `sql`: each step's detail, in order.
    QStringList piano(const QString &sql)
    {
        QStringList passi;
        const auto st = prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (st->step()) passi << st->value(3).toString(); // id, parent, notused, detail
        return passi;
    }

    // The progress handler: the wait of the statement being stepped told of its work, and the
    // interruption callback asked, when one is set.
    void installaInterruzione()
    {
        if (!m_handle) return;
        m_ultimoControllo = std::chrono::steady_clock::now();
        sqlite3_progress_handler(m_handle, IstruzioniTraControlli, &SqliteEngine::controlla, this);
    }

    // Nonzero stops the statement (SQLITE_INTERRUPT). Every ControlliPerPasso calls the statement's
    // wait takes a step (the window served, "Annulla" heard): a statement that sorts or searches
    // many rows before it gives one serves the window as often as a read of rows, counted in its
    // work. The interruption callback runs at most every interval.
    static int controlla(void *self)
    {
        auto *e = static_cast<SqliteEngine *>(self);
        if (t_inEsecuzione && ++e->m_controlli % ControlliPerPasso == 0 && t_inEsecuzione->lavoro()) return 1;
        if (!e->m_interruzione) return 0;
        const auto adesso = std::chrono::steady_clock::now();
        if (adesso - e->m_ultimoControllo < IntervalloInterruzione) return 0;
        e->m_ultimoControllo = adesso;
        return e->m_interruzione && e->m_interruzione() ? 1 : 0;
    }

    // A lock another workstation holds is waited for while the archive moves on (a commit changes
    // the file or makes and drops its journal) and refused as busy only when nothing has changed
    // for `transazioneInattiva` (a holder that stopped: the server's bound on an idle
    // transaction), or once the whole wait has passed `risposta`. SQLite's own timeout looked
    // only every 100 ms after a while, so in a busy office the workstations that had just begun
    // waiting took the lock each time, and one could wait out its 10 s while the others saved.
    void preparaAttesaBlocco()
    {
        m_fileArchivio.clear();
        if (const char *db = sqlite3_db_filename(m_handle, "main"); db && *db) {
            m_fileArchivio = {db, fromC(sqlite3_filename_journal(db)).toStdString(),
                              fromC(sqlite3_filename_wal(db)).toStdString()};
        }
        sqlite3_busy_handler(m_handle, &SqliteEngine::attendiBlocco, this);
    }

    // What changes when another connection commits: each file's identity, size and time.
    using StatoFile = std::array<long long, 5>;
    std::vector<StatoFile> statoArchivio() const
    {
        std::vector<StatoFile> stato;
        stato.reserve(m_fileArchivio.size());
        for (const std::string &nome : m_fileArchivio) {
            struct stat st {};
            if (nome.empty() || ::stat(nome.c_str(), &st) != 0) stato.push_back({});
            else stato.push_back({static_cast<long long>(st.st_ino), st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, 1});
        }
        return stato;
    }

    // Nonzero tries the lock again. `volte` is 0 at the first refusal of each wait.
    static int attendiBlocco(void *self, int volte)
    {
        auto *e = static_cast<SqliteEngine *>(self);
        const auto adesso = std::chrono::steady_clock::now();
        using std::chrono::milliseconds;
        // Far longer since the last look than its sleep: this process was not running (stopped,
        // suspended, starved). That time is nobody's hold on the file and counts for no bound.
        if (volte > 0) {
            const auto fermo = std::chrono::duration_cast<milliseconds>(adesso - e->m_ultimoControlloAttesa) - milliseconds(10);
            if (fermo >= milliseconds(1000)) {
                detail::fermoProprio(fermo.count());
                e->m_inizioAttesa += fermo;
                e->m_ultimoMovimento += fermo;
            }
        }
        e->m_ultimoControlloAttesa = adesso;
        auto stato = e->statoArchivio();
        if (volte == 0 || stato != e->m_statoAttesa) {
            if (volte == 0) e->m_inizioAttesa = adesso;
            e->m_ultimoMovimento = adesso;
            e->m_statoAttesa = std::move(stato);
        }
        const AttesaServer limiti = e->attesaServer();
        if (adesso - e->m_ultimoMovimento >= milliseconds(limiti.transazioneInattiva) ||
            adesso - e->m_inizioAttesa >= milliseconds(limiti.risposta)) {
            t_attesaFile.reset();
            return 0;
        }
        if (volte == 0) t_attesaFile.reset();
        // The user may end it: nothing is written while the lock is waited for.
        if (!t_attesaFile) t_attesaFile.emplace(MotivoAttesa::Postazione, true);
        // Short, even steps: every waiter looks as often, so the lock goes round.
        static constexpr int passi[] = {1, 2, 5, 10};
        std::this_thread::sleep_for(milliseconds(passi[std::min(volte, 3)]));
        t_attesaFile->passo();
        if (prendiFineAttesa()) {
            // Taken before the wait ends: its end answers the request for the observer.
            t_bloccoAnnullato = true;
            t_attesaFile.reset();
            return 0;
        }
        return 1;
    }

    const std::function<QDateTime()> *m_now;
    sqlite3 *m_handle = nullptr;
    quint64 m_apertura = 0;
    std::function<bool()> m_interruzione;
    unsigned m_controlli = 0; // calls of the progress handler
    std::chrono::steady_clock::time_point m_ultimoControllo;
    std::vector<std::string> m_fileArchivio; // the file, its journal and its write-ahead log
    std::vector<StatoFile> m_statoAttesa;
    std::chrono::steady_clock::time_point m_inizioAttesa;
    std::chrono::steady_clock::time_point m_ultimoMovimento;
    std::chrono::steady_clock::time_point m_ultimoControlloAttesa; // the busy handler's last call
};

} // namespace

std::unique_ptr<Engine> createSqliteEngine(const std::function<QDateTime()> *now) { return std::make_unique<SqliteEngine>(now); }

void definisciFunzione(Connection &c, const char *name, int args, FunzioneNumerica fn)
{
    if (auto *sqlite = dynamic_cast<SqliteEngine *>(&c.engine())) sqlite->defineFunction(name, args, fn);
}

} // namespace db
