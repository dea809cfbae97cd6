/*
 * Qt Test case for grid layouts stored per workstation; Qt Test runs each private slot as a test,
 * calling init before it and cleanup after it.
 */
#pragma once
#include <QObject>

// Grid layouts stored per workstation in table griglie.
class TestGridLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadsStoredLayout_data();
    void loadsStoredLayout();
    void resetBringsDefaultBack();
    void savesPerWorkstation();
    void gridWithoutColumnsStoresNothing();
    void paintsStockColumn();
    void hidesAndShowsColumn();
    void firstStartStoresEveryGridInOneTransaction();
    void firstStartStatementsDoNotGrowWithTheGrids();
};
