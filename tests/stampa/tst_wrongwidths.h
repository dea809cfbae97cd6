#pragma once
#include <QObject>

// The layout of a report from its rows as they come, sized by widths that are not the rows' and
// laid out again, for every kind of table the templates lay out that way. Its own program: built
// with the report engine compiled again under AddressSanitizer and UndefinedBehaviorSanitizer, so
// that a layout that reaches memory it no longer owns, or does what the language leaves undefined,
// fails here by name (tests/README.md).
class TestWrongWidths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutStartedAgainAfterWrongWidths_data();
    void layoutStartedAgainAfterWrongWidths();
    void previewLaidOutAgainWhileTheRowsWiden();
};
