#pragma once
// What the purchase-document editors share (purchase invoices, supplier credit notes), on the
// document frame: the header of a supplier's document with its registration progressive,
// supplier, driver and vehicle, withholding tax, totals and the picture of the paper copy; the
// "Pagamenti" group the frame gives a kind with a schedule; the rows page with its free,
// transport and collection rows; the cash-book view. A kind declares a `TipoAcquisto` (the
// frame's `Tipo` naming its document kind, grid-layout prefix, row editor, rows grid's sorting,
// header warnings and services) and overrides only its own differences.
//
// Every writing action is one service call: a supplier or payment method chosen is the header's
// post and the schedule rebuilt together (paid instalments asked about before the transaction,
// kept when the user says No); a method cleared deletes the instalments with their payments'
// cash-book rows (the document's own row stays); a bank chosen or cleared goes to the header and
// every instalment together; rows added, deleted, saved or cancelled, and the withholding left,
// go through `aggiornaDocumento` (the change, totals and instalments). "Annulla" of a new
// document is the kind's `elimina`, whoever opened the editor, so nothing is left behind. The
// rows page is reached only once the document has its number and progressive; the save's six
// checks are the family's required fields; the duplicate warnings only inform. Picture: "choose"
// stores the chosen path, "Scanner" saves the scan (a failed write is said, nothing stored),
// "Vedi" opens the file through the `Launcher`. The header is laid in two columns (document
// left, payments right) to fit the smallest screen.
//
// How a list opens an editor: make the document current in the header's dataset (or pass its
// id to apri) and show it; a new document (already stored with its instalments by the list) is
// opened with `nuovo` true: it starts modified, with "Annulla" shown.
#include "forms/EditorDocumento.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "purchases/services/Righe.h"
#include "documenti/services/Scadenze.h"

#include <QImage>
#include <functional>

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
        // The form's pointer name: the grid layouts are kept as nome + "_DBGrid1" / "_DBGrid3".
        QString nome;
        // "Fattura di Acquisto" ... as the rows page's guard names the document.
        QString documentoNelMessaggio;
        // The row editor (reached through the registry, by name).
        QString editorRiga;
        // The rows' grid: "Ordina per Inserimento" in its menu, a click on "Descrizione" sorts.
        bool ordinaPerInserimento = true;
        bool ordinaDescrizione = true;
        // The header's warnings: a number and date, or a supplier's number, registered already.
        bool controllaDuplicati = true;
        // Leaving the withholding recomputes the totals.
        bool ricalcolaRitenuta = true;
        // The progressive taken already in the year of registration: how many documents hold
        // it, and the warning's text (the purchase invoices' when not given).
        std::function<int(db::Connection &, qint64 id, qint64 progressivo, const QDate &registrazione)> stessoProgressivo;
        std::function<Avviso(qint64 progressivo, int quanti)> avvisoProgressivo;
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
    QToolButton *SpeedButton5;                // "+" bank
    QToolButton *SpeedButton1;                // edit bank
    QToolButton *SpeedButton7;                // "+" payment method
    QToolButton *SpeedButton6;                // edit payment method
    ui::DBEdit *DBEdit7;                      // Ritenuta d'acconto
    ui::DBEdit *DBEdit5;                      // Totale Imponibile
    ui::DBEdit *DBEdit4;                      // Totale Imposta
    ui::DBEdit *DBEdit1;                      // Totale Fattura
    // Shown only where the purchase has split VAT, read-only: "IVA in scissione" (IvaScissione)
    // and "Netto a pagare", what the supplier is owed.
    ui::DBEdit *DBEditIvaScissione;
    QLineEdit *EditNettoAPagare;
    ui::DBEdit *DBEdit6;                      // Note
    QPushButton *Button1;                     // hidden: the number-and-date check
    // The last scan, until it is saved.
    QImage Image1;

    // ---------------------------------------------------------------- rows page
    QToolButton *SpeedButton9;    // Spese di Trasporto
    QToolButton *SpeedButton3;    // Spese di Incasso
    ui::DBGrid *DBGrid1;          // rows

public Q_SLOTS:
    // Totals from the stored rows less the withholding, stored with the header as shown and
    // the instalment update: one transaction.
    void RicalcolaTotaliCarico();
    // Supplier chosen (the supplier list's current row): name, duplicate warning, its payment
    // method, schedule rebuilt; stored together.
    void DBLookupComboBox2Click();
    void DBLookupComboBox2KeyDown();
    virtual void DBLookupComboBox6Click();
    void SpeedButton8Click();
    // The number-and-date warning; the progressive's warning.
    void Button1Click();
    void DBEdit9Exit();
    // The picture: choose a file, scan, view.
    void SpeedButton15Click();
    void Button6Click();
    void Button7Click();
    // Rows.
    void spdInserisciDettClick();
    void SpeedButton9Click();
    void SpeedButton3Click();
    void DBGrid1TitleClick(const QString &campo);
    void PageControl1Change() override;

protected:
    // "Annulla" of a new document: it goes with everything that depends on it.
    bool eliminaInserimento() override;
    const TipoAcquisto &tipoAcquisto() const { return m_tipo; }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The header stored with the schedule made again (supplier or payment method changed).
    bool salvaConScadenze();
    // The picture's path stored in the header (marks it modified).
    void impostaImmagine(const QString &percorso);

private:
    // The split VAT's two boxes shown, with what is owed, where the current purchase has some.
    void mostraScissione();
    QList<QWidget *> m_scissione; // those boxes and their labels
    void creaTestata();
    void creaPaginaRighe();
    void nuovaRiga(TipoRiga tipo);
    TipoAcquisto m_tipo;
};

} // namespace acquisti
