// `GrigliaFatture`: the sales-invoice list `frmGrigliaFatture` (help 5200, maximised, grid key
// "frmGrigliaFatture_Griglia", title-click sort) on `Table3`, with its own green search group
// (`txtDaNumero`, `txtANumero`, `txtSerie`, the masked `maskDaData`/`maskAData`, `Edit2` plate, the
// bank, customer and payment-method choices as plain combo boxes filled from their datasets when
// the list is shown, `Edit1` order number, "reset", "cerca"): Enter searches, Up/Down walk the
// boxes, Escape empties a date box and searches, Backspace/Delete empties a choice and searches; a
// box the service refuses is said and the filter in force stays. "Aggiungi" resets, asks the series
// (the chooser writes into a row begun in `Table3` and then dropped), stores the invoice through
// `documenti::nuovoDocumento` with its schedule in one transaction (defaults of "fattura" through its
// hook; a seizure under `DaSequestro`; a refusal is said and no editor opens) through the lists'
// `aggiungiDocumento`: the new row read into `Table3`, which stands on the NEW id; while a past
// period is browsed the new invoice (dated today) is not among the rows, so `Table3` holds it
// alone while the editor is open and gets the period's SQL back afterwards. Then the side datasets
// are re-pointed (`btnRequeryClick`) and the editor opens unmodified with "Annulla". "Elimina" asks (not under `EliminaSenzaConferma`, which the editor's
// "Annulla" sets), runs `vendite::eliminaFattura` and stands on the invoice above (or the next).
// "Esporta ed invia" writes `Fattura_<Num>_<year>.<ext>` (ext "pdf" when the option is empty) into
// the options' export folder or the program's folder through the dispatcher in export mode, and
// opens the e-mail window (`posta::componiEmail`) only when that run wrote the file; a customer
// without e-mail address is said, and the window opens with the attachment all the same. The main
// menu's "Fatture" resets the list, shows it and resets it again.
#pragma once
// The sales-invoice list: the invoices Table3 holds (this year's, or a past period while the
// main window browses the history), searched by its boxes; it opens the editor Form7 on the
// current invoice, adds an invoice numbered in its series, deletes one with everything that
// depends on it, and exports one to a file for the e-mail form.
#include "forms/ListaDocumenti.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaFatture : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaFatture(QWidget *parent = nullptr);

    QToolButton *spdEsportaDocumento;
    QLineEdit *txtDaNumero;
    QLineEdit *txtANumero;
    QLineEdit *txtSerie;
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;
    QLineEdit *Edit2;             // Targa
    QComboBox *DBLookupComboBox2; // Banca (the account's id as item data)
    QComboBox *DBLookupComboBox1; // Cliente
    QComboBox *DBLookupComboBox3; // Mod. di pagamento
    QToolButton *BitBtn3;         // reset
    QToolButton *Filtra;          // cerca
    // Edit1 ("num. Ordine") is the family's member.

public Q_SLOTS:
    // "cerca": the boxes' filter; a box that holds no date or no number is said and the
    // filter in force stays.
    void FiltraClick();
    // "reset": no filter, every box empty.
    void BitBtn3Click() override;
    // A new invoice, numbered in its series, with its schedule, then the editor on it.
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    // The current invoice with everything that depends on it (without the question while
    // EliminaSenzaConferma is set).
    void spdEliminaClick() override;
    // Re-points the editor's side datasets on the current invoice.
    void btnRequeryClick() override;
    // Prints the invoice to a file and hands it to the e-mail form.
    void spdEsportaDocumentoClick();
    void spdAggiornaClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    void cerca() override { FiltraClick(); }

private:
    // The lookups' items from their datasets, the choice kept.
    void riempiScelte();
};

inline TfrmGrigliaFatture *frmGrigliaFatture = nullptr;
