/*
 * Exercises ui::DBGrid bound through a db::DataSource to a db::Query over a five-row Veicoli
 * table. init builds a fresh fixture before each test slot. cleanup fails the test if the dialog
 * seam is not clean, then destroys the fixture. The helpers in the anonymous namespace reach the
 * grid and query through the file-wide pointer g, so they are valid only between init and cleanup.
 * Tests drive the grid with simulated clicks and keys and check that the current row, the
 * selection and the columns agree between grid and query in both directions.
 */
#include "tst_dbgrid.h"

#include "support/TestSupport.h"
#include "widgets/DBGrid.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace testing_support;

namespace {

// Members are destroyed in reverse order: grid, then source, then query, then database. Each
// object therefore goes before anything it was built on.
struct GridFixture {
    Seams seams;
    TestDatabase database;
    std::unique_ptr<db::Query> veicoli;
    std::unique_ptr<db::DataSource> source;
    std::unique_ptr<ui::DBGrid> grid;
};
// The one live fixture: replaced by init for every test and reset by cleanup.
std::unique_ptr<GridFixture> g;

db::Query &veicoli() { return *g->veicoli; }
ui::DBGrid &grid() { return *g->grid; }

// Reads the model's display data as a string. An empty QString stands for an empty cell or a field
// the query lacks.
QString cell(int row, int column) { return grid().model()->index(row, column).data().toString(); }

// Viewport coordinates of the cell's centre, which is what the QTest mouse calls on the viewport
// expect.
QPoint centreOf(int row, int column = 0) { return grid().visualRect(grid().model()->index(row, column)).center(); }

void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Item views take mouse input on their viewport, not on the view widget itself.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers, centreOf(row));
}

QStringList fieldNames(const QList<ui::DBGrid::Column> &columns)
{
    QStringList out;
    for (const auto &c : columns) out << c.fieldName;
    return out;
}

// Sizes, shows and activates the grid, then waits for it to be the active window so that key
// clicks reach it. Returns false on timeout, so callers wrap it in QVERIFY.
bool showGrid()
{
    grid().resize(500, 300);
    grid().show();
    grid().activateWindow();
    return QTest::qWaitForWindowActive(&grid(), testing_support::limiteAttesa());
}

} // namespace

void TestDBGrid::init()
{
    g = std::make_unique<GridFixture>();
    // The five rows get Ids 1 to 5 in insert order, so grid row r holds Id r + 1. Row 3, for
    // example, is Id 4, DD444DD.
    g->database.exec("CREATE TABLE Veicoli (Id INTEGER PRIMARY KEY AUTOINCREMENT, Targa TEXT COLLATE UNOCASE,"
                     " Modello TEXT COLLATE UNOCASE, Km INTEGER);"
                     "INSERT INTO Veicoli (Targa, Modello, Km) VALUES ('AA111AA', 'Iveco', 1000),"
                     " ('BB222BB', 'Fiat', 2000), ('CC333CC', 'Volvo', 3000), ('DD444DD', 'Iveco', 4000),"
                     " ('EE555EE', 'Scania', 5000);");
    // The query is opened before the data source and grid are bound, so the grid starts with all
    // five rows.
    g->veicoli = std::make_unique<db::Query>(&g->database.conn());
    veicoli().setSql("select * from Veicoli order by Id");
    veicoli().open();
    g->source = std::make_unique<db::DataSource>(g->veicoli.get());
    g->grid = std::make_unique<ui::DBGrid>();
    grid().setDataSource(g->source.get());
}

void TestDBGrid::cleanup()
{
    // Checked before the reset, while the seam still exists to build the report.
    if (g) QVERIFY2(g->seams.dialogs.clean(), qPrintable(g->seams.dialogs.report()));
    g.reset();
}

