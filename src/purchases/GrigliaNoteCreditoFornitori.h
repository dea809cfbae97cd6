#pragma once
// The supplier credit-note list: the notes TableNotaCreditoFornitore holds (this year's, or a
// period the history browser chose), filtered as the user types; it opens the editor
// frmNotaCreditoFornitore on the current note, adds a note numbered with the purchases'
// progressive and scheduled, and deletes one with everything that hangs on it.
#include "forms/ListaDocumenti.h"

class QComboBox;
class QLineEdit;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaNoteCreditoFornitori : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaNoteCreditoFornitori(QWidget *parent = nullptr);

    QLineEdit *Edit2;             // Progressivo
    QLineEdit *Edit1;             // Numero
    QComboBox *DBLookupComboBox1; // Fornitore (the supplier's Id as item data)
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;
    ui::MaskedDateEdit *maskDaDataRegistrazione;
    ui::MaskedDateEdit *maskADataRegistrazione;

    // What the history browser does before showing the list: no supplier chosen, the
    // progressive and the Data boxes empty.
    void preparaStorico();

public Q_SLOTS:
    // Every change of a box: the boxes' filter; a complete date that is no day, or a progressive
    // that is no number, is said and the filter in force stays.
    void Edit2Change();
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    // The editor's rows and instalments pointed at the current note.
    void btnRequeryClick() override;
    void spdAggiornaClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    void cerca() override { Edit2Change(); }
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void riempiFornitori();
    void apriEditore(bool nuova);
};

inline TfrmGrigliaNoteCreditoFornitori *frmGrigliaNoteCreditoFornitori = nullptr;
