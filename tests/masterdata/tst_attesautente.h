#pragma once
#include <QObject>

// Waits on the archive met in the program's own windows, opened as the program opens them (a
// customer's detail opened with exec() from the list opened so): "Annulla" on the note, clicked as
// the window system gives the click, ends the save's wait and "Copia email" with nothing stored or
// copied; the main window made active during the wait reads nothing and opens no box, and applies
// its filters once, after the wait.
class TestAttesaUtente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void annullaIlSalvataggio();
    void annullaCopiaEmail();
    void finestraPrincipaleNellAttesa();
};
