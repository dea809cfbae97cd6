#pragma once
#include <QObject>

// The PDF export: its pages painted with the lines the layout found when it measured each cell
// are those painted by breaking every text again, and its count of pages is the layout's.
class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paintsThePagesTheLayoutMeasured();
};
