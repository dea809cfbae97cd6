// `tst_sales`'s `TestFatturaIntera` follows one invoice through the real forms on `Banco`, one
// method per stage on the same invoice: "Aggiungi" from the list (number, progressive, the default
// method's instalment), the customer picked (its method, the schedule rebuilt), two tariffs from
// the price list and a free row completed in the row editor (rows, totals, `riepilogo` and
// instalments against figures computed by hand in the test), the side pages (order, carriage term,
// attachment through the file-dialog seam), the export through the report program read with
// `pdftotext` (customer, rows, the VAT summary line per rate, totals, instalments) and the deletion
// from the list, counted in every table that names the invoice.
#pragma once
#include <QObject>

// One sales invoice followed from start to end through the real forms, the stages in order on
// the same invoice: added from the list, its customer picked, rows from tariffs and a free row
// with the totals and the VAT summary, the side pages, the export through the report program,
// the deletion with everything that depends on it.
class TestFatturaIntera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aggiungiDallElenco();
    void sceltaDelCliente();
    void righeETotali();
    void pagineLaterali();
    void esportazioneStampata();
    void eliminazioneACascata();
};
