/*
 * Fuel types, each with a price per litre: a list form and a detail form on the same
 * TableCarburanti dataset, both registered at start-up so that the list opens the detail.
 * "Aggiungi" only has to set the price to 0, and the detail requires a description and a price.
 * Deletion asks the carburanti service twice. The first check runs before the question, so no
 * question is shown for a fuel type in use. The second is the service's own delete, which can
 * still refuse, and that refusal is shown as a message rather than as a database error.
 */
#include "Carburanti.h"
#include "Cisterne.h"
#include "forms/Registro.h"
#include "operations/services/Carburanti.h"

#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"

TfrmGrigliaCarburanti::TfrmGrigliaCarburanti(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaCarburanti");
              c.titolo = QStringLiteral("Carburanti");
              c.helpContext = 3400;
              c.dataset = form_DB->TableCarburanti;
              c.source = form_DB->SourceCarburanti;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300},
                           {QStringLiteral("Prezzo"), QStringLiteral("Prezzo al litro"), 120}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il tipo di Carburante?");
              // No placeholder and no default values: a new fuel type starts at price 0.
              c.descrizioneSpazio = false;
              c.nomeGriglia = QStringLiteral("frmGrigliaCarburanti");
              c.ordinabile = true;
              return c;
          }(),
          parent)
{
}

// Only the price is given a value; the list config has no defaults key, so every other column
// starts empty.
void TfrmGrigliaCarburanti::impostaNuovo() { dataset()->fieldByName(QStringLiteral("Prezzo")).setAsFloat(0); }

void TfrmGrigliaCarburanti::spdEliminaClick()
{
    db::Query *q = dataset();
    // An empty list has no current ID to read, so nothing is asked or deleted.
    if (q->recordCount() < 1) return;
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    // Asked before the question: a fuel type in use is never offered for deletion.
    const carburanti::Uso uso = carburanti::uso(form_DB->Connessione, id);
    if (uso.inUso()) {
        forms::avvisa(this, carburanti::messaggioInUso(uso), QStringLiteral("Messaggio di avviso"));
        return;
    }
    if (!forms::chiedi(this, config().domandaElimina)) return;
    // The lambda captures by reference. This holds only because eliminaERileggi calls it before
    // returning. A true return makes the list re-read and land on the neighbouring row, while
    // false leaves the list as it was.
    operazioni::eliminaERileggi(this, q, [&] {
        const carburanti::EsitoEliminazione e = carburanti::elimina(form_DB->Connessione, id);
        // A tank or a vehicle given this fuel since the check.
        if (!e.eliminato)
            forms::avvisa(this, carburanti::messaggioInUso(e.uso),
                          QStringLiteral("Messaggio di avviso"));
        return e.eliminato;
    });
}

TfrmCarburantiDettaglio::TfrmCarburantiDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCarburantiDettaglio");
              c.titolo = QStringLiteral("Carburante");
              c.helpContext = 3400;
              c.dataset = form_DB->TableCarburanti;
              c.source = form_DB->SourceCarburanti;
              return c;
          }(),
          parent)
{
    // The text passed here is the message shown when the description is missing on save.
    aggiungiDescrizione(QStringLiteral("Attenzione la descrizione"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Prezzo al litro"), QStringLiteral("Prezzo"));
    richiesto(DBEdit1, QStringLiteral("Attenzione manca il Prezzo"));
    completa();
    m_editing->markAmountField(DBEdit1);
}

namespace {
// Created once at start-up, in the program's order; the list's grid layout is restored then.
const bool frmGrigliaCarburantiRegistrato =
    forms::registra(frmGrigliaCarburanti, "frmGrigliaCarburanti",
                    {.dettaglio = QStringLiteral("frmCarburantiDettaglio"), .griglie = {{QStringLiteral("frmGrigliaCarburanti")}}})
    && forms::registra(frmCarburantiDettaglio, "frmCarburantiDettaglio");
} // namespace

#include "moc_Carburanti.cpp"
