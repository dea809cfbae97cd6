// A title-click sort of a list read by pages: the list's keys with the sort's values, sorted in
// memory as the rows held are, ties in the list's order; the pages then read by key. One walk of
// the list in its order where it gives the values too (they are among its order's columns, or the
// engine reads them through the index that holds or finds the list's rows); else the list's keys
// in its order (kept for its next sort while nothing is stored; none for a list in its key's
// order), then the values as the engine likes (the table's walk, or an index of the sort's column,
// whose order the sort then only checks). A column of a table the list joins by that table's key
// (a customer's name) is read from that table once, ranked, and each row's joined key with its own
// key, where that table spans no more keys than the list's own. No index of the sort's columns is
// needed and none is sorted by the engine, every page (the last too) costs a page, and the order
// is the memory's on every engine and at every size: ties in the list's own order, then the key's,
// as a list held whole and sorted in memory gives them. The same title clicked again, nothing
// stored since, reads nothing: the runs of equal values found the first time, the other way round.
// A search few rows pass is read by keys too, found through its column's index where the list's
// order would walk the whole list for them (`leggiRicercaPerChiavi`).

#include "QueryPagine.h"
#include "Attesa.h"
#include "Chiave.h"
#include "Connection.h"
#include "DbError.h"
#include "Engine.h"
#include "Ordina.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace db {

namespace {
// The keys of one statement at most: a page's, or a read of every row, in parts.
constexpr qsizetype kChiaviPerLettura = 10000;

const QString kParametroChiavi = QStringLiteral(":pella_chiavi_ordine");

// The pages' SQL with other columns for its own: "select k, c1 ... from ..."; empty when it is not
// of that shape.
QString altreColonne(const QString &prima, const QStringList &colonne)
{
    static const QRegularExpression elenco(QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = elenco.match(prima);
    if (!m.hasMatch()) return {};
    QString sql = prima;
    return sql.replace(m.capturedStart(1), m.capturedLength(1), colonne.isEmpty() ? QStringLiteral("1") : colonne.join(QStringLiteral(", ")));
}

// Each key's first place in a list of keys. Keys given by the archive run with few gaps: an
// array over their range finds a place at once; keys spread wider are sorted and searched.
class PostiDelleChiavi {
public:
    explicit PostiDelleChiavi(const std::vector<qint64> &chiavi)
    {
        if (chiavi.empty()) return;
        const auto [lo, hi] = std::minmax_element(chiavi.begin(), chiavi.end());
        m_minima = *lo;
        const quint64 ampiezza = quint64(*hi) - quint64(*lo);
        if (ampiezza < 4 * quint64(chiavi.size()) + 1024) {
            m_posti.assign(size_t(ampiezza) + 1, -1);
            for (size_t i = chiavi.size(); i-- > 0;) m_posti[size_t(quint64(chiavi[i]) - quint64(m_minima))] = int(i);
            return;
        }
        m_ordinate.reserve(chiavi.size());
        for (size_t i = 0; i < chiavi.size(); ++i) m_ordinate.emplace_back(chiavi[i], int(i));
        std::sort(m_ordinate.begin(), m_ordinate.end());
    }
    // -1 for a key not in the list.
    int di(qint64 k) const
    {
        if (!m_posti.empty()) {
            if (k < m_minima) return -1;
            const quint64 at = quint64(k) - quint64(m_minima);
            return at < m_posti.size() ? m_posti[size_t(at)] : -1;
        }
        const auto at = std::lower_bound(m_ordinate.begin(), m_ordinate.end(), std::pair<qint64, int>(k, -1));
        return at != m_ordinate.end() && at->first == k ? at->second : -1;
    }

private:
    qint64 m_minima = 0;
    std::vector<int> m_posti;
    std::vector<std::pair<qint64, int>> m_ordinate;
};
// A key as read: an integer straight from the engine, anything else by its value.
bool chiaveLetta(const EngineStatement &st, qint64 &k, int colonna = 0)
{
    const EngineStatement::Number numero = st.number(colonna);
    if (numero.kind == EngineStatement::Number::Integer) {
        k = numero.integer;
        return true;
    }
    return chiaveIntera(st.value(colonna), k);
}

// Whether column `c` (as the pages' SQL names it) is among the order's.
bool traLeVoci(const OrdinePagine &o, const QString &c)
{
    return std::any_of(o.voci.begin(), o.voci.end(), [&c](const OrdinePagine::Voce &v) { return v.sql.compare(c, Qt::CaseInsensitive) == 0; });
}

// Column `col` of the row read as the sort takes its value, item `indice`: a number or a text's
// bytes straight from the engine where it hands them over.
void leggiValore(ValoriDaOrdinare &valori, const EngineStatement &st, int col, int indice)
{
    const char *t = nullptr;
    int len = 0;
    if (valori.numeri()) {
        const EngineStatement::Number v = st.number(col);
        if (v.kind == EngineStatement::Number::Null) valori.nullo(indice);
        else if (v.kind == EngineStatement::Number::Integer) valori.numero(indice, double(v.integer));
        else if (v.kind == EngineStatement::Number::Real) valori.numero(indice, v.real);
        else valori.valore(indice, st.value(col));
    } else if (st.testoUtf8(col, t, len)) {
        valori.testoUtf8(indice, t, len);
    } else {
        valori.valore(indice, st.value(col));
    }
}
} // namespace

// A joined table's column sorted by the ranks of its values: each list row's joined key is read
// with its own key, then the values of the rows those keys name once from that table, ranked; a
// row's value is its joined row's rank (none: a null, as the join gives).
struct Query::RanghiUniti {
    QString legame;  // the list's column the table's key is joined to, as the SQL names it
    QString tabella; // the joined table, its key and the column sorted
    QString chiave;
    QString colonna;
    bool numeri = false;
    double ampiezza = 0; // the span of the joined table's keys
};

// The values of a sort's columns read row by row (columns 1 to `colonne` of each row, the key
// being the first), each row then taken at its place in the list.
struct Query::ValoriLetti {
    ValoriLetti(bool numeri, size_t n, size_t attese) : valori(numeri, attese), colonne(n) {}
    ValoriDaOrdinare valori;
    size_t colonne;
    const RanghiUniti *ranghi = nullptr; // the first column is a joined key, its value its rank
    std::vector<qint64> legati;            // then each row's joined key as read (kNessuno: none)
    bool estraneo = false;                 // a joined key was no whole number
    static constexpr qint64 kNessuno = std::numeric_limits<qint64>::min();
    std::vector<QVariant> altri;      // the further columns' values, colonne - 1 a row read
    std::vector<int> postoDelLetto;   // each row read: its place, when not read in the list's order
    std::vector<int> rigaAlPosto;     // with further columns: the row read at each place
    std::vector<qint64> chiaveAlPosto;

