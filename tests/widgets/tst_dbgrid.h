/*
 * Declares the DBGrid test slots. Qt Test runs init before and cleanup after each of the other
 * slots, which it runs in declaration order.
 */
#pragma once
#include <QObject>

class TestDBGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsDeclaredColumns();
    void columnsDeclaredBeforeShownShowTheirTitles();
    void columnAddedWhileHiddenIsLaidOutWhenShownAgain();
    void showsEveryFieldWithoutColumns();
    void currentRowFollowsBothWays();
    void titleClickReportsFieldWithoutSorting();
    void doubleClickAndPopupMenu();
    void multiSelectGivesSelectedIds();
    void rowColours();
    void largeQueryReadsOnlyRowsOnScreen();
    void ctrlEndReadsTheLastPageAndScrollingUpTheRowsBefore();
};
