#include "Flusso.h"

#include "Lettori.h"
#include "Progress.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DateTimeText.h"
#include "db/Engine.h"
#include "db/FieldType.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace stampa {

namespace {
std::atomic<quint64> s_lette{0};
} // namespace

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

namespace {

bool nomina(const QStringList &fields, const QSet<QString> &names)
{
    for (const QString &f : fields)
        if (names.contains(f.toLower())) return true;
    return false;
}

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
    if (m_limite >= 0 && row >= m_limite) {
        while (!m_oltre && int(m_set.rows.size()) <= m_limite)
            if (!leggiUna()) return false;
        m_oltre = true;
        return false;
    }
    while (int(m_set.rows.size()) <= row)
        if (!leggiUna()) return false;
    return true;
}

void RigheInArrivo::lascia(int row)
{
    m_lasciataFino = std::max(m_lasciataFino, row);
    if (!m_tieni && row > 0 && row < int(m_set.rows.size())) m_set.rows[size_t(row)] = db::CompactRow();
}

void RigheInArrivo::limita(int righe)
{
    m_limite = righe;
    m_oltre = false;
    m_lasciataFino = -1;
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

} // namespace stampa