    size_t rigaDelPosto(int posto) const { return rigaAlPosto.empty() ? size_t(posto) : size_t(rigaAlPosto[size_t(posto)]); }
    void leggi(const EngineStatement &st, int riga)
    {
        if (!ranghi) {
            leggiValore(valori, st, 1, riga);
        } else if (st.number(1).kind == EngineStatement::Number::Null) {
            legati.push_back(kNessuno);
        } else {
            qint64 k = kNessuno;
            estraneo = estraneo || !chiaveLetta(st, k, 1) || k == kNessuno;
            legati.push_back(k);
        }
        for (size_t c = 2; c <= colonne; ++c) altri.push_back(st.value(int(c)));
    }
};

QString Query::colonnaSql(int col) const
{
    if (col < 0 || col >= int(m_columns.size())) return {};
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const auto scritto = [](const QString &n) { return semplice.match(n).hasMatch() ? n : QString(u'[' + n + u']'); };
    const Column &c = m_columns[size_t(col)];
    if (c.originColumn.isEmpty()) return {};
    // A list joining tables by their keys names each column with its table.
    const QStringList tabelle = tabelleSql(m_sql, [this](const QString &t) { return m_conn->primaryKey(t); });
    if (tabelle.isEmpty())
        return c.originTable.compare(updateTable(), Qt::CaseInsensitive) == 0 ? scritto(c.originColumn) : QString();
    for (const QString &t : tabelle)
        if (c.originTable.compare(t, Qt::CaseInsensitive) == 0) return scritto(t) + u'.' + scritto(c.originColumn);
    return {};
}

QStringList Query::colonneDelSort(const QString &sort) const
{
    if (sort.trimmed().isEmpty() || m_columns.empty()) return {};
    std::vector<std::pair<int, bool>> chiavi;
    try {
        chiavi = sortKeys(sort);
    } catch (const DbError &) {
        return {};
    }
    QStringList nomi;
    for (const auto &[col, discendente] : chiavi) {
        const QString nome = colonnaSql(col);
        if (nome.isEmpty()) return {};
        nomi << nome;
    }
    return nomi;
}

bool Query::leggiRicercaPerChiavi(const Pagine &p, const QString &ricerca, const Params &valori)
{
    const QString tabella = updateTable();
    const QString chiave = m_conn->primaryKey(tabella);
    const auto diChiave = [this](const QString &t) { return m_conn->primaryKey(t); };
    if (chiave.isEmpty() || m_colonnaIndice < 0 || !tabelleSql(m_sql, diChiave).isEmpty()) return false;
    // The search's keys in the list's order, whatever else the list asks of its rows.
    const QString perChiavi = m_conn->translate(QStringLiteral("select [%1] from [%2] where [%1] is not null").arg(chiave, tabella) + ricerca +
                                                QStringLiteral(" order by ") + p.ordine.ordine);
    const QString pagina = m_conn->translate(p.ordine.prima + QStringLiteral(" order by ") + p.ordine.ordine);
    if (!m_conn->engine().ricercaPerIndice(perChiavi, pagina)) return false;
    std::vector<qint64> chiavi;
    {
        const auto st = m_conn->engine().prepare(perChiavi + QStringLiteral(" limit %1").arg(kPrimaPagina + 1));
        st->bindAll(valori);
        while (st->step()) {
            qint64 k = 0;
            if (!chiaveIntera(st->value(0), k)) return false;
            chiavi.push_back(k);
        }
    }
    if (chiavi.size() > size_t(kPrimaPagina)) return false;
    m_righeFiltrate = leggiRighePerChiavi(p, m_params + valori, chiavi, qsizetype(chiavi.size()));
    if (!m_righeFiltrate) leggiRighe(m_conn->translate(m_sql), m_params);
    return true;
}

QString Query::sqlPerChiavi(const Pagine &p) const
{
    const QString sql = m_conn->translate(p.ordine.prima + QStringLiteral(" and ") + m_conn->inChiavi(p.ordine.voci.back().sql, kParametroChiavi));
    return m_conn->engine().perChiavi(sql, updateTable());
}

bool Query::leggiRighePerChiavi(const Pagine &p, const Params &valori, const std::vector<qint64> &chiavi, qsizetype quante)
{
    Params perPagina = valori;
    setParam(perPagina, kParametroChiavi, m_conn->listaChiavi(QList<qint64>(chiavi.begin(), chiavi.begin() + quante)));
    leggiRighe(sqlPerChiavi(p), perPagina);
    if (m_colonnaIndice < 0) return false;
    std::unordered_map<qint64, qsizetype> suoPosto;
    for (qsizetype i = 0; i < quante; ++i) suoPosto.emplace(chiavi[size_t(i)], i);
    const auto postoDi = [this, &suoPosto](const std::unique_ptr<Row> &r) {
        qint64 k = 0;
        chiaveIntera((*r)[m_colonnaIndice], k);
        const auto it = suoPosto.find(k);
        return it == suoPosto.end() ? qsizetype(-1) : it->second;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&postoDi](const auto &a, const auto &b) { return postoDi(a) < postoDi(b); });
    return true;
}

