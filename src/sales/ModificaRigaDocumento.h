// `ModificaRigaDocumento` is the row editor both sales row editors are: a `forms::RigaDocumento`
// whose kind (`TipoRiga`: detail config, rows' key, VAT key column, the "Calcola"/unit buttons,
// the staff and account captions, whether the computed gross always marks the row modified and
// whether a failed check focuses its field, the document editor) declares the twins' differences.
// The save writes the row's net and gross (`vendite::importiRiga`) and stores the row through the
// editor's `aggiornaDocumento`, so row, totals and instalments are one transaction for both
// kinds; "Annulla" of a new row deletes it the same way.
#pragma once
// What the row editors of the sales documents (invoice, credit note) add to the row-editor
// core: the unit, staff, vehicle and account lookups, the period and the administration's
// reference, the gross at the row's rate, the four checks of the save. Each kind declares its
// differences.
#include "forms/RigaDocumento.h"

class QStatusBar;

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
} // namespace ui

class ModificaRigaDocumento : public forms::RigaDocumento {
    Q_OBJECT
public:
    struct TipoRiga : forms::RigaDocumento::TipoRiga {
        explicit TipoRiga(forms::RigaDocumento::TipoRiga riga) : forms::RigaDocumento::TipoRiga(std::move(riga)) {}
        // "Calcola" beside the quantity (the quantity from the kilometres), and the open and
        // add buttons beside the unit.
        bool pulsantiQuantitaUnita = false;
        QString etichettaAutista; // "Autista", "Trasportatore"
        QString apriAutista;
        QString aggiungiAutista;
        QString etichettaConto;   // "Conto", "Contabilità conto"
        // The gross computed marks the row modified even when it did not change.
        bool calcoloModifica = false;
        // A failed check of quantity, price or rate puts the focus in that field.
        bool fuocoSulCampo = false;
    };

    explicit ModificaRigaDocumento(TipoRiga tipo, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit1;                     // "Codice"
    ui::DBEdit *DBEdit3;                     // "Numero di riga"
    ui::DBMemo *DBMemo1;                     // "Descrizione"
    ui::DBEdit *DBEdit4;                     // "Quantità"
    QPushButton *Button1 = nullptr;          // "Calcola": the quantity from the kilometres
    ui::DBLookupComboBox *DBLookupComboBox2; // "Unità di misura"
    QToolButton *SpeedButton1 = nullptr;     // opens the unit
    QToolButton *SpeedButton2 = nullptr;     // adds a unit
    // DBEdit6 ("Valore Unitario") and DBLookupComboBox1 ("Aliquota Iva") are the core's.
    ui::DBEdit *DBEdit7;                     // "Sconto"
    ui::DBEdit *DBEdit8;                     // "Valore Totale", with the core's BitBtn1 ("=")
    ui::DBLookupComboBox *DBLookupComboBox3; // the driver or carrier
    QToolButton *SpeedButton3;               // adds a staff member
    QToolButton *SpeedButton4;               // opens the staff member
    ui::DBLookupComboBox *DBLookupComboBox4; // "Mezzo"
    QToolButton *SpeedButton6;               // adds a vehicle
    QToolButton *SpeedButton5;               // opens the vehicle
    ui::DBLookupComboBox *DBLookupComboBox5; // the account, with the core's SpeedButton14
    ui::DBEdit *DBEdit9;                     // "Data Inizio"
    ui::DBEdit *DBEdit10;                    // "Data Fine"
    ui::DBEdit *DBEdit11;                    // "Rif. Amministraz."
    QStatusBar *StatusBar1;

protected:
    // The gross total from quantity, price, discount and VAT rate.
    void ricalcola() override;
    void scriviImporti() override;
    bool controllaSalvataggio() override;
    // As the row alone is stored, the row stays in edit once stored with its document.
    bool salvaRiga() override;

private:
    TipoRiga m_tipo;
};
