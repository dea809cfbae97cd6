// `EditorFattura` (the header's third of `TForm7`, help 5500): the tool bar (prima nota, Stampa,
// Esporta xml, the hidden totals' "Salva"; a button whose slot is not built is disabled), "Testata"
// in two columns (the family's declarations, `masterdata::dueColonne`), the "Pagamenti" group
// (`vendite::EditorConScadenze::aggiungiPagamenti`: bank, payment method, the instalment grid
// with its buttons and menu on "Form7_DBGrid3"), the seizure button beside "Data uscita", "Altro"
// in `GroupBox7`. The save is the family's with the four required
// fields in the program's order (the customer keeps the focus where it was), `primaDiSalvare`
// writing `ConaiAssolto` and `Carico` false. The payment-method choice saves without checks and
// then rebuilds the schedule (`scadenze::generaScadenze`), asking before paid instalments are
// discarded; the customer choice copies name, split payment and format and, with the customer's
// method, runs it. Backspace/Delete in the lookups clears their columns (the bank also from the
// instalments, the method deletes the instalments through `scadenze::eliminaScadenze`, asking
// before paid ones go; the series is no change of the invoice). Leaving the date, number or series
// of a changed invoice runs `VerificaDataPrecedente` (a warning only). "Calcola" counts both days.
// A page change saves a changed invoice; a failed save hides the group boxes of the other pages and
// brings "Testata" back. "Stampa" posts a changed invoice without checks (the flag stays) and
// prints code 8. Number boxes take only digits (amounts a decimal separator too). The lookups
// "Cliente", "Tipo Fatturazione", "Tariffa", "Luogo di fermo" and "Destinazione" keep their keys
// (no Enter/Up/Down navigation); "Scissione pagamenti" does not mark the invoice modified.
//
// `EditorFatturaPagine` (the third file of `TForm7`): the seizure button `btnSequestri` (plate and
// dates through `daSequestro`, the seizure's number as the customer order when there is none); the
// pages "Ordini" (`GroupBox3`, `vendite::gruppoConBarra`), "Accompagnatoria" (`GroupBox4`, four
// lookups on `Table3`), "Importazioni" (`GroupBox6`) and "Allegati" (`GroupBox8`);
// `ricaricaPreventivi()`. "prima nota" is the frame's (`Tipo::primaNota` '1'). The quote import and
// its undo are the `PreventiFattura` services run inside the frame's `aggiornaDocumento`, so the rows,
// the quote's mark, the totals and the instalments are one transaction; the instalment delete is
// `eliminaScadenza`. Forms of other
// folders (`frmScadenziarioDettaglio`, `frmGrigliaSequestri`, `frmGrigliaPersonale`,
// `frmPersonaleDettaglio`) and `CassaDettaglio` are reached through the registry by name; each
// showing of the editor disables the buttons whose form is not created, so no instalment is stored
// that no detail can show. The carriage-term and appearance "+" begin a blank row and show their
// form on it (`frmPorto` saves on "Indietro", `frmAspetto` with "salva"); the lookup then offers
// the new term. `ModificaOrdiniClienti` (`frmModificaOrdiniClienti`, "Ordini Clienti") and
// `ModificaAllegati` (`frmModifica_Fattura_Allegati`, "Allegati", help 800) are details on
// `TableOrdiniClienti` and `TableFatturaAllegati`. A new order is stored marked modified, so
// "Indietro" completes it or keeps the form open until "Annulla" removes it; an order's date box
// holding a text that is no date counts as a missing date (the field would refuse it and the old
// date be stored); a new attachment shown with `mostraNuovo()` and left with "Indietro" before
// anything was typed or chosen is deleted again, so no attachment without name and path is left for
// the e-invoice export. The credit note's "Aggiungi" shows "Annulla" as the invoice's does: the
// credit note's own description gives none, and an attachment begun with a name but no file to give
// would be a dead end otherwise. Tests: tests/sales/tst_paginefattura and tst_ordiniallegati
// (`FixturePagine`: the small archive, the side datasets pointed at an invoice, and a stand-in
// instalment detail registered only while the program has none).
//
// `TForm7` rows page (`EditorFatturaRighe.cpp`): the frame's rows page declared in `tipoFattura`
// (`GroupBox2`, "Elimina", "Aggiungi Supplemento", "Aggiungi Tariffa", "Spese di Trasporto", "Spese
// di Incasso", "Articolo non in archivio", "Modifica", `DBGrid2` on `Source4`, layout
// "Form7_DBGrid2"), the tariff buttons `SpeedButton15`/`SpeedButton14` and the sales editors'
// price-list pick and special rows (`vendite::EditorVendita`). `SpeedButton3Click` (the totals) is
// the frame's `aggiornaDocumento({})`: totals and instalments stored together.
#pragma once
#include <functional>
// The sales-invoice editor: one invoice of Table3 (its header on seven pages), its rows (Table4),
// instalments, customer orders, quote links and attachments. The invoice list shows it modally
// on the invoice it has made current and whose side datasets it has re-pointed.
//
// The class is implemented in three files: the header page, the checks, the save and the ways
// out (EditorFattura.cpp); the rows page and the totals (EditorFatturaRighe.cpp); the
// instalment grid and the side pages (EditorFatturaPagine.cpp).
#include "sales/EditorVendita.h"

