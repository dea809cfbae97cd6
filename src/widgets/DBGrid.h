#pragma once
#include "QueryModel.h"

#include "db/DataSource.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>

namespace ui {

// A read-only grid over a data source's query, one line per row. Its current line and the
// query's current row follow each other. Title clicks are reported, never sorted here: the
// form decides what a click means.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    using Column = GridColumn;

    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::Query *query() const { return m_model->query(); }
    QueryModel *queryModel() const { return m_model; }

    // Declared columns; while none is declared every field shows under its own name.
    // The columns of amounts and prices as wide as the largest amount of a document (the
    // document editors' rows and instalments).
    void setImportiInteri(bool interi)
    {
        m_importiInteri = interi;
        allargaAgliImporti();
    }
    void addColumn(const QString &fieldName, const QString &caption, int width);
    void clearColumns();
    QList<Column> columns() const; // as shown now, with the widths the user gave them
    void removeColumn(int column);
    int selectedColumn() const; // the column of the current cell, -1 when none

    void setRowColorCallback(std::function<QColor(int viewRow)> callback);
    // Several rows selected with Ctrl and Shift, mirrored into the query's selection. Ctrl+End and
    // Ctrl+Home move the selection with the cursor; with Shift they grow it to that end.
    void setMultiSelect(bool on);
    bool isMultiSelect() const { return m_multiSelect; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    // On a multi-select grid: every row of the query selected, those not read yet too (shown
    // selected as they are read), without reading them (Query::selezionaTutte).
    void selectAll() override;

Q_SIGNALS:
    void titleClicked(const QString &fieldName);
    // A double click on a row, or Enter on the current row.
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A query armed to open at its first use is read when its grid is shown.
    void showEvent(QShowEvent *event) override;
    // A grid not on screen lays out its titles, margins and scroll bars once, when shown, not at
    // every column a form adds or every width a stored layout sets.
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A click or a key that starts the selection over ends a "select all" too.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    void attach();
    void applyColumns(const QList<Column> &columns);
    // Every column (or only `sola`) at least as wide as its title in the titles' font.
    void allargaAiTitoli(int sola = -1);
    // With setImportiInteri: every column of amounts or prices (db::Cifre) at least as wide as
    // the largest amount a document holds, "-999.999.999,99", in the cells' font, so a figure is
    // never elided. Known once the query is read. `sola`: only that column.
    void allargaAgliImporti(int sola = -1);
    void followQuery();
    void followGrid(const QModelIndex &current);
    void mirrorSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void modelWasReset();
    void righeArrivate(int primo, int ultimo);
    // Rows read before the first held: the page before them when the grid is scrolled up to its top.
    void leggiSopra();
    void righeInCima(int quante);
    // A page that could not be read is said once (not again at every scroll while reads keep
    // failing), after the scroll or layout that asked for it.
    // `precedenti`: the rows before those shown (scrolling up), else those after them.
    void letturaNonRiuscita(const QString &messaggio, bool precedenti = false);
    // The rows primo..ultimo the query holds selected, selected in the grid too.
    void mostraSelezione(int primo, int ultimo);
    bool m_letturaFallitaDetta = false;

    QueryModel *m_model;
    QPointer<db::DataSource> m_source;
    QPointer<QMenu> m_popupMenu;
    bool m_multiSelect = false;
    bool m_importiInteri = false;
    bool m_syncing = false;
    bool m_geometrieRinviate = false;
    bool m_leggendoSopra = false;
    // A click or key started the selection over after a "select all": the query's selection is
    // taken from the grid's once its selection has changed.
    mutable bool m_selezioneDaRifare = false;
};

} // namespace ui
