/*
 * The accounts list and its detail form. The list is a ListaPianoConti over the accounts search
 * view. Its Riga entry names the editable accounts table, the Raggruppamento_ID link and
 * eliminaConto as the delete, with no other dataset reread afterwards. The detail edits the
 * accounts table and sets the grouping either through the lookup or through the groupings list's
 * scegli.
 */
#include "GrigliaContabilitaConti.h"
#include "forms/Registro.h"

#include "GrigliaContabilitaRaggruppamenti.h"
#include "accounting/services/PianoDeiConti.h"
#include "data/DB.h"
#include "db/Query.h"

#include "widgets/ToolButton.h"

#include <QIcon>
#include <QStyle>
#include <QToolButton>

TfrmGrigliaContabilitaConti::TfrmGrigliaContabilitaConti(QWidget *parent)
    : ListaPianoConti(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaContabilitaConti");
              c.titolo = QStringLiteral("Conti");
              c.helpContext = 2730;
              c.dataset = form_DB->TableContabilitaCercaConti;
              c.source = form_DB->SourceContabilitaCercaConti;
              // The columns come from the search view, which carries class, grouping and account
              // names together.
              c.colonne = {{QStringLiteral("Classe"), QStringLiteral("Classe"), 312},
                           {QStringLiteral("Raggruppamento"), QStringLiteral("Raggruppamento"), 246},
                           {QStringLiteral("Conto"), QStringLiteral("Conto"), 278}};
              // Three search boxes, one for each column: class, grouping and account.
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca per classe"), QStringLiteral("Classe")},
                           {QStringLiteral("Edit2"), QStringLiteral("Raggruppamento"), QStringLiteral("Raggruppamento")},
                           {QStringLiteral("Edit3"), QStringLiteral("Conto"), QStringLiteral("Conto")}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Conto ?");
              c.nomeGriglia = QStringLiteral("GrigliaContabilitaConti");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          {form_DB->TableContabilitaConti, QStringLiteral("ContabilitaConti"), QStringLiteral("Raggruppamento_ID"),
           [](db::Connection &c, qint64 id) { return contabilita::eliminaConto(c, id); }, {}},
          parent)
{
}

TfrmContabilitaConti::TfrmContabilitaConti(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmContabilitaConti");
              c.titolo = QStringLiteral("Conti");
              c.helpContext = 4300;
              c.dataset = form_DB->TableContabilitaConti;
              c.source = form_DB->SourceContabilitaConti;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // The description field carries its own missing-description message.
    aggiungiDescrizione(QStringLiteral("Attenzione manca la Descrizione del Conto"));
    // The lookup's row with one button beside it, which picks the grouping from its list.
    const auto raggruppamento =
        aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Raggruppamento"), QStringLiteral("Raggruppamento_ID"),
                       form_DB->SourceContabilitaCercaRaggruppamenti, QStringLiteral("Id"), QStringLiteral("Raggruppamento"),
                       {QStringLiteral("frmGrigliaContabilitaRaggruppamenti"),
                        {QStringLiteral("SpeedButton14"), QStringLiteral("Cerca il tipo di Conto"), [this] { SpeedButton14Click(); }},
                        {}});
    // The lookup and its buttons come back in one value; the members keep the lookup and the find
    // button.
    DBLookupComboBox1 = raggruppamento.lookup;
    SpeedButton14 = raggruppamento.modifica;
    SpeedButton14->setIcon(ui::iconaTema(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView, this));
    // The add button is hidden, leaving only the find button beside the grouping.
    raggruppamento.aggiungi->hide();
}

void TfrmContabilitaConti::SpeedButton14Click()
{
    TfrmGrigliaContabilitaRaggruppamenti *lista = frmGrigliaContabilitaRaggruppamenti;
    // Nothing happens if the groupings list has not been created.
    if (!lista) return;
    db::Query *q = dataset();
    const qint64 attuale = q->fieldByName(QStringLiteral("Raggruppamento_ID")).asLargeInt();
    // The list's filter is cleared first, so the locate below can reach any grouping.
    lista->dataset()->setFilter(QString());
    // The list opens on the grouping the account has.
    if (attuale > 0) lista->dataset()->locate(QStringLiteral("Id"), attuale);
    const std::optional<qint64> scelto = lista->scegli();
    // A cancelled choice leaves the account untouched.
    if (!scelto) return;
    // Edit state is entered only if the record is not already in it. The chosen ID is then written
    // and the form is marked as modified.
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Raggruppamento_ID")).setAsInteger(*scelto);
    DatiModificati = true;
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaContabilitaContiRegistrato =
    forms::registra(frmGrigliaContabilitaConti, "frmGrigliaContabilitaConti",
                    {.dettaglio = QStringLiteral("frmContabilitaConti"),
                     .griglie = {{QStringLiteral("GrigliaContabilitaConti"), QStringLiteral("DBGrid2")}}})
    && forms::registra(frmContabilitaConti, "frmContabilitaConti");
} // namespace

#include "moc_GrigliaContabilitaConti.cpp"