class TForm7 : public vendite::EditorVendita {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);

    // ---------------------------------------------------------------- header, save, ways out
public:
    // "Testata" (DBEdit2, the invoice number, is the family's member).
    ui::DBEdit *DBEdit1;                      // Data di emissione
    ui::DBLookupComboBox *DBSerie;            // Serie
    ui::DBLookupComboBox *DBLookupComboBox8;  // Tipo Fatturazione
    ui::DBLookupComboBox *DBLookupComboBox2;  // Cliente
    QToolButton *SpeedButton2;                // "+" customer
    QToolButton *SpeedButton4;                // edit customer
    QToolButton *SpeedButton5;                // pick the customer from the list
    ui::DBEdit *DBEdit4;                      // Targa
    ui::DBLookupComboBox *DBLookupComboBox5;  // Tariffa
    ui::DBEdit *DBEdit6;                      // Data ingres.
    ui::DBEdit *DBEdit7;                      // Data uscita
    ui::DBLookupComboBox *DBLookupComboBox13; // Luogo di fermo
    QToolButton *SpeedButton13;
    QToolButton *SpeedButton12;
    ui::DBLookupComboBox *DBLookupComboBox12; // Destinazione
    QToolButton *SpeedButton17;
    QToolButton *SpeedButton16;
    ui::DBEdit *DBEdit8;                      // Km
    ui::DBEdit *DBEdit9;                      // GG
    class QPushButton *Button1;               // Calcola
    ui::DBEdit *TotImp;
    ui::DBEdit *TotImposta;
    ui::DBEdit *TotFattura;
    QGroupBox *GroupBox1;                     // Pagamenti
    QToolButton *SpeedButton11;               // Banca
    QToolButton *SpeedButton10;
    QToolButton *SpeedButton9;                // Modalità pagamento
    QToolButton *SpeedButton8;
    // "Altro".
    QGroupBox *GroupBox7;
    ui::DBEdit *DBEdit5;                      // Causale
    ui::DBCheckBox *DBCheckBox4;              // Scissione pagamenti
    ui::DBCheckBox *DBCheckBox1;              // Pagamento depositato
    ui::DBCheckBox *chkConaiAssolto;          // Contributo Conai Assolto
    ui::DBEdit *DBEdit3;                      // Note
    // Tool bar.
    QToolButton *spdStampa;
    QToolButton *spdFatturaXml;
    QToolButton *SpeedButton3;                // hidden: recomputes the totals

public Q_SLOTS:
    // The payment method was chosen (also by the customer choice): the invoice stored without
    // its checks with its schedule rebuilt, one transaction.
    void DBLookupComboBox6Click();
    // The customer was chosen (Table7 stands on it): its name, split payment, transmission
    // format and, when it has one, its payment method with the schedule rebuilt.
    void DBLookupComboBox2Click();
    // Picks the customer from the customers' list; no pick changes nothing.
    void SpeedButton5Click();
    // Backspace/Delete emptied the customer: the columns that go with it.
    void DBLookupComboBox2KeyDown();
    // Warns when the invoice before this number, in the date's year, has a later date.
    void VerificaDataPrecedente();
    // "Calcola": the days between entry and exit, both counted.
    void Button1Click();
    void spdStampaClick();
    // "Esporta xml": the checks, the save, the FatturaPA file of the stored invoice (EsportazioneXml.cpp).
    void spdFatturaXmlClick();
    void PageControl1Change() override;

