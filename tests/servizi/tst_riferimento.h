#pragma once
#include <QObject>

// The document a credit note corrects, for both credit-note kinds as one table: the choice and
// the copy of its rows, a reference of the right kind, of the wrong kind, gone, a document that
// is no credit note, and a refused write: nothing stays but what a whole action writes; the text
// each kind writes into the copied rows; a reference of 4 and of 40 rows copied column by column,
// with as many statements for either.
class TestServiziRiferimento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scegli_data();
    void scegli();
    void importa_data();
    void importa();
    void testoRigheCopiate_data();
    void testoRigheCopiate();
    void scritturaRifiutata_data();
    void scritturaRifiutata();
    void copiaDiMolteRighe_data();
    void copiaDiMolteRighe();
};
