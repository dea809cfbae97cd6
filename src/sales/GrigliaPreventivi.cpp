/*
 * The quote list over Table16, searched by customer, number, a date range and plate. Each box's
 * change slot forwards to Edit1Change, which passes the raw texts to vendite::filtroPreventivi and
 * applies the result. "Aggiungi" builds a vendite::NuovoPreventivo, tied to the current seizure
 * under DaSequestro, and stores it inside aggiungiDocumento. It then reads the seizures again and
 * opens the editor frmPreventivi marked modified. "Elimina" and "Aggiorna" re-read the seizures,
 * rows, quotes and customers that depend on the list.
 */
#include "GrigliaPreventivi.h"

#include "EditorPreventivo.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "sales/services/Preventivi.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

TfrmGrigliaPreventivi::TfrmGrigliaPreventivi(QWidget *parent)
    : forms::ListaDocumenti(
          elenco(QStringLiteral("frmGrigliaPreventivi"), QStringLiteral("Preventivi"), 4600, form_DB->Table16, form_DB->Source16,
                          {{QStringLiteral("Data"), QStringLiteral("Data"), 90},
                           {QStringLiteral("Numero"), QStringLiteral("Numero"), 70},
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 320},
                           {QStringLiteral("TotalePreventivo"), QStringLiteral("Totale"), 100},
                           {QStringLiteral("Note"), QStringLiteral("Note"), 320}},
                          QStringLiteral("Sei sicuro di voler eliminare il preventivo?"), QStringLiteral("frmGrigliaPreventivi_Griglia")),
          parent)
{
    creaGruppoRicerca(QStringLiteral("Filtra per "));
    Edit1 = casellaTesto("Edit1", QStringLiteral("Cliente"));
    Edit2 = casellaTesto("Edit2", QStringLiteral("Numero"));
    maskDaData = casellaData("maskDaData", QStringLiteral("Dalla Data"));
    maskAData = casellaData("maskAData", QStringLiteral("alla Data"));
    Edit3 = casellaTesto("Edit3", QStringLiteral("Targa"));
    Edit1->setMinimumWidth(250);
    chiudiGruppoRicerca();
    // Each box is chained to the next, so Tab follows m_caselle's order.
    for (int i = 1; i < m_caselle.size(); ++i) setTabOrder(m_caselle[i - 1], m_caselle[i]);

    // Edit1 and Edit3 go straight to Edit1Change. Each of the other three boxes has its own slot,
    // all forwarding to the same filter.
    connect(Edit1, &QLineEdit::textChanged, this, &TfrmGrigliaPreventivi::Edit1Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TfrmGrigliaPreventivi::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TfrmGrigliaPreventivi::Edit2Change);
    connect(maskDaData, &QLineEdit::textChanged, this, &TfrmGrigliaPreventivi::maskDaDataChange);
    connect(maskAData, &QLineEdit::textChanged, this, &TfrmGrigliaPreventivi::maskADataChange);
    // Enter and Down walk the boxes; an emptied date box re-filters through its own change;
    // only the text boxes turn aqua.
    impostaTasti({.invioCerca = false, .escapeCerca = false, .evidenziaDate = false, .evidenziaConPalette = true}, Edit1);
}

void TfrmGrigliaPreventivi::Edit1Change()
{
    vendite::CriteriPreventivi k;
    k.cliente = Edit1->text();
    k.numero = Edit2->text();
    // The dates are passed as typed, even when incomplete, and filtroPreventivi judges them.
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.targa = Edit3->text();
    const vendite::FiltroPreventivi f = vendite::filtroPreventivi(k);
    forms::applicaFiltro(this, dataset(), f);
}

void TfrmGrigliaPreventivi::btnRequeryClick()
{
    ripuntaDocumento(documenti::Documento::Preventivo, form_DB->Table11, idCorrente());
}

void TfrmGrigliaPreventivi::spdInserisciClick()
{
    db::Query *q = dataset();
    // The editor stored what it changed: its row is no longer being edited.
    if (q->isEditing()) q->cancel();
    vendite::NuovoPreventivo d;
    d.oggi = core::Clock::instance().today();
    db::Query *sequestri = form_DB->TableSequestri;
    // A seizure is linked only under DaSequestro and only when TableSequestri has a current row.
    // Its Id is taken from that row; otherwise d.sequestro keeps its default and the later check
    // skips the seizure.
    if (DaSequestro && !sequestri->isEmpty()) d.sequestro = sequestri->fieldByName(QStringLiteral("Id")).asLargeInt();
    d.valoriPredefiniti = [](db::Query &nuovo) {
        common::ImpostaValoriPredefiniti(QStringLiteral("PreventiviTestata"), nuovo, *form_DB->TablePersonalizzazioni);
    };
    // A default value of the quotes that does not convert is said as the database's refusals are.
    aggiungiDocumento(
        documenti::Documento::Preventivo, [&] { return vendite::nuovoPreventivo(form_DB->Connessione, d).id; },
        [&] {
            // This part runs only when a seizure id was taken before the quote was stored.
            if (d.sequestro > 0) {
                // The seizure now names its quote; it stays the current one.
                if (sequestri->isEditing()) sequestri->cancel();
                sequestri->requery();
                sequestri->locate(QStringLiteral("Id"), d.sequestro);
            }
            // The editor is marked modified before it is shown with true.
            if (frmPreventivi) {
                frmPreventivi->DatiModificati = true;
                frmPreventivi->mostra(true);
            }
        });
}

void TfrmGrigliaPreventivi::spdAvantiClick()
{
    // In choosing mode, the base list's forward action runs instead of opening the editor.
    if (ModalitaScelta) {
        forms::ListForm::spdAvantiClick();
        return;
    }
    // An empty list opens nothing.
    if (dataset()->recordCount() < 1) return;
    btnRequeryClick();
    if (frmPreventivi) frmPreventivi->mostra(false);
}

void TfrmGrigliaPreventivi::spdEliminaClick()
{
    if (!confermaElimina()) return;
    // The list then stands on the quote above; after the first one, on the one that followed.
    if (!eliminaCorrente([](qint64 id) {
            vendite::eliminaPreventivo(form_DB->Connessione, id);
            return QString();
        }))
        return;
    // When the deletion does not go through, the seizures are not read again. Otherwise
    // TableSequestri is re-read with Id as its key.
    rileggi(form_DB->TableSequestri, QStringLiteral("Id"));
}

void TfrmGrigliaPreventivi::spdAggiornaClick()
{
    // The rows and the quotes are re-read by their Id fields, and Table7 is re-armed.
    rileggi(form_DB->Table11, QStringLiteral("Id"));
    rileggi(dataset(), kId);
    form_DB->Table7->riarma();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaPreventiviRegistrato =
    forms::registra(frmGrigliaPreventivi, "frmGrigliaPreventivi",
                    {.dettaglio = QStringLiteral("frmPreventivi"), .griglie = {{QStringLiteral("frmGrigliaPreventivi_Griglia")}}});
} // namespace

#include "moc_GrigliaPreventivi.cpp"
