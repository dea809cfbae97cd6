// `Numerazione`: `nuovoDocumento(conn, {documento, serie, oggi, sequestro, valoriPredefiniti})`
// stores a new sales invoice or credit note in one transaction that first takes the numbering's
// lock (`Connection::lockForNumbering("fattura")`), so two workstations adding a document at once
// get different numbers and progressives; `prossimoNumero` (1 + max `Num` of the sales documents
// not in history and not "Non Numerare", within the series when `ditta.FatturazioneMultipla` and a
// series is given, over both kinds when `opzioni.NumerazioneUnicaNoteCredito`, else its own kind;
// `max()` so that a row without a number never counts) and `prossimoProgressivo` (1 + max
// `DatiTrasmissione_NumeroInterno` of the whole table), whatever period the lists show: a document
// is dated today, so it is of the current year; number 1 while history is browsed (as first built)
// duplicated this year's first number and, with progressive 1, the name of an e-invoice file
// already sent, so the lists no longer pass the history mode and the invoice list asks the series
// always. The row gets the values of the new-document step (Storico false, "EUR", bank and payment
// method from `opzioni`, a seizure's plate, dates and id, the seizure then marked billed);
// `valoriPredefiniti` is the hook where the invoice form applies `ImpostaValoriPredefiniti` (a
// GUI-half helper) to the new row before it is stored, inside the transaction; `conScadenze` builds
// the schedule in the same transaction (the lists' "Aggiungi"). Returns id, number and progressive.
// `veicoloSequestrato(conn, id)` reads a seizure's plate and dates, for this and for the new quote
// (`vendite::nuovoPreventivo`), "Il sequestro N non esiste più." when it is gone.
#pragma once
// A new sales invoice or sales credit note, numbered inside the transaction that stores it, so
// that two workstations adding a document at the same moment never get the same number.
#include "Documenti.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
class Query;
}

namespace documenti {

struct NuovoDocumento {
    Documento documento = Documento::FatturaVendita; // a sales invoice or a sales credit note
    QString serie{};           // the series chosen when the company invoices in several (ditta.FatturazioneMultipla)
    QDate oggi{};              // the document's date
    qint64 sequestro = 0;      // an invoice that bills this seizure (Sequestri.Id), 0 for none (a credit note bills none)
    // Called on the new row, before it is stored, inside the transaction: the caller's default
    // values of the kind of document (Personalizzazioni, applied by the form's helper), which may
    // replace any value set here.
    std::function<void(db::Query &nuovo)> valoriPredefiniti{};
    // The instalments made from the stored header in the same transaction (a rebuild, as the
    // list's "Aggiungi" does before the editor opens): a refused instalment stores nothing.
    bool conScadenze = false;
};

struct DocumentoCreato {
    qint64 id = 0;          // fattura.ID
    qint64 numero = 0;      // Num
    qint64 progressivo = 0; // DatiTrasmissione_NumeroInterno and DatiTrasmissione_ProgressivoInvio
};

// The next number of a document of this kind and series: 1 + the highest Num among the sales
// documents not in history and not marked "Non Numerare", within the series when the company
// invoices in several series and one is given, over invoices and credit notes together when
// opzioni.NumerazioneUnicaNoteCredito is set (else among its own kind); 1 when there is none.
qint64 prossimoNumero(db::Connection &c, Documento documento, const QString &serie);
// 1 + the highest DatiTrasmissione_NumeroInterno of every row of fattura, 1 when there is none.
qint64 prossimoProgressivo(db::Connection &c);

// The vehicle of seizure `id` as the register keeps it, for the header of a document that bills
// or quotes it (each caller writes it into its own columns).
struct VeicoloSequestrato {
    QVariant targa{};    // Sequestri.AutoTarga
    QVariant ingresso{}; // Sequestri.Data, the vehicle's entry
    QVariant uscita{};   // Sequestri.DataDissequestro, its release (null while still held)
};
// Reads it inside the caller's transaction. Throws DbError "Il sequestro N non esiste più." when
// the seizure is gone (deleted meanwhile at another workstation).
VeicoloSequestrato veicoloSequestrato(db::Connection &c, qint64 id);

// Stores a new sales document, numbered, in one transaction that holds the numbering's lock
// from the reading of the highest number to the commit: Num, the progressive, Storico false
// (a new document is of the current year whatever period a list shows: number 1 there would
// duplicate this year's first, progressive 1 the name of a sent file), the flags of its kind
// (its declaration's `segni`), NonNumerare false, Data,
// DatiGenerali_Divisa "EUR", SerieFatturazione, Banca_ID and ModPagamento_Id from the options
// (opzioni.Bank_ID, opzioni.ModPagamento_Id), EsportatoXml false; for a seizure
// its plate, dates and id, and the seizure marked billed with the new invoice; with `conScadenze`
// its schedule. Returns what was stored. Throws DbError (nothing stored).
DocumentoCreato nuovoDocumento(db::Connection &c, const NuovoDocumento &d);

} // namespace documenti
