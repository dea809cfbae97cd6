// `vendite` credit notes (`src/sales/services/NoteCredito`, `pella_sales_services`). Tests:
// tests/servizi/tst_notecredito, on both engines.
#pragma once
// The sales credit notes' work without a window: the list's search filter and the deletion of a
// credit note with everything that depends on it. Its reference invoice and the copy of that
// invoice's rows are documenti::scegliRiferimento and documenti::importaRigheRiferimento.
#include "documenti/services/Documenti.h"
#include "Fatture.h"
#include "documenti/services/Totali.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace vendite {

// What the credit-note list's search boxes hold, as typed. A key 0 means "no choice".
struct CriteriNoteCredito {
    QString numero{}; // "Numero": an exact number
    QString daData{}; // "Dalla Data", day first
    QString aData{};  // "alla Data"
    qint64 cliente = 0;
    QString serie{};  // "Serie": exact
};

// The filter of TableNotaCredito, in this order and joined by " and ": number (equal), from
// date, to date (that day included, whatever time a row carries), customer, series. "*" and
// empty boxes add nothing; the series goes in with its apostrophes doubled; a box that holds no
// date or no whole number gives the message (`casella` "Edit2", "maskDaData", "maskAData")
// and no filter.
documenti::FiltroDocumenti filtroNoteCredito(const CriteriNoteCredito &criteri);

// What eliminaNotaCredito did, row counts per table.
// What the delete of a credit note removed: the note, its cash-book rows (its own and its
// instalments' payments), instalments, rows (NotaCreditoRighe) and attachments.
using EsitoEliminazioneNota = documenti::EsitoEliminazioneDocumento;

// Deletes the sales credit note `id` in one transaction: its cash-book rows (the document's and
// those of its instalments' payments), instalments, rows and attachments, then the credit note.
// Throws DbError (nothing changed).
EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id);

} // namespace vendite
