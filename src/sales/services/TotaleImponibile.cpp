#include "TotaleImponibile.h"
#include "documenti/services/Documenti.h"

#include "common/RigheSql.h"
#include "db/Connection.h"
#include "db/Transaction.h"

namespace vendite {

namespace {

// One statement per table, the net computed by the engine (`netto_riga`, the program's own
// arithmetic): on the server the rows never travel, and a table of millions of rows is one round
// trip. Only the rows that really change are written, so the others keep their stamp untouched and
// no row another workstation is saving is locked unless its total was wrong.
int ricalcolaTabella(db::Connection &c, documenti::Documento documento)
{
    const QString &tabella = documenti::tipoDocumento(documento).righe.tabella;
    return c.execute(QStringLiteral("update %1 set TotaleImponibile = netto_riga(Um, ValoreUnitario, Sconto) where TotaleImponibile is null "
                                    "or TotaleImponibile <> netto_riga(Um, ValoreUnitario, Sconto)")
                         .arg(tabella));
}

} // namespace

int ricalcolaTotaleImponibileRighe(db::Connection &c)
{
    common::definisciNettoRiga(c);
    // Every row of ten years is read: on the server that may take longer than an action's
    // statement may wait, so the job waits on its own longer bound.
    db::AttesaLunga attesa(c);
    // One snapshot, not serializable: each row's net follows from its own columns, and a row
    // another workstation changed meanwhile cancels the job, which runs again.
    return db::inTransaction(c, db::Letture::Libere, db::Isolamento::Istantanea, [&] {
        return ricalcolaTabella(c, documenti::Documento::FatturaVendita) + ricalcolaTabella(c, documenti::Documento::NotaCreditoVendita)
               + ricalcolaTabella(c, documenti::Documento::Preventivo);
    });
}

} // namespace vendite
