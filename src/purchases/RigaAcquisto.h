#pragma once
// What the row editors of the purchase documents (purchase-invoice rows, supplier credit-note
// rows) add to the row-editor core: four cascaded discounts, the net shown, the total with VAT
// from them, the account, and for the invoice the delivery document, imputation, vehicle and
// kilometres. Each kind declares its dataset and texts.
#include "forms/RigaDocumento.h"
#include "purchases/services/Righe.h"

namespace db {
class Query;
}

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
} // namespace ui

namespace acquisti {

class RigaAcquisto : public forms::RigaDocumento {
    Q_OBJECT
public:
    struct TipoRiga : forms::RigaDocumento::TipoRiga {
        explicit TipoRiga(forms::RigaDocumento::TipoRiga riga) : forms::RigaDocumento::TipoRiga(std::move(riga)) {}
        QString campoTotale = QStringLiteral("PrezzoCompleto"); // the row's total with VAT
        // The supplier credit note's row: the description on several lines, "=" beside
        // "Imponibile" too, the account as "Contabilità conto", a "Note" box; no delivery
        // document, imputation, vehicle or kilometres.
        bool notaCredito = false;
    };

    explicit RigaAcquisto(TipoRiga tipo, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;                     // Codice
    ui::DBEdit *DBEdit15;                    // Numero di riga
    ui::DBEdit *DBEdit1 = nullptr;           // Descrizione (on one line: the invoice's)
    ui::DBMemo *DBMemo1 = nullptr;           // Descrizione (on several lines: the credit note's)
    // DBEdit2 (Quantità) is the family's member; DBEdit6 (Valore Unitario), DBLookupComboBox1
    // (Aliquota Iva), BitBtn1 and SpeedButton14 the core's.
    ui::DBEdit *DBEdit5;                     // Sconto
    ui::DBEdit *DBEdit14;                    // Sconto2
    ui::DBEdit *DBEdit13;                    // Sconto3
    ui::DBEdit *DBEdit12;                    // Sconto4
    ui::DBEdit *DBEdit11;                    // Totale Imponibile
    QPushButton *BitBtn2 = nullptr;          // beside "Imponibile": the unit price from the net
    ui::DBEdit *DBEdit4;                     // Valore Totale
    ui::DBEdit *DBEdit3 = nullptr;           // Rifermento Docum.
    ui::DBEdit *DBEdit7 = nullptr;           // Data Docum.
    ui::DBEdit *DBEdit9 = nullptr;           // Imputazione
    ui::DBLookupComboBox *DBLookupComboBox2; // Conto
    ui::DBLookupComboBox *DBLookupComboBox3 = nullptr; // Vettura
    QToolButton *SpeedButton2 = nullptr;     // adds a vehicle
    QToolButton *SpeedButton1 = nullptr;     // opens the vehicle
    ui::DBEdit *DBEdit10 = nullptr;          // Km
    ui::DBEdit *DBEditNote = nullptr;        // Note

protected:
    // The row's values as they stand, an empty one read as 0 (the quantity as
    // `quantitaMancante`).
    static ValoriRiga valori(db::Query *q, double quantitaMancante = 0);
    // The net and the total from what the row holds; the row counts as modified.
    void ricalcola() override;
    void scriviImporti() override;
    double prezzoDaFinale(double finale) const override;
    // The one check: price, rate and account may be empty, and 0 is a quantity.
    bool controllaSalvataggio() override;

private:
    TipoRiga m_tipo;
};

} // namespace acquisti
