#include "DBGrid.h"

#include <QStyle>
#include "AttesaVisibile.h"
#include "FieldLink.h"

#include "db/DbError.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace ui {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new QueryModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // Every line the same fixed height: the view never measures rows it does not paint.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->installEventFilter(this);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Q_EMIT titleClicked(m_model->fieldNameAt(column)); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popupMenu) m_popupMenu->popup(viewport()->mapToGlobal(pos));
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBGrid::followGrid);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DBGrid::mirrorSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::modelWasReset);
    connect(m_model, &QueryModel::righeInCima, this, &DBGrid::righeInCima);
    connect(m_model, &QueryModel::letturaNonRiuscita, this, [this](const QString &messaggio) { letturaNonRiuscita(messaggio); });
    // Rows read again: a later failure is said again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_letturaFallitaDetta = false; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_letturaFallitaDetta = false; });
    // Scrolled up to the first row held, the rows before it are read (queued: not inside the scroll).
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valore) {
        if (valore == verticalScrollBar()->minimum() && query() && query()->restanoInCima())
            dopoLAttesa(this, [this] { leggiSopra(); });
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int primo, int ultimo) { righeArrivate(primo, ultimo); });
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The row under the mouse decides, not the press the view remembers: leaving an edited row
    // on the first press posts or cancels it and resets the rows, and the view would then
    // forget that press and drop the double click.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (index.row() != currentIndex().row())
        selectionModel()->setCurrentIndex(index, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                               : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Q_EMIT doubleClicked();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (invio && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        event->accept();
        Q_EMIT doubleClicked();
        return;
    }
    // Ctrl+End goes to the last row of the list, not of the rows read so far, and Ctrl+Home to its
    // first: read as a page at either end. Without Shift the selection moves with the cursor (a
    // "select all" stays: every row is selected, the last too); with Shift it grows from the
    // current row to that end, by the rows' keys when rows remain unread (Query::selezionaFinoInFondo).
    const bool salto = (event->key() == Qt::Key_End || event->key() == Qt::Key_Home) && (event->modifiers() & Qt::ControlModifier);
    const bool estendi = salto && m_multiSelect && (event->modifiers() & Qt::ShiftModifier);
    const bool sposta = salto && m_multiSelect && !estendi;
    int da = -1;            // extending: the row the selection grows from
    bool perChiavi = false; // extended by the query, by keys: the grid shows what it says
    if (db::Query *q = query(); salto && q && q->isActive() && !q->isArmed()) {
        try {
            if (sposta && !q->tutteSelezionate()) {
                clearSelection();
                q->clearSelection();
            }
            if (estendi) {
                // The rows before those held read first (to Home: all of them; to End: so that
                // the rows before the current one are all held and can be left out by key).
                while (q->restanoInCima() && (event->key() == Qt::Key_Home || q->restanoInFondo())) q->leggiRighePrecedenti();
                da = currentIndex().isValid() ? currentIndex().row() : 0;
            }
            if (event->key() == Qt::Key_End) {
                perChiavi = estendi && q->restanoInFondo() && q->selezionaFinoInFondo(da);
                q->leggiUltime();
            } else if (q->restanoInCima()) {
                q->first();
            }
        } catch (const db::DbError &e) {
            reportDbError(e, this);
            return;
        }
    }
    QTableView::keyPressEvent(event);
    if (sposta && currentIndex().isValid() && !(query() && query()->tutteSelezionate()))
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (estendi && !perChiavi && da >= 0 && currentIndex().isValid() && m_model->columnCount() > 0) {
        const int primo = std::min(da, currentIndex().row()), ultimo = std::max(da, currentIndex().row());
        selectionModel()->select(QItemSelection(m_model->index(primo, 0), m_model->index(ultimo, m_model->columnCount() - 1)),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // At the top of the rows held with rows before them unread (they may all fit on the screen).
    if (salto) dopoLAttesa(this, [this] { leggiSopra(); });
}

void DBGrid::leggiSopra()
{
    db::Query *q = query();
    if (m_leggendoSopra || !q || !q->isActive() || q->isArmed() || !q->restanoInCima() || !isVisible()) return;
    if (verticalScrollBar()->value() > verticalScrollBar()->minimum()) return;
    const QScopedValueRollback guard(m_leggendoSopra, true);
    try {
        q->leggiRighePrecedenti();
    } catch (const db::DbError &e) {
        // Not read now: said; the grid asks again when scrolled up to its top, as at its end.
        letturaNonRiuscita(e.message(), true);
    }
}

void DBGrid::letturaNonRiuscita(const QString &messaggio, bool precedenti)
{
    if (m_letturaFallitaDetta) return;
    m_letturaFallitaDetta = true;
    // The rows that failed are those the user was scrolling towards: after those shown, or before.
    const QString testo = precedenti ? QStringLiteral("Le righe precedenti dell'elenco non si possono leggere ora: riprovare scorrendo "
                                                      "l'elenco fino in cima o con \"Ricarica\".\n")
                                     : QStringLiteral("Le righe seguenti dell'elenco non si possono leggere ora: riprovare scorrendo "
                                                      "l'elenco fino in fondo o con \"Ricarica\".\n");
    // Never inside an action's wait: its box would open in the middle of the action.
    dopoLAttesa(this, [this, testo, messaggio] { reportDbError(db::DbError(testo + messaggio), this); });
}

void DBGrid::righeInCima(int quante)
{
    // The rows on screen stay where they were: the view moves down past the rows put above them.
    executeDelayedItemsLayout();
    const int passo = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + quante * passo);
}

void DBGrid::setDataSource(db::DataSource *source)
{
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) connect(source, &db::DataSource::datasetChanged, this, &DBGrid::attach);
    attach();
}