void TestDBGrid::showsDeclaredColumns()
{
    grid().addColumn("Targa", "Targa", 90);
    // A field the query does not have still counts as a column (three in all), and its cells are
    // empty in every row.
    grid().addColumn("Inesistente", "Colonna persa", 60);
    // Lowercase "km" still finds the Km field: cell(1, 2) reads 2000 below.
    grid().addColumn("km", "Chilometri", 70);
    QCOMPARE(grid().model()->rowCount(), 5);
    QCOMPARE(grid().model()->columnCount(), 3);
    QCOMPARE(grid().model()->headerData(2, Qt::Horizontal).toString(), QString("Chilometri"));
    QCOMPARE(cell(1, 0), QString("BB222BB"));
    QCOMPARE(cell(1, 2), QString("2000"));
    for (int row = 0; row < 5; ++row) QCOMPARE(cell(row, 1), QString());

    const QList<ui::DBGrid::Column> cols = grid().columns();
    QCOMPARE(fieldNames(cols), QStringList({"Targa", "Inesistente", "km"}));
    QCOMPARE(cols[1].caption, QString("Colonna persa"));
    QCOMPARE(cols[0].width, 90);
    QCOMPARE(cols[2].width, 70);
    QVERIFY(cols[2].visible);

    // Columns and widths survive a requery; the user's width is what columns() reports.
    grid().setColumnWidth(0, 120);
    veicoli().requery();
    QCOMPARE(grid().columns()[0].width, 120);
    QCOMPARE(grid().columns()[2].width, 70);

    // Dropping "Inesistente" shifts km to column 1. Row 4 is EE555EE with 5000 km.
    grid().removeColumn(1);
    QCOMPARE(fieldNames(grid().columns()), QStringList({"Targa", "km"}));
    QCOMPARE(grid().columns()[0].width, 120);
    QCOMPARE(cell(4, 1), QString("5000"));

    // The query's columns change under the grid: the missing one shows empty.
    veicoli().setSql("select Id, Modello from Veicoli order by Id");
    veicoli().open();
    QCOMPARE(cell(0, 0), QString());
    QCOMPARE(cell(0, 1), QString());
    veicoli().setSql("select Id, Targa from Veicoli order by Id");
    veicoli().open();
    QCOMPARE(cell(0, 0), QString("AA111AA"));
}

// A form declares its grid's columns one by one before it is shown: once shown, the titles' row
// stands above the rows, each title whole in its column, the rows under it.
void TestDBGrid::columnsDeclaredBeforeShownShowTheirTitles()
{
    // The long title is given only 30 pixels, so the check on column 1 proves the grid widens a
    // column to its title. Column 0's 90 already fits its title and stays as declared.
    const QString lungo = QStringLiteral("Modello del veicolo trainato");
    grid().addColumn("Targa", "Targa", 90);
    grid().addColumn("Modello", lungo, 30);
    grid().addColumn("Km", "Chilometri", 70);
    QVERIFY(showGrid());
    QHeaderView *titoli = grid().horizontalHeader();
    QVERIFY(titoli->isVisible());
    QVERIFY(titoli->height() >= titoli->fontMetrics().height());
    // The header's bottom must lie above the viewport's top, so no row is painted under the
    // titles.
    QVERIFY2(titoli->geometry().bottom() < grid().viewport()->geometry().top(),
             qPrintable(QStringLiteral("titles %1, rows from %2").arg(titoli->geometry().bottom()).arg(grid().viewport()->geometry().top())));
    QVERIFY(grid().columnWidth(1) >= titoli->fontMetrics().horizontalAdvance(lungo));
    QCOMPARE(grid().columnWidth(0), 90);
    // The row just inside the viewport's top-left corner is row 0: the first row is not hidden
    // under the header.
    QCOMPARE(grid().indexAt(grid().viewport()->rect().topLeft() + QPoint(2, 2)).row(), 0);
}

