// `GrigliaPreventivi`: the quote list `frmGrigliaPreventivi` (help 4600, maximised, no title-bar
// buttons, grid key "frmGrigliaPreventivi_Griglia", title-click sort, detail `frmPreventivi`) on
// `Table16`, with the green group "Filtra per " (`Edit1` customer, `Edit2` number, the masked
// `maskDaData`/`maskAData`, `Edit3` plate): every change re-filters through
// `vendite::filtroPreventivi` (a refused box is said and the filter in force stays); Enter/Down and
// Up walk the boxes, Escape empties a date box and goes to "Cliente"; only the three text boxes
// turn aqua. "Aggiungi" empties the filter (the boxes keep their text), stores the quote through
// `vendite::nuovoPreventivo` (the seizure current in `TableSequestri` under `DaSequestro`, which is
// then read again and stays current), stands on the NEW id (alone in `Table16` while a past period
// is browsed, the period's SQL back afterwards), re-points `Table11` (`btnRequeryClick`) and shows
// the editor marked modified with "Annulla". "Elimina" asks (not under `EliminaSenzaConferma`,
// which the editor's "Annulla" sets through the family), runs `vendite::eliminaPreventivo` and
// stands on the quote above. The main menu's "Preventivi" (`TForm1::btnPreventiviClick`) clears
// `Table7`'s filter, empties every box but "Targa", shows the list, and clears the filter again.
#pragma once
// The quote list: the quotes Table16 holds (those not in history, or a past period while the
// main window browses the history), searched as the user types; it opens the quote editor
// frmPreventivi on the current quote, adds a quote with the next number (also for a seizure,
// under DaSequestro) and deletes a quote with its rows.
#include "forms/ListaDocumenti.h"

class QGroupBox;
class QLineEdit;
class QToolButton;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaPreventivi : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaPreventivi(QWidget *parent = nullptr);

    // GroupBox1 is "Filtra per ".
    // Edit1 ("Cliente") is the family's member.
    QLineEdit *Edit2; // "Numero"
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;
    QLineEdit *Edit3; // "Targa"

public Q_SLOTS:
    // The boxes' filter, at every change; a box that holds no date or no number is said and
    // the filter in force stays.
    void Edit1Change();
    void Edit2Change() { Edit1Change(); }
    void maskDaDataChange() { Edit1Change(); }
    void maskADataChange() { Edit1Change(); }
    // A new quote, numbered, then the editor on it with "Annulla"; under DaSequestro for the
    // seizure current in TableSequestri.
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    // The current quote with its rows (without the question while EliminaSenzaConferma is set).
    void spdEliminaClick() override;
    // Re-points the rows Table11 on the current quote.
    void btnRequeryClick() override;
    // Re-reads the rows, the quotes and the customers.
    void spdAggiornaClick() override;

protected:
    void cerca() override { Edit1Change(); }
};

inline TfrmGrigliaPreventivi *frmGrigliaPreventivi = nullptr;
