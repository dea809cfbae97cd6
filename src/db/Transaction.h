// Several workstations (`Transaction.h`): every transaction on the server is `SERIALIZABLE`
// (`beginTransactionSql`) but those said below that read a period for seconds or copy and upgrade
// the archive: a service's reads and writes see one consistent world, and when two
// workstations read and write the same data at once the server cancels one (serialization failure
// 40001 or deadlock 40P01: `DbError::Kind::Conflict`). `db::inTransaction(conn, work)` is how a
// service runs: it begins, runs the lambda, commits; on a Conflict everything is rolled back and
// the whole lambda runs again, bounded by time and not by a count: for as long as one statement's
// answer is waited for (`AttesaServer::ripetizioni`, 30 s), with a short random wait growing at
// each attempt; then the Italian "Altre postazioni stanno modificando gli stessi dati..." is
// thrown and nothing is written (the server's words only as its detail). So that no action waits
// long for its turn on a slow or busy server, the key-reading transactions take turns on the
// server (`Engine::entraPerChiave`): all of them share the turn, taken with their BEGIN
// (`Engine::prossimaPerChiave`), where only one held alone makes them wait; once others' work has
// cancelled an action twice
// (`kAnnullamentiPrimaDiSola`), its next attempt waits with its BEGIN until it holds the turn
// alone, and the others wait for it with theirs: it then has nobody to collide with, and a
// conflict costs the office a short queue instead of a refusal (`bench_postazioni --lento`).
// The turn and the numberings are locks of the transaction (LOCK TABLE on the tables of
// `pella_blocchi`, sent with the BEGIN): nothing is held before a BEGIN or after a COMMIT, and a
// workstation that stops answering inside a transaction has it ended by the server at its idle
// bound (`AttesaServer::transazioneInattiva`), which frees what it held.
// Test: `TestGuardiePostazioni::acquistiEPagamentiSuServerLento`. A link the engine finds
// closed before the BEGIN is sent (the server restarted, the backend terminated) is opened again
// unseen; one found broken (`DbError::Kind::ConnectionLost`) before the lambda wrote anything
// runs it once more on a link opened again, counted apart from the conflicts
// (`kRicollegamentiTransazione`); after a write, or past the server's answer bound, the action is
// refused whole and the next one opens the link again. Test:
// `tests/servizi/tst_collegamento` (`TestCollegamentoPerso`). Nested inside an open transaction it is a savepoint and leaves the
// retry to the outermost. The lambda starts from scratch each time (its result is built inside it);
// `throw db::Annulla<R>{esito}` inside it rolls back and answers `esito` (a refused post, a
// document found deleted). Serializable was chosen over row locks because it covers every read a
// service makes, present and future, without a lock order to keep (two workstations paying one
// customer's instalments deadlocked with locks taken as rows were written); its price is the retry,
// which a service's lambda makes safe. The server remembers what a transaction read by row, by
// index page, or, for a read of a whole table, by table; a row another transaction writes there
// meanwhile makes the two collide. So inside a transaction the server reads through an index
// wherever one serves (`SET LOCAL enable_seqscan = off`, `PostgresEngine`), no service reads a
// document's tables with a condition no index serves (an "or" across two keys is two statements),
// and the keys that find one document, its rows, instalments and cash-book rows are also hashed on
// the server (`schema/server/indici.sql`, made by `Engine::ownIndexes`): in an ordered index the
// documents of the day share the last page with every new document, and a workstation reading one
// of them collided with every other saving a document. Reading by index is a property of the
// transaction (`Letture::PerChiave`): the document actions (sales, purchases, the e-invoice's
// booking and mark), the rows an employee or a vehicle owns, refuellings and a vehicle's delete
// set it; the VAT settlement, the balance, the roll-over and the other readers of periods leave
// the planner free to choose how to read a period (`bench_periodi`: either way as fast). Tests:
// `TestGuardiePostazioni::azioniLeggonoPerChiave` (the plan of every statement of the actions, on
// both engines), `TestIndici::documentReadsByIndex`, and `TestGuardiaLetture` (tests/guardia), the
// plan of every statement any test ran inside a key-reading transaction. On SQLite `BEGIN IMMEDIATE` serialises writers, so no
// conflict arises. The numbering's lock stays: on the server a transaction that finds it held
// gives up at once and runs again after the holder, its next BEGIN waiting for it (a lock of that
// transaction, `PostgresBlocchi.cpp`). A statement outside a transaction keeps read committed (a single statement is atomic); one that
// writes runs in a transaction of its own (`Query::post`, `Query::deleteRecord`): sent
// auto-committed it could not be recalled, and a link lost before its answer would leave a guess.
// A COMMIT sent and left unanswered (`DbError::esitoIncerto`) runs the undos marked so
// (`Connection::annullamentoIncerto`): the query re-reads its row at the next action.
// A `Query` that posts inside a transaction registers an undo (`Connection::onRollback`):
// when the transaction rolls back, its row and its edit come back as before the post, so a retried
// lambda posts again and a rolled-back save keeps what the user typed. A Conflict inside
// `Query::post` in a transaction is thrown, not turned into a refused post, so that it reaches the
// retry. Lock waits are bounded on both engines: on SQLite 10 s in which the file does not change
// (another's commit resets it; 30 s in all), waited for by the BEGIN IMMEDIATE before anything is
// read. On the server no serializable transaction stays open while it waits for another
// workstation (it would make the server keep the predicate locks of everything the office commits
// meanwhile): the turn and the numberings are waited for by the BEGIN before its snapshot, and a
// row another holds is waited for inside the transaction only `AttesaServer::bloccoInTransazione`
// (100 ms); then the attempt ends (55P03, `DbError::Kind::Busy` marked `attesaBlocco`) and the
// statement that met the row waits for it again in a read-committed transaction of its own
// (`Engine::attendiBloccoTenuto`), for what is left of the bound for conflicts, before the next
// attempt. Past that bound "Un'altra postazione tiene occupati gli stessi dati..." (on a file,
// "Un altro programma, o un altro utente, tiene occupato il file...", `Engine::chiTieneIDati`) says
// that one held the data (a conflict repeated says others changed it); the time this workstation
// itself was not running (`detail::fermoProprio`) counts for no bound and no one else's hold, and
// a statement's answer awaited past a second of silence while it waited for no other workstation
// (the link or the server stalled: `detail::silenzioDelServer`) counts for neither bound beyond
// that second: nobody changed the data meanwhile (`bench_postazioni --congela`: one conflict after
// a frozen link once gave an action up). Test:
// `TestCollegamentoPerso::pagamentoDopoUnSilenzioDelCollegamento`.
// A statement whose rows came from its own attempt's work (a working table it filled) finds
// nothing to wait for alone, or meets the row again at once (`Engine::bloccoNonRitrovato`): the
// lambda itself is then run as the wait, in a read-committed transaction waiting for each row it
// meets, and rolled back (`Ripetizioni::attendiConLAzione`, `Engine::prossimaInAttesa`), before
// the next attempt. An action that reads a period for seconds and writes what no other reads to
// decide its own (the balance, an account's statement, the VAT settlement, the roll-over, the
// rows' nets, the price list's VAT rate) is run with `Isolamento::Istantanea`: one snapshot, not
// serializable, no predicate lock. Every other transaction that may meet a held row is an
// action's, or is not serializable (the copy, the upgrade's steps: `Engine::prossimaIstantanea`).
// Every wait of this thread is told to the window (`db/Attesa.h`), and no
// message waits for the user inside an action's transaction (`dopoLaTransazione`). The session also sets `standard_conforming_strings = on`: a backslash in a literal
// is a backslash. On the server a COMMIT that the server turned into a rollback (a statement had
// failed and was caught) throws instead of passing for a success.
//
// Guards of the services, read in the same transaction that writes: `pagamenti::paga` re-reads
// `Pagato` of the selection and refuses, writing nothing, when one was paid meanwhile
// (`Esito::giaPagate`, `messaggioGiaPagate`); `documenti::importaRigheRiferimento` refuses when the
// invoice no longer exists (`documentoMancante`, nothing deleted) and may store the editor's header
// first in the same transaction; `vendite::eliminaFattura` refuses an invoice that credit notes
// name (`NCFattIDRif`), naming them (`noteCredito`, `messaggioNoteCollegate`): the note's rows were
// imported from it and its reference would point at nothing; `rifornimenti::salva` refuses a
// refuelling of a vehicle that no longer exists (`vetturaMancante`, no litres moved); a vehicle's
// delete sums and gives back the refuellings' litres in the transaction that deletes them, so a
// refuelling saved at the same moment makes one of the two run again and no litre is lost; it takes
// their tanks first (`Connection::takeRows`), so other vehicles' refuellings wait for it instead of
// cancelling it at its last write. The rows
// an employee or a vehicle owns (deadlines, costs, salaries, fuel cards, and a new refuelling's
// first store) go through `sottorighe::salva(conn, Titolare, id, posta)`
// (`src/operations/services/SottoRighe`): one transaction that first holds the owner's row
// (`Connection::holdRow`: on the server `SELECT ... FOR KEY SHARE`, which a delete waits for but
// another holder or an edit of the owner's other columns does not) and then posts; an owner gone is
// `Esito::TitolareMancante` (nothing stored, `messaggioTitolareMancante`), and a delete of the owner
// at the same moment collides on that row, so either it runs again and deletes the new row too or
// the save runs again and is refused. A refuelling's save holds its vehicle the same way and moves
// its tank's stock last: a tank every refuelling writes is a true hot row, locked only for the commit. The
// forms' side is `src/operations/SottoRiga` (`salvaSottoRiga`, `aggiungiSottoRiga`, used by both
// owners' pages and by the six editors' `salvaRiga()` overrides).
#pragma once
#include "Attesa.h"
#include "Connection.h"
#include "DbError.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace db {

