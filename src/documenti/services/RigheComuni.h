#pragma once
// What every service that writes a document's rows shares (sales invoices and credit notes,
// quotes, purchase documents, a credit note's copied rows): today's date as the rows store it,
// the options they read, the next row number, an empty query to insert through and the insert
// itself.
#include "db/Query.h"

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace documenti {
struct TabellaRighe;
}

namespace documenti::comuni {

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

// The number of a new row of document `idDocumento`: one past its rows when they are numbered
// on (`incrementa`: the options' IncrementaNumeroRigaArticoli, or always for the kinds that
// number regardless), else 1.
int numeroRiga(db::Connection &c, const TabellaRighe &t, qint64 idDocumento, bool incrementa);
// An empty query on the rows' table, to insert rows through.
void apriPerInserire(db::Query &q, const TabellaRighe &t);
// Stores the row being inserted; its key, or the refusal thrown.
qint64 posta(db::Query &q, const TabellaRighe &t);

} // namespace documenti::comuni
