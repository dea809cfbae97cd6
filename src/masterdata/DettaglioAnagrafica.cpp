/*
 * Shared helpers for the registry detail forms: copy a picked town into the row, fill the postcode
 * either directly or through the finder dialog, warn on a bad or duplicated VAT number or tax
 * code, run a save so that a database error restores what the user typed, and tell whether an
 * event alters a name box. The functions keep no state of their own. They work on the db::Query
 * they are given, on shared datasets of form_DB (Table8, TableIndirizzi) and on the frmTrovaCap
 * dialog. Duplicate counts come in as callbacks, so each form supplies its own query.
 */
#include "DettaglioAnagrafica.h"
#include "TrovaCap.h"

#include "common/TextUtils.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "masterdata/services/Anagrafiche.h"
#include "widgets/Seams.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace masterdata {

void copiaComune(db::Query *q)
{
    // Each pair maps a column of Table8's current row on the left to a column of q on the right,
    // so the town's "ID" is written into q's Comune_id.
    forms::copiaDallaScelta(form_DB->Table8, q,
                            {{QStringLiteral("Cap"), QStringLiteral("Cap")},
                             {QStringLiteral("Provincia"), QStringLiteral("Provincia")},
                             {QStringLiteral("ID"), QStringLiteral("Comune_id")}});
}

bool trovaCap(QWidget *finestra, QWidget *lookup, const QString &comune, db::Query *q)
{
    // Returning false lets the caller leave DatiModificati unset, since nothing in the row
    // changed.
    if (comune.isEmpty()) {
        forms::avvisa(finestra, QStringLiteral("Prima devi selezionare la Città !"), forms::kAvviso);
        lookup->setFocus();
        return false;
    }
    const QStringList cap = anagrafiche::capDelComune(form_DB->Connessione, comune);
    // For example, a town whose only postcode is "00100" gets Cap = "00100" with no dialog; zero
    // or several postcodes fall through to the finder.
    if (cap.size() == 1) {
        q->edit();
        q->fieldByName(QStringLiteral("Cap")).setAsString(cap.first());
        return true;
    }
    // Without the finder form there is no way to choose, so Cap stays as it is.
    if (!frmTrovaCap) return false;
    db::Query *indirizzi = form_DB->TableIndirizzi;
    // TableIndirizzi is shared, so it is closed and its filter cleared before the SQL is replaced;
    // a filter left by an earlier search could otherwise hide this town's rows.
    indirizzi->close();
    indirizzi->setFilter(QString());
    indirizzi->setSql(QStringLiteral("SELECT id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, Comuni.Comune "
                                     "FROM Indirizzi INNER JOIN Comuni ON Indirizzi.Comune_ID = Comuni.ID where Comune = "
                                     ":comune order by Frazione, Indirizzo"));
    indirizzi->bind(QStringLiteral(":comune"), comune);
    indirizzi->open();
    // The finder's two search boxes are emptied so that text from an earlier search does not
    // narrow this town's list.
    for (const char *nome : {"Edit1", "Edit2"})
        if (QLineEdit *box = frmTrovaCap->casella(QLatin1String(nome))) box->clear();
    frmTrovaCap->exec();
    // The Cap taken is from the finder's current row of TableIndirizzi; a cancelled search or a
    // town with no addresses leaves the row untouched.
    if (frmTrovaCap->RicercaAnnullata || indirizzi->isEmpty()) return false;
    q->edit();
    q->fieldByName(QStringLiteral("Cap")).setAsString(indirizzi->fieldByName(QStringLiteral("Cap")).asString());
    return true;
}

void controllaPartitaIva(QWidget *finestra, const QString &iva, const std::function<int()> &duplicati,
                         const QString &caption)
{
    if (iva.isEmpty()) return;
    // An invalid number returns before the duplicate query runs, and the text is not cleared.
    if (!common::ControllaPartitaIva(iva)) {
        ui::showInformation(QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"),
                            QStringLiteral("Pellavantoria"), finestra);
        return;
    }
    // The callback runs only for a non-empty valid number; a count of zero gives no message.
    if (const int n = duplicati(); n > 0)
        forms::avvisa(finestra,
                      QStringLiteral("Attenzione la partita Iva ") + iva + QStringLiteral(" è già presente in altri ")
                          + QString::number(n) + QStringLiteral(" Record."),
                      caption);
}

void controllaCodiceFiscale(QWidget *finestra, const QString &codiceFiscale, const std::function<int()> &duplicati,
                            const QString &caption)
{
    if (codiceFiscale.isEmpty()) return;
    // The tax code gets no format check here, only the duplicate count.
    if (const int n = duplicati(); n > 0)
        forms::avvisa(finestra,
                      QStringLiteral("Attenzione il Codice fiscale ") + codiceFiscale
                          + QStringLiteral(" è già presente in altri ") + QString::number(n) + QStringLiteral(" Record."),
                      caption);
}

bool salvaRiga(QWidget *finestra, db::Query *q, qint64 id, const std::function<bool()> &salva)
{
    // A snapshot of every field, taken by position, so it can be laid back over the row once the
    // row has been read again.
    QList<QVariant> valori;
    for (int i = 0; i < q->fieldCount(); ++i) valori << q->value(i);
    try {
        // The result of salva is passed back as is; only db::DbError is caught, and any other
        // exception propagates to the caller.
        return salva();
    } catch (const db::DbError &e) {
        // The pending edit is cancelled before requery. If no row with that Id is found
        // afterwards, the snapshot is dropped and only the error is shown.
        if (q->isEditing()) q->cancel();
        q->requery();
        if (q->locate(QStringLiteral("Id"), id)) {
            q->edit();
            // Only differing fields are written back, and the loop is bounded by both counts in
            // case the field count changed after requery.
            for (int i = 0; i < q->fieldCount() && i < valori.size(); ++i)
                if (q->value(i) != valori[i]) q->setValue(i, valori[i]);
        }
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), finestra);
        return false;
    }
}

bool modificaNome(QEvent *e)
{
    // Tab and Backtab only move focus, so they do not count. Any key with text does, as do
    // Backspace and Delete; a lone Shift has empty text and gives false.
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        return k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab
            && (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete);
    }
    // Every other event, including key releases and left clicks, gives false.
    return e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton;
}

} // namespace masterdata
