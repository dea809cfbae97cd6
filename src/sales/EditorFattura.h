// `TForm7` (`EditorFattura`, help 5500): the sales invoice's declaration on the sales base
// (`vendite::EditorVendita`, frame `forms::EditorDocumento`) and its own behaviour, in three files.
//
// `EditorFattura.cpp`: the kind (`tipoFattura`: header `Table3`, rows `Table4` by `Idx`, the
// instalments "F", cash-book row "1", the rows page, "Annulla" through the list), the tool bar
// (prima nota, Stampa code 8, Esporta xml, the hidden totals' button), "Testata" in two columns,
// the "Pagamenti" group (`aggiungiPagamenti`, grid layout "Form7_DBGrid3"), "Altro" in
// `GroupBox7`. The save is the family's: the four required fields in the program's order,
// `primaDiSalvare` writing `ConaiAssolto` and `Carico` false. The payment method chosen stores
// header and schedule in one service call (`cambiaPagamento`, paid instalments asked about
// first); a customer chosen copies name, split payment and format and, with the customer's
// method, runs it; Backspace/Delete in the method empties it (`svuotaPagamento`). Leaving the
// date, number or series of a changed invoice runs `VerificaDataPrecedente` (a warning only).
// "Calcola" counts both days. A page change saves a changed invoice; a failed save hides the
// other pages' groups and brings "Testata" back. "Scissione pagamenti" does not mark the invoice
// modified; "Cliente", "Tipo Fatturazione", "Tariffa", "Luogo di fermo" and "Destinazione" keep
// their keys (no Enter/Up/Down navigation).
//
// `EditorFatturaPagine.cpp`: the seizure button `btnSequestri` (plate and dates through
// `daSequestro`, the seizure's number as the customer order when there is none); the pages
// "Ordini" (`GroupBox3`), "Accompagnatoria" (`GroupBox4`), "Importazioni" (`GroupBox6`: the quote
// import and its undo, the `PreventiFattura` services run inside the frame's `aggiornaDocumento`,
// so the rows, the quote's mark, the totals and the instalments are one transaction;
// `ricaricaPreventivi()`) and "Allegati" (`GroupBox8`). Buttons whose form the program has not
// created are off at each showing, so no instalment is stored that no detail can show. Tests:
// tests/sales/tst_paginefattura and tst_ordiniallegati.
//
// `EditorFatturaPagine.cpp`: the seizure button `btnSequestri` (plate and dates through
// `daSequestro`, the seizure's number as the customer order when there is none); the pages
// "Ordini" (`GroupBox3`), "Accompagnatoria" (`GroupBox4`), "Importazioni" (`GroupBox6`: the quote
// import and its undo through the `PreventiFattura` services, `ricaricaPreventivi()`) and
// "Allegati" (`GroupBox8`). Buttons whose form the program has not created are off at each
// showing, so no instalment is stored that no detail can show. Tests:
// tests/sales/tst_paginefattura and tst_ordiniallegati.
//
// `EditorFatturaRighe.cpp`: the rows page declared in `tipoFattura` (`GroupBox2`, its buttons
// taken by name, `DBGrid2` on `Source4`, layout "Form7_DBGrid2"), the tariff buttons and the sales
// editors' price-list pick and special rows. `SpeedButton3Click` (the totals) is the frame's
// `aggiornaDocumento({})`: totals and instalments stored together.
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
