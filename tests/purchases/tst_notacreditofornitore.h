#pragma once
#include <QObject>

// Supplier credit notes through the real forms: a note added from the list, its supplier, the
// rows imported from the purchase invoice it corrects, a row edited in the row editor, totals,
// instalments and the cash book, then its delete; the list's search boxes; a note added while a
// past period is shown; the row editor's reverse calculations; the save's required fields.
class TestNotaCreditoFornitore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void notaIntera();
    void riferimentoSparito();
    void ricercaElenco();
    void aggiungiSulPassato();
    void calcoliInversi();
    // The save's six checks, in their order, each with its message and the field it goes to.
    void controlliObbligatori_data();
    void controlliObbligatori();
    // The family's save, called as the family calls it (a change of page, "Indietro", another
    // form), is the note's own: its checks and messages, not the purchase invoice's.
    void salvataggioDallaFamiglia();
};
