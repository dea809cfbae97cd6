#pragma once
#include <QObject>

// The update script beside the archive, applied as a service on both engines: whole or not at
// all, recorded, never applied twice, the file deleted only once it has run.
class TestServiziAggiornamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void script_data();
    void script();
    void senzaScript();
    void schemaCambiato();
    void maiApplicatoDueVolte();
    void registrazioneRifiutata();
};
