// A title-click sort of a list read by pages: the list's keys read once in its own order (through
// its index) and once with the sort's values in the key's order (a walk of the table), sorted in
// memory as the rows held are, ties in the list's order; the pages then read by key. No index of
// the sort's columns is needed and none is sorted by the engine, every page (the last too) costs
// a page, and the order is the memory's on every engine and at every size: ties in the list's own
// order, then the key's, as a list held whole and sorted in memory gives them.

#include "QueryPagine.h"
#include "Chiave.h"
#include "Connection.h"
#include "DbError.h"
#include "Ordina.h"

#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>

namespace db {

namespace {
constexpr int kPrimaPagina = 200;
// The keys of one statement at most: a page's, or a read of every row, in parts.
constexpr qsizetype kChiaviPerLettura = 10000;

const QString kParametroChiavi = QStringLiteral(":pella_chiavi_ordine");
} // namespace

QStringList Query::colonneDelSort(const QString &sort) const
{
    if (sort.trimmed().isEmpty() || m_columns.empty()) return {};
    std::vector<std::pair<int, bool>> chiavi;
    try {
        chiavi = sortKeys(sort);
    } catch (const DbError &) {
        return {};
    }
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const auto scritto = [](const QString &n) { return semplice.match(n).hasMatch() ? n : QString(u'[' + n + u']'); };
    // A list joining tables by their keys names each column with its table.
    const QStringList tabelle = tabelleSql(m_sql, [this](const QString &t) { return m_conn->primaryKey(t); });
    QStringList nomi;
    for (const auto &[col, discendente] : chiavi) {
        const Column &c = m_columns[size_t(col)];
        if (c.originColumn.isEmpty()) return {};
        QString nome;
        if (tabelle.isEmpty()) {
            if (c.originTable.compare(updateTable(), Qt::CaseInsensitive) == 0) nome = scritto(c.originColumn);
        } else {
            for (const QString &t : tabelle)
                if (nome.isEmpty() && c.originTable.compare(t, Qt::CaseInsensitive) == 0) nome = scritto(t) + u'.' + scritto(c.originColumn);
        }
        if (nome.isEmpty()) return {};
        nomi << nome;
    }
    return nomi;
}

bool Query::leggiPrimaPaginaPerChiavi(std::unique_ptr<Pagine> pagine)
{
    const QStringList colonne = colonneDelSort(m_sortText);
    if (colonne.isEmpty()) return false;
    // The pages' SQL with other columns for its own: "select k, c1 ... from ...".
    static const QRegularExpression elenco(QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = elenco.match(pagine->ordine.prima);
    if (!m.hasMatch()) return false;
    const auto conColonne = [&m, &pagine](const QStringList &c) {
        QString sql = pagine->ordine.prima;
        return sql.replace(m.capturedStart(1), m.capturedLength(1), c.join(QStringLiteral(", ")));
    };
    const QString chiaveSql = pagine->ordine.voci.back().sql;
    const Params parametri = m_params + pagine->valori;
    // The keys in the list's own order (its index, when it has one, holds them): their places
    // break the sort's ties. Kept by key, to be found by it.
    std::vector<std::pair<qint64, qsizetype>> posto;
    {
        const auto st = m_conn->engine().prepare(m_conn->translate(conColonne({chiaveSql}) + QStringLiteral(" order by ") + pagine->ordine.ordine));
        st->bindAll(parametri);
        if (st->columnCount() != 1) return false;
        Cells letta(1);
        while (st->step()) {
            st->readRow(letta.data());
            qint64 k = 0;
            if (!chiaveIntera(letta[0], k)) return false;
            posto.emplace_back(k, qsizetype(posto.size()));
        }
    }
    std::sort(posto.begin(), posto.end());
    // The keys with the sort's values, in the key's order: a walk of the table (or of an index
    // holding them), never a sort by the engine nor a look-up of each row.
    const std::vector<std::pair<int, bool>> sort = sortKeys(m_sortText);
    const size_t n = size_t(colonne.size());
    std::vector<qint64> chiavi;
    std::vector<QVariant> valori; // n a key
    {
        const auto st = m_conn->engine().prepare(m_conn->translate(conColonne(QStringList{chiaveSql} + colonne) + QStringLiteral(" order by ") + chiaveSql));
        st->bindAll(parametri);
        if (st->columnCount() != int(n) + 1) return false;
        chiavi.reserve(posto.size());
        valori.reserve(posto.size() * n);
        Cells letti(n + 1);
        while (st->step()) {
            st->readRow(letti.data());
            qint64 k = 0;
            if (!chiaveIntera(letti[0], k)) return false;
            chiavi.push_back(k);
            for (size_t c = 1; c <= n; ++c) valori.push_back(std::move(letti[c]));
        }
    }
    s_chiaviLette += quint64(posto.size()) + quint64(chiavi.size());
    // In the list's order (a row stored between the two reads after every other), then sorted
    // as the rows held are: ties keep that order.
    std::vector<std::pair<qsizetype, size_t>> inLista;
    inLista.reserve(chiavi.size());
    for (size_t i = 0; i < chiavi.size(); ++i) {
        const auto at = std::lower_bound(posto.begin(), posto.end(), std::pair<qint64, qsizetype>(chiavi[i], 0));
        inLista.emplace_back(at != posto.end() && at->first == chiavi[i] ? at->second : qsizetype(posto.size() + i), i);
    }
    std::vector<std::pair<qint64, qsizetype>>().swap(posto);
    std::sort(inLista.begin(), inLista.end());
    std::vector<std::pair<int, bool>> perColonna;
    std::vector<FieldType> tipi;
    for (size_t i = 0; i < n; ++i) {
        perColonna.emplace_back(int(i), sort[i].second);
        tipi.push_back(m_columns[size_t(sort[i].first)].type);
    }
    const std::vector<int> ordine = ordineDeiValori(
        inLista.size(), [&](size_t i, int col) { return valori[inLista[i].second * n + size_t(col)]; }, perColonna, tipi);
    auto inOrdine = std::make_shared<std::vector<qint64>>();
    inOrdine->reserve(ordine.size());
    for (const int i : ordine) inOrdine->push_back(chiavi[inLista[size_t(i)].second]);
    std::vector<QVariant>().swap(valori);
    pagine->elenco = inOrdine;
    // The first page by its keys, its columns read anew with it.
    const qsizetype prima = std::min<qsizetype>(qsizetype(inOrdine->size()), kPrimaPagina);
    Params perPagina = parametri;
    setParam(perPagina, kParametroChiavi, m_conn->listaChiavi(QList<qint64>(inOrdine->begin(), inOrdine->begin() + prima)));
    leggiRighe(m_conn->translate(pagine->ordine.prima + QStringLiteral(" and ") + m_conn->inChiavi(chiaveSql, kParametroChiavi)), perPagina);
    if (m_colonnaIndice < 0) {
        // The rows cannot be told by their key: read whole.
        leggiRighe(m_conn->translate(m_sql), m_params);
        return true;
    }
    std::unordered_map<qint64, qsizetype> suoPosto;
    for (qsizetype i = 0; i < prima; ++i) suoPosto.emplace((*inOrdine)[size_t(i)], i);
    const auto postoDi = [this, &suoPosto](const std::unique_ptr<Row> &r) {
        qint64 k = 0;
        chiaveIntera((*r)[m_colonnaIndice], k);
        const auto it = suoPosto.find(k);
        return it == suoPosto.end() ? qsizetype(-1) : it->second;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&postoDi](const auto &a, const auto &b) { return postoDi(a) < postoDi(b); });
    m_ordineLetto = m_sortText;
    if (prima < qsizetype(inOrdine->size())) {
        pagine->posto = prima;
        m_pagine = std::move(pagine);
    }
    return true;
}

int Query::leggiPerChiavi(const Pagine &p, qsizetype da, qsizetype a, const std::function<void(std::unique_ptr<Row>)> &metti)
{
    const int colonnaChiave = keyColumn();
    const int n = int(m_columns.size());
    if (colonnaChiave < 0 || da >= a) return 0;
    const QString sql = m_conn->translate(p.ordine.prima + QStringLiteral(" and ") + m_conn->inChiavi(p.ordine.voci.back().sql, kParametroChiavi));
    int lette = 0;
    for (qsizetype inizio = da; inizio < a; inizio += kChiaviPerLettura) {
        const qsizetype fine = std::min(a, inizio + kChiaviPerLettura);
        const QList<qint64> chiavi(p.elenco->begin() + inizio, p.elenco->begin() + fine);
        Params valori = m_params + p.valori;
        setParam(valori, kParametroChiavi, m_conn->listaChiavi(chiavi));
        const auto st = m_conn->engine().prepare(sql);
        st->bindAll(valori);
        if (st->columnCount() != n) throw DbError(QStringLiteral("Le colonne dell'elenco sono cambiate: ricaricare l'elenco"));
        std::unordered_map<qint64, std::unique_ptr<Row>> trovate;
        Cells read(static_cast<size_t>(n));
        while (st->step()) {
            st->readRow(read.data());
            ++lette;
            qint64 k = 0;
            if (chiaveIntera(read[size_t(colonnaChiave)], k)) trovate.emplace(k, std::make_unique<Row>(read.data(), n));
        }
        // In the sort's order; a row gone since the keys were read is left out, a row held
        // already (stored here meanwhile) is not added twice.
        for (const qint64 k : chiavi) {
            const auto it = trovate.find(k);
            if (it == trovate.end()) continue;
            std::unique_ptr<Row> riga = std::move(it->second);
            const bool perChiave = m_colonnaIndice == colonnaChiave;
            if (perChiave ? m_perChiave.contains(k) : rigaConChiave(colonnaChiave, (*riga)[colonnaChiave]) != nullptr) continue;
            if (perChiave) m_perChiave.insert(k, riga.get());
            else indiceMetti(riga.get());
            metti(std::move(riga));
        }
    }
    s_righeLette += quint64(lette);
    return lette;
}

} // namespace db
