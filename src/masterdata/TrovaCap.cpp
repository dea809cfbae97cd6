/*
 * Shows the addresses table as a maximised, sortable postcode finder, searched by hamlet and
 * street and reduced to a chooser whose toolbar keeps only the Indietro button. Each time it is
 * shown, the search is marked as cancelled. Only spdAvantiClick, and only on a dataset with rows,
 * clears the mark and accepts the dialog. A caller therefore reads RicercaAnnullata after the
 * dialog closes to know whether the current address row is a choice.
 */
#include "TrovaCap.h"
#include "forms/Registro.h"

#include "data/DB.h"

#include <QAction>
#include <QGridLayout>
#include <QToolBar>
#include <QToolButton>

TfrmTrovaCap::TfrmTrovaCap(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTrovaCap");
              c.titolo = QStringLiteral("Trova Cap");
              c.dataset = form_DB->TableIndirizzi;
              c.source = form_DB->SourceIndirizzi;
              c.colonne = {{QStringLiteral("Frazione"), QStringLiteral("Frazione"), 200},
                           {QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 250},
                           {QStringLiteral("NumeroCivico"), QStringLiteral("Civico"), 100},
                           {QStringLiteral("Cap"), QStringLiteral("Cap"), 70}};
              // Each search box pairs an edit's name with its label and the field it filters:
              // Edit1 on Frazione, Edit2 on Indirizzo.
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Frazione"), QStringLiteral("Frazione")},
                           {QStringLiteral("Edit2"), QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo")}};
              c.nomeGriglia = QStringLiteral("frmTrovaCap");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.ricercaColorata = false;
              c.massimizzata = true;
              c.titoloRicerca = QStringLiteral("Cerca");
              return c;
          }(),
          parent)
{
    // A finder only chooses: of the toolbar, "Indietro" alone.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) != spdIndietro) a->setVisible(false);
}

// Runs on every show, so a finder opened again for a second search starts cancelled, even after an
// earlier choice.
void TfrmTrovaCap::showEvent(QShowEvent *e)
{
    // Whatever closes the finder other than a choice leaves the caller's postcode as it was.
    RicercaAnnullata = true;
    ListForm::showEvent(e);
}

void TfrmTrovaCap::spdAvantiClick()
{
    // With no rows there is nothing to pick: the dialog stays open and RicercaAnnullata stays
    // true.
    if (dataset()->recordCount() < 1) return;
    // Cleared before accept(), so the flag is already false when the caller's wait for the dialog
    // returns.
    RicercaAnnullata = false;
    accept();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmTrovaCapRegistrato =
    forms::registra(frmTrovaCap, "frmTrovaCap", {.griglie = {{QStringLiteral("frmTrovaCap")}}});
} // namespace

#include "moc_TrovaCap.cpp"
