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
    // "No" stores nothing (not the header's changes either), "Sì" stores the header and its
    // schedule together.
    void pagamentoConScadenzaPagata_data();
    void pagamentoConScadenzaPagata();
    // "Aggiungi" of each list: the numbered document and its schedule in one transaction, then
    // the editor; an instalment refused stores nothing, is said, and opens no editor.
    void aggiungiDallaLista_data();
    void aggiungiDallaLista();
    // The bank chosen: the header and every instalment's bank stored together; a refused
    // instalment stores neither, and is said.
    void bancaConLaTestata_data();
    void bancaConLaTestata();
    // The payment method cleared: the instalments go, the document's own cash-book row stays.
    void pagamentoSvuotatoTieneLaPrimaNota_data();
    void pagamentoSvuotatoTieneLaPrimaNota();
    // A quote imported into an invoice, and the import undone: rows, the quote's mark, totals
    // and instalments together; a refused total leaves none of them, and is said.
    void preventivoInFattura_data();
    void preventivoInFattura();
    // The price list left after a tariff pick: the invoice empties four search boxes, the credit
    // note all seven.
    void caselleDelListino_data();
    void caselleDelListino();
    // A purchase row's calculator runs only with a rate and a price, and then marks the row.
    void calcolatoreDellaRiga_data();
    void calcolatoreDellaRiga();
    // A special row is in the totals and the instalments while its row editor is open.
    void rigaSpecialeNeiTotali_data();
    void rigaSpecialeNeiTotali();
    // The rows page of every kind: a title click sorts (the description only where the kind
    // sorts it), the grid's layout menu, "Elimina" with the kind's question.
    void righeDellaPagina_data();
    void righeDellaPagina();
    // "Trova Fattura" pressed in the credit notes: the pick is stored with the header, an
    // invoice deleted meanwhile is refused at the pick, and a finder left without a choice
    // changes nothing (the document not marked modified).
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
    // The largest amount, 999.999.999,99, in every amount and price of a row and in every
    // instalment: every editor's grids show it whole (each column wider than the text shown).
    void importiInteri_data();
    void importiInteri();
    // The instalments' grid of the editor on screen shows its own document's instalments while
    // another kind's hidden editor moves to a document of its own and the shown one is read
    // again; the hidden editor shows its own once it is shown.
    void scadenzeDellEditoreInVista_data();
    void scadenzeDellEditoreInVista();
    // A header's save refused (a row changed meanwhile by another connection, or a trigger) on a
    // stored document and on a new one, the editor left by "Indietro", Escape or the window's
    // close: every try says the refusal and asks "Abbandonare le modifiche non salvate?"; "No"
    // keeps the editor open with the typed text, "Sì" closes it with the document as the archive
    // holds it (a new one kept as it was stored), nothing of the refused change anywhere.
    void uscitaDopoSalvataggioRifiutato_data();
    void uscitaDopoSalvataggioRifiutato();
};