// A grid hidden again (its page left) and given a column meanwhile shows it at once when shown:
// its titles above the rows, the scroll bar reaching the new column.
void TestDBGrid::columnAddedWhileHiddenIsLaidOutWhenShownAgain()
{
    // Reparented into a window so that it can be hidden and shown as a child.
    QWidget finestra;
    grid().setParent(&finestra);
    // Declared after finestra, so it runs first and takes the grid out before finestra's
    // destructor would delete its children. The fixture's unique_ptr stays the grid's only owner.
    const auto restituita = qScopeGuard([] { grid().setParent(nullptr); });
    grid().setGeometry(0, 0, 500, 300);
    grid().addColumn("Targa", "Targa", 90);
    finestra.resize(500, 300);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra, testing_support::limiteAttesa()));
    // One 90-pixel column in 500 pixels needs no horizontal scrolling.
    QCOMPARE(grid().horizontalScrollBar()->maximum(), 0);
    grid().hide();
    // The 2000-pixel column is wider than the grid, so a laid-out header must give the scroll bar
    // a positive maximum.
    grid().addColumn("Modello", "Modello", 2000);
    grid().show();
    QHeaderView *titoli = grid().horizontalHeader();
    QVERIFY(grid().horizontalScrollBar()->maximum() > 0);
    QVERIFY(titoli->height() >= titoli->fontMetrics().height());
    QVERIFY(titoli->geometry().bottom() < grid().viewport()->geometry().top());
}

void TestDBGrid::showsEveryFieldWithoutColumns()
{
    // With no declared columns, the grid lists every query field in query order.
    QCOMPARE(fieldNames(grid().columns()), QStringList({"Id", "Targa", "Modello", "Km"}));
    QCOMPARE(grid().model()->headerData(3, Qt::Horizontal).toString(), QString("Km"));
    QCOMPARE(cell(2, 2), QString("Volvo"));

    grid().addColumn("Modello", "Modello", 80);
    QCOMPARE(fieldNames(grid().columns()), QStringList({"Modello"}));
    // Clearing the declared columns goes back to every field.
    grid().clearColumns();
    QCOMPARE(fieldNames(grid().columns()), QStringList({"Id", "Targa", "Modello", "Km"}));

    // A closed query leaves neither rows nor columns, even in the all-fields mode.
    veicoli().close();
    QCOMPARE(grid().model()->rowCount(), 0);
    QCOMPARE(grid().columns().size(), 0);
}

void TestDBGrid::currentRowFollowsBothWays()
{
    QVERIFY(showGrid());
    QCOMPARE(grid().currentIndex().row(), 0);

    // Grid to query: clicking row 3 makes record 3 (DD444DD) current. Key_Up then moves it to 2.
    click(3);
    QCOMPARE(veicoli().currentIndex(), 3);
    QCOMPARE(veicoli().fieldByName("Targa").asString(), QString("DD444DD"));
    QTest::keyClick(&grid(), Qt::Key_Up);
    QCOMPARE(veicoli().currentIndex(), 2);

    // Query to grid: the grid follows locate, last and requery, and holds a single selected row.
    veicoli().locate("Targa", "BB222BB");
    QCOMPARE(grid().currentIndex().row(), 1);
    QVERIFY(grid().selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(grid().selectionModel()->selectedRows().size(), 1);

    veicoli().last();
    QCOMPARE(grid().currentIndex().row(), 4);
    veicoli().requery();
    QCOMPARE(grid().currentIndex().row(), 0);
    QVERIFY(grid().selectionModel()->isRowSelected(0, QModelIndex()));

    // Leaving an edited row saves it; the grid stays on the row clicked.
    veicoli().fieldByName("Km").setAsInteger(1500);
    click(3);
    QCOMPARE(veicoli().currentIndex(), 3);
    QCOMPARE(grid().currentIndex().row(), 3);
    QVERIFY(grid().selectionModel()->isRowSelected(3, QModelIndex()));
    QCOMPARE(g->database.scalar("select Km from Veicoli where Id = 1").toInt(), 1500);
    QCOMPARE(cell(0, 3), QString("1500"));
    veicoli().first();

    // The row being left cannot be saved: the user is told and both stay on it.
    veicoli().fieldByName("Targa").setAsString("ZZ999ZZ");
    g->database.exec("DELETE FROM Veicoli WHERE Id = 1");
    g->seams.dialogs.expectMessage("non esiste più");
    click(2);
    QVERIFY2(g->seams.dialogs.clean(), qPrintable(g->seams.dialogs.report()));
    QCOMPARE(veicoli().currentIndex(), 0);
    QCOMPARE(grid().currentIndex().row(), 0);
    // Discards the failed edit so that cleanup and later steps see no pending change.
    veicoli().cancel();
}

void TestDBGrid::titleClickReportsFieldWithoutSorting()
{
    grid().addColumn("Targa", "Targa", 90);
    grid().addColumn("Modello", "Modello", 90);
    QVERIFY(showGrid());
    QSignalSpy titles(&grid(), &ui::DBGrid::titleClicked);
    QHeaderView *header = grid().horizontalHeader();

    // Clicks 5 pixels inside the second title, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));

    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.first().first().toString(), QString("Modello"));
    // The title click only emits titleClicked with the field name. No sort is set, and rows stay
    // in Id order (Iveco, then Fiat).
    QCOMPARE(veicoli().sort(), QString());
    QCOMPARE(cell(0, 1), QString("Iveco"));
    QCOMPARE(cell(1, 1), QString("Fiat"));
}

