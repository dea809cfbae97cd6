// `TfrmModificaPreventiviRighe` (`ModificaPreventiviRighe`, help 4800, "Modifica Righe
// Preventivi"): a `forms::RigaDocumento` on `Table11`'s current row (caption "Messaggio di avviso"), shown by
// the quote editor through the registry (`mostra(true)` with `DatiModificati` set for a new free
// row). The final price while typing (leaving quantity, price, discount or VAT, only with a rate
// and a price) uses the row's rate with its decimals and gives no VAT to an amount of 0 or less;
// "=" the unit price from the final price (`PrezzoUnitarioDaTotale`). The save requires quantity,
// unit price and rate by the text shown (focus on the field; 0 passes), then valid period dates,
// writes `TotaleImponibile` and `ValoreTotale` to the cent (`TotaleRigaNetto`, `TotaleRigaIvato`,
// the rate as stored), then stores the row with its quote through the core
// (`EditorDocumento::salvaRigaCorrente`): the row, the header and the quote's totals are one
// transaction (a quote deleted elsewhere or a refused post is said once, after the rollback, and
// the row keeps what was typed), then emits `rigaSalvata()`. The lookups keep their keys; Backspace
// in "Aliquota Iva" empties the rate with its row. "Annulla" deletes the new row (`Id`) the same
// way (`eliminaRigaCorrente`: the totals it leaves are those of the stored rows). The description
// is edited whole while the grid's hook shows 100 characters. Tests:
// tests/sales/tst_editorpreventivo (the header, and `TestStampaPreventivo`: the quote printed
// through "Stampa" in export mode in each quote layout, portrait and landscape, read back with
// `pdftotext`) and tst_modificapreventivirighe.
#pragma once
// The quote row editor: the row of the quote editor's rows (the shared Table11) that is
// current, edited in place, on the row-editor core. It adds the unit, the department, the
// period and the administration's reference; the final price gets no VAT on a row whose net
// is not above 0, and the checks are on the texts shown. A save stores the row, the quote
// editor's header and the quote's totals in one transaction (the row core's save);
// "Annulla" of a new row deletes it the same way.
#include "forms/RigaDocumento.h"

class QStatusBar;

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
} // namespace ui

class TfrmModificaPreventiviRighe : public forms::RigaDocumento {
    Q_OBJECT
public:
    explicit TfrmModificaPreventiviRighe(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;                     // "Codice"
    ui::DBEdit *DBEdit7;                     // "Numero di riga"
    ui::DBMemo *DBMemo1;                     // "Descrizione"
    // "Quantità" is the family's DBEdit2 (the column Um).
    ui::DBLookupComboBox *DBLookupComboBox3; // "Unità di misura"
    QToolButton *SpeedButton16;              // adds a unit
    QToolButton *SpeedButton17;              // opens the chosen unit
    // DBEdit6 ("Valore Unitario"), DBLookupComboBox1 ("Aliquota Iva"), BitBtn1 and Calcolo
    // are the core's.
    ui::DBEdit *DBEdit5;                     // "Sconto"
    ui::DBEdit *DBEdit4;                     // "Valore Totale"
    ui::DBEdit *DBEdit3;                     // "Reparto"
    ui::DBEdit *DBEdit1;                     // "Data Inizio"
    ui::DBEdit *DBEdit9;                     // "Data Fine"
    ui::DBEdit *DBEdit10;                    // "Rif. Amministraz."
    QStatusBar *StatusBar1;

Q_SIGNALS:
    // A save passed its checks and stored the row.
    void rigaSalvata();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool controllaSalvataggio() override;
    // The final price from quantity, price, discount and VAT rate; an amount of 0 or less gets
    // no VAT here.
    void ricalcola() override;
    void scriviImporti() override;
    void dopoSalva() override;
};

inline TfrmModificaPreventiviRighe *frmModificaPreventiviRighe = nullptr;
