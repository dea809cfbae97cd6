// The sales services declare the four kinds of document kept in `fattura` once
// (`vendite::tipoDocumento`, `src/sales/services/Documenti.h`): the kind for the schedule and the
// cash book (`scadenze::Genere`), the rows' table, link and options' accounts prefix
// (`fattdett`/`NumFatt`, `NotaCreditoRighe`/`NotaCredito_ID`, `Movimenti`/`Fattura_ID`,
// `NotaCreditoCaricoRighe`/`NotaCredito_ID`) and the rows of other tables that go with the document
// (the sales invoice's orders and quote links). `eliminaDocumento(c, tipo, id)` is the delete
// cascade of every kind inside the caller's transaction (its own dependent rows, the cash-book rows
// of the document and of its instalments' payments, instalments, rows, attachments, the document);
// `eliminaFattura` (after its credit-note check and the quote and seizure releases) and
// `eliminaNotaCredito` run it, and `salvaRighe` takes the kind's `Genere` from it. The purchase
// kinds are declared for the purchase services and forms to build on (their numbering, a
// registration progressive of the year, is theirs). Tests: tests/servizi/tst_documenti
// (`TestServiziDocumenti`, the cascade of the four kinds, both engines).
#pragma once
// The four kinds of document kept in fattura (sales invoice and credit note, purchase invoice
// and supplier credit note), each declaring only what sets it apart: its kind for the schedule
// and the cash book, its rows' table, and the tables that hang on it besides the ones every
// kind has. The delete cascade is written once for the four.
#include "RigheFattura.h"
#include "Scadenze.h"
#include "common/IntervalliRicerca.h"

#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Connection;
}

namespace vendite {

struct TipoDocumento {
    scadenze::Genere genere;
    TabellaRighe righe; // rows' table, link and the options' accounts prefix
    // Rows of other tables that belong to the document alone and go with it: (table, column
    // naming the document), deleted in this order before the shared ones.
    QList<QPair<QString, QString>> dipendenti;
};

TipoDocumento tipoDocumento(scadenze::Genere genere);
TipoDocumento tipoDocumento(Righe righe);

// What eliminaDocumento removed, row counts per table.
struct EsitoEliminazioneDocumento {
    bool eliminata = false; // the fattura row was there and is gone
    int primaNota = 0;      // finanzia rows of the document and of its instalments' payments
    int scadenze = 0;       // FatturaScadenze
    int righe = 0;          // the kind's rows
    int allegati = 0;       // Fattura_Allegati
    QList<int> dipendenti;  // per table of the kind's `dipendenti`, in order
};

// Deletes the document `id` of kind `tipo` with everything that hangs on it, inside the
// caller's transaction: the kind's own dependent rows, its cash-book rows (the document's and
// those of its instalments' payments, even a row that does not name the document), its
// instalments, rows and attachments, then the document. Throws DbError.
EsitoEliminazioneDocumento eliminaDocumento(db::Connection &c, const TipoDocumento &tipo, qint64 id);

// The number box ("Edit2") and the period ("maskDaData", "maskAData") a document list is
// searched by, checked before anything is filtered: their conditions on `colonnaNumero` and
// Data, or the message and the box of the first that holds no whole number or no date.
struct NumeroEPeriodo {
    QStringList condizioni;
    QString errore;
    QString casella;
};
NumeroEPeriodo condizioniNumeroEPeriodo(const QString &numero, const QString &daData, const QString &aData,
                                        const QString &colonnaNumero, common::DataDigitata regola);

} // namespace vendite
