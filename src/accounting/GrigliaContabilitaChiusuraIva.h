// `GrigliaContabilitaChiusuraIva`: the settlement lists `frmGrigliaContabilitaChiusuraIva`
// (quarters, help 8800) and `frmGrigliaContabilitaChiusuraIvaMensile` (months; a subclass with its
// kind): the main menu's "Chiusura Iva" opens one by `opzioni.ChiusuraIvaMensile` (`apri()`: year
// box emptied, no filter, shown without waiting). The year box filters "Anno = n"; a text that is
// not a year shows nothing. "Aggiungi" runs `contabilita::nuovoPeriodo` with the default values of
// "ContabilitaChiusuraIvaTrimestre"/"ContabilitaChiusuraIvaMensile" (one that does not convert is
// said and nothing is added), shows the whole list in period order on the new row and opens it with
// "Annulla"; "Avanti" loads the row datasets (`btnRequeryClick`); "Elimina" asks (unless
// `EliminaSenzaConferma`) and runs `contabilita::eliminaChiusura`, then goes to the next row
// (quarters) or the previous one (months). Both lists live in one file, as do both editors
// (`ContabilitaChiusuraIva`): the two kinds differ only in tables and texts.
#pragma once
// The VAT settlements, by quarter and by month: the lists.
#include "accounting/services/ChiusuraIva.h"
#include "forms/ListForm.h"

class QPushButton;

// The quarterly settlements; the monthly list is the same with its own tables and texts.
class TfrmGrigliaContabilitaChiusuraIva : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaContabilitaChiusuraIva(QWidget *parent = nullptr);

    QPushButton *btnRequery;
    contabilita::Periodicita periodicita() const { return m_periodicita; }
    // The year box emptied, the list unfiltered and shown without waiting.
    void apri();

    QString filtroRicerca() const override;

public Q_SLOTS:
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    void btnRequeryClick();

protected:
    TfrmGrigliaContabilitaChiusuraIva(contabilita::Periodicita p, QWidget *parent);

private:
    contabilita::Periodicita m_periodicita;
};

class TfrmGrigliaContabilitaChiusuraIvaMensile : public TfrmGrigliaContabilitaChiusuraIva {
    Q_OBJECT
public:
    explicit TfrmGrigliaContabilitaChiusuraIvaMensile(QWidget *parent = nullptr);
};

inline TfrmGrigliaContabilitaChiusuraIva *frmGrigliaContabilitaChiusuraIva = nullptr;
inline TfrmGrigliaContabilitaChiusuraIvaMensile *frmGrigliaContabilitaChiusuraIvaMensile = nullptr;
