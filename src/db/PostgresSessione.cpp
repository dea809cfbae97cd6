// The PostgreSQL engine's link and its session: opened and closed, its settings, the waits for
// the server's answers within their bounds, cancels, the link opened again when found broken,
// and a failure worded as the user reads it.
#include "Attesa.h"
#include "DbError.h"
#include "Engine.h"
#include "PostgresInterno.h"
#include "PrimoCollegamento.h"
#include "Transaction.h"
#include "ViaggiServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace db::pg {

namespace {

// A server failure as the user reads it: an Italian sentence, always, the server's words only the
// error's detail (for the log); a trigger's own message (RAISE EXCEPTION) is shown as written. A
// violated rule says which rule; a serialization failure or a deadlock is a Conflict (the
// transaction is gone whole and may run again), a lock waited for past lock_timeout Busy; a
// failure of no class known here says that nothing was stored, what to do, and the SQLSTATE to
// report. A lost link is told apart before this (Session::failure).
DbError engineFailure(const char *sqlState, const QString &serverText)
{
    const QByteArray state(sqlState ? sqlState : "");
    const char *sentence = nullptr;
    DbError::Kind kind = DbError::Kind::Other;
    if (state == "23502")
        sentence = "Manca un dato obbligatorio: nulla è stato salvato. Inserirlo e riprovare.";
    else if (state == "23505")
        sentence = "Il valore è già presente nell'archivio e non può essere ripetuto (un numero o un codice già usato): "
                   "nulla è stato salvato. Cambiarlo e riprovare.";
    else if (state == "23503")
        sentence = "Il dato è collegato ad altri dati dell'archivio: non si può eliminare un dato ancora nominato altrove, "
                   "né nominarne uno che non esiste. Nulla è stato salvato: controllare i collegamenti e riprovare.";
    else if (state == "23514")
        sentence = "Un valore è fuori dai limiti che l'archivio ammette per quel dato: nulla è stato salvato. Correggerlo e "
                   "riprovare.";
    else if (state.startsWith("23"))
        sentence = "I dati non rispettano le regole dell'archivio: nulla è stato salvato. Correggerli e riprovare.";
    else if (state == "40001" || state == "40P01") {
        sentence = "Un'altra postazione ha modificato gli stessi dati nello stesso momento: l'operazione è stata "
                   "annullata e nulla è stato salvato. Riprovare.";
        kind = DbError::Kind::Conflict;
    } else if (state == "55P03") {
        sentence = "L'archivio è occupato da un'altra postazione o da un altro programma: "
                   "attendere qualche istante e riprovare.";
        kind = DbError::Kind::Busy;
    } else if (state == "57014") {
        // The server's own bound of a statement of a transaction (statement_timeout): this
        // workstation, or the server, could not carry it to its end in time.
        sentence = "L'operazione è durata più del limite che il server dell'archivio concede a ogni suo passo ed è "
                   "stata annullata: nulla è stato salvato. Riprovare; se si ripete, avvisare chi gestisce il server.";
    } else if (state == "42501") {
        // A right the role lacks: running it again fails again. Every opening checks the role's
        // rights on the archive's tables and on the program's locks, and names what is missing
        // with the command that gives it (PostgresDialetto.cpp).
        sentence = "Il ruolo con cui questa postazione si collega al server dell'archivio non ha il permesso per questa "
                   "operazione (codice 42501): nulla è stato salvato, e ripeterla non serve. Chiudere e riaprire il "
                   "programma: all'apertura controlla i permessi sulle tabelle dell'archivio e sui suoi blocchi e, se ne "
                   "manca uno, dice quale e il comando che lo dà. Se all'apertura non dice nulla, avvisare chi gestisce il "
                   "server, con il codice.";
    } else if (state == "3F000" || state == "42P01") {
        // A part of the archive missing: the opening makes again the program's locks where the role
        // may, else names the command; a table of the data it names with the statements that make
        // it again (Schema.cpp).
        sentence = state == "3F000"
            ? "Nell'archivio sul server manca uno schema che il programma usa (codice 3F000): nulla è stato salvato, e "
              "ripetere l'operazione non serve. Chiudere e riaprire il programma: all'apertura rifà lo schema dei suoi "
              "blocchi, o dice il comando che lo rifà. Se all'apertura non dice nulla, avvisare chi gestisce il server, "
              "con il codice."
            : "Nell'archivio sul server manca una tabella che il programma usa (codice 42P01): nulla è stato salvato, e "
              "ripetere l'operazione non serve. Chiudere e riaprire il programma: all'apertura rifà le tabelle dei suoi "
              "blocchi, e di una tabella dei dati che manca dice quale è e come rifarla. Se all'apertura non dice nulla, "
              "avvisare chi gestisce il server, con il codice.";
    } else if (state == "53100")
        sentence = "Il disco del server dell'archivio è pieno: le modifiche non sono state salvate.";
    else if (state.startsWith("53")) {
        // Out of memory, of shared memory (the predicate locks of the serializable transactions
        // while one stays open), of connections: the server recovers by itself.
        sentence = "Il server dell'archivio è sovraccarico in questo momento: l'operazione è stata annullata e nulla è "
                   "stato salvato. Riprovare tra qualche istante; se si ripete, avvisare chi gestisce il server.";
        kind = DbError::Kind::Busy;
    }
    if (sentence) {
        DbError e(QString::fromUtf8(sentence), kind, serverText);
        // A lock another session holds past the lock bound: the action runs again, waiting anew.
        e.setAttesaBlocco(state == "55P03");
        return e;
    }
    // A rule's trigger raising its own message: the words of whoever wrote the rule, not the server's.
    if (state == "P0001") return DbError(serverText, kind, serverText);
    return DbError(QStringLiteral("Il server dell'archivio non ha potuto eseguire l'operazione (codice %1): nulla è stato "
                                  "salvato. Riprovare; se si ripete, annotare il codice e avvisare chi gestisce il server.")
                       .arg(state.isEmpty() ? QStringLiteral("sconosciuto") : QString::fromLatin1(state)),
                   kind, serverText);
}

// The server's words without the statement it quotes ("LINE 1: ..."), which goes to the log.
QString serverWords(const PGresult *r, PGconn *conn)
{
    if (r && PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) {
        QString text = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        if (const char *detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) text += u'\n' + QString::fromUtf8(detail);
        return text;
    }
    return QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
}

// Asks the server to stop the statement running on `conn`. The request goes on a connection of
// its own, which may find the same silent path as the statement and wait on it for as long as
// that lasts: it is sent from a thread of its own, never waited for, so that no window waits on
// it. Every cancel of the engine goes this way. `inViaggio`, when given, holds whether the last
// request sent with it is still on its way: none is sent again before it got through, so that a
// silent path gathers one waiting request, not one per try.
void inviaAnnullamento(PGconn *conn, const std::shared_ptr<std::atomic<bool>> &inViaggio = {})
{
    if (inViaggio && inViaggio->exchange(true)) return;
    PGcancel *cancel = PQgetCancel(conn);
    if (!cancel) {
        if (inViaggio) *inViaggio = false;
        return;
    }
    std::thread([cancel, inViaggio] {
        char errore[256];
        PQcancel(cancel, errore, sizeof errore);
        PQfreeCancel(cancel);
        if (inViaggio) *inViaggio = false;
    }).detach();
}

// What every connection is opened with unless its address says otherwise (the address comes last
// and overrides): a server that does not answer is reported within connect_timeout seconds, and a
// link cut while a statement waits (packets no longer acknowledged) is found by the keepalives and
// the TCP user timeout. Neither fires on a path that stays open but forwards nothing (a hung
// proxy, VPN or NAT box, a server whose PostgreSQL is stopped): the system at the other end
// acknowledges the data and the keepalives. That case is the statements' own bound
// (Session::esegui).
constexpr int kAttesaCollegamentoS = 10;

// A COMMIT on its way: its wait cannot be ended by the user (its outcome would be unknown).
thread_local bool t_attesaCommit = false;

// How libpq's connection `conn` is being made: linked, refused or not reached, taken by the server
// that then did not answer in time, or ended by the user.
enum class Collegamento { Fatto, Fallito, SenzaRisposta, Annullato };

// The connect timeout `conn` was given (its address may set its own), in seconds.
int attesaCollegamentoS(PGconn *conn)
{
    int secondi = kAttesaCollegamentoS;
    if (PQconninfoOption *opzioni = PQconninfo(conn)) {
        for (const PQconninfoOption *o = opzioni; o->keyword; ++o)
            if (o->val && std::strcmp(o->keyword, "connect_timeout") == 0) secondi = std::atoi(o->val);
        PQconninfoFree(opzioni);
    }
    // As libpq: none is no bound, below two seconds two.
    return secondi <= 0 ? kAttesaCollegamentoS : std::max(secondi, 2);
}

// Completes a connection begun without blocking (PQconnectStart, PQresetStart; `avanza` is its
// PQconnectPoll or PQresetPoll): the socket polled in slices and the wait told to the window (the
// busy pointer, the note with "Annulla"), within the connect timeout, which libpq keeps only when
// it blocks.
Collegamento completaCollegamento(PGconn *conn, PostgresPollingStatusType (*avanza)(PGconn *))
{
    if (PQstatus(conn) == CONNECTION_BAD) return Collegamento::Fallito;
    const QDeadlineTimer scadenza{std::chrono::seconds(attesaCollegamentoS(conn))};
    db::Attesa visibile(MotivoAttesa::Collegamento, true);
    for (PostgresPollingStatusType stato = PGRES_POLLING_WRITING;;) {
        if (stato == PGRES_POLLING_OK) return Collegamento::Fatto;
        if (stato == PGRES_POLLING_FAILED) return Collegamento::Fallito;
        const int fd = PQsocket(conn);
        if (fd < 0) return Collegamento::Fallito;
        pollfd p{fd, short(stato == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int rc = poll(&p, 1, int(std::clamp<qint64>(scadenza.remainingTime(), 0, 100)));
        if (rc < 0 && errno != EINTR) return Collegamento::Fallito;
        if (rc <= 0) {
            // Past the bound: a server that took the link (its socket connected) and did not answer
            // is told apart from one not reached.
            if (scadenza.hasExpired()) return PQstatus(conn) == CONNECTION_STARTED ? Collegamento::Fallito : Collegamento::SenzaRisposta;
            visibile.passo();
            // Taken before the wait ends: its end answers the request for the window.
            if (prendiFineAttesa()) return Collegamento::Annullato;
            continue;
        }
        stato = avanza(conn);
    }
}

// Warnings are not the user's business; an error the server sends unasked is its reason for
// closing the session (its idle bound, an administrator's command), kept in `sessione` to word
// the refusal that follows. Set as the link begins: a session ended while the opening goes on
// may have said so before the first statement.
void riceviAvvisi(PGconn *c, Session *sessione)
{
    PQsetNoticeReceiver(
        c,
        [](void *s, const PGresult *r) {
            const char *stato = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const char *gravita = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (stato && gravita && (qstrcmp(gravita, "FATAL") == 0 || qstrcmp(gravita, "ERROR") == 0))
                static_cast<Session *>(s)->ultimoAvviso = stato;
        },
        sessione);
}

// A new connection to `address`, made as PQconnectdbParams makes it but without blocking the
// thread in libpq: see completaCollegamento. Never null; its status says whether it is linked.
PGconn *connectTo(const QByteArray &address, Collegamento *esito, Session *sessione)
{
    PGconn *c = avviaCollegamento(address);
    if (!c) throw std::bad_alloc();
    sessione->ultimoAvviso.clear();
    riceviAvvisi(c, sessione);
    *esito = completaCollegamento(c, PQconnectPoll);
    return c;
}

} // namespace

PGconn *avviaCollegamento(const QByteArray &address, const char *nome)
{
    const QByteArray attesa = QByteArray::number(kAttesaCollegamentoS);
    // A name given comes after the address: it wins over the address's own.
    const char *const keys[] = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                                "keepalives_count", "tcp_user_timeout", "dbname", nome ? "application_name" : nullptr, nullptr};
    const char *const values[] = {attesa.constData(), "1", "30", "10", "3", "30000", address.constData(), nome, nullptr};
    return PQconnectStartParams(keys, values, 1);
}

namespace {

// Opens the link again as PQreset does, without blocking (completaCollegamento).
Collegamento riapriCollegamento(PGconn *conn)
{
    if (!PQresetStart(conn)) return Collegamento::Fallito;
    return completaCollegamento(conn, PQresetPoll);
}

// A connection refused because the server has no free slot (SQLSTATE 53300: "too many clients",
// the slots left kept for the administrator, a role's or a database's own limit). libpq gives a
// failed connection's words only, in the server's language: known by them.
bool serverPieno(PGconn *c)
{
    static const QRegularExpression pieno(QStringLiteral("too many clients|too many connections|remaining connection slots|"
                                                         "troppi client|troppe connessioni|slot di connessione rimanenti"),
                                          QRegularExpression::CaseInsensitiveOption);
    return pieno.match(QString::fromUtf8(PQerrorMessage(c))).hasMatch();
}

} // namespace

// Before anything else is sent: a read still coming takes the rest of its rows first.
void Session::liberaLink()
{
    controllaNonInAttesa();
    if (flusso) flusso->scarica();
}

// The session settings, made at every opening of the link: a backslash in a literal is a
// backslash, and a lock is waited for at most `attesa.blocco` (15 s, past the idle bound), then
// the statement fails and the action runs again (`db::inTransaction`) within the bound for
// conflicts. Warnings of the server
// ("NOTICE: ... already exists") are not the user's business. The server ends a transaction
// left waiting for this session's next statement past attesa.transazioneInattiva (no
// action waits for the user inside one), and notices a client gone within half a minute:
// its keepalives for a host that vanished, the check of the socket while a statement runs for
// one that closed. Over TCP its user timeout, the same bound, ends the session of a workstation
// that stopped while the server sent it rows: its system still acknowledges the server's probes
// but its window stays shut, and the kernel (Linux 5.11 on) counts the bound from the window's
// last opening, so a workstation reading slowly, whose window keeps opening, is never ended so.
// Settings the server does not have (an older one) are left out; the TCP ones do nothing on a
// local socket.
void Session::configure()
{
    PQsetnonblocking(conn, 0);
    riceviAvvisi(conn, this);
    // A reason the server gave before closing a link already gone stays to word its refusal.
    if (PQstatus(conn) == CONNECTION_OK) ultimoAvviso.clear();
    chiSono();
    // One text, one round trip: the server answers each statement in turn and stops at the
    // first that fails, whose refusal is then the last answer. A setting is asked of
    // current_setting, not of the pg_settings view, which lists every setting first (7 ms of
    // the server's time on a new link, against half a millisecond).
    const QByteArray quando = QByteArray::number(attesa.transazioneInattiva);
    const QByteArray impostazioni = "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; "
                      "SET client_min_messages = warning; SET standard_conforming_strings = on; "
                      // Never compiled, inside a transaction or not: the program's statements are
                      // short or read a period once, and the compiler took a quarter of a second.
                      "SET jit = off; "
                      "SET lock_timeout = " + QByteArray::number(attesa.blocco) + "; SET tcp_keepalives_idle = 15; SET tcp_keepalives_interval = 5; "
                      "SET tcp_keepalives_count = 3; SET tcp_user_timeout = " + quando + "; "
                      "SELECT set_config(n, v, false) FROM (VALUES ('idle_in_transaction_session_timeout', '" + quando + "'), "
                      "('client_connection_check_interval', '5000')) s(n, v) WHERE current_setting(n, true) IS NOT NULL"
                      // An administrator's session reads no table of the archive: it only gives the
                      // office what it must (PostgresEngine::apriComeAmministratore) and goes.
                      + (amministratore ? QByteArray() : "; " + QByteArray(origini));
    // The schema's columns come last, in the same round trip: a read taken row by row asks
    // for them (and for its table's key) while its rows are coming, when nothing else may be
    // sent on the link.
    Result r = esegui((amministratore ? "SET search_path = pg_catalog, pg_temp; " + impostazioni : impostazioni).constData());
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw failure(r.get());
    forgetOrigins();
    if (!amministratore) caricaOrigini(r.get());
}

// Who this session is, asked before anything else and with every name written whole, so that
// nothing the archive's owner made can answer in the server's place: a role with rights beyond
// the office's (an administrator) and the schema the archive's names resolve to for it. From
// here on an administrator's session resolves names only among the server's own
// (search_path = pg_catalog, pg_temp), as PostgreSQL's guidance for privileged code says.
void Session::chiSono()
{
    Result r = esegui("SELECT r.rolsuper OR r.rolcreaterole OR r.rolreplication OR r.rolbypassrls, "
                      "pg_catalog.current_schema() FROM pg_catalog.pg_roles r WHERE r.rolname OPERATOR(pg_catalog.=) SESSION_USER");
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) throw failure(r.get());
    amministratore = PQgetvalue(r.get(), 0, 0)[0] == 't';
    schemaArchivio = PQgetisnull(r.get(), 0, 1) ? QStringLiteral("public") : QString::fromUtf8(PQgetvalue(r.get(), 0, 1));
}

