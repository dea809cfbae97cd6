#include "LookupModel.h"

#include "db/Chiave.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FilterExpr.h"
#include "db/Pagine.h"
#include "db/Riletture.h"

#include <QComboBox>
#include <QListView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The columns a filter compares, as written in it.
QStringList colonneDelFiltro(const QString &filtro)
{
    QStringList nomi;
    db::FilterExpr f = db::FilterExpr::parse(filtro);
    f.bind(
        [&nomi](const QString &nome) {
            nomi << nome;
            return 0;
        },
        {});
    return nomi;
}

// The columns of a sort ("Col ASC, Other DESC").
QStringList colonneDellOrdine(const QString &ordine)
{
    static const QRegularExpression verso(QStringLiteral("\\s+(asc|desc)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList nomi;
    for (QString parte : ordine.split(u',', Qt::SkipEmptyParts)) {
        parte = parte.trimmed().remove(verso).trimmed();
        if (parte.startsWith(u'[') && parte.endsWith(u']')) parte = parte.mid(1, parte.size() - 2);
        if (!parte.isEmpty()) nomi << parte;
    }
    return nomi;
}

// The columns of the SQL's own ORDER BY, as written.
QStringList colonneDellOrdineSql(const QString &sql)
{
    static const QRegularExpression ordine(QStringLiteral("\\sorder\\s+by\\s+(.+?)\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = ordine.match(sql);
    return m.hasMatch() ? colonneDellOrdine(m.captured(1)) : QStringList();
}

// A key as the text that names it in the set of keys not offered.
QString testoChiave(const QVariant &key)
{
    qint64 n = 0;
    return db::chiaveIntera(key, n) ? QString::number(n) : u'\x1f' + key.toString();
}

// Every model, so that one narrow read serves all those on the same list and columns.
QList<LookupModel *> &modelli()
{
    static QList<LookupModel *> tutti;
    return tutti;
}

} // namespace

QString sqlStretta(const QString &sql, const QStringList &colonne)
{
    static const QRegularExpression tutte(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    const QRegularExpressionMatch m = tutte.match(sql);
    if (!m.hasMatch() || colonne.isEmpty()) return QString();
    QStringList scelte;
    QStringList viste;
    for (const QString &c : colonne) {
        if (viste.contains(c, Qt::CaseInsensitive)) continue;
        viste << c;
        scelte << (semplice.match(c).hasMatch() ? c : u'[' + c + u']');
    }
    return QStringLiteral("select ") + scelte.join(QStringLiteral(", ")) + QStringLiteral(" from ") + sql.mid(m.capturedLength());
}

QString sqlPagine(const QString &sql, const QString &chiave) { return db::sqlPagine(sql, chiave); }

LookupModel::LookupModel(QObject *parent) : QAbstractListModel(parent)
{
    // The dataset, still armed, asked to read again or given another filter or sort: every
    // model on it drops its narrow rows first, so that none takes another's stale ones; then
    // those on screen read them again.
    static const QMetaObject::Connection cambi =
        connect(&db::Riletture::istanza(), &db::Riletture::armataCambiata, &db::Riletture::istanza(), [](db::Query *q) {
            QList<QPointer<LookupModel>> toccati;
            for (LookupModel *m : modelli()) {
                if (m->m_query != q || !m->m_stretta) continue;
                m->dimenticaStretta();
                m->reset();
                toccati << m;
            }
            for (const QPointer<LookupModel> &m : toccati)
                if (m) Q_EMIT m->rilette();
        });
    modelli().append(this);
}

LookupModel::~LookupModel() { modelli().removeOne(this); }

bool LookupModel::stessoElenco(const LookupModel &altro) const
{
    return m_query && altro.m_query == m_query && altro.m_keyField.compare(m_keyField, Qt::CaseInsensitive) == 0
           && altro.m_listField.compare(m_listField, Qt::CaseInsensitive) == 0;
}

void LookupModel::setQuery(db::Query *query, const QString &keyField, const QString &listField)
{
    if (query != m_query || keyField != m_keyField || listField != m_listField) {
        dimenticaStretta();
        disconnect(m_cambi);
        disconnect(m_cambiInCima);
        if (query && m_segue) m_cambi = connect(query, &db::Query::layoutReset, this, &LookupModel::reset);
        // Rows read before the first shift every row: shown again from the top, told or not.
        if (query) m_cambiInCima = connect(query, &db::Query::righeAggiunteInCima, this, &LookupModel::reset);
    }
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    reset();
}

void LookupModel::seguiLista()
{
    if (m_segue) return;
    m_segue = true;
    if (m_query) m_cambi = connect(m_query, &db::Query::layoutReset, this, &LookupModel::reset);
}

void offriRighe(QComboBox *box, db::Query *lista, const QString &chiave, const QString &testo)
{
    auto *m = qobject_cast<LookupModel *>(box->model());
    if (!m) {
        m = new LookupModel(box);
        m->seguiLista();
        box->setModel(m);
        // Sized by a few characters, never by measuring every row of a list of thousands.
        if (box->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(std::max(box->minimumContentsLength(), 12));
        }
        if (auto *vista = qobject_cast<QListView *>(box->view())) vista->setUniformItemSizes(true);
        // The choice is a key: it stays on it when the rows change, or is emptied.
        auto scelta = std::make_shared<QVariant>();
        QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, box,
                         [box, scelta] { *scelta = box->currentIndex() >= 0 ? box->currentData() : QVariant(); });
        QObject::connect(m, &QAbstractItemModel::modelReset, box, [box, scelta] {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(scelta->isValid() ? box->findData(*scelta) : -1);
        });
        QObject::connect(m, &LookupModel::rilette, box, [m] {
            try {
                m->leggi();
            } catch (const db::DbError &) {
                // The list cannot be read now: the box offers nothing until it is filled again.
            }
        });
    }
    if (!lista->isActive()) lista->open();
    m->setQuery(lista, chiave, testo);
    m->leggi();
}

QString LookupModel::firma() const
{
    if (!m_query) return QString();
    QString f = m_query->sql() + u'\x1f' + m_query->filter() + u'\x1f' + m_query->sort();
    for (const db::Param &p : m_query->params())
        f += u'\x1f' + p.name + u'=' + QString::number(p.value.typeId()) + u':' + p.value.toString();
    return f;
}

void LookupModel::dimenticaStretta()
{
    m_stretta.reset();
}

bool LookupModel::leggi()
{
    if (!m_query || !m_query->isArmed()) return false;
    const QString f = firma();
    if (m_stretta && m_stretta->firma == f) return false;
    dimenticaStretta();
    for (LookupModel *altro : modelli()) {
        if (altro != this && stessoElenco(*altro) && altro->m_stretta && altro->m_stretta->firma == f) {
            m_stretta = altro->m_stretta; // read already for another box
            reset();
            return true;
        }
    }
    // The table's own key closes the order of the pages when the lookup's key is another column
    // (a town's name): equal names then come in one order on every engine and every page.
    const QString chiaveTabella = m_query->connection()->primaryKey(m_query->updateTable());
    const bool chiaveUnica = chiaveTabella.compare(m_keyField, Qt::CaseInsensitive) == 0;
    QStringList colonne{m_keyField, m_listField};
    colonne << colonneDelFiltro(m_query->filter()) << colonneDellOrdine(m_query->sort()) << colonneDellOrdineSql(m_query->sql());
    if (!chiaveTabella.isEmpty()) colonne << chiaveTabella;
    const QString sql = sqlStretta(m_query->sql(), colonne);
    if (sql.isEmpty()) {
        // Not a plain list of one source: the dataset itself is read (it tells its sources).
        m_query->righeInVista();
        reset();
        return true;
    }
    auto stretta = std::make_shared<Stretta>();
    if (m_query->sort().isEmpty()) {
        QString pagine = sqlPagine(sql, m_keyField);
        const bool ultimaUnica = chiaveUnica || chiaveTabella.isEmpty();
        if (!pagine.isEmpty() && !ultimaUnica) pagine += QStringLiteral(", ") + chiaveTabella;
        if (!stretta->preparaPagine(pagine, ultimaUnica ? m_keyField : chiaveTabella)) stretta->sqlPagine.clear();
        // Pages follow the last row read when the order ends on the table's key; a key is found by
        // itself when it is that key.
        stretta->keyset = !stretta->sqlPagine.isEmpty() && !chiaveTabella.isEmpty();
        stretta->perChiave = stretta->keyset && chiaveUnica;
    }
    if (stretta->sqlPagine.isEmpty()) {
        auto righe = std::make_unique<db::Query>(m_query->connection());
        righe->setSql(sql);
        for (const db::Param &p : m_query->params()) righe->bind(p.name, p.value);
        righe->setFilter(m_query->filter());
        righe->setSort(m_query->sort());
        righe->open();
        stretta->righe = righe->recordCount();
        stretta->inizio.push_back(0);
        stretta->pagine.push_back(std::move(righe));
    } else {
        stretta->finita = false;
        stretta->leggiPagina(m_query->connection(), m_query->params(), m_query->filter());
    }
    stretta->firma = f;
    m_stretta = stretta;
    reset();
    // The other boxes on the same list show them too, hidden ones included.
    const QList<LookupModel *> altri = modelli();
    for (LookupModel *altro : altri) {
        if (altro == this || !stessoElenco(*altro) || (altro->m_stretta && altro->m_stretta->firma == f)) continue;
        altro->m_stretta = stretta;
        altro->reset();
        Q_EMIT altro->rilette();
    }
    return true;
}

void LookupModel::reset()
{
    beginResetModel();
    // The dataset's own rows, once read, replace a narrow copy; so does a change of its SQL,
    // parameters, filter or sort.
    if (m_stretta && (!m_query || !m_query->isArmed() || m_stretta->firma != firma())) dimenticaStretta();
    db::Query *q = m_stretta ? m_stretta->pagine.front().get() : m_query.data();
    const bool open = q && q->isActive() && !q->isArmed();
    m_keyCol = open ? q->fieldIndex(m_keyField) : -1;
    m_listCol = open ? q->fieldIndex(m_listField) : -1;
    // A dataset read by pages offers the rows it has read, and reads more as they are asked for.
    m_rows = m_keyCol < 0 ? 0 : m_stretta ? m_stretta->righe : q->righeInVista();
    m_indexed = 0;
    m_byNumber.clear();
    m_byText.clear();
    m_fuori.clear();
    m_assenti.clear();
    endResetModel();
}

bool LookupModel::Stretta::preparaPagine(const QString &sql, const QString &chiave)
{
    db::OrdinePagine o;
    const bool pronto = o.prepara(sql, chiave);
    sqlPagine = o.prima;
    sqlOrdine = o.ordine;
    ordine.clear();
    for (const db::OrdinePagine::Voce &v : o.voci) ordine.push_back({v.sql, v.campo, v.discendente});
    return pronto;
}

void LookupModel::Stretta::leggiPagina(db::Connection *conn, const db::Params &params, const QString &filtro)
{
    // A first page the size of a popup's few screens, then each as large as all before it, at
    // most ten thousand; each starts after the last row read, in the list's order: the rows
    // that come after it by the first column, or tie on it and come after it by the next, and
    // so on to the key. Where nulls go follows the engine's own order.
    const int quante = std::clamp(lette, 100, 10000);
    db::Params valori = params;
    QString dove;
    QString salto;
    if (!keyset) salto = QStringLiteral(" offset %1").arg(lette); // walks the rows before again
    else if (lette > 0) {
        db::OrdinePagine o;
        o.prima = sqlPagine;
        o.ordine = sqlOrdine;
        for (const Ordine &v : ordine) o.voci.push_back({v.sql, v.campo, v.discendente});
        dove = o.dopo(ultima, conn->engine().nullsSortFirst(), valori);
    }
    auto pagina = std::make_unique<db::Query>(conn);
    pagina->setSql(sqlPagine + dove + QStringLiteral(" order by ") + sqlOrdine + QStringLiteral(" limit %1").arg(quante) + salto);
    for (const db::Param &p : valori) pagina->bind(p.name, p.value);
    pagina->setFilter(filtro);
    pagina->open();
    const int lettePagina = pagina->righeLette();
    if (lettePagina > 0) {
        ultima.clear();
        for (const Ordine &o : ordine) ultima << pagina->valoreLetto(lettePagina - 1, pagina->fieldIndex(o.campo));
    }
    lette += lettePagina;
    finita = lettePagina < quante;
    inizio.push_back(righe);
    righe += pagina->recordCount();
    pagine.push_back(std::move(pagina));
}

std::unique_ptr<db::Query> LookupModel::Stretta::rigaPerChiave(db::Connection *conn, const db::Params &params, const QString &filtro,
                                                              const QString &chiave, const QVariant &valore) const
{
    auto riga = std::make_unique<db::Query>(conn);
    riga->setSql(sqlPagine + QStringLiteral(" and ") + ordine.back().sql + QStringLiteral(" = :pella_chiave"));
    for (const db::Param &p : params) riga->bind(p.name, p.value);
    riga->bind(QStringLiteral(":pella_chiave"), valore);
    riga->setFilter(filtro);
    riga->open();
    Q_UNUSED(chiave);
    return riga->recordCount() > 0 ? std::move(riga) : nullptr;
}

db::Query *LookupModel::righe(int &row) const
{
    if (row >= m_rows) {
        const size_t fuori = size_t(row - m_rows);
        row = 0;
        return fuori < m_fuori.size() ? m_fuori[fuori].get() : nullptr;
    }
    if (!m_stretta) return m_query.data();
    return paginaDi(row);
}

bool LookupModel::datasetPerChiave() const
{
    if (m_stretta || !m_query || !m_query->isActive() || m_query->isArmed() || m_query->righeComplete()) return false;
    const QString chiave = m_query->connection()->primaryKey(m_query->updateTable());
    return !chiave.isEmpty() && chiave.compare(m_keyField, Qt::CaseInsensitive) == 0;
}

db::Query *LookupModel::paginaDi(int &row) const
{
    const auto dopo = std::upper_bound(m_stretta->inizio.begin(), m_stretta->inizio.end(), row);
    const auto pagina = std::size_t(dopo - m_stretta->inizio.begin()) - 1;
    row -= m_stretta->inizio[pagina];
    return m_stretta->pagine[pagina].get();
}

bool LookupModel::altreRighe()
{
    if (!m_stretta && m_query && m_keyCol >= 0 && !m_query->isArmed() && m_query->isActive()) {
        // The dataset's own rows: those it read since, else its next page.
        try {
            if (m_query->righeInVista() <= m_rows && !m_query->leggiAltreRighe()) return false;
        } catch (const db::DbError &) {
            return false;
        }
        const int righe = m_query->righeInVista();
        if (righe <= m_rows) return false;
        beginInsertRows(QModelIndex(), m_rows, righe - 1);
        m_rows = righe;
        endInsertRows();
        return true;
    }
    if (!m_stretta || m_keyCol < 0) return false;
    try {
        while (m_stretta->righe == m_rows && !m_stretta->finita)
            m_stretta->leggiPagina(m_query->connection(), m_query->params(), m_query->filter());
    } catch (const db::DbError &) {
        // The next page cannot be read now: the list ends here until it is read again.
        return false;
    }
    if (m_stretta->righe == m_rows) return false;
    prendiRighe();
    return true;
}

void LookupModel::prendiRighe()
{
    if (!m_stretta || m_keyCol < 0 || m_stretta->righe == m_rows) return;
    const int da = m_rows;
    const int a = m_stretta->righe;
    // A row found by its key that the pages now hold is offered in its place only.
    bool tolte = false;
    if (!m_fuori.empty()) {
        QSet<QString> nuove;
        for (int row = da; row < a; ++row) {
            int r = row;
            const db::Query *q = paginaDi(r);
            nuove.insert(testoChiave(q->valueAt(r, m_keyCol)));
        }
        for (size_t j = m_fuori.size(); j-- > 0;) {
            db::Query *q = m_fuori[j].get();
            if (!nuove.contains(testoChiave(q->valueAt(0, q->fieldIndex(m_keyField))))) continue;
            beginRemoveRows(QModelIndex(), m_rows + int(j), m_rows + int(j));
            m_fuori.erase(m_fuori.begin() + qsizetype(j));
            endRemoveRows();
            tolte = true;
        }
    }
    beginInsertRows(QModelIndex(), da, a - 1);
    m_rows = a;
    endInsertRows();
    if (tolte) Q_EMIT rilette();
}

int LookupModel::leggiFinoA(int row)
{
    if (!isFuoriPagine(row)) return row;
    int r = row;
    const db::Query *q = righe(r);
    const QVariant key = q->valueAt(0, q->fieldIndex(m_keyField));
    while (isFuoriPagine(rowOfKey(key)) && altreRighe()) {
    }
    return rowOfKey(key);
}

int LookupModel::trovaPerChiave(const QVariant &key)
{
    const bool delDataset = datasetPerChiave();
    if (!delDataset && (!m_stretta || !m_stretta->perChiave || m_stretta->finita)) return -1;
    if (m_assenti.contains(testoChiave(key))) return -1;
    std::unique_ptr<db::Query> riga;
    try {
        if (delDataset) {
            // The dataset read in part: its row by the key, through its pages' SQL and filter.
            db::Connection *conn = m_query->connection();
            const QString chiave = conn->primaryKey(m_query->updateTable());
            db::OrdinePagine o;
            if (!o.prepara(db::sqlPagine(m_query->sql(), chiave, [conn](const QString &t) { return conn->primaryKey(t); }, true), chiave))
                return -1;
            riga = std::make_unique<db::Query>(conn);
            riga->setSql(o.prima + QStringLiteral(" and ") + o.voci.back().sql + QStringLiteral(" = :pella_chiave"));
            for (const db::Param &p : m_query->params()) riga->bind(p.name, p.value);
            riga->bind(QStringLiteral(":pella_chiave"), key);
            riga->setFilter(m_query->filter());
            riga->open();
            if (riga->recordCount() == 0) riga.reset();
        } else {
            riga = m_stretta->rigaPerChiave(m_query->connection(), m_query->params(), m_query->filter(), m_keyField, key);
        }
    } catch (const db::DbError &) {
        return -1; // not shown now; the next search tries again
    }
    if (!riga) {
        m_assenti.insert(testoChiave(key));
        return -1;
    }
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_fuori.push_back(std::move(riga));
    endInsertRows();
    return row;
}

bool LookupModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || m_keyCol < 0) return false;
    if (m_stretta) return m_rows < m_stretta->righe || !m_stretta->finita;
    return m_query && m_query->isActive() && !m_query->isArmed() && (m_rows < m_query->righeInVista() || m_query->restanoInFondo());
}

void LookupModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) altreRighe();
}

