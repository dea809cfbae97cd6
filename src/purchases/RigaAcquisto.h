#pragma once
// What the row editors of the purchase documents share (purchase-invoice rows, supplier
// credit-note rows): the current row of the document editor's rows, edited in place; the net
// and the VAT-inclusive total from quantity, price, four cascaded discounts and the VAT rate,
// the unit price back from the final price, the account, the vehicle; the save of the row with
// the document's totals and instalments in one transaction through the document editor
// (forms::EditorDocumento::aggiornaDocumento). Each kind declares its dataset and texts.
#include "forms/DetailForm.h"

#include <functional>

class QPushButton;
class QToolButton;

namespace forms {
class EditorDocumento;
}

namespace ui {
class DBEdit;
class DBLookupComboBox;
} // namespace ui

namespace acquisti {

class RigaAcquisto : public forms::DetailForm {
    Q_OBJECT
public:
    struct TipoRiga {
        Config dettaglio;
        QString chiave = QStringLiteral("ID"); // the rows' key column
        QString campoTotale = QStringLiteral("PrezzoCompleto"); // the row's total with VAT
        // The document editor the row belongs to (nullptr: the row alone is stored).
        std::function<forms::EditorDocumento *()> editore;
    };

    explicit RigaAcquisto(TipoRiga tipo, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;                     // Codice
    ui::DBEdit *DBEdit15;                    // Numero di riga
    ui::DBEdit *DBEdit1;                     // Descrizione
    // DBEdit2 (Quantità) is the family's member.
    ui::DBEdit *DBEdit6;                     // Valore Unitario
    ui::DBEdit *DBEdit5;                     // Sconto
    ui::DBEdit *DBEdit14;                    // Sconto2
    ui::DBEdit *DBEdit13;                    // Sconto3
    ui::DBEdit *DBEdit12;                    // Sconto4
    ui::DBEdit *DBEdit11;                    // Totale Imponibile
    ui::DBLookupComboBox *DBLookupComboBox1; // Aliquota Iva
    ui::DBEdit *DBEdit4;                     // Valore Totale
    QPushButton *BitBtn1;                    // Calcola il Valore Unitario
    ui::DBEdit *DBEdit3;                     // Rifermento Docum.
    ui::DBEdit *DBEdit7;                     // Data Docum.
    ui::DBEdit *DBEdit9;                     // Imputazione
    ui::DBLookupComboBox *DBLookupComboBox2; // Conto
    QToolButton *SpeedButton14;              // Cerca il tipo di Conto
    ui::DBLookupComboBox *DBLookupComboBox3; // Vettura
    QToolButton *SpeedButton2;               // adds a vehicle
    QToolButton *SpeedButton1;               // opens the vehicle
    ui::DBEdit *DBEdit10;                    // Km
    QPushButton *Calcolo;                    // hidden "calcolo_prezzoIvato"

public Q_SLOTS:
    // The net and the total from what the row holds, when a rate is shown and a price typed.
    void CalcoloClick();
    // The unit price from the final price.
    void BitBtn1Click();
    // A VAT rate picked: its rate and code into the row, then the totals.
    void DBLookupComboBox1Click();
    // The account picked from the accounts' list; leaving the list changes nothing.
    void SpeedButton14Click();
    // A new row abandoned: deleted, and the document's totals follow.
    void spdAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool controllaSalvataggio() override;
    // The row with its net and total, the document's totals and instalments: one transaction.
    bool salvaRiga() override;

private:
    TipoRiga m_tipo;
};

} // namespace acquisti
