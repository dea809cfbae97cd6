// `ContabilitaChiusuraIva`: the editors
// `frmContabilitaChiusuraIva`/`frmContabilitaChiusuraIvaMensile` (`DetailForm`, five pages, grids
// filtered by side on the page chosen). "Calcola" asks, checks the year box (exactly four digits)
// and the period picker, and runs `contabilita::calcolaChiusura` on what is typed; the header and
// rows are then read again. The save checks the year (at least four characters, digits only) and
// the period in `controllaSalvataggio`; the family's editing helper marks any typed change as
// modified in both editors, so it is saved; a month's name is written from the picker before the
// save. Grid menus: `DBGrid1`'s ("Salva Griglia", "Elimina Colonna", "Reset Griglia":
// `SalvaGriglia1Click`...) keeps its layout under "<form>_DBGrid1", `DBGrid2`'s
// (`MenuItem1Click`...) under "<form>_DBGrid2"; the two non-subject grids show `DBGrid1`'s menu and
// it acts on `DBGrid1` (they have no layout of their own). `StampaContabilita`: the accounting
// print form `frmStampaContabilita` (Stampe tab's "Contabilità": 1 January to 31 December of the
// clock's year) with "Bilancio" (date check, `contabilita::calcolaBilancio`, code 15), "Situazione
// Conto" (date check, then `frmStampaSituazioneConto` modally) and "Chiusura Iva" (code 34 or 16 by
// the option); Escape empties a date box, leaving "Dalla data" fills "Alla data" with 31 December.
// A date that is no real date is said before anything is touched. `frmStampaSituazioneConto`
// ("Cerca Conto") lists the chart's accounts in a combo (`DBLookupComboBox2`, the id as the item's
// data: the lookup control needs a bound field), picks one through
// `frmGrigliaContabilitaConti->scegli`, and prints code 28 after
// `contabilita::calcolaSituazioneConto`. Tests: tests/accounting/tst_chiusuraiva (`TestChiusuraIva`
// on `Banco`: add, compute answered No and Yes, the pages, "Annulla", a typed year saved and short
// or long years refused, the delete, the year filter, default values on "Aggiungi", the editor's
// grid menus saving and resetting their rows of `griglie`, balance and statement printed and read
// with `pdftotext`).
#pragma once
// The VAT settlement editor, by quarter and by month: the period, the carried credit, the
// totals, "Calcola", and the rows on four pages.
#include "accounting/services/ChiusuraIva.h"
#include "forms/DetailForm.h"

class QAction;
class QMenu;
class QToolButton;
namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

namespace db {
class Query;
}

// The shared dataset of a kind's taxable or non-subject rows.
db::Query *righeChiusura(contabilita::Periodicita p, bool nonSoggette);
// Opens both row datasets of a kind on the rows of settlement `id`, unfiltered.
void caricaRigheChiusura(contabilita::Periodicita p, qint64 id);

class TfrmContabilitaChiusuraIva : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmContabilitaChiusuraIva(QWidget *parent = nullptr);

    ui::DBLookupComboBox *DBLookupComboBox10;
    ui::DBEdit *DBEdit11, *DBEdit8, *DBEdit9, *DBEdit1, *DBEdit4, *DBEdit3, *DBEdit5, *DBEdit6, *DBEdit7;
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4;
    QToolButton *SpeedButton3; // "Calcola"
    // The layout menus: DBGrid1's, also shown by the two non-subject grids, and DBGrid2's.
    QMenu *PopupMenu1, *PopupMenu2;
    QAction *SalvaGriglia1, *EliminaColonna1, *ResetGriglia1, *MenuItem1, *MenuItem2, *MenuItem3;

public Q_SLOTS:
    void SpeedButton3Click();
    void PageControl1Change() override;
    void SalvaGriglia1Click();
    void EliminaColonna1Click();
    void ResetGriglia1Click();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();

protected:
    TfrmContabilitaChiusuraIva(contabilita::Periodicita p, QWidget *parent);
    bool controllaSalvataggio() override;
    void primaDiSalvare() override;

private:
    void mancaPeriodo();
    QString chiaveGriglia(const ui::DBGrid *g) const;
    void salvaGriglia(ui::DBGrid *g);
    void eliminaColonna(ui::DBGrid *g);
    void resetGriglia(ui::DBGrid *g);
    contabilita::Periodicita m_periodicita;
};

class TfrmContabilitaChiusuraIvaMensile : public TfrmContabilitaChiusuraIva {
    Q_OBJECT
public:
    explicit TfrmContabilitaChiusuraIvaMensile(QWidget *parent = nullptr);
};

inline TfrmContabilitaChiusuraIva *frmContabilitaChiusuraIva = nullptr;
inline TfrmContabilitaChiusuraIvaMensile *frmContabilitaChiusuraIvaMensile = nullptr;