// Whether the link is found gone before anything is sent on it: a server that restarted or
// ended this backend closed the socket (after a last message), which is then readable with
// no statement waiting. Costs a poll of the socket and nothing else.
bool Session::linkGone()
{
    const int fd = PQsocket(conn);
    if (fd < 0) return true;
    for (int i = 0; i < 4; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        const bool letto = PQconsumeInput(conn);
        // Parsed now: the reason the server gave before closing reaches the notice receiver.
        PQisBusy(conn);
        if (!letto || PQstatus(conn) != CONNECTION_OK) return true;
    }
    return false;
}

// Sends a statement (with its `n` parameters when `values` is given) and waits for its whole
// answer: never more than attesa.risposta without a byte from the server. Past it the
// statement is cancelled (the cancel request on a connection of its own, not waited for: it
// may find the same silent path), the link is dropped and the action refused; the next
// statement outside a transaction opens the link again. A null result is a link found
// broken on sending. `lettura`: a read outside a transaction, told apart in the message;
// `commit`: the transaction's COMMIT, never interrupted (its outcome would be unknown).
Result Session::esegui(const char *sql, int n, const char *const *values, const int *lengths, bool lettura, bool commit)
{
    controllaNonInAttesa();
    liberaLink();
    const int sent = n < 0 ? PQsendQuery(conn, sql) : PQsendQueryParams(conn, sql, n, nullptr, values, lengths, nullptr, 0);
    if (!sent) return Result();
    detail::viaggioAlServer();
    const bool interrompibile = interruzione && !commit;
    if (interrompibile) ultimaInterruzione.start();
    const bool primaCommit = std::exchange(t_attesaCommit, commit);
    const auto rientra = qScopeGuard([primaCommit] { t_attesaCommit = primaCommit; });
    Result last;
    for (;;) {
        while (PQisBusy(conn)) {
            const Attesa a = attendiRisposta(interrompibile);
            if (a == Attesa::Scaduta) throw nonRisponde(lettura, commit);
            if (a == Attesa::Interrotta) {
                Result fatta;
                const DbError e = interrotta(lettura, commit, &fatta);
                if (fatta) return fatta;
                throw e;
            }
            if (!PQconsumeInput(conn)) break;
        }
        PGresult *r = PQgetResult(conn);
        if (!r) break;
        tieniRisposta(last, r);
    }
    return last;
}

