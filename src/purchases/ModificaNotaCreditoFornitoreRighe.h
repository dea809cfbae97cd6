#pragma once
// The supplier credit-note row editor: the current row of the note editor's rows (the shared
// TableNotaCreditoRigheFornitori), edited in place. The gross while prices are typed, the unit
// price back from the gross or from the net, four cascaded discounts, the VAT rate with its code
// and the account; every save stores the row with the note's totals and instalments in one
// transaction through the note editor.
#include "forms/DetailForm.h"

class QPushButton;

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
} // namespace ui

class TfrmModificaNotaCreditoFornitoreRighe : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;                      // Codice
    ui::DBEdit *DBEdit11;                     // Numero di riga
    ui::DBMemo *DBMemo1;                      // Descrizione
    ui::DBEdit *DBEdit2;                      // Quantità
    ui::DBEdit *DBEdit6;                      // Valore Unitario
    ui::DBEdit *DBEdit5, *DBEdit3, *DBEdit7, *DBEdit9; // Sconto, Sconto2, Sconto3, Sconto4
    ui::DBEdit *DBEdit10;                     // Imponibile
    QPushButton *BitBtn2;                     // unit price from the net
    ui::DBLookupComboBox *DBLookupComboBox1;  // Aliquota Iva
    ui::DBEdit *DBEdit4;                      // Valore Totale
    QPushButton *BitBtn1;                     // unit price from the gross
    ui::DBLookupComboBox *DBLookupComboBox10; // Contabilità conto
    QToolButton *SpeedButton14;               // Cerca il tipo di Conto
    ui::DBEdit *DBEdit1;                      // Note
    QPushButton *Calcolo;                     // hidden "calcolo_prezzoIvato"

public Q_SLOTS:
    // The net from the values as they are, the gross from quantity 1, price 0, discounts 0 and
    // rate 0 where they are empty.
    void CalcoloClick();
    void DBLookupComboBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton14Click();
    // A new row abandoned: deleted, with the note's totals as they were.
    void spdAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool controllaSalvataggio() override;
    bool salvaRiga() override;

private:
    bool m_descrizioneBreve = false;
};

inline TfrmModificaNotaCreditoFornitoreRighe *frmModificaNotaCreditoFornitoreRighe = nullptr;
