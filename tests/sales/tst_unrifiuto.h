#pragma once
#include <QObject>

// A number the row refuses, typed into the editors people type numbers into (the tariff, the
// invoice row, the instalment and the refuelling): one message per refusal, whether the user
// presses Enter, presses it again or leaves with "Indietro"; the bad text is never stored and
// the editor stays open on it; the example the message gives is accepted by that very field.
class TestUnRifiuto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void invioPoiIndietro_data();
    void invioPoiIndietro();
    void soloIndietro_data();
    void soloIndietro();
};
