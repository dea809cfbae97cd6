// Maintenance "totale Imponibile" (`Button1`, shown and hidden by F2 in `Memo1` with `Button3`):
// `vendite::ricalcolaTotaleImponibileRighe` (`src/sales/services/TotaleImponibile`) recomputes
// `TotaleImponibile` of every row of `Fattdett`, `NotaCreditoRighe` and `PreventiRighe` as
// `TotaleRigaNetto(false, Um, ValoreUnitario, Sconto, 0, 0, 0)` (exact, unrounded), writing only
// the rows whose value differs, in one transaction of one statement per table (the net computed by
// the engine, `common::definisciNettoRiga`; on the server under the long jobs' bound), and returns
// how many it wrote. The message says
// "Aggiornamento Avvenuto con successo!" followed by "Righe aggiornate: N" (the count is ours); a
// database error is shown and nothing is written. Document headers' totals are left as they are.
#pragma once
// The maintenance of the stored row totals: every row of the sales invoices, the sales credit
// notes and the quotes gets its TotaleImponibile computed again from quantity, unit price and
// discount, so that rows written with an old, inexact arithmetic agree with the exact one.
namespace db {
class Connection;
}

namespace vendite {

// Recomputes TotaleImponibile of every row of Fattdett, NotaCreditoRighe and PreventiRighe as the
// unrounded net of Um times ValoreUnitario less Sconto percent (a null reads as 0), in one
// transaction of three set statements (as many round trips whatever the rows). Returns how many rows held a different value and were written. The documents'
// own totals are left as they are.
int ricalcolaTotaleImponibileRighe(db::Connection &c);

} // namespace vendite
