#include "Fatture.h"

#include "common/Decimale.h"
#include "sales/services/Documenti.h"
#include "db/Connection.h"
#include "db/Transaction.h"

namespace acquisti {

using common::Decimale;

vendite::TabellaRighe tabellaRighe()
{
    return {QStringLiteral("Movimenti"), QStringLiteral("Fattura_ID"), QStringLiteral("conto_ID_Predefinito_su_FattureAcquisto_"),
            true};
}

vendite::Totali calcolaTotali(db::Connection &c, qint64 id) { return calcolaTotaliAcquisto(c, tabellaRighe(), id); }

vendite::Totali aggiornaTotali(db::Connection &c, qint64 id) { return aggiornaTotaliAcquisto(c, tabellaRighe(), id); }

vendite::Totali calcolaTotaliAcquisto(db::Connection &c, const vendite::TabellaRighe &righe, qint64 id)
{
    vendite::Totali t = vendite::calcolaTotali(c, righe, id);
    const Decimale ritenuta = Decimale::daVariant(
        c.scalar(QStringLiteral("select RitenutaAcconto from fattura where ID = :id"), {{QStringLiteral(":id"), id}}));
    t.totale = (Decimale::daDouble(t.imponibile) + Decimale::daDouble(t.imposta) - ritenuta).toDouble();
    return t;
}

vendite::Totali aggiornaTotaliAcquisto(db::Connection &c, const vendite::TabellaRighe &righe, qint64 id)
{
    return db::inTransaction(c, [&] {
        const vendite::Totali t = calcolaTotaliAcquisto(c, righe, id);
        c.execute(QStringLiteral("update fattura set TotImponibile = :imponibile, TotImposta = :imposta, TotFattura = :totale "
                                 "where ID = :id"),
                  {{QStringLiteral(":imponibile"), t.imponibile},
                   {QStringLiteral(":imposta"), t.imposta},
                   {QStringLiteral(":totale"), t.totale},
                   {QStringLiteral(":id"), id}});
        return t;
    });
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
    const bool nota = genere == scadenze::Genere::NotaCreditoAcquisto;
    return db::inTransaction(c, [&] {
        const QVariant stessoTipo = c.scalar(QStringLiteral("select count(*) from fattura where ID = :id and Carico = true and FattNota = %1")
                                                 .arg(nota ? QStringLiteral("true") : QStringLiteral("false")),
                                             {{QStringLiteral(":id"), id}});
        if (stessoTipo.toInt() == 0) return EsitoEliminazione{};
        return vendite::eliminaDocumento(c, vendite::tipoDocumento(genere), id);
    });
}

EsitoEliminazione eliminaFattura(db::Connection &c, qint64 id) { return eliminaAcquisto(c, scadenze::Genere::FatturaAcquisto, id); }

} // namespace acquisti
