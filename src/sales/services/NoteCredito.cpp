/*
 * Builds the sales credit-note list's search filter and deletes a credit note through the shared
 * document cascade. The filter starts from the number and period conditions, then adds customer
 * and series; the delete runs the cascade inside one transaction.
 */
#include "NoteCredito.h"
#include "documenti/services/Documenti.h"

#include "documenti/services/Scadenze.h"
#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QStringList>

namespace vendite {

documenti::FiltroDocumenti filtroNoteCredito(const CriteriNoteCredito &k)
{
    documenti::FiltroDocumenti f;
    documenti::NumeroEPeriodo n = documenti::condizioniNumeroEPeriodo(k.numero, k.daData, k.aData, documenti::Documento::NotaCreditoVendita,
                                                                      common::DataDigitata::ConCifre);
    // A box holding no whole number or no date yields only its message and box name, with an empty
    // filter.
    if (!n.errore.isEmpty()) {
        f.errore = n.errore;
        f.casella = n.casella;
        return f;
    }
    QStringList &condizioni = n.condizioni;
    if (k.cliente > 0) condizioni << QStringLiteral("Cliente_ID = %1").arg(k.cliente);
    if (common::casellaConta(k.serie)) condizioni << QStringLiteral("SerieFatturazione = '") + common::RaddoppiaApici(k.serie) + u'\'';
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id)
{
    // The cascade's counts come back unchanged, since EsitoEliminazioneNota is the same type.
    return db::inTransaction(c, db::Letture::PerChiave, [&] { return documenti::eliminaDocumento(c, documenti::tipoDocumento(documenti::Documento::NotaCreditoVendita), id); });
}

} // namespace vendite
