/*
 * Declares a Qt Test case. QtTest runs its private slots as test functions, each named for one
 * startup or window behaviour it checks.
 */
#pragma once
#include <QObject>

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* Runs before every test function. Cleanup runs after each one, even when the test fails. */
    void init();
    void cleanup();
    void firstStartCreatesDatabaseAndPath();
    /* A slot ending in _data fills a data table. QtTest then runs the same-named test once per
       row, with init and cleanup around each run. */
    void pathFileIsTrimmedOrRewritten_data();
    void pathFileIsTrimmedOrRewritten();
    void missingDatabaseElsewhereIsNotCreated_data();
    void missingDatabaseElsewhereIsNotCreated();
    void archiveInTheUsersDataFolderIsMade();
    void archiveOpenToOthersIsToldOnce();
    void failedStartIsShownOnceUnderRealActivation();
    void errorWhileCreatingFormsIsShown();
    void updateScriptRunsOnceAndWhole();
    void updateScriptCommentsEndAtTheLine();
    void updateScriptNeverAppliedTwice();
    void updateScriptTransactionStatements_data();
    void updateScriptTransactionStatements();
    void failingUpdateScriptChangesNothing();
    void rollOverRunsAtStart();
    void workstationRowsCleared();
    void sharedQueriesBoundToWorkstation();
    void laterActivationsOnlyFilter();
    void passwordAsTyped_data();
    void passwordAsTyped();
    void startTab_data();
    void startTab();
    void menuButtonsWaitForTheirForms();
    void workOnAnotherDatabase();
    void workOnAnotherDatabaseCancelledOrRefused();
    void singleInstanceAndPrinterCheck();
    void historyDateRange();
    void aboutBoxAndExit();
    void enterPressesMenuButtons();
    void historyScheduleAndVideoTabs();
    void helpAtEveryFormsContext();
    void everyWindowFitsTheSmallestScreen();
    void everyWindowOpensWhereItOpenedBefore();
    void everyWindowShownFitsTheSmallestScreen();
    void amountsShownWithTwoDecimalsInEveryWindow();
    void speaksItalianWhateverTheSystemLanguage();
    void fileChooserDatesInItalian();
    void fileChooserFolderTypeInItalian();
};
