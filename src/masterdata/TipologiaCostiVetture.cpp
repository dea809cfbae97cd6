/*
 * List and detail forms for vehicle cost types on form_DB->TableTipologiaCostiVetture through
 * SourceTipologiaCostiVetture, both on help context 7900. The list shows one Descrizione column
 * and asks before deleting. The detail form has a help button, turns navigazione off, and holds
 * the description plus a check box bound to the Straordinaria column. The list is registered with
 * frmTipologiaCostiVettureDettaglio as its detail form.
 */
#include "TipologiaCostiVetture.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipologiaCostiVetture::TfrmGrigliaTipologiaCostiVetture(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipologiaCostiVetture");
              c.titolo = QStringLiteral("Tipo Costi per Vetture");
              // Help context 7900 is shared with the staff cost type forms.
              c.helpContext = 7900;
              c.dataset = form_DB->TableTipologiaCostiVetture;
              c.source = form_DB->SourceTipologiaCostiVetture;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la tipologia di costo per le vetture?");
              return c;
          }(),
          parent)
{
}

TfrmTipologiaCostiVettureDettaglio::TfrmTipologiaCostiVettureDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipologiaCostiVettureDettaglio");
              c.titolo = QStringLiteral("Tipologia Costo per Vetture");
              c.helpContext = 7900;
              c.dataset = form_DB->TableTipologiaCostiVetture;
              c.source = form_DB->SourceTipologiaCostiVetture;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              // navigazione is set to false here, while most detail forms in these files leave it
              // at its default.
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
    // Like every check box of a detail, a click marks the record modified: "Indietro" saves it.
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("Straordinario"), QStringLiteral("Straordinaria"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipologiaCostiVettureRegistrato =
    forms::registra(frmGrigliaTipologiaCostiVetture, "frmGrigliaTipologiaCostiVetture",
                    {.dettaglio = QStringLiteral("frmTipologiaCostiVettureDettaglio")})
    && forms::registra(frmTipologiaCostiVettureDettaglio, "frmTipologiaCostiVettureDettaglio");
} // namespace

#include "moc_TipologiaCostiVetture.cpp"
