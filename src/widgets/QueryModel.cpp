#include "QueryModel.h"

#include "db/Attesa.h"
#include "db/DbError.h"
#include "db/Query.h"

namespace ui {

QueryModel::QueryModel(QObject *parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(db::Query *query)
{
    if (m_query) disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        connect(query, &db::Query::layoutReset, this, &QueryModel::reload);
        connect(query, &db::Query::fieldChanged, this, &QueryModel::rowChanged);
        connect(query, &db::Query::righeAggiunte, this, &QueryModel::righeAggiunte);
        connect(query, &db::Query::righeAggiunteInCima, this, &QueryModel::righeAggiunteInCima);
    }
    reload();
}

void QueryModel::setColumns(const QList<GridColumn> &columns)
{
    m_declared = columns;
    reload();
}

int QueryModel::appendColumn(const GridColumn &column)
{
    if (m_declared.isEmpty()) {
        setColumns({column});
        return 0;
    }
    const int i = int(m_shown.size());
    beginInsertColumns(QModelIndex(), i, i);
    m_declared << column;
    m_shown << column;
    const bool open = m_query && m_query->isActive() && !m_query->isArmed();
    m_fieldOf.push_back(open ? m_query->fieldIndex(column.fieldName) : -1);
    endInsertColumns();
    return i;
}

void QueryModel::reload()
{
    // The query has already changed when it says so: rowCount() answers from m_rows until here.
    beginResetModel();
    // An armed query is not read here: its grid reads it when shown, and the rows then reset.
    const bool open = m_query && m_query->isActive() && !m_query->isArmed();
    m_rows = open ? m_query->righeInVista() : 0;
    m_shown = m_declared;
    if (m_declared.isEmpty() && open)
        for (const QString &name : m_query->fieldNames()) m_shown << GridColumn{name, name};
    m_fieldOf.clear();
    for (const GridColumn &c : m_shown) m_fieldOf.push_back(open ? m_query->fieldIndex(c.fieldName) : -1);
    endResetModel();
}

void QueryModel::rowChanged()
{
    const int row = m_query->currentIndex();
    if (row >= 0 && row < m_rows && !m_shown.isEmpty()) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void QueryModel::righeAggiunte(int primo, int ultimo)
{
    // Rows added after those shown, or before rows added here since ("Aggiungi"); a model reset
    // since may show them already.
    const int quante = ultimo - primo + 1;
    if (primo > m_rows || quante <= 0 || m_rows + quante != m_query->righeInVista()) return;
    beginInsertRows(QModelIndex(), primo, ultimo);
    m_rows += quante;
    endInsertRows();
}

void QueryModel::righeAggiunteInCima(int quante)
{
    if (quante <= 0 || m_rows + quante != m_query->righeInVista()) return reload();
    beginInsertRows(QModelIndex(), 0, quante - 1);
    m_rows += quante;
    endInsertRows();
    Q_EMIT righeInCima(quante);
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    // A row just added here stands after the rows read: shown at the end as a whole read shows
    // it, it asks for no page by itself (each would put rows before it, and the view, following
    // it, would ask again until every row was read). The user's next move reads on.
    // Nothing is read while the archive answers another statement of this thread (a window
    // repainted during a wait): the view asks again at its next move.
    return !parent.isValid() && m_query && m_query->isActive() && !m_query->isArmed() && m_query->restanoInFondo()
           && !m_query->correnteInCoda() && !db::attesaInCorso();
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_query) return;
    try {
        m_query->leggiAltreRighe();
    } catch (const db::DbError &e) {
        // Not read now: said (the list would otherwise just end early); the grid asks again when
        // scrolled to its end.
        Q_EMIT letturaNonRiuscita(e.message());
    }
}

QString QueryModel::fieldNameAt(int column) const
{
    return column >= 0 && column < m_shown.size() ? m_shown[column].fieldName : QString();
}

void QueryModel::setRowColorCallback(std::function<QColor(int)> callback)
{
    m_rowColor = std::move(callback);
    if (m_rows > 0 && !m_shown.isEmpty()) Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int QueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int QueryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid() || index.row() >= m_rows) return QVariant();
    if (role == Qt::DisplayRole) {
        const int col = m_fieldOf[index.column()];
        return col < 0 ? QString() : m_query->displayTextAt(index.row(), col);
    }
    if (role == Qt::BackgroundRole && m_rowColor) {
        const QColor c = m_rowColor(index.row());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    return QVariant();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_shown.size())
        return m_shown[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace ui

#include "moc_QueryModel.cpp"
