/*
 * A print menu for the payment schedule: eight buttons laid out in two columns and a back button
 * that closes the menu. Each button is tied to its own slot, which hands one fixed report code to
 * forms::stampaCodice. The dialog keeps no input or state of its own, so nothing needs resetting
 * between openings.
 */
#include "StampaScadenziario.h"

#include "data/DB.h"
#include "forms/MenuStampe.h"
#include "forms/Registro.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QToolButton>

TfrmStampaScadenziario::TfrmStampaScadenziario(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaScadenziario"));
    setWindowTitle(QStringLiteral("Stampa Scadenziario"));
    // No border icons: "Indietro" closes the menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *g = new QGridLayout(this);
    // pulsanteMenu gives each button its member's name as object name, so the buttons can be found
    // by name.
    SpeedButton2 = forms::pulsanteMenu(this, "SpeedButton2", "Scadenze Clienti", "document-print");
    SpeedButton1 = forms::pulsanteMenu(this, "SpeedButton1", "Pagamenti Clienti", "document-print");
    SpeedButton3 = forms::pulsanteMenu(this, "SpeedButton3", "Scadenze Fornitori", "document-print");
    SpeedButton4 = forms::pulsanteMenu(this, "SpeedButton4", "Pagamenti Fornitori", "document-print");
    SpeedButton5 = forms::pulsanteMenu(this, "SpeedButton5", "Situazione Clienti", "system-users");
    SpeedButton6 = forms::pulsanteMenu(this, "SpeedButton6", "Situazione Fornitori", "system-users");
    SpeedButton9 = forms::pulsanteMenu(this, "SpeedButton9", "Scadenze Vetture", "applications-system");
    btnStampePersonale = forms::pulsanteMenu(this, "btnStampePersonale", "Scadenze Personale", "user-info");
    spdIndietro = ui::pulsanteIndietro(this);
    // The order of this list sets each button's place in the two columns; changing it moves
    // buttons on the menu.
    forms::posaInDueColonne(g, {SpeedButton2, SpeedButton1, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton9,
                                btnStampePersonale});
    g->addWidget(spdIndietro, 4, 1);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton6Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TfrmStampaScadenziario::SpeedButton9Click);
    connect(btnStampePersonale, &QToolButton::clicked, this, &TfrmStampaScadenziario::btnStampePersonaleClick);
    // Indietro just closes the dialog; there is nothing to save or reset.
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmStampaScadenziario::spdIndietroClick);
}

// Each slot only passes its code; which report a code prints, and any question that report asks,
// is decided by stampaCodice.
void TfrmStampaScadenziario::SpeedButton2Click() { forms::stampaCodice(20); }
void TfrmStampaScadenziario::SpeedButton1Click() { forms::stampaCodice(21); }
void TfrmStampaScadenziario::SpeedButton3Click() { forms::stampaCodice(42); }
void TfrmStampaScadenziario::SpeedButton4Click() { forms::stampaCodice(43); }
void TfrmStampaScadenziario::SpeedButton5Click() { forms::stampaCodice(12); }
void TfrmStampaScadenziario::SpeedButton6Click() { forms::stampaCodice(13); }
void TfrmStampaScadenziario::SpeedButton9Click() { forms::stampaCodice(51); }
void TfrmStampaScadenziario::btnStampePersonaleClick() { forms::stampaCodice(55); }
void TfrmStampaScadenziario::spdIndietroClick() { close(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmStampaScadenziarioRegistrato = forms::registra(frmStampaScadenziario, "frmStampaScadenziario");
} // namespace

#include "moc_StampaScadenziario.cpp"
