// `Sequestri_Dettaglio` (`TfrmSequestri_Dettaglio`, help 8600) is a `DetailForm` on the current row
// of `TableSequestri` (date then number required; "Annulla" through the list): the authority and
// kind lookups copy their names (Backspace/Delete empty both columns), "+" `SpeedButton3` and edit
// `SpeedButton5` reach the authority forms through the registry (the edit saves the seizure first
// and re-reads the register on it afterwards), "Oggi", the data folder through the seams (starting
// at `opzioni.CartellaPredefinitaSequestri`). The document rows: `SpeedButton7`/`SpeedButton8`
// remove a link in the buffer; `SpeedButton4`/`SpeedButton6` save and link the document the
// service names in one transaction (`sequestri::salvaECollega`) or, when there is none, run the quote list's (`frmGrigliaPreventivi`, by name) or
// the invoice list's "Aggiungi" under `DaSequestro` and put the seizure back under the editor;
// (`togliRiferimento` and `collegaDocumento` are the steps the quote's and the invoice's buttons
// share); `SpeedButton9`/`SpeedButton10` fill `TableTrovaFattura` (with `Cliente_ID`; the quotes
// with an empty `Serie`, and the finder's series box hidden) and take a single row at once or the
// finder's choice (`frmTrovaFattura` by name: accepted and `RicercaAnnullata` false; reset with
// `BitBtn3Click`, filter and sort emptied before and after); `SpeedButton1`/`SpeedButton2` print
// codes 5 and 8 under `DaSequestro`. Tests: tests/operations/tst_sequestri (`TestSequestri` on
// `Banco`: a seizure from "Aggiungi" to its invoice through the real invoice list, release and
// delete; the search as a table with bad boxes; the pick from `Form7`; the links; the required
// fields; the authority's save; `TestSequestriStampe`: codes 6, 29, 5 and 8 read with `pdftotext`,
// the plate matching and the menu button on the whole program).
#pragma once
#include "forms/DetailForm.h"
#include "operations/services/Sequestri.h"

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
namespace ui {
class DBText;
}

// The seizure editor: one seizure of the register with its authority, kind, vehicle, release
// and documents folder, and the two rows of buttons that make, find, unlink and print its quote
// and its invoice. It works on the current row of TableSequestri.
class TfrmSequestri_Dettaglio : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmSequestri_Dettaglio(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit21; // Numero
    ui::DBEdit *DBEdit4;  // Lettera
    ui::DBEdit *DBEdit20; // Data
    // Proprietario is the family's DBEdit2.
    ui::DBLookupComboBox *DBLookupComboBox4; // Ente Sequestr.
    QToolButton *SpeedButton3;               // a new authority
    QToolButton *SpeedButton5;               // opens the authority
    ui::DBLookupComboBox *DBLookupComboBox1; // Tipo Sequestro
    ui::DBEdit *DBEdit17; // Modello Veic.
    ui::DBEdit *DBEdit3;  // Matricola
    ui::DBEdit *DBEdit6;  // Targa
    ui::DBCheckBox *DBCheckBox1; // Confisca
    ui::DBEdit *DBEdit18; // Data Dissequ.
    QPushButton *Button1; // "Oggi"
    ui::DBEdit *DBEdit5;  // Cartella Dati
    QToolButton *SpeedButton11; // choose the folder
    QToolButton *SpeedButton12; // open the folder
    ui::DBEdit *DBEdit1;  // Note

    QGroupBox *GroupBox1; // "Preventivo"
    QToolButton *SpeedButton7, *SpeedButton4, *SpeedButton9, *SpeedButton1;
    ui::DBText *DBText1;  // Preventivo_Descrizione
    QGroupBox *GroupBox2; // "Fattura"
    QToolButton *SpeedButton8, *SpeedButton6, *SpeedButton10, *SpeedButton2;
    ui::DBText *DBText2;  // Fattura_Descrizione
    QCheckBox *chkFiltroTarga; // " filtra targa"

public Q_SLOTS:
    void DBLookupComboBox4Click();
    void DBLookupComboBox1Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Button1Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    // Quote: remove the link, make or link, find, print.
    void SpeedButton7Click();
    void SpeedButton4Click();
    void SpeedButton9Click();
    void SpeedButton1Click();
    // Invoice: remove the link, make or link, find, print.
    void SpeedButton8Click();
    void SpeedButton6Click();
    void SpeedButton10Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *e) override;
    // The save's store: the seizure's post, or, while the make-or-link button runs, that with
    // the link in one transaction (`m_collega`).
    bool salvaRiga() override;

private:
    qint64 idSequestro() const;
    // The plate typed; false after the message when it is empty.
    bool controllaTarga();
    // Puts the current seizure back under the editor after a list re-read TableSequestri.
    void ritrova(qint64 id);
    // The finder on TableTrovaFattura: true when a row was taken (the current row).
    bool trova(const QString &sql, bool conSerie);
    // The link to the quote or the invoice (`prefisso` "Preventivo" or "Fattura": its _Id and
    // _Descrizione) emptied in the buffer after `domanda`; true when emptied.
    bool togliRiferimento(const QString &domanda, const char *prefisso);
    // The seizure checked, then saved and linked to its document in one transaction
    // (`sequestri::salvaECollega`: the link only when the seizure stored has none of that kind);
    // without a document the list `nomeLista` makes it from the seizure (under DaSequestro) and
    // the editor stands on the seizure again. The document found is returned (none: not found,
    // not saved, or refused with the database's message shown).
    using Documento = sequestri::Documento;
    std::optional<Documento> collegaDocumento(const char *nomeLista, sequestri::Collegamento tipo);
    // While the make-or-link button runs: the save's store with the link (see salvaRiga).
    std::function<bool(const std::function<bool()> &posta)> m_collega;
};

inline TfrmSequestri_Dettaglio *frmSequestri_Dettaglio = nullptr;
