// The seizures: `GrigliaSequestri` (`TfrmGrigliaSequestri`, `frmGrigliaSequestri`, help 8500,
// maximised, grid key "frmGrigliaSequestri") is a `ListForm` on `TableSequestri` with its own
// search panel (`txtDaNumero`, `txtANumero`, the masked `maskDaData`/`maskAData`, `Edit2` plate,
// `Edit3` model, `txtEnte`, `Edit4` kind, `Edit5` notes, `Edit1` owner, `Edit6` serial, the
// "Dissequestrati" radios `RadioButton1` Si, `RadioButton2` No, `RadioButton3` Tutti, "reset"
// `BitBtn3`, "cerca" `BitBtn2`): Enter searches, Up goes back, Escape empties a date box and goes
// to the owner, a radio click searches; a box `sequestri::filtroRegistro` refuses is said and the
// filter in force stays. Rows are aqua when invoiced, else magenta with a quote (`coloreRiga`).
// "Aggiungi" stores the next number dated today (defaults of "Sequestri" after) before the editor
// opens; "Elimina" (and the editor's "Annulla" through it) runs `sequestri::elimina` and re-reads
// `Table3`. Pick mode is the family's (`ModalitaScelta`, `SceltaEffettuata`); the invoice editor's
// `btnSequestri` uses it. The main window's "Sequestri" (`btnSequestriClick`) opens it for
// management; `Button3` "Collega targhe sequestri" (hidden, shown with F2 in `Memo1` beside
// `Button1`) runs `sequestri::abbinaTarghe`.
#pragma once
#include "forms/ListForm.h"

#include <QColor>

class QGroupBox;
class QRadioButton;
class QToolButton;
namespace ui {
class MaskedDateEdit;
}

// The register of seized vehicles: every seizure of every year, searched by twelve criteria,
// invoiced rows aqua and rows with a quote magenta. "Avanti" opens the seizure editor; in pick
// mode (the invoice and quote editors' seizure buttons) it hands back the current seizure.
class TfrmGrigliaSequestri : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaSequestri(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;          // the search panel
    QLineEdit *txtDaNumero;        // "Numero"
    QLineEdit *txtANumero;         // "al Numero"
    ui::MaskedDateEdit *maskDaData; // "Dalla Data"
    ui::MaskedDateEdit *maskAData;  // "alla Data"
    QLineEdit *Edit2;              // "Targa"
    QLineEdit *Edit3;              // "Modello Veic."
    QLineEdit *txtEnte;            // "Ente Sequestr."
    QLineEdit *Edit4;              // "Tipo Sequestro"
    QLineEdit *Edit5;              // "Note"
    QLineEdit *Edit6;              // "Matricola"; "Proprietario" is the family's Edit1
    QRadioButton *RadioButton1;    // "Dissequestrati": "Si"
    QRadioButton *RadioButton2;    // "No"
    QRadioButton *RadioButton3;    // "Tutti"
    QToolButton *BitBtn3;          // "reset"
    QToolButton *BitBtn2;          // "cerca"

    // The background of a row of the grid: aqua when invoiced, else magenta with a quote, else white.
    QColor coloreRiga(int riga) const;

public Q_SLOTS:
    void spdInserisciClick() override;
    void spdEliminaClick() override;
    void spdAggiornaClick() override;
    void BitBtn2Click(); // "cerca"
    void BitBtn3Click() override; // "reset"

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QList<QWidget *> m_ricerca; // the boxes in the panel's order
};

inline TfrmGrigliaSequestri *frmGrigliaSequestri = nullptr;
