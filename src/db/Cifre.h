// How a stored number is shown. The engines keep every number as a plain REAL, so the type cannot
// tell an amount from a quantity: the schema says it beside each REAL column ("-- cifre: importo",
// "-- cifre: prezzo" or "-- cifre: libere", in `schema/*.sql` and the upgrades), read here once,
// and `Query` shows every grid cell and bound control through it (a display hook of a form's own
// still wins). `TestCifre` checks that every REAL column says it.
// - Amounts (totals, instalments, cash-book entries, balances, costs, salaries, the VAT
//   settlement): two decimals with the Italian grouping, "43.335,90", "4,90", as the prints write
//   them; rounded on the value's decimal form, halves away from zero.
// - Prices and a row's net (unit prices, tariffs, the row's amount before VAT): the decimals they
//   have, two at least, "12,50", "10,1189".
// - Everything else (quantities, litres, kilometres, rates, discounts) keeps the plain form.
// A value beyond the largest amount the program stores (999.999.999.999,99) shows nothing: it is
// about to be refused, and a double no longer holds its cents.
#pragma once
#include <QString>

namespace db {

enum class Cifre { Libere, Importo, Prezzo };

// The kind of the stored column `tabella`.`colonna` (names in any case); Libere when the column
// is not declared or comes from no table (an expression).
Cifre cifreColonna(const QString &tabella, const QString &colonna);

// The Italian text of a number of that kind; empty beyond the largest amount or for NaN.
QString testoImporto(double valore);
QString testoPrezzo(double valore);
QString testoCifre(Cifre cifre, double valore);

// Every column the schema declares of that kind, as "tabella.colonna" (Libere: those declared
// neither amount nor price), for the tests that check the declaration against the database.
QStringList colonneDichiarate(Cifre cifre);

} // namespace db