// The answer kept of a statement's results, `r` the next: the last, but a refusal once given
// stays. A server that ends this session sends its reason (57P01 an administrator's command or
// another workstation's, 25P03 a transaction left idle...) and closes the link: libpq then adds
// a result of its own for the link lost, which carries no SQLSTATE and would word the refusal
// as a server out of reach while it was there.
void Session::tieniRisposta(Result &kept, PGresult *r)
{
    if (kept && PQresultStatus(kept.get()) == PGRES_FATAL_ERROR) {
        PQclear(r);
        return;
    }
    kept.reset(r);
}

// Sends a read whose rows are taken from the server as they come, one at a time (libpq's
// single-row mode), so that a result of millions of rows is never held whole, on the link
// or here. Returns the first answer: the first row, the end of none, or the refusal; the
// rest comes with prossimo. A null result is a link found broken on sending.
Result Session::avviaFlusso(const char *sql, int n, const char *const *values, const int *lengths, bool lettura)
{
    controllaNonInAttesa();
    liberaLink();
    if (!PQsendQueryParams(conn, sql, n, nullptr, values, lengths, nullptr, 0)) return Result();
    PQsetSingleRowMode(conn);
    detail::viaggioAlServer();
    if (interruzione) ultimaInterruzione.start();
    Result r(prossimo(lettura));
    if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE) finisci(lettura);
    return r;
}

