/*
 * The VAT rates list and its detail form. The list starts new rows with a zero rate. It checks the
 * row's NonEliminabile flag before handing a delete to the base. The detail edits the rate and its
 * exemption nature by lookup, with a read-only display of the nature code. Its Indietro asks
 * contabilita::controllaAliquota about the rate and nature before the base saves.
 */
#include "GrigliaIva.h"
#include "forms/Registro.h"

#include "accounting/services/AliquoteIva.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

TfrmGrigliaIva::TfrmGrigliaIva(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaIva");
              c.titolo = QStringLiteral("Iva");
              c.helpContext = 7800;
              c.dataset = form_DB->TableIva;
              c.source = form_DB->SourceIva;
              c.colonne = {{QStringLiteral("Iva"), QStringLiteral("Aliquota Iva"), 120},
                           {QStringLiteral("Pa_Natura_Codice"), QStringLiteral("esenzione"), 120},
                           {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 400}};
              // No search boxes.
              c.ricerca = {};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare questa aliquota Iva ?");
              // A new rate starts at 0 with no description and no defaults.
              c.descrizioneSpazio = false;
              c.nomeGriglia = QStringLiteral("frmGrigliaIva");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
}

void TfrmGrigliaIva::impostaNuovo() { dataset()->fieldByName(QStringLiteral("Iva")).setAsFloat(0); }

void TfrmGrigliaIva::spdEliminaClick()
{
    db::Query *q = dataset();
    if (q->recordCount() < 1) return;
    // A row flagged NonEliminabile gets a warning, and the base's delete, question included, never
    // runs.
    if (q->fieldByName(QStringLiteral("NonEliminabile")).asBoolean()) {
        forms::avvisa(this, QStringLiteral("Aliquota Iva non Eliminabile"), forms::kAvviso);
        return;
    }
    forms::ListForm::spdEliminaClick();
}

TfrmModificaIva::TfrmModificaIva(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmModificaIva");
              c.titolo = QStringLiteral("Iva");
              c.helpContext = 7700;
              c.dataset = form_DB->TableIva;
              c.source = form_DB->SourceIva;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
    // DBEdit1 holds the rate, and richiesto attaches the message shown when it is missing.
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Aliquota Iva"), QStringLiteral("Iva"));
    richiesto(DBEdit1, QStringLiteral("Attenzione manca l' Aliquota Iva"));
    // Stores the nature's Codice in Pa_Natura_Codice and shows its Descrizione.
    DBLookupComboBox10 = aggiungiLookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Tipo di esenzione "),
                                        QStringLiteral("Pa_Natura_Codice"), form_DB->SourcePa_Natura,
                                        QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    DBLookupComboBox10->setToolTip(QStringLiteral("Tipologia di esenzione iva"));
    // A display bound to the same field, showing the raw nature code.
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(form_DB->SourceIva);
    DBText1->setDataField(QStringLiteral("Pa_Natura_Codice"));
    aggiungiRiga(QStringLiteral("Natura esenzione "), DBText1);
}

void TfrmModificaIva::spdIndietroClick()
{
    // The rate's rule comes after the description and the rate, which the save checks first.
    if (DatiModificati && !DBEdit2->text().isEmpty() && !DBEdit1->text().isEmpty()) {
        db::Query *q = dataset();
        Q_EMIT q->updateRecord(); // the rate may still be being typed
        const db::Field natura = q->fieldByName(QStringLiteral("Pa_Natura_Codice"));
        // The service judges the rate and nature together; each of its three outcomes is handled
        // below.
        switch (contabilita::controllaAliquota(q->fieldByName(QStringLiteral("Iva")).asFloat(), natura.asString())) {
        case contabilita::EsitoAliquota::MancaNatura:
            forms::avvisa(this, QStringLiteral("Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva"),
                          config().captionErrore);
            // Marking the save as failed and returning here keeps the base save from running, with
            // focus left on the nature lookup.
            SalvataggioFallito = true;
            DBLookupComboBox10->setFocus();
            return;
        case contabilita::EsitoAliquota::TogliNatura:
            // Edit state is entered first so the nature can be cleared; the base then saves the
            // rate without it.
            if (!q->isEditing()) q->edit();
            natura.clear();
            break;
        case contabilita::EsitoAliquota::Valida:
            break;
        }
    }
    forms::DetailForm::spdIndietroClick();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaIvaRegistrato =
    forms::registra(frmGrigliaIva, "frmGrigliaIva",
                    {.dettaglio = QStringLiteral("frmModificaIva"), .griglie = {{QStringLiteral("frmGrigliaIva")}}})
    && forms::registra(frmModificaIva, "frmModificaIva");
} // namespace

#include "moc_GrigliaIva.cpp"
