#pragma once
// The purchase-invoice finder: a modal list over the query its caller puts into
// TableCercaFattureAcquisto, searched by supplier. Accepted (a double click on the grid) means a
// choice, the current row of that query; rejected ("Indietro") means none.
#include "forms/ListForm.h"

class TfrmTrovaFatturaAcquisto : public forms::ListForm {
    Q_OBJECT
    // Also readable by callers that reach the finder through the registry.
    Q_PROPERTY(bool RicercaAnnullata MEMBER RicercaAnnullata)
public:
    explicit TfrmTrovaFatturaAcquisto(QWidget *parent = nullptr);

    // True when the finder was left with "Indietro", false after a choice; kept between showings.
    bool RicercaAnnullata = true;

public Q_SLOTS:
    // The double click: a choice, even on an empty list (a caller that needs a row tests for one).
    void spdAvantiClick() override;
    // "Indietro": no choice.
    void spdIndietroClick() override;

protected:
    void reject() override; // Escape: as "Indietro"
};

inline TfrmTrovaFatturaAcquisto *frmTrovaFatturaAcquisto = nullptr;