bool Query::OrdineRicordato::vale(const QByteArray &statoOra, const QString &sqlOra, const QString &ordineOra, const Params &valoriOra) const
{
    if (statoOra.isEmpty() || stato != statoOra || sql != sqlOra || ordine != ordineOra || valori.size() != valoriOra.size()) return false;
    for (qsizetype i = 0; i < valoriOra.size(); ++i)
        if (valori[i].name != valoriOra[i].name || valori[i].value != valoriOra[i].value) return false;
    return true;
}

bool Query::altroVerso(const QString &uno, const QString &altro) const
{
    const std::vector<std::pair<int, bool>> a = sortKeys(uno), b = sortKeys(altro);
    return a.size() == 1 && b.size() == 1 && a[0].first == b[0].first && a[0].second != b[0].second;
}

std::unique_ptr<Query::RanghiUniti> Query::ranghiUniti(int col) const
{
    if (col < 0 || col >= int(m_columns.size())) return nullptr;
    const Column &c = m_columns[size_t(col)];
    QStringList legami;
    const QStringList tabelle = tabelleSql(m_sql, [this](const QString &t) { return m_conn->primaryKey(t); }, &legami);
    qsizetype at = 1;
    while (at < tabelle.size() && c.originTable.compare(tabelle[at], Qt::CaseInsensitive) != 0) ++at;
    if (at >= tabelle.size() || c.originColumn.isEmpty()) return nullptr;
    auto ranghi = std::make_unique<RanghiUniti>();
    ranghi->legame = legami[at - 1];
    ranghi->tabella = tabelle[at];
    ranghi->chiave = m_conn->primaryKey(ranghi->tabella);
    ranghi->colonna = c.originColumn;
    ranghi->numeri = ordinataComeNumeri(c.type);
    const QString propria = updateTable(), suaChiave = m_conn->primaryKey(propria);
    if (ranghi->chiave.isEmpty() || suaChiave.isEmpty()) return nullptr;
    // A joined table spanning more keys than the list's own table (an invoice for each
    // instalment) is looked up row by row: its rows, whole or by key, would cost more.
    ranghi->ampiezza = ampiezzaDelleChiavi(ranghi->tabella, ranghi->chiave);
    if (ranghi->ampiezza > ampiezzaDelleChiavi(propria, suaChiave)) return nullptr;
    return ranghi;
}

double Query::ampiezzaDelleChiavi(const QString &tabella, const QString &chiave) const
{
    // The two ends of the key's index.
    const auto st = m_conn->engine().prepare(
        m_conn->translate(QStringLiteral("select (select max([%1]) from [%2]) - (select min([%1]) from [%2])").arg(chiave, tabella)));
    return st->step() ? st->value(0).toDouble() : 0.0;
}