// The next answer of a read sent by avviaFlusso (a row, its end, or its refusal), waited for
// as esegui waits; null once the read is over.
PGresult *Session::prossimo(bool lettura)
{
    const bool interrompibile = bool(interruzione);
    while (PQisBusy(conn)) {
        const Attesa a = attendiRisposta(interrompibile);
        if (a == Attesa::Scaduta) throw nonRisponde(lettura, false);
        if (a == Attesa::Interrotta) throw interrotta(lettura, false);
        if (!PQconsumeInput(conn)) break;
    }
    return PQgetResult(conn);
}

// Reads what is left of an answer that is over (its end, after its last result).
void Session::finisci(bool lettura)
{
    while (PGresult *resto = prossimo(lettura)) PQclear(resto);
}

// Until the socket has something to read (Dati), or attesa.risposta passed with nothing
// (Scaduta). The wait goes in slices, the observer of the program's waits told between them
// (`db::Attesa`: the window keeps painting and says what it waits for); `interrompibile`:
// the interruption callback is asked between them too (and at most every interval while
// bytes keep coming); its stop is Interrotta.
Session::Attesa Session::attendiRisposta(bool interrompibile) const
{
    const int fd = PQsocket(conn);
    if (fd < 0) return Attesa::Dati; // libpq finds the link broken when it reads
    QDeadlineTimer scadenza(attesa.risposta);
    const bool annullabile = !t_attesaCommit;
    db::Attesa visibile(motivo, annullabile);
    QElapsedTimer orologio;
    orologio.start();
    // Since the last look: the slice and the moment between slices (the window told, the
    // interruption asked) alike, wherever the stop came.
    qint64 prima = 0;
    qint64 fermoQui = 0; // this process's own stops in this wait
    for (;;) {
        if (interrompibile && ultimaInterruzione.hasExpired(IntervalloInterruzioneMs)) {
            ultimaInterruzione.restart();
            if (interruzione()) return Attesa::Interrotta;
        }
        const qint64 resto = scadenza.remainingTime();
        const int fetta = int(std::min(resto, IntervalloInterruzioneMs));
        pollfd p{fd, POLLIN, 0};
        const int rc = poll(&p, 1, fetta);
        // A slice far longer than asked: this process was not running (stopped, suspended,
        // starved). The server is not to blame for that time.
        const qint64 adesso = orologio.elapsed();
        const qint64 fermo = adesso - prima - fetta;
        prima = adesso;
        if (fermo >= SogliaFermoMs) {
            detail::fermoProprio(fermo);
            fermoQui += fermo;
            scadenza = QDeadlineTimer(std::max<qint64>(0, scadenza.remainingTime()) + fermo);
        }
        // Answered, or given up, after a long silence while waiting for no other workstation: the
        // link or the server stalled (a frozen path, a hung router), nobody changing the data. A
        // rollback given up so is swallowed, and its action runs again.
        const auto silenzio = [&] {
            if (motivo == MotivoAttesa::Server && adesso - fermoQui > SogliaSilenzioMs)
                detail::silenzioDelServer(adesso - fermoQui - SogliaSilenzioMs);
        };
        if (rc > 0) {
            silenzio();
            return Attesa::Dati;
        }
        if (rc == 0) {
            if (scadenza.hasExpired()) {
                silenzio();
                return Attesa::Scaduta;
            }
            visibile.passo();
            if (duranteAttesa) duranteAttesa();
            // "Annulla" on the note: stopped as a cancel on request is.
            if (annullabile && fineAttesaRichiesta()) return Attesa::Interrotta;
            continue;
        }
        if (errno != EINTR) return Attesa::Dati;
    }
}

