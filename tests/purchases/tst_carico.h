#pragma once
#include <QObject>

// The purchase-invoice editor and its row editor through the real forms: a whole invoice
// (supplier, withholding, rows with four discounts at two rates, account and vehicle, totals,
// instalments and the cash book), the rows' special kinds and their cancel, the save's checks,
// the duplicate warnings and the picture of the paper copy (file, scanner, view).
class TestCarico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fatturaIntera();
    void rigaSpeseTrasportoAnnullata();
    void salvataggioFallitoMantieneModifiche();
    void avvisiDuplicati();
    void immagineDaFile();
    void immagineDaScanner();
    void annullaEliminaTutto();
    void pagamentoEScadenze();
    void rigaCalcoliEControlli();
    void rigaDifferenzaIva();
    void ivaInScissione();
    void primaNota();
};
