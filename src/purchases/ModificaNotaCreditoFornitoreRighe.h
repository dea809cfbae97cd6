#pragma once
// The supplier credit-note row editor: the current row of the note editor's rows (the shared
// TableNotaCreditoRigheFornitori), edited in place. The purchase row editor's twin
// (acquisti::RigaAcquisto) with its kind's total column, declared as the credit note's row,
// a calculator that reads empty values as one unit, no price and no discount, and the unit
// price also back from the net.
#include "RigaAcquisto.h"

class TfrmModificaNotaCreditoFornitoreRighe : public acquisti::RigaAcquisto {
    Q_OBJECT
public:
    explicit TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent = nullptr);

public Q_SLOTS:
    // The unit price from the total with VAT: quantity 1, no discount and the options' rate
    // where the row has none.
    void BitBtn1Click() override;
    void BitBtn2Click();

protected:
    // The calculator (run by the core only with a rate and a price): the net from the values as
    // they are, the total with VAT from quantity 1, price 0, discounts 0 and rate 0 where they
    // are empty; the row counts as modified.
    void ricalcola() override;
};

inline TfrmModificaNotaCreditoFornitoreRighe *frmModificaNotaCreditoFornitoreRighe = nullptr;