// The refusal of a statement stopped on request while it ran. The link stays: the cancel
// request goes on a connection of its own, then the statement's answer (the server's
// "cancelled", or its result when it ended first) is read, and the cancel request itself is
// waited for, so the next statement finds the link ready and no late cancel stops it. A server
// silent past the bound meanwhile is handled as any statement left unanswered. A statement that
// wrote outside a transaction (an index made beside the others' work) and had ended when the
// cancel reached it is stored, its answer the truth: with `fatta` given, that answer is put
// there for the caller to go on with, and the refusal returned is not to be thrown. Inside a
// transaction whatever the statement did goes with the transaction's rollback.
DbError Session::interrotta(bool lettura, bool commit, Result *fatta)
{
    const auto inViaggio = std::make_shared<std::atomic<bool>>(false);
    inviaAnnullamento(conn, inViaggio);
    const int fd = PQsocket(conn);
    QDeadlineTimer scadenza(attesa.risposta);
    Result risposta;
    for (;;) {
        while (PQisBusy(conn)) {
            pollfd p{fd, POLLIN, 0};
            const int rc = fd < 0 ? 1 : poll(&p, 1, int(std::min<qint64>(scadenza.remainingTime(), 1000)));
            if (rc == 0) {
                if (scadenza.hasExpired()) throw nonRisponde(lettura, commit);
                // A cancel that reached the server before the statement did finds nothing to
                // stop and is lost: asked again every second until the statement ends.
                inviaAnnullamento(conn, inViaggio);
                continue;
            }
            if (rc < 0 && errno == EINTR) continue;
            if (!PQconsumeInput(conn)) break;
        }
        PGresult *r = PQgetResult(conn);
        if (!r) break;
        tieniRisposta(risposta, r);
    }
    // A cancel still on its way names this backend: reaching the server after the statement
    // ended, it would stop the next one this link sends. It is waited for; one still out past
    // the bound (its own path silent) goes with the link, dropped: a new link's backend is
    // another.
    const QDeadlineTimer fineAnnullamento(AttesaAnnullamentoMs);
    while (inViaggio->load() && !fineAnnullamento.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (inViaggio->load() && PQsocket(conn) >= 0) {
        shutdown(PQsocket(conn), SHUT_RDWR);
        PQsetnonblocking(conn, 1);
        broken = true;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        broken = true;
        return lost(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), commit, lettura);
    }
    const ExecStatusType esito = risposta ? PQresultStatus(risposta.get()) : PGRES_FATAL_ERROR;
    if (fatta && !inTransaction && (esito == PGRES_COMMAND_OK || esito == PGRES_TUPLES_OK)
        && !writesNothing(PQcmdStatus(risposta.get()))) {
        // The request to end the wait is answered: the wait ended with the statement.
        prendiFineAttesa();
        logFailure(QStringLiteral("Istruzione conclusa e salvata prima che arrivasse la richiesta di annullarla (%1)")
                       .arg(QString::fromUtf8(PQcmdStatus(risposta.get()))));
        *fatta = std::move(risposta);
        return DbError(QString());
    }
    // It may have written before it stopped (inside a transaction, which the cancel aborted).
    if (inTransaction) wrote = true;
    DbError e(prendiFineAttesa() ? messaggioAttesaAnnullata() : messaggioOperazioneInterrotta(), DbError::Kind::Interrotta,
              QStringLiteral("istruzione annullata su richiesta"));
    logFailure(e.message());
    return e;
}

