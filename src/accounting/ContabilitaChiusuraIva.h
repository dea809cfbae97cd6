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
