/*
 * Defines the list and the detail form of the units of measure over TableUnitaMisura and
 * SourceUnitaMisura, and registers them, the list naming frmUnitaMisura as its detail. Both forms
 * carry help context 3500, so each leads to the same help entry. As in the other pairs, each
 * Config is filled in a lambda called at once, so the base class receives it complete.
 */
#include "UnitaMisura.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaUnitaMisura::TfrmGrigliaUnitaMisura(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaUnitaMisura");
              c.titolo = QStringLiteral("Unità di misura");
              c.helpContext = 3500;
              c.dataset = form_DB->TableUnitaMisura;
              c.source = form_DB->SourceUnitaMisura;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare l' Unità di misura?");
              c.descrizioneSvuotata = true;
              return c;
          }(),
          parent)
{
}

TfrmUnitaMisura::TfrmUnitaMisura(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmUnitaMisura");
              c.titolo = QStringLiteral("Unità di misura");
              c.helpContext = 3500;
              c.dataset = form_DB->TableUnitaMisura;
              c.source = form_DB->SourceUnitaMisura;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    // Called in the body, after the base has built the form from its Config.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaUnitaMisuraRegistrato =
    forms::registra(frmGrigliaUnitaMisura, "frmGrigliaUnitaMisura", {.dettaglio = QStringLiteral("frmUnitaMisura")})
    && forms::registra(frmUnitaMisura, "frmUnitaMisura");
} // namespace

#include "moc_UnitaMisura.cpp"