// The refusal of a statement the server left unanswered past the bound; the link is dropped.
DbError Session::nonRisponde(bool lettura, bool commit)
{
    inviaAnnullamento(conn);
    // The link is ended from this side at once (the server sees it end as soon as the path
    // carries anything again), and closing it later must not wait on the silent path.
    if (PQsocket(conn) >= 0) shutdown(PQsocket(conn), SHUT_RDWR);
    PQsetnonblocking(conn, 1);
    broken = true;
    const int secondi = (attesa.risposta + 999) / 1000;
    const bool uncertain = commit && wrote;
    DbError e(uncertain ? messaggioEsitoIncerto()
                        : (lettura && !inTransaction) ? messaggioServerNonRispondeLettura(secondi) : messaggioServerNonRisponde(secondi),
              DbError::Kind::ConnectionLost, QStringLiteral("nessuna risposta dal server per %1 ms").arg(attesa.risposta));
    // Running it again would wait as long once more: refused now.
    e.setNothingWritten(false);
    e.setEsitoIncerto(uncertain);
    logFailure(e.message() + QStringLiteral(" (") + e.detail() + u')');
    return e;
}

// Before every statement: a link found broken, or found gone before anything is sent, is
// opened again (waiting at most the connect timeout), with the session's settings; within a
// transaction it is refused instead. `lettura` as for esegui.
void Session::diciRifiuto()
{
    // The open transaction was refused while a read's rest was dropped: that refusal, once.
    if (!rifiutoDaDire) return;
    const std::optional<DbError> rifiuto = std::exchange(rifiutoDaDire, std::nullopt);
    if (inTransaction) throw *rifiuto;
}

