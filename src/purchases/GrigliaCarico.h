#pragma once
// The purchase-invoice list: the purchase invoices TableMovimentiCaricoTestata holds (this
// year's, or a registration period while the main window browses the history), filtered as the
// user types; it opens the editor frmCarico on the current invoice, registers a new invoice with
// the next progressive of the year and deletes one with everything that depends on it.
#include "forms/ListaDocumenti.h"

class QLineEdit;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaCarico : public forms::ListaDocumenti {
    Q_OBJECT
public:
    explicit TfrmGrigliaCarico(QWidget *parent = nullptr);
    // The columns of a list of purchase documents before any saved layout.
    static QList<forms::ColonnaGriglia> colonnePredefinite();

    // Edit1 (the supplier, "Fornitore") is the family's.
    QLineEdit *Edit2; // "Numero"
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;

public Q_SLOTS:
    // Every change of a box: the boxes' filter; a whole date that is no day is said and the
    // filter in force stays.
    void Edit1Change();
    // A new purchase invoice, stored with its schedule, then the editor on it.
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    // Re-points the editor's rows and instalments on the current invoice.
    void btnRequeryClick() override;
    void spdAggiornaClick();

protected:
    void cerca() override { Edit1Change(); }

private:
    void svuotaCaselle();
    // The editor on invoice `id`, on its first page; `nuovo`: just stored by "Aggiungi".
    void apriEditor(qint64 id, bool nuovo);
};

inline TfrmGrigliaCarico *frmGrigliaCarico = nullptr;