// What a transaction reads. `PerChiave`: one document, its rows, instalments and cash-book rows,
// found by their keys; on the server no table is then read whole where an index serves
// (`Engine::perChiaveSql`), so that what it read is remembered by page and row, not by table.
// `Libere` (the default): the planner chooses, as for a whole period.
enum class Letture { Libere, PerChiave };

// How a transaction sees the others on the server. `Serializzabile` (the default): one
// consistent world, the server cancelling one of two transactions that read and write the same
// data at once. `Istantanea`: one snapshot of the archive, not serializable
// (`Engine::prossimaIstantanea`), for an action that reads a whole period (or the whole
// archive) for seconds and writes only what no other action reads to decide its own writes (a
// report's rows of this workstation, a VAT settlement's rows, the history flags of the year's
// roll-over): the server keeps no predicate lock for it nor, while it lasts, those of everything
// the office commits; a row it writes that another changed and committed meanwhile still cancels
// it (a Conflict, run again as any). The same on a file, whose write transaction is alone.
enum class Isolamento { Serializzabile, Istantanea };

// One unit of work: begun on construction, rolled back on destruction unless committed.
// Nested guards become savepoints, so an operation can call another that opens its own.
// On the server the transaction is SERIALIZABLE: see inTransaction for running it again when
// the server cancels it.
class Transaction {
public:
    // `turno`: an outermost transaction reading by key that inTransaction runs again takes its
    // turn among the others (`Engine::entraPerChiave`).
    explicit Transaction(Connection &c, Letture letture = Letture::Libere, bool turno = false,
                         Isolamento isolamento = Isolamento::Serializzabile);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();   // throws DbError when the engine refuses
    void rollback();
    bool isOpen() const { return m_open; }

private:
    Connection &m_conn;
    int m_level;
    bool m_open = true;
    bool m_perChiave = false; // counted open in detail::lettureAChiave until it ends
};

