// `Cisterne`: the tank list `frmGrigliaCisterne` (help 7600, maximised, "Filtra per " Descrizione,
// grid key "frmGrigliaCisterne", defaults of "Cisterne") and the editor `frmCisterneDettaglio`
// (help 7500) with the pages "   Testata   " (description, litres, fuel lookup with edit and "+"
// through `frmGrigliaCarburanti`, notes) and "   Righe   " (the loads in `TableCisterneCarico`,
// grid key "frmCisterneDettaglio_DBGrid1", "Elimina"/"Aggiungi"/"Modifica"); reaching "Righe" saves
// a modified tank first. `btnRequeryClick` points `TableCisterneCarico` at the current tank's
// loads; "Avanti" and "Aggiungi" call it. Every load movement goes through the `cisterne` service:
// "Aggiungi" of a load stores it with 0 litres, the load editor `frmModificaCisterneRighe`
// (`ModificaCisterneRighe`) saves through `salvaCarico` (its own `spdSalvaClick`, with the three
// required fields; a refusal is shown after the rollback), its "Annulla" and the page's "Elimina"
// through `eliminaCarico`; after a movement the tank's row is read again, so the editor and the
// list show the stock as stored (the list's whole value is never written back). The tank's
// "Annulla" deletes through the list (`EliminaSenzaConferma`), the list's "Elimina" through
// `eliminaCisterna`. The load editor's invoice search is enabled only when the program has the
// purchase-invoice finder `frmTrovaFatturaAcquisto` (found through the registry; it must accept on
// a choice and reject on "Indietro"); its open button says the invoice is not viewable when
// `TableMovimentiCaricoTestata` has no such row, and otherwise calls `frmGrigliaCarico`'s
// `spdAvantiClick` when that list exists. Main menu: "Carburanti", "Cisterne", "Rifornimenti" show
// the lists unfiltered and empty their boxes after; the Stampe tab's "Cisterne" prints code 22.
// Tests: tests/operations (`tst_operations`: `TestCisterne` with the stock cases as a table through
// the real forms and the print read back with `pdftotext`; `TestCarburanti`). The fleet: `Vetture`
// (`TfrmVetture`, `frmVetture`, help 1900, grid key "frmVetture") is a `ListForm` on `TableVetture`
// whose search group has four prefix boxes (`Edit2`, `Edit3`, `Edit4`, `txtModello`) and two masked
// dates (`maskDaData`, `maskAData`); its `filtroRicerca` is `vetture::filtroElenco`.
// `btnRequeryClick` sets the four sub-datasets to the current vehicle's rows; "Aggiungi" stores a
// vehicle registered today (defaults of "Vetture") before the editor opens; "Elimina" (and the
// editor's "Annulla" through it, with `EliminaSenzaConferma`) runs `vetture::elimina` and re-reads
// the list on the neighbour, the sub-lists and the tanks. The main menu's "Vetture" empties the six
// boxes and the filters of `TableVeicoli` and `TableVetture` before and the list's filter after.
#pragma once
#include "forms/DetailForm.h"
#include "forms/ListForm.h"

#include <functional>

class QToolButton;
namespace ui {
class DBGrid;
class DBLookupComboBox;
} // namespace ui

// The company's own fuel tanks: the list, and the editor whose second page lists the tank's
// loads (one load is edited in TfrmModificaCisterneRighe). The stock moves through the
// `cisterne` service, in the transaction that stores or deletes each load.
class TfrmGrigliaCisterne : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaCisterne(QWidget *parent = nullptr);

public Q_SLOTS:
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    // After the question (or without it, under EliminaSenzaConferma) the tank and its loads go
    // in one transaction.
    void spdEliminaClick() override;
    // "REquery": the loads of the current tank into TableCisterneCarico.
    void btnRequeryClick();

protected:
    void impostaNuovo() override;
};

class TfrmCisterneDettaglio : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmCisterneDettaglio(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit1;                  // Litri
    ui::DBEdit *DBEdit3;                  // Note
    ui::DBLookupComboBox *DBLookupComboBox1; // Carburante
    QToolButton *SpeedButton1;            // opens the fuel type
    QToolButton *SpeedButton2;            // "+": a new fuel type
    ui::DBGrid *DBGrid1;                  // the loads
    QToolButton *spdEliminaDett;
    QToolButton *spdInserisciDett;
    QToolButton *spdAvantiDett;

public Q_SLOTS:
    void spdInserisciDettClick();
    void spdAvantiDettClick();
    // No question: the load goes and its litres come off the tank at once.
    void spdEliminaDettClick();
    void DBGrid1TitleClick(const QString &campo);
    void SalvaGriglia1Click();
};

namespace operazioni {

// Deletes through `elimina` (a service; false when it refused and said why), then reads the
// list again on the row that preceded the deleted one. A database error is shown.
bool eliminaERileggi(QWidget *finestra, db::Query *q, const std::function<bool()> &elimina);

// The current tank's row read again, after a movement stored its new stock.
void rileggiCisterna();

} // namespace operazioni

inline TfrmGrigliaCisterne *frmGrigliaCisterne = nullptr;
inline TfrmCisterneDettaglio *frmCisterneDettaglio = nullptr;
