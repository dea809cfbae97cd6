// `TfrmPreventivi` (a `vendite::EditorVendita` without payments) rows page
// (`EditorPreventivoRighe.cpp`): the frame's rows page (`creaPaginaRighe` of its `paginaRighe`
// declaration: group `GroupBox1`, which the header's checks hide, "Eimina", "Supplementi",
// "Tariffa", "Articolo non in archivio", "Avanti", layout "frmPreventivi_Griglia" declared with
// `forms::dichiaraGriglia`, the question "Sei sicuro di voler eliminare la riga?"), "Totale
// Preventivo" in bold between the tool bar and the grid, the tariff buttons as on the invoice.
// "Articolo non in archivio" and "Avanti" stay off while the row editor
// `frmModificaPreventiviRighe` is not created. Rows from the price list take the header's CURRENT
// customer and date (`righeDaTariffePreventivo`); every action on the rows, the free row
// (`rigaLiberaPreventivo`) included, is one transaction with the quote's totals through the frame's
// `aggiornaDocumento` over `documenti::salvaRighe`, the row editor's included (the row
// core's save). The customer pick takes only the customer's key and name. Tests:
// tests/sales/tst_grigliapreventivi, tst_righepreventivo, tst_preventivointero over
// `FixturePreventivi`; tests/forms `TestNucleoDocumenti` (the quote's rows in the core's tables).
#pragma once
// The quote editor: one quote of Table16 (its header page) and its rows (Table11) with the
// quote's totals. The quote list shows it modally on the quote it has made current and whose
// rows it has re-pointed.
//
// The class is implemented in two files: the header page, the checks, the save, the seizure
// link and the print (EditorPreventivo.cpp); the rows page and the totals
// (EditorPreventivoRighe.cpp).
#include "sales/EditorVendita.h"

#include <functional>

class TfrmPreventivi : public vendite::EditorVendita {
    Q_OBJECT
public:
    explicit TfrmPreventivi(QWidget *parent = nullptr);

    // ---------------------------------------------------------------- header, save, ways out
public:
    // "   Testata   " (DBEdit2, the quote number, is the family's member).
    ui::DBCheckBox *DBCheckBox1;              // Fatturato
    ui::DBEdit *DBEdit3;                      // Data
    ui::DBLookupComboBox *DBLookupComboBox2;  // Cliente
    QToolButton *SpeedButton9;                // new customer
    QToolButton *SpeedButton8;                // open the customer
    QToolButton *SpeedButton7;                // choose the customer from the list
    ui::DBLookupComboBox *DBLookupComboBox8;  // Tipo Fatturazione
    ui::DBLookupComboBox *DBLookupComboBox3;  // Tariffa
    ui::DBEdit *DBEdit7;                      // Targa
    QToolButton *btnSequestri;                // plate and dates from a seizure
    ui::DBEdit *DBEdit8;                      // Data ingresso
    ui::DBEdit *DBEdit9;                      // Data uscita
    ui::DBEdit *DBEdit10;                     // GG
    QPushButton *Button1;                     // Calcola
    ui::DBEdit *DBEdit11;                     // Procedura Penale
    ui::DBEdit *DBEdit12;                     // Gip
    ui::DBLookupComboBox *DBLookupComboBox1;  // Personale
    QToolButton *SpeedButton5;                // new staff member
    QToolButton *SpeedButton1;                // open the staff member
    ui::DBEdit *DBEdit5;                      // Totale Imponibile
    ui::DBEdit *DBEdit4;                      // Totale Imposta
    ui::DBEdit *DBEdit1;                      // Totale Preventivo
    ui::DBEdit *DBEdit6;                      // Note
    // Tool bar.
    QToolButton *SpeedButton3;                // Stampa

public Q_SLOTS:
    // The customer chosen in the lookup (Table7 stands on it): its id and document name.
    void DBLookupComboBox2Click();
    // Backspace/Delete emptied the customer: its name goes with it.
    void DBLookupComboBox2KeyDown();
    // The customer chosen in the customers' list: the same id and document name as the lookup.
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    // The staff member's detail, a new staff member (the quote's is not changed).
    void SpeedButton1Click();
    void SpeedButton5Click();
    // Plate and dates from a seizure picked in the seizures' list; no pick changes nothing.
    void btnSequestriClick();
    // "Calcola": the days between entry and exit, both counted.
    void Button1Click();
    // Prints the quote (a changed quote is stored first, without the checks).
    void SpeedButton3Click();
    // The rows page is reached only by a stored quote with a customer and a number.
    void PageControl1Change() override;

protected:
    // A new quote abandoned: the quote list deletes it with its rows.
    bool eliminaInserimento() override;
    // The typed dates must be dates (after the required fields).
    bool controllaSalvataggio() override;

private:
    void creaBarra();
    void creaTestata();
    // The editing behaviour's exceptions: lookups that do not navigate, a check box that does
    // not mark the quote modified.
    void eccezioniEditing();
    // The typed dates that are no dates: the first is said, with the focus on it. False then.
    bool dateValide();

    // ---------------------------------------------------------------- rows page and totals
public:
    class QGroupBox *GroupBox1 = nullptr;           // the rows page's content; the header checks hide it
    class QLabel *lblTotalePreventivo = nullptr;    // "Totale Preventivo"
    QLabel *DBTextTotale = nullptr;                 // TotalePreventivo of Table16
    QToolButton *SpeedButton4 = nullptr;            // "Supplementi"
    ui::DBGrid *DBGrid1 = nullptr;                  // the rows, on Table11

public Q_SLOTS:
    // The quote's totals from its stored rows, stored in the quote with what the header holds
    // (no checks, DatiModificati left as it is).
    void RicalcolaTotaliPreventivo();
    // Rows from tariffs picked in the price list; "Supplementi" offers the supplements only.
    void spdInserisciDettClick();
    void SpeedButton4Click();
    // The row "Articolo non in archivio", stored with the totals and then completed in the row
    // editor (or removed there with "Annulla").
    void spdArticoloNonArchivioClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(const QString &campo);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void creaPaginaRighe();
};

inline TfrmPreventivi *frmPreventivi = nullptr;