void DBGrid::attach()
{
    if (db::Query *old = query()) disconnect(old, nullptr, this, nullptr);
    db::Query *q = m_source ? m_source->dataset() : nullptr;
    if (q) connect(q, &db::Query::currentChanged, this, &DBGrid::followQuery);
    m_model->setQuery(q);
}

void DBGrid::modelWasReset()
{
    // A reset empties the grid's selection; the query's must not outlive it unseen. A selection
    // kept through it by the rows' keys (the list read from its other end) is shown again.
    if (db::Query *q = query(); q && m_multiSelect && q->haSelezione() && q->isActive() && !q->isArmed()) {
        m_selezioneDaRifare = false;
        mostraSelezione(0, m_model->rowCount() - 1);
    } else if (q) {
        q->clearSelection();
    }
    allargaAgliImporti();
    followQuery();
    // Rows read from a row on (a list read again on the row it stood on): the page before it too,
    // so that the grid can be scrolled up to it.
    if (query() && query()->restanoInCima()) dopoLAttesa(this, [this] { leggiSopra(); });
}

void DBGrid::followQuery()
{
    db::Query *q = query();
    const int row = q && !q->isArmed() ? q->currentIndex() : -1;
    if (m_syncing || row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) return;
    const QScopedValueRollback guard(m_syncing, true);
    const QModelIndex index = m_model->index(row, qMax(0, currentIndex().column()));
    // With several rows selected, moving the cursor leaves the selection alone.
    selectionModel()->setCurrentIndex(index, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                           : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DBGrid::followGrid(const QModelIndex &current)
{
    db::Query *q = query();
    if (m_syncing || !q || !current.isValid()) return;
    {
        const QScopedValueRollback guard(m_syncing, true);
        try {
            q->setCurrentIndex(current.row());
        } catch (const db::DbError &e) { // the row being left could not be saved
            reportDbError(e, this);
        }
    }
    // Leaving an edited row posts it and resets the rows: show where the query really is.
    followQuery();
}

void DBGrid::mirrorSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    db::Query *q = query();
    if (!m_multiSelect || !q) return;
    if (std::exchange(m_selezioneDaRifare, false)) {
        // Out of a "select all": the rows still selected (the clicked one, say) changed nothing
        // in the grid, so the query's selection is made again from what the grid shows.
        q->clearSelection();
        for (const QModelIndex &riga : selectionModel()->selectedRows()) q->setRowSelected(riga.row(), true);
        return;
    }
    for (const QItemSelection &changes : {selected, deselected})
        for (const QItemSelectionRange &range : changes)
            for (int row = range.top(); row <= range.bottom(); ++row)
                q->setRowSelected(row, selectionModel()->isRowSelected(row, QModelIndex()));
}

void DBGrid::selectAll()
{
    m_selezioneDaRifare = false;
    QTableView::selectAll(); // the rows read, shown selected
    db::Query *q = query();
    if (m_multiSelect && q && !q->isArmed() && q->isActive()) q->selezionaTutte();
}

void DBGrid::righeArrivate(int primo, int ultimo)
{
    // Rows read after a "select all", or read again selected by their key, are shown selected.
    db::Query *q = query();
    if (!m_multiSelect || !q || !q->haSelezione()) return;
    mostraSelezione(primo, ultimo);
}

void DBGrid::mostraSelezione(int primo, int ultimo)
{
    db::Query *q = query();
    const int colonne = m_model->columnCount();
    if (!q || colonne == 0) return;
    QItemSelection scelte;
    for (int riga = primo; riga <= ultimo;) {
        if (!q->isRowSelected(riga)) {
            ++riga;
            continue;
        }
        int fine = riga;
        while (fine < ultimo && q->isRowSelected(fine + 1)) ++fine;
        scelte.select(m_model->index(riga, 0), m_model->index(fine, colonne - 1));
        riga = fine + 1;
    }
    if (!scelte.isEmpty()) selectionModel()->select(scelte, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags comando = QTableView::selectionCommand(index, event);
    db::Query *q = query();
    if (m_multiSelect && q && q->tutteSelezionate() && (comando & QItemSelectionModel::Clear)) m_selezioneDaRifare = true;
    return comando;
}

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    clearSelection();
    if (query()) query()->clearSelection();
    followQuery();
}

void DBGrid::setRowColorCallback(std::function<QColor(int)> callback) { m_model->setRowColorCallback(std::move(callback)); }

void DBGrid::addColumn(const QString &fieldName, const QString &caption, int width)
{
    if (!m_model->hasDeclaredColumns()) {
        applyColumns({Column{fieldName, caption, width, true}});
        return;
    }
    // After the columns declared: inserted, and only its own width and title measured (a form
    // declares its columns one by one: redoing them all each time made every title measured
    // again and again). A grid not shown yet measures its titles' row once, when shown
    // (updateGeometries).
    const int i = m_model->appendColumn(Column{fieldName, caption, width, true});
    setColumnHidden(i, false);
    if (width > 0) setColumnWidth(i, width);
    allargaAiTitoli(i);
    allargaAgliImporti(i);
}

void DBGrid::clearColumns() { applyColumns({}); }

void DBGrid::removeColumn(int column)
{
    QList<Column> cols = columns();
    if (column < 0 || column >= cols.size()) return;
    cols.removeAt(column);
    applyColumns(cols);
}

void DBGrid::applyColumns(const QList<Column> &columns)
{
    m_model->setColumns(columns);
    // Widths are set and grown to the titles while every column is shown: a hidden column keeps
    // its width for when it is shown again.
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, false);
        if (columns[i].width > 0) setColumnWidth(i, columns[i].width);
    }
    allargaAiTitoli();
    allargaAgliImporti();
    for (int i = 0; i < columns.size(); ++i) setColumnHidden(i, !columns[i].visible);
}

