#pragma once
// What the purchase-document editors share (purchase invoices, supplier credit notes): the
// header of a supplier's document with its registration progressive, supplier, bank, payment
// method and instalments, driver and vehicle, withholding tax, totals and the picture of the
// paper copy; the rows page with its free, transport and collection rows; the cash-book view.
// Each kind declares its datasets, captions, grid keys, row editor and services (TipoAcquisto)
// and overrides only its own differences.
//
// How a list opens an editor: make the document current in the header's dataset (or pass its
// id to apri) and show it; a new document (already stored with its instalments by the list) is
// opened with `nuovo` true: it starts modified, with "Annulla" shown.
#include "forms/EditorDocumento.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Righe.h"
#include "sales/services/Scadenze.h"

#include <QImage>
#include <functional>

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

namespace db {
class Connection;
}

namespace acquisti {

class EditorAcquisto : public forms::EditorDocumento {
    Q_OBJECT
public:
    struct TipoAcquisto {
        // Header dataset, captions, help; rows and instalments; the rows' save (totals and
        // instalments with them).
        forms::EditorDocumento::Tipo documento;
        scadenze::Genere genere = scadenze::Genere::FatturaAcquisto;
        // The form's pointer name: the grid layouts are kept as nome + "_DBGrid1" / "_DBGrid3".
        QString nome;
        // "Fattura di Acquisto" ... as the rows page's guard names the document.
        QString documentoNelMessaggio;
        // The row editor (reached through the registry, by name).
        QString editorRiga;
        // A new row of the document, stored, and its key (acquisti::nuovaRiga for invoices).
        std::function<qint64(db::Connection &, qint64 id, TipoRiga)> nuovaRiga;
        // The document deleted with everything that depends on it ("Annulla" of a new one).
        std::function<bool(db::Connection &, qint64 id)> elimina;
    };

    EditorAcquisto(TipoAcquisto tipo, QWidget *parent = nullptr);

    // Makes document `id` current in the header's dataset (read again when it is not there)
    // and shows the editor modally; `nuovo`: just created by the list (modified, "Annulla").
    // Returns the dialog's result; 0 without showing when the document is not found.
    int apri(qint64 id, bool nuovo = false);

    // ---------------------------------------------------------------- header
    ui::DBEdit *DBEdit9;                      // Progressivo (ProgressivoCarico)
    ui::DBEdit *DBEdit10;                     // Data Registrazione
    ui::DBCheckBox *DBCheckBox2;              // importato da xml
    // DBEdit2 (N° Fattura, NumeroCarico) is the family's member.
    ui::DBEdit *DBEdit3;                      // Data
    ui::DBEdit *DBEdit8;                      // Immagine
    QToolButton *SpeedButton15;               // choose the picture file
    QPushButton *Button6;                     // Scanner
    QPushButton *Button7;                     // Vedi
    ui::DBLookupComboBox *DBLookupComboBox10; // Autista
    ui::DBLookupComboBox *DBLookupComboBox5;  // Vettura
    QToolButton *SpeedButton10;               // "+" vehicle
    QToolButton *SpeedButton11;               // edit vehicle
    QGroupBox *GroupBox1;                     // Pagamenti
    ui::DBLookupComboBox *DBLookupComboBox2;  // Fornitore
    QToolButton *SpeedButton2;                // "+" supplier
    QToolButton *SpeedButton4;                // edit supplier
    QToolButton *SpeedButton8;                // pick the supplier from the list
    ui::DBLookupComboBox *DBLookupComboBox4;  // Banca
    QToolButton *SpeedButton5;                // "+" bank
    QToolButton *SpeedButton1;                // edit bank
    ui::DBLookupComboBox *DBLookupComboBox6;  // Mod. Pagam.
    QToolButton *SpeedButton7;                // "+" payment method
    QToolButton *SpeedButton6;                // edit payment method
    ui::DBGrid *DBGrid3;                      // instalments
    QToolButton *spdEliminaPiccolo;
    QToolButton *spdInserisciPiccolo;
    QToolButton *spdModificaPiccolo;
    QMenu *PopupMenu2;
    ui::DBEdit *DBEdit7;                      // Ritenuta d'acconto
    ui::DBEdit *DBEdit5;                      // Totale Imponibile
    ui::DBEdit *DBEdit4;                      // Totale Imposta
    ui::DBEdit *DBEdit1;                      // Totale Fattura
    ui::DBEdit *DBEdit6;                      // Note
    QPushButton *Button1;                     // hidden: the number-and-date check
    QToolButton *spdPrimaNota;
    // The last scan, until it is saved.
    QImage Image1;

    // ---------------------------------------------------------------- rows page
    QToolBar *ToolBar1;
    QToolButton *spdEliminaDett;  // Elimina
    QToolButton *spdInserisciDett; // Aggiungi
    QToolButton *SpeedButton9;    // Spese di Trasporto
    QToolButton *SpeedButton3;    // Spese di Incasso
    QToolButton *spdAvantiDett;   // Modifica
    ui::DBGrid *DBGrid1;          // rows
    QMenu *PopupMenu1;

public Q_SLOTS:
    // Totals from the stored rows less the withholding, stored with the header as shown and
    // the instalment update: one transaction.
    void RicalcolaTotaliCarico();
    // Supplier chosen (the supplier list's current row): name, duplicate warning, its payment
    // method, schedule rebuilt; stored together.
    void DBLookupComboBox2Click();
    void DBLookupComboBox2KeyDown();
    void DBLookupComboBox4Click();
    void DBLookupComboBox4KeyDown();
    void DBLookupComboBox6Click();
    void DBLookupComboBox6KeyDown();
    void SpeedButton8Click();
    // The number-and-date warning; the progressive's warning.
    void Button1Click();
    void DBEdit9Exit();
    // The picture: choose a file, scan, view.
    void SpeedButton15Click();
    void Button6Click();
    void Button7Click();
    void spdPrimaNotaClick();
    // Instalments.
    void spdEliminaPiccoloClick();
    void spdInserisciPiccoloClick();
    void spdModificaPiccoloClick();
    void DBGrid3TitleClick(const QString &campo);
    void MenuItem1Click(); // Salva Griglia
    void MenuItem2Click(); // Elimina Colonna
    void MenuItem3Click(); // Reset Griglia
    // Rows.
    void spdInserisciDettClick();
    void SpeedButton9Click();
    void SpeedButton3Click();
    void spdAvantiDettClick();
    void spdEliminaDettClick();
    void DBGrid1TitleClick(const QString &campo);
    void OrdinaPerInserimento1Click();
    void SalvaGriglia1Click();
    void EliminaColonna1Click();
    void ResetGriglia1Click();
    // "Annulla" of a new document: it goes with everything that depends on it.
    void spdAnnullaClick();
    void PageControl1Change() override;

protected:
    const TipoAcquisto &tipoAcquisto() const { return m_tipo; }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dopoAggiornamento(bool salvato) override;
    // The header stored with the schedule made again (supplier or payment method changed).
    bool salvaConScadenze();
    // The picture's path stored in the header (marks it modified).
    void impostaImmagine(const QString &percorso);

private:
    void creaTestata();
    void creaPaginaRighe();
    QWidget *creaGrigliaScadenze();
    void nuovaRiga(TipoRiga tipo);
    forms::DetailForm *editorRiga() const;
    TipoAcquisto m_tipo;
};

} // namespace acquisti
