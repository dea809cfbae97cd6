#pragma once
#include <QObject>

// What every row editor does through the row-editor core, once over each kind that has it: the
// real document editors and row editors of the sales invoice, the sales credit note, the
// purchase invoice and the supplier credit note, driven offscreen on one small archive.
class TestRigheDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // Quantity, price, discount and VAT typed into a new row and "Indietro": the row's net and
    // total, the document's totals and its instalments stored together.
    void rigaSalvataConDocumento_data();
    void rigaSalvataConDocumento();
    // A row at a VAT code with a nature (rate 0): no VAT in the totals, the instalments sharing
    // the net.
    void rigaConNaturaIva_data();
    void rigaConNaturaIva();
    // A quantity and a price whose amount is beyond what the program keeps: said, nothing
    // stored (the row, the totals and the instalments as they were), the row editor open.
    void rigaFuoriMisura_data();
    void rigaFuoriMisura();
    // "=" beside the final price: an empty final price is said; else the unit price from it.
    void prezzoDaFinale_data();
    void prezzoDaFinale();
};
