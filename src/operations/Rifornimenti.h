// `Rifornimenti`: the refuelling points' list `frmGrigliaRifornimenti` (help 8000, maximised, boxes
// "Ricerca Per Rifornimento" and "Comune" joined by " and ", grid key "frmGrigliaRifornimenti") and
// detail `frmRifornimentiDettaglio`: the town lookup on `Table8` keeps the name in `Comune`, a pick
// copies the town's `ID` into `Comune_ID`, Backspace/Delete empties both; the town's edit button
// opens `frmComuniDett` on the town by `Comune_ID` (nothing below 1), "+" adds a town through
// `frmGrigliaComuni`. Deleting a point leaves the refuellings that name it as they are.
#pragma once
#include "forms/DetailForm.h"
#include "forms/ListForm.h"

class QToolButton;
namespace ui {
class DBLookupComboBox;
}

// Refuelling points: named places with their town and address.
class TfrmGrigliaRifornimenti : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaRifornimenti(QWidget *parent = nullptr);

protected:
    void impostaNuovo() override;
};

class TfrmRifornimentiDettaglio : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmRifornimentiDettaglio(QWidget *parent = nullptr);

    ui::DBLookupComboBox *DBLookupComboBox1; // Comune
    QToolButton *SpeedButton1;               // opens the town
    QToolButton *SpeedButton2;               // "+": a new town
    ui::DBEdit *DBEdit3;                     // Indirizzo
    ui::DBEdit *DBEdit4;                     // Note

public Q_SLOTS:
    void DBLookupComboBox1Click();
    void DBLookupComboBox1Cancella();
    void SpeedButton1Click();
};

inline TfrmGrigliaRifornimenti *frmGrigliaRifornimenti = nullptr;
inline TfrmRifornimentiDettaglio *frmRifornimentiDettaglio = nullptr;
