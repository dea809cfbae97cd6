/*
 * Builds the purchase-invoice kind and hands it to the shared purchase editor, so TfrmCarico adds
 * nothing of its own beyond that kind. tipoCarico fills the frame's document declaration (header
 * and rows datasets, rows grid) and the purchase-specific hooks: how rows are saved, created and
 * how the whole invoice is deleted. At static initialisation the form is registered under
 * "frmCarico" with its two grid layout keys.
 */
#include "Carico.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "purchases/services/Fatture.h"
#include "forms/SalvataggioRighe.h"

namespace {

acquisti::EditorAcquisto::TipoAcquisto tipoCarico()
{
    acquisti::EditorAcquisto::TipoAcquisto t;
    t.documento = forms::EditorDocumento::tipoDocumento(
        documenti::Documento::FatturaAcquisto, QStringLiteral("frmCarico"), QStringLiteral("Fatture di Acquisto"), 6700,
        form_DB->TableMovimentiCaricoTestata, form_DB->SourceMovimentiCaricoTestata,
        {QStringLiteral("DBGrid1"), form_DB->TableMovimentiCarico, form_DB->SourceMovimentiCarico, {}, {}});
    forms::EditorDocumento::Tipo &d = t.documento;
    // The rows are written through the purchase service on the shared connection, and its outcome
    // is turned into the editor's own result by forms::esitoEditore; scrivi is the frame's
    // callback that performs the actual writing of the grid.
    d.salvaRighe = [](qint64 id, const std::function<bool()> &scrivi) {
        return forms::esitoEditore(acquisti::salvaRighe(form_DB->Connessione, id, scrivi));
    };
    t.nome = QStringLiteral("frmCarico");
    t.documentoNelMessaggio = QStringLiteral("Fattura di Acquisto");
    t.editorRiga = QStringLiteral("frmModificaCaricoRighe");
    t.nuovaRiga = [](db::Connection &c, qint64 id, acquisti::TipoRiga tipo) { return acquisti::nuovaRiga(c, id, tipo); };
    // Only whether the invoice went is passed on; the per-table counts of acquisti::eliminaFattura
    // stay here.
    t.elimina = [](db::Connection &c, qint64 id) { return acquisti::eliminaFattura(c, id).eliminata; };
    return t;
}

} // namespace

TfrmCarico::TfrmCarico(QWidget *parent) : acquisti::EditorAcquisto(tipoCarico(), parent) {}

namespace {
// The keys match what EditorAcquisto builds from the kind's name: "frmCarico" + "_DBGrid1" for the
// rows grid and "frmCarico" + "_DBGrid3" for the instalments grid, so renaming the form means
// renaming these keys too.
const bool frmCaricoRegistrato =
    forms::registra(frmCarico, "frmCarico", {.griglie = {{QStringLiteral("frmCarico_DBGrid1"), QStringLiteral("DBGrid1")},
                                                         {QStringLiteral("frmCarico_DBGrid3"), QStringLiteral("DBGrid3")}}});
} // namespace

#include "moc_Carico.cpp"
