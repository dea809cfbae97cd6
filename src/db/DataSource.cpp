/*
 * Passes a query's signals on to its bound controls, under the same names, but only while the
 * source is enabled. Pointing it at another query, or enabling it again, makes every listener
 * reload the whole record.
 */
#include "DataSource.h"
#include "Query.h"

namespace db {

// Out of line: QPointer<Query> reads the pointer only where Query is complete.
Query *DataSource::dataset() const { return m_dataset; }

DataSource::DataSource(Query *dataset, QObject *parent) : QObject(parent) { setDataset(dataset); }

void DataSource::setDataset(Query *q)
{
    // Drops only the links this source made to the old query, so a source that has been switched
    // hears nothing more from it.
    if (m_dataset) disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = q;
    if (q) {
        connect(q, &Query::layoutReset, this, [this] {
            if (m_enabled) Q_EMIT dataChanged();
        });
        connect(q, &Query::currentChanged, this, [this] {
            if (m_enabled) Q_EMIT recordChanged(-1);
        });
        connect(q, &Query::fieldChanged, this, [this](int col) {
            if (m_enabled) Q_EMIT recordChanged(col);
        });
        connect(q, &Query::stateChanged, this, [this] {
            if (m_enabled) Q_EMIT stateChanged();
        });
        connect(q, &Query::updateRecord, this, [this] {
            if (m_enabled) Q_EMIT updateRecord();
        });
    }
    // These are sent even while the source is disabled, so controls reload from the new query.
    Q_EMIT datasetChanged();
    Q_EMIT dataChanged();
    Q_EMIT recordChanged(-1);
}

void DataSource::setEnabled(bool e)
{
    if (m_enabled == e) return;
    m_enabled = e;
    // Signals missed while disabled are not queued, so on re-enabling the controls reload
    // everything at once.
    if (e) {
        Q_EMIT dataChanged();
        Q_EMIT recordChanged(-1);
        Q_EMIT stateChanged();
    }
}

} // namespace db

#include "moc_DataSource.cpp"
