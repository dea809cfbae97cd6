#pragma once
#include <QObject>

// The shell's services without a window: the yearly roll-over, the workstation's rows, the
// names copied into other rows.
class TestServiziAvvio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rollOverStatement_data();
    void rollOverStatement();
    void rollOverTextsAndSecondRun();
    void rollOverPlansByFlagAndDate();
    void rollOverAskIsPlannedForAllItsRows();
    void rollOverAskOnTenYearsByItsIndexes();
    void rollOverAskStartsNoParallelWorkers();
    void rollOverAskIsNotCompiled();
    void rollOverSendsWhatIsDue();
    void workstationRowsAndQueries();
    void namesPropagated();
    // A name saved and its copies stored together or not at all: a copy refused leaves the name
    // as it was.
    void nameSavedWithItsCopies_data();
    void nameSavedWithItsCopies();
};
