/*
 * Defines the department list and detail over TableReparti, set up like the other
 * single-description tables. The list has one Descrizione column, its own grid key, and the
 * apostrofoAcuto flag set. The detail only adds the description field. At start-up the list is
 * registered with the detail's name and grid key, then the detail.
 */
#include "Reparti.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmReparti::TfrmReparti(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmReparti");
              c.titolo = QStringLiteral("Reparti");
              c.helpContext = 1600;
              c.dataset = form_DB->TableReparti;
              c.source = form_DB->SourceReparti;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Reparto?");
              c.descrizioneSvuotata = true;
              c.nomeGriglia = QStringLiteral("frmReparti_Griglia");
              c.ricercaNavigazione = true;
              // Unlike the Modelli list, this one also sets apostrofoAcuto.
              c.apostrofoAcuto = true;
              return c;
          }(),
          parent)
{
}

// Shares help context 1600 with the list.
TfrmRepartiDett::TfrmRepartiDett(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmRepartiDett");
              c.titolo = QStringLiteral("Reparti");
              c.helpContext = 1600;
              c.dataset = form_DB->TableReparti;
              c.source = form_DB->SourceReparti;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmRepartiRegistrato =
    forms::registra(frmReparti, "frmReparti",
                    {.dettaglio = QStringLiteral("frmRepartiDett"), .griglie = {{QStringLiteral("frmReparti_Griglia")}}})
    && forms::registra(frmRepartiDett, "frmRepartiDett");
} // namespace

#include "moc_Reparti.cpp"