bool Query::rangoDeiLegati(ValoriLetti &letti)
{
    const RanghiUniti &r = *letti.ranghi;
    std::vector<qint64> nominate;
    for (const qint64 k : letti.legati)
        if (k != ValoriLetti::kNessuno) nominate.push_back(k);
    std::sort(nominate.begin(), nominate.end());
    nominate.erase(std::unique(nominate.begin(), nominate.end()), nominate.end());
    // The joined table whole where the list names most of its rows (one walk, in the values' order
    // where an index gives it, their ranks then only checked); else the rows it names, by key.
    const QString tutti = QStringLiteral("select [%1], [%2] from [%3] where [%1] is not null").arg(r.chiave, r.colonna, r.tabella);
    std::vector<qint64> chiavi;
    ValoriDaOrdinare valori(r.numeri, nominate.size());
    const auto leggi = [&](const QString &sql, const Params &parametri) {
        const auto righe = m_conn->engine().prepare(sql);
        righe->bindAll(parametri);
        if (righe->columnCount() != 2) return false;
        while (righe->step()) {
            qint64 k = 0;
            if (!chiaveLetta(*righe, k)) return false;
            leggiValore(valori, *righe, 1, int(chiavi.size()));
            chiavi.push_back(k);
        }
        return true;
    };
    if (double(nominate.size()) * 4 >= r.ampiezza) {
        QString sql = m_conn->translate(tutti + QStringLiteral(" order by [%1]").arg(r.colonna));
        if (!m_conn->engine().inOrdineConviene(sql)) sql = m_conn->translate(tutti);
        if (!leggi(sql, {})) return false;
    } else {
        const QString sql = m_conn->translate(tutti + QStringLiteral(" and ") + m_conn->inChiavi(u'[' + r.chiave + u']', kParametroChiavi));
        for (size_t da = 0; da < nominate.size(); da += size_t(kChiaviPerLettura)) {
            const auto fine = nominate.begin() + qsizetype(std::min(nominate.size(), da + size_t(kChiaviPerLettura)));
            Params parametri;
            setParam(parametri, kParametroChiavi, m_conn->listaChiavi(QList<qint64>(nominate.begin() + qsizetype(da), fine)));
            if (!leggi(sql, parametri)) return false;
        }
    }
    s_chiaviLette += quint64(chiavi.size());
    const std::vector<int> rango = valori.ranghi();
    const PostiDelleChiavi posti(chiavi);
    for (size_t riga = 0; riga < letti.legati.size(); ++riga) {
        const int at = letti.legati[riga] == ValoriLetti::kNessuno ? -1 : posti.di(letti.legati[riga]);
        if (at < 0 || rango[size_t(at)] < 0) letti.valori.nullo(int(riga));
        else letti.valori.numero(int(riga), double(rango[size_t(at)]));
    }
    return true;
}

std::shared_ptr<const std::vector<qint64>> Query::chiaviInOrdine(const Pagine &p, const QStringList &colonne, const Params &parametri,
                                                                 const QByteArray &stato, std::shared_ptr<const std::vector<int>> &corse)
{
    // A joined table's column the list's order does not hold: its ranks, read once, and each
    // row's joined key, rather than each row's value looked up in that table.
    if (!traLeVoci(p.ordine, colonne.front())) {
        if (const std::unique_ptr<RanghiUniti> ranghi = ranghiUniti(sortKeys(m_sortText).front().first))
            if (auto inOrdine = chiaviInOrdine(p, colonne, parametri, stato, ranghi.get(), corse)) return inOrdine;
    }
    return chiaviInOrdine(p, colonne, parametri, stato, nullptr, corse);
}