// How many times others' work cancels an operation before its next attempts run alone
// (`Engine::prossimaDaSola`), each of them, whatever ended the one before.
constexpr int kAnnullamentiPrimaDiSola = 2;
// How many times, apart from those, it runs again an operation whose link broke before it wrote,
// on a link opened again: once, so that a server still down is told within one connect timeout.
constexpr int kRicollegamentiTransazione = 1;

// Runs `f` once no action's transaction is open on this thread: at once outside one; inside one
// that inTransaction runs, when that ends (committed, refused or given up), so that no message
// waits for the user while the transaction holds what it took; they run once, after the
// retries, also when the action ends in an error. What an attempt run again had left is
// dropped: the new attempt says its own.
void dopoLaTransazione(std::function<void()> f);

namespace detail {
// The time this thread was found not running while it waited (the process stopped, the
// computer suspended or starved): a slice of a wait that lasted far longer than asked. Its own
// stop is no one else's hold, and the bounds of the waits do not count it.
void fermoProprio(qint64 ms);
// The total so far, in milliseconds (compare two readings).
qint64 tempoFermoProprio();

// The time this thread waited for the server's answer to a statement that waited for nothing
// another workstation holds, past a silence of a second (PostgresSession): the link or the server
// stalled. Nobody changed the data meanwhile, so the bound for conflicts does not count it.
void silenzioDelServer(qint64 ms);
// The total so far, in milliseconds (compare two readings).
qint64 tempoSilenzioDelServer();

// The tests' run made to prove that every action starts from scratch (tests/README.md): while
// set, every outermost inTransaction runs its work once and is rolled back just before its COMMIT,
// as a conflict does, then runs it again (on the server, first as the wait for a held row does:
// whole in read committed, rolled back). Whatever the work changed outside the archive and did not
// undo with its transaction then shows in the result. Never set by the program.
void annullaPrimiTentativi(bool attiva);
bool primiTentativiAnnullati();

// The trace of a given-up action's attempts (logging category "pella.db.ripetizioni", level
// info, off unless a tool turns it on: the busy-office bench does): each attempt with how it
// ended (SQLSTATE, the server's words, the statement) and what was waited after it, written when
// the action is given up, so that a give-up can be explained. Costs nothing while off.
bool tracciaRipetizioni();
// What the engine knew of the last failure on this thread, kept only while the trace is on: its
// SQLSTATE (set where the server's answer is read) and its statement (set where it is logged).
void statoFallito(const QByteArray &stato);
void istruzioneFallita(const QString &istruzione);

// The most conflicts one action of this process met before it ended (for the tests and the
// bench: with the turn, an action cancelled kAnnullamentiPrimaDiSola times runs alone and is
// cancelled no more); `azzera` starts counting again.
int annullamentiMassimi();
void azzeraAnnullamentiMassimi();

// What dopoLaTransazione kept during one outermost inTransaction.
class Rimandati {
public:
    Rimandati();
    ~Rimandati();
    Rimandati(const Rimandati &) = delete;
    Rimandati &operator=(const Rimandati &) = delete;
    // A new attempt: what the one before kept is dropped (the new one says its own).
    void nuovoTentativo();
    // Runs what was kept, each once, all of them even when one throws; the first that threw is
    // thrown again after the others ran.
    void esegui();
    // The same while the action's own error goes up: that error is what the user must read
    // (nothing was stored), so a message that throws then gives way to it.
    void eseguiDopoErrore();
};

// The retries of one operation, bounded by time (`AttesaServer::ripetizioni`), not by a count.
class Ripetizioni {
public:
    explicit Ripetizioni(Connection &c);
    // Before each attempt: once others' work cancelled the operation kAnnullamentiPrimaDiSola
    // times, the attempt runs alone (`Engine::prossimaDaSola`).
    void nuovoTentativo();
    // After a Conflict: false when the time is up; else true, having waited a little (longer at
    // each attempt and not the same on two workstations), or nothing where a lock found held is
    // waited for by the next attempt's BEGIN. A row found held is waited for with no
    // serializable transaction open: by the statement that met it, run again alone
    // (`Engine::attendiBloccoTenuto`), or, where alone it finds nothing to wait for
    // (`Engine::bloccoNonRitrovato`), by `azione` (the operation's work) run whole in a
    // transaction that reads committed and is rolled back.
    bool ancora(const DbError &e, const std::function<void()> &azione);
    // The message of the operation given up.
    DbError rinuncia(const DbError &ultimo) const;
    // Before the first attempt, in the run of annullaPrimiTentativi: on the server `azione` run
    // whole as the wait for a held row runs it, rolled back. True while the attempt to come is to
    // be rolled back before its COMMIT (then false: the next one commits).
    bool annullaPerProva(const std::function<void()> &azione);

private:
    // Time spent on the action so far, this thread's own stops and the server's silences left out.
    qint64 trascorso() const;
    // `azione` run as the wait for the rows it meets, for what is left of the bound: true once
    // it ran through (or failed for a reason of its own, which the next attempt tells), false
    // when a row was still held at the bound.
    bool attendiConLAzione(const std::function<void()> &azione);
    // ancora's decision and wait, the trace aside.
    bool ancoraDopo(const DbError &e, const std::function<void()> &azione);

