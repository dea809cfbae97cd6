#pragma once
#include <QObject>

// What every document list does through the list core, once over each list: the real lists of
// the sales invoices, sales credit notes, quotes, purchase invoices and supplier credit notes,
// driven offscreen on one small archive.
class TestListeDocumenti : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // "Elimina" answered "Sì": the current document goes and the list stands on the one above;
    // "No": nothing changes.
    void elimina_data();
    void elimina();
    // "Ricarica": a document stored elsewhere is shown, and the list stays where it stood.
    void ricarica_data();
    void ricarica();
    // A number box holding no number: said, the focus put there, the filter in force kept.
    void filtroNonValido_data();
    void filtroNonValido();
};
