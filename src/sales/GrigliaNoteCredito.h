// `GrigliaNoteCredito`: the sales credit-note list `frmGrigliaNoteCredito` (help 5600, maximised,
// grid key "frmGrigliaNoteCredito_Griglia") on `TableNotaCredito`, its green "Filtra per " group
// (`Edit2` number, digits only; `Edit3` series; the customer as a plain combo box; the masked
// dates, counted once typed whole) filtering at every change through `vendite::filtroNoteCredito`
// (a whole date that is no day is said, the filter in force stays). "Aggiungi" asks the series
// (`frmSceltaFatturazioneNotaCr`, also while browsing the history), stores the note through
// `documenti::nuovoDocumento` with its schedule in one transaction (defaults of "fatturaNotaCredito"),
// stands on the NEW id (alone in the list while a past period is shown), re-points the side
// datasets, marks the editor modified and shows it with "Annulla". "Elimina" (no question
// under `EliminaSenzaConferma`) runs `vendite::eliminaNotaCredito`. The main menu's "Note Credito"
// (`TForm1::btnNoteCreditoClientiClick`) calls `preparaDaMenu()` (no filter, number and dates
// empty) and clears the documents' filters afterwards.
#pragma once
// The sales credit-note list: the credit notes TableNotaCredito holds (this year's, or a past
// period while the main window browses the history), filtered as the user types; it opens the
// editor frmNotaCredito on the current credit note, adds a credit note numbered in its series
// and deletes one with everything that depends on it.
#include "forms/ListaDocumenti.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaNoteCredito : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaNoteCredito(QWidget *parent = nullptr);

    QLineEdit *Edit2;             // Numero
    QLineEdit *Edit3;             // Serie
    QComboBox *DBLookupComboBox1; // Cliente (the customer's id as item data)
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;

    // What the main window's "Note Credito" does before showing the list: no filter, the number
    // and date boxes empty (the series and the customer keep their values).
    void preparaDaMenu();

public Q_SLOTS:
    // Every change of a box: the boxes' filter; a complete date that is no day is said and the
    // filter in force stays.
    void Edit2Change();
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    // Re-points the editor's side datasets on the current credit note.
    void btnRequeryClick() override;
    void spdAggiornaClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    void cerca() override { Edit2Change(); }

private:
    void riempiClienti();
};

inline TfrmGrigliaNoteCredito *frmGrigliaNoteCredito = nullptr;
