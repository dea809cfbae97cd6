#pragma once
#include <QObject>

// The preview of a long report: the pages it shows are those the PDF prints, read back from its
// spool on disk; moving through them, switching to landscape and back, a disk that refuses them;
// the window open on the first pages while the rest are laid out, and on the first page before
// the archive has given the rest of the rows.
class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showsThePagesThePdfPrints();
    void opensOnItsFirstPageWhileTheRestFollow();
    void firstPageBeforeTheRowsAreRead();
    void calculationsTotalledBeforeTheRowsAreRead_data();
    void calculationsTotalledBeforeTheRowsAreRead();
    void namesDifferingInCaseAreGuessedApart();
    void figuresReadWithTheirConnectionsRefused();
    void firstPageShownBeforeTheFiguresAreAsked();
    void readerKeepsHisPlaceWhenThePagesAreLaidOutAgain();
    void firstPageOfARowInTenBeforeTheFigures();
    void saveAskedDuringTheLayoutIsDoneAtItsEnd();
    void pageCountWrittenAlikeOnScreenAndOnPaper();
    void rangePrintedDuringTheLayoutStartsAtItsLastPage();
    void figuresRefusedAfterTheFirstPageAreReadWhole();
    void cashBookRowsComeThroughItsIndex_data();
    void cashBookRowsComeThroughItsIndex();
    void figuresAreReadSideBySide();
    void figuresCutIntoPartsOnlyWhereEachRowIsOneRow_data();
    void figuresCutIntoPartsOnlyWhereEachRowIsOneRow();
    void detailUnderEachGroupAsTheRowsCome_data();
    void detailUnderEachGroupAsTheRowsCome();
    void situationsReadTheirPartiesThroughTheirIndex_data();
    void situationsReadTheirPartiesThroughTheirIndex();
    void detailReportGuessedWrongIsLaidOutAgain();
    void instalmentPrintsReadThroughTheirIndex_data();
    void instalmentPrintsReadThroughTheirIndex();
    void columnsNeverUnbrokenAskForNoValues_data();
    void columnsNeverUnbrokenAskForNoValues();
    void widthsGuessedWrongAreLaidOutAgain_data();
    void widthsGuessedWrongAreLaidOutAgain();
    void annullaOrClosingStopsThePages_data();
    void annullaOrClosingStopsThePages();
    void movesThroughPagesWithTheKeysAndTheWheel();
    void landscapeAndItsCancelKeepAWholePreview();
    void refusedSpoolIsToldInItalianAndLeavesNothing_data();
    void refusedSpoolIsToldInItalianAndLeavesNothing();
    void commandsFitASmallScreen();
    void titleNamingAFieldOpensAsRowsCome();
};
