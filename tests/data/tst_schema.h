/*
 * Declares a Qt Test suite as a QObject whose private slots the QtTest runner calls one by one in
 * declaration order, each slot being one test; a slot ending in _data fills the data table for the
 * same-named slot after it.
 */
#pragma once
#include <QObject>

/* Q_OBJECT lets moc build the meta-object through which QtTest finds these slots; without it no
   test would run. */
class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newDatabaseHasTheTables();
    /* Runs before referenceRows; each row added with QTest::newRow becomes one run of that test,
       read through QFETCH. */
    void referenceRows_data();
    void referenceRows();
    void referenceRowsInFewStatements();
    void singleRowsOfOptionsAndCompany();
    void sharedQueriesRunOnNewDatabase();
    void everySharedQueryHasOneDomainAlias();
    void yesNoAndNumbersHaveDefaults();
    void upgradeKeepsRows();
    void failedUpgradeChangesNothing();
    void openingEnsuresCurrentSchema();
    void upgradeAddsEInvoiceCodes();
    void upgradeAddsCustomerNameIndex();
    void upgradeAddsCashBookIndex_data();
    void upgradeAddsCashBookIndex();
    void upgradeAddsCashBookAmountsToIndexes();
    void upgradePutsTheListsOrderInTheirIndexes();
    void upgradeAddsDocumentNumberIndex();
    void listsReadTheirIndexInTheirOrder_data();
    void listsReadTheirIndexInTheirOrder();
    void upgradeAddsPrintOrderIndexes_data();
    void upgradeAddsPrintOrderIndexes();
    void upgradeAddsDeclaredVat();
    void upgradeAddsSplitVat();
    void upgradeMarksSplitRows();
    void workstationsStartedTogetherUpgradeOnce();
    void upgradeWaitsForAnotherWorkstation();
    void upgradeStepShowsItsProgress();
    void upgradeStepWaitsWithoutPredicateLocks();
    void serverIndexStepsHoldNoTable();
    void serverLocksAtOpening_data();
    void serverLocksAtOpening();
    void serverLocksRefusedLaterSayWhatToDo();
    void serverFunctionsOfAnotherRole();
    void serverNewArchiveOpenedFirstByAdministrator();
    void serverOpeningSaysWhatToRun_data();
    void serverOpeningSaysWhatToRun();
    void serverAdministratorRunsNothingOfTheOffice();
};
