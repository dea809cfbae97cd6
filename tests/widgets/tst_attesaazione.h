#pragma once
#include <QObject>

// What runs, and what does not, while an action waits for a row another workstation holds: the
// user's input given meanwhile is dropped, not acted on after the wait, but for the note's
// "Annulla", which takes its click from any window, and a window shown during the wait; a press
// begun before the wait ends without acting; what the program queued before the wait runs after
// the action, and so does a box asked during it; the messages kept for after the transaction run
// once, after its retries. A long read is a wait too, seen from its start to its end, and so is
// the link to the server, opened or opened again.
class TestAttesaAzione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void inputDuranteLAttesaNonAgisce();
    void codaEOrologiDopoLAzione();
    void messaggiDopoLaTransazione_data();
    void messaggiDopoLaTransazione();
    void flussoDiRighe();
    void annullaFineAttesa_data();
    void annullaFineAttesa();
    void annullaNellAttesaDellAzioneIntera();
    void collegamentoAlServer_data();
    void collegamentoAlServer();
    void collegamentoSenzaRisposta();
    void annullaDaOgniFinestra_data();
    void annullaDaOgniFinestra();
    void pressioneFinitaNellAttesa_data();
    void pressioneFinitaNellAttesa();
    void messaggioDopoLAttesa();
    void finestraMostrataNellAttesa();
};
