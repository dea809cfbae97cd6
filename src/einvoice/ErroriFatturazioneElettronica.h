// `ErroriFatturazioneElettronica`: the rejection codes' list
// `TfrmGrigliaErroriFatturazioneElettronica` (a `ListForm` on
// `TableErroriScartoFatturazioneElettronica`, maximized, help 9500, grid key
// "frmGrigliaErroriFatturazioneElettronica", search boxes `Edit2` "Codice" and `Edit4` "Titolo" in
// the green "Cerca Per" group; no "Aggiungi" or "Elimina") and the read-only card
// `TfrmDettaglioErroriFatturazioneElettronica` (a plain `QDialog`: `DBText1` and three wrapping
// read-only `DBMemo`s on the list's data source, help 9600), which "Avanti" and the double click
// show only when the list has a row. The main window's "Errori di scarto Fattura Elettronica"
// (`btnErroriFatturaElettronicaClick`) empties both boxes and the filter and shows the list.
#pragma once
// The exchange system's rejection codes: the list with its search by code and title, and the
// read-only card of the current code. The rows come with the database; nothing here writes.
#include "forms/ListForm.h"

#include <QDialog>

class QToolBar;
class QToolButton;

namespace ui {
class DBMemo;
class DBText;
} // namespace ui

class TfrmGrigliaErroriFatturazioneElettronica : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaErroriFatturazioneElettronica(QWidget *parent = nullptr);

    QLineEdit *Edit2 = nullptr; // Codice
    QLineEdit *Edit4 = nullptr; // Titolo

public Q_SLOTS:
    // "Avanti" and the grid's double click: the card of the current code, when there is one.
    void spdAvantiClick() override;
};

class TfrmDettaglioErroriFatturazioneElettronica : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDettaglioErroriFatturazioneElettronica(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *spdHelp;
    QToolButton *spdIndietro;
    ui::DBText *DBText1;   // Codice
    ui::DBMemo *DBMemo1;   // Titolo
    ui::DBMemo *DBMemo2;   // Descrizione
    ui::DBMemo *DBMemo3;   // Suggerimenti

public Q_SLOTS:
    void spdHelpClick();
    void spdIndietroClick();
};

inline TfrmGrigliaErroriFatturazioneElettronica *frmGrigliaErroriFatturazioneElettronica = nullptr;
inline TfrmDettaglioErroriFatturazioneElettronica *frmDettaglioErroriFatturazioneElettronica = nullptr;
