#include "TotaleImponibile.h"
#include "documenti/services/Documenti.h"

#include "common/LineArithmetic.h"
#include "db/Command.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace vendite {

namespace {

int ricalcolaTabella(db::Connection &c, documenti::Documento documento)
{
    const QString &tabella = documenti::tipoDocumento(documento).righe.tabella;
    const QString &chiave = documenti::tipoDocumento(documento).righe.chiave;
    db::Query righe(&c);
    righe.setSql(QStringLiteral("select %1, Um, ValoreUnitario, Sconto, TotaleImponibile from %2").arg(chiave, tabella));
    righe.open();
    db::Command scrivi(&c, QStringLiteral("update %1 set TotaleImponibile = :totale where %2 = :id").arg(tabella, chiave));
    int cambiate = 0;
    for (righe.first(); !righe.eof(); righe.next()) {
        const double totale = common::TotaleRigaNetto(false, righe.fieldByName(QStringLiteral("Um")).asFloat(),
                                                      righe.fieldByName(QStringLiteral("ValoreUnitario")).asFloat(),
                                                      righe.fieldByName(QStringLiteral("Sconto")).asFloat(), 0, 0, 0);
        const db::Field attuale = righe.fieldByName(QStringLiteral("TotaleImponibile"));
        // Only the rows that really change are written: the others keep their stamp untouched.
        if (!attuale.isNull() && attuale.asFloat() == totale) continue;
        scrivi.bind(QStringLiteral(":totale"), totale).bind(QStringLiteral(":id"), righe.fieldByName(chiave).value());
        scrivi.execute();
        ++cambiate;
    }
    return cambiate;
}

} // namespace

int ricalcolaTotaleImponibileRighe(db::Connection &c)
{
    return db::inTransaction(c, [&] {
        return ricalcolaTabella(c, documenti::Documento::FatturaVendita) + ricalcolaTabella(c, documenti::Documento::NotaCreditoVendita)
               + ricalcolaTabella(c, documenti::Documento::Preventivo);
    });
}

} // namespace vendite