std::shared_ptr<const std::vector<qint64>> Query::chiaviInOrdine(const Pagine &p, const QStringList &colonne, const Params &parametri,
                                                                 const QByteArray &stato, const RanghiUniti *ranghi,
                                                                 std::shared_ptr<const std::vector<int>> &corse)
{
    const OrdinePagine &o = p.ordine;
    const QString chiaveSql = o.voci.back().sql;
    QStringList lette = colonne;
    if (ranghi) lette.front() = ranghi->legame;
    const QString tutte = altreColonne(o.prima, QStringList{chiaveSql} + lette);
    // One walk where it serves: the list's keys in its order with the sort's values, when the
    // list's order holds the sort's columns or the engine reads them with the keys at little more
    // (an index holding both, or one narrowing the table to the list's rows). A list in its key's
    // order has its places from the key.
    bool perChiave = !o.voci.front().discendente;
    for (const OrdinePagine::Voce &v : o.voci) perChiave = perChiave && v.sql.compare(chiaveSql, Qt::CaseInsensitive) == 0;
    bool nellOrdine = true;
    for (const QString &c : lette)
        nellOrdine = nellOrdine && traLeVoci(o, c);
    const QString inOrdineDellaLista = m_conn->translate(tutte + QStringLiteral(" order by ") + o.ordine);
    const bool unaLettura = !perChiave && (nellOrdine || m_conn->engine().inOrdineConviene(inOrdineDellaLista));
    std::vector<qint64> inLista;
    if (!perChiave && !unaLettura) {
        // The list's keys as another sort read them, the archive unchanged since; else read now.
        if (m_listaRicordata && m_listaRicordata->vale(stato, o.prima, o.ordine, parametri)) {
            inLista = *m_listaRicordata->chiavi;
        } else {
            m_listaRicordata.reset();
            if (!chiaviDellaLista(altreColonne(o.prima, {chiaveSql}) + QStringLiteral(" order by ") + o.ordine, parametri, inLista)) return nullptr;
            if (!stato.isEmpty())
                m_listaRicordata = OrdineRicordato{stato, o.prima, o.ordine, parametri, std::make_shared<const std::vector<qint64>>(inLista), nullptr};
        }
    }
    QString sql = inOrdineDellaLista;
    if (!unaLettura) {
        // The values in the order the engine likes (the table's walk, or an index holding the
        // columns: then often in the sort's own order), never a sort by the engine nor a look-up
        // of each row.
        sql = m_conn->translate(tutte);
        if (!m_conn->engine().senzaOrdineConviene(sql)) sql = m_conn->translate(tutte + QStringLiteral(" order by ") + chiaveSql);
    }
    const std::vector<std::pair<int, bool>> sort = sortKeys(m_sortText);
    ValoriLetti letti(ranghi || ordinataComeNumeri(m_columns[size_t(sort[0].first)].type), size_t(colonne.size()), inLista.size());
    letti.ranghi = ranghi;
    if (!leggiValoriDelSort(sql, parametri, unaLettura, std::move(inLista), letti)) return nullptr;
    // Sorted as the rows held are: ties keep the list's order.
    std::function<int(int, int)> perAltre;
    if (letti.colonne > 1) {
        perAltre = [&](int a, int b) {
            const size_t ra = letti.rigaDelPosto(a), rb = letti.rigaDelPosto(b), m = letti.colonne - 1;
            for (size_t c = 1; c < letti.colonne; ++c) {
                const int r = confrontaPerOrdine(letti.altri[ra * m + c - 1], letti.altri[rb * m + c - 1],
                                                 ordinataComeNumeri(m_columns[size_t(sort[c].first)].type));
                if (r != 0) return sort[c].second ? -r : r;
            }
            return 0;
        };
    }
    auto suoi = letti.colonne == 1 ? std::make_shared<std::vector<int>>() : nullptr;
    const std::vector<int> ordine = letti.valori.ordina(sort[0].second, perAltre, suoi.get());
    auto inOrdine = std::make_shared<std::vector<qint64>>();
    inOrdine->reserve(ordine.size());
    for (const int posto : ordine) inOrdine->push_back(letti.chiaveAlPosto[size_t(posto)]);
    corse = std::move(suoi);
    return inOrdine;
}

bool Query::chiaviDellaLista(const QString &sql, const Params &parametri, std::vector<qint64> &chiavi) const
{
    const auto st = m_conn->engine().prepare(m_conn->translate(sql));
    st->bindAll(parametri);
    if (st->columnCount() != 1) return false;
    while (st->step()) {
        qint64 k = 0;
        if (!chiaveLetta(*st, k)) return false;
        chiavi.push_back(k);
    }
    s_chiaviLette += quint64(chiavi.size());
    return true;
}

bool Query::leggiValoriDelSort(const QString &sql, const Params &parametri, bool inOrdineDellaLista, std::vector<qint64> inLista,
                               ValoriLetti &letti)
{
    const auto st = m_conn->engine().prepare(sql);
    st->bindAll(parametri);
    if (st->columnCount() != int(letti.colonne) + 1) return false;
    // Each row read is taken at its place in the list: the row's own in a read in the list's
    // order; otherwise the place of its key among the list's, and a row stored between the two
    // reads after every other, in the key's order.
    const PostiDelleChiavi posti(inLista);
    std::vector<std::pair<qint64, int>> aggiunte; // the key and row of each row not in the list
    int righe = 0;
    while (st->step()) {
        qint64 k = 0;
        if (!chiaveLetta(*st, k)) return false;
        if (inOrdineDellaLista) {
            inLista.push_back(k);
        } else {
            const int posto = posti.di(k);
            letti.postoDelLetto.push_back(posto);
            if (posto < 0) aggiunte.emplace_back(k, righe);
        }
        letti.leggi(*st, righe++);
    }
    if (letti.ranghi && (letti.estraneo || !rangoDeiLegati(letti))) return false;
    s_chiaviLette += quint64(righe);
    letti.chiaveAlPosto = std::move(inLista);
    if (inOrdineDellaLista) return true;
    std::sort(aggiunte.begin(), aggiunte.end());
    for (const auto &[k, riga] : aggiunte) {
        letti.postoDelLetto[size_t(riga)] = int(letti.chiaveAlPosto.size());
        letti.chiaveAlPosto.push_back(k);
    }
    letti.valori.ponIndici(letti.postoDelLetto);
    if (letti.colonne > 1) {
        letti.rigaAlPosto.assign(letti.chiaveAlPosto.size(), -1);
        for (size_t r = 0; r < letti.postoDelLetto.size(); ++r) letti.rigaAlPosto[size_t(letti.postoDelLetto[r])] = int(r);
    }
    return true;
}

