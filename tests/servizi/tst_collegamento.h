#pragma once
#include <QObject>

// A workstation whose link with the server broke: the action that finds it broken is refused
// whole with an Italian message (or, when it had written nothing, run again on a new link), and
// the next action works again, with no restart of the program.
class TestCollegamentoPerso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ripetizioneDopoCollegamentoPerso_data();
    void ripetizioneDopoCollegamentoPerso();
    void azioneDopoBackendTerminato_data();
    void azioneDopoBackendTerminato();
    void azioneDopoRiavvioDelServer();
};
