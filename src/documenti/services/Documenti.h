// The document kinds as data (`src/documenti/services/Documenti.h`, `pella_sales_services`): one
// declaration per kind (`vendite::tipoDocumento`) and the delete cascade of the kinds kept in
// `fattura` (`eliminaDocumento`), plus the number-and-period conditions the lists search by.
// Tests: tests/servizi/tst_documenti (`TestServiziDocumenti`: the cascade of the four kinds kept
// in fattura, both engines); every editor, list and service test reads its kind from here.
#pragma once
// The five kinds of document (quote, sales invoice and credit note, purchase invoice and supplier
// credit note), each declared once here: where its headers and rows are, its codes in the
// instalments and the cash book, its party, its reference document. Editors, row editors, lists
// and the documents' own services read a kind from here; the numbering (whose joint-numbering
// option spans kinds), the payment of several instalments and the accounting and print queries,
// which join several kinds' rows at once, still write their tables and flags. The delete
// cascade of the kinds kept in fattura is written once for the four.
#include "Scadenze.h"
#include "common/IntervalliRicerca.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace vendite {

// Whose rows: a sales invoice's or a sales credit note's. Both are fattura rows; what differs is
// the rows' table and link, the options' default accounts (their kind's declaration), and what a
// new row takes from a tariff.
enum class Righe {
    Fattura,
    NotaCredito,
};

// The rows of a kind (vendite::tipoDocumento declares each kind's): their table, link to the
// document, key, order and the options' accounts prefix.
struct TabellaRighe {
    QString tabella{};   // the rows' table
    QString legame{};    // the column naming the document
    QString conti{};   // the options' default accounts prefix (empty: the rows carry no account)
    bool quattroSconti = false; // the rows carry Sconto2 .. Sconto4 too (purchase rows), applied in cascade
    QString chiave{};    // the rows' key column
    QString totale = QStringLiteral("ValoreTotale"); // a row's VAT-included total
    QString ordine = QStringLiteral("NumeroRiga"); // the order the document shows them in
};
// The rows of a sales invoice or credit note (tipoDocumento(righe).righe).
TabellaRighe tabellaRighe(Righe righe);

enum class Documento {
    Preventivo,
    FatturaVendita,
    NotaCreditoVendita,
    FatturaAcquisto,
    NotaCreditoAcquisto,
};

// Where a credit note keeps the document it corrects (besides NCFattIDRif and NCFattDataRif,
// which every credit note has), and how "Importa Righe" copies that document's rows.
struct Riferimento {
    Documento tipo{};          // the only kind a reference may be
    QString numeroNota{};      // the note's copy of the reference's number: NCFattNumRif ...
    QString serieNota{};     // ... and of its series (empty: the kind has none)
    QString numero{};          // the reference's own number and series columns
    QString serie{};
    // Rows' columns copied as they are; the total goes from the reference's total column into
    // the note's (TabellaRighe::totale).
    QStringList uguali{};
    QString dataRighe{};       // the note's column that dates the copied rows
    // The copied rows keep their TipoRiga ("D" and "C" become "N") and take the account of
    // their type; else they take no TipoRiga and the general account.
    bool tipiRiga = false;
    // NumeroRiga counts on only with opzioni.IncrementaNumeroRigaArticoli (else 1); else always.
    bool numeroConOpzione = false;
};

struct TipoDocumento {
    Documento documento{};
    QString nome{};             // "la fattura" ..., as a question names one document of the kind
    QString descrizione{};      // "fattura di vendita" ..., as a message tells the kind
    QString testata{};          // the headers' table
    // The header's columns that tell this kind from the others in its table, with their values
    // (a new header takes them); none when the table holds this kind alone.
    QList<QPair<QString, bool>> segni{};
    TabellaRighe righe{};       // rows' table, link, key, order, the options' accounts prefix
    bool conScadenze = false; // instalments (FatturaScadenze) and the document's cash-book row
    scadenze::Genere genere = scadenze::Genere::FatturaVendita; // with a schedule: its rules
    QString tipoRata{};         // FatturaScadenze.Tipo of its instalments
    QString tipoPrimaNota{};    // finanzia.Tipo of its own cash-book row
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
    // The rows of document `id` in their order, as the editors and lists read them.
    QString sqlRighe(qint64 id) const;
};

const TipoDocumento &tipoDocumento(Documento documento);
const TipoDocumento &tipoDocumento(scadenze::Genere genere);
const TipoDocumento &tipoDocumento(Righe righe);
// The kind of a fattura row with those Carico and FattNota flags.
Documento documentoDi(bool carico, bool fattNota);

// The instalments of document `id` in their order (every kind with a schedule alike).
QString sqlScadenze(qint64 id);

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
// caller's transaction: the kind's own dependent rows, its cash-book rows (the document's and
// those of its instalments' payments, even a row that does not name the document), its
// instalments, rows and attachments, then the document. Throws DbError.
EsitoEliminazioneDocumento eliminaDocumento(db::Connection &c, const TipoDocumento &tipo, qint64 id);

// The number box ("Edit2") and the period ("maskDaData", "maskAData") a document list is
// searched by, checked before anything is filtered: their conditions on `colonnaNumero` and
// Data, or the message and the box of the first that holds no whole number or no date.
struct NumeroEPeriodo {
    QStringList condizioni;
    QString errore;
    QString casella;
};
NumeroEPeriodo condizioniNumeroEPeriodo(const QString &numero, const QString &daData, const QString &aData,
                                        const QString &colonnaNumero, common::DataDigitata regola);

// The filter of a document list in the dataset filter language, or the message for a box that holds a
// text which is no date or no whole number (then `filtro` is empty and must not be applied;
// `casella` names the box: "maskDaData", "maskAData", "txtDaNumero", "txtANumero").
struct FiltroFatture {
    QString filtro;
    QString errore;
    QString casella;
    bool valido() const { return errore.isEmpty(); }
};

} // namespace vendite
