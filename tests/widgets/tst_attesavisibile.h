#pragma once
#include <QObject>

// A wait on the archive (another workstation's lock) seen from the window: the thread keeps
// turning, the pointer is busy, after a moment a note says why and keeps its size while it counts;
// nothing runs on the link meanwhile.
class TestAttesaVisibile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void finestraViveDuranteLAttesa();
    void notaDellAggiornamento();
    void notaFerma();
    void notaSulloSchermo_data();
    void notaSulloSchermo();
};