void Session::ready(bool lettura)
{
    if (!conn) throw DbError(QStringLiteral("Database non aperto"));
    liberaLink();
    diciRifiuto();
    if (!broken && PQstatus(conn) == CONNECTION_OK && (!detail::reteAttiva(Rete::ControlloCollegamento) || !linkGone())) return;
    broken = true;
    if (inTransaction) throw lost(QStringLiteral("il collegamento si era interrotto durante l'operazione"), false, false);
    const Collegamento esito = riapriCollegamento(conn);
    const bool riaperto = esito == Collegamento::Fatto;
    detail::viaggioAlServer();
    // Ended by the user ("Annulla"): the link stays to be opened at the next statement.
    if (esito == Collegamento::Annullato)
        throw DbError(messaggioAttesaAnnullata(), DbError::Kind::Interrotta, QStringLiteral("collegamento annullato dall'utente"));
    if ((!riaperto || PQstatus(conn) != CONNECTION_OK) && serverPieno(conn)) {
        // Reached, but full: nothing was sent, and waiting is what helps.
        DbError e(messaggioServerPieno(), DbError::Kind::Busy, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        logFailure(e.message() + QStringLiteral(" (") + e.detail() + u')');
        throw e;
    }
    if (!riaperto || PQstatus(conn) != CONNECTION_OK) {
        // The server is still out of reach: the action is refused now, not after a second wait.
        DbError e = lost(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), false, lettura);
        e.setNothingWritten(false);
        throw e;
    }
    // A new session: what the old one knew or held is gone with it.
    broken = false;
    sequenceUsed = false;
    turnoPreso = false;
    forgetOrigins();
    configure();
}

// A statement's failure: a lost link or the server's refusal. Every answer of the server
// carries a SQLSTATE: a failure without one is libpq's own, found on the socket (a write to
// a server gone leaves the link's status good until the next read), so it counts as a lost
// link, as do the SQLSTATEs of class 08 and of a server shut down or ending this backend (by
// a command, or for a transaction or a session left idle past its bound).
DbError Session::failure(const PGresult *r, bool commit, bool lettura)
{
    // A statement that could not be sent (the server had just closed the link) leaves the
    // server's last message read but not yet parsed: parsed now, its reason reaches the notice
    // receiver, and the refusal says that the server closed the link, not that it is out of reach.
    if (!r && conn) PQisBusy(conn);
    const QByteArray state(r && PQresultErrorField(r, PG_DIAG_SQLSTATE) ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : "");
    detail::statoFallito(state);
    const bool linkLost = state.isEmpty() || PQstatus(conn) == CONNECTION_BAD || state.startsWith("08")
        || state == "57P01" || state == "57P02" || state == "57P03" || state == "25P03" || state == "57P05";
    if (!linkLost) return engineFailure(state.constData(), serverWords(r, conn));
    broken = true;
    if (!state.isEmpty()) ultimoAvviso = state;
    return lost(serverWords(r, conn), commit, lettura);
}

