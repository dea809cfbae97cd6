// `tst_sales`'s `TestPreventivoIntero` follows a quote through the real forms on `Banco`: the
// list's "Aggiungi", tariffs from the price list, free rows in the row editor ("Annulla", a save,
// "Avanti" and a double click) against totals computed by hand, the export read with `pdftotext`;
// the editor's "Annulla" through the list's delete; `btnSequestri` on the seizure list in pick
// mode; a quote made from the seizure detail through the quote list.
#pragma once
#include <QObject>

// A quote through the real forms: the quote list, the editor and its rows page, the price
// list, the row editor, the print, and the seizures (the list in pick mode, the detail).
class TestPreventivoIntero : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void preventivoIntero();
    void annullaDelNuovo();
    void targaEDateDaUnSequestro();
    void preventivoDalSequestro();
};
