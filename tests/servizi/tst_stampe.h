#pragma once
#include <QObject>

// The print-request service without a window: every code's SQL from ids and criteria, the
// seizure's documents, refused criteria, the request row it writes, and what a report's query
// reads and how.
class TestServiziStampe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCodeFromIds_data();
    void everyCodeFromIds();
    void fromASeizure();
    void nothingOrRefused();
    void requestRowReplacesOnlyThisWorkstations();
    void supplierSituationReadsInstalmentsByIndex();
    void documentWithOrWithoutItsOptionalRecord_data();
    void documentWithOrWithoutItsOptionalRecord();
};
