#pragma once
#include <QObject>

// The meta-object of a class with members under conditions on Qt's macros holds the members the
// compiler sees, no more and no fewer (the build's moc reads our headers without Qt's folders).
class TestMoc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void membriCondizionati_data();
    void membriCondizionati();
};
