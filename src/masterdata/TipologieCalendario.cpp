/*
 * List and detail forms for calendar types on form_DB->TableTipologiaCalendario through
 * SourceTipologiaCalendario. The list shows one Descrizione column and asks before deleting. The
 * detail form has a help button and a description row. Unlike the other detail forms here, it sets
 * annulla to Annulla::SenzaChiedere. The list is registered with frmTipologiaCalendario as its
 * detail form.
 */
#include "TipologieCalendario.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipologieCalendario::TfrmGrigliaTipologieCalendario(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipologieCalendario");
              c.titolo = QStringLiteral("Tipologie Calendario");
              // No helpContext is set on either form, although the detail form has a help button.
              c.dataset = form_DB->TableTipologiaCalendario;
              c.source = form_DB->SourceTipologiaCalendario;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la tipologia di Calendario ?");
              return c;
          }(),
          parent)
{
}

TfrmTipologiaCalendario::TfrmTipologiaCalendario(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipologiaCalendario");
              c.titolo = QStringLiteral("Tipologie di Calendario");
              c.dataset = form_DB->TableTipologiaCalendario;
              c.source = form_DB->SourceTipologiaCalendario;
              c.conAiuto = true;
              // This is the only detail form in these files that sets annulla, so its Annulla
              // behaviour differs from the base default used by the others.
              c.annulla = Annulla::SenzaChiedere;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipologieCalendarioRegistrato =
    forms::registra(frmGrigliaTipologieCalendario, "frmGrigliaTipologieCalendario",
                    {.dettaglio = QStringLiteral("frmTipologiaCalendario")})
    && forms::registra(frmTipologiaCalendario, "frmTipologiaCalendario");
} // namespace

#include "moc_TipologieCalendario.cpp"
