#include "EntiSequestratori.h"
#include "forms/Registro.h"
#include "masterdata/services/Propagazioni.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/FieldLink.h"

TfrmGrigliaEntiSequestratori::TfrmGrigliaEntiSequestratori(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaEntiSequestratori");
              c.titolo = QStringLiteral("Enti Sequestratori");
              c.helpContext = 8200;
              c.dataset = form_DB->TableEntiSequestratori;
              c.source = form_DB->SourceEntiSequestratori;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare l'Ente?");
              c.descrizioneSvuotata = true;
              c.ricercaColorata = false;
              return c;
          }(),
          parent)
{
}

TfrmEntiSequestratori_Dettaglio::TfrmEntiSequestratori_Dettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmEntiSequestratori_Dettaglio");
              c.titolo = QStringLiteral("Enti Sequestratori");
              c.helpContext = 8200;
              c.dataset = form_DB->TableEntiSequestratori;
              c.source = form_DB->SourceEntiSequestratori;
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
}

bool TfrmEntiSequestratori_Dettaglio::salvaRiga()
{
    // Every seizure of the authority, of any year, carries its current name, changed or not:
    // stored with the authority, or neither.
    db::Query *q = dataset();
    try {
        return anagrafiche::salvaEnteSequestratore(form_DB->Connessione, [this, q]() -> std::optional<qint64> {
            if (!DetailForm::salvaRiga()) return std::nullopt;
            return q->fieldByName(QStringLiteral("Id")).asLargeInt();
        });
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return false;
    }
}

void TfrmEntiSequestratori_Dettaglio::dopoSalva()
{
    // The seizures on screen elsewhere show the new name. The current seizure is never posted
    // from here (its editor saves it, with its checks): a seizure with changes still pending is
    // left as it is, and its editor reads the register again when this form closes.
    db::Query *sequestri = form_DB->TableSequestri;
    if (!sequestri->isActive()) return;
    if (sequestri->isEditing()) {
        for (int c = 0; c < sequestri->fieldCount(); ++c)
            if (sequestri->isModified(c)) return;
        sequestri->cancel();
    }
    if (sequestri->isEmpty()) sequestri->requery();
    else common::RicaricaDataset(*sequestri, QStringLiteral("Id"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaEntiSequestratoriRegistrato =
    forms::registra(frmGrigliaEntiSequestratori, "frmGrigliaEntiSequestratori",
                    {.dettaglio = QStringLiteral("frmEntiSequestratori_Dettaglio")})
    && forms::registra(frmEntiSequestratori_Dettaglio, "frmEntiSequestratori_Dettaglio");
} // namespace

#include "moc_EntiSequestratori.cpp"
