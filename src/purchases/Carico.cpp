#include "Carico.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "purchases/services/Fatture.h"
#include "sales/SalvataggioRighe.h"

namespace {

acquisti::EditorAcquisto::TipoAcquisto tipoCarico()
{
    acquisti::EditorAcquisto::TipoAcquisto t;
    forms::EditorDocumento::Tipo &d = t.documento;
    d.dettaglio.nome = QStringLiteral("frmCarico");
    d.dettaglio.titolo = QStringLiteral("Fatture di Acquisto");
    d.dettaglio.helpContext = 6700;
    d.dettaglio.dataset = form_DB->TableMovimentiCaricoTestata;
    d.dettaglio.source = form_DB->SourceMovimentiCaricoTestata;
    d.dettaglio.conAiuto = true;
    d.righe.griglia = QStringLiteral("DBGrid1");
    d.righe.dataset = form_DB->TableMovimentiCarico;
    d.righe.source = form_DB->SourceMovimentiCarico;
    d.righe.sql = [](qint64 id) { return QStringLiteral("select * from Movimenti where Fattura_ID = %1 order by NumeroRiga").arg(id); };
    d.chiaveRighe = QStringLiteral("ID");
    d.salvaRighe = [](qint64 id, const std::function<bool()> &scrivi) {
        return vendite::esitoEditore(acquisti::salvaRighe(form_DB->Connessione, id, scrivi));
    };
    t.genere = scadenze::Genere::FatturaAcquisto;
    t.nome = QStringLiteral("frmCarico");
    t.documentoNelMessaggio = QStringLiteral("Fattura di Acquisto");
    t.editorRiga = QStringLiteral("frmModificaCaricoRighe");
    t.nuovaRiga = [](db::Connection &c, qint64 id, acquisti::TipoRiga tipo) { return acquisti::nuovaRiga(c, id, tipo); };
    t.salvaTestata = [](db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci, bool scarta) {
        return acquisti::salvaTestata(c, id, scrivi, ricostruisci, scarta);
    };
    t.elimina = [](db::Connection &c, qint64 id) { return acquisti::eliminaFattura(c, id).eliminata; };
    return t;
}

} // namespace

TfrmCarico::TfrmCarico(QWidget *parent) : acquisti::EditorAcquisto(tipoCarico(), parent) {}

namespace {
const bool registrato =
    forms::registra(frmCarico, "frmCarico", {.griglie = {{QStringLiteral("frmCarico_DBGrid1"), QStringLiteral("DBGrid1")},
                                                         {QStringLiteral("frmCarico_DBGrid3"), QStringLiteral("DBGrid3")}}});
} // namespace
