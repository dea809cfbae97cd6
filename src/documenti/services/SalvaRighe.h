// One user action, one service call: `documenti::salvaRighe(conn, documento, id, scrivi)` (and the
// overload taking the kind's totals function, which purchases use)
// (`src/documenti/services/SalvaRighe`) runs the rows' writes (`scrivi`: a row's post, rows from the
// price list, a special row, a row's delete, the header's post), the stored totals
// (`aggiornaTotali`) and the instalments (`generaScadenze`, updating) in one transaction, after
// checking that the document still exists (`documentoMancante`, `messaggioDocumentoMancante`). The
// document frame's `EditorDocumento::aggiornaDocumento(scrivi)` is its shim for the invoice and the
// credit-note editors (`SpeedButton3Click` and `SpeedButton10Click` are `aggiornaDocumento({})`);
// the shared row editor `ModificaRigaDocumento` overrides `DetailForm::salvaRiga()` (the family's
// store of the row, virtual for this) so that the row, the header's totals and the instalments are
// one transaction for both kinds; adding rows from the price list, deleting a row and the row
// editor's "Annulla" go through it too (and the invoice's special rows; a credit note's special row
// is stored alone and its totals follow the row editor's save or "Annulla"). A quote's rows go through
// the same service (no instalments), from the quote editor's `aggiornaDocumento`. Every service that writes runs its writes through `db::inTransaction` (none
// keeps a bare `Transaction`, apart from the e-invoice export's mark, whose file is renamed in
// place inside it, and the start-up SQLAggio script): so `aggiornaTotali`, `generaScadenze`,
// `eliminaScadenze`, `righeDaTariffe`, `rigaSpeciale` called alone by a form, the payment
// selection, `personale::salva`/`elimina`, `scadenziario::salvaScadenza`, the customers',
// suppliers', tariffs', chart of accounts', seizures', fuels' and warnings' writes, the print
// request and the yearly roll-over each run again when the server cancels them; a refused post
// inside them throws `db::Annulla`. No message box is open inside a transaction: SQLAggio's
// refusals are said after the rollback. Tests: tests/servizi/tst_postazioni
// (`TestGuardiePostazioni`: each guard with two connections, the retry and its bound on the server,
// the undone post, the message without SQL, the backslash; `righeDiPreventivoEliminato`;
// `operazioneRipetutaDopoScritturaAltrui`: on the server the operation's transaction waits on
// another workstation's uncommitted write, is cancelled at its commit and runs again on what it
// stored, for the totals, the instalments, the staff save and the instalment save;
// `TestStressPostazioni`: five workstations in threads, 300 mixed operations, then the invariants),
// both on both engines.
#pragma once
// One user action on the rows of a document of any kind is one transaction: the rows written, the
// header's totals and the instalments that follow them, or nothing.
#include "Scadenze.h"
#include "Totali.h"

#include <functional>

namespace db {
class Connection;
}

namespace documenti {

struct EsitoRighe {
    bool salvato = false;          // everything written and committed
    bool documentoMancante = false; // the document no longer exists (deleted elsewhere): nothing written
    bool eliminatoQui = false;      // ... deleted by this workstation, its COMMIT unanswered (eliminatoQui)
    bool rifiutato = false;        // `scrivi` answered false (a refused post): nothing written
    Totali totali;                 // the totals stored in the document
    scadenze::Esito scadenze;      // the instalments updated
};

// In one transaction: checks that the document `id` of kind `documento` still exists, runs
// `scrivi` (a row's post, rows from the price list, a special row, the header's post, a row's
// delete ...), stores the totals of its rows in the document (aggiornaTotali) and, for a kind with
// a schedule, updates its instalments (generaScadenze, updating: paid instalments keep their
// payment). A missing document or a `scrivi` answering false writes nothing. On the server the
// whole runs again when another workstation's work collides with it, so `scrivi` must do the same
// work each time it runs. Throws DbError (nothing written).
EsitoRighe salvaRighe(db::Connection &c, Documento documento, qint64 id, const std::function<bool()> &scrivi);
// The same with the kind's own totals: `aggiornaTotali` stores the totals of its rows (and
// returns them).
EsitoRighe salvaRighe(db::Connection &c, qint64 id, Documento documento, const std::function<Totali()> &aggiornaTotali,
                      const std::function<bool()> &scrivi);

// The message of a save refused because the document was deleted meanwhile (`eliminatoQui`: by
// this workstation's own delete, whose outcome it was not told).
QString messaggioDocumentoMancante(bool eliminatoQui = false);

} // namespace documenti
