/*
 * Defines the list and the detail form of the staff deadline types and registers the two together,
 * the list naming the detail by its registered name. Both are bound to the same
 * TableTipologiaScadenzePersonale and SourceTipologiaScadenzePersonale of form_DB. Each
 * constructor fills its Config in a lambda that is called at once, so the base class gets a
 * complete Config while it is constructed.
 */
#include "TipologieScadenzePersonale.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipologieScadenzePersonale::TfrmGrigliaTipologieScadenzePersonale(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipologieScadenzePersonale");
              c.titolo = QStringLiteral("Tipologie Scadenze Personale");
              c.dataset = form_DB->TableTipologiaScadenzePersonale;
              c.source = form_DB->SourceTipologiaScadenzePersonale;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la tipologia di Scadenza ?");
              return c;
          }(),
          parent)
{
}

TfrmTipologiaScadenzaPersonale::TfrmTipologiaScadenzaPersonale(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipologiaScadenzaPersonale");
              c.titolo = QStringLiteral("Tipologie Scadenze del Personale");
              // The same dataset object as the list, so the detail works on the row the list has
              // current.
              c.dataset = form_DB->TableTipologiaScadenzePersonale;
              c.source = form_DB->SourceTipologiaScadenzePersonale;
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // Called in the body, once the base has been built from the Config.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipologieScadenzePersonaleRegistrato =
    forms::registra(frmGrigliaTipologieScadenzePersonale, "frmGrigliaTipologieScadenzePersonale",
                    {.dettaglio = QStringLiteral("frmTipologiaScadenzaPersonale")})
    && forms::registra(frmTipologiaScadenzaPersonale, "frmTipologiaScadenzaPersonale");
} // namespace

#include "moc_TipologieScadenzePersonale.cpp"
