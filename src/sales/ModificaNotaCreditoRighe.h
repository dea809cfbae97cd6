// `ModificaNotaCreditoRighe` (`TfrmModificaNotaCreditoRighe`, help 5900): the invoice row editor's
// twin on `TableNCRighe` (a `ModificaRigaDocumento`: its save stores row, totals and instalments in
// one transaction; a save refused, or of a credit note deleted meanwhile, says so, keeps the edits
// and writes nothing) ("Trasportatore", "Contabilità conto", a "Note" box, "Aiuto"; no kilometres,
// no F12, no unit buttons); the gross computed on leaving quantity, price, discount or rate marks
// the row modified; each failed check focuses its own field; "Annulla" of a new row deletes it
// through the editor's `spdEliminaDettClick` under `EliminaSenzaConferma`. Tests:
// tests/sales/tst_notecredito (`TestNotaCreditoIntera` one note through the forms, its print read
// with `pdftotext` and its deletion counted; `TestEditorNotaCredito` the checks' order, "Indietro"
// unchanged, page-change messages, the row editor, the list's search, the joint numbering;
// `TestMenuNoteCredito` the main menu's button on `Ambiente`).
// tests/sales/tst_notacreditoriferimento (`TestNotaCreditoRiferimento`): a credit note through the
// real `frmTrovaFattura` (its customer's invoices of both years, "Avanti" and "Indietro"), the
// import of the chosen invoice's rows, totals and instalments, and the real
// `frmScadenziarioDettaglio` from its instalment buttons.
#pragma once
// The sales credit-note row editor: the row of the credit-note editor's rows (the shared
// TableNCRighe) that is current, edited in place. The invoice row editor's twin: the gross
// while prices are typed (and the row then counts as modified), the unit price back from a final
// price, the row's account, and every save, or the cancel of a new row, makes the credit-note
// editor store its totals and instalments with it, in one transaction. No quantity from kilometres, no last price, a "Note" box.
#include "ModificaRigaDocumento.h"

class TfrmModificaNotaCreditoRighe : public ModificaRigaDocumento {
    Q_OBJECT
public:
    explicit TfrmModificaNotaCreditoRighe(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit12; // "Note"
};

inline TfrmModificaNotaCreditoRighe *frmModificaNotaCreditoRighe = nullptr;
