#include "TrovaFatturaAcquisto.h"

#include "data/DB.h"
#include "forms/Registro.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

TfrmTrovaFatturaAcquisto::TfrmTrovaFatturaAcquisto(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTrovaFatturaAcquisto");
              c.titolo = QStringLiteral("Trova la Fattura di Acquisto");
              c.dataset = form_DB->TableCercaFattureAcquisto;
              c.source = form_DB->SourceCercaFattureAcquisto;
              c.colonne = {{QStringLiteral("DataRegistrazione"), QStringLiteral("Data Registrazione"), 120},
                           {QStringLiteral("ProgressivoCarico"), QStringLiteral("n° Progressivo"), 90},
                           {QStringLiteral("Data"), QStringLiteral("Data"), 90},
                           {QStringLiteral("NumeroCarico"), QStringLiteral("Numero"), 90},
                           {QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), 300}};
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Fornitore"), QStringLiteral("Fornitore")}};
              c.titoloRicerca = QStringLiteral("Cerca");
              c.nomeGriglia = QStringLiteral("frmTrovaFatturaAcquisto");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
    // Left only by a choice or "Indietro": no close box, and "Indietro" the only button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A button on a toolbar is shown or hidden through its action; the button itself would be
    // shown again with the toolbar.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) != spdIndietro) a->setVisible(false);
}

void TfrmTrovaFatturaAcquisto::spdAvantiClick()
{
    RicercaAnnullata = false;
    accept();
}

void TfrmTrovaFatturaAcquisto::spdIndietroClick() { reject(); }

void TfrmTrovaFatturaAcquisto::reject()
{
    RicercaAnnullata = true;
    forms::ListForm::reject();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmTrovaFatturaAcquistoRegistrato = forms::registra(frmTrovaFatturaAcquisto, "frmTrovaFatturaAcquisto",
                                        {.dettaglio = {}, .griglie = {{QStringLiteral("frmTrovaFatturaAcquisto")}}});
} // namespace

#include "moc_TrovaFatturaAcquisto.cpp"
