// `vendite` credit notes (`src/sales/services/NoteCredito`, `pella_sales_services`):
// `filtroNoteCredito(CriteriNoteCredito)` is the list's filter (number equal and validated, dates
// day first and validated with the end day whole, customer key, series through `RaddoppiaApici`;
// "*" and empty add nothing); `eliminaNotaCredito(conn, id)` deletes in one transaction its
// cash-book rows (the document's and its instalments' payments), instalments, rows and attachments,
// then the note; `importaRigheFattura(conn, id)` is "Importa Righe" in one transaction: the rows an
// earlier import took from the referenced invoice (`Fattura_ID = NCFattIDRif`) removed, each
// `fattdett` row copied (values as they are, "D"/"C" to "N", the credit-note account by type,
// `notaRigaImportata` in `Note`, the note's date and row numbers), the totals by `aggiornaTotali`
// (the same rounding as rows typed by hand) and the instalments updated (`generaScadenze`,
// credit-note kind); without a reference it changes nothing and says so.
// `precedenteConDataSuccessiva(..., notaCredito)` searches the credit notes' sequence. Tests:
// tests/servizi/tst_notecredito, on both engines.
#pragma once
// The sales credit notes' work without a window: the list's search filter, the deletion of a
// credit note with everything that depends on it, and the copy of the rows of the invoice a
// credit note corrects.
#include "Documenti.h"
#include "Fatture.h"
#include "Totali.h"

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
FiltroFatture filtroNoteCredito(const CriteriNoteCredito &criteri);

// What eliminaNotaCredito did, row counts per table.
// What the delete of a credit note removed: the note, its cash-book rows (its own and its
// instalments' payments), instalments, rows (NotaCreditoRighe) and attachments.
using EsitoEliminazioneNota = EsitoEliminazioneDocumento;

// Deletes the sales credit note `id` in one transaction: its cash-book rows (the document's and
// those of its instalments' payments), instalments, rows and attachments, then the credit note.
// Throws DbError (nothing changed).
EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id);

// The text every row copied from the referenced invoice carries in Note:
// " Fattura numero: N Serie: S Data: dd/mm/yyyy" (the time too when the date has one).
QString notaRigaImportata(qint64 numero, const QString &serie, const QDateTime &data);

// What scegliFatturaRiferimento did.
struct EsitoRiferimento {
    bool salvato = false;          // the header and the reference are stored
    bool testataRifiutata = false; // the header's post was refused: nothing written
    bool fatturaMancante = false;  // the invoice is no sales invoice any more (deleted meanwhile): nothing written
};

// "Trova Fattura": the reference of credit note `idNota` to sales invoice `idFattura`
// (NCFattNumRif, NCFattDataRif, NCFattIDRif, NCFatSerieRif), in one transaction with
// `postaTestata` (the header the editor shows, stored first). An invoice read missing in that
// transaction writes nothing, the header included. Throws DbError.
EsitoRiferimento scegliFatturaRiferimento(db::Connection &c, qint64 idNota, qint64 idFattura,
                                          const std::function<bool()> &postaTestata = {});

// What importaRigheFattura did.
struct EsitoImportazione {
    bool senzaRiferimento = false; // the credit note names no invoice (NCFattIDRif empty or 0): nothing done
    bool fatturaMancante = false;  // the invoice it names no longer exists: nothing done
    bool testataRifiutata = false; // the header's post was refused: nothing done
    int eliminate = 0;             // rows of an earlier copy of the same invoice removed
    QList<qint64> copiate;         // Idx of the rows written, in the invoice's row order
    Totali totali;                 // the credit note's totals as written
};

// "Importa Righe": in one transaction, the credit note's rows that an earlier import took from
// its referenced invoice (Fattura_ID = NCFattIDRif) are removed, every row of that invoice is
// copied (amounts and quantities as they are; "D" and "C" become "N"; the account of the credit
// notes by row type; the note of notaRigaImportata; dated with the credit note), the totals are
// recomputed as for rows typed by hand and the instalments updated. Rows from the price list or
// from another invoice stay. Every value is bound. Throws DbError (nothing changed), also when
// the credit note does not exist. An invoice that no longer exists changes nothing,
// the header included (`fatturaMancante`). `postaTestata`, when given, stores the header the editor shows first, in
// the same transaction (false: nothing done). On the server run again when another
// workstation's work collides with it.
EsitoImportazione importaRigheFattura(db::Connection &c, qint64 idNotaCredito, const std::function<bool()> &postaTestata = {});

} // namespace vendite
