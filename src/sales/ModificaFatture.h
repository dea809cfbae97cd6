// `TfrmModificaFatture` (`ModificaFatture`, help 5300): a `ModificaRigaDocumento` on `Table4`'s
// current row (caption "Messaggio di avviso" for its checks): gross while typing (leaving quantity,
// price, discount or VAT, `CalcoloClick`, only with a rate and a price), "=" the unit price from
// the final price, "Calcola" the quantity from the kilometres, F12 the last price, the account
// through `frmGrigliaContabilitaConti->scegli()` from the registry; staff and vehicle buttons reach
// `frmGrigliaPersonale`/`frmVetture` through the registry and are off while those forms are not
// there. The save checks quantity, price, rate (empty fails, 0 passes) and description in this
// order, posts, writes `TotaleImponibile` and `ValoreTotale` (`importiRiga`) and calls
// `Form7->SpeedButton3Click()`; its own `spdAnnullaClick` deletes the new row (`Idx`) and
// recomputes the totals. Tests: tests/sales/tst_righefattura, tst_modificafatture over
// `FixtureRighe` (the editor, the row editor and the price list on one small invoice, datasets
// pointed as the list points them).
#pragma once
// The sales-invoice row editor: the row of the invoice editor's rows (the shared Table4) that
// is current, edited in place. It computes the row's gross while prices are typed, goes back
// from a final price to the unit price, takes the quantity from the invoice's kilometres, shows
// the last price charged to the customer for the article (F12) and picks the row's account.
// Every save, and the cancel of a new row, makes the invoice editor recompute its totals.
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
