/*
 * A menu dialog for employee printouts: six buttons each hand one fixed report code to
 * `forms::stampaCodice`, and two more open the guide and close the dialog. The six menu buttons go
 * through `forms::posaInDueColonne` into the grid, and help and back are placed on row 3 after
 * them. The dialog is registered once under "frmStampaPersonale".
 */
#include "StampaPersonale.h"

#include "data/DB.h"
#include "forms/MenuStampe.h"
#include "forms/Registro.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QToolButton>

TfrmStampaPersonale::TfrmStampaPersonale(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaPersonale"));
    setWindowTitle(QStringLiteral("Stampa del Personale"));
    // The help context here is 0, the same topic `spdHelpClick` passes to `ui::apriGuida`, so
    // change both together.
    setProperty("helpContext", 0);
    // No close box: "Indietro" closes the menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *g = new QGridLayout(this);
    btnStampePersonale = forms::pulsanteMenu(this, "btnStampePersonale", "Personale", "user-info");
    BitBtn2 = forms::pulsanteMenu(this, "BitBtn2", "Costi", "wallet-open");
    btnStampaPersonaleStipendi = forms::pulsanteMenu(this, "btnStampaPersonaleStipendi", "Stipendi", "document-print");
    BitBtn1 = forms::pulsanteMenu(this, "BitBtn1", "Stipendi x mese", "x-office-calendar");
    BitBtn3 = forms::pulsanteMenu(this, "BitBtn3", "Stipendi x Descrizioni", "view-list-details");
    BitBtn4 = forms::pulsanteMenu(this, "BitBtn4", "Scadenze", "appointment-soon");
    spdHelp = ui::pulsanteAiuto(this);
    spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    spdIndietro = ui::pulsanteIndietro(this);
    spdIndietro->setToolTip(QStringLiteral("Torna indietro"));
    // Putting help and back on row 3 assumes the six buttons fill rows 0 to 2 of the two columns;
    // another menu button would need them moved lower.
    forms::posaInDueColonne(g, {btnStampePersonale, BitBtn2, btnStampaPersonaleStipendi, BitBtn1, BitBtn3, BitBtn4});
    g->addWidget(spdHelp, 3, 0);
    g->addWidget(spdIndietro, 3, 1);
    connect(btnStampePersonale, &QToolButton::clicked, this, &TfrmStampaPersonale::btnStampePersonaleClick);
    connect(BitBtn2, &QToolButton::clicked, this, &TfrmStampaPersonale::BitBtn2Click);
    connect(btnStampaPersonaleStipendi, &QToolButton::clicked, this, &TfrmStampaPersonale::btnStampaPersonaleStipendiClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TfrmStampaPersonale::BitBtn1Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TfrmStampaPersonale::BitBtn3Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TfrmStampaPersonale::BitBtn4Click);
    connect(spdHelp, &QToolButton::clicked, this, &TfrmStampaPersonale::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmStampaPersonale::spdIndietroClick);
}

// Each slot passes its code unchanged and does not close the dialog, so several printouts can be
// made in a row.
void TfrmStampaPersonale::btnStampePersonaleClick() { forms::stampaCodice(25); }
void TfrmStampaPersonale::BitBtn2Click() { forms::stampaCodice(19); }
void TfrmStampaPersonale::btnStampaPersonaleStipendiClick() { forms::stampaCodice(65); }
void TfrmStampaPersonale::BitBtn1Click() { forms::stampaCodice(66); }
void TfrmStampaPersonale::BitBtn3Click() { forms::stampaCodice(67); }
void TfrmStampaPersonale::BitBtn4Click() { forms::stampaCodice(55); }
void TfrmStampaPersonale::spdHelpClick() { ui::apriGuida(0); }
// With the close box removed by the window flags, this slot is the dialog's own way out.
void TfrmStampaPersonale::spdIndietroClick() { close(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmStampaPersonaleRegistrato = forms::registra(frmStampaPersonale, "frmStampaPersonale");
} // namespace

#include "moc_StampaPersonale.cpp"
