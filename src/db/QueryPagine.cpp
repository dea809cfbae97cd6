// The dataset's incremental read: the first page when it opens, the next ones as they are needed,
// the rest at once when something needs every row (see Query::setLetturaAPagine).

#include "QueryPagine.h"
#include "Connection.h"
#include "DbError.h"

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {
// A first page fills a grid's screens; each next one is as large as all before it, at most ten thousand.
constexpr int kPrimaPagina = 200;
constexpr int kPaginaMassima = 10000;
} // namespace

QString Query::condizioneFiltro(const QString &filter, Params &valori) const
{
    // A list joining tables by their keys names each column with its table.
    const QStringList tabelle = tabelleSql(m_sql, [this](const QString &t) { return m_conn->primaryKey(t); });
    // A column of a table the list reads, holding text: the search compares it there.
    const auto colonna = [this, &tabelle](const QString &nome) {
        static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        const auto scritto = [](const QString &n) { return semplice.match(n).hasMatch() ? n : QString(u'[' + n + u']'); };
        const int i = m_columnIndex.value(nome.toLower(), -1);
        if (i < 0) return QString();
        const Column &c = m_columns[size_t(i)];
        if (c.type != FieldType::Text || c.originColumn.isEmpty()) return QString();
        if (tabelle.isEmpty())
            return c.originTable.compare(updateTable(), Qt::CaseInsensitive) == 0 ? scritto(c.originColumn) : QString();
        for (const QString &t : tabelle)
            if (c.originTable.compare(t, Qt::CaseInsensitive) == 0) return QString(scritto(t) + u'.' + scritto(c.originColumn));
        return QString();
    };
    // Both ignore case as the filter does, accented letters included: the program's like on
    // SQLite, ilike in the server's character set.
    return condizioneRicerca(filter, colonna, m_conn->onServer() ? QStringLiteral("ilike") : QStringLiteral("like"), valori);
}

bool Query::leggiPrimaPagina()
{
    if (!m_aPagine || !m_sortText.isEmpty()) return false;
    Params valoriRicerca;
    const QString ricerca = m_filterText.isEmpty() ? QString() : condizioneFiltro(m_filterText, valoriRicerca);
    if (!m_filterText.isEmpty() && ricerca.isEmpty()) return false;
    const QString chiave = m_conn->primaryKey(updateTable());
    const QString sqlIntero = sqlPagine(m_sql, chiave, [this](const QString &t) { return m_conn->primaryKey(t); });
    if (sqlIntero.isEmpty()) return false;
    auto pagine = std::make_unique<Pagine>();
    if (!pagine->ordine.prepara(sqlIntero, chiave)) return false;
    // A search's rows are those it lets through, in the same order: its condition joins the pages'.
    pagine->ordine.prima += ricerca;
    pagine->valori = valoriRicerca;
    const QString sql = pagine->ordine.prima + QStringLiteral(" order by ") + pagine->ordine.ordine;
    leggiRighe(m_conn->translate(sql + QStringLiteral(" limit %1").arg(kPrimaPagina)), m_params + valoriRicerca);
    m_righeFiltrate = !ricerca.isEmpty();
    for (const OrdinePagine::Voce &v : pagine->ordine.voci) {
        int c = m_columnIndex.value(v.campo.toLower(), -1);
        // In a join the column read must be the one the order names, of that table.
        const qsizetype punto = v.sql.lastIndexOf(u'.');
        if (c >= 0 && punto > 0) {
            QString tabella = v.sql.left(punto);
            if (tabella.startsWith(u'[')) tabella = tabella.mid(1, tabella.size() - 2);
            const Column &col = m_columns[size_t(c)];
            if (col.originTable.compare(tabella, Qt::CaseInsensitive) != 0 || col.originColumn.compare(v.campo, Qt::CaseInsensitive) != 0)
                c = -1;
        }
        pagine->colonne.push_back(c);
    }
    const bool colonneLette = std::none_of(pagine->colonne.begin(), pagine->colonne.end(), [](int c) { return c < 0; });
    // The rows after a page are told from those held by the key index: without it, read whole.
    if (!colonneLette || m_colonnaIndice < 0) {
        leggiRighe(m_conn->translate(m_sql), m_params);
        m_righeFiltrate = false;
        return true;
    }
    if (int(m_rows.size()) < kPrimaPagina) return true; // every row read
    for (int c : pagine->colonne) pagine->ultima << (*m_rows.back())[c];
    m_pagine = std::move(pagine);
    return true;
}