bool Query::leggiPrimaPaginaPerChiavi(std::unique_ptr<Pagine> pagine)
{
    const QStringList colonne = colonneDelSort(m_sortText);
    if (colonne.isEmpty()) return false;
    if (altreColonne(pagine->ordine.prima, {}).isEmpty()) return false;
    const Params parametri = m_params + pagine->valori;
    // The same list sorted alike, the archive unchanged since: its keys' order is what it was (a
    // "Ricarica" in a quiet moment). Whatever was stored meanwhile, here or at another
    // workstation, sorts again.
    const QByteArray stato = m_conn->engine().statoDati();
    std::shared_ptr<const std::vector<qint64>> inOrdine;
    if (m_ordineRicordato && m_ordineRicordato->vale(stato, pagine->ordine.prima, m_sortText, parametri)) {
        inOrdine = m_ordineRicordato->chiavi;
    } else if (m_ordineRicordato && m_ordineRicordato->corse && altroVerso(m_ordineRicordato->ordine, m_sortText)
               && m_ordineRicordato->vale(stato, pagine->ordine.prima, m_ordineRicordato->ordine, parametri)) {
        // The same column the other way (its title clicked again), nothing stored since: its runs
        // of equal values in the other order, each run's rows as they were (ties keep the list's
        // order, the nulls one run). Nothing is read for it.
        const std::vector<qint64> &prima = *m_ordineRicordato->chiavi;
        const std::vector<int> &corse = *m_ordineRicordato->corse;
        auto rovesciate = std::make_shared<std::vector<qint64>>();
        auto nuove = std::make_shared<std::vector<int>>();
        rovesciate->reserve(prima.size());
        nuove->reserve(corse.size());
        for (size_t c = corse.size(); c-- > 0;) {
            const size_t fine = c + 1 < corse.size() ? size_t(corse[c + 1]) : prima.size();
            nuove->push_back(int(rovesciate->size()));
            rovesciate->insert(rovesciate->end(), prima.begin() + qsizetype(corse[c]), prima.begin() + qsizetype(fine));
        }
        inOrdine = rovesciate;
        m_ordineRicordato = OrdineRicordato{stato, pagine->ordine.prima, m_sortText, parametri, inOrdine, std::move(nuove)};
    } else {
        m_ordineRicordato.reset();
        std::shared_ptr<const std::vector<int>> corse;
        inOrdine = chiaviInOrdine(*pagine, colonne, parametri, stato, corse);
        if (!inOrdine) return false;
        if (!stato.isEmpty()) m_ordineRicordato = OrdineRicordato{stato, pagine->ordine.prima, m_sortText, parametri, inOrdine, std::move(corse)};
    }
    pagine->elenco = inOrdine;
    // The first page by its keys, its columns read anew with it.
    const qsizetype prima = std::min<qsizetype>(qsizetype(inOrdine->size()), kPrimaPagina);
    if (!leggiRighePerChiavi(*pagine, parametri, *inOrdine, prima)) {
        // The rows cannot be told by their key: read whole.
        leggiRighe(m_conn->translate(m_sql), m_params);
        return true;
    }
    m_ordineLetto = m_sortText;
    if (prima < qsizetype(inOrdine->size())) {
        pagine->posto = prima;
        m_pagine = std::move(pagine);
    }
    return true;
}

struct Query::ColonneScelte {
    std::vector<int> colonne; // the key first, then the column asked (unless the key), then the filter's
    QStringList nomi;         // the same as the pages' SQL names them
    FilterExpr filtro;        // bound to the columns read; empty: no filter
    int asked = 0;            // where the column asked is among those read
    bool passa(const QVariant *letta) const { return filtro.isEmpty() || filtro.matches(letta); }
};

