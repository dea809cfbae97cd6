#pragma once
#include <QObject>

// Long reports: sums over many rows, totals in the hundreds of millions, numbers and codes of a
// large archive, and the window that says how far the report is and lets the user stop it.
class TestLongReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cashBookOfManyRowsSumsEveryRow();
    void namesakesEachPrintOneGroup_data();
    void namesakesEachPrintOneGroup();
    void cashBookRowsOfOneDayInTheOrderEntered();
    void everyTotalPrintsWholeOnItsLine_data();
    void everyTotalPrintsWholeOnItsLine();
    void numbersAndCodesPrintWholeInEveryTemplate_data();
    void numbersAndCodesPrintWholeInEveryTemplate();
    void progressWindowStopsTheReport_data();
    void progressWindowStopsTheReport();
    void programStoppedByTheUserEndsAtOnce_data();
    void programStoppedByTheUserEndsAtOnce();
    void cancelStopsAQueryStillRunning_data();
    void cancelStopsAQueryStillRunning();
    void reportQueriesWaitAsLongJobsDo();
    void failingReportIsToldInItalian_data();
    void failingReportIsToldInItalian();
    void refusedFileLeavesNothingAndIsTold_data();
    void refusedFileLeavesNothingAndIsTold();
    void numbersAndCodesPrintWholeInNarrowColumns();
    void totalsWidenTheirColumn();
    void numberWithItsSeriesBesideALongPlate();
    void readingProgressCountsInItalian_data();
    void readingProgressCountsInItalian();
    void cashBookSumsReadEachRowOnce();
    void reportRowsAreTakenAsTheyCome();
};
