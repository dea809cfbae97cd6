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
};

// The main window's purchase invoices: the "Fatture" of Documenti Fornitori and the history's
// "Fatture" (Fornitori) over a range across two years.
class TestMenuCarico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void apreLElenco();
    void storicoSuDueAnni();
};