bool Query::colonneScelte(int col, ColonneScelte &out) const
{
    // The key, the column asked and the columns the filter names (it decides here as over rows
    // held: a search's condition in the pages' SQL lets through at least what it keeps).
    out.colonne = {m_colonnaIndice};
    if (col != m_colonnaIndice) out.colonne.push_back(col);
    out.asked = col != m_colonnaIndice ? 1 : 0;
    if (!m_filter.isEmpty() && !m_filterText.isEmpty()) {
        std::vector<FieldType> tipi;
        for (const Column &c : m_columns) tipi.push_back(c.type);
        FilterExpr nomiDelFiltro = FilterExpr::parse(m_filterText);
        nomiDelFiltro.bind(
            [&](const QString &n) {
                const int i = fieldIndex(n);
                if (i >= 0 && std::find(out.colonne.begin(), out.colonne.end(), i) == out.colonne.end()) out.colonne.push_back(i);
                return i;
            },
            tipi);
        std::vector<FieldType> tipiLetti;
        for (const int c : out.colonne) tipiLetti.push_back(m_columns[size_t(c)].type);
        out.filtro = FilterExpr::parse(m_filterText);
        out.filtro.bind(
            [&](const QString &n) {
                const auto at = std::find(out.colonne.begin(), out.colonne.end(), fieldIndex(n));
                return at == out.colonne.end() ? -1 : int(at - out.colonne.begin());
            },
            tipiLetti);
    }
    for (const int c : out.colonne) {
        const QString nome = colonnaSql(c);
        if (nome.isEmpty()) return false;
        out.nomi << nome;
    }
    return true;
}

bool Query::chiaviSelezionatePerLista(std::vector<qint64> &chiavi) const
{
    carica();
    const Pagine *p = m_pagine ? m_pagine.get() : m_testa.get();
    if (!m_tutteSelezionate || !p || m_colonnaIndice < 0) return false;
    ColonneScelte letto;
    if (!colonneScelte(m_colonnaIndice, letto)) return false;
    const QString sql = altreColonne(p->ordine.prima, letto.nomi);
    if (sql.isEmpty()) return false;
    // Those left out: by key, and the rows held by their place.
    QSet<qint64> esclusi = m_esclusiChiavi;
    for (const Row *r : m_esclusi) {
        qint64 k = 0;
        if (!chiaveIntera((*r)[m_colonnaIndice], k)) return false;
        esclusi.insert(k);
    }
    // In the list's order (a sort's keys put them in its own below), the key and the filter's
    // columns alone: what is kept is a number a row. The server's answer is part of the wait.
    Attesa attesa(MotivoAttesa::Lettura, true);
    const auto st = m_conn->engine().prepare(m_conn->translate(sql + QStringLiteral(" order by ") + p->ordine.ordine));
    st->bindAll(m_params + p->valori);
    if (st->columnCount() != int(letto.colonne.size())) return false;
    std::vector<QVariant> letta(letto.colonne.size());
    std::vector<qint64> scelte;
    quint64 lette = 0;
    while (st->step()) {
        if ((++lette & (AttesaFlusso::kRighe - 1)) == 0) {
            attesa.passo();
            controllaFineAttesa();
        }
        st->readRow(letta.data());
        qint64 k = 0;
        if (!chiaveIntera(letta[0], k)) return false; // no key to hold the selection by
        if (esclusi.contains(k) || !sceltaAlMomento(k) || !letto.passa(letta.data())) continue;
        scelte.push_back(k);
    }
    s_chiaviLette += lette;
    if (!p->elenco) {
        chiavi = std::move(scelte);
        return true;
    }
    // In the sort's order: the sort's keys those selected are among.
    std::sort(scelte.begin(), scelte.end());
    chiavi.clear();
    chiavi.reserve(scelte.size());
    for (const qint64 k : *p->elenco)
        if (std::binary_search(scelte.begin(), scelte.end(), k)) chiavi.push_back(k);
    return true;
}

