// The dataset's reading: opening, reading the rows from the engine, reading again (requery, a
// dynamic cursor shown again), closing, and the armed query that reads at its first use and the
// one given back by riarma() with its rows freed.

#include "Query.h"
#include "QueryPagine.h"
#include "Riletture.h"
#include "Chiave.h"
#include "Connection.h"
#include "DateTimeText.h"
#include "DbError.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace db {

void Query::openOnFirstUse()
{
    if (isActive()) return;
    if (!m_conn || !m_conn->isOpen()) throw DbError(QStringLiteral("Database non aperto"));
    m_lazy = true;
    Q_EMIT Riletture::istanza().armataCambiata(this); // perhaps with another SQL
}

void Query::caricaOra()
{
    m_lazy = false;
    const QVariant chiave = std::exchange(m_chiaveRipresa, QVariant());
    open();
    const int col = chiave.isNull() ? -1 : keyColumn();
    if (col < 0) return;
    leggiFinoAChiave(chiave);
    for (size_t i = 0; i < m_view.size(); ++i) {
        if ((*m_view[i])[col] != chiave) continue;
        m_bof = m_eof = false;
        setCurrent(int(i));
        return;
    }
}

void Query::riarma()
{
    if (m_lazy) {
        Q_EMIT Riletture::istanza().armataCambiata(this);
        return;
    }
    if (m_state == State::Inactive) return;
    checkBrowseMode();
    const int key = keyColumn();
    const Row *cur = currentRow();
    m_chiaveRipresa = key >= 0 && cur ? (*cur)[key] : QVariant();
    dimenticaRighe();
    m_lazy = true;
    notifyReset();
    notifyState();
    Q_EMIT Riletture::istanza().armataCambiata(this);
}

namespace {

// Many rows given back are freed a moment later, once the window that closed them has given the
// screen back (freeing 200,000 rows and returning their pages to the system takes about as long
// as the rest of closing a list); a few, or without an event loop, at once.
void liberaRighe(std::vector<std::unique_ptr<CompactRow>> &&righe)
{
    static std::vector<std::vector<std::unique_ptr<CompactRow>>> inAttesa;
    if (righe.size() <= 10000 || !QCoreApplication::instance()) {
        righe.clear();
        return;
    }
    const bool giaProgrammata = !inAttesa.empty();
    inAttesa.push_back(std::move(righe));
    if (giaProgrammata) return;
    QTimer::singleShot(250, QCoreApplication::instance(), [] {
        inAttesa.clear();
#ifdef __GLIBC__
        // The freed rows lie between blocks still in use: without this the allocator keeps their
        // pages, and the process its memory, after a long list is closed.
        malloc_trim(0);
#endif
    });
}

} // namespace

void Query::dimenticaRighe()
{
    liberaRighe(std::move(m_rows));
    m_rows.clear(); // moved from
    m_inCoda.clear();
    m_pagine.reset();
    m_testa.reset();
    m_righeFiltrate = false;
    m_ordineLetto.clear();
    m_perChiave.clear();
    m_colonnaIndice = -1;
    m_view.clear();
    m_view.shrink_to_fit();
    m_columns.clear();
    m_columnIndex.clear();
    m_buffer.clear();
    m_modified.clear();
    m_pending = nullptr;
    m_incerto.reset(); // the rows read again are what the table holds
    clearSelection();
    m_cur = -1;
    m_eof = m_bof = true;
    m_state = State::Inactive;
}

void Query::open()
{
    m_lazy = false;
    m_chiaveRipresa = QVariant();
    if (m_state != State::Inactive) return;
    if (!m_conn || !m_conn->isOpen()) throw DbError(QStringLiteral("Database non aperto"));
    readRows();
    try {
        legaFiltro(m_filter);
        m_sortKeys = sortKeys(m_sortText);
    } catch (...) {
        m_rows.clear();
        m_inCoda.clear();
        m_pagine.reset();
        m_testa.reset();
        m_perChiave.clear();
        m_colonnaIndice = -1;
        m_columns.clear();
        m_columnIndex.clear();
        throw;
    }
    m_state = State::Browse;
    rebuildView(false);
    notifyReset();
    notifyState();
    Q_EMIT afterOpen();
}

