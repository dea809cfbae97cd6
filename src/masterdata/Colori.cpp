/*
 * A list and a detail for the colours in `TableColori`, through `SourceColori`. The list shows one
 * Descrizione column, asks before a row is deleted and has a reload button. The detail has
 * navigation turned off and carries the description edit with its warning text. Both forms are
 * created and registered at start-up, and the list names `frmColoriDett` as its detail.
 */
#include "Colori.h"
#include "forms/Registro.h"

#include "data/DB.h"

#include <QToolButton>

TfrmGrigliaColori::TfrmGrigliaColori(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaColori");
              c.titolo = QStringLiteral("Colori");
              c.helpContext = 3300;
              c.dataset = form_DB->TableColori;
              c.source = form_DB->SourceColori;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Colore?");
              c.pulsanteRicarica = true;
              return c;
          }(),
          parent)
{
    // The list's back button is relabelled here, after the family's constructor has built it.
    spdIndietro->setText(QStringLiteral("Sinistra"));
}

// Rows added elsewhere since the list was opened are there before the new one.
void TfrmGrigliaColori::primaDiAggiungere() { dataset()->requery(); }

TfrmColoriDett::TfrmColoriDett(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmColoriDett");
              c.titolo = QStringLiteral("Colori");
              c.helpContext = 3300;
              c.dataset = form_DB->TableColori;
              c.source = form_DB->SourceColori;
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    // The string passed is the message tied to the description field when it is missing.
    aggiungiDescrizione(QStringLiteral("Attenzione manca la Descrizione "));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaColoriRegistrato =
    forms::registra(frmGrigliaColori, "frmGrigliaColori", {.dettaglio = QStringLiteral("frmColoriDett")})
    && forms::registra(frmColoriDett, "frmColoriDett");
} // namespace

#include "moc_Colori.cpp"
