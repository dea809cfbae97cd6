// Tests: tests/servizi/tst_riferimento (`TestServiziRiferimento`, both credit-note kinds as a
// table, both engines).
#pragma once
// The document a credit note corrects, for both credit-note kinds (sales and supplier): its
// choice ("Trova Fattura") and the copy of its rows ("Importa Righe"). Each kind declares its
// reference (documenti::tipoDocumento: which kind it must be, where the note keeps it, how its rows
// are copied); the service checks both documents' kinds and writes nothing when either is wrong.
#include "Documenti.h"
#include "Scadenze.h"
#include "Totali.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace documenti {

// What scegliRiferimento did.
struct EsitoRiferimento {
    bool salvato = false;           // the header and the reference are stored
    bool testataRifiutata = false;  // the header's post was refused: nothing written
    bool documentoMancante = false; // the chosen document no longer exists: nothing written
    QString errore;                 // refused (a document of the wrong kind), what to do: nothing written
};

// "Trova Fattura": in one transaction the header the editor shows (`postaTestata`, stored first),
// then the reference of credit note `idNota` to document `idRiferimento`: its id, date, number
// and series (where the kind has one) into the note's reference columns. The note must be a
// credit note and the chosen document of the kind its reference must be (a sales invoice for a
// sales credit note, a purchase invoice for a supplier credit note); a note or a document of the
// wrong kind, or a chosen document that is gone, writes nothing, the header included. Throws
// DbError (nothing written), also when the note does not exist.
EsitoRiferimento scegliRiferimento(db::Connection &c, qint64 idNota, qint64 idRiferimento,
                                   const std::function<bool()> &postaTestata = {});

// What importaRigheRiferimento did.
struct EsitoImportazione {
    bool senzaRiferimento = false;  // the note names no document (empty or 0): nothing copied
    bool documentoMancante = false; // the document it names no longer exists: nothing written
    bool testataRifiutata = false;  // the header's post was refused: nothing written
    QString errore;                 // refused (a document of the wrong kind), what to do: nothing written
    int eliminate = 0;              // rows of an earlier copy of the same document removed
    QList<qint64> copiate;          // keys of the rows written, in the document's row order
    Totali totali;                  // the note's totals as written
    scadenze::Esito scadenze;       // its instalments updated
};

// "Importa Righe", one transaction: the header the editor shows (`postaTestata`, stored first);
// the note's rows copied earlier from its reference (Fattura_ID = NCFattIDRif) go; every row of
// the reference, in its key order, is copied after the rows kept (the columns the kind declares;
// the total into the note's total column; Fattura_ID the reference; dated with the note's date
// the kind names; the account of the row's type or the general one of the credit notes; in Note
// " Fattura numero: N[ Serie: S] Data: dd/mm/yyyy[ hh:mm:ss]"); then the note's totals (as for
// rows typed by hand) and the instalment update. Rows typed by hand or copied from another
// document stay. A reference gone or of the wrong kind, or a note that is no credit note, writes
// nothing, the header included. Run again on the server when another workstation's work collides,
// so two presses never leave two copies. Throws DbError (nothing changed), also when the note does
// not exist.
EsitoImportazione importaRigheRiferimento(db::Connection &c, qint64 idNota, const std::function<bool()> &postaTestata = {});

} // namespace documenti
