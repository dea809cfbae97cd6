#include "Flusso.h"

#include "Progress.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DateTimeText.h"
#include "db/Engine.h"
#include "db/FieldType.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace stampa {

namespace {

std::atomic<quint64> s_lette{0};

const Block *tabellaPrincipale(const Template &t)
{
    const Block *main = nullptr;
    for (const Block &b : t.blocks)
        if (b.kind == Block::Table && b.source == Source::Main) {
            if (main) return nullptr;
            main = &b;
        }
    return main;
}

bool nomina(const QStringList &fields, const QSet<QString> &names)
{
    for (const QString &f : fields)
        if (names.contains(f.toLower())) return true;
    return false;
}

// The fields of the main query a text names (not the company's, not the parameter).
QStringList campi(const TextTemplate &t)
{
    QStringList out;
    for (const QString &f : t.fields()) {
        if (f.startsWith(QStringLiteral("ditta."), Qt::CaseInsensitive) || f.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) == 0)
            continue;
        if (!out.contains(f, Qt::CaseInsensitive)) out << f;
    }
    return out;
}

// True when every cell of the text holds a space between two other letters, whatever its
// fields hold: its letters outside [[...]] and the yes/no words of its fields, which are never
// empty, keep one on each side of a space (a newline is not one). Such a cell is never printed
// unbroken, so no value of its fields can widen its column.
bool sempreConSpazio(const TextTemplate &t)
{
    bool prima = false, spazio = false; // a letter before, and a space after one
    const auto segue = [&](const QString &testo) {
        for (const QChar c : testo) {
            if (c.isSpace()) {
                if (c != u'\n' && prima) spazio = true;
            } else if (spazio) {
                return true;
            } else {
                prima = true;
            }
        }
        return false;
    };
    for (const TextTemplate::Part &p : t.parts) {
        if (p.kind == TextTemplate::Part::Literal && segue(p.text)) return true;
        // A yes/no field prints one of its two words, neither blank: a letter, with its spaces
        // seen as breaking only inside the word (never counted here).
        if (p.kind == TextTemplate::Part::Field && p.format.kind == Format::YesNo && !p.format.yes.trimmed().isEmpty()
            && !p.format.no.trimmed().isEmpty() && segue(QStringLiteral("x")))
            return true;
    }
    return false;
}

// While the archive works on a statement, "Annulla" on the current window stops it.
struct Ascolto {
    db::Connection &conn;
    explicit Ascolto(db::Connection &c) : conn(c) { conn.setInterruzione(avanzamento().interruzione()); }
    ~Ascolto() { conn.setInterruzione({}); }
};

std::unique_ptr<db::EngineStatement> esegui(db::Connection &conn, const QString &sql, const QString &cosa, bool ascolta = true)
{
    try {
        std::optional<Ascolto> ascolto;
        if (ascolta) ascolto.emplace(conn);
        auto st = conn.engine().prepare(sql);
        st->columnCount();
        return st;
    } catch (const db::DbError &e) {
        if (e.kind() == db::DbError::Kind::Interrotta) throw Annullata{};
        throw erroreArchivio(cosa, e);
    }
}

bool passo(db::Connection &conn, db::EngineStatement &st, bool ascolta)
{
    try {
        if (!ascolta) return st.step();
        const Ascolto ascolto(conn);
        return st.step();
    } catch (const db::DbError &e) {
        if (e.kind() == db::DbError::Kind::Interrotta) throw Annullata{};
        throw erroreArchivio(QStringLiteral("La query del report non può essere eseguita."), e);
    }
}

// The words of a statement outside its quoted names and texts: each with where it starts and
// inside how many parentheses.
struct Parola {
    QString testo; // lower case
    qsizetype dove;
    int livello;
};
std::vector<Parola> parole(const QString &sql)
{
    std::vector<Parola> out;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            quote = c == u'[' ? QChar(u']') : c;
            continue;
        }
        if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if ((c.isLetter() || c == u'_') && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'.'))) {
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            out.push_back({sql.mid(i, j - i).toLower(), i, depth});
            i = j - 1;
        }
    }
    return out;
}

