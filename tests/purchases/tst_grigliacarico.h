#pragma once
#include <QObject>

// The purchase-invoice list on a small archive: its search as a table of boxes, a whole date
// that is no day, "Aggiungi" on this year and on a past period (the new invoice alone is
// touched), the delete with its cascade counted, and the purchase-invoice finder's pick.
class TestGrigliaCarico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ricerca_data();
    void ricerca();
    void dataNonValida();
    void aggiungi();
    void aggiungiSuPeriodoPassato();
    void eliminaACascata_data();
    void eliminaACascata();
    void trovaFattura();
    void ricarica();
};

// The main window's purchase invoices: the "Fatture" of Documenti Fornitori and the history's
// "Fatture" (Fornitori) over a range across two years.
class TestMenuCarico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void apreLElenco();
    void chiusaNonRilegge();
    void storicoSuDueAnni();
};

// One purchase invoice through the real forms, as the clerk registers it: added from the list,
// number and supplier typed in the editor, two rows with four discounts and two VAT rates, the
// totals against figures worked by hand, the schedule and its cash-book rows, an instalment
// paid from the supplier's "Paga fatture", and the delete from the list counted in every table.
class TestFatturaAcquistoIntera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dallElencoAlPagamento();
};
