#pragma once
#include <QObject>

class TestChiave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chiaveIntera_data();
    void chiaveIntera();
};
