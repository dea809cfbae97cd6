/*
 * The groupings list and its detail form. The list is a ListaPianoConti over the groupings search
 * view. Its Riga entry names the editable groupings table, the Classe_ID link and
 * eliminaRaggruppamento as the delete. It also names the accounts search view as the one other
 * dataset reread after a delete. The detail edits the groupings table and picks the class by
 * lookup.
 */
#include "GrigliaContabilitaRaggruppamenti.h"
#include "forms/Registro.h"

#include "accounting/services/PianoDeiConti.h"
#include "data/DB.h"
#include "db/Query.h"

#include <QToolButton>

TfrmGrigliaContabilitaRaggruppamenti::TfrmGrigliaContabilitaRaggruppamenti(QWidget *parent)
    : ListaPianoConti(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaContabilitaRaggruppamenti");
              c.titolo = QStringLiteral("Raggruppamenti");
              c.helpContext = 2740;
              // The list reads the search view, which shows the class name beside each grouping.
              c.dataset = form_DB->TableContabilitaCercaRaggruppamenti;
              c.source = form_DB->SourceContabilitaCercaRaggruppamenti;
              c.colonne = {{QStringLiteral("Classe"), QStringLiteral("Classe"), 392},
                           {QStringLiteral("Raggruppamento"), QStringLiteral("Raggruppamento"), 436}};
              // Two search boxes, one by class and one by grouping.
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca per Classe"), QStringLiteral("Classe")},
                           {QStringLiteral("Edit2"), QStringLiteral("Raggruppamento"), QStringLiteral("Raggruppamento")}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Raggruppamento ?");
              c.nomeGriglia = QStringLiteral("GrigliaContabilitaRaggruppamenti");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              return c;
          }(),
          {form_DB->TableContabilitaRaggruppamenti, QStringLiteral("ContabilitaRaggruppamenti"), QStringLiteral("Classe_ID"),
           [](db::Connection &c, qint64 id) { return contabilita::eliminaRaggruppamento(c, id); },
           {form_DB->TableContabilitaCercaConti}},
          parent)
{
}

TfrmContabilitaRaggruppamentiDettaglio::TfrmContabilitaRaggruppamentiDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmContabilitaRaggruppamentiDettaglio");
              c.titolo = QStringLiteral("Raggruppamenti");
              c.helpContext = 4200;
              // The detail edits the groupings table itself, which is the dataset ListaPianoConti
              // opens on one row by ID.
              c.dataset = form_DB->TableContabilitaRaggruppamenti;
              c.source = form_DB->SourceContabilitRaggruppamenti;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // A description field with no custom message.
    aggiungiDescrizione();
    // The button beside the class opens the class itself.
    const auto classe = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Classe"), QStringLiteral("Classe_ID"),
                                       form_DB->SourceContabilitaClassi, QStringLiteral("Id"), QStringLiteral("Descrizione"),
                                       {QStringLiteral("frmGrigliaContabilitaClassi"), {QStringLiteral("SpeedButton4"), QString()}, {}});
    // The lookup shows class descriptions and stores the class Id in Classe_ID. Its edit button
    // has an empty tooltip.
    DBLookupComboBox1 = classe.lookup;
    SpeedButton4 = classe.modifica;
    // Only the button that opens the class stays; the add button is hidden.
    classe.aggiungi->hide();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaContabilitaRaggruppamentiRegistrato =
    forms::registra(frmGrigliaContabilitaRaggruppamenti, "frmGrigliaContabilitaRaggruppamenti",
                    {.dettaglio = QStringLiteral("frmContabilitaRaggruppamentiDettaglio"),
                     .griglie = {{QStringLiteral("GrigliaContabilitaRaggruppamenti"), QStringLiteral("DBGrid2")}}})
    && forms::registra(frmContabilitaRaggruppamentiDettaglio, "frmContabilitaRaggruppamentiDettaglio");
} // namespace

#include "moc_GrigliaContabilitaRaggruppamenti.cpp"