QModelIndexList LookupModel::match(const QModelIndex &start, int role, const QVariant &value, int hits, Qt::MatchFlags flags) const
{
    // Forward through the rows read and those after them; only then round to the start. Rows
    // found by key beyond the pages are not searched: the search reaches them in their place.
    const auto nellePagine = [this](QModelIndexList trovate) {
        trovate.removeIf([this](const QModelIndex &i) { return i.row() >= m_rows; });
        return trovate;
    };
    const Qt::MatchFlags avanti = flags & ~Qt::MatchWrap;
    QModelIndexList trovate = nellePagine(QAbstractListModel::match(start, role, value, hits, avanti));
    while ((hits < 0 || trovate.size() < hits) && canFetchMore(QModelIndex())) {
        const int da = m_rows;
        if (!const_cast<LookupModel *>(this)->altreRighe()) break;
        trovate += nellePagine(QAbstractListModel::match(index(da), role, value, hits < 0 ? -1 : hits - int(trovate.size()), avanti));
    }
    if ((hits >= 0 && trovate.size() >= hits) || !(flags & Qt::MatchWrap) || start.row() <= 0) return trovate;
    return nellePagine(QAbstractListModel::match(start, role, value, hits, flags));
}

int LookupModel::rowOfKey(const QVariant &key) const
{
    if (key.isNull() || m_keyCol < 0) return -1;
    qint64 n = 0;
    const bool numero = db::chiaveIntera(key, n);
    const QString testo = numero ? QString() : key.toString();
    for (;;) {
        if (m_indexed < m_rows) {
            m_byNumber.reserve(m_rows);
            // Of equal keys the first row wins.
            for (int row = m_indexed; row < m_rows; ++row) {
                int r = row;
                db::Query *q = righe(r);
                const QVariant k = q->valueAt(r, m_keyCol);
                if (k.isNull()) continue;
                qint64 kn = 0;
                if (db::chiaveIntera(k, kn)) m_byNumber.insert(kn, m_byNumber.value(kn, row));
                else m_byText.insert(k.toString(), m_byText.value(k.toString(), row));
            }
            m_indexed = m_rows;
        }
        const int row = numero ? m_byNumber.value(n, -1) : m_byText.value(testo, -1);
        if (row >= 0) return row;
        // Rows another box read already, then those found by key; else the key by itself.
        if (m_stretta && m_rows < m_stretta->righe) {
            const_cast<LookupModel *>(this)->prendiRighe();
            continue;
        }
        for (int fuori = m_rows; fuori < rowCount(); ++fuori)
            if (rowHasKey(fuori, key)) return fuori;
        if ((m_stretta && m_stretta->perChiave) || datasetPerChiave()) return const_cast<LookupModel *>(this)->trovaPerChiave(key);
        // A key that is not the table's own may be in a page not read yet.
        if (!canFetchMore(QModelIndex()) || !const_cast<LookupModel *>(this)->altreRighe()) return -1;
    }
}

bool LookupModel::rowHasKey(int row, const QVariant &key) const
{
    if (key.isNull() || row < 0 || row >= rowCount()) return false;
    db::Query *q = righe(row);
    if (!q) return false;
    const QVariant k = q->valueAt(row, m_keyCol);
    qint64 a = 0, b = 0;
    if (db::chiaveIntera(k, a) && db::chiaveIntera(key, b)) return a == b;
    return !k.isNull() && k.toString() == key.toString();
}

int LookupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows + int(m_fuori.size()); }

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    int row = index.row();
    db::Query *q = righe(row);
    if (!q) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_listCol >= 0 ? q->displayTextAt(row, m_listCol) : QString();
    if (role == Qt::UserRole) return q->valueAt(row, m_keyCol);
    return QVariant();
}

} // namespace ui

#include "moc_LookupModel.cpp"
