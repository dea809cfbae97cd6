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
// transaction. Returns how many rows held a different value and were written. The documents'
// own totals are left as they are.
int ricalcolaTotaleImponibileRighe(db::Connection &c);

} // namespace vendite
