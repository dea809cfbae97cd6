// The document kinds as data (`src/documenti/services/Documenti.h`, `pella_documenti_services`):
// one declaration per kind (`documenti::tipoDocumento`) holding every fact of that kind, the
// delete cascade of the kinds kept in `fattura` (`eliminaDocumento`), and the number-and-period
// conditions the lists search by.
// Tests: tests/servizi/tst_documenti (`TestServiziDocumenti`: the cascade of the four kinds kept
// in fattura, the kind of a fattura row told by its flags, both engines); every editor, list and
// service test reads its kind from here.
#pragma once
// The five kinds of document (quote, sales invoice and credit note, purchase invoice and supplier
// credit note), each declared once here: where its headers and rows are, the flags that tell it in
// its table, its number, series and total columns, its codes in the instalments and the cash book
// with the sides and texts of its cash-book rows, its party, its reference document and how its
// rows are copied, withholding and the e-invoice. The schedule, the totals, the numbering, the
// rows' save, the reference, the import, the editors, row editors and lists read a kind from
// here. Queries that join several kinds at once name their tables themselves: the numbering's
// joint sequence of invoices and credit notes, the payment of several instalments, the due-date
// schedule, the VAT settlement and balance, the cash book, the history roll-over and the prints.
#include "common/IntervalliRicerca.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace documenti {

// The kinds of document. A switch over them has no default, so that a kind added here is named by
// the compiler wherever it is not handled.
enum class Documento {
    Preventivo,
    FatturaVendita,
    NotaCreditoVendita,
    FatturaAcquisto,
    NotaCreditoAcquisto,
};

// The rows of a kind: their table, link to the document, key, order and the options' accounts prefix.
struct TabellaRighe {
    QString tabella{};   // the rows' table
    QString legame{};    // the column naming the document
    QString conti{};   // the options' default accounts prefix (empty: the rows carry no account)
    // The options' column of the default account of the rows a supplier's file books into this
    // kind (empty: no file is booked into it).
    QString contoImportate{};
    bool quattroSconti = false; // the rows carry Sconto2 .. Sconto4 too (purchase rows), applied in cascade
    QString chiave{};    // the rows' key column
    QString totale = QStringLiteral("ValoreTotale"); // a row's VAT-included total
    QString ordine = QStringLiteral("NumeroRiga"); // the order the document shows them in
    // The column of the VAT a row adds to its block beyond its net at the rate (the VAT a
    // supplier's file declares for the block, kept as the supplier charged it); empty: none.
    QString rettificaIva{};
    // The yes/no column telling a row whose VAT the company pays to the tax authority (split
    // payment: the supplier is not owed it); empty: the kind's rows have none.
    QString ivaScissa{};
};

// What the instalments of a document cover, the rule of its kind.
enum class Dovuto {
    Totale, // the total (a kind without a schedule)
    // Under split payment (ScissionePagamenti) the customer pays the VAT to the tax authority:
    // the net (TotImponibile); else the total.
    ImponibileInScissione,
    // The total (already less the withholding) less the VAT of the supplier's split-payment
    // blocks (`ColonneTotali::ivaScissa`), which the company pays to the tax authority.
    TotaleMenoIvaScissa,
};

// The header's columns that hold the document's totals.
struct ColonneTotali {
    QString imponibile = QStringLiteral("TotImponibile");
    QString imposta = QStringLiteral("TotImposta");
    QString totale = QStringLiteral("TotFattura");
    // The part of the VAT the supplier is not owed, the VAT of its split rows
    // (`TabellaRighe::ivaScissa`), written with the totals; empty: none.
    QString ivaScissa{};
};

// The cash-book rows of a kind with a schedule: its own row (finanzia.Tipo `tipoPrimaNota`) on
// one side, the payments of its instalments on the other, and the texts the schedule writes.
struct PrimaNota {
    QString colonnaDocumento{}; // the side of the document's own row: "Entrata" or "Uscita"
    QString colonnaPagamento{}; // the side of an instalment's payment row
    QString data{};             // the header's column that dates the document's own row
    QString testoDocumento{};   // the document's row: this, then number, series, date
    QString testoRata{};        // an instalment: its number, this, then number, series, date
    QString testoSemplificato{}; // an instalment with opzioni.DescrizioneSemplificata
    QString testoSenzaRate{};   // the one instalment of a method without instalments
    QString primaDelNumero{};   // before the number in an instalment's text
};

