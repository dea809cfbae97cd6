// `TrovaFattura` (`TfrmTrovaFattura`, `frmTrovaFattura`, "Trova Fattura", help 6000, shown
// maximised): the modal invoice finder of the credit-note editor and the seizure detail, reached by
// them through the registry. The caller closes `TableTrovaFattura`, sets its SQL (columns `Data`,
// `Numero`, `Cliente`, optionally `Serie` and `Cliente_ID`, and its own), opens it and `exec()`s
// the finder; `Accepted` is a choice (the current row of `TableTrovaFattura`), `Rejected` none
// ("Indietro", Escape). `RicercaAnnullata` (public member, also the Qt property of that name) says
// the same and is kept between showings. The grid has no columns of its own (the caller's query as
// it is; a title click sorts, " ASC" then toggling). The search group (`txtDaNumero`, `txtANumero`,
// `lblSerie`/`txtSerie`, `maskDaData`, `maskAData`, the customer combo `DBLookupComboBox1` over
// `Table7`, "reset" `BitBtn3`, "cerca" `Filtra`) builds its filter with
// `vendite::filtroTrovaFattura`; a refused box is said ("Messaggio di avviso"), gets the focus and
// the filter in force stays; a filter naming a column the query lacks is said too. The filter stays
// in force between showings (the credit note relies on it); `BitBtn3Click` empties it, the boxes
// and also the sort, so a caller whose query has other columns calls it before opening its query.
// "Avanti" on an empty list does nothing (no choice that is not there). Keys of the boxes: Down/Up
// move, Enter searches, Escape in a date box empties it, goes to "Dal numero" and searches,
// Backspace/Delete in the customer box empty it and search; aqua while focused. Leaving "Dalla
// Data" with its eight digits and "alla Data" empty proposes 31/12 of that year. Tests:
// tests/sales/tst_trovafattura.
#pragma once
// The invoice finder: a modal search list over the query its caller puts into
// TableTrovaFattura (columns Data, Numero, Cliente, optionally Serie and Cliente_ID, and the
// caller's own). It filters and sorts that query, never changes it. Accepted means a choice,
// which is the current row of TableTrovaFattura; rejected ("Indietro") means none.
#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace ui {
class DBGrid;
class MaskedDateEdit;
} // namespace ui

class TfrmTrovaFattura : public QDialog {
    Q_OBJECT
    // Also readable by callers that reach the finder through the registry.
    Q_PROPERTY(bool RicercaAnnullata MEMBER RicercaAnnullata)
public:
    explicit TfrmTrovaFattura(QWidget *parent = nullptr);

    // True when the finder was left with "Indietro", false after a choice; kept between showings.
    bool RicercaAnnullata = true;

    QToolBar *ToolBar1;
    QToolButton *spdHelp;
    QToolButton *spdIndietro;
    QToolButton *spdAvanti;
    ui::DBGrid *DBGrid1;
    QGroupBox *GroupBox1;
    QLineEdit *txtDaNumero;
    QLineEdit *txtANumero;
    QLabel *lblSerie; // hidden with txtSerie by callers whose query has no series
    QLineEdit *txtSerie;
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;
    QComboBox *DBLookupComboBox1; // "Cliente": the customers of Table7 (the id as item data)
    QToolButton *BitBtn3;         // reset
    QToolButton *Filtra;          // cerca

public Q_SLOTS:
    // "cerca": the boxes' filter; a box holding no date or no number is said and the filter in
    // force stays.
    void FiltraClick();
    // "reset": no filter, no sort, every box empty. The list is not searched again.
    void BitBtn3Click();
    // A choice: the current row (nothing happens on an empty list).
    void spdAvantiClick();
    void DBGrid1DblClick();
    // No choice.
    void spdIndietroClick();
    void spdHelpClick();
    void DBGrid1TitleClick(const QString &campo);
    // Leaving "Dalla Data" with a whole date proposes 31 December of its year in an empty "alla Data".
    void maskDaDataExit();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override; // Escape: as "Indietro"

private:
    // The customers' items from Table7, the choice kept.
    void riempiClienti();
    QList<QWidget *> m_caselle;
};

inline TfrmTrovaFattura *frmTrovaFattura = nullptr;
