#pragma once
#include <QObject>

// The number and transmission progressive of a new sales document, without a window.
class TestServiziNumerazione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numeroEProgressivo_data();
    void numeroEProgressivo();
    void rigaScritta();
    void sequestroFatturato();
    void daSequestroRifiutato_data();
    void daSequestroRifiutato();
    void valoriPredefinitiEFallimento();
    // "Aggiungi": the numbered document and its schedule in one transaction; an instalment
    // refused leaves no document and no number taken.
    void conScadenze_data();
    void conScadenze();
};

// Two workstations on one database at the same moment: numbers taken together, each one's
// temporary rows.
class TestDuePostazioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numeriSimultaneiDiversi();
    void puliziaDiUnaNonToccaLAltra();
};
