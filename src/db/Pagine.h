#pragma once
// The incremental read: a list read a page at a time in its SQL's order, the table's key breaking
// ties, each page starting after the last row read (by its values, never by counting the rows
// before it: a table with an index in that order gives each page without sorting or walking the
// others). The datasets read so (Query::setLetturaAPagine) and the lookups' narrow lists share it.
#include "Engine.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace db {

// The SQL reading pages of a list ("select ... from T [where W] order by O"): the rows with a key,
// ordered by O then the key, to be followed by " limit n". T may join other tables, each by its own
// key (`chiaveDi` gives a table's), so that the list has one row per row of its first table; O then
// names each column with its table, and the first table's key closes it. Empty when the SQL is of
// another shape (another join, a grouping, a limit of its own). With `chiaveSenzaOrdine`, a list of
// one table naming no order is read in its key's (a whole read's order is then the engine's choice).
QString sqlPagine(const QString &sql, const QString &chiave, const std::function<QString(const QString &)> &chiaveDi = {},
                  bool chiaveSenzaOrdine = false);
// The tables of such a join (its FROM, or the list's whole SQL), its first table first; empty
// when it is not one.
// `legami`, when given, gets for each table after the first the column its key is joined to, as
// the SQL names it ("T.x").
QStringList tabelleUnite(const QString &from, const std::function<QString(const QString &)> &chiaveDi, QStringList *legami = nullptr);
QStringList tabelleSql(const QString &sql, const std::function<QString(const QString &)> &chiaveDi, QStringList *legami = nullptr);

// The order of a page SQL (as sqlPagine gives it), column by column, the key last.
struct OrdinePagine {
    struct Voce {
        QString sql;   // as the SQL names it
        QString campo; // the column read
        bool discendente = false;
    };
    QString prima;  // the SQL before its ORDER BY
    QString ordine; // the ORDER BY's columns, as written
    std::vector<Voce> voci;
    // False when the order names something other than columns, or does not end on the key.
    bool prepara(const QString &sqlPagine, const QString &chiave);
    // The condition (" and (...)", to follow `prima`) of the rows after the one whose values of
    // `voci` are `ultima`: after it by the first column, or tied on it and after it by the next,
    // and so on to the key. Where nulls go follows the engine's own order. Binds its values.
    QString dopo(const QVariantList &ultima, bool nulliPrima, Params &valori) const;
    // The same rows as conditions (each to be and-ed to `prima` with its own values) read one
    // after the other in the order, at most two: the first column bounded in each, so that an
    // index of the order is entered at the row rather than walked from its first one.
    struct Parte {
        QString dove;
        Params valori;
    };
    std::vector<Parte> dopoInParti(const QVariantList &ultima, bool nulliPrima) const;
    // The same order read backwards (the last row first): each column the other way, its nulls at
    // the other end, said explicitly where the engine would not put them there by itself
    // (`nulliEspliciti`: the server). Its dopo() gives the rows before a row.
    OrdinePagine rovescia(bool nulliPrima, bool nulliEspliciti) const;
};

// A filter's column as a page SQL can compare it: its name there (empty when it cannot be searched
// there) and what it holds.
struct ColonnaRicerca {
    enum class Tipo { Testo, Data, Intero, SiNo };
    QString sql;
    Tipo tipo = Tipo::Testo;
    // Text: the column as the engine compares it folding case as its like does (empty when it
    // cannot), and a character above any other in that comparison. A prefix then also bounds it
    // between the prefix and the prefix followed by that character, so that an index of the column
    // is read from the prefix on.
    QString piegata;
    QString oltre;
    // Text: that range is the prefix's like itself (the server's citext under C.UTF-8, where both
    // fold every letter by lower() and order by code point), in a list of one table: a search of
    // that column alone is then the range alone. The planner, taking the two for unrelated
    // conditions, expected a few rows of the pair and sorted every row of the range instead of
    // reading its first page in order. In an "or", or a list joining tables, the like stays: there
    // an order's walk could not start at the range, and the planner, expecting the range's rows
    // spread over it, walked the order from its first row (a quarter of a million rows read).
    bool soloIntervallo = false;
    // Text: the engine's like folds the case of ASCII letters alone (Engine::likePiegaSoloAscii).
    // A prefix's other letters, and those some other letter folds to as the filter folds them,
    // are then let through by a wildcard of one character: the filter in memory decides.
    bool soloAscii = false;
};

// The condition (to be and-ed to a page SQL's) implied by a filter of the search boxes' kind: its
// prefix searches on text (`Col like 'ab*'`), its comparisons (<, <=, >, >=, =) of a date column with
// a date (`Col >= #01/03/2026#`), of a whole-number column with a whole number, and the equality of a
// yes/no column with a whole number, true or false (`Annullato = 0`), and-ed or alone,
// and the "or" of such terms, in parentheses among them or alone (`(Col like 'a''b*' or Col like
// 'a´b*') and Col2 like 'c*'`). The filter applied in memory still decides: each condition lets
// through at least every row the filter keeps (a date by its day, whatever its time and its text's
// form), the filter's other simple conditions add nothing (an "or" with one of them neither).
// `colonna` gives a filter's column. `ignoraMaiuscole` is the engine's case-insensitive LIKE;
// `qualsiasiValore`: a column may hold a value of any kind (SQLite: text in a number's column).
// Empty when the filter is of another shape (a "not", nested parentheses, a pattern with a
// wildcard inside) or has no such term. Binds its values.
QString condizioneRicerca(const QString &filtro, const std::function<ColonnaRicerca(const QString &)> &colonna,
                          const QString &ignoraMaiuscole, bool qualsiasiValore, Params &valori);

} // namespace db
