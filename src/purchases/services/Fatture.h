// `acquisti` (`src/purchases/services`, `pella_purchases_services`, which links
// `pella_sales_services` for the one totals rule, the rows' save and the schedule): the purchase
// invoices (`fattura` with `Carico` true, `FattNota` false; rows in `Movimenti` by `Fattura_ID`).
//
// `Fatture`: `calcolaTotali`/`aggiornaTotali` (`documenti::calcolaTotali` over `Movimenti`, the total
// less `RitenutaAcconto`, exact; the VAT is rounded once per block of rate and nature, as on every
// document, where the purchase rule alone would round the sum of the rows' VAT once and read the
// rate as a whole number: one rule, whose summary always adds up to the stored totals);
// `salvaRighe(conn, id, scrivi)` is `documenti::salvaRighe` with the purchase totals and
// `Documento::FatturaAcquisto` (one action on the rows, the totals and the instalment update in one
// transaction; paid instalments keep their payment); `salvaTestata(conn, id, scrivi, ricostruisci,
// scartaPagamenti)` is the header's post with, when the supplier or the method was chosen or
// cleared, the schedule made again, in one transaction; while instalments are paid and the user has
// not let them go, nothing is written (`pagateConservate`) so the editor keeps the edits and asks;
// `eliminaFattura` deletes, in one transaction, the invoice's cash-book rows (naming it or paying
// its instalments), instalments, rows and header, only for a purchase invoice; the picture file
// stays on disk (it is the user's file, chosen where it lies) and fuel-tank loads keep their
// reference. The schedule is `scadenze::generaScadenze` with `Documento::FatturaAcquisto` ("C"
// instalments, "3" document row in `Entrata`, payments in `Uscita`, dated with
// `DataRegistrazione`); clearing the method is a rebuild without a method, which removes the
// instalments and, with the option, every cash-book row of the document and empties
// `fattura.Finanzia_id`. The supplier's "Paga fatture" is `pagamenti` with `Parte::Fornitore`.
// Tests: tests/servizi/tst_acquisti (`TestServiziAcquisti`, `TestDuePostazioniAcquisti`), on both
// engines. `nuovaFattura` with `conScadenze` also makes the new invoice's schedule
// (`generaScadenze` rebuild) in its transaction: the list's "Aggiungi" is one service call.
#pragma once
// A purchase invoice as a whole: its totals from its rows less the withholding tax, one save of
// its rows with the totals and the instalments that follow, and its delete with everything that
// depends on it.
#include "documenti/services/Documenti.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"

#include <functional>

namespace db {
class Connection;
}

namespace acquisti {

// The rows of purchase invoices (their kind's declaration) for the one totals rule
// (documenti::calcolaTotali): four discounts in cascade.
documenti::TabellaRighe tabellaRighe();

// The totals of purchase invoice `id` by the rule of every document (VAT summary by rate and
// nature, each block's VAT rounded once), the total less the withholding tax
// (fattura.RitenutaAcconto, none when empty). Throws DbError.
documenti::Totali calcolaTotali(db::Connection &c, qint64 id);
// The same, written into TotImponibile, TotImposta and TotFattura, in one transaction.
documenti::Totali aggiornaTotali(db::Connection &c, qint64 id);

// One user action on the rows of purchase invoice `id` (a row's post and its amounts, a new row,
// a row's delete, a changed withholding tax), as one transaction: `scrivi` (may be empty), then
// the totals and the instalment update (paid instalments keep their payment); nothing written
// when the invoice is gone or `scrivi` answers false. As documenti::salvaRighe.
documenti::EsitoRighe salvaRighe(db::Connection &c, qint64 id, const std::function<bool()> &scrivi);

using scadenze::EsitoTestata;

// The header's save when the supplier or the payment method was chosen or cleared, as one
// transaction: `scrivi` (the header's post), then, with `ricostruisci`, the schedule made again
// from the stored header (scadenze::generaScadenze rebuild: without a payment method the
// instalments go, and with opzioni.DuplicaFatturazioneInPrimaNota every cash-book row of the
// invoice). When instalments are paid and `scartaPagamenti` is false nothing is written
// (pagateConservate): the editor asks first (scadenze::haScadenzePagate). Throws DbError (nothing
// written).
EsitoTestata salvaTestata(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                          bool scartaPagamenti = false);
// The same for a purchase document of kind `genere` (its schedule's instalment and cash-book kinds).
EsitoTestata salvaTestata(db::Connection &c, documenti::Documento genere, qint64 id, const std::function<bool()> &scrivi,
                          bool ricostruisci, bool scartaPagamenti);

// What eliminaFattura did, rows per table.
// What the delete of a purchase document removed: the document (`eliminata`), its cash-book rows
// (its own and the payments of its instalments), instalments and rows.
using EsitoEliminazione = documenti::EsitoEliminazioneDocumento;

// The purchase document `id` of kind `genere` (purchase invoice or supplier credit note)
// deleted with its cash-book rows, instalments and rows, in one transaction. An id that is no
// document of that kind changes nothing. Throws DbError (nothing deleted).
EsitoEliminazione eliminaAcquisto(db::Connection &c, documenti::Documento genere, qint64 id);

// Deletes purchase invoice `id` (Carico true, FattNota false) with its cash-book rows (those
// naming it and the payments of its instalments), instalments and rows, in one transaction. An
// id that is no purchase invoice changes nothing. The picture file named in Immagine is the
// user's own and stays on disk; fuel-tank loads keep their reference. Throws DbError (nothing
// deleted).
EsitoEliminazione eliminaFattura(db::Connection &c, qint64 id);

} // namespace acquisti
