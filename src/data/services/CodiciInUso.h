#pragma once
// Code tables that other rows name by id (VAT codes, payment methods, banks, units, accounts ...)
// never lose a code still in use: a deleted code would leave document rows, tariffs, customers
// or cash-book rows pointing at nothing, and their figures would drop out of the VAT settlement
// and the balance. One list says which tables and columns name each code table; one check and
// one delete serve every list that deletes codes.
#include <QList>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace codici {

// Where a code is used: what names it, in words ("righe di fatture di vendita"), and how many rows.
struct UsoCodice {
    QString dove;
    qint64 righe = 0;
};
using UsiCodice = QList<UsoCodice>;

// Adds `uso` to `usi`, into the entry of the same place when there is one.
void aggiungiUso(UsiCodice &usi, const UsoCodice &uso);

// True when rows of other tables name the codes of `tabella` (case-insensitive).
bool haRiferimenti(const QString &tabella);

// The rows that name code `id` of `tabella`; empty when none does or the table is not a code
// table that rows refer to. Throws DbError.
UsiCodice usiDelCodice(db::Connection &c, const QString &tabella, qint64 id);

// The message that refuses the delete, naming each use and what to do.
QString messaggioCodiceInUso(const UsiCodice &usi);

// Deletes code `id` of `tabella` unless it is in use, checking again inside the transaction (another
// workstation may have used it since the question). Returns the uses found: empty means deleted.
// Throws DbError.
UsiCodice eliminaCodice(db::Connection &c, const QString &tabella, qint64 id);

} // namespace codici