// The refusal of an action whose link broke: the server rolled back its transaction, unless
// the link broke on a COMMIT after writes (then it may have stored it). The libpq and server
// words go to the log and the detail, never to the user.
DbError Session::lost(const QString &words, bool commit, bool lettura) const
{
    const bool uncertain = commit && wrote;
    // The server was there and closed this session: for hearing nothing from it inside a
    // transaction past its bound (this workstation seen stopped that long, or else stopped
    // unseen or its link silent: the server cannot tell which), or at a command (an
    // administrator's, or another workstation's for a session stuck sending rows to a
    // workstation that read nothing).
    const bool ferma = inTransaction && detail::tempoFermoProprio() - fermoAllInizio >= attesa.transazioneInattiva;
    const bool senzaNotizie = ultimoAvviso == "25P03" || ultimoAvviso == "57P05";
    const bool chiusa = ultimoAvviso == "57P01";
    QString parole;
    if (uncertain) parole = messaggioEsitoIncerto();
    else if (ferma) parole = messaggioPostazioneFerma(lettura && !inTransaction);
    else if (senzaNotizie) parole = messaggioPostazioneSenzaNotizie(lettura && !inTransaction);
    else if (chiusa) parole = messaggioCollegamentoChiuso(lettura && !inTransaction);
    else parole = (lettura && !inTransaction) ? messaggioServerIrraggiungibileLettura() : messaggioServerIrraggiungibile();
    DbError e(parole, DbError::Kind::ConnectionLost, words);
    e.setNothingWritten(!inTransaction || !wrote);
    e.setEsitoIncerto(uncertain);
    logFailure(e.message() + QStringLiteral(" (") + words + u')');
    return e;
}

bool PostgresEngine::open(const QString &address, QString *error)
{
    close();
    Collegamento esito = Collegamento::Fallito;
    PGconn *c = connectTo(address.toUtf8(), &esito, &m_session);
    detail::viaggioAlServer();
    if (esito == Collegamento::Annullato) {
        if (error) *error = messaggioAttesaAnnullata();
        PQfinish(c);
        return false;
    }
    if (esito != Collegamento::Fatto || PQstatus(c) != CONNECTION_OK) {
        // libpq's words (English) go to the log; the user reads what to check.
        const QString message = esito == Collegamento::SenzaRisposta
            ? QStringLiteral("Il server dell'archivio ha accettato il collegamento ma non ha risposto entro %1 secondi: "
                             "controllare che il server sia in funzione e non bloccato, poi riprovare.")
                  .arg(attesaCollegamentoS(c))
            : serverPieno(c) ? messaggioServerPieno() : messaggioPrimoCollegamento(c, address);
        logFailure(message + QStringLiteral(" (") + senzaPassword(QString::fromUtf8(PQerrorMessage(c)).trimmed(), address) + u')');
        if (error) *error = message;
        PQfinish(c);
        return false;
    }
    m_session.conn = c;
    m_session.broken = false;
    m_session.indirizzo = address.toUtf8();
    m_apertura = nuovaApertura();
    try {
        m_session.configure();
        provideSchemaTypes();
    } catch (const DbError &e) {
        if (error) *error = e.message();
        close();
        return false;
    }
    return true;
}

void PostgresEngine::close()
{
    if (!m_session.conn) return;
    if (m_session.flusso) m_session.flusso->abbandona();
    PQfinish(m_session.conn);
    m_session.conn = nullptr;
    m_session.sequenceUsed = false;
    m_session.inTransaction = m_session.wrote = m_session.broken = false;
    m_session.turnoPreso = false;
    m_session.forgetOrigins();
}

void PostgresEngine::setInterruzione(std::function<bool()> interruzione) { m_session.interruzione = std::move(interruzione); }

AttesaServer PostgresEngine::attesaServer() const { return m_session.attesa; }

// The new bounds hold from the next statement; the server's one is set at once on a link
// that works (and made again at every opening).
void PostgresEngine::setAttesaServer(const AttesaServer &attesa)
{
    const bool cambiaServer = attesa.transazioneInattiva != m_session.attesa.transazioneInattiva
                              || attesa.blocco != m_session.attesa.blocco;
    m_session.attesa = attesa;
    if (!cambiaServer || !m_session.conn || m_session.broken || PQstatus(m_session.conn) != CONNECTION_OK) return;
    const auto st = prepare(QStringLiteral("SELECT set_config('lock_timeout', ?, false), set_config(n, ?, false) "
                                           "FROM (VALUES ('idle_in_transaction_session_timeout'), ('tcp_user_timeout')) s(n) "
                                           "WHERE current_setting(n, true) IS NOT NULL"));
    st->bind(1, QString::number(attesa.blocco));
    st->bind(2, QString::number(attesa.transazioneInattiva));
    while (st->step()) {
    }
}

} // namespace db::pg
