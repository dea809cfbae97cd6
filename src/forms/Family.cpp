/*
 * Shared confirmation and message dialogs, plus two row helpers: abbandonaModifiche asks before
 * dropping the edits of the given queries, and copiaDallaScelta fills an edited row from a picked
 * one.
 */
#include "Family.h"

#include "db/Query.h"

#include "widgets/Seams.h"


namespace forms {

bool chiedi(QWidget *parent, const QString &domanda)
{
    return ui::Dialogs::instance().message(parent, domanda, kAvviso, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::No)
        == QMessageBox::Yes;
}

void avvisa(QWidget *parent, const QString &messaggio, const QString &caption)
{
    // When ui::annullamentoRichiesto returns true for this message, no dialog is shown.
    if (ui::annullamentoRichiesto(messaggio, parent)) return;
    ui::Dialogs::instance().message(parent, messaggio, caption, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

bool abbandonaModifiche(QWidget *parent, const QList<db::Query *> &righe, bool modificate)
{
    // The inner loop stops at the first modified field it finds, so later rows are not checked; a
    // caller passing modificate true skips the scan.
    for (db::Query *q : righe)
        if (q->isEditing())
            for (int c = 0; c < q->fieldCount() && !modificate; ++c) modificate = q->isModified(c);
    if (modificate && !chiedi(parent, QStringLiteral("Abbandonare le modifiche non salvate?"))) return false;
    for (db::Query *q : righe)
        if (q->isEditing()) q->cancel();
    return true;
}

void copiaDallaScelta(db::Query *scelta, db::Query *riga, const QList<std::pair<QString, QString>> &campi)
{
    if (!riga->isEditing()) riga->edit();
    for (const auto &[da, a] : campi) {
        const db::Field f = scelta->findField(da);
        // A missing or null source column leaves the target column's value as it was.
        if (f.isValid() && !f.isNull()) riga->fieldByName(a).setValue(f.value());
    }
}

} // namespace forms