void Query::readRows()
{
    ++s_letture;
    m_pagine.reset();
    m_testa.reset();
    m_righeFiltrate = false;
    if (leggiPrimaPagina()) return;
    leggiRighe(m_conn->translate(m_sql), m_params);
}

void Query::leggiRighe(const QString &sqlMotore, const Params &params)
{
    const auto st = m_conn->engine().prepare(sqlMotore);
    st->bindAll(params);
    const int n = st->columnCount();
    std::vector<Column> cols(n);
    const QString table = updateTable();
    QHash<QString, int> index;
    for (int i = 0; i < n; ++i) {
        Column &c = cols[i];
        c.name = st->columnName(i);
        // SQLite tells apart equal names of nested joins as "Data:1"; the program knows "Data".
        static const QRegularExpression suffix(QStringLiteral(":\\d+$"));
        c.name.remove(suffix);
        c.originTable = st->originTable(i);
        c.originColumn = st->originColumn(i);
        c.dichiarato = st->declaredType(i).toLower();
        c.type = fieldTypeFromDeclared(c.dichiarato);
        c.cifre = cifreColonna(c.originTable, c.originColumn);
        c.updatable = !c.originColumn.isEmpty() && c.originTable.compare(table, Qt::CaseInsensitive) == 0;
        const QString key = c.name.toLower();
        if (!index.contains(key)) index.insert(key, i);
    }
    // The update table's key, when the rows can be written back by it: the rows are indexed by
    // it as they are read (see keyColumn).
    int colonnaChiave = -1;
    if (std::any_of(cols.begin(), cols.end(), [](const Column &c) { return c.updatable; })) {
        const QString pk = m_conn->primaryKey(table);
        for (int i = 0; i < n && colonnaChiave < 0 && !pk.isEmpty(); ++i)
            if (cols[i].updatable && cols[i].originColumn.compare(pk, Qt::CaseInsensitive) == 0) colonnaChiave = i;
    }
    QHash<qint64, Row *> perChiave;
    std::vector<std::unique_ptr<Row>> rows;
    Cells read(static_cast<size_t>(n));
    while (st->step()) {
        st->readRow(read.data());
        rows.push_back(std::make_unique<Row>(read.data(), n));
        if (colonnaChiave < 0) continue;
        const QVariant &k = read[size_t(colonnaChiave)];
        if (k.isNull()) continue;
        qint64 intera = 0;
        if (!chiaveIntera(k, intera) || perChiave.contains(intera)) {
            colonnaChiave = -1; // looked for row by row
            perChiave.clear();
            continue;
        }
        perChiave.insert(intera, rows.back().get());
    }
    // Expressions have no declared type: take it from the first value.
    for (int i = 0; i < n; ++i) {
        if (cols[i].type != FieldType::Unknown) continue;
        for (const auto &r : rows) {
            const QVariant &v = (*r)[i];
            if (v.isNull()) continue;
            if (v.typeId() == QMetaType::LongLong) cols[i].type = FieldType::Integer;
            else if (v.typeId() == QMetaType::Double) cols[i].type = FieldType::Float;
            else if (v.typeId() == QMetaType::QByteArray) cols[i].type = FieldType::Blob;
            else cols[i].type = (looksCanonical(v.toString()) && v.toString().size() == 19) ? FieldType::DateTime : FieldType::Text;
            break;
        }
    }
    s_righeLette += quint64(rows.size());
    m_columns = std::move(cols);
    m_columnIndex = std::move(index);
    m_rows = std::move(rows);
    m_inCoda.clear();
    m_perChiave = std::move(perChiave);
    m_colonnaIndice = colonnaChiave;
    m_pending = nullptr;
    clearSelection();
}

void Query::close()
{
    m_chiaveRipresa = QVariant();
    if (m_lazy) {
        m_lazy = false;
        return;
    }
    if (!isActive()) return;
    dimenticaRighe();
    m_ordineRicordato.reset();
    m_listaRicordata.reset();
    notifyReset();
    notifyState();
}