    Connection &m_conn;
    QElapsedTimer m_tempo;
    qint64 m_limite;
    qint64 m_fermoIniziale; // tempoFermoProprio() when the action began
    qint64 m_silenzioIniziale; // tempoSilenzioDelServer() when the action began
    int m_annullate = 0; // conflicts, not counting the locks found held
    bool m_provata = false; // annullaPerProva asked once
    // The trace (tracciaRipetizioni): one line per attempt ended, and when the current one began.
    QStringList m_traccia;
    int m_tentativi = 0;
    qint64 m_inizioTentativo = 0;
    bool m_tentativoDaSola = false;
};
} // namespace detail

// Thrown by the work of inTransaction to roll back everything it wrote and answer `esito`
// (a refused post, a document found deleted): inTransaction returns it, committing nothing.
template <class R>
struct Annulla {
    R esito;
};

// Runs `work` (a callable taking nothing) as one transaction and commits it; returns what `work`
// returns. When the server cancels the transaction because another workstation's one read or
// wrote the same data at once (DbError::Kind::Conflict: a serialization failure or a deadlock),
// everything is rolled back, queries that posted inside are put back as they were before the
// post, and `work` runs again from the start, for up to `AttesaServer::ripetizioni` (the
// third attempt and every one after it running alone); then the Conflict is thrown with its
// Italian message and nothing is written. When the link with the
// server broke (DbError::Kind::ConnectionLost) the server rolled the transaction back: before
// `work` wrote anything it runs again on a link opened anew (kRicollegamentiTransazione times,
// counted apart from the conflicts); after, the action is refused whole and the next one opens
// the link again. Any other error rolls back and is thrown at once. Inside an open transaction `work` runs in a savepoint and a
// Conflict goes up to the outermost inTransaction, the only one that can run the whole again.
// `work` must start from scratch each time: state it keeps outside itself is reset by it, or
// undone with the transaction (`Connection::onRollback`: a query's post and delete are). The tests
// run so that every first attempt is rolled back (`detail::annullaPrimiTentativi`).
template <class F>
auto inTransaction(Connection &c, Letture letture, Isolamento isolamento, F &&work) -> std::invoke_result_t<F &>
{
    using R = std::invoke_result_t<F &>;
    if (c.transactionDepth() > 0) {
        if constexpr (std::is_void_v<R>) {
            Transaction t(c, letture);
            work();
            t.commit();
        } else {
            try {
                Transaction t(c, letture);
                R r = work();
                t.commit();
                return r;
            } catch (Annulla<R> &a) {
                return std::move(a.esito);
            }
        }
    } else {
        // The messages kept for after the transaction (dopoLaTransazione) run once the retries are
        // over, outside them: one that throws (a Conflict of its own) cannot run the committed
        // action again, and an action that throws still says what it kept.
        detail::Rimandati rimandati;
        detail::Ripetizioni ripetizioni(c);
        auto tentativi = [&]() -> R {
            for (int ricollegamenti = 0;;) {
                rimandati.nuovoTentativo();
                ripetizioni.nuovoTentativo();
                const bool annullare = ripetizioni.annullaPerProva([&] { work(); });
                if (annullare) rimandati.nuovoTentativo();
                try {
                    if constexpr (std::is_void_v<R>) {
                        Transaction t(c, letture, true, isolamento);
                        work();
                        if (annullare) continue; // rolled back as a conflict would
                        t.commit();
                        return;
                    } else {
                        Transaction t(c, letture, true, isolamento);
                        R esito = work();
                        if (annullare) continue; // rolled back as a conflict would
                        t.commit();
                        return esito;
                    }
                } catch (std::conditional_t<std::is_void_v<R>, Annulla<int>, Annulla<R>> &a) {
                    if constexpr (!std::is_void_v<R>) return std::move(a.esito);
                    else return;
                } catch (const DbError &e) {
                    if (e.kind() == DbError::Kind::ConnectionLost && e.nothingWritten()
                        && ricollegamenti < kRicollegamentiTransazione) {
                        ++ricollegamenti;
                        continue;
                    }
                    if (e.kind() != DbError::Kind::Conflict && e.kind() != DbError::Kind::Busy) throw;
                    if (!ripetizioni.ancora(e, [&] { work(); })) throw ripetizioni.rinuncia(e);
                }
            }
        };
        // Its waits (a lock, the retries' pauses) are one for the window, ended before the
        // messages.
        if constexpr (std::is_void_v<R>) {
            try {
                const AmbitoAttesa ambito;
                tentativi();
            } catch (...) {
                rimandati.eseguiDopoErrore();
                throw;
            }
            rimandati.esegui();
        } else {
            std::optional<R> r;
            try {
                const AmbitoAttesa ambito;
                r.emplace(tentativi());
            } catch (...) {
                rimandati.eseguiDopoErrore();
                throw;
            }
            rimandati.esegui();
            return std::move(*r);
        }
    }
}

// The same, serializable.
template <class F>
auto inTransaction(Connection &c, Letture letture, F &&work) -> std::invoke_result_t<F &>
{
    return inTransaction(c, letture, Isolamento::Serializzabile, std::forward<F>(work));
}

// The same, the planner free (`Letture::Libere`).
template <class F>
auto inTransaction(Connection &c, F &&work) -> std::invoke_result_t<F &>
{
    return inTransaction(c, Letture::Libere, Isolamento::Serializzabile, std::forward<F>(work));
}

} // namespace db