// Where a credit note keeps the document it corrects, and how "Importa Righe" copies that
// document's rows. The reference's own number and series columns are its kind's (`colonnaNumero`,
// `colonnaSerie`).
struct Riferimento {
    Documento tipo{};          // the only kind a reference may be
    // The note's key of the corrected document (0 or null: none chosen) and its copy of that
    // document's date: the same columns for every kind of note.
    QString idNota = QStringLiteral("NCFattIDRif");
    QString dataNota = QStringLiteral("NCFattDataRif");
    QString numeroNota{};      // the note's copy of the reference's number: NCFattNumRif ...
    QString serieNota{};     // ... and of its series (empty: the kind has none)
    // Rows' columns copied as they are; the total goes from the reference's total column into
    // the note's (TabellaRighe::totale).
    QStringList uguali{};
    QString dataRighe{};       // the note's column that dates the copied rows
    // The copied rows keep their TipoRiga ("D" and "C" become "N") and take the account of
    // their type; else they take no TipoRiga and the general account.
    bool tipiRiga = false;
    // NumeroRiga counts on only with opzioni.IncrementaNumeroRigaArticoli (else 1); else always.
    bool numeroConOpzione = false;
    // The text a copied row carries in Note: " Fattura numero: N[ Serie: S] Data: D". The number
    // as a whole number ("0" when the note keeps none), else as it is kept; the date with its
    // time of day when it has one, else the date alone.
    bool numeroIntero = false;
    bool dataConOra = false;
};

struct TipoDocumento {
    Documento documento{};
    QString nome{};             // "la fattura" ..., as a question names one document of the kind
    QString descrizione{};      // "fattura di vendita" ..., as a message tells the kind
    QString testata{};          // the headers' table
    // The header's columns that tell this kind from the others in its table, with their values
    // (a new header takes them); none when the table holds this kind alone.
    QList<QPair<QString, bool>> segni{};
    QString colonnaNumero{};    // the header's number: Num, NumeroCarico, Numero
    QString colonnaSerie{};     // its series (empty: the kind has none)
    ColonneTotali totali{};     // the header's totals
    TabellaRighe righe{};       // rows' table, link, key, order, the options' accounts prefix
    bool conScadenze = false; // instalments (FatturaScadenze) and the document's cash-book row
    QString tipoRata{};         // FatturaScadenze.Tipo of its instalments
    QString tipoPrimaNota{};    // finanzia.Tipo of its own cash-book row
    Dovuto dovuto = Dovuto::Totale; // what its instalments cover
    PrimaNota primaNota{};      // with a schedule: its cash-book rows' sides and texts
    // Picking the customer copies into the header the customer's split payment, transmission
    // format and payment method: the kinds billed to the customer through the exchange system.
    bool datiFiscaliCliente = false;
    QString tipoFatturaPA{};    // FatturaPA TipoDocumento of the file it is sent in (empty: none)
    // The FatturaPA TipoDocumento values of a supplier's file booked as this kind (none: no file is).
    QStringList tipiFatturaPARicevuti{};
    QString colonnaParte{};     // the party's key column: Cliente_ID, Fornitore_ID
    QString parte{};            // the party's name column, as the instalment detail names it
    std::optional<Riferimento> riferimento{}; // a credit note's corrected document
    bool conImmagine = false; // the path of the paper copy's picture (Immagine)
    bool ritenuta = false;    // its total is less the withholding tax (RitenutaAcconto)
    // Rows of other tables that belong to the document alone and go with it: (table, column
    // naming the document), deleted in this order before the shared ones.
    QList<QPair<QString, QString>> dipendenti{};

    // The condition on `segni` ("Carico = false and FattNota = false", each column after
    // `tabella` and a dot when given), empty without.
    QString filtro(const QString &tabella = QString()) const;
    // The condition of the kinds numbered in one sequence with it when opzioni.
    // NumerazioneUnicaNoteCredito joins the credit notes to the invoices: its table's kinds of
    // the same side, told apart by FattNota alone ("Carico = false").
    QString filtroNumerazioneUnica() const;
    // The rows of document `id` in their order, as the editors and lists read them.
    QString sqlRighe(qint64 id) const;
    // The value of the flag `colonna` among `segni` (false when the kind does not declare it).
    bool segno(const QString &colonna) const;
};

