#pragma once
#include <QObject>

// What the document kinds share through the one editor core, each behaviour once over every
// kind that has it: the real editors of the quote, the sales invoice, the sales credit note, the
// purchase invoice and the supplier credit note, driven offscreen on one small archive.
class TestNucleoDocumenti : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // A payment method chosen or cleared on a document with a paid instalment: asked first;
    // "No" stores nothing, "Sì" stores the header and its schedule together.
    void pagamentoConScadenzaPagata_data();
    void pagamentoConScadenzaPagata();
    // A special row is in the totals and the instalments while its row editor is open.
    void rigaSpecialeNeiTotali_data();
    void rigaSpecialeNeiTotali();
    // The rows page of every kind: a title click sorts (the description only where the kind
    // sorts it), the grid's layout menu, "Elimina" with the kind's question.
    void righeDellaPagina_data();
    void righeDellaPagina();
    // "Trova Fattura" pressed in the credit notes: the pick is stored with the header, and an
    // invoice deleted meanwhile is refused at the pick.
    void fatturaDiRiferimento_data();
    void fatturaDiRiferimento();
    // Leaving the registration progressive of a document registered on 1 January: the year of
    // its registration, from its first to its last moment, and no other.
    void progressivoNellAnno_data();
    void progressivoNellAnno();
    // A purchase row at a VAT code with a nature (rate 0) typed in the row editor: no VAT in the
    // totals, the instalments sharing the net.
    void rigaConNaturaIva_data();
    void rigaConNaturaIva();
};