void DBGrid::allargaAgliImporti(int sola)
{
    db::Query *q = query();
    if (!m_importiInteri || !q || q->isArmed() || !q->isActive()) return;
    // The cell's text is drawn inside the focus frame's margin on both sides.
    const int margine = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int minimo = fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999,99")) + margine;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (sola >= 0 && i != sola) continue;
        const int larghezza = columnWidth(i);
        if (larghezza < 20 || larghezza >= minimo) continue;
        if (q->cifreAt(q->fieldIndex(m_model->fieldNameAt(i))) != db::Cifre::Libere) setColumnWidth(i, minimo);
    }
}

void DBGrid::allargaAiTitoli(int sola)
{
    // A column's title is read whole in the titles' own font: a width narrower than its title
    // grows to it. A column a few pixels wide is one kept out of sight, and stays so.
    QHeaderView *titoli = horizontalHeader();
    const int margine = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titoli) + 2;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (sola >= 0 && i != sola) continue;
        const int larghezza = columnWidth(i);
        if (larghezza < 20) continue;
        const QString titolo = m_model->headerData(i, Qt::Horizontal).toString();
        setColumnWidth(i, qMax(larghezza, titoli->fontMetrics().horizontalAdvance(titolo) + margine));
    }
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Titles made bold (or larger) after the columns were set are measured again.
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange) allargaAiTitoli();
    return QTableView::eventFilter(watched, event);
}

QList<DBGrid::Column> DBGrid::columns() const
{
    QList<Column> out;
    for (int i = 0; i < m_model->columnCount(); ++i)
        out << Column{m_model->fieldNameAt(i), m_model->headerData(i, Qt::Horizontal).toString(), columnWidth(i),
                      !isColumnHidden(i)};
    return out;
}

int DBGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void DBGrid::updateGeometries()
{
    if (!isVisible()) {
        m_geometrieRinviate = true;
        return;
    }
    m_geometrieRinviate = false;
    QTableView::updateGeometries();
}

void DBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_geometrieRinviate) updateGeometries();
    if (db::Query *q = query(); q && q->isArmed()) q->righeInVista(); // reading (a first page) resets the model
}

} // namespace ui

#include "moc_DBGrid.cpp"
