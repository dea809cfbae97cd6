#pragma once
// The supplier credit-note row editor: the current row of the note editor's rows (the shared
// TableNotaCreditoRigheFornitori), edited in place. The purchase row editor's twin
// (acquisti::RigaAcquisto) with the total in ValoreTotale, no delivery document, imputation,
// vehicle or kilometres, a "Note" box, a calculator that reads empty values as one unit, no
// price and no discount, and the unit price also back from the net.
#include "RigaAcquisto.h"

namespace ui { class DBMemo; }

class TfrmModificaNotaCreditoFornitoreRighe : public acquisti::RigaAcquisto {
    Q_OBJECT
public:
    explicit TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent = nullptr);

    QPushButton *BitBtn2; // beside "Imponibile": the unit price from the net
    ui::DBEdit *DBEditNote; // Note
    ui::DBMemo *DBMemo1;    // Descrizione, in place of the purchase row's one-line DBEdit1 (null here)

public Q_SLOTS:
    // The net from the values as they are; the total with VAT from quantity 1, price 0,
    // discounts 0 and rate 0 where they are empty.
    void CalcoloClick();
    void DBLookupComboBox1Click();
    // The unit price from the total with VAT: quantity 1, no discount and the options' rate
    // where the row has none.
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};

inline TfrmModificaNotaCreditoFornitoreRighe *frmModificaNotaCreditoFornitoreRighe = nullptr;
