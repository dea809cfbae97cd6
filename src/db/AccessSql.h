// `a & b` -> `acc_text(a) || acc_text(b)` (operands are the primary expressions around `&`);
#pragma once
#include <QString>
#include <QStringList>

namespace db {

// Translates the program's Access SQL into the SQL of the engine (SQLite).
// Works on tokens (strings, [names], #dates#, numbers, words, parameters, punctuation), so text
// inside literals is never touched and bound parameters (":name") pass as they are; comments
// ("--" to the end of the line, "/* */") are dropped. "Month(col) = m And Year(col) = y"
// (either order, literal numbers) becomes the range of that month on the column, so that an
// index on it is used. "t RIGHT JOIN (nested joins) ON c" becomes "(nested joins) LEFT JOIN t
// ON c" (the same rows), which SQLite merges into the query and serves by t's index instead of
// scanning the nested join once per row of t; "t RIGHT JOIN u ON c" of two tables becomes "u LEFT
// JOIN t ON c", and "(f LEFT JOIN a ON ...) RIGHT JOIN t ON c" becomes "(t LEFT JOIN f ON c LEFT
// JOIN a ON ...)" when that gives the same rows, so that the kept side's rows may come in the order
// of its index. Throws DbError on a date literal it cannot read.
class AccessSql {
public:
    static QString translate(const QString &accessSql);

    // The first table named after the top-level FROM of a SELECT (parentheses of nested
    // joins skipped); empty when there is none. Used as the update table of a query.
    static QString firstFromTable(const QString &accessSql);

    // Statements of a script separated by ";" (outside literals and comments), comments
    // dropped, blank pieces dropped.
    static QStringList splitScript(const QString &script);

    // True for a statement that opens or closes a transaction or a savepoint (BEGIN, COMMIT,
    // END, ROLLBACK, SAVEPOINT, RELEASE): a caller running a script in its own transaction
    // must not pass these on.
    static bool isTransactionStatement(const QString &statement);
};

} // namespace db
