// The dataset's incremental read: the first page when it opens, the next ones as they are needed,
// the rest at once when something needs every row (see Query::setLetturaAPagine).

#include "QueryPagine.h"
#include "Chiave.h"
#include "Connection.h"
#include "DbError.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <utility>

namespace db {

namespace {
// Each page after the first (kPrimaPagina) is as large as all before it, at most ten thousand.
constexpr int kPaginaMassima = 10000;
} // namespace

QString Query::condizioneFiltro(const QString &filter, Params &valori) const
{
    // A list joining tables by their keys names each column with its table.
    const QStringList tabelle = tabelleSql(m_sql, [this](const QString &t) { return m_conn->primaryKey(t); });
    const bool server = m_conn->onServer();
    // Each prefix is also a range of its column in the order its index keeps: the file's collation
    // (UTF-16 units, case folded: U+FFFF above all), the server's citext in a database of C.UTF-8
    // (code points of the lower case: U+10FFFF above all).
    const bool testiInOrdine = server && m_conn->engine().testiInOrdineDelProgramma();
    const char32_t ultimo = 0x10FFFF;
    const QString oltre = server ? QString::fromUcs4(&ultimo, 1) : QString(QChar(0xFFFF));
    // A column of a table the list reads, holding text, dates or whole numbers: the search
    // compares it there.
    const auto colonna = [this, &tabelle, server, testiInOrdine, &oltre](const QString &nome) {
        static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        const auto scritto = [](const QString &n) { return semplice.match(n).hasMatch() ? n : QString(u'[' + n + u']'); };
        ColonnaRicerca r;
        const int i = m_columnIndex.value(nome.toLower(), -1);
        if (i < 0) return r;
        const Column &c = m_columns[size_t(i)];
        switch (c.type) {
        case FieldType::Text: break;
        case FieldType::Integer: r.tipo = ColonnaRicerca::Tipo::Intero; break;
        case FieldType::Boolean: r.tipo = ColonnaRicerca::Tipo::SiNo; break;
        case FieldType::DateTime:
            // Dates are compared as texts: on the server in the database's collation, code point
            // order only where the program's is.
            if (server && !testiInOrdine) return r;
            r.tipo = ColonnaRicerca::Tipo::Data;
            break;
        default: return r;
        }
        if (c.originColumn.isEmpty()) return r;
        if (tabelle.isEmpty()) {
            if (c.originTable.compare(updateTable(), Qt::CaseInsensitive) == 0) r.sql = scritto(c.originColumn);
        } else {
            for (const QString &t : tabelle)
                if (r.sql.isEmpty() && c.originTable.compare(t, Qt::CaseInsensitive) == 0) r.sql = scritto(t) + u'.' + scritto(c.originColumn);
        }
        if (r.tipo == ColonnaRicerca::Tipo::Testo && !r.sql.isEmpty()) {
            r.soloAscii = server && m_conn->engine().likePiegaSoloAscii();
            r.oltre = oltre;
            if (!server) r.piegata = r.sql + QStringLiteral(" collate UNOCASE");
            else if (testiInOrdine && c.dichiarato == QLatin1String("citext")) {
                r.piegata = r.sql;
                r.soloIntervallo = tabelle.isEmpty();
            }
        }
        return r;
    };
    // Both ignore case as the filter does, accented letters included: the program's like on
    // SQLite, ilike in the server's character set. A column of the server holds values of its type only.
    return condizioneRicerca(filter, colonna, server ? QStringLiteral("ilike") : QStringLiteral("like"), !server, valori);
}

bool Query::leggiPrimaPagina()
{
    m_ordineLetto.clear();
    if (!m_aPagine) return false;
    if (!m_filterText.isEmpty() && m_columns.empty()) {
        // A search's columns are known once the statement's are: read first for no row.
        const QString perColonne = sqlPagine(m_sql, m_conn->primaryKey(updateTable()), [this](const QString &t) { return m_conn->primaryKey(t); }, true);
        if (perColonne.isEmpty()) return false;
        leggiRighe(m_conn->translate(perColonne + QStringLiteral(" limit 0")), m_params);
    }
    if (!m_sortText.isEmpty() && m_columns.empty()) {
        // The sort's columns are known once the rows are: a first page in the SQL's order tells them.
        const QString sort = std::exchange(m_sortText, QString());
        const bool letta = leggiPrimaPagina();
        m_sortText = sort;
        if (!letta || !m_pagine) return letta; // every row read: sorted in memory
        m_pagine.reset(); // read again below, in the sort's order
    }
    Params valoriRicerca;
    const QString ricerca = m_filterText.isEmpty() ? QString() : condizioneFiltro(m_filterText, valoriRicerca);
    if (!m_filterText.isEmpty() && ricerca.isEmpty()) return false;
    const QString chiave = m_conn->primaryKey(updateTable());
    // A list naming no order is read in its key's.
    const QString sqlIntero = sqlPagine(m_sql, chiave, [this](const QString &t) { return m_conn->primaryKey(t); }, true);
    if (sqlIntero.isEmpty()) return false;
    auto pagine = std::make_unique<Pagine>();
    if (!pagine->ordine.prepara(sqlIntero, chiave)) return false;
    pagine->nulliPrima = m_conn->engine().nullsSortFirst();
    // A search's rows are those it lets through, in the same order: its condition joins the pages'.
    pagine->ordine.prima += ricerca;
    pagine->valori = valoriRicerca;
    // Sorted: the list's keys in the sort's order, then its pages by them (QueryChiavi.cpp).
    if (!m_sortText.isEmpty()) {
        if (!leggiPrimaPaginaPerChiavi(std::move(pagine))) return false;
        m_righeFiltrate = !ricerca.isEmpty() && m_ordineLetto == m_sortText;
        return true;
    }
    if (!ricerca.isEmpty() && leggiRicercaPerChiavi(*pagine, ricerca, valoriRicerca)) return true; // every row read
    pagine->indietro = pagine->ordine.rovescia(pagine->nulliPrima, m_conn->onServer());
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
    m_ordineLetto = m_sortText;
    if (int(m_rows.size()) < kPrimaPagina) return true; // every row read
    for (int c : pagine->colonne) pagine->ultima << (*m_rows.back())[c];
    if (!ricerca.isEmpty())
        pagine->ricercaOrdinata = m_conn->engine().ricercaOrdinata(m_conn->translate(sql + QStringLiteral(" limit %1").arg(kPrimaPagina)));
    m_pagine = std::move(pagine);
    return true;
}

void Query::legaFiltro(FilterExpr &filtro) const
{
    std::vector<FieldType> tipi;
    for (const Column &c : m_columns) tipi.push_back(c.type);
    filtro.bind([this](const QString &n) { return fieldIndex(n); }, tipi);
}

void Query::rileggiDallaPrimaPagina()
{
    m_view.clear();
    m_cur = -1;
    try {
        m_pagine.reset();
        m_testa.reset();
        m_righeFiltrate = false;
        if (!leggiPrimaPagina()) leggiRighe(m_conn->translate(m_sql), m_params);
        legaFiltro(m_filter);
    } catch (...) {
        close();
        throw;
    }
}

bool Query::ordinaRileggendo(const QString &sort, std::vector<std::pair<int, bool>> &keys)
{
    // Held in the order asked already (all of them, or the first pages of it): nothing to read.
    if (!m_aPagine || sort == m_ordineLetto) return false;
    // Every row held in the SQL's order: sorted in memory. Rows unread and a sort the SQL cannot
    // give: every row read (by the caller), then sorted in memory.
    const bool inSql = sort.isEmpty() || !colonneDelSort(sort).isEmpty();
    if (m_ordineLetto.isEmpty() && ((!m_pagine && !m_testa) || !inSql)) return false;
    // Rows selected by their place stay the rows held: sorted where they are.
    if (!m_selected.isEmpty() || !m_esclusi.isEmpty()) return false;
    SelezioneTenuta selezione = tieniSelezione(); // by keys: told again as the rows are read
    // The first page again in the new order (or, held in another sort's order, every row in the
    // SQL's order when the new one cannot be read so); the row current stays so when read.
    const int colonnaChiave = keyColumn();
    const Row *corrente = currentRow();
    const QVariant chiave = colonnaChiave >= 0 && corrente ? (*corrente)[colonnaChiave] : QVariant();
    m_sortText = sort;
    rileggiDallaPrimaPagina();
    keys = sortKeys(sort);
    m_sortKeys = keys;
    rebuildView(false);
    rimettiSelezione(std::move(selezione));
    for (size_t i = 0; i < m_view.size() && !chiave.isNull(); ++i) {
        if ((*m_view[i])[colonnaChiave] != chiave) continue;
        m_cur = int(i);
        m_bof = i == 0;
        break;
    }
    notifyReset();
    return true;
}

void controllaColonneElenco(int trovate, int attese)
{
    if (trovate != attese) throw DbError(QStringLiteral("Le colonne dell'elenco sono cambiate: ricaricare l'elenco."));
}

int Query::leggiRigheOrdinate(const Pagine &p, const OrdinePagine &ordine, const QString &dove, const Params &valori, int quante,
                              QVariantList &ultima, const std::function<void(std::unique_ptr<Row>)> &metti)
{
    const QString sql = ordine.prima + dove + QStringLiteral(" order by ") + ordine.ordine
                        + (quante > 0 ? QStringLiteral(" limit %1").arg(quante) : QString());
    const auto st = m_conn->engine().prepare(m_conn->translate(sql));
    st->bindAll(valori);
    const int n = int(m_columns.size());
    controllaColonneElenco(st->columnCount(), n);
    Cells read(static_cast<size_t>(n));
    int lette = 0;
    while (st->step()) {
        st->readRow(read.data());
        ++lette;
        for (size_t i = 0; i < p.colonne.size(); ++i) ultima[qsizetype(i)] = read[size_t(p.colonne[i])];
        // A row held already (stored here since the first page) is not added twice. A whole
        // key is told by the hash alone, never by walking the rows. The row enters the index
        // where it is held (`metti`): a read ended part way leaves none of its rows there.
        qint64 intera = 0;
        const bool perChiave = m_colonnaIndice >= 0 && chiaveIntera(read[size_t(m_colonnaIndice)], intera);
        if (perChiave ? m_perChiave.contains(intera) : m_colonnaIndice >= 0 && rigaConChiave(m_colonnaIndice, read[size_t(m_colonnaIndice)]))
            continue;
        metti(std::make_unique<Row>(read.data(), n));
    }
    s_righeLette += quint64(lette);
    return lette;
}

int Query::leggiPagina(int quante)
{
    int aggiunte = 0;
    // The rows read go before those added here since the list opened.
    auto righe = m_rows.begin() + (qsizetype(m_rows.size()) - codaRighe());
    const int primaVista = int(m_view.size()) - codaVista();
    // A page ended part way (the user's "Annulla", the link lost) keeps the rows it read: the
    // current row follows them all the same.
    const auto contate = qScopeGuard([&] {
        if (m_cur >= primaVista) m_cur += aggiunte;
        if (aggiunte > 0) m_eof = false;
    });
    const auto metti = [&](std::unique_ptr<Row> riga) {
        Row *r = riga.get();
        righe = m_rows.insert(righe, std::move(riga));
        ++righe;
        indiceMetti(r);
        if (m_filter.isEmpty() || m_filter.matches(*r)) {
            m_view.insert(m_view.begin() + primaVista + aggiunte, r);
            ++aggiunte;
        }
    };
    if (m_pagine->elenco) {
        const qsizetype tutte = qsizetype(m_pagine->elenco->size());
        const qsizetype fine = quante == 0 ? tutte : std::min(tutte, m_pagine->posto + quante);
        leggiPerChiavi(*m_pagine, m_pagine->posto, fine, metti);
        m_pagine->posto = fine;
        if (fine >= tutte) m_pagine.reset(); // the last page
    } else {
        QVariantList ultima = m_pagine->ultima;
        const int lette = leggiDopo(*m_pagine, m_pagine->ordine, m_pagine->ultima, m_pagine->ordine, false, quante, ultima, metti);
        m_pagine->ultima = ultima;
        if (quante == 0 || lette < quante || m_colonnaIndice < 0) m_pagine.reset(); // the last page
    }
    return aggiunte;
}

int Query::leggiDopo(const Pagine &p, const OrdinePagine &condizione, const QVariantList &da, const OrdinePagine &lettura, bool dallaFine,
                     int quante, QVariantList &ultima, const std::function<void(std::unique_ptr<Row>)> &metti)
{
    OrdinePagine fuoriIndice;
    if (p.ricercaOrdinata) {
        fuoriIndice = condizione;
        for (OrdinePagine::Voce &v : fuoriIndice.voci) v.sql = m_conn->engine().fuoriIndice(v.sql);
    }
    std::vector<OrdinePagine::Parte> parti = (p.ricercaOrdinata ? fuoriIndice : condizione).dopoInParti(da, p.nulliPrima);
    if (dallaFine) std::reverse(parti.begin(), parti.end());
    int lette = 0;
    for (const OrdinePagine::Parte &parte : parti) {
        if (quante > 0 && lette >= quante) break;
        lette += leggiRigheOrdinate(p, lettura, QStringLiteral(" and (") + parte.dove + u')', m_params + p.valori + parte.valori,
                                    quante > 0 ? quante - lette : 0, ultima, metti);
    }
    return lette;
}

std::vector<std::unique_ptr<Query::Row>> Query::leggiAllaRovescia(const Pagine &p, const OrdinePagine &condizione, const QVariantList &da,
                                                                bool dallaFine, int quante, QVariantList &ultima, int &lette)
{
    std::vector<std::unique_ptr<Row>> righe;
    lette = leggiDopo(p, condizione, da, p.indietro, dallaFine, quante, ultima,
                      [&righe](std::unique_ptr<Row> riga) { righe.push_back(std::move(riga)); });
    // Read from the nearest backwards: given in the list's order.
    std::reverse(righe.begin(), righe.end());
    return righe;
}

int Query::leggiPaginaIndietro(int quante)
{
    std::vector<std::unique_ptr<Row>> lette;
    bool prima = false; // the first page read
    if (m_testa->elenco) {
        const qsizetype da = quante == 0 ? 0 : std::max<qsizetype>(0, m_testa->posto - quante);
        leggiPerChiavi(*m_testa, da, m_testa->posto, [&lette](std::unique_ptr<Row> riga) { lette.push_back(std::move(riga)); });
        m_testa->posto = da;
        prima = da == 0;
    } else {
        QVariantList ultima = m_testa->ultima;
        int quanteLette = 0;
        lette = leggiAllaRovescia(*m_testa, m_testa->indietro, m_testa->ultima, false, quante, ultima, quanteLette);
        m_testa->ultima = ultima;
        prima = quante == 0 || quanteLette < quante || m_colonnaIndice < 0;
    }
    // Held before every row held, and indexed now that they are.
    std::vector<Row *> vista;
    for (const auto &r : lette) {
        indiceMetti(r.get());
        if (m_filter.isEmpty() || m_filter.matches(*r)) vista.push_back(r.get());
    }
    m_rows.insert(m_rows.begin(), std::make_move_iterator(lette.begin()), std::make_move_iterator(lette.end()));
    m_view.insert(m_view.begin(), vista.begin(), vista.end());
    const int aggiunte = int(vista.size());
    if (m_cur >= 0) m_cur += aggiunte;
    if (prima) m_testa.reset(); // the first page
    if (aggiunte > 0) m_bof = false;
    return aggiunte;
}

bool Query::puoLasciareRighe() const
{
    // A row edited, added here, selected or left out of a "select all" by its place (having no
    // whole key), or a save of unknown outcome, is held by its place among the rows: those stay.
    // A row selected by its key is told again when read again; a "select all" is of every row,
    // held or not.
    return !isEditing() && m_inCoda.isEmpty() && m_selected.isEmpty() && m_esclusi.isEmpty() && !m_incerto.has_value()
           && m_colonnaIndice >= 0;
}

void Query::tieniSolo(std::vector<std::unique_ptr<Row>> &&righe)
{
    m_view.clear();
    m_rows = std::move(righe);
    m_perChiave.clear();
    for (const auto &r : m_rows) indiceMetti(r.get());
    SelezioneTenuta selezione = tieniSelezione();
    rebuildView(false);
    rimettiSelezione(std::move(selezione));
}

void Query::leggiUltime()
{
    carica();
    if (!m_pagine) return;
    if (!puoLasciareRighe()) return leggiTutte();
    // The rows after the last one held, the last first: a page of them.
    std::vector<std::unique_ptr<Row>> ultime;
    auto testa = std::make_unique<Pagine>(*m_pagine); // reading back from them
    bool tutte = false; // they were all that remained
    if (m_pagine->elenco) {
        const qsizetype fine = qsizetype(m_pagine->elenco->size());
        testa->posto = std::max(m_pagine->posto, fine - kPrimaPagina);
        leggiPerChiavi(*m_pagine, testa->posto, fine, [&ultime](std::unique_ptr<Row> riga) { ultime.push_back(std::move(riga)); });
        tutte = testa->posto == m_pagine->posto;
    } else {
        int lette = 0;
        ultime = leggiAllaRovescia(*m_pagine, m_pagine->ordine, m_pagine->ultima, true, kPrimaPagina, testa->ultima, lette);
        tutte = lette < kPrimaPagina;
    }
    if (tutte) {
        // They were all that remained: after those held, as the next pages would have put them.
        const int primo = int(m_view.size());
        for (auto &r : ultime) {
            Row *raw = r.get();
            m_rows.push_back(std::move(r));
            indiceMetti(raw);
            if (m_filter.isEmpty() || m_filter.matches(*raw)) m_view.push_back(raw);
        }
        m_pagine.reset();
        const int aggiunte = int(m_view.size()) - primo;
        if (aggiunte > 0) m_eof = false;
        if (aggiunte > 0 && !m_disabled) Q_EMIT righeAggiunte(primo, primo + aggiunte - 1);
        return;
    }
    // The rows held are given up for the last page; those between stay unread, read backwards
    // as the list is scrolled up to them.
    m_pagine.reset();
    m_testa = std::move(testa);
    tieniSolo(std::move(ultime));
    while (m_view.empty() && m_testa) leggiPaginaIndietro(kPrimaPagina);
    m_cur = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    notifyReset();
    notifyCurrent();
}

bool Query::finestraSuChiave(const QVariant &chiave)
{
    Pagine *p = m_pagine ? m_pagine.get() : m_testa.get();
    qint64 intera = 0;
    if (!p || !puoLasciareRighe() || !chiaveIntera(chiave, intera)) return false;
    std::vector<std::unique_ptr<Row>> trovata;
    const auto metti = [&trovata](std::unique_ptr<Row> riga) { trovata.push_back(std::move(riga)); };
    auto dopo = std::make_unique<Pagine>(*p);
    auto testa = std::make_unique<Pagine>(*p);
    if (p->elenco) {
        // Its place among the sorted keys (none: not among the list's rows).
        const auto at = std::find(p->elenco->begin(), p->elenco->end(), intera);
        const qsizetype i = at - p->elenco->begin();
        if (at != p->elenco->end()) leggiPerChiavi(*p, i, i + 1, metti);
        dopo->posto = i + 1;
        testa->posto = i;
    } else {
        // The row by its key, through the pages' SQL (a search's condition too).
        Params valori = m_params + p->valori;
        setParam(valori, QStringLiteral(":pella_chiave_finestra"), intera);
        const QString dove = QStringLiteral(" and ") + p->ordine.voci.back().sql + QStringLiteral(" = :pella_chiave_finestra");
        QVariantList suoi = p->ultima;
        leggiRigheOrdinate(*p, p->ordine, dove, valori, 1, suoi, metti);
        dopo->ultima = suoi;
        testa->ultima = suoi;
    }
    if (trovata.empty() || (!m_filter.isEmpty() && !m_filter.matches(*trovata.front())))
        return true; // not among the list's rows: nothing to read for it
    // The rows held given up for that row and the page after it; the rows before it unread.
    m_pagine = std::move(dopo);
    m_testa = std::move(testa);
    tieniSolo(std::move(trovata));
    leggiPagina(kPrimaPagina);
    m_bof = false; // rows before it remain
    notifyReset();
    notifyCurrent();
    return true;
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

bool Query::leggiPagineDicendo(bool tutte)
{
    const int primo = int(m_view.size()) - codaVista();
    // Told however the read ends: the rows a page read before it failed are held, and shown.
    const auto dette = [this, primo] {
        const int fine = int(m_view.size()) - codaVista();
        if (fine > primo && !m_disabled) Q_EMIT righeAggiunte(primo, fine - 1);
        return fine > primo;
    };
    try {
        if (tutte) leggiPagina(0);
        else
            while (m_pagine && int(m_view.size()) - codaVista() == primo)
                leggiPagina(std::clamp(int(m_rows.size()), kPrimaPagina, kPaginaMassima));
    } catch (...) {
        dette();
        throw;
    }
    return dette();
}

bool Query::leggiAltreRighe()
{
    carica();
    return m_pagine && leggiPagineDicendo(false);
}

void Query::tornaAllaPrimaPagina()
{
    if (!puoLasciareRighe()) {
        const int aggiunte = leggiPaginaIndietro(0);
        if (aggiunte > 0 && !m_disabled) Q_EMIT righeAggiunteInCima(aggiunte);
        return;
    }
    SelezioneTenuta selezione = tieniSelezione();
    if (m_testa->elenco) {
        // Sorted by keys: the first page of those read already.
        auto pagine = std::make_unique<Pagine>(*m_testa);
        pagine->posto = 0;
        m_testa.reset();
        m_pagine = std::move(pagine);
        tieniSolo({});
        leggiPagina(kPrimaPagina);
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    } else {
        rileggiDallaPrimaPagina();
        rebuildView(false);
    }
    rimettiSelezione(std::move(selezione));
    notifyReset();
    notifyCurrent();
}

bool Query::leggiRighePrecedenti()
{
    carica();
    int aggiunte = 0;
    while (m_testa && aggiunte == 0) aggiunte = leggiPaginaIndietro(std::clamp(int(m_rows.size()), kPrimaPagina, kPaginaMassima));
    if (aggiunte == 0) return false;
    if (!m_disabled) Q_EMIT righeAggiunteInCima(aggiunte);
    return true;
}

void Query::leggiTutte()
{
    carica();
    if (m_pagine) leggiPagineDicendo(true);
    if (m_testa) {
        const int aggiunte = leggiPaginaIndietro(0);
        if (aggiunte > 0 && !m_disabled) Q_EMIT righeAggiunteInCima(aggiunte);
    }
}

bool Query::leggiFinoAChiave(const QVariant &chiave)
{
    const int col = keyColumn();
    if (col < 0 || chiave.isNull()) return false;
    if (rigaConChiave(col, chiave)) return true;
    // Not among the rows held: that row and the page after it, not every row before it.
    if ((m_pagine || m_testa) && finestraSuChiave(chiave)) return true;
    while (m_pagine && !rigaConChiave(col, chiave)) leggiAltreRighe();
    if (m_testa && !rigaConChiave(col, chiave)) leggiTutte();
    return true;
}

bool Query::filtraRileggendo(const QString &filter)
{
    if (!m_righeFiltrate) {
        // Rows remain unread and the new filter is a search: read only what it lets through.
        Params valori;
        if (!m_aPagine || (!m_pagine && !m_testa) || (!m_sortText.isEmpty() && colonneDelSort(m_sortText).isEmpty()) || filter.isEmpty()
            || condizioneFiltro(filter, valori).isEmpty())
            return false;
    }
    // Held are the last search's rows only: any other filter, or none, reads the rows again.
    FilterExpr parsed = FilterExpr::parse(filter);
    checkBrowseMode();
    legaFiltro(parsed);
    m_filter = std::move(parsed);
    m_filterText = filter;
    rileggiDallaPrimaPagina();
    rebuildView(false);
    notifyReset();
    return true;
}

bool Query::isEmpty() const
{
    carica();
    while (m_view.empty() && m_pagine) const_cast<Query *>(this)->leggiAltreRighe();
    while (m_view.empty() && m_testa) const_cast<Query *>(this)->leggiRighePrecedenti();
    return m_view.empty();
}

} // namespace db
