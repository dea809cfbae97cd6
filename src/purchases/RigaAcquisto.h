#pragma once
// What the row editors of the purchase documents (purchase-invoice rows, supplier credit-note
// rows) add to the row-editor core: four cascaded discounts, the net shown, the total with VAT
// from them, the account, and the fields a kind declares it has (delivery document and
// imputation, vehicle and kilometres, notes). Each kind declares its dataset, fields and texts.
#include "forms/RigaDocumento.h"
#include "purchases/services/Righe.h"

namespace db {
class Query;
}

namespace ui {
class DBCheckBox;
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
        bool descrizioneSuPiuRighe = false; // the description in a multi-line box, else on one line
        bool prezzoDaImponibile = false;    // "=" beside "Imponibile" too: the unit price from the net
        bool documentoDiTrasporto = true;   // the delivery document, its date and the imputation
        bool vettura = true;                // the vehicle and the kilometres
        bool note = false;                  // a "Note" box
        QString etichettaConto = QStringLiteral("Conto");
    };

    explicit RigaAcquisto(TipoRiga tipo, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;                     // Codice
    ui::DBEdit *DBEdit15;                    // Numero di riga
    ui::DBEdit *DBEdit1 = nullptr;           // Descrizione on one line
    ui::DBMemo *DBMemo1 = nullptr;           // Descrizione on several lines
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
    // "IVA in scissione": the row's VAT is split (the company pays it to the tax authority); a
    // row from a supplier's file keeps what the file says.
    ui::DBCheckBox *DBCheckBoxScissione = nullptr;

protected:
    // The row's VAT-included total column, as its kind declares it.
    QString campoTotale() const;
    // The row's values as they stand, an empty one read as 0 (the quantity as
    // `quantitaMancante`).
    static ValoriRiga valori(db::Query *q, double quantitaMancante = 0);
    // The net and the total from what the row holds; the row counts as modified.
    void ricalcola() override;
    void scriviImporti() override;
    double prezzoDaFinale(double finale) const override;
    // The one check: price, rate and account may be empty, and 0 is a quantity.
    bool controllaSalvataggio() override;
    void showEvent(QShowEvent *e) override;

private:
    TipoRiga m_tipo;
};

} // namespace acquisti
