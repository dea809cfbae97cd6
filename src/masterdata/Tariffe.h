// `Tariffe` is the price list `TForm2` (`Form2`, help 500, maximised, grid key "Form2_Griglia",
// multi-selection, title-click sort) over the shared `Table1`, and `TariffeDett` its detail
// `TForm3` (`Form3`, help 600, pages "Generale" and "Altro"). The list's `filtroRicerca` puts the
// picker's base `FiltroTariffe` first, then the seven boxes in their filter order (Descrizione,
// Codice, Da, A, Cliente, Reparto, Note), then "annullato = false" unless `ListinoDaMenu` (set by
// `TForm1::btnTariffeClick` around its loop: list, "Avanti" opens `Form3` on the current row, back
// to the list; at the end the filter "Annullato = 0" and four boxes emptied). "Copia", "Cambia
// prezzi", "Aggiungi" and "Elimina" are enabled only under `ListinoDaMenu`. "Avanti" (and a double
// click) always writes `TariffeScelte` from the selected rows, sets `SceltaEffettuata` and closes:
// a picking caller sets `Table1`'s filter and `FiltroTariffe`, clears `SceltaEffettuata`, `exec()`s
// `Form2` and runs "SELECT * FROM prezziar " + `TariffeScelte`. "Aggiungi" stores a row with
// today's date, the options' VAT and the defaults of "prezziar". The detail's own check takes VAT,
// tariff type, billing type, unit price and description in that order under "Messaggio di errore";
// leaving "Valore Unitario" or choosing a VAT rate recomputes `PrezzoCompleto`
// (`tariffe::prezzoIvato`), the button beside it goes back with `PrezzoUnitarioDaTotale` (VAT and
// discount off, 4 decimals). Customer, tariff type, unit and department have the family's edit and
// "+" buttons (`frmClienti`, `frmGrigliaTipoTariffe`, `frmGrigliaUnitaMisura`, `frmReparti`): the
// customer is opened by `Cliente_ID`, never by name. `TariffeCambiaPrezzi` is
// `TfrmCambiaValoreUnitario` (help 700): the boxes "Percentuale"/"Valore Fisso" (typing in one
// empties the other; the texts stay between showings) and raise/lower call `tariffe::cambiaPrezzi`
// on `Table1`'s selected ids; a row being edited in `Table1` is cancelled first and the list
// re-read after, so nothing stays pending; a refusal of the database is shown and the dialog stays
// open with every tariff as it was.
#pragma once
// The price list: the tariffs of the shared Table1, searched by seven boxes. From the main
// menu it manages them (add, copy, delete, change prices of a selection, open the detail); a
// document or the calendar shows it to pick tariffs, and reads the chosen ones from the global
// TariffeScelte as a WHERE clause.
#include "forms/ListForm.h"

class QAction;
class QLineEdit;
class QToolButton;

// Set by the main window around its management loop: the search then lists withdrawn tariffs
// too, and the buttons that change the price list are enabled.
inline bool ListinoDaMenu = false;

class TForm2 : public forms::ListForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QToolButton *spdCopia;
    QToolButton *spdAumentaDiminuisci; // "Cambia prezzi"
    QAction *ContaRecord1;
    // The search boxes after Edit1 ("Descrizione"): "Cliente", "Note", "Codice", "Reparto", "Da", "A".
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;

    // The picker's base filter first, then the boxes; withdrawn tariffs hidden unless the main
    // window manages the list.
    QString filtroRicerca() const override;
    // Empties "Codice", "Descrizione", "Cliente" and "Reparto" (with `tutte` also "Note", "Da"
    // and "A"), each change searching again.
    void svuotaCaselle(bool tutte = false);

public Q_SLOTS:
    void spdAvantiClick() override;
    void spdCopiaClick();
    void spdAumentaDiminuisciClick();
    void spdAggiornaClick() override;
    void ContaRecord1Click();
    // From the first row, every row selected.
    void SelezionaTutti1Click() override;

protected:
    void primaDiAggiungere() override;
    void impostaNuovo() override;
    void showEvent(QShowEvent *e) override;
};

inline TForm2 *Form2 = nullptr;
