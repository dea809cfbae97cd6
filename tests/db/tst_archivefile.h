#pragma once
#include <QObject>

// The archive as a file on disk: what the user reads when the file or its disk fails.
class TestArchiveFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineFailuresSpeakItalian_data();
    void engineFailuresSpeakItalian();
    void sqliteToolLoadsTheFunctions();
    // A lock another workstation holds is waited for while that one saves, and refused only
    // when the archive stops moving or the whole wait runs out.
    void lockWaitedWhileOthersSave();
    void lockWaitBoundedWhileTheHolderKeepsIt();
};
