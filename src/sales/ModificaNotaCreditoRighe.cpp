/*
 * Configures the shared sales row editor for credit-note rows on TableNCRighe. It sets the
 * transport and account labels and the VAT key column Iva_Id, and adds a "Note" field. Every
 * check, calculation and save is left to ModificaRigaDocumento.
 */
#include "ModificaNotaCreditoRighe.h"

#include "EditorNotaCredito.h"
#include "data/DB.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"

#include <QToolButton>

namespace {

ModificaRigaDocumento::TipoRiga tipoRigaNotaCredito()
{
    ModificaRigaDocumento::TipoRiga t(forms::RigaDocumento::tipoRiga(
        QStringLiteral("frmModificaNotaCreditoRighe"), QStringLiteral("Modifica Nota di Credito"), 5900, form_DB->TableNCRighe,
        form_DB->SourceNCRighe, documenti::Documento::NotaCreditoVendita, [] { return static_cast<forms::EditorDocumento *>(frmNotaCredito); }, true));
    t.campoIva = QStringLiteral("Iva_Id");
    t.etichettaAutista = QStringLiteral("Trasportatore");
    t.apriAutista = QStringLiteral("Apri il trasportatore");
    t.aggiungiAutista = QStringLiteral("Aggiungi un trasportatore");
    t.etichettaConto = QStringLiteral("Contabilità conto");
    // Whenever the gross is computed the row counts as modified: "Indietro" saves it.
    t.calcoloModifica = true;
    // With this flag, a failed required-field check in the row editor's save moves focus to the
    // field that failed.
    t.fuocoSulCampo = true;
    return t;
}

} // namespace

TfrmModificaNotaCreditoRighe::TfrmModificaNotaCreditoRighe(QWidget *parent)
    : ModificaRigaDocumento(tipoRigaNotaCredito(), parent)
{
    // The help button is touched only when the base created one.
    if (spdHelp) spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    DBEdit12 = aggiungiEdit(QStringLiteral("DBEdit12"), QStringLiteral("Note"), QStringLiteral("Note"));
    completa();
}

namespace {
const bool frmModificaNotaCreditoRigheRegistrato = forms::registra(frmModificaNotaCreditoRighe, "frmModificaNotaCreditoRighe");
} // namespace

#include "moc_ModificaNotaCreditoRighe.cpp"
