#pragma once
#include <QObject>

// A workstation whose link with the server broke: the action that finds it broken is refused
// whole with an Italian message (or, when it had written nothing, run again on a new link), and
// the next action works again, with no restart of the program. A path that stays open but
// answers nothing is a refusal within the bound; a transaction left open by a workstation gone
// silent is ended by the server and stops nobody; the server's refusals are told in Italian. A
// window's write whose answer never came left nothing (it ran in a transaction); one whose COMMIT
// went unanswered is read again at the next action and, found stored, taken as saved.
// Each wait whose end a bound of the program makes (an answer that never comes, a link gone, a
// server down) ends within a minute or fails by name: watched by itself (a `Sentinella` in its
// own scope), not with the test's own waits around it, which a busy machine makes long.
class TestCollegamentoPerso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ripetizioneDopoCollegamentoPerso_data();
    void ripetizioneDopoCollegamentoPerso();
    void azioneDopoBackendTerminato_data();
    void azioneDopoBackendTerminato();
    void aperturaTerminata();
    void azioneDopoRiavvioDelServer();
    void rispostaMancante_data();
    void rispostaMancante();
    void commitSenzaRisposta();
    void scritturaSenzaRisposta_data();
    void scritturaSenzaRisposta();
    void commitSenzaRispostaRiletto_data();
    void commitSenzaRispostaRiletto();
    // The services that once wrote alone (the calendar entry's "Annulla", a name saved with its
    // copies, the seizure's make-or-link): unanswered, nothing of the action stays.
    void servizioSenzaRisposta_data();
    void servizioSenzaRisposta();
    // The first action after the backend ended is done by either net alone: the check of the
    // link before it is sent, or the read's second run on a new link.
    void unaReteSola_data();
    void unaReteSola();
    void serverPieno();
    void passaggioDAnnoAttendePiuALungo();
    void transazioneLasciataAperta();
    // A payment cancelled by another workstation's change, its link silent past the bound for
    // conflicts (the cancelled statement's answer held, or the rollback's never given), cancelled
    // once more after: the silence was nobody's change, so it is run again (alone) and done, not
    // given up as repeated conflicts.
    void pagamentoDopoUnSilenzioDelCollegamento_data();
    void pagamentoDopoUnSilenzioDelCollegamento();
    void erroriDelServerInItaliano_data();
    void erroriDelServerInItaliano();
};
