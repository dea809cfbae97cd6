#pragma once
// The supplier credit-note editor: one note of TableNotaCreditoFornitore (its header, the
// reference to the purchase invoice it corrects, payment data and instalments, totals, the
// picture of the paper copy) and, on a second page, its rows (TableNotaCreditoRigheFornitori).
// The list shows it modally on the note it has made current and whose rows and instalments it
// has pointed there.
//
// The purchase invoice's twin with its own differences: the checks in their own order, a save
// that writes only what was modified, a payment method chosen that rebuilds the schedule and
// saves, no duplicate check on the supplier, a page change that saves.
#include "forms/EditorDocumento.h"

class QGroupBox;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
} // namespace ui

class TfrmNotaCreditoFornitore : public forms::EditorDocumento {
    Q_OBJECT
public:
    explicit TfrmNotaCreditoFornitore(QWidget *parent = nullptr);

    // Header (DBEdit2, "N° Nota di Credito", is the family's member).
    ui::DBEdit *DBEdit9;                     // Progressivo
    ui::DBEdit *DBEdit10;                    // Data Registrazione
    ui::DBCheckBox *DBCheckBox2;             // importato da xml
    ui::DBEdit *DBEdit3;                     // Data
    ui::DBLookupComboBox *DBLookupComboBox2; // Fornitore
    QToolButton *SpeedButton1;               // "+" supplier
    QToolButton *SpeedButton4;               // open the supplier
    QToolButton *SpeedButton7;               // pick the supplier from the list
    QPushButton *Button1;                    // Trova Fattura
    QPushButton *btnImporta;                 // Importa Righe
    ui::DBText *DBText2;                     // Fattura di Riferimento (NCFattNumRifCarico)
    ui::DBText *DBText4;                     // its Data (NCFattDataRif)
    // Pagamenti.
    QGroupBox *GroupBox1;
    ui::DBLookupComboBox *DBLookupComboBox4; // Banca
    ui::DBLookupComboBox *DBLookupComboBox6; // Modalità di  Pagamento
    QToolButton *SpeedButton5;               // "+" payment method
    QToolButton *SpeedButton3;               // open the payment method
    ui::DBGrid *DBGrid3 = nullptr;           // instalments
    QToolButton *spdEliminaPiccolo = nullptr;
    QToolButton *spdInserisciPiccolo = nullptr;
    QToolButton *spdModificaPiccolo = nullptr;
    QMenu *PopupMenu2 = nullptr;
    // Totals box.
    ui::DBEdit *DBEdit7; // Ritenuta d'acconto
    ui::DBEdit *DBEdit5; // Totale Imponibile
    ui::DBEdit *DBEdit4; // Totale Imposta
    ui::DBEdit *DBEdit1; // Totale Nota Cred.
    ui::DBEdit *DBEdit8; // Immagine
    QPushButton *Button4; // Trova
    QPushButton *Button6; // Scanner
    QPushButton *Button7; // Vedi
    ui::DBEdit *DBEdit6; // Note
    // Tool bar.
    QToolButton *spdPrimaNota;
    QToolButton *SpeedButton8; // hidden: totals
    // Rows page.
    QGroupBox *GroupBox3 = nullptr;
    QToolButton *spdEliminaDett = nullptr;
    QToolButton *spdInserisciDett = nullptr;
    QToolButton *SpeedButton11 = nullptr; // Spese di Trasporto
    QToolButton *SpeedButton25 = nullptr; // Spese di Incasso
    QToolButton *spdAvantiDett = nullptr; // Modifica
    ui::DBGrid *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

public Q_SLOTS:
    // The checks in this note's order (unless saving without them), then, only when the note was
    // modified, the header stored with Carico and FattNota set.
    void spdSalvaClick();
    void spdIndietroClick() override;
    void PageControl1Change() override;
    // The totals from the stored rows, stored with the instalments updated (one transaction).
    void SpeedButton8Click();
    // Leaving "Progressivo": a warning when the year's progressive is taken.
    void DBEdit9Exit();
    // Supplier chosen (Table9 stands on it): name, key, its payment method when it has one, and
    // the schedule rebuilt.
    void DBLookupComboBox2Click();
    void SpeedButton7Click();
    void SpeedButton4Click();
    void DBLookupComboBox4Click();
    // Payment method chosen: the schedule rebuilt, then saved without checks.
    void DBLookupComboBox6Click();
    void DBLookupComboBox2KeyDown();
    void DBLookupComboBox4KeyDown();
    void DBLookupComboBox6KeyDown();
    void SpeedButton3Click();
    // "Trova Fattura": the purchase invoice the note corrects, among its supplier's.
    void Button1Click();
    // "Importa Righe": the reference invoice's rows copied into the note.
    void btnImportaClick();
    void spdPrimaNotaClick();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    // Rows.
    void spdInserisciDettClick();
    void SpeedButton11Click();
    void SpeedButton25Click();
    void spdAvantiDettClick();
    void spdEliminaDettClick();
    void DBGrid1TitleClick(const QString &campo);
    // Instalments.
    void spdInserisciPiccoloClick();
    void spdModificaPiccoloClick();
    void spdEliminaPiccoloClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void creaBarra();
    void creaTestata();
    QWidget *creaGrigliaScadenze();
    QWidget *creaTotali();
    void creaPaginaRighe();
    // Stores the header as shown, no checks (false: refused, the message shown).
    bool postaTestata();
    // The schedule made again from the stored header, in one transaction with its post; asks
    // before paid instalments go.
    void ricostruisciScadenze();
    void rileggi();
    void nuovaRiga(int tipo);
    void immagineScelta(const QString &percorso);
};

inline TfrmNotaCreditoFornitore *frmNotaCreditoFornitore = nullptr;
