#pragma once
#include <QObject>

// The preview of a long report: the pages it shows are those the PDF prints, read back from its
// spool on disk; moving through them, switching to landscape and back, a disk that refuses them.
class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showsThePagesThePdfPrints();
    void movesThroughPagesWithTheKeysAndTheWheel();
    void landscapeAndItsCancelKeepAWholePreview();
    void refusedSpoolIsToldInItalianAndLeavesNothing_data();
    void refusedSpoolIsToldInItalianAndLeavesNothing();
    void commandsFitASmallScreen();
};
