/*
 * The class list of the chart of accounts and its detail form, each configured by a lambda passed
 * to its base. A refresh rereads the classes together with the accounts and groupings datasets. A
 * delete checks whether the class is in use both before asking and in the delete's own result.
 * Both forms are registered at static initialisation.
 */
#include "GrigliaContabilitaClassi.h"
#include "forms/Registro.h"

#include "accounting/services/PianoDeiConti.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/DBGrid.h"

#include <QToolButton>

TfrmGrigliaContabilitaClassi::TfrmGrigliaContabilitaClassi(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaContabilitaClassi");
              c.titolo = QStringLiteral("Classi");
              c.helpContext = 4400;
              c.dataset = form_DB->TableContabilitaClassi;
              c.source = form_DB->SourceContabilitaClassi;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Classi"), 630}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Classe ?");
              c.nomeGriglia = QStringLiteral("GrigliaContabilitaClassi");
              return c;
          }(),
          parent)
{
    // Renamed to DBGrid2, the name given beside GrigliaContabilitaClassi in the registration's
    // griglie entry.
    DBGrid1->setObjectName(QStringLiteral("DBGrid2"));
}

// A title click sorts by that column, always ascending.
void TfrmGrigliaContabilitaClassi::DBGrid1TitleClick(const QString &campo) { dataset()->setSort(campo + QStringLiteral(" ASC")); }

void TfrmGrigliaContabilitaClassi::spdAggiornaClick()
{
    // Classes, accounts and groupings read again: another workstation may have changed any.
    dataset()->requery();
    form_DB->TableContabilitaConti->requery();
    form_DB->TableContabilitaRaggruppamenti->requery();
}

void TfrmGrigliaContabilitaClassi::spdEliminaClick()
{
    db::Query *q = dataset();
    if (q->recordCount() < 1) return;
    const qint64 id = q->fieldByName(QStringLiteral("Id")).asLargeInt();
    // The method stops before the question when rifiutaSeInUso reports the class in use.
    if (rifiutaSeInUso(contabilita::usiNelPiano(form_DB->Connessione, QStringLiteral("ContabilitaClassi"), id))) return;
    if (!forms::chiedi(this, config().domandaElimina)) return;
    // Checked again on the delete's own result, since uses may have appeared while the question
    // was open.
    if (rifiutaSeInUso(contabilita::eliminaClasse(form_DB->Connessione, id).usi)) return;
    q->requery();
    // The search views of accounts and groupings are reread as well, since both show a Classe
    // column.
    form_DB->TableContabilitaCercaRaggruppamenti->requery();
    form_DB->TableContabilitaCercaConti->requery();
}

TfrmContabilitaClassiDettaglio::TfrmContabilitaClassiDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmContabilitaClassiDettaglio");
              c.titolo = QStringLiteral("Classi");
              c.helpContext = 4500;
              c.dataset = form_DB->TableContabilitaClassi;
              c.source = form_DB->SourceContabilitaClassi;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // Only a description field, added with no message, unlike the accounts form.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaContabilitaClassiRegistrato =
    forms::registra(frmGrigliaContabilitaClassi, "frmGrigliaContabilitaClassi",
                    {.dettaglio = QStringLiteral("frmContabilitaClassiDettaglio"),
                     .griglie = {{QStringLiteral("GrigliaContabilitaClassi"), QStringLiteral("DBGrid2")}}})
    && forms::registra(frmContabilitaClassiDettaglio, "frmContabilitaClassiDettaglio");
} // namespace

#include "moc_GrigliaContabilitaClassi.cpp"
