#pragma once
#include <QObject>

// Every button of every tab of the main window, the history tab's lists over two years of
// documents, the maintenance of the row totals and the programs started beside this one.
class TestMenuPrincipale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ogniPulsante();
    void storico_data();
    void storico();
    void storicoRifiutato_data();
    void storicoRifiutato();
    void totaleImponibile();
};
