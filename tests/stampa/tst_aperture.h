#pragma once
#include <QObject>

// Every report opened in the report program twice in a row, closed with Escape and with "Chiudi":
// each shows its preview or says why, on an empty archive and on a small one; an Escape held down
// since before the preview opened does not close it.
class TestAperture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyReportOpensEachTime_data();
    void everyReportOpensEachTime();
    void escapeHeldSinceBeforeLeavesThePreviewOpen();
};
