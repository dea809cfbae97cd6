#pragma once
#include <QObject>

// A read's rows are taken from the server as the caller steps to them, never held whole; another
// statement run between two of its steps, a read left before its last row, and a read whose
// server fails after some rows leave every row and the connection as they were, on both engines;
// a conflict met in the rest of a read left inside a transaction runs the action again.
class TestLetture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void unaLetturaNonTieneMaiTutteLeRighe();
    void unAltraIstruzioneInMezzoNonToglieRighe_data();
    void unAltraIstruzioneInMezzoNonToglieRighe();
    void unaLetturaLasciataAMetaLasciaLaConnessionePronta();
    void unErroreDopoAlcuneRigheVieneDettoEPoiSiProsegue();
    void unConflittoNelRestoDiUnaLetturaLasciataRipeteLAzione();
};
