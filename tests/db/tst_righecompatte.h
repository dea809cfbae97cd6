#pragma once
#include <QObject>

// Rows held packed by the datasets, and rows given back and read again at their next use.
class TestRigheCompatte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ogniValoreTornaUguale_data();
    void ogniValoreTornaUguale();
    void rigaLungaECopie();
    void letteDalDatabaseNullEVuotoDistinti();
    void riarmataRilegge();
};
