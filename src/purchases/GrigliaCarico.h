// The purchase-invoice list `GrigliaCarico` (`TfrmGrigliaCarico`, `frmGrigliaCarico`, help 6500,
// grid key "frmGrigliaCarico_Griglia", `pella_purchases`, linked whole into the program) is a
// `ListaDocumenti` on `TableMovimentiCaricoTestata` with the boxes `Edit1` (supplier), `Edit2`
// (number), `maskDaData`, `maskAData` ("Filtra per "). "Aggiungi" empties the boxes, stores the
// invoice through `nuovaFattura` (defaults of "fatturaCarico", schedule included) and opens the
// list's detail, the editor `frmCarico`, by the new id (`EditorAcquisto::apri(id, true)`, on its
// first page; "Avanti" and a double click `apri(id, false)` on the current row): while the history
// shows a period that does not hold it, the list holds the new invoice alone (`rendiCorrente`) and
// gets the period back afterwards, so a past invoice is never reloaded, rescheduled or opened.
// "Elimina" (also without its question under `EliminaSenzaConferma`) is `eliminaFattura`; the list
// then stands on the row above. `btnRequeryClick` points `TableMovimentiCarico` and
// `TableFatturaScadenze` at the current invoice; "Ricarica" re-reads the rows, the list, the
// suppliers and the instalments. The finder `TrovaFatturaAcquisto` (`TfrmTrovaFatturaAcquisto`,
// `frmTrovaFatturaAcquisto`, grid key "frmTrovaFatturaAcquisto") is a `ListForm` over the caller's
// `TableCercaFattureAcquisto` with the one box "Fornitore" ("Cerca") and "Indietro": a double click
// accepts (`RicercaAnnullata` false, even on an empty list), "Indietro" and Escape reject (true);
// the box and filter stay from one use to the next. Main menu: Documenti Fornitori "Fatture" shows
// the list as it is; the Storico tab's "Fatture" (Fornitori) shows the purchase invoices registered
// in the range (`FiltroDate` on `DataRegistrazione`), the only history button that accepts a range
// across years. Tests: tests/purchases/tst_grigliacarico (`TestGrigliaCarico`, `TestMenuCarico`,
// `TestFatturaAcquistoIntera`: one invoice from the list through the editor and the row editor,
// totals against hand figures, the supplier's "Paga fatture", the delete),
// tests/operations/tst_cisterne (`collegaFatturaAcquisto`: the tank load's search and open).
#pragma once
// The purchase-invoice list: the purchase invoices TableMovimentiCaricoTestata holds (this
// year's, or a registration period while the main window browses the history), filtered as the
// user types; it opens the editor frmCarico on the current invoice, registers a new invoice with
// the next progressive of the year and deletes one with everything that depends on it.
#include "forms/ListaDocumenti.h"

class QLineEdit;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaCarico : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaCarico(QWidget *parent = nullptr);
    // The columns of a list of purchase documents before any saved layout.
    static QList<forms::ColonnaGriglia> colonnePredefinite();

    // Edit1 (the supplier, "Fornitore") is the family's.
    QLineEdit *Edit2; // "Numero"
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;

public Q_SLOTS:
    // Every change of a box: the boxes' filter; a whole date that is no day is said and the
    // filter in force stays.
    void Edit1Change();
    // A new purchase invoice, stored with its schedule, then the editor on it.
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    // Re-points the editor's rows and instalments on the current invoice.
    void btnRequeryClick() override;
    void spdAggiornaClick() override;

protected:
    void cerca() override { Edit1Change(); }

private:
    void svuotaCaselle();
    // The editor on invoice `id`, on its first page; `nuovo`: just stored by "Aggiungi".
    void apriEditor(qint64 id, bool nuovo);
};

inline TfrmGrigliaCarico *frmGrigliaCarico = nullptr;
