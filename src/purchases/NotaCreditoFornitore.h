#pragma once
// The supplier credit-note editor: one note of TableNotaCreditoFornitore, its rows
// (TableNotaCreditoRigheFornitori), instalments and cash-book rows (as its kind declares them),
// the picture of the paper copy, and the purchase invoice it corrects. The list shows it modally on the note it has made current and whose rows and
// instalments it has pointed there.
//
// The purchase invoice's twin (acquisti::EditorAcquisto) with its own differences: the checks
// in their own order and a save that writes only what was modified; no driver or vehicle, no
// number-and-date check, no duplicate check on the supplier's choice, its own progressive check;
// the payment method chosen also saves; the withholding left does not recompute the totals; a
// page change saves; the reference invoice with "Trova Fattura" and "Importa Righe".
#include "EditorAcquisto.h"

class QPushButton;

namespace ui {
class DBText;
}

class TfrmNotaCreditoFornitore : public acquisti::EditorAcquisto {
    Q_OBJECT
public:
    explicit TfrmNotaCreditoFornitore(QWidget *parent = nullptr);

    QPushButton *btnTrovaFattura; // "Trova Fattura"
    QPushButton *btnImporta;      // "Importa Righe"
    ui::DBText *DBText2;          // Fattura di Riferimento (NCFattNumRifCarico)
    ui::DBText *DBText4;          // its Data (NCFattDataRif)

public Q_SLOTS:
    // The checks in this note's order (unless saving without them), then, only when the note was
    // modified, the header stored with Carico and FattNota set.
    void spdSalvaClick() override;
    void spdIndietroClick() override;
    void PageControl1Change() override;
    // The totals from the stored rows, stored with the instalments updated (one transaction).
    void SpeedButton8Click();
    // Payment method chosen: the note stored without checks with its schedule rebuilt, one
    // transaction; "No" to the paid instalments' question stores nothing.
    void DBLookupComboBox6Click() override;
    // The instalments keep the order they are read in: a title click does not sort them.
    void DBGrid3TitleClick(const QString &campo) override;
    // "Trova Fattura": the purchase invoice the note corrects, among its supplier's.
    void Button1Click();
    // "Importa Righe": the reference invoice's rows copied into the note, one transaction.
    void btnImportaClick();

};

inline TfrmNotaCreditoFornitore *frmNotaCreditoFornitore = nullptr;
