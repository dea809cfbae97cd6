#include "LookupModel.h"

#include "db/DbError.h"
#include "db/FilterExpr.h"
#include "db/Riletture.h"

#include <QComboBox>
#include <QListView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A key as a whole number when it is one (7, 7.0, "7"); otherwise its text.
bool numberOf(const QVariant &key, qint64 &out)
{
    switch (key.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        out = key.toLongLong();
        return true;
    default:
        break;
    }
    bool ok = false;
    const double d = key.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return false;
    out = qint64(d);
    return true;
}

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
        if (query && m_segue) m_cambi = connect(query, &db::Query::layoutReset, this, &LookupModel::reset);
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
    QStringList colonne{m_keyField, m_listField};
    colonne << colonneDelFiltro(m_query->filter()) << colonneDellOrdine(m_query->sort());
    const QString sql = sqlStretta(m_query->sql(), colonne);
    if (sql.isEmpty()) {
        // Not a plain list of one source: the dataset itself is read (it tells its sources).
        m_query->recordCount();
        reset();
        return true;
    }
    auto stretta = std::make_shared<Stretta>();
    stretta->righe = std::make_unique<db::Query>(m_query->connection());
    stretta->righe->setSql(sql);
    for (const db::Param &p : m_query->params()) stretta->righe->bind(p.name, p.value);
    stretta->righe->setFilter(m_query->filter());
    stretta->righe->setSort(m_query->sort());
    stretta->righe->open();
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
    db::Query *q = righe();
    const bool open = q && q->isActive() && !q->isArmed();
    m_keyCol = open ? q->fieldIndex(m_keyField) : -1;
    m_listCol = open ? q->fieldIndex(m_listField) : -1;
    m_rows = m_keyCol >= 0 ? q->recordCount() : 0;
    m_indexed = false;
    m_byNumber.clear();
    m_byText.clear();
    endResetModel();
}

int LookupModel::rowOfKey(const QVariant &key) const
{
    db::Query *q = righe();
    if (key.isNull() || m_rows == 0 || !q) return -1;
    if (!m_indexed) {
        m_indexed = true;
        m_byNumber.reserve(m_rows);
        // Backwards, so that of equal keys the first row wins.
        for (int row = m_rows - 1; row >= 0; --row) {
            const QVariant k = q->valueAt(row, m_keyCol);
            if (k.isNull()) continue;
            qint64 n = 0;
            if (numberOf(k, n)) m_byNumber.insert(n, row);
            else m_byText.insert(k.toString(), row);
        }
    }
    qint64 n = 0;
    if (numberOf(key, n)) return m_byNumber.value(n, -1);
    return m_byText.value(key.toString(), -1);
}

bool LookupModel::rowHasKey(int row, const QVariant &key) const
{
    db::Query *q = righe();
    if (key.isNull() || row < 0 || row >= m_rows || !q) return false;
    const QVariant k = q->valueAt(row, m_keyCol);
    qint64 a = 0, b = 0;
    if (numberOf(k, a) && numberOf(key, b)) return a == b;
    return !k.isNull() && k.toString() == key.toString();
}

int LookupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    db::Query *q = righe();
    if (!q || !index.isValid() || index.row() >= m_rows) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_listCol >= 0 ? q->displayTextAt(index.row(), m_listCol) : QString();
    if (role == Qt::UserRole) return q->valueAt(index.row(), m_keyCol);
    return QVariant();
}

} // namespace ui
