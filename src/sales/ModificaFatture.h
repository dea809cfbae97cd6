// `TfrmModificaFatture` (`ModificaFatture`, help 5300, "Modifica righe Fattura"): the invoice's
// declaration of the sales row editor (`ModificaRigaDocumento`) on `Table4`'s current row, key
// `Idx`, its document `Form7`: the quantity and unit buttons, the driver's lookup ("Autista") and
// the account ("Conto"). What it adds: "Calcola" (`Button1Click`) the quantity from the invoice's
// kilometres beyond the customer's, F12 in the unit price (`DBEdit6KeyDown`) the last price
// charged to the customer for the row's article (`vendite::ultimoPrezzo`). The fields, checks,
// save, "Annulla" and totals are the row editors' (`ModificaRigaDocumento`, `forms::RigaDocumento`).
// Tests: tests/sales/tst_righefattura, tst_modificafatture over `FixtureRighe`.
#pragma once
// The sales-invoice row editor: the invoice's declaration of the sales row editor, with the
// quantity from the kilometres and the last price charged to the customer.
#include "ModificaRigaDocumento.h"

class TfrmModificaFatture : public ModificaRigaDocumento {
    Q_OBJECT
public:
    explicit TfrmModificaFatture(QWidget *parent = nullptr);

public Q_SLOTS:
    // The quantity from the invoice's kilometres beyond the customer's.
    void Button1Click();
    // The last price charged to the invoice's customer for the row's article.
    void DBEdit6KeyDown();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};

inline TfrmModificaFatture *frmModificaFatture = nullptr;
