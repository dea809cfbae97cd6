/*
 * List and detail forms for staff cost types on form_DB->TableTipologiaCostiPersonale through
 * SourceTipologiaCostiPersonale. They are set up like the vehicle cost type forms, including help
 * context 7900, the error caption and navigazione turned off. The one difference is that the
 * detail form holds only the description, with no check box. The list asks before deleting and is
 * registered with frmTipologiaCostiPersonaleDettaglio as its detail form.
 */
#include "TipologieCostiPersonale.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipologieCostiPersonale::TfrmGrigliaTipologieCostiPersonale(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipologieCostiPersonale");
              c.titolo = QStringLiteral("Tipo costi Personale");
              // Help context 7900 is the same page the vehicle cost type forms open.
              c.helpContext = 7900;
              c.dataset = form_DB->TableTipologiaCostiPersonale;
              c.source = form_DB->SourceTipologiaCostiPersonale;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la tipologia di costo per le Personale?");
              return c;
          }(),
          parent)
{
}

TfrmTipologiaCostiPersonaleDettaglio::TfrmTipologiaCostiPersonaleDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipologiaCostiPersonaleDettaglio");
              c.titolo = QStringLiteral("Tipo Costi per Personale");
              c.helpContext = 7900;
              c.dataset = form_DB->TableTipologiaCostiPersonale;
              c.source = form_DB->SourceTipologiaCostiPersonale;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              // With navigazione off, the detail form is configured without the navigation that
              // other detail forms here keep by default.
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipologieCostiPersonaleRegistrato =
    forms::registra(frmGrigliaTipologieCostiPersonale, "frmGrigliaTipologieCostiPersonale",
                    {.dettaglio = QStringLiteral("frmTipologiaCostiPersonaleDettaglio")})
    && forms::registra(frmTipologiaCostiPersonaleDettaglio, "frmTipologiaCostiPersonaleDettaglio");
} // namespace

#include "moc_TipologieCostiPersonale.cpp"
