// `storico`: the yearly roll-over (`istruzioni(oggi)`, `domanda` the one read of what is due, `aggiorna(conn, oggi)` returning the rows
// each statement changed).
#pragma once
// The yearly roll-over: rows of past years go into history, rows of this year come out of it.
#include <QDate>
#include <QList>
#include <QStringList>

namespace db {
class Connection;
}

namespace storico {

// The thirteen statements of the roll-over for the year of `oggi`, in the order they run:
// cash book, calendar (by its concluded flag), sales documents by date, purchases by
// registration date, quotes, seizures (into history only), instalments paid exactly when they
// have a payment date. Rows dated after this year are left as they are. `perCoppie`: the same
// rows, the ranges the partial indexes of the rows still to move do not serve compared as the
// pair (flag, date), for an engine whose planner serves only that by the index of both
// (db::Engine::pairRanges).
QStringList istruzioni(const QDate &oggi, bool perCoppie = false);

// The one read, in the engine's SQL, that tells which of `istruzioni` would change a row: its one
// value has bit i set when statement i would.
QString domanda(db::Connection &c, const QStringList &istruzioni);

// Asks that read, then runs the statements that would change a row in one transaction (none and
// no transaction when nothing is due); returns the rows each one changed. Running it again
// changes nothing. Throws DbError (nothing changed) when the database refuses one.
QList<int> aggiorna(db::Connection &c, const QDate &oggi);

} // namespace storico
