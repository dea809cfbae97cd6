// `VettureDettaglio` (`TfrmVettureDettaglio`, help 2000) is a `DettaglioTitolare` on `TableVetture`
// with five pages: "  Generale  " (the six required fields in the order of their messages, the
// lookups with their edit and "+" buttons through the registry, disabled while their list is not in
// the program, the folder buttons through the `Dialogs`/`Launcher` seams, the duplicate plate
// warned on leaving "Targa", a picked make filtering the types) and four sub-pages, each a group
// box with its toolbar and a read-only grid (keys "frmVettureDettaglio_DBGrid1".."4", restored at
// start-up, title-click sort, layout menu). Selecting a sub-page saves the vehicle; a failed save
// keeps the page, with its group boxes hidden. Deadlines whose notice date has passed and are not
// done are red (a row colour). The totals are recomputed into the vehicle's row after every cost or
// refuelling editor and delete, and stored by its next save.
//
// Tests: tests/operations (`TestVetture`: the tank's stock through the real forms as a table of
// cases, kilometres, "Calcola" with price 0, the delete cascade, the filters, required fields and
// pages, the duplicate plate, the sub-lists, the data folder; `TestVettureStampe`: codes 52, 47,
// 46, 44, 45, 48, 49, 50 exported through `stampa` and read with `pdftotext`) and
// tests/servizi/tst_vetture (`TestServiziVetture`, `TestDuePostazioniCisterna`: two connections in
// two threads moving one tank; both on both engines).
#pragma once
#include "DettaglioTitolare.h"

#include <QList>

class QGroupBox;
class QMenu;

namespace ui {
class DBGrid;
class DBText;
} // namespace ui

// The vehicle editor: the vehicle on page "  Generale  " and its deadlines, fuel cards, costs
// and refuellings on four further pages, each a read-only grid with its own toolbar. A page
// other than the first is reached through a save of the vehicle.
class TfrmVettureDettaglio : public DettaglioTitolare {
    Q_OBJECT
public:
    explicit TfrmVettureDettaglio(QWidget *parent = nullptr);

    // Page "  Generale  "
    ui::DBEdit *DBEdit1; // Targa
    ui::DBEdit *DBEdit3; // Numero Telaio
    ui::DBLookupComboBox *DBLookupComboBox2; // Marca
    ui::DBLookupComboBox *DBLookupComboBox3; // Veicolo
    ui::DBLookupComboBox *DBLookupComboBox1; // Colore
    ui::DBEdit *DBEdit5; // Cilindrata
    ui::DBLookupComboBox *DBLookupComboBox4; // Trasportatore
    ui::DBLookupComboBox *DBLookupComboBox5; // Carburante
    ui::DBEdit *DBEdit6; // Tot. Chilometri
    ui::DBEdit *DBEdit4; // Data Immatricolazione
    ui::DBEdit *DBEdit7; // Cartella Dati
    ui::DBEdit *DBEdit8; // Tassa circolaz. annua
    ui::DBEdit *DBEdit9; // Assicurazione
    ui::DBEdit *DBEdit10; // Note
    ui::DBText *DBText1, *DBText2, *DBText3; // the three totals
    QToolButton *SpeedButton25; // choose the data folder
    QToolButton *SpeedButton26; // open the data folder
    QToolButton *SpeedButton16; // "Fatture di Acquisto"
    QToolButton *spdStampa;

    // The four sub-pages: group box, grid, toolbar buttons.
    QGroupBox *GroupBox2, *GroupBox1, *GroupBox4, *GroupBox3;
    ui::DBGrid *DBGrid2; // deadlines
    ui::DBGrid *DBGrid1; // fuel cards
    ui::DBGrid *DBGrid4; // costs
    ui::DBGrid *DBGrid3; // refuellings
    QToolButton *spdEliminaDett, *spdInserisciDett, *SpeedButton1, *spdAvantiDett; // deadlines
    QToolButton *SpeedButton2, *SpeedButton4, *SpeedButton5, *SpeedButton6;        // cards
    QToolButton *SpeedButton18, *SpeedButton19, *SpeedButton23, *SpeedButton21;    // costs
    QToolButton *SpeedButton14, *SpeedButton15, *SpeedButton24, *SpeedButton17;    // refuellings
    QToolButton *btnTotali; // hidden "totali Costi"

    qint64 idVettura() const;

public Q_SLOTS:
    void PageControl1Change() override;
    void DBEdit1Exit();
    void DBLookupComboBox2Click();
    void DBLookupComboBox3Click();
    void SpeedButton25Click();
    void SpeedButton26Click();
    void SpeedButton16Click();
    void spdStampaClick();
    void btnTotaliClick();
    // deadlines
    void spdInserisciDettClick();
    void spdAvantiDettClick();
    void spdEliminaDettClick();
    void SpeedButton1Click();
    // cards
    void SpeedButton4Click();
    void SpeedButton6Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    // costs
    void SpeedButton19Click();
    void SpeedButton21Click();
    void SpeedButton18Click();
    void SpeedButton23Click();
    // refuellings
    void SpeedButton15Click();
    void SpeedButton17Click();
    void SpeedButton14Click();
    void SpeedButton24Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};

inline TfrmVettureDettaglio *frmVettureDettaglio = nullptr;
