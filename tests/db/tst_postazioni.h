#pragma once
#include <QObject>

// Two workstations on one database (a file, or a server): an edit never overwrites another's change.
class TestPostazioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void secondPostOfSameRowFailsAndLosesNothing();
    void concurrentEdits_data();
    void concurrentEdits();
    // A conflict names each column by the caption of the form's field bound to it.
    void conflictNamesTheFormsCaption();
    void rowDeletedElsewhere();
    void refusedSaveAsksByKey_data();
    void refusedSaveAsksByKey();
    void dynamicCursorSeesOtherWorkstations();
    void addressChoosesTheEngine_data();
    void addressChoosesTheEngine();
    // A first link that fails says what answered at the address.
    void primoCollegamentoDiceCosaTrova_data();
    void primoCollegamentoDiceCosaTrova();
    void unknownOutcomesBelongToTheirArchive();
    void passwordNeverShown_data();
    void passwordNeverShown();
};
