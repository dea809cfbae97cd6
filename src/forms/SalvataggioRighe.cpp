/*
 * Adapts the documents services to the callbacks the document editors' frame expects.
 * salvataggioRighe wraps documenti::salvaRighe on form_DB's connection. esitoEditore turns its
 * result into an EsitoRighe: an error for a missing document, a warning for paid instalments that
 * could not be spread again, and primaNota set when a cash-book row is involved.
 * pagamentoDocumento bundles the payment-method callbacks around scadenze::salvaTestata.
 */
#include "SalvataggioRighe.h"

#include "data/DB.h"
#include "db/Connection.h"
#include "documenti/services/SalvaRighe.h"

namespace forms {

EditorDocumento::SalvaRighe salvataggioRighe(documenti::Documento righe)
{
    // Only the kind is captured; form_DB->Connessione is read on each call, not when the callback
    // is made.
    return [righe](qint64 id, const std::function<bool()> &scrivi) {
        return esitoEditore(documenti::salvaRighe(form_DB->Connessione, righe, id, scrivi));
    };
}

EditorDocumento::EsitoRighe esitoEditore(const documenti::EsitoRighe &e)
{
    EditorDocumento::EsitoRighe esito;
    esito.salvato = e.salvato;
    if (e.documentoMancante) esito.errore = documenti::messaggioDocumentoMancante(e.eliminatoQui);
    if (e.scadenze.pagateNonRipartibili) esito.avviso = scadenze::avvisoScadenzeNonAggiornate(e.scadenze);
    // primaNota is true whenever the instalment result names a positive cash-book row.
    esito.primaNota = e.scadenze.rigaDocumento > 0;
    return esito;
}

EditorDocumento::Pagamento pagamentoDocumento(documenti::Documento genere, const QString &documento)
{
    EditorDocumento::Pagamento p;
    p.documento = documento;
    p.haPagate = [](qint64 id) { return scadenze::haScadenzePagate(form_DB->Connessione, id); };
    // The table comes from the kind's declaration, never from a user.
    p.salvato = [testata = documenti::tipoDocumento(genere).testata](qint64 id) {
        return form_DB->Connessione.scalar(QStringLiteral("select ModPagamento_Id from %1 where ID = :id").arg(testata),
                                           {{QStringLiteral(":id"), id}});
    };
    const auto salva = [genere](qint64 id, const std::function<bool()> &scrivi, scadenze::Azione azione, bool scarta) {
        const scadenze::EsitoTestata e = scadenze::salvaTestata(form_DB->Connessione, genere, id, scrivi, azione, scarta);
        EditorDocumento::EsitoRighe esito;
        esito.salvato = e.salvato;
        if (e.documentoMancante) esito.errore = documenti::messaggioDocumentoMancante(e.eliminatoQui);
        else if (e.pagateConservate)
            esito.errore = QStringLiteral("Attenzione nel frattempo è stata pagata una scadenza del documento: nulla è stato salvato. "
                                          "Scegli di nuovo la modalità di pagamento.");
        esito.avviso = scadenze::avvisoScadenzeNonAggiornate(e.scadenze);
        esito.primaNota = e.scadenze.rigaDocumento > 0;
        return esito;
    };
    p.salva = [salva](qint64 id, const std::function<bool()> &scrivi, bool svuotato, bool scarta) {
        // A method cleared (svuotato) deletes the instalments; otherwise they are rebuilt.
        return salva(id, scrivi, svuotato ? scadenze::Azione::Elimina : scadenze::Azione::Ricostruisci, scarta);
    };
    // A bank change has its own action and never discards.
    p.banca = [salva](qint64 id, const std::function<bool()> &scrivi) { return salva(id, scrivi, scadenze::Azione::Banca, false); };
    return p;
}

} // namespace forms