struct Query::RigheTenute {
    std::vector<std::unique_ptr<Row>> righe;
    std::vector<Row *> vista;
    int corrente = -1;
    bool bof = true, eof = true;
    std::unique_ptr<Pagine> pagine, testa;
    QSet<const Row *> inCoda;
    QHash<qint64, Row *> perChiave;
    int colonnaIndice = -1;
    bool righeFiltrate = false;
    QString ordineLetto;
    std::vector<Column> colonne;
    QHash<QString, int> indiceColonne;
    SelezionePrima selezione;
};

std::shared_ptr<Query::RigheTenute> Query::prendiRigheTenute()
{
    auto t = std::make_shared<RigheTenute>();
    t->selezione = selezionePrima();
    t->righe = std::move(m_rows);
    m_rows.clear(); // moved from
    t->vista = std::move(m_view);
    m_view.clear();
    t->corrente = m_cur;
    t->bof = m_bof;
    t->eof = m_eof;
    t->pagine = std::move(m_pagine);
    t->testa = std::move(m_testa);
    t->inCoda = std::exchange(m_inCoda, {});
    t->perChiave = std::exchange(m_perChiave, {});
    t->colonnaIndice = m_colonnaIndice;
    t->righeFiltrate = m_righeFiltrate;
    t->ordineLetto = m_ordineLetto;
    t->colonne = m_columns;
    t->indiceColonne = m_columnIndex;
    return t;
}

void Query::rimettiRigheTenute(RigheTenute &&t)
{
    if (isEditing()) cancel();
    liberaRighe(std::move(m_rows));
    m_rows = std::move(t.righe);
    m_view = std::move(t.vista);
    m_cur = t.corrente;
    m_bof = t.bof;
    m_eof = t.eof;
    m_pagine = std::move(t.pagine);
    m_testa = std::move(t.testa);
    m_inCoda = std::move(t.inCoda);
    m_perChiave = std::move(t.perChiave);
    m_colonnaIndice = t.colonnaIndice;
    m_righeFiltrate = t.righeFiltrate;
    m_ordineLetto = std::move(t.ordineLetto);
    m_columns = std::move(t.colonne);
    m_columnIndex = std::move(t.indiceColonne);
    m_pending = nullptr;
    m_state = State::Browse;
    rimettiSelezionePrima(t.selezione);
    legaFiltro(m_filter);
}

void Query::requery()
{
    if (m_lazy) { // nothing read yet: the first use reads the rows as they are then
        Q_EMIT Riletture::istanza().armataCambiata(this);
        return;
    }
    if (!isActive()) {
        open();
        return;
    }
    checkBrowseMode();
    // Inside a transaction the rows held are kept aside: rolled back, it puts them back, and with
    // them the rows a post or a delete of it will put back in turn.
    if (m_conn->transactionDepth() > 0) {
        QPointer<Query> self(this);
        std::shared_ptr<RigheTenute> tenute = prendiRigheTenute();
        m_conn->onRollback([self, tenute] {
            if (!self) return;
            self->rimettiRigheTenute(std::move(*tenute));
            self->notifyReset();
            self->notifyCurrent();
            self->notifyState();
        });
    }
    m_state = State::Inactive;
    // The rows held go as the new ones come: a window repainted while the read waits (a slow
    // server) must find none of them in the view.
    m_view.clear();
    m_cur = -1;
    try {
        readRows();
        legaFiltro(m_filter);
    } catch (...) {
        // Closed as an open query closes: what was read dropped, the controls told.
        m_state = State::Browse;
        close();
        throw;
    }
    m_state = State::Browse;
    rebuildView(false);
    notifyReset();
    notifyState();
}

bool Query::rileggiSeDinamica()
{
    if (!m_dynamic || m_lazy || !isActive() || isEditing()) return false;
    const int key = keyColumn();
    const Row *cur = currentRow();
    const QVariant id = (key >= 0 && cur) ? (*cur)[key] : QVariant();
    const int at = m_cur;
    requery();
    int found = -1;
    if (!id.isNull()) {
        leggiFinoAChiave(id);
        for (size_t i = 0; i < m_view.size() && found < 0; ++i)
            if ((*m_view[i])[key] == id) found = int(i);
    } else if (at >= 0 && at < int(m_view.size())) {
        found = at;
    }
    if (found > 0) {
        m_bof = m_eof = false;
        setCurrent(found);
    }
    return true;
}

} // namespace db
