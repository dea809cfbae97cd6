#pragma once
#include <QObject>

// A statement still running is stopped when the connection's interruption callback asks, on
// both engines, and the connection goes on; without a callback, or one that never asks, nothing
// changes.
class TestInterruzione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void unaLetturaLungaSiFermaELaConnessioneResta_data();
    void unaLetturaLungaSiFermaELaConnessioneResta();
    void senzaRichiestaDiFermarsiNullaCambia_data();
    void senzaRichiestaDiFermarsiNullaCambia();
    void unoStopSuUnPercorsoMutoNonTrattieneChiAttende();
    // A stop whose cancel is still on its way when the statement ends by itself: the next
    // statement on the link is not the one it stops.
    void unAnnullamentoInViaggioNonFermaLaProssima();
    // A statement that works long before its one row serves the window's wait a step of work at
    // a time, and "Annulla" given at one of them ends it.
    void unaLetturaSenzaRigheServeLAttesa();
    // "Annulla" pressed while a write sent outside a transaction was ending: stored, said so.
    void unaScritturaFinitaPrimaDellAnnullaResta_data();
    void unaScritturaFinitaPrimaDellAnnullaResta();
};
