#pragma once
#include <QObject>

class TestQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensAndNavigates();
    void typedNumbersAndDates_data();
    void typedNumbersAndDates();
    void fieldsByNameAndPosition();
    void filterLanguage_data();
    void filterLanguage();
    void filterSurvivesRequeryAndSqlChange();
    void invalidFilterKeepsPreviousOne();
    void deepFilterIsRefusedLongChainsWork();
    void sortToggles();
    void editWritesOnlyChangedColumns();
    void insertGivesIdAndDefaults();
    void appendAndInsertPositions();
    void failedPostChangesNothing();
    void cancelDropsPendingRow();
    void deleteMovesToNeighbour();
    void locateAndRequeryKeepRowById();
    void datesAndFlagsAreCanonical();
    void navigationPostsPendingEdit();
    void displayHookAndControls();
    void selectedIds();
    void transactionsRollBack();
    void armedQueryReadsAtFirstUse();
    void sameFilterAgainChangesNothing();
    void storedRowJoinsTheRowsHeld();
    void storedRowHeldKeepsItsPlace();
    void numbersReadAsTheyAre_data();
    void numbersReadAsTheyAre();
    void deletedRowIsForgotten();
    void storedRowFoundByKeyAfterEachChange_data();
    void storedRowFoundByKeyAfterEachChange();
    void storedRowInALongList();
    void listByPagesShowsTheSameRows_data();
    void listByPagesShowsTheSameRows();
    void listByPagesReadsAPageAtATime();
    void sortReadsAPageInItsOrder();
    void selectAllWithoutReading();
    void selectionKeepsItsRows_data();
    void selectionKeepsItsRows();
    void selectionReadsOnlyItsColumn_data();
    void selectionReadsOnlyItsColumn();
    void searchReadsOnlyWhatItFinds();
    void datesAndNumbersSearchedByPages_data();
    void datesAndNumbersSearchedByPages();
    void dateSearchReadsPages();
    void columnsChangedUnderThePagesAreTold();
    void appendReadsNoMoreRows();
    void lastRowsThenBackwards_data();
    void lastRowsThenBackwards();
    void lastRowsKeepRowsThatMustStay();
    void pagesAroundARowEnterTheIndexThere();
    void sortReadsItsKeysOnceThenPages_data();
    void sortReadsItsKeysOnceThenPages();
    void tiesUnderASortFollowTheList_data();
    void tiesUnderASortFollowTheList();
    void sortOfAJoinedListByPages();
    void sortOfAJoinedColumnByItsRanks_data();
    void sortOfAJoinedColumnByItsRanks();
    void sortByKeysOfAnyList_data();
    void sortByKeysOfAnyList();
    void sortReadAgainOnlyWhenTheArchiveChanged();
    // One walk of the list where it gives the sort's values too; values an index of the sort's
    // column gives in its order only checked, their ties put in the list's order.
    void sortInOneWalkWhereItServes_data();
    void sortInOneWalkWhereItServes();
    void anotherSortOfTheListReadsItsKeysOnce();
    void sortTheOtherWayReadsNothing_data();
    void sortTheOtherWayReadsNothing();
    void sortThroughAnIndexOfItsColumn_data();
    void sortThroughAnIndexOfItsColumn();
    void valuesOrderedAsTheSortCompares_data();
    void valuesOrderedAsTheSortCompares();
    // Rows asked for by their keys (a search few rows pass, a sorted list's pages) are read by
    // the keys, not along the index of the list's own condition and order.
    void fewRowsReadByTheirKeys_data();
    void fewRowsReadByTheirKeys();
    void searchesOnAServerOfCharacterTypeC_data();
    void searchesOnAServerOfCharacterTypeC();
    void namesOnTheReadmesServerAsOnTheFile();
};
