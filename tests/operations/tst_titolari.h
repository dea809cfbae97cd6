#pragma once
#include <QObject>

// What the staff and vehicle editors share, once over each owner: a new deadline with its
// required fields in order, and a new cost whose type's name follows the type picked or emptied
// and whose amount takes "." as the decimal separator; each stored for the owner it was added to.
class TestTitolari : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void scadenza_data();
    void scadenza();
    void costo_data();
    void costo();
};
