#include "Fatture.h"

#include "documenti/services/Documenti.h"
#include "db/Connection.h"
#include "db/Transaction.h"

namespace acquisti {

vendite::TabellaRighe tabellaRighe() { return vendite::tipoDocumento(vendite::Documento::FatturaAcquisto).righe; }

vendite::Totali calcolaTotali(db::Connection &c, qint64 id)
{
    return vendite::calcolaTotali(c, vendite::tipoDocumento(vendite::Documento::FatturaAcquisto), id);
}

vendite::Totali aggiornaTotali(db::Connection &c, qint64 id)
{
    return vendite::aggiornaTotali(c, vendite::tipoDocumento(vendite::Documento::FatturaAcquisto), id);
}

vendite::EsitoRighe salvaRighe(db::Connection &c, qint64 id, const std::function<bool()> &scrivi)
{
    return vendite::salvaRighe(c, id, scadenze::Genere::FatturaAcquisto, [&] { return aggiornaTotali(c, id); }, scrivi);
}

EsitoTestata salvaTestata(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                          bool scartaPagamenti)
{
    return salvaTestata(c, scadenze::Genere::FatturaAcquisto, id, scrivi, ricostruisci, scartaPagamenti);
}

EsitoTestata salvaTestata(db::Connection &c, scadenze::Genere genere, qint64 id, const std::function<bool()> &scrivi,
                          bool ricostruisci, bool scartaPagamenti)
{
    return scadenze::salvaTestata(c, genere, id, scrivi, ricostruisci ? scadenze::Azione::Ricostruisci : scadenze::Azione::Nessuna,
                                  scartaPagamenti);
}

EsitoEliminazione eliminaAcquisto(db::Connection &c, scadenze::Genere genere, qint64 id)
{
    const vendite::TipoDocumento &tipo = vendite::tipoDocumento(genere);
    return db::inTransaction(c, [&] {
        const QVariant stessoTipo =
            c.scalar(QStringLiteral("select count(*) from fattura where ID = :id and ") + tipo.filtro(), {{QStringLiteral(":id"), id}});
        if (stessoTipo.toInt() == 0) return EsitoEliminazione{};
        return vendite::eliminaDocumento(c, tipo, id);
    });
}

EsitoEliminazione eliminaFattura(db::Connection &c, qint64 id) { return eliminaAcquisto(c, scadenze::Genere::FatturaAcquisto, id); }

} // namespace acquisti