void TestDBGrid::doubleClickAndPopupMenu()
{
    QMenu menu;
    menu.addAction("Elimina Colonna");
    grid().setPopupMenu(&menu);
    QVERIFY(showGrid());
    QSignalSpy doubles(&grid(), &ui::DBGrid::doubleClicked);

    click(2);
    // A double-click on a row emits doubleClicked and keeps the query on that row.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, centreOf(2));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(veicoli().currentIndex(), 2);
    // Five rows do not reach the bottom of a 300-pixel grid, so this point is empty space and must
    // not emit.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, QPoint(5, grid().viewport()->height() - 5)); // below the rows
    QCOMPARE(doubles.count(), 1);

    QVERIFY(!menu.isVisible());
    const QPoint at = centreOf(1, 2);
    // Sent straight to the viewport with a mouse reason, at both local and global positions,
    // instead of a simulated right button press.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, grid().viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid().viewport(), &rightClick);
    QVERIFY(menu.isVisible());
    menu.close();
}

void TestDBGrid::multiSelectGivesSelectedIds()
{
    grid().setMultiSelect(true);
    QVERIFY(showGrid());

    click(0);
    click(2, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    // Rows 0, 2 and 4 hold Ids 1, 3 and 5. The last click also sets the current record.
    QCOMPARE(veicoli().selectedIds("Id"), QList<qint64>({1, 3, 5}));
    QCOMPARE(veicoli().currentIndex(), 4);

    click(2, Qt::ControlModifier); // a second Ctrl+click takes it out again
    QCOMPARE(veicoli().selectedIds("Id"), QList<qint64>({1, 5}));

    // Moving the query leaves the selection alone.
    veicoli().first();
    QCOMPARE(grid().currentIndex().row(), 0);
    QCOMPARE(veicoli().selectedIds("Id"), QList<qint64>({1, 5}));
    QCOMPARE(grid().selectionModel()->selectedRows().size(), 2);

    grid().selectAll();
    QCOMPARE(veicoli().selectedCount(), 5);

    // A requery replaces the rows: no selection survives it, on screen or in the query.
    veicoli().requery();
    QCOMPARE(veicoli().selectedCount(), 0);
    QCOMPARE(grid().selectionModel()->selectedRows().size(), 0);

    // Turning multi-select off clears the query's selection. In single mode a Ctrl+click replaces
    // the grid selection, and the query records none.
    click(3);
    grid().setMultiSelect(false);
    QCOMPARE(veicoli().selectedCount(), 0);
    click(1);
    click(2, Qt::ControlModifier);
    QCOMPARE(grid().selectionModel()->selectedRows().size(), 1);
    QCOMPARE(veicoli().selectedCount(), 0);
}

void TestDBGrid::rowColours()
{
    // The callback gets the row index and reads column 2 (Modello). Rows 0 and 3 are Iveco and
    // turn yellow in every column. An invalid QColor gives no background data at all.
    grid().setRowColorCallback([](int row) { return veicoli().valueAt(row, 2).toString() == "Iveco" ? QColor(Qt::yellow) : QColor(); });
    const QAbstractItemModel *m = grid().model();
    QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(m->index(3, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(!m->index(1, 1).data(Qt::BackgroundRole).isValid());
    // Cells are display-only.
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
}

void TestDBGrid::largeQueryReadsOnlyRowsOnScreen()
{
    // Inserts i from 6 to 200000, which is 199995 rows plus the first 5, for 200000 in all. Each
    // Id equals its i, so the last row, 199999, is Id 200000 with Targa T200000.
    g->database.exec("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
                     " INSERT INTO Veicoli (Targa, Modello, Km) SELECT 'T' || i, 'Modello', i FROM n;");
    int reads = 0;
    // Counts every Targa value formatted for display. Fewer than 500 reads means only the rows on
    // screen were formatted, not all 200000.
    veicoli().setDisplayHook("Targa", [&reads](const QVariant &v) {
        ++reads;
        return v.toString();
    });
    veicoli().requery();
    QCOMPARE(grid().model()->rowCount(), 200000);
    QVERIFY(showGrid());

    // repaint paints synchronously, so the count is complete when checked.
    grid().viewport()->repaint();
    QVERIFY(reads > 0);
    QVERIFY2(reads < 500, qPrintable(QString::number(reads)));

    // After jumping to the last row, the count must again cover only the visible rows around it.
    reads = 0;
    veicoli().last();
    QCOMPARE(grid().currentIndex().row(), 199999);
    grid().viewport()->repaint();
    QVERIFY(reads > 0);
    QVERIFY2(reads < 500, qPrintable(QString::number(reads)));
    QCOMPARE(cell(199999, 1), QString("T200000"));
}

// On a list read by pages, Ctrl+End shows its last row reading a page, not the rows between;
// scrolled up to the first row held, the grid reads the page before it, the rows on screen
// staying where they were; Ctrl+Home shows the first row reading the first page again. A "select
// all" stays; a row clicked does not hold the rows between: the selection moves to the last row.
void TestDBGrid::ctrlEndReadsTheLastPageAndScrollingUpTheRowsBefore()
{
    // Inserts i from 6 to 3000, which is 2995 rows plus 5, for 3000 in all. Every 97th Modello is
    // NULL and the rest take one of 37 values. Ordering by Modello thus has many ties, and the
    // test compares against a whole read of the same SQL rather than a computed order.
    g->database.exec("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO Veicoli (Targa, Modello, Km) SELECT 'T' || i, CASE WHEN i % 97 = 0 THEN NULL"
                     " ELSE 'M' || (i % 37) END, i FROM n;");
    const char *sql = "select * from Veicoli order by Modello";
    // A separate query reads the whole list once. Its Modello sequence is the reference order.
    db::Query intera(&g->database.conn());
    intera.setSql(sql);
    intera.open();
    QStringList modelli;
    for (intera.first(); !intera.eof(); intera.next()) modelli << intera.fieldByName("Modello").asString();
    veicoli().close();
    // Paging is switched on while the query is closed, before the SQL is set and opened.
    veicoli().setLetturaAPagine(true);
    veicoli().setSql(sql);
    veicoli().open();
    QVERIFY(showGrid());
    QVERIFY(veicoli().restanoInFondo());
    const int modello = veicoli().fieldIndex("Modello");
    const auto modelloInRiga = [modello](int riga) { return veicoli().valueAt(riga, modello).toString(); };

    // The total is a class-wide running count, so the difference around one action is the number
    // of rows that action read.
    quint64 prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY2(db::Query::righeLetteInTutto() - prima <= 200, qPrintable(QString::number(db::Query::righeLetteInTutto() - prima)));
    QCOMPARE(grid().currentIndex().row(), grid().model()->rowCount() - 1);
    QCOMPARE(veicoli().fieldByName("Modello").asString(), modelli.last());
    QVERIFY(veicoli().restanoInCima());

    // Scrolled up to the top of the rows held: the page before them, the same row at the top.
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->minimum());
    // No columns are declared, so column 0 is Id. This is the Id of the top visible row, which
    // must still be at the top after the earlier page is added.
    const qint64 inCima = grid().model()->index(grid().rowAt(0), 0).data().toLongLong();
    const int righe = grid().model()->rowCount();
    // Polled: the earlier page is not assumed to arrive within setValue.
    QTRY_VERIFY_WITH_TIMEOUT(grid().model()->rowCount() > righe, testing_support::limiteAttesa());
    QCOMPARE(grid().model()->index(grid().rowAt(0), 0).data().toLongLong(), inCima);
    QVERIFY(grid().verticalScrollBar()->value() > grid().verticalScrollBar()->minimum());
    // The rows held are a whole read's last ones, in its order.
    const int held = grid().model()->rowCount();
    // The rows held must equal the tail of the whole read, in the same order.
    for (int i = 0; i < held; ++i) QCOMPARE(modelloInRiga(i), modelli.at(modelli.size() - held + i));

    prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QCOMPARE(grid().currentIndex().row(), 0);
    QVERIFY(!veicoli().restanoInCima());
    QCOMPARE(veicoli().fieldByName("Modello").asString(), modelli.first());

    // Given back and shown again on its last row: that row and the page before it, not the list.
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    const qint64 ultima = veicoli().fieldByName("Id").asLargeInt();
    grid().hide();
    // Called while the grid is hidden. Showing the grid again must restore the same last record
    // with at most 401 rows read.
    veicoli().riarma();
    prima = db::Query::righeLetteInTutto();
    grid().show();
    QTRY_VERIFY_WITH_TIMEOUT(grid().model()->rowCount() > 1, testing_support::limiteAttesa());
    QVERIFY2(db::Query::righeLetteInTutto() - prima <= 401, qPrintable(QString::number(db::Query::righeLetteInTutto() - prima)));
    QCOMPARE(veicoli().fieldByName("Id").asLargeInt(), ultima);
    QCOMPARE(grid().currentIndex().row(), grid().model()->rowCount() - 1);
    // Row 0 is where the tail of the whole read starts, for however many rows are now held.
    QCOMPARE(modelloInRiga(0), modelli.at(modelli.size() - grid().model()->rowCount()));

    // Every row selected: Ctrl+End reads the last page, its rows shown selected too.
    QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!veicoli().restanoInCima());
    grid().setMultiSelect(true);
    grid().selectAll();
    prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QVERIFY(grid().selectionModel()->isRowSelected(grid().model()->rowCount() - 1, QModelIndex()));
    QVERIFY(grid().selectionModel()->isRowSelected(0, QModelIndex()));
    // The query counts every one of the 3000 rows as selected, though only some are held.
    QCOMPARE(veicoli().selectedCount(), modelli.size());

    // With a row clicked, Ctrl+End moves the selection to the last row: a page read, not the rows
    // between.
    QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!veicoli().restanoInCima());
    // A click makes a single selection. Ctrl+End must then move it to the last row only, leaving
    // the selected Ids as just that row's Id.
    click(2);
    prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(db::Query::righeLetteInTutto() - prima <= 200);
    QVERIFY(veicoli().restanoInCima());
    QCOMPARE(grid().currentIndex().row(), grid().model()->rowCount() - 1);
    QCOMPARE(veicoli().fieldByName("Modello").asString(), modelli.last());
    QCOMPARE(veicoli().selectedIds("Id"), QList<qint64>{veicoli().fieldByName("Id").asLargeInt()});
}

#include "moc_tst_dbgrid.cpp"
