#pragma once
// What the preview's figures need to know of a statement's text without parsing it: its words
// outside quoted names and texts (`parole`), the statement without its final order (`senzaOrdine`)
// and, on the file, the statement cut into parts by the row ids of its first table
// (`partiDellaQuery`). A scanner of words, not a parser: where it cannot be sure, the statement is
// left whole.
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

namespace stampa {

// A word of a statement outside its quoted names and texts: where it starts and inside how many
// parentheses.
struct Parola {
    QString testo; // lower case
    qsizetype dove;
    int livello;
};
std::vector<Parola> parole(const QString &sql);

// The statement without its last ORDER BY, when that is outside every parenthesis and nothing
// follows it but the order itself: the sums and the distinct values need no order, and the
// archive, not sorting millions of rows first, reads them in one pass. Else unchanged.
QString senzaOrdine(const QString &sql);

// A query of the file cut into `parti` parts by the rows of the first table of its FROM, each
// part the query over one range of that table's row ids: when each of its rows comes from one row
// of that table (no right or full join, no union, no grouping, no distinct rows, no limit, no
// order), its parts give every row once. Empty when it cannot be cut, or has too few rows to be
// worth it.
QStringList partiDellaQuery(db::Connection &conn, const QString &sql, int parti);

} // namespace stampa