// The statement without its last ORDER BY, when that is outside every parenthesis and nothing
// follows it but the order itself: the sums and the distinct values need no order, and the
// archive, not sorting millions of rows first, reads them in one pass. Else unchanged.
QString senzaOrdine(const QString &sql)
{
    qsizetype last = -1;
    for (const Parola &p : parole(sql))
        if (p.livello == 0 && p.testo == u"order") last = p.dove;
    if (last < 0) return sql;
    static const QRegularExpression resto(QStringLiteral("^order\\s+by\\s[^()'\"]*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression taglio(QStringLiteral("\\b(limit|offset|fetch)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString coda = sql.mid(last);
    if (!resto.match(coda).hasMatch() || taglio.match(coda).hasMatch()) return sql;
    return sql.left(last);
}

// A query of the file cut into parts by the rows of the first table of its FROM, each part the
// query over one range of that table's row ids: when each of its rows comes from one row of that
// table (no right or full join, no union, no grouping, no distinct rows, no limit, no order), its
// parts give every row once. Empty when it cannot be cut, or has too few rows to be worth it.
QStringList partiDellaQuery(db::Connection &conn, const QString &sql, int parti)
{
    const std::vector<Parola> p = parole(sql);
    static const QSet<QString> vietate{QStringLiteral("right"), QStringLiteral("full"), QStringLiteral("union"),
                                       QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("group"),
                                       QStringLiteral("having"), QStringLiteral("distinct"), QStringLiteral("limit"),
                                       QStringLiteral("offset"), QStringLiteral("top"), QStringLiteral("order"),
                                       QStringLiteral("over"), QStringLiteral("window")};
    qsizetype from = -1, where = -1;
    for (const Parola &w : p) {
        if (vietate.contains(w.testo)) return {};
        if (w.livello != 0) continue;
        if (w.testo == u"from") {
            if (from >= 0) return {};
            from = w.dove;
        } else if (w.testo == u"where") {
            if (where >= 0) return {};
            where = w.dove;
        }
    }
    if (from < 0) return {};
    // The first table, past the parentheses of the joins: its name, and its alias if it has one.
    static const QRegularExpression prima(QStringLiteral("^from[\\s(]*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = prima.match(QStringView(sql).mid(from));
    if (!m.hasMatch() || m.captured(1).compare(QStringLiteral("select"), Qt::CaseInsensitive) == 0) return {};
    static const QSet<QString> nonAlias{QStringLiteral("left"), QStringLiteral("inner"), QStringLiteral("join"), QStringLiteral("cross"),
                                        QStringLiteral("natural"), QStringLiteral("on"), QStringLiteral("where"), QStringLiteral("outer")};
    const QString tabella = m.captured(1);
    const QString alias = m.captured(2).isEmpty() || nonAlias.contains(m.captured(2).toLower()) ? tabella : m.captured(2);
    qint64 primo = 0, ultimo = -1;
    try {
        auto st = conn.engine().prepare(QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM %1").arg(tabella));
        if (!st->step()) return {};
        primo = st->value(0).toLongLong();
        ultimo = st->value(1).toLongLong();
    } catch (const db::DbError &) {
        return {}; // a view, or a table without row ids
    }
    parti = int(std::min<qint64>(parti, (ultimo - primo + 1) / 1000));
    if (parti < 2) return {};
    QStringList out;
    const qint64 passo = (ultimo - primo + 1 + parti - 1) / parti;
    for (int i = 0; i < parti; ++i) {
        const QString tra = QStringLiteral("%1.rowid BETWEEN %2 AND %3").arg(alias).arg(primo + i * passo).arg(std::min(ultimo, primo + (i + 1) * passo - 1));
        out << (where < 0 ? QString(sql + QStringLiteral(" WHERE ") + tra)
                          : QString(sql.left(where) + QStringLiteral("WHERE ") + tra + QStringLiteral(" AND (") + sql.mid(where + 5) + u')'));
    }
    return out;
}

// The distinct values of one column's fields, read into `cand` (whose columns are named).
void leggiDistinti(db::Connection &conn, const QString &sql, DataSet &cand, bool ascolta)
{
    auto st = esegui(conn, sql, QStringLiteral("La query del report non può essere eseguita."), ascolta);
    std::vector<QVariant> cells(size_t(cand.columns.size()));
    while (passo(conn, *st, ascolta)) {
        st->readRow(cells.data());
        cand.rows.emplace_back(cells.data(), int(cells.size()));
    }
}

// Statements of the archive read side by side with the one the caller runs, on connections of
// their own opened for reading (a file again, read-only; the server on a link of its own), one
// for each of a few readers on threads of their own, each taking the next statement waiting:
// independent scans of millions of rows take the time of the longest rather than their sum,
// with no more connections (and their memory) than processors to run them. A statement whose
// connection cannot be had, or that fails there, is left to the caller's connection
// (`daRifare`), where its failure is the one told. "Annulla" stops them all: the caller hears it
// on its own connection or while it waits (`attendi`).
class LettureAccanto {
public:
    explicit LettureAccanto(db::Connection &conn)
        : m_percorso(conn.path()), m_adesso(conn.now()), m_attesa(conn.engine().attesaServer()),
          m_lettori(int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)))
    {
        // A database in memory is the connection's alone.
        m_possibile = !m_percorso.isEmpty() && !m_percorso.startsWith(u':') && !m_percorso.contains(QLatin1String("mode=memory"));
    }
    ~LettureAccanto() { ferma(); }
    LettureAccanto(const LettureAccanto &) = delete;
    LettureAccanto &operator=(const LettureAccanto &) = delete;

    // Gives `lettura` (given a connection, and false: it must not touch the windows) to a reader;
    // false when it is left to the caller.
    bool avvia(std::function<void(db::Connection &)> lettura)
    {
        if (!m_possibile) return false;
        auto esito = std::make_shared<std::atomic<int>>(InCorso);
        std::lock_guard<std::mutex> chiuso(m_mutex);
        m_attese.push_back({std::move(lettura), esito});
        if (m_attivi < m_lettori) {
            try {
                m_fili.emplace_back([this] { leggi(); });
                ++m_attivi;
            } catch (const std::system_error &) {
                if (m_attivi == 0) {
                    m_attese.pop_back();
                    return false; // no thread to be had: the caller reads it
                }
            }
        }
        m_esiti.push_back(esito);
        return true;
    }

    // Waits for every statement, the window kept alive and "Annulla" heard; throws Annullata
    // when it was pressed. Returns whether statement i must be run again by the caller.
    std::vector<bool> attendi()
    {
        for (bool finite = false; !finite;) {
            finite = true;
            for (const auto &e : m_esiti)
                if (e->load() == InCorso) finite = false;
            if (finite) break;
            const std::function<bool()> senti = avanzamento().interruzione();
            if (senti && senti()) {
                ferma();
                throw Annullata{};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ferma();
        std::vector<bool> daRifare;
        for (const auto &e : m_esiti) daRifare.push_back(e->load() != Fatta || m_fermo.load());
        return daRifare;
    }

private:
    enum { InCorso, Fatta, DaRifare };
    struct Attesa {
        std::function<void(db::Connection &)> lettura;
        std::shared_ptr<std::atomic<int>> esito;
    };

    // A reader: its connection, then the statements waiting, one after the other, until none is
    // left (or, stopped, each left to the caller).
    void leggi()
    {
        std::optional<db::Connection> c;
        try {
            c.emplace();
            const QDateTime adesso = m_adesso;
            c->setNow([adesso] { return adesso; });
            if (c->openToRead(m_percorso)) {
                c->engine().setAttesaServer(m_attesa);
                c->setInterruzione([this] { return m_fermo.load(); });
            } else {
                c.reset();
            }
        } catch (...) {
            c.reset();
        }
        for (;;) {
            Attesa a;
            {
                std::lock_guard<std::mutex> chiuso(m_mutex);
                if (m_attese.empty()) {
                    --m_attivi;
                    return;
                }
                a = std::move(m_attese.front());
                m_attese.pop_front();
            }
            if (!c || m_fermo.load()) {
                a.esito->store(DaRifare);
                continue;
            }
            try {
                a.lettura(*c);
                a.esito->store(Fatta);
            } catch (...) {
                a.esito->store(DaRifare);
            }
        }
    }

    void ferma()
    {
        bool tutte = true;
        for (const auto &e : m_esiti)
            if (e->load() == InCorso) tutte = false;
        if (!tutte) m_fermo = true;
        for (std::thread &t : m_fili)
            if (t.joinable()) t.join();
    }

    QString m_percorso;
    QDateTime m_adesso;
    db::AttesaServer m_attesa;
    const int m_lettori;
    bool m_possibile = false;
    std::atomic<bool> m_fermo{false};
    std::mutex m_mutex; // over the statements waiting and the readers at work
    std::deque<Attesa> m_attese;
    int m_attivi = 0;
    std::vector<std::shared_ptr<std::atomic<int>>> m_esiti;
    std::vector<std::thread> m_fili;
};

} // namespace

std::optional<QHash<QString, CalcoloSql>> calcoliSql(const Template &t, bool server)
{
    QHash<QString, CalcoloSql> out;
    for (const Calc &c : t.calcs) {
        QStringList campi;
        int letture = 0;
        const QString sql = c.expression.sql([&](const QString &nome) -> QString {
            const QString n = nome.toLower();
            // An earlier calculation's value; a later one's (or its own) is not the row's.
            if (out.contains(n)) {
                for (const QString &f : out[n].campi)
                    if (!campi.contains(f, Qt::CaseInsensitive)) campi << f;
                letture += out[n].letture;
                return out[n].sql;
            }
            for (const Calc &d : t.calcs)
                if (d.name.compare(nome, Qt::CaseInsensitive) == 0) return {};
            if (n == u"parametro" || n.startsWith(QStringLiteral("ditta."))) return {};
            if (!campi.contains(nome, Qt::CaseInsensitive)) campi << nome;
            ++letture;
            // As the program reads a field: empty is 0, a yes/no is 1 or 0; in exact decimal
            // on the server, in floating point on the file (the rows check the sums).
            if (server)
                return QStringLiteral("COALESCE(CASE CAST(%1 AS TEXT) WHEN 'true' THEN 1 WHEN 'false' THEN 0 "
                                      "ELSE CAST(CAST(%1 AS TEXT) AS NUMERIC) END, 0)")
                    .arg(nome);
            return QStringLiteral("COALESCE(CAST(%1 AS REAL), 0.0)").arg(nome);
        });
        if (sql.isEmpty()) return std::nullopt;
        out.insert(c.name.toLower(), CalcoloSql{sql, campi, letture});
    }
    return out;
}

bool aFlusso(const Template &t)
{
    if (t.isLabels() || !t.sortBy.isEmpty() || !t.documentBy.isEmpty()) return false;
    const Block *main = tabellaPrincipale(t);
    if (!main || !main->vatFields.isEmpty() || main->summary) return false;
    if (!main->groupBy.isEmpty() && main->groupBy.bareField().isEmpty()) return false;
    QSet<QString> calcoli;
    for (const Calc &c : t.calcs) calcoli << c.name.toLower();
    for (const Calc &c : t.calcs) {
        bool annidata = false;
        if (nomina(c.expression.namesInSums(&annidata), calcoli) || annidata) return false;
    }
    if (nomina(t.title.fields(), calcoli)) return false;
    bool dopo = false;
    for (size_t i = 0; i < t.blocks.size(); ++i) {
        const Block &b = t.blocks[i];
        if (b.kind == Block::Labels) return false;
        if (b.kind == Block::Detail) {
            // Under the main table's rows or groups only, linked by one field of its rows (not a
            // calculation): its rows are read by the keys of the parents about to be laid out.
            if (i == 0 || !(&t.blocks[i - 1] == main || t.blocks[i - 1].kind == Block::Detail) || b.source == Source::Main || b.linkParent.isEmpty()
                || b.linkChild.isEmpty() || calcoli.contains(b.linkParent.toLower()))
                return false;
            continue;
        }
        if (&b == main) {
            dopo = true;
            QStringList gruppi = b.caption.fields() + b.groupBy.fields() + b.groupHeader.fields();
            if (!b.onlyIf.isEmpty()) gruppi << b.onlyIf;
            if (!b.skipIf.isEmpty()) gruppi << b.skipIf;
            if (nomina(gruppi, calcoli)) return false;
            // A row's calculation printed or totalled: the archive adds it up when it is plain
            // arithmetic of the row's fields.
            QStringList usati = b.totals;
            for (const Column &c : b.columns) usati += c.value.fields();
            if (nomina(usati, calcoli) && !calcoliSql(t, false)) return false;
            continue;
        }
        // What comes before the table is laid out before the sums are known.
        if (dopo) continue;
        QStringList usati = b.caption.fields();
        for (const Entry &e : b.entries) usati += e.text.fields();
        for (const Column &c : b.columns) usati += c.value.fields();
        if (nomina(usati, calcoli)) return false;
    }
    return true;
}

namespace {

const int RigheDelBlocco = 1000; // a cursor's rows fetched at once

// The type of a column without a declared one (an expression), from its first value, as a whole
// read (db::Query) takes it.
db::FieldType tipoDelValore(const QVariant &v)
{
    if (v.typeId() == QMetaType::LongLong) return db::FieldType::Integer;
    if (v.typeId() == QMetaType::Double) return db::FieldType::Float;
    if (v.typeId() == QMetaType::QByteArray) return db::FieldType::Blob;
    return (db::looksCanonical(v.toString()) && v.toString().size() == 19) ? db::FieldType::DateTime : db::FieldType::Text;
}

// The statement's columns, named and typed as a whole read names and types them.
void colonne(DataSet &set, db::EngineStatement &st)
{
    set.present = true;
    static const QRegularExpression suffix(QStringLiteral(":\\d+$"));
    for (int c = 0; c < st.columnCount(); ++c) set.addColumn(st.columnName(c).remove(suffix), db::fieldTypeFromDeclared(st.declaredType(c)));
}
const QString Cursore = QStringLiteral("pella_righe_report");

QString prossimoBlocco() { return QStringLiteral("FETCH FORWARD %1 FROM %2").arg(RigheDelBlocco).arg(Cursore); }

} // namespace

RigheInArrivo::RigheInArrivo(db::Connection &conn, const QString &accessSql) : m_conn(conn)
{
    avanzamento().passo(Fase::Lettura);
    const QString cosa = QStringLiteral("La query del report non può essere eseguita.");
    const QString sql = conn.translate(accessSql);
    if (conn.onServer() && conn.transactionDepth() == 0) {
        // Read only and apart from the program's own transactions (no serializable reads of
        // every row beside the other workstations' writes); no compiling of the plan, which costs
        // more than a batch of rows.
        try {
            conn.engine().executeScript(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL jit = off"));
        } catch (const db::DbError &e) {
            throw erroreArchivio(cosa, e);
        }
        m_cursore = true;
        try {
            esegui(conn, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(Cursore) + sql, cosa)->step();
            m_st = esegui(conn, prossimoBlocco(), cosa);
        } catch (...) {
            try {
                conn.engine().executeScript(QStringLiteral("ROLLBACK"));
            } catch (const db::DbError &) {
            }
            throw;
        }
    } else {
        m_st = esegui(conn, sql, cosa);
    }
    colonne(m_set, *m_st);
    const int n = m_st->columnCount();
    m_cells.resize(size_t(n));
    // The first row, waited for while the archive sorts, "Annulla" heard.
    if (!passoRiga(true)) {
        m_finite = true;
        return;
    }
    ++s_lette;
    m_st->readRow(m_cells.data());
    m_set.rows.emplace_back(m_cells.data(), n);
    // A column without a declared type (an expression) takes the type of its first value: the
    // rows are read on until each has one, as a whole read would find it.
    for (int c = 0; c < n; ++c) {
        db::FieldType &type = m_set.types[size_t(c)];
        for (size_t r = 0; type == db::FieldType::Unknown; ++r) {
            if (r == m_set.rows.size() && !leggiUna()) break;
            const QVariant v = m_set.rows[r][c];
            if (!v.isNull()) type = tipoDelValore(v);
        }
    }
}

RigheInArrivo::~RigheInArrivo()
{
    m_st.reset();
    if (!m_cursore) return;
    // Read whole or not, the cursor's transaction goes: what was not fetched never travels.
    try {
        m_conn.engine().executeScript(QStringLiteral("ROLLBACK"));
    } catch (const db::DbError &) {
        // A link gone took its transaction with it.
    }
}

bool RigheInArrivo::passoRiga(bool ascolta)
{
    if (passo(m_conn, *m_st, ascolta)) {
        ++m_nelBlocco;
        return true;
    }
    if (!m_cursore || m_nelBlocco < RigheDelBlocco) return false;
    m_nelBlocco = 0;
    m_st = esegui(m_conn, prossimoBlocco(), QStringLiteral("La query del report non può essere eseguita."), ascolta);
    if (!passo(m_conn, *m_st, ascolta)) return false;
    ++m_nelBlocco;
    return true;
}

bool RigheInArrivo::leggiUna()
{
    if (m_finite) return false;
    if (!passoRiga(false)) {
        m_finite = true;
        m_st.reset();
        return false;
    }
    ++s_lette;
    m_st->readRow(m_cells.data());
    m_set.rows.emplace_back(m_cells.data(), int(m_cells.size()));
    return true;
}

bool RigheInArrivo::leggiFino(int row)
{
    while (int(m_set.rows.size()) <= row)
        if (!leggiUna()) return false;
    return true;
}

void RigheInArrivo::lascia(int row)
{
    if (row > 0 && row < int(m_set.rows.size())) m_set.rows[size_t(row)] = db::CompactRow();
}

quint64 RigheInArrivo::letteInTutto()
{
    return s_lette;
}

namespace {

std::atomic<quint64> s_lettureDettagli{0};

QString nomeSorgente(Source s)
{
    return s == Source::Sub1 ? QStringLiteral("query del sottoreport 1") : QStringLiteral("query del sottoreport 2");
}

const QString &sqlDi(const Request &r, Source s) { return s == Source::Sub1 ? r.subQuery1 : r.subQuery2; }

// A field's name as the archives read it unquoted (a template's may be anything).
bool nomeSemplice(const QString &campo)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return nome.match(campo).hasMatch();
}

} // namespace

std::vector<Source> sorgentiPerChiave(const Template &t)
{
    std::vector<Source> out;
    if (!aFlusso(t)) return out;
    for (const Block &b : t.blocks) {
        if (b.kind != Block::Detail || !nomeSemplice(b.linkChild)) continue;
        // A sub-report some other block prints is read whole.
        const bool altrove = std::any_of(t.blocks.begin(), t.blocks.end(), [&b](const Block &o) {
            return o.kind != Block::Detail && o.kind != Block::Box && o.source == b.source;
        });
        if (!altrove && std::find(out.begin(), out.end(), b.source) == out.end()) out.push_back(b.source);
    }
    return out;
}

void RigheInArrivo::leggiPerChiave(Source sorgente, const QString &accessSql)
{
    m_perChiave.emplace_back(sorgente, accessSql);
}

bool RigheInArrivo::perChiave(Source sorgente) const
{
    return std::any_of(m_perChiave.begin(), m_perChiave.end(), [sorgente](const auto &p) { return p.first == sorgente; });
}

DataSet RigheInArrivo::dettagli(Source sorgente, const QString &campo, const QVariantList &chiavi)
{
    for (const auto &[s, sql] : m_perChiave)
        if (s == sorgente) {
            ++s_lettureDettagli;
            return righePerChiavi(m_conn, sql, campo, chiavi,
                                  QStringLiteral("La %1 del report non può essere eseguita.").arg(nomeSorgente(sorgente)));
        }
    return DataSet();
}

quint64 RigheInArrivo::lettureDeiDettagli()
{
    return s_lettureDettagli;
}

QString sqlPerChiavi(db::Connection &conn, const QString &accessSql, const QString &campo, const QVariantList &chiavi)
{
    // The keys as the layout links them: numbers by value, texts ignoring case (the rows' own
    // link then picks each parent's).
    QStringList numeri, testi;
    QSet<QString> viste;
    for (const QVariant &k : chiavi) {
        if (k.isNull()) continue;
        bool numero = false;
        const double x = k.toDouble(&numero) + 0.0;
        if (numero && std::isfinite(x)) {
            const QString n = QString::number(x, 'g', 17);
            if (!viste.contains(n)) numeri << n;
            viste << n;
            continue;
        }
        QString testo = k.toString().toLower();
        testo.replace(u'\'', QStringLiteral("''"));
        if (!viste.contains(u't' + testo)) testi << u'\'' + testo + u'\'';
        viste << u't' + testo;
    }
    QStringList dove;
    if (!numeri.isEmpty()) dove << QStringLiteral("%1 IN (%2)").arg(campo, numeri.join(u','));
    if (!testi.isEmpty()) dove << QStringLiteral("LOWER(CAST(%1 AS TEXT)) IN (%2)").arg(campo, testi.join(u','));
    if (dove.isEmpty()) dove << QStringLiteral("1 = 0");
    // The sub-report's own statement, its order kept (the archive takes the keys into it, and
    // its index of the field).
    return QStringLiteral("SELECT * FROM (%1) AS dettaglio WHERE %2").arg(conn.translate(accessSql), dove.join(QStringLiteral(" OR ")));
}

DataSet righePerChiavi(db::Connection &conn, const QString &accessSql, const QString &campo, const QVariantList &chiavi,
                       const QString &cosa)
{
    auto st = esegui(conn, sqlPerChiavi(conn, accessSql, campo, chiavi), cosa);
    DataSet out;
    colonne(out, *st);
    std::vector<QVariant> cells(size_t(st->columnCount()));
    for (bool ascolta = true; passo(conn, *st, ascolta); ascolta = false) {
        ++s_lette;
        st->readRow(cells.data());
        out.rows.emplace_back(cells.data(), int(cells.size()));
    }
    for (int c = 0; c < out.columns.size(); ++c) {
        db::FieldType &type = out.types[size_t(c)];
        for (size_t r = 0; type == db::FieldType::Unknown && r < out.rows.size(); ++r)
            if (const QVariant v = out.rows[r][c]; !v.isNull()) type = tipoDelValore(v);
    }
    return out;
}

ReportData datiAccanto(db::Connection &conn, const Request &request, const Template &t)
{
    const std::vector<Source> perChiave = sorgentiPerChiave(t);
    Request senza = request;
    for (Source s : perChiave) (s == Source::Sub1 ? senza.subQuery1 : senza.subQuery2).clear();
    ReportData d = fetchData(conn, senza, false);
    const db::AttesaLunga attesa(conn);
    for (Source s : perChiave) {
        if (sqlDi(request, s).isEmpty()) continue;
        (s == Source::Sub1 ? d.sub1 : d.sub2) =
            righePerChiavi(conn, sqlDi(request, s), QString(), {},
                           QStringLiteral("La %1 del report non può essere eseguita.").arg(nomeSorgente(s)));
    }
    return d;
}

std::unique_ptr<RigheInArrivo> righeInArrivo(db::Connection &conn, const Request &request, const Template &t)
{
    auto righe = std::make_unique<RigheInArrivo>(conn, request.query);
    for (Source s : sorgentiPerChiave(t))
        if (!sqlDi(request, s).isEmpty()) righe->leggiPerChiave(s, sqlDi(request, s));
    return righe;
}

void leggiIntere(db::Connection &conn, const Request &request, const Template &t, ReportData &d)
{
    d.main = runQuery(conn, request.query, QStringLiteral("query"));
    for (Source s : sorgentiPerChiave(t))
        if (!sqlDi(request, s).isEmpty()) (s == Source::Sub1 ? d.sub1 : d.sub2) = runQuery(conn, sqlDi(request, s), nomeSorgente(s));
}

Anticipo anticipo(db::Connection &conn, const QString &accessSql, const Template &t, const std::function<void()> &intanto)
{
    avanzamento().passo(Fase::Lettura);
    const Block *main = tabellaPrincipale(t);
    const QString query = senzaOrdine(conn.translate(accessSql));
    const QString cosa = QStringLiteral("La query del report non può essere eseguita.");
    Anticipo out;
    out.candidati.resize(main->columns.size());
    // The row's calculations the table prints or totals, written out over the query's fields.
    const QHash<QString, CalcoloSql> calcoli = calcoliSql(t, conn.onServer()).value_or(QHash<QString, CalcoloSql>());
    const auto valore = [&](const QString &f) {
        const auto c = calcoli.find(f.toLower());
        return c == calcoli.end() ? f : c->sql;
    };
    const bool server = conn.onServer();
    // A value compared by its exact text, as the layout tells its groups and prints its cells
    // apart (not ignoring case as the column's own collation does, which is also slower to sort;
    // the server's ucs_basic is its byte order, quoted names being lowered on the way there).
    const auto testoEsatto = [server](const QString &v) {
        return server ? QStringLiteral("CAST((%1) AS TEXT) COLLATE ucs_basic").arg(v) : QStringLiteral("(%1) COLLATE BINARY").arg(v);
    };
    // What the rows below give the aggregate: the fields it reads, and each calculation worked out
    // once a row (written in each aggregate naming it, the server would work it out in each).
    QStringList letti;
    QHash<QString, QString> nomeDelCalcolo;
    int inOgniAggregato = 0, unaVolta = 0; // fields read a row by the calculations, written each way
    const auto letto = [&](const QString &f, int aggregati) -> QString {
        const auto c = calcoli.find(f.toLower());
        if (c == calcoli.end()) {
            if (!letti.contains(f, Qt::CaseInsensitive)) letti << f;
            return f;
        }
        inOgniAggregato += aggregati * c->letture;
        QString &nome = nomeDelCalcolo[f.toLower()];
        if (nome.isEmpty()) {
            unaVolta += c->letture;
            nome = QStringLiteral("pella_calcolo_%1").arg(nomeDelCalcolo.size());
            letti << QStringLiteral("%1 AS %2").arg(c->sql, nome);
        }
        return nome;
    };
    // One pass of the archive over the rows: how many, the totals of each group, the extremes of
    // each amount or date printed alone in its column.
    const QString gruppo = main->groupBy.bareField();
    QStringList colonne{QStringLiteral("COUNT(*)")};
    if (!gruppo.isEmpty()) {
        letti << QStringLiteral("%1 AS pella_gruppo").arg(testoEsatto(gruppo));
        colonne.prepend(QStringLiteral("pella_gruppo"));
    }
    for (const QString &f : main->totals) colonne << QStringLiteral("SUM(%1)").arg(letto(f, 1));
    std::vector<int> estremi(main->columns.size(), -1); // the first of its two columns
    for (size_t c = 0; c < main->columns.size(); ++c) {
        const Column &col = main->columns[c];
        const QStringList f = campi(col.value);
        if (f.size() != 1 || (col.format.kind != Format::Money && col.format.kind != Format::Date)) continue;
        estremi[c] = int(colonne.size());
        const QString v = letto(f.front(), 2);
        colonne << QStringLiteral("MIN(%1)").arg(v) << QStringLiteral("MAX(%1)").arg(v);
    }
    // The rows the table prints ("solo se", "escludi se"): a field set is one neither null, nor
    // blank, nor zero, nor false, as near as the archive can say it (the rows check it).
    const auto impostato = [](const QString &f) {
        return QStringLiteral("(%1 IS NOT NULL AND TRIM(CAST(%1 AS TEXT)) NOT IN ('', '0', '0.0', 'false'))").arg(f);
    };
    QStringList stampate;
    if (!main->onlyIf.isEmpty()) stampate << impostato(main->onlyIf);
    if (!main->skipIf.isEmpty()) stampate << QStringLiteral("NOT ") + impostato(main->skipIf);
    const QString dove = stampate.isEmpty() ? QString() : QStringLiteral(" WHERE ") + stampate.join(QStringLiteral(" AND "));
    if (letti.isEmpty()) letti << QStringLiteral("*");
    // Read from the query first, kept apart by SQLite's LIMIT -1: it then leaves out the query's
    // joins that give none of them (it keeps every join of an aggregate query), which are most
    // of the work over millions of rows, and works each calculation out once. The server leaves
    // the joins out by itself, and adds up in parallel what is not kept apart; kept apart
    // (OFFSET 0) only where the calculations, written in each aggregate, would read many more
    // fields a row than once (each read there a conversion through text).
    const bool aParte = !server || inOgniAggregato - unaVolta > 12;
    const auto sommeSu = [&](const QString &q) {
        const QString righe = QStringLiteral("SELECT %1 FROM (%2) AS righe%3%4")
                                  .arg(letti.join(QStringLiteral(", ")), q, dove,
                                       aParte ? (server ? QStringLiteral(" OFFSET 0") : QStringLiteral(" LIMIT -1")) : QString());
        QStringList nominate; // named, for the row the groups are brought down to
        for (qsizetype i = 0; i < colonne.size(); ++i) nominate << QStringLiteral("%1 AS pella_a%2").arg(colonne[i]).arg(i);
        return QStringLiteral("SELECT %1 FROM (%2) AS anticipo%3")
            .arg(nominate.join(QStringLiteral(", ")), righe, gruppo.isEmpty() ? QString() : QStringLiteral(" GROUP BY pella_gruppo"));
    };
    // SQLite reads a statement on one processor: on the file the rows are cut into parts read side
    // by side, each part's groups then added up with the others' of the same key. The server
    // shares a statement's work among its own processes.
    QStringList partiQuery;
    if (!server) partiQuery = partiDellaQuery(conn, query, int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
    if (partiQuery.isEmpty()) partiQuery << query;
    const int primaSomma = gruppo.isEmpty() ? 1 : 2;
    // Read whole, the groups are brought down to one row by the archive: the rows, the groups,
    // each total's sum, smallest and largest (an amount, whose text grows as it goes away from
    // zero: the widest sums are these), the extremes of the extremes. Tens of thousands of
    // groups then never travel.
    bool ammontari = !gruppo.isEmpty();
    for (const QString &t : main->totals)
        for (const Column &col : main->columns)
            if (col.value.bareField().compare(t, Qt::CaseInsensitive) == 0 && col.format.kind != Format::Money) ammontari = false;
    const bool ridotta = ammontari && partiQuery.size() == 1;
    QStringList sopra{QStringLiteral("SUM(pella_a1)"), QStringLiteral("COUNT(*)")};
    for (int t = 0; t < main->totals.size(); ++t) sopra << QStringLiteral("SUM(pella_a%1), MIN(pella_a%1), MAX(pella_a%1)").arg(primaSomma + t);
    for (int e : estremi)
        if (e >= 0) sopra << QStringLiteral("MIN(pella_a%1), MAX(pella_a%2)").arg(e).arg(e + 1);
    QStringList sqlParti;
    for (const QString &q : partiQuery)
        sqlParti << (ridotta ? QStringLiteral("SELECT %1 FROM (%2) AS gruppi").arg(sopra.join(QStringLiteral(", ")), sommeSu(q)) : sommeSu(q));
    // The distinct values of the other columns that have no space inside, the only ones that
    // may be printed unbroken (up to 200.000, shared among the parts: past them, a guess that the
    // rows check); each statement read beside the sums.
    constexpr qsizetype MassimoDistinti = 200000;
    struct Distinti {
        size_t colonna;
        QStringList sql;            // of each part of the rows
        std::vector<DataSet> parti; // what each read
    };
    std::vector<Distinti> distinti;
    for (size_t c = 0; c < main->columns.size(); ++c) {
        if (estremi[c] >= 0) continue;
        DataSet &cand = out.candidati[c];
        cand.present = true;
        const QStringList f = campi(main->columns[c].value);
        if (f.isEmpty()) continue; // the same text on every row: one candidate once the rows are counted
        if (sempreConSpazio(main->columns[c].value)) continue; // never unbroken: none
        QStringList senzaSpazi, scelti, esatti;
        for (const QString &n : f) {
            cand.addColumn(n, db::FieldType::Unknown);
            // Told apart by their exact text, each variant printed as it is written: the server
            // keeps each value's own type (one row of each text), SQLite's binary text is its own.
            scelti << QStringLiteral("%1 AS %2").arg(server ? valore(n) : testoEsatto(valore(n)), n);
            esatti << testoEsatto(valore(n));
            // Not LIKE: SQLite's is the program's own, with its case folding, slower row by row.
            // On the server a date reads as its canonical text, whose space it never prints.
            senzaSpazi << (server ? QStringLiteral("(%1 IS NULL OR STRPOS(TRIM(CAST(%1 AS TEXT)), ' ') = 0 "
                                                   "OR CAST(%1 AS TEXT) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$')")
                                  : QStringLiteral("(%1 IS NULL OR INSTR(TRIM(CAST(%1 AS TEXT)), ' ') = 0)"))
                              .arg(valore(n));
        }
        const QString modo = server ? QStringLiteral("DISTINCT ON (%1)").arg(esatti.join(QStringLiteral(", "))) : QStringLiteral("DISTINCT");
        Distinti d{c, {}, {}};
        for (const QString &q : partiQuery) {
            d.sql << QStringLiteral("SELECT %1 %2 FROM (%3) AS anticipo WHERE %4 LIMIT %5")
                         .arg(modo, scelti.join(QStringLiteral(", ")), q, (stampate + senzaSpazi).join(QStringLiteral(" AND ")))
                         .arg((MassimoDistinti + partiQuery.size() - 1) / partiQuery.size());
            d.parti.push_back(cand);
        }
        distinti.push_back(std::move(d));
    }
    // Numbers by value, dates (canonical text, or a date of the server) in their order.
    const auto minore = [](const QVariant &a, const QVariant &b) {
        // A date's canonical text is no number: told by its dashes, not by parsing it (row by row).
        const auto numero = [](const QVariant &v, bool *ok) {
            if (v.typeId() == QMetaType::QString) {
                const QString *s = static_cast<const QString *>(v.constData());
                if (s->size() >= 10 && s->at(4) == u'-' && s->at(7) == u'-') {
                    *ok = false;
                    return 0.0;
                }
            }
            return v.toDouble(ok);
        };
        bool na = false, nb = false;
        const double x = numero(a, &na), y = numero(b, &nb);
        if (na && nb) return x < y;
        if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) return a.toDateTime() < b.toDateTime();
        return a.toString() < b.toString();
    };
    // The aggregate of one part of the rows, on `c`: `ascolta` false on a thread of its own (the
    // windows not touched). Each group by its exact text.
    struct Parziale {
        qint64 righe = 0;
        std::vector<std::pair<QString, std::vector<common::Decimale>>> somme;
        std::vector<common::Decimale> totale; // brought down to one row: the table's
        std::vector<QVariant> minimi, massimi;
    };
    std::vector<Parziale> parziali(size_t(sqlParti.size()));
    const auto decimale = [](const QVariant &v) {
        const double d = toNumber(v);
        return std::isfinite(d) && std::fabs(d) < 1e26 ? common::Decimale::daDouble(d) : common::Decimale();
    };
    const auto leggiSomme = [&](db::Connection &c, bool ascolta, size_t parte) {
        Parziale &p = parziali[parte];
        p = Parziale();
        p.minimi.assign(estremi.size(), QVariant());
        p.massimi.assign(estremi.size(), QVariant());
        auto st = esegui(c, sqlParti[qsizetype(parte)], cosa, ascolta);
        if (ridotta) {
            if (!passo(c, *st, ascolta)) return;
            p.righe = st->value(0).toLongLong();
            if (st->value(1).toLongLong() == 0) return; // no groups
            std::vector<common::Decimale> minime, massime;
            int i = 2;
            for (int t = 0; t < main->totals.size(); ++t, i += 3) {
                p.totale.push_back(decimale(st->value(i)));
                minime.push_back(decimale(st->value(i + 1)));
                massime.push_back(decimale(st->value(i + 2)));
            }
            p.somme = {{QStringLiteral("minime"), minime}, {QStringLiteral("massime"), massime}};
            for (size_t c = 0; c < estremi.size(); ++c) {
                if (estremi[c] < 0) continue;
                p.minimi[c] = st->value(i);
                p.massimi[c] = st->value(i + 1);
                i += 2;
            }
            return;
        }
        while (passo(c, *st, ascolta)) {
            p.righe += st->value(primaSomma - 1).toLongLong();
            if (gruppo.isEmpty() && st->value(0).toLongLong() == 0) break; // no rows, no group
            std::vector<common::Decimale> somme;
            for (int i = 0; i < main->totals.size(); ++i) somme.push_back(decimale(st->value(primaSomma + i)));
            p.somme.emplace_back(gruppo.isEmpty() ? QString() : st->value(0).toString(), std::move(somme));
            for (size_t c = 0; c < estremi.size(); ++c) {
                if (estremi[c] < 0) continue;
                const QVariant lo = st->value(estremi[c]), hi = st->value(estremi[c] + 1);
                if (!lo.isNull() && (p.minimi[c].isNull() || minore(lo, p.minimi[c]))) p.minimi[c] = lo;
                if (!hi.isNull() && (p.massimi[c].isNull() || minore(p.massimi[c], hi))) p.massimi[c] = hi;
            }
        }
    };
    // Declared after what its readers fill: stopped and waited for before those go.
    LettureAccanto accanto(conn);
    int avviate = 0;
    // Where each statement stands among those started beside the caller's (-1: not started).
    const auto avvia = [&](std::function<void(db::Connection &)> lettura) { return accanto.avvia(std::move(lettura)) ? avviate++ : -1; };
    // Cut in parts, or with work of the caller's to do meanwhile, the aggregate too is read beside
    // it, first (it takes the longest).
    std::vector<int> partiAccanto(parziali.size(), -1);
    if (intanto || parziali.size() > 1)
        for (size_t i = 0; i < parziali.size(); ++i) partiAccanto[i] = avvia([&leggiSomme, i](db::Connection &c) { leggiSomme(c, false, i); });
    std::vector<std::vector<int>> distintiAccanto;
    for (Distinti &d : distinti) {
        distintiAccanto.emplace_back();
        for (qsizetype i = 0; i < d.sql.size(); ++i)
            distintiAccanto.back().push_back(avvia([&d, i](db::Connection &c) { leggiDistinti(c, d.sql[i], d.parti[size_t(i)], false); }));
    }
    if (intanto) intanto();
    for (size_t i = 0; i < parziali.size(); ++i)
        if (partiAccanto[i] < 0) leggiSomme(conn, true, i);
    const std::vector<bool> daRifare = accanto.attendi();
    const auto fatta = [&daRifare](int posto) { return posto >= 0 && !daRifare[size_t(posto)]; };
    for (size_t i = 0; i < parziali.size(); ++i)
        if (partiAccanto[i] >= 0 && !fatta(partiAccanto[i])) leggiSomme(conn, true, i);
    std::vector<QVariant> minimi(estremi.size()), massimi(estremi.size());
    QHash<QString, size_t> gruppi;
    for (Parziale &p : parziali) {
        out.righe += p.righe;
        out.totale = std::move(p.totale);
        for (auto &[chiave, somme] : p.somme) {
            const auto g = gruppi.constFind(chiave);
            if (g == gruppi.constEnd()) {
                gruppi.insert(chiave, out.somme.size());
                out.somme.push_back(std::move(somme));
                continue;
            }
            for (size_t t = 0; t < somme.size(); ++t) out.somme[*g][t] += somme[t];
        }
        for (size_t c = 0; c < estremi.size(); ++c) {
            if (!p.minimi[c].isNull() && (minimi[c].isNull() || minore(p.minimi[c], minimi[c]))) minimi[c] = p.minimi[c];
            if (!p.massimi[c].isNull() && (massimi[c].isNull() || minore(massimi[c], p.massimi[c]))) massimi[c] = p.massimi[c];
        }
    }
    // Read in parts, the groups added up are brought down the same way.
    if (ammontari && !ridotta && !out.somme.empty()) {
        std::vector<common::Decimale> totale(size_t(main->totals.size())), minime = out.somme.front(), massime = out.somme.front();
        for (const auto &somme : out.somme)
            for (size_t t = 0; t < somme.size(); ++t) {
                totale[t] += somme[t];
                minime[t] = std::min(minime[t], somme[t]);
                massime[t] = std::max(massime[t], somme[t]);
            }
        out.somme = {minime, massime};
        out.totale = totale;
    }
    // The smallest and the largest of every group's: an amount with more digits, or with a sign,
    // prints wider (the font's digits are all as wide), a date as wide as any other; a wider value
    // than these is caught by the rows.
    for (size_t c = 0; c < estremi.size(); ++c) {
        if (estremi[c] < 0 || minimi[c].isNull()) continue;
        DataSet &cand = out.candidati[c];
        cand.present = true;
        cand.addColumn(campi(main->columns[c].value).front(), db::FieldType::Unknown);
        cand.rows.emplace_back(&minimi[c], 1);
        cand.rows.emplace_back(&massimi[c], 1);
    }
    for (size_t c = 0; c < main->columns.size(); ++c)
        if (estremi[c] < 0 && campi(main->columns[c].value).isEmpty() && out.righe > 0) out.candidati[c].rows.emplace_back(0);
    // Each part's values, those of another part's text once.
    for (size_t d = 0; d < distinti.size(); ++d) {
        Distinti &di = distinti[d];
        DataSet &cand = out.candidati[di.colonna];
        QSet<QString> visti;
        for (size_t i = 0; i < di.parti.size(); ++i) {
            DataSet &parte = di.parti[i];
            if (!fatta(distintiAccanto[d][i])) {
                parte.rows.clear();
                leggiDistinti(conn, di.sql[qsizetype(i)], parte, true);
            }
            for (int r = 0; r < parte.rowCount(); ++r) {
                if (di.parti.size() > 1) {
                    QString chiave;
                    for (int k = 0; k < parte.columns.size(); ++k) {
                        const QVariant v = parte.value(r, k);
                        chiave += v.isNull() ? QStringLiteral("\x01") : v.toString();
                        chiave += u'\0';
                    }
                    if (visti.contains(chiave)) continue;
                    visti.insert(chiave);
                }
                cand.rows.push_back(std::move(parte.rows[size_t(r)]));
            }
            parte = DataSet();
        }
    }
    return out;
}

} // namespace stampa
