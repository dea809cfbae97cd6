#include "TrovaFattura.h"

#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"

#include <QDate>
#include <QStringList>

namespace vendite {

FiltroTrovaFattura filtroTrovaFattura(const CriteriTrovaFattura &k)
{
    FiltroTrovaFattura f;
    const common::Intervalli iv = common::leggiIntervalli({k.daData, k.aData, k.daNumero, k.aNumero});
    if (!iv.valido()) {
        f.errore = iv.errore;
        f.casella = iv.casella;
        return f;
    }
    QStringList condizioni = iv.condizioni(QStringLiteral("Data"), QStringLiteral("Numero"));
    if (k.cliente > 0) {
        // The documents carry the customer's document name, which may differ from the name the
        // box shows: by id whenever the query allows it.
        if (k.clientePerId) condizioni << QStringLiteral("Cliente_ID = %1").arg(k.cliente);
        else condizioni << QStringLiteral("Cliente = '") + common::RaddoppiaApici(k.nomeCliente) + u'\'';
    }
    if (common::casellaConta(k.serie)) condizioni << QStringLiteral("Serie = '") + common::RaddoppiaApici(k.serie.trimmed()) + u'\'';
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

} // namespace vendite