const TipoDocumento &tipoDocumento(Documento documento);
// Every kind's declaration, in the enum's order.
QList<const TipoDocumento *> tipiDocumento();
// The kind of a row of `fattura` with those Carico and FattNota flags (the kind whose `segni`
// they are).
Documento documentoDi(bool carico, bool fattNota);
// The kind of credit note that corrects documents of kind `documento` (the one whose reference
// is of that kind); none when no kind corrects it.
std::optional<Documento> notaCreditoDi(Documento documento);

// The kind a supplier's file of FatturaPA TipoDocumento `tipoFatturaPA` (blanks trimmed, letter
// case counts) is booked as: the kind that declares it among `tipiFatturaPARicevuti`; none when no
// kind books it.
std::optional<Documento> documentoRicevuto(const QString &tipoFatturaPA);

// The instalments of document `id` in their order (every kind with a schedule alike).
QString sqlScadenze(qint64 id);

// Takes the header of document `id` (in table `testata`) for the transaction; whether it is there.
// The first lock of every action that writes a document (its save, its rows' save, its delete,
// "Importa Righe"): header, then rows, instalments and cash book, so that two workstations on one
// document wait for each other instead of each holding a part the other needs (on the server a
// deadlock, cancelled after a second). Throws DbError outside a transaction.
bool prendiTestata(db::Connection &c, const QString &testata, qint64 id);

// What eliminaDocumento removed, row counts per table.
struct EsitoEliminazioneDocumento {
    bool eliminata = false; // the fattura row was there and is gone
    int primaNota = 0;      // finanzia rows of the document and of its instalments' payments
    int scadenze = 0;       // FatturaScadenze
    int righe = 0;          // the kind's rows
    int allegati = 0;       // Fattura_Allegati
    QList<int> dipendenti;  // per table of the kind's `dipendenti`, in order
};

// Deletes the document `id` of kind `tipo` with everything that hangs on it, inside the
// caller's transaction: its header taken first (`prendiTestata`), then the kind's own dependent rows, its cash-book rows (the document's and
// those of its instalments' payments, even a row that does not name the document), its
// instalments, rows and attachments, then the document. Throws DbError.
// A delete whose COMMIT goes unanswered is remembered by the connection (see eliminatoQui).
EsitoEliminazioneDocumento eliminaDocumento(db::Connection &c, const TipoDocumento &tipo, qint64 id);

// Document `id` (a row of the headers' table `testata`) is one this workstation deleted and was
// not told so (its COMMIT unanswered): a save that finds it gone says so, not another's doing.
bool eliminatoQui(db::Connection &c, const QString &testata, qint64 id);
// Before a delete of document `id`: this workstation's earlier delete of it, of unknown outcome,
// read again. True when it was done (the document is gone: nothing left to delete, tell the user
// db::Query::messaggioEliminazioneEseguita()); false when there is no such delete or the
// document is there (then deleted as any).
bool eliminazioneRitrovata(db::Connection &c, const QString &testata, qint64 id);

// The number box ("Edit2") and the period ("maskDaData", "maskAData") a list of kind `documento`
// is searched by, checked before anything is filtered: their conditions on the kind's
// `colonnaNumero` and Data, or the message and the box of the first that holds no whole number
// or no date.
struct NumeroEPeriodo {
    QStringList condizioni;
    QString errore;
    QString casella;
};
NumeroEPeriodo condizioniNumeroEPeriodo(const QString &numero, const QString &daData, const QString &aData, Documento documento,
                                        common::DataDigitata regola);

// The filter of a document list in the dataset filter language, or the message for a box that holds a
// text which is no date or no whole number (then `filtro` is empty and must not be applied;
// `casella` names the box: "maskDaData", "maskAData", "txtDaNumero", "txtANumero").
struct FiltroDocumenti {
    QString filtro;
    QString errore;
    QString casella;
    bool valido() const { return errore.isEmpty(); }
};

} // namespace documenti
