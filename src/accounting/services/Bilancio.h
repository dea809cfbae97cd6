// `contabilita` balance and account statement (`src/accounting/services/Bilancio`):
// `periodoStampa(dal, al)` (two dd/mm/yyyy texts, nothing unless both are real dates, with the
// label "Dal ... al ..."); `calcolaBilancio(conn, postazione, periodo)` replaces this workstation's
// `TempBilancio` in one transaction: each source read once, row by row and only the columns it
// sums (the statement adds its own), and totalled per account and rate in exact decimals (the VAT
// taken once per account and rate, the same exact figure as per row), accounts visited in the
// chart's order, the first step's rows created, later steps added
// into an account's first row and rounded to the cent at each step, the receipts row
// (VAT-exclusive, 4 decimals per row) on `opzioni.conto_ID_Predefinito_su_Corrispettivi`.
// `calcolaSituazioneConto(conn, postazione, conto, periodo)` replaces this workstation's
// `TempContabilitaConto` with one row per movement of the six kinds, in one transaction, each kind
// written by one INSERT ... SELECT computed by the engine (a sales row's net by `netto_riga`,
// `common/RigheSql.h`): as many round trips whatever the rows. Both bind every value. Tests in the same class (balance against
// hand figures, twice and beside another workstation, the statement's kinds, numbers, cut
// descriptions) and tests/stampa `TestReports::balanceAndAccountStatementOfThisWorkstation` (codes
// 15 and 28 rendered and read back with `pdftotext`).
#pragma once
// The balance (TempBilancio) and the account statement (TempContabilitaConto) of a period, built
// into this workstation's rows for the report program. Without widgets; each build is one
// transaction, so a failure leaves the previous build.
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace db {
class Connection;
}

namespace contabilita {

// A period typed on the accounting print form: both dates as "dd/mm/yyyy", the last day
// counting up to 23:59:59.
struct PeriodoStampa {
    QDate dal;
    QDate al;
    QString etichetta; // "Dal 01/01/2025 al 31/12/2025"
};
// Nothing when either text is not a real date.
std::optional<PeriodoStampa> periodoStampa(const QString &dal, const QString &al);

// Replaces this workstation's balance: one row per account of the chart with movements in the
// period, its signed net (revenues plus, costs minus) rounded to the cent: purchase rows minus,
// supplier credit-note rows plus (by registration date), sales rows plus and sales credit-note
// rows minus (quantity × price less discount, by document date), cash-book incomes plus and
// expenses minus, and one row for the cash receipts without their VAT on the default receipts
// account. Each row also carries the VAT of its document rows (each row's net at its rate, summed
// exactly, to the cent, plus what a purchase row carries beyond it, RettificaIva: the VAT a
// supplier declared; for the receipts row the receipts' VAT), Carico set when its net is
// negative (a cost, which the print files under "Costi") and Corrispettivi on the receipts row.
// Returns the rows written. Throws DbError (nothing changed).
int calcolaBilancio(db::Connection &c, const QString &postazione, const PeriodoStampa &periodo);

// Replaces this workstation's statement of account `conto`: one row per movement of the period
// booked to it, with its kind (1-6) and its own amount. Returns the rows written. Throws DbError
// (nothing changed).
int calcolaSituazioneConto(db::Connection &c, const QString &postazione, qint64 conto, const PeriodoStampa &periodo);

} // namespace contabilita
