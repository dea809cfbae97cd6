// `contabilita` VAT settlement (`src/accounting/services/ChiusuraIva`): `Periodicita` (quarter or
// month) with `tabelle(p)` (the kind's header, row and non-subject tables, link, period and
// carried-credit columns), `periodo(p, anno, numero)` (first and last day; nothing for a year
// outside 1000-9999 or a period outside 1-4/1-12), `periodoPrecedente`, `creditoRiportato` (the
// previous period's first row: its carried credit + credit - debit when above 0).
// `calcolaChiusura(conn, p, id, anno, numero)` rebuilds one settlement in ONE transaction
// (`db::inTransaction`): header's year, period (a month's name from `Mesi`), carried credit, rows
// and totals; any failure leaves the previous settlement whole (rather than rows deleted and posted
// one by one with no transaction). The year and period are validated before any SQL
// (`AnnoNonValido`, `PeriodoNonValido`, `NonTrovata`); every value is bound. Source rows are read
// once per source and period (sales rows by `fattura.Data`, purchase rows by `DataRegistrazione`,
// the last day up to 23:59:59; split-payment sales and purchase rows taken back, `Scarico`, left
// out) ordered by document, and each document is summed by its own VAT summary, one block per
// rate and nature with the block rule of `documenti::calcolaTotali` (`documenti::cifreBlocco`: the
// exact net rounded once, its VAT rounded once; sales nets from quantity, price and discount for
// both kinds, purchase nets as stored, each row's net summed exactly in whole units of 10^-14
// (`SommaEsatta` of LetturaRighe.h, the balance's too), plus the VAT a purchase row carries beyond its net,
// `RettificaIva`: the VAT a supplier's e-invoice declared, which goes to the row's code). Rows are kept per VAT code: a block of one code goes to it
// whole; a block of two or more codes of one rate and nature ("Iva 22%" and "Iva 22% carburanti")
// is split in the same reading, each code its own rounded share and the cent(s) the block's
// rounding leaves to the code with the largest net, so the codes add up to the block and a
// period's figures to the sum of the documents' own (`TotImposta`, `TotImponibile`), credit notes
// subtracted (rather than per-code rounding, a cent off the invoices for such documents); the
// monthly and quarterly kinds read the same figures (rather than the monthly kind reading the
// stored net), so three months add up to their quarter. Negative lines: a discount line (negative
// net) lowers its block's net and so its VAT, as it does on the invoice, instead of lowering the
// net while keeping the VAT of the positive lines (a per-line sum that counts only positive lines
// overstates the VAT); a block whose net is negative has a negative VAT. A code not in `Iva` counts
// nowhere. N2.1/N2.2 codes go to the non-subject table (never receipts). Cash receipts: each row's
// `Entrata - Uscita` without its VAT at the row's rate (4 decimals) and that net's VAT to the cent,
// by the row's `Iva_id`. Sums are exact (`Decimale`), stored to the cent. `nuovoPeriodo(conn, p,
// annoCorrente)` adds the period after the last by year and period with the provisional carried
// credit, under the numbering lock, then runs the caller's `valoriPredefiniti` on the row before it
// is stored (the list passes the kind table's stored default values), all in one transaction;
// `eliminaChiusura` deletes a settlement with its rows in one transaction. Tests:
// tests/servizi/tst_chiusuraiva (`TestServiziChiusuraIva`, both engines: a year of a small company
// settled by quarter and by month against hand figures, months adding up to quarters, bounds and
// leap February, invalid year and period, a failed rebuild leaving the previous one, new periods,
// the delete).
#pragma once
// The VAT settlement of a quarter or a month: its period, the credit carried from the period
// before, the rebuild of its rows and totals from the documents and the cash receipts, a new
// period and the delete of one with its rows. Without widgets; every write in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

namespace contabilita {

enum class Periodicita { Trimestrale, Mensile };

// The names of one kind's tables and columns.
struct TabelleChiusura {
    QString testata;        // ContabilitaChiusuraIvaTrimestre, ContabilitaChiusuraIvaMensile
    QString righe;          // ...Righe
    QString righeNonSoggette; // ...RigheNonSoggetta
    QString legame;         // ContabilitaChiusuraIvaTrimestre_ID, ContabilitaChiusuraIvaMensile_ID
    QString periodo;        // Trimestre, Mese
    QString credito;        // CreditoResiduoTrimestrePassato, CreditoResiduoMesePassato
};
const TabelleChiusura &tabelle(Periodicita p);

// The first and the last day of a period; nothing for a year outside 1000-9999 or a period
// outside 1-4 (quarters) or 1-12 (months). The last day counts up to 23:59:59.
struct Periodo {
    QDate inizio;
    QDate fine;
};
std::optional<Periodo> periodo(Periodicita p, int anno, int numero);
// The period before: quarter 4 (December) of the year before for the first one.
std::pair<int, int> periodoPrecedente(Periodicita p, int anno, int numero);

// The credit carried into a period from the row of the period before (the first row found):
// its carried credit + TotaleIvaCredito - TotaleIvaDebito when above 0, otherwise 0; 0 when the
// period before has no row.
double creditoRiportato(db::Connection &c, Periodicita p, int anno, int numero);

enum class EsitoCalcolo { Fatto, AnnoNonValido, PeriodoNonValido, NonTrovata };

struct Calcolo {
    EsitoCalcolo esito = EsitoCalcolo::Fatto;
    // The documents and cash receipts of the period with rows whose VAT code is missing or no
    // longer exists: those rows count under no code, so the user is told which to mend
    // ("Fattura n. 12/A del 03/02/2025", "Corrispettivo del 01/02/2025 \"Incasso\"").
    QStringList senzaCodice;
};

// Rebuilds settlement `id` for `anno` and period `numero` (both written into its header, and for
// a month its name from Mesi): the carried credit, one row per VAT code and side (purchases less
// supplier credit notes, sales less sales credit notes, cash receipts) in the taxable table, the
// N2.1/N2.2 codes in the non-subject table, and the header's totals. Each document adds the blocks
// of its own VAT summary (rate and nature), a block shared by two codes split between them so
// that they add up to it; each code keeps its own row. Nothing is written unless it all is.
// Throws DbError.
Calcolo calcolaChiusura(db::Connection &c, Periodicita p, qint64 id, int anno, int numero);

// Adds the period after the last one of the list (by year and period), or period 1 of
// `annoCorrente` when there is none or the last has no period, with the provisional carried
// credit: the last row's TotaleIvaCredito less its TotaleIvaDebito (each only when above 0),
// when above 0. `valoriPredefiniti`, when given, fills the row being inserted after those
// values and before it is stored (the stored default values of the kind's table), in the same
// transaction. Returns the new row's id. Throws DbError, and what `valoriPredefiniti` throws.
qint64 nuovoPeriodo(db::Connection &c, Periodicita p, int annoCorrente,
                    const std::function<void(db::Query &nuovo)> &valoriPredefiniti = {});

// Deletes a settlement with its taxable and non-subject rows, in one transaction. Throws DbError.
void eliminaChiusura(db::Connection &c, Periodicita p, qint64 id);

} // namespace contabilita
