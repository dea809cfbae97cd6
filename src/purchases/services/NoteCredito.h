#pragma once
// A supplier credit note as a whole (its kind declared in documenti::tipoDocumento): what sets it
// apart from a purchase invoice in its totals, schedule and cash book, the list's search filter,
// its creation with its schedule, the rows it adds, and its delete with everything that hangs on
// it. Its reference invoice and the copy of that invoice's rows are documenti::scegliRiferimento
// and documenti::importaRigheRiferimento, as for every credit note.
#include "Fatture.h"
#include "Numerazione.h"
#include "Righe.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace acquisti {

// The rows of supplier credit notes (their kind's declaration) for the one totals rule: four
// discounts in cascade, the supplier credit notes' default accounts.
documenti::TabellaRighe tabellaRigheNotaCredito();

// The totals of supplier credit note `id` (the purchase rule: less the withholding tax), written
// into TotImponibile, TotImposta and TotFattura, in one transaction.
documenti::Totali aggiornaTotaliNotaCredito(db::Connection &c, qint64 id);

// One user action on the rows of supplier credit note `id`, as one transaction: `scrivi`, then
// the totals and the instalment update (paid instalments keep their payment; the note's own
// cash-book row carries the total in Uscita, Tipo "4"). As salvaRighe of a purchase invoice.
documenti::EsitoRighe salvaRigheNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi);

// The header's save when the supplier or the payment method was chosen, as salvaTestata of a
// purchase invoice, with the supplier credit note's instalments ("B") and cash-book rows ("4").
EsitoTestata salvaTestataNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                                     bool scartaPagamenti = false);

// What the list's search boxes hold, as typed. A key 0 means "no supplier chosen".
struct CriteriNoteCreditoFornitori {
    QString numero;      // "Numero ": NumeroCarico beginning with it
    QString progressivo; // "Progressivo": ProgressivoCarico equal to it
    QString daData, aData;                           // "Da Data ", "alla Data" (Data), day first
    QString daDataRegistrazione, aDataRegistrazione; // DataRegistrazione, day first
    qint64 fornitore = 0;
};

struct FiltroNoteCreditoFornitori {
    QString filtro;  // the filter of TableNotaCreditoFornitore, empty for none
    QString errore;  // a box that holds no number or no day: the message, and no filter
    QString casella; // that box's name
    bool valido() const { return errore.isEmpty(); }
};

// The filter, conditions joined by " and " in this order: number (like, apostrophes doubled),
// progressive (a whole number), from and to Data, from and to DataRegistrazione (the end day
// whole, whatever time a row carries), supplier. Empty boxes and "*" add nothing; a date box
// counts once it holds a whole date (ten characters).
FiltroNoteCreditoFornitori filtroNoteCreditoFornitori(const CriteriNoteCreditoFornitori &k);

struct NuovaNotaCredito {
    QDate oggi{};         // Data and DataRegistrazione, and the year of the progressive
    bool storico = false; // made while the history is browsed
    // Called on the new row before it is stored: the saved defaults ("fatturaNotaCreditoFornitore").
    std::function<void(db::Query &nuovo)> valoriPredefiniti{};
};

struct NotaCreditoCreata {
    qint64 id = 0;
    qint64 progressivo = 0;
    scadenze::Esito scadenze; // the schedule of the default payment method
};

// "Aggiungi": stores a new supplier credit note numbered in its series (joint with the purchase
// invoices when opzioni.NumerazioneUnicaNoteCredito is set) with the options' bank and purchase
// payment method, and builds its schedule (and cash-book rows with the option), in one
// transaction. No instalment or cash-book row of another document is touched. Throws DbError
// (nothing stored).
NotaCreditoCreata nuovaNotaCredito(db::Connection &c, const NuovaNotaCredito &d);

// The preset rows of the rows tab.
enum class RigaNotaCredito {
    Articolo,       // "Aggiungi": "Articolo da inserire", unit price 1, total 1, TipoRiga "A"
    SpeseTrasporto, // "Spese di Trasporto": opzioni.Spese_di_Trasporto, VAT included, "T"
    SpeseIncasso,   // "Spese di Incasso": opzioni.Spese_di_Incasso, VAT included, "S"
};

// Writes one new row of supplier credit note `idNota` and returns its IDX: NumeroRiga the note's
// rows + 1, dated with the note's Data (today without one), quantity 1, no discount, no code, the
// options' VAT rate and code and the supplier credit notes' account of its kind, Storico false.
// Totals are not recomputed (the row editor's save does). Throws DbError (nothing written) when
// the note does not exist.
qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, RigaNotaCredito tipo);
// The same by the rows tab's kind of row, as the purchase invoice names it.
qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, TipoRiga tipo);

// Rewrites the stored TotaleImponibile (not rounded) and ValoreTotale (to the cent) of row
// `idx` from its quantity, price, four discounts and rate. False, and nothing written, when the
// row has no quantity or does not exist.
bool aggiornaImportiRigaNotaCredito(db::Connection &c, qint64 idx);

// Other purchase documents with the note's registration progressive in the year of
// `dataRegistrazione` (an invalid date counts as the year 1899): supplier credit notes only, or
// purchase invoices too when opzioni.NumerazioneUnicaNoteCredito is set. It only warns.
int stessoProgressivoNotaCredito(db::Connection &c, qint64 id, qint64 progressivo, const QDate &dataRegistrazione);
// Its warning (message, caption).
Avviso avvisoProgressivoNotaCredito(qint64 progressivo, int quanti);

// What eliminaNotaCredito did, rows per table.
using EsitoEliminazioneNota = EsitoEliminazione;

// Deletes supplier credit note `id` with its cash-book rows, instalments and rows, in one
// transaction. An id that is no supplier credit note changes nothing. Throws DbError.
EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id);

} // namespace acquisti
