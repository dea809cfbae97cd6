/*
 * Stores a row that belongs to an employee or a vehicle. `salvaSottoRiga` reads the owner's id
 * from the row and lets `sottorighe::salva` run a closure that posts the row as new or as
 * existing. `aggiungiSottoRiga` starts the row and stores it through `salvaSottoRiga`, and opens
 * the editor only after that succeeds.
 */
#include "SottoRiga.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "widgets/Seams.h"

bool salvaSottoRiga(QWidget *finestra, db::Query &q, sottorighe::Titolare t, bool nuovo)
{
    const QString kErrore = QStringLiteral("Messaggio di errore");
    const qint64 titolare =
        q.fieldByName(t == sottorighe::Titolare::Personale ? QStringLiteral("Personale_ID") : QStringLiteral("Vettura_ID")).asLargeInt();
    sottorighe::Esito esito = sottorighe::Esito::Rifiutato;
    try {
        esito = sottorighe::salva(form_DB->Connessione, t, titolare, [&q, nuovo] {
            return nuovo ? common::SalvaNuovoRecord(q, QStringLiteral("Id")) : common::SalvaRecord(q, QStringLiteral("Id"));
        });
    } catch (const db::DbError &e) {
        ui::showError(e.message(), kErrore, finestra);
        return false;
    }
    // A missing owner cancels any pending edit before the message, so the row's unsaved values
    // leave the buffer; a plain refusal returns false with no message here.
    if (esito == sottorighe::Esito::TitolareMancante) {
        if (q.isEditing()) q.cancel();
        ui::showError(sottorighe::messaggioTitolareMancante(t), kErrore, finestra);
    }
    return esito == sottorighe::Esito::Salvato;
}

void aggiungiSottoRiga(QWidget *finestra, db::Query *q, forms::DetailForm *editor, sottorighe::Titolare t, qint64 idTitolare,
                       const std::function<void(db::Query *)> &iniziali)
{
    if (!editor) return;
    // The filter is cleared before the append, so the new row goes into the unfiltered dataset.
    q->setFilter(QString());
    q->append();
    q->fieldByName(t == sottorighe::Titolare::Personale ? QStringLiteral("Personale_ID") : QStringLiteral("Vettura_ID"))
        .setAsInteger(idTitolare);
    if (iniziali) iniziali(q);
    // `salvaSottoRiga` may already have cancelled the append when the owner was missing, hence the
    // `isEditing` check before cancelling again.
    if (!salvaSottoRiga(finestra, *q, t, true)) {
        if (q->isEditing()) q->cancel();
        return;
    }
    // The flag is set before `mostra(true)`, so the editor starts with the stored row counted as
    // changed.
    editor->DatiModificati = true;
    editor->mostra(true);
}
