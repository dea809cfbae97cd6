#pragma once
// What the services that write rows (an invoice's or credit note's, a quote's) share: today's
// date as the rows store it, the options they read, the next row number, an empty query to
// insert through and the insert itself.
#include "db/Query.h"

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}
namespace documenti {
struct TabellaRighe;
}

namespace vendite::comuni {

// Today at midnight, the date of a row whose document has none.
QVariant oggi();

// The one row of opzioni (an empty row when the table has none: every value null).
class Opzioni {
public:
    explicit Opzioni(db::Connection &c);
    QVariant valore(const QString &colonna);
    double numero(const QString &colonna) { return valore(colonna).toDouble(); }
    bool vero(const QString &colonna) { return valore(colonna).toInt() != 0; }

private:
    db::Query m_q;
};

// The number of a new row of document `idDocumento`: one past its rows when the options number
// them (`incrementa`), else 1.
int numeroRiga(db::Connection &c, const documenti::TabellaRighe &t, qint64 idDocumento, bool incrementa);
// An empty query on the rows' table, to insert rows through.
void apriPerInserire(db::Query &q, const documenti::TabellaRighe &t);
// Stores the row being inserted; its key, or the refusal thrown.
qint64 posta(db::Query &q, const documenti::TabellaRighe &t);

} // namespace vendite::comuni
