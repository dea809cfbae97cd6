/*
 * Builds the purchase-invoice list's search boxes on the shared document list and turns their
 * texts into a filter on every change. It also adds, opens, deletes and re-reads invoices through
 * the purchase services. "Aggiungi" clears the boxes and the filter without firing a search,
 * stores a new scheduled invoice, then opens the editor on that id as new. "Avanti" first
 * re-points the rows and instalments at the current invoice, then opens it as existing. The editor
 * is the list's detail cast to EditorAcquisto, so nothing opens when the detail is of another
 * type.
 */
#include "GrigliaCarico.h"

#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/Query.h"
#include "purchases/EditorAcquisto.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "purchases/services/Elenco.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "widgets/MaskedDateEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {


} // namespace

QList<forms::ColonnaGriglia> TfrmGrigliaCarico::colonnePredefinite()
{
    // Each entry is field, caption and width. The credit-note list uses these same columns too.
    return {{QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), 300},
            {QStringLiteral("DataRegistrazione"), QStringLiteral("Data Reg."), 90},
            {QStringLiteral("ProgressivoCarico"), QStringLiteral("N° Progressivo"), 90},
            {QStringLiteral("NumeroCarico"), QStringLiteral("Numero"), 90},
            {QStringLiteral("Data"), QStringLiteral("Data"), 90},
            {QStringLiteral("TotFattura"), QStringLiteral("Totale"), 100}};
}

// The arguments are the form name, caption, help number 6500, the header table and its source, the
// default columns, the deletion question and the grid-layout key.
TfrmGrigliaCarico::TfrmGrigliaCarico(QWidget *parent)
    : forms::ListaDocumenti(
          elenco(QStringLiteral("frmGrigliaCarico"), QStringLiteral("Fatture di Acquisto"), 6500, form_DB->TableMovimentiCaricoTestata, form_DB->SourceMovimentiCaricoTestata,
                          colonnePredefinite(),
                          QStringLiteral("Sei sicuro di voler eliminare la fattura?"), QStringLiteral("frmGrigliaCarico_Griglia")),
          parent)
{
    creaGruppoRicerca(QStringLiteral("Filtra per "));
    Edit1 = casellaTesto("Edit1", QStringLiteral("Fornitore"));
    Edit1->setMinimumWidth(250);
    Edit2 = casellaTesto("Edit2", QStringLiteral("Numero"));
    maskDaData = casellaData("maskDaData", QStringLiteral("Dalla Data"));
    maskAData = casellaData("maskAData", QStringLiteral("alla Data"));
    chiudiGruppoRicerca();

    // All four boxes feed the one slot, so each keystroke in any of them rebuilds the whole
    // filter. The date boxes are passed through their QLineEdit base.
    for (QLineEdit *e : {Edit1, Edit2, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)})
        connect(e, &QLineEdit::textChanged, this, &TfrmGrigliaCarico::Edit1Change);
    impostaTasti({}, Edit1);
}

void TfrmGrigliaCarico::Edit1Change()
{
    // The criteria are read fresh from every box each time, so a box emptied simply drops out of
    // the filter built by filtroElenco.
    acquisti::CriteriElenco k;
    k.numero = Edit2->text();
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.fornitore = Edit1->text();
    const documenti::FiltroDocumenti f = acquisti::filtroElenco(k);
    forms::applicaFiltro(this, dataset(), f);
}

void TfrmGrigliaCarico::svuotaCaselle()
{
    // Blocking signals keeps each clear from running Edit1Change. The filter is then dropped once,
    // directly.
    for (QLineEdit *e : {Edit1, Edit2, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
    dataset()->setFilter(QString());
}

void TfrmGrigliaCarico::btnRequeryClick()
{
    const qint64 id = idCorrente();
    ripuntaDocumento(documenti::Documento::FatturaAcquisto, form_DB->TableMovimentiCarico, id);
}

void TfrmGrigliaCarico::spdInserisciClick()
{
    svuotaCaselle();
    // The first callback stores the new invoice's key here, and the second reads it by reference.
    // It stays 0 until the store has run.
    qint64 id = 0;
    aggiungiDocumento(
        documenti::Documento::FatturaAcquisto,
        [&id] {
            acquisti::NuovaFattura d;
            d.oggi = core::Clock::instance().today();
            // The invoice is stored with its instalment schedule, and defaults come from the
            // personalisations under "fatturaCarico".
            d.conScadenze = true;
            d.valoriPredefiniti = [](db::Query &nuovo) {
                common::ImpostaValoriPredefiniti(QStringLiteral("fatturaCarico"), nuovo, *form_DB->TablePersonalizzazioni);
            };
            id = acquisti::nuovaFattura(form_DB->Connessione, d).id;
            return id;
        },
        [&] { apriEditor(id, true); });
}

void TfrmGrigliaCarico::spdAvantiClick()
{
    // An empty list opens nothing.
    if (dataset()->recordCount() < 1) return;
    // The rows and instalments are re-pointed before opening, so the editor shows the current
    // invoice's own.
    btnRequeryClick();
    apriEditor(idCorrente(), false);
}

void TfrmGrigliaCarico::apriEditor(qint64 id, bool nuovo)
{
    auto *editor = qobject_cast<acquisti::EditorAcquisto *>(dettaglio());
    if (!editor) return;
    // The editor's page is set to the first both before and after apri, so it opens on the header
    // and is left there for the next use.
    if (editor->PageControl1) editor->PageControl1->setCurrentIndex(0);
    editor->apri(id, nuovo);
    if (editor->PageControl1) editor->PageControl1->setCurrentIndex(0);
}

void TfrmGrigliaCarico::spdEliminaClick()
{
    if (!confermaElimina()) return;
    eliminaCorrente([](qint64 id) {
        acquisti::eliminaFattura(form_DB->Connessione, id);
        return QString();
    });
}

void TfrmGrigliaCarico::spdAggiornaClick()
{
    // Re-reads the invoice rows, this list, Table9 and the instalments, in that order.
    for (db::Query *d : {form_DB->TableMovimentiCarico, dataset(), form_DB->Table9, form_DB->TableFatturaScadenze}) rileggi(d);
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaCaricoRegistrato =
    forms::registra(frmGrigliaCarico, "frmGrigliaCarico", {.dettaglio = QStringLiteral("frmCarico"), .griglie = {{QStringLiteral("frmGrigliaCarico_Griglia")}}});
} // namespace

#include "moc_GrigliaCarico.cpp"
