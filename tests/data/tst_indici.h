#pragma once
#include <QObject>

// What the engine does with the statements that run on ten years of data: it finds the rows
// through an index, never by reading the whole table.
class TestIndici : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rollOverSearchesByIndex_data();
    void rollOverSearchesByIndex();
    void documentReadsByIndex_data();
    void documentReadsByIndex();
    void upgradedDatabaseHasTheNewIndexes();
    void customersSortedByIndex_data();
    void customersSortedByIndex();
    void listsSortedFromTheIndexOfTheirOrder_data();
    void listsSortedFromTheIndexOfTheirOrder();
    void customersSearchedAndReadFromTheEndByIndex();
    void cashBookMonthIsADateRange();
    void purchasesListPagesByItsIndex();
};