int Query::leggiPagina(int quante)
{
    Params valori = m_params + m_pagine->valori;
    const OrdinePagine &ordine = m_pagine->ordine;
    const QString dove = ordine.dopo(m_pagine->ultima, m_conn->engine().nullsSortFirst(), valori);
    const QString sql = ordine.prima + dove + QStringLiteral(" order by ") + ordine.ordine
                        + (quante > 0 ? QStringLiteral(" limit %1").arg(quante) : QString());
    const auto st = m_conn->engine().prepare(m_conn->translate(sql));
    st->bindAll(valori);
    const int n = int(m_columns.size());
    if (st->columnCount() != n) throw DbError(QStringLiteral("Le colonne dell'elenco sono cambiate: ricaricare l'elenco"));
    Cells read(static_cast<size_t>(n));
    int lette = 0;
    int aggiunte = 0;
    // The rows read go before those added here since the list opened.
    auto righe = m_rows.begin() + (qsizetype(m_rows.size()) - codaRighe());
    const int primaVista = int(m_view.size()) - codaVista();
    QVariantList ultima = m_pagine->ultima;
    while (st->step()) {
        st->readRow(read.data());
        ++lette;
        for (size_t i = 0; i < m_pagine->colonne.size(); ++i) ultima[qsizetype(i)] = read[size_t(m_pagine->colonne[i])];
        // A row held already (stored here since the first page) is not added twice.
        if (m_colonnaIndice >= 0 && rigaConChiave(m_colonnaIndice, read[size_t(m_colonnaIndice)])) continue;
        righe = m_rows.insert(righe, std::make_unique<Row>(read.data(), n));
        Row *r = righe->get();
        ++righe;
        indiceMetti(r);
        if (m_filter.isEmpty() || m_filter.matches(*r)) {
            m_view.insert(m_view.begin() + primaVista + aggiunte, r);
            ++aggiunte;
        }
    }
    if (m_cur >= primaVista) m_cur += aggiunte;
    s_righeLette += quint64(lette);
    m_pagine->ultima = ultima;
    if (quante == 0 || lette < quante || m_colonnaIndice < 0) m_pagine.reset(); // the last page
    if (aggiunte > 0) m_eof = false;
    return aggiunte;
}

int Query::codaRighe() const
{
    int n = 0;
    while (!m_inCoda.isEmpty() && n < int(m_rows.size()) && m_inCoda.contains(m_rows[m_rows.size() - 1 - size_t(n)].get())) ++n;
    return n;
}

int Query::codaVista() const
{
    int n = 0;
    while (!m_inCoda.isEmpty() && n < int(m_view.size()) && m_inCoda.contains(m_view[m_view.size() - 1 - size_t(n)])) ++n;
    return n;
}

bool Query::leggiAltreRighe()
{
    carica();
    const int primo = int(m_view.size()) - codaVista();
    int aggiunte = 0;
    while (m_pagine && aggiunte == 0) aggiunte = leggiPagina(std::clamp(int(m_rows.size()), kPrimaPagina, kPaginaMassima));
    if (aggiunte == 0) return false;
    if (!m_disabled) Q_EMIT righeAggiunte(primo, primo + aggiunte - 1);
    return true;
}

void Query::leggiTutte()
{
    carica();
    if (!m_pagine) return;
    const int primo = int(m_view.size()) - codaVista();
    const int aggiunte = leggiPagina(0);
    if (aggiunte > 0 && !m_disabled) Q_EMIT righeAggiunte(primo, primo + aggiunte - 1);
}

void Query::leggiFinoAChiave(const QVariant &chiave)
{
    const int col = keyColumn();
    if (col < 0 || chiave.isNull()) return;
    while (m_pagine && !rigaConChiave(col, chiave)) leggiAltreRighe();
}

bool Query::filtraRileggendo(const QString &filter)
{
    if (!m_righeFiltrate) {
        // Rows remain unread and the new filter is a search: read only what it lets through.
        Params valori;
        if (!m_aPagine || !m_pagine || !m_sortText.isEmpty() || filter.isEmpty() || condizioneFiltro(filter, valori).isEmpty())
            return false;
    }
    // Held are the last search's rows only: any other filter, or none, reads the rows again.
    FilterExpr parsed = FilterExpr::parse(filter);
    checkBrowseMode();
    const auto tipi = [this] {
        std::vector<FieldType> t;
        for (const Column &c : m_columns) t.push_back(c.type);
        return t;
    };
    parsed.bind([this](const QString &n) { return fieldIndex(n); }, tipi());
    m_filter = std::move(parsed);
    m_filterText = filter;
    m_view.clear();
    m_cur = -1;
    try {
        m_pagine.reset();
        m_righeFiltrate = false;
        if (!leggiPrimaPagina()) leggiRighe(m_conn->translate(m_sql), m_params);
        m_filter.bind([this](const QString &n) { return fieldIndex(n); }, tipi());
    } catch (...) {
        close();
        throw;
    }
    rebuildView(false);
    notifyReset();
    return true;
}

bool Query::isEmpty() const
{
    carica();
    while (m_view.empty() && m_pagine) const_cast<Query *>(this)->leggiAltreRighe();
    return m_view.empty();
}

} // namespace db
