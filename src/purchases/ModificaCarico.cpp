/*
 * Declares the purchase-invoice row editor as an acquisti::RigaAcquisto over the
 * TableMovimentiCarico rows, tied to the purchase-invoice editor, and registers its global
 * instance under its form name.
 */
#include "ModificaCarico.h"

#include "Carico.h"
#include "data/DB.h"
#include "forms/Family.h"
#include "forms/Registro.h"

namespace {

acquisti::RigaAcquisto::TipoRiga tipoRigaCarico()
{
    // The lambda reads frmCarico each time it runs, not once when this kind is built.
    return acquisti::RigaAcquisto::TipoRiga(forms::RigaDocumento::tipoRiga(QStringLiteral("frmModificaCaricoRighe"), QStringLiteral("Modifica righe fatture Acquisto"),
                                           6600, form_DB->TableMovimentiCarico, form_DB->SourceMovimentiCarico, documenti::Documento::FatturaAcquisto,
                                           [] { return static_cast<forms::EditorDocumento *>(frmCarico); }));
}

} // namespace

TfrmModificaCaricoRighe::TfrmModificaCaricoRighe(QWidget *parent) : acquisti::RigaAcquisto(tipoRigaCarico(), parent) { completa(); }

namespace {
const bool frmModificaCaricoRigheRegistrato = forms::registra(frmModificaCaricoRighe, "frmModificaCaricoRighe");
} // namespace

#include "moc_ModificaCarico.cpp"