bool Query::valoriSelezionatiPerChiavi(int col, const std::function<void(const QVariant &)> &ricevi) const
{
    carica();
    const Pagine *p = m_pagine ? m_pagine.get() : m_testa.get();
    if (!m_tutteSelezionate || !p || col < 0 || m_colonnaIndice < 0) return false;
    if (col == m_colonnaIndice) {
        // The keys themselves: one walk of the list's (its index holds them), a number a row.
        std::vector<qint64> chiavi;
        if (!chiaviSelezionatePerLista(chiavi)) return false;
        for (const qint64 k : chiavi) ricevi(QVariant(k));
        return true;
    }
    ColonneScelte letto;
    if (!colonneScelte(col, letto)) return false;
    const QString colonne = altreColonne(p->ordine.prima, letto.nomi);
    const QString chiaveSql = p->ordine.voci.back().sql;
    if (colonne.isEmpty()) return false;
    QSet<qint64> esclusi = m_esclusiChiavi;
    for (const Row *r : m_esclusi) {
        qint64 k = 0;
        if (chiaveIntera((*r)[m_colonnaIndice], k)) esclusi.insert(k);
    }
    Attesa attesa(MotivoAttesa::Lettura, true);
    const Params parametri = m_params + p->valori;
    // The view's order: a sort's keys, else the list's keys in its order (its index holds them).
    std::vector<qint64> dellaLista;
    const QString chiaviInOrdine = altreColonne(p->ordine.prima, {chiaveSql}) + QStringLiteral(" order by ") + p->ordine.ordine;
    if (!p->elenco && !chiaviDellaLista(chiaviInOrdine, parametri, dellaLista)) return false;
    const std::vector<qint64> &inVista = p->elenco ? *p->elenco : dellaLista;
    const PostiDelleChiavi posti(inVista);
    // The values a page of the list's rows at a time in their key's order (the table's own walk),
    // each with the column asked and the filter's alone, put at their key's place in the view; a
    // row left out since, stored after the selection or gone is skipped.
    std::vector<QVariant> alPosto(inVista.size());
    std::vector<char> preso(inVista.size(), 0);
    const QString dopo = QStringLiteral(":pella_chiave_dopo");
    const QString sql = m_conn->translate(colonne + QStringLiteral(" and ") + chiaveSql + QStringLiteral(" > ") + dopo +
                                          QStringLiteral(" order by ") + chiaveSql) +
                        QStringLiteral(" limit %1").arg(kChiaviPerLettura);
    std::vector<QVariant> letta(letto.colonne.size());
    quint64 lette = 0;
    for (std::optional<qint64> ultima;;) {
        const std::optional<qint64> primaDellaPagina = ultima;
        Params valori = parametri;
        setParam(valori, dopo, ultima ? QVariant(*ultima) : QVariant(std::numeric_limits<qint64>::min()));
        const auto st = m_conn->engine().prepare(sql);
        st->bindAll(valori);
        if (st->columnCount() != int(letto.colonne.size())) controllaColonneElenco(st->columnCount(), int(letto.colonne.size()));
        qsizetype inPagina = 0;
        while (st->step()) {
            ++inPagina;
            if ((++lette & (AttesaFlusso::kRighe - 1)) == 0) {
                attesa.passo();
                controllaFineAttesa();
            }
            st->readRow(letta.data());
            qint64 k = 0; // the update table's key: a whole number
            if (!chiaveIntera(letta[0], k)) continue;
            ultima = k;
            if (esclusi.contains(k) || !sceltaAlMomento(k) || !letto.passa(letta.data())) continue;
            const int posto = posti.di(k);
            if (posto < 0) continue;
            alPosto[size_t(posto)] = std::move(letta[size_t(letto.asked)]);
            preso[size_t(posto)] = 1;
        }
        attesa.passo();
        controllaFineAttesa();
        // A short page is the last; one that went no further (no whole key in it) ends the walk.
        if (inPagina < kChiaviPerLettura || ultima == primaDellaPagina) break;
    }
    s_chiaviLette += lette;
    for (size_t i = 0; i < inVista.size(); ++i)
        if (preso[i]) ricevi(alPosto[i]);
    return true;
}

int Query::leggiPerChiavi(const Pagine &p, qsizetype da, qsizetype a, const std::function<void(std::unique_ptr<Row>)> &metti)
{
    const int colonnaChiave = keyColumn();
    const int n = int(m_columns.size());
    if (colonnaChiave < 0 || da >= a) return 0;
    const QString sql = sqlPerChiavi(p);
    int lette = 0;
    for (qsizetype inizio = da; inizio < a; inizio += kChiaviPerLettura) {
        const qsizetype fine = std::min(a, inizio + kChiaviPerLettura);
        const QList<qint64> chiavi(p.elenco->begin() + inizio, p.elenco->begin() + fine);
        Params valori = m_params + p.valori;
        setParam(valori, kParametroChiavi, m_conn->listaChiavi(chiavi));
        const auto st = m_conn->engine().prepare(sql);
        st->bindAll(valori);
        controllaColonneElenco(st->columnCount(), n);
        std::unordered_map<qint64, std::unique_ptr<Row>> trovate;
        Cells read(static_cast<size_t>(n));
        while (st->step()) {
            st->readRow(read.data());
            ++lette;
            qint64 k = 0;
            if (chiaveIntera(read[size_t(colonnaChiave)], k)) trovate.emplace(k, std::make_unique<Row>(read.data(), n));
        }
        // In the sort's order; a row gone since the keys were read is left out, a row held
        // already (stored here meanwhile) is not added twice. The row enters the index where it
        // is held (`metti`).
        for (const qint64 k : chiavi) {
            const auto it = trovate.find(k);
            if (it == trovate.end()) continue;
            std::unique_ptr<Row> riga = std::move(it->second);
            const bool perChiave = m_colonnaIndice == colonnaChiave;
            if (perChiave ? m_perChiave.contains(k) : rigaConChiave(colonnaChiave, (*riga)[colonnaChiave]) != nullptr) continue;
            metti(std::move(riga));
        }
    }
    s_righeLette += quint64(lette);
    return lette;
}

} // namespace db
