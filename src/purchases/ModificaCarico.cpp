#include "ModificaCarico.h"

#include "Carico.h"
#include "data/DB.h"
#include "forms/Family.h"
#include "forms/Registro.h"

namespace {

acquisti::RigaAcquisto::TipoRiga tipoRigaCarico()
{
    acquisti::RigaAcquisto::TipoRiga t;
    t.dettaglio.nome = QStringLiteral("frmModificaCaricoRighe");
    t.dettaglio.titolo = QStringLiteral("Modifica righe fatture Acquisto");
    t.dettaglio.helpContext = 6600;
    t.dettaglio.dataset = form_DB->TableMovimentiCarico;
    t.dettaglio.source = form_DB->SourceMovimentiCarico;
    t.dettaglio.captionErrore = forms::kAvviso;
    t.chiave = QStringLiteral("ID");
    t.editore = [] { return static_cast<forms::EditorDocumento *>(frmCarico); };
    return t;
}

} // namespace

TfrmModificaCaricoRighe::TfrmModificaCaricoRighe(QWidget *parent) : acquisti::RigaAcquisto(tipoRigaCarico(), parent) { completa(); }

namespace {
const bool registrato = forms::registra(frmModificaCaricoRighe, "frmModificaCaricoRighe");
} // namespace
