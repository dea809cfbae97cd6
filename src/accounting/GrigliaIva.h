// Files are named after the list's unit, as in `src/masterdata`. `GrigliaIva`: the VAT rates' list
// (`frmGrigliaIva`; a rate marked `NonEliminabile` is refused with a message, no question asked)
// and detail (`frmModificaIva`; its "Indietro" applies the rate's rule through the service after
// the required description and rate, and refuses a rate of 0 without a nature). The main menu's
// "Iva" shows the list unfiltered.
#pragma once
#include "forms/DetailForm.h"
#include "forms/ListForm.h"

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBText;
} // namespace ui

// The VAT rates. A rate marked not deletable stays.
class TfrmGrigliaIva : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaIva(QWidget *parent = nullptr);

public Q_SLOTS:
    void spdEliminaClick() override;

protected:
    void impostaNuovo() override;
};

// A rate of 0 names its exemption nature; another rate loses a nature on save.
class TfrmModificaIva : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmModificaIva(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit1;
    ui::DBLookupComboBox *DBLookupComboBox10;
    ui::DBText *DBText1;

public Q_SLOTS:
    void spdIndietroClick() override;
};

inline TfrmGrigliaIva *frmGrigliaIva = nullptr;
inline TfrmModificaIva *frmModificaIva = nullptr;
