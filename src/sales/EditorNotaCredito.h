// `EditorNotaCredito` (`TfrmNotaCredito`, help 5700, an `EditorDocumento` on `TableNotaCredito`
// with `TableNCRighe` and the instalments as `DatiCollegati`): "Testata" (date, number, typed
// series, flags, progressives, customer with pick/open/add, the "Pagamenti" group with bank, method
// and instalment grid, totals, "Importa Righe", "Trova Fattura" and the reference's three texts),
// "Righe", "Accompagnatoria", "Allegati", "Altro". Its own `spdSalvaClick` (hiding the family's)
// checks date, payment method, number, customer in this order (caption "Messaggio di errore", page
// "Testata", focus) and writes only a modified note (stored as its kind) through the frame's
// `salvaSeModificato`, as the supplier credit note does. The
// payment-method pick and the customer pick store the header without checks and rebuild the
// schedule (`generaScadenze`, credit-note kind; paid instalments asked before), then mark the note
// modified; the customer pick rebuilds in every case. The totals (`SpeedButton10Click`: the frame's
// `aggiornaDocumento({})`, header posted with the totals and instalments updated in one
// transaction) mark the note modified. A page change only warns ("Messaggio di Avviso!!", the rows
// group hidden): no header id, no number, no date, no customer (the fourth message names the
// customer); it never saves. "Trova Fattura" fills `TableTrovaFattura` with the customer's invoices
// of every year (`ID`, `Data`, `Numero`, `Serie`, `TotaleFattura`, `Cliente`, `Cliente_ID`), shows
// `frmTrovaFattura` through the registry (disabled until it exists) and on a choice
// (`RicercaAnnullata` false) stores the header and the reference through the frame's
// `trovaRiferimento` (a finder left without a choice changes nothing). "Importa Righe" is the
// frame's `importaRighe`.
// "Stampa" posts without checks and prints code 4. Rows from the price list (`Righe::NotaCredito`)
// are followed by the totals and the row editor on the last row (the price list left with its seven
// search boxes empty); the special rows are stored with
// the totals and instalments before the row editor opens. Grid layouts "frmNotaCreditoDBGrid1" and "frmNotaCreditoDBGrid3".
#pragma once
// The sales credit-note editor: one credit note of TableNotaCredito (its header), its rows
// (TableNCRighe), instalments, attachments and transport data, and the invoice it corrects.
// The credit-note list shows it modally on the credit note it has made current and whose side
// datasets it has re-pointed.
//
// It is the invoice editor's twin with its own differences: the order of the save's checks, a
// save that writes only what was modified, a customer pick that always rebuilds the schedule,
// totals that mark the credit note modified, a page change that warns and never saves.
//
// The class is implemented in two files: the header page, the checks, the save, the reference
// invoice and the ways out (EditorNotaCredito.cpp); the rows page, the totals and the side
// pages (EditorNotaCreditoPagine.cpp).
#include "sales/EditorVendita.h"

class TfrmNotaCredito : public vendite::EditorVendita {
    Q_OBJECT
public:
    explicit TfrmNotaCredito(QWidget *parent = nullptr);

    // ---------------------------------------------------------------- header, save, ways out
    // "Testata" (DBEdit2, the number, is the family's member).
    ui::DBEdit *DBEdit1;                     // Data
    ui::DBEdit *DBEdit3;                     // Serie (typed)
    ui::DBLookupComboBox *DBLookupComboBox3; // Cliente
    QToolButton *SpeedButton7;               // pick the customer from the list
    QToolButton *SpeedButton4;               // open the customer
    QToolButton *SpeedButton2;               // add a customer
    QGroupBox *GroupBox1;                    // Pagamenti
    QToolButton *SpeedButton1;               // open the bank
    QToolButton *SpeedButton3;               // add a bank
    QToolButton *SpeedButton5;               // open the payment method
    QToolButton *SpeedButton6;               // add a payment method
    ui::DBEdit *TotImp;
    ui::DBEdit *TotImposta;
    ui::DBEdit *TotFattura;
    QPushButton *btnImporta;                 // Importa Righe
    QPushButton *Button3;                    // Trova Fattura
    ui::DBText *DBText1;                     // Fattura di Riferimento (NCFattNumRif)
    ui::DBText *DBText2;                     // Serie (NCFatSerieRif)
    ui::DBText *DBText3;                     // Data (NCFattDataRif)
    // "Altro".
    ui::DBEdit *DBEdit5;                     // Causale
    ui::DBCheckBox *DBCheckBox4;             // Scissione pagamenti
    ui::DBEdit *DBEdit14;                    // Note
    // Tool bar.
    QToolButton *spdFatturaElettronica;
    QToolButton *SpeedButton8;               // Stampa
    QToolButton *SpeedButton10;              // hidden "Totali"

public Q_SLOTS:
    // The checks (date, payment method, number, customer, in this order) unless saving without
    // them, then, only when the credit note was modified, the header stored.
    void spdSalvaClick() override;
    void spdIndietroClick() override;
    // The payment method was chosen: header and schedule stored together, the credit note left
    // marked modified.
    void DBLookupComboBox6Click();
    // The customer was chosen (Table7 stands on it): name, split payment, format, its method
    // when it has one; the schedule is rebuilt in every case.
    void DBLookupComboBox3Click();
    void SpeedButton7Click();
    void DBLookupComboBox3KeyDown();
    // Warns when the credit note before this number, in the date's year, has a later date.
    void VerificaDataPrecedente();
    // "Trova Fattura": the invoice the credit note corrects, among its customer's.
    void Button3Click();
    // "Importa Righe": the referenced invoice's rows copied into the credit note.
    void btnImportaClick();
    void SpeedButton8Click();
    // "Esporta xml": the checks, the save, the FatturaPA file of the stored credit note (EsportazioneXml.cpp).
    void spdFatturaElettronicaClick();
    void PageControl1Change() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void creaBarra();
    void creaTestata();
    void creaAltro();
    void eccezioniEditing();

    // ---------------------------------------------------------------- rows, totals, side pages
public:
    QGroupBox *GroupBox2 = nullptr;                // the rows group of page "Righe"
    QToolButton *SpeedButton11 = nullptr;          // Spese di Trasporto
    QToolButton *SpeedButton25 = nullptr;          // Spese di Incasso
    ui::DBGrid *DBGrid1 = nullptr;                 // the rows, on TableNCRighe
    ui::DBText *DBText4 = nullptr;                 // Totale nota di Credito
    // Page "Accompagnatoria" (the rest is the sales editors').
    QToolButton *SpeedButton9 = nullptr;  // "+" Porto

public Q_SLOTS:
    // The totals from the stored rows, stored (no checks) with the instalments updated; the
    // credit note is then marked modified. Every change of the rows ends with it.
    void SpeedButton10Click();
    void spdInserisciDettClick();
    void SpeedButton11Click();
    void SpeedButton25Click();
    void spdArticoloNonArchivioClick();
    void DBGrid1TitleClick(const QString &campo);
    void SpeedButton9Click();

private:
    void creaPaginaRighe();
    void creaPaginaAccompagnatoria();

protected:
    // After any change of the rows "Indietro" saves with the checks.
    void dopoAggiornamento(bool salvato) override;
};

inline TfrmNotaCredito *frmNotaCredito = nullptr;
