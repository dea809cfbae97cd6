/*
 * Edits a customer order's header fields in a detail form. The number and the date are required,
 * while the CIG, CUP, agreement code and notes are optional. controllaSalvataggio adds a stricter
 * test of the date text shown in the control.
 */
#include "ModificaOrdiniClienti.h"

#include "data/DB.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"

#include <QDate>

namespace {
const QString kAvviso = QStringLiteral("Messaggio di Avviso!!");
const QString kMancaData = QStringLiteral("E' necessario salvare la data di Ordine!!!");
} // namespace

TfrmModificaOrdiniClienti::TfrmModificaOrdiniClienti(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmModificaOrdiniClienti");
              c.titolo = QStringLiteral("Ordini Clienti");
              c.dataset = form_DB->TableOrdiniClienti;
              c.source = form_DB->SourceOrdiniClienti;
              // The error caption is the same one the date check below passes to avvisa.
              c.captionErrore = kAvviso;
              return c;
          }(),
          parent)
{
    DBNumero = aggiungiEdit(QStringLiteral("DBNumero"), QStringLiteral("Numero"), QStringLiteral("Numero"));
    richiesto(DBNumero, QStringLiteral("E' necessario salvare il numero di Ordine!!!"));
    DBData = aggiungiEdit(QStringLiteral("DBData"), QStringLiteral("Data"), QStringLiteral("Data"));
    richiesto(DBData, kMancaData);
    DBCodiceCig = aggiungiEdit(QStringLiteral("DBCodiceCig"), QStringLiteral("Codice Cig"), QStringLiteral("CodiceCig"));
    DBCodiceCup = aggiungiEdit(QStringLiteral("DBCodiceCup"), QStringLiteral("Codice Cup"), QStringLiteral("CodiceCup"));
    DBCodiceCommessaConvenzione = aggiungiEdit(QStringLiteral("DBCodiceCommessaConvenzione"),
                                               QStringLiteral("Codice Commessa Convenzione"),
                                               QStringLiteral("CodiceCommessaConvenzione"));
    DBNote = aggiungiEdit(QStringLiteral("DBNote"), QStringLiteral("Note"), QStringLiteral("Note"));
    setMinimumWidth(520);
    completa();
}

bool TfrmModificaOrdiniClienti::controllaSalvataggio()
{
    // A text that is no date would be refused by the field and the order stored with the date
    // it had before (or none): the export needs the real one, so it counts as missing.
    const QString testo = DBData->text().trimmed();
    // The text passes if it equals the stored value unchanged. Otherwise it must parse as one of
    // four layouts: a day, month and four-digit year split by slashes, dashes or dots, or slashes
    // with a two-digit year. A year-first text passes only when it equals the stored one.
    bool data = testo == dataset()->fieldByName(QStringLiteral("Data")).asString();
    for (const char *formato : {"d/M/yyyy", "d/M/yy", "d-M-yyyy", "d.M.yyyy"})
        data = data || QDate::fromString(testo, QLatin1String(formato)).isValid();
    if (!data) {
        // The message is the same one the required-field check uses, so a date that does not parse
        // is reported as a missing date.
        forms::avvisa(this, kMancaData, kAvviso);
        DBData->setFocus();
        return false;
    }
    return true;
}

namespace {
// Created once at start-up, in the program's order.
const bool frmModificaOrdiniClientiRegistrato = forms::registra(frmModificaOrdiniClienti, "frmModificaOrdiniClienti");
} // namespace

#include "moc_ModificaOrdiniClienti.cpp"
