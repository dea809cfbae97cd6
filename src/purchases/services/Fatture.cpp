/*
 * Ties the purchase-invoice kind to the shared document services. Each function fetches the kind's
 * declaration with documenti::tipoDocumento, or passes Documento::FatturaAcquisto, and forwards to
 * the totals, rows-save, schedule or delete service. The id-only salvaTestata forwards to the
 * overload that takes a kind, which the credit notes also use. eliminaAcquisto puts a kind check
 * in front of the shared delete.
 */
#include "Fatture.h"

#include "documenti/services/Documenti.h"
#include "db/Connection.h"
#include "db/Transaction.h"

namespace acquisti {

documenti::TabellaRighe tabellaRighe() { return documenti::tipoDocumento(documenti::Documento::FatturaAcquisto).righe; }

documenti::Totali calcolaTotali(db::Connection &c, qint64 id)
{
    return documenti::calcolaTotali(c, documenti::tipoDocumento(documenti::Documento::FatturaAcquisto), id);
}

documenti::Totali aggiornaTotali(db::Connection &c, qint64 id)
{
    return documenti::aggiornaTotali(c, documenti::tipoDocumento(documenti::Documento::FatturaAcquisto), id);
}

documenti::EsitoRighe salvaRighe(db::Connection &c, qint64 id, const std::function<bool()> &scrivi)
{
    // The totals step is a lambda holding c and id by reference, so documenti::salvaRighe decides
    // when aggiornaTotali runs for this same invoice.
    return documenti::salvaRighe(c, id, documenti::Documento::FatturaAcquisto, [&] { return aggiornaTotali(c, id); }, scrivi);
}

EsitoTestata salvaTestata(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                          bool scartaPagamenti)
{
    return salvaTestata(c, documenti::Documento::FatturaAcquisto, id, scrivi, ricostruisci, scartaPagamenti);
}

EsitoTestata salvaTestata(db::Connection &c, documenti::Documento genere, qint64 id, const std::function<bool()> &scrivi,
                          bool ricostruisci, bool scartaPagamenti)
{
    // ricostruisci picks Azione::Ricostruisci. False passes Azione::Nessuna, so scrivi still runs
    // but the schedule is not touched.
    return scadenze::salvaTestata(c, genere, id, scrivi, ricostruisci ? scadenze::Azione::Ricostruisci : scadenze::Azione::Nessuna,
                                  scartaPagamenti);
}

EsitoEliminazione eliminaAcquisto(db::Connection &c, documenti::Documento genere, qint64 id)
{
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(genere);
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // The kind's filter is appended to the count. An id of another kind, or of no row, gives 0
        // and the empty result, with nothing deleted. The check and the delete run in the same
        // transaction.
        const QVariant stessoTipo =
            c.scalar(QStringLiteral("select count(*) from fattura where ID = :id and ") + tipo.filtro(), {{QStringLiteral(":id"), id}});
        if (stessoTipo.toInt() == 0) return EsitoEliminazione{};
        return documenti::eliminaDocumento(c, tipo, id);
    });
}

EsitoEliminazione eliminaFattura(db::Connection &c, qint64 id) { return eliminaAcquisto(c, documenti::Documento::FatturaAcquisto, id); }

} // namespace acquisti
