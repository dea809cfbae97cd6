#pragma once
// The purchase-invoice row editor: the row of the purchase-invoice editor's rows (the shared
// TableMovimentiCarico) that is current, edited in place; every save, and the cancel of a new
// row, makes the purchase-invoice editor store its totals and instalments with it.
#include "RigaAcquisto.h"

class TfrmModificaCaricoRighe : public acquisti::RigaAcquisto {
    Q_OBJECT
public:
    explicit TfrmModificaCaricoRighe(QWidget *parent = nullptr);
};

inline TfrmModificaCaricoRighe *frmModificaCaricoRighe = nullptr;
