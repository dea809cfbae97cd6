#pragma once
// The purchase-invoice editor: one purchase invoice of TableMovimentiCaricoTestata, its rows
// (TableMovimentiCarico), its instalments and cash-book rows (as its kind declares them), the
// picture of the paper copy. The purchase list opens it modally on the invoice it has
// made current (frmCarico->mostra(nuovo)) or by id (frmCarico->apri(id, nuovo)).
#include "EditorAcquisto.h"

class TfrmCarico : public acquisti::EditorAcquisto {
    Q_OBJECT
public:
    explicit TfrmCarico(QWidget *parent = nullptr);
};

inline TfrmCarico *frmCarico = nullptr;
