#pragma once
#include <QObject>

// The maintenance "totale Imponibile": every sales row's stored net computed again, exactly.
class TestServiziTotaleImponibile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void righeRicalcolate();
    void secondaPassataNonCambiaNulla();
    void istruzioniFisse();
    void salvataggioAltruiDuranteRicalcolo();
};
