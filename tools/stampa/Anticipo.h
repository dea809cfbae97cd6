#pragma once
// What the archive says of a long report's main rows before they are read, so that the preview
// can size the main table's columns as a whole read would (`anticipo`): how many rows, the totals
// of each group, and the rows whose values may print widest in each column. One aggregate over
// the rows, and the distinct values of each column that may print unbroken, read side by side
// (`Lettori.h`); on the file the rows are cut into parts read side by side too (`ParoleSql.h`).
// The layout checks these figures against the rows as they come (`Layout.h`, `layoutStream`).
#include "Fields.h"
#include "Template.h"

#include "common/Decimale.h"

#include <QString>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace stampa {

// How many rows, the table's totals of each group and the rows whose values may be the widest
// of each column (the smallest and largest of an amount or a date, the distinct values without a
// space of a text).
struct Anticipo {
    qint64 righe = 0;
    // Of each group (one when not grouped); or, with `totale`, of those that may print widest:
    // the smallest of each total among the groups', and the largest (an amount prints wider as
    // it grows away from zero).
    std::vector<std::vector<common::Decimale>> somme;
    std::vector<common::Decimale> totale; // of the table, when `somme` holds no more
    std::vector<DataSet> candidati;       // of each column of the table
};

// Asks the archive about the main query `accessSql` of a template read as it comes (`aFlusso`):
// the aggregate on `conn`, each text column's distinct values side by side on readers of their
// own, or on `conn` after it when none can be had. `intanto`: what the caller does on `conn`
// meanwhile (the rows' own read opened, which may wait for the archive's sort of them), the
// aggregate then also read beside it. Throws ReportError, Annullata.
Anticipo anticipo(db::Connection &conn, const QString &accessSql, const Template &t, const std::function<void()> &intanto = {});

class RigheInArrivo;
// What the first `quante` rows of `righe` say, in place of the archive's figures, for a first page
// laid out before those are asked (a few milliseconds instead of a pass over every row): their
// count, no totals, and as candidates of every column those rows, with the calculations worked
// out as the layout works them out. Valid while `righe` holds those rows (`RigheInArrivo::tieni`).
Anticipo anticipoDallePrime(RigheInArrivo &righe, const Template &t, int quante);

} // namespace stampa