protected:
    void primaDiSalvare() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void creaTestata();
    void creaAltro();
    void creaBarra();
    // The editing behaviour's exceptions: lookups that do not navigate, a check box that does
    // not mark the invoice modified.
    void eccezioniEditing();
    bool m_modificatiPrimaDelTasto = false;

    // ---------------------------------------------------------------- rows page and totals
public:
    // (the class keys declare the Qt classes this section alone uses)
    QGroupBox *GroupBox2 = nullptr;
    QToolButton *spdInserisciSupplementi = nullptr; // "Aggiungi Supplemento"
    QToolButton *SpeedButton1 = nullptr;            // "Spese di Trasporto"
    QToolButton *SpeedButton25 = nullptr;           // "Spese di Incasso"
    ui::DBGrid *DBGrid2 = nullptr;                  // the rows, on Table4

public Q_SLOTS:
    // Recomputes the totals from the stored rows, stores them (no checks, DatiModificati left
    // as it is) and updates the instalments. Every change of the rows ends with it.
    void SpeedButton3Click();
    // Rows from tariffs picked in the price list; "Supplemento" offers the supplements only.
    void spdInserisciDettClick();
    void spdInserisciSupplementiClick();
    // The special rows, each stored and then completed in the row editor (or cancelled there).
    void SpeedButton1Click();
    void SpeedButton25Click();
    void spdArticoloNonArchivioClick();
    void DBGrid2DblClick();
    void DBGrid2TitleClick(const QString &campo);

private:
    // Lays the rows page (group GroupBox2) on the page being built.
    void creaPaginaRighe();

    // ---------------------------------------------------------------- instalments and side pages
public:
    // The page "Importazioni" was selected after a save: the customer's quotes not yet invoiced.
    void ricaricaPreventivi();
    // After an import or its undo: the quotes, the invoice's links and the choice read again.
    void rileggiPreventivi();

    // The seizure the invoice bills: made here beside the instalment buttons; the header page
    // moves it beside "Data uscita".
    QToolButton *btnSequestri = nullptr;
    // Page "Ordini".
    QGroupBox *GroupBox3 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    QToolButton *SpeedButton7 = nullptr;  // Elimina
    QToolButton *SpeedButton18 = nullptr; // Aggiungi
    QToolButton *SpeedButton20 = nullptr; // Modifica
    ui::DBGrid *DBGrid1 = nullptr;
    // Page "Accompagnatoria" (the rest is the sales editors').
    QToolButton *SpeedButton6 = nullptr;  // "+" Porto
    // Page "Importazioni".
    QGroupBox *GroupBox6 = nullptr;
    ui::DBLookupComboBox *DBLookupComboBox3 = nullptr; // the quotes, bound to no column
    ui::DBGrid *DBGrid5 = nullptr;
    QToolButton *BitBtn1 = nullptr; // Elimina Riga

public Q_SLOTS:
    void btnSequestriClick();
    void SpeedButton18Click();
    void SpeedButton20Click();
    void DBGrid1DblClick();
    void SpeedButton7Click();
    void DBGrid1TitleClick(const QString &campo);
    // A pick in any of the four transport lookups.
    void DBLookupComboBox7Click();
    // Backspace or Delete emptied a transport lookup (the control has cleared its column).
    void DBLookupComboBox7KeyDown();
    void DBLookupComboBox9KeyDown();
    void DBLookupComboBox11KeyDown();
    void DBLookupComboBox10KeyDown();
    void SpeedButton6Click();
    // A quote was picked on "Importazioni": its rows are copied into the invoice, with the
    // totals and instalments (one transaction); "Elimina Riga" undoes one import the same way.
    void DBLookupComboBox3Click();
    void BitBtn1Click();

private:
    // The side pages, each laid on the page being built: "Ordini" (GroupBox3), "Accompagnatoria"
    // (GroupBox4), "Importazioni" (GroupBox6), "Allegati" (GroupBox8).
    void creaPaginaOrdini();
    void creaPaginaAccompagnatoria();
    void creaPaginaImportazioni();
    // Each showing: the buttons that reach forms not in this program yet stay off.
    void abilitaPulsantiPagine();
};

inline TForm7 *Form7 = nullptr;
