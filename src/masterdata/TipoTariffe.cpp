/*
 * List and detail forms for tariff types on form_DB->TableTipoTariffe through SourceTipoTariffe.
 * Unlike most lists here, no help context is set. The list shows one Descrizione column and asks
 * before deleting. The detail form holds only the description and sets its own error caption. The
 * list is registered with frmTipoTariffe_Dettaglio as its detail form and no grid name.
 */
#include "TipoTariffe.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipoTariffe::TfrmGrigliaTipoTariffe(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipoTariffe");
              c.titolo = QStringLiteral("Tipologia Tariffe");
              c.dataset = form_DB->TableTipoTariffe;
              c.source = form_DB->SourceTipoTariffe;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              // An empty ricerca replaces whatever search the Config would otherwise carry.
              c.ricerca = {}; // no search box: the tariff types are a handful
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Tipologia di Tariffa?");
              return c;
          }(),
          parent)
{
}

TfrmTipoTariffe_Dettaglio::TfrmTipoTariffe_Dettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipoTariffe_Dettaglio");
              c.titolo = QStringLiteral("Tipologia Tariffe");
              c.dataset = form_DB->TableTipoTariffe;
              c.source = form_DB->SourceTipoTariffe;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipoTariffeRegistrato =
    forms::registra(frmGrigliaTipoTariffe, "frmGrigliaTipoTariffe",
                    {.dettaglio = QStringLiteral("frmTipoTariffe_Dettaglio")})
    && forms::registra(frmTipoTariffe_Dettaglio, "frmTipoTariffe_Dettaglio");
} // namespace

#include "moc_TipoTariffe.cpp"
