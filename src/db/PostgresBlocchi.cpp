// The PostgreSQL engine's transaction and its locks: the BEGIN with the locks the last attempt
// found held, the turn of the key-reading transactions, the numberings' locks, the rows held.
#include "PostgresInterno.h"
#include "Transaction.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <libpq-fe.h>
#include <poll.h>

namespace db::pg {

// Runs the schema's dialect (see schemaForServer) as well as the server's own. A transaction
// begun after one gave up for a lock another workstation holds (the turn held alone, a
// numbering) waits for that lock with its BEGIN, in the same message: it is the
// transaction's, so nothing is held before the BEGIN or after the COMMIT, whatever moment
// this workstation stops at. The engine follows the transaction (begun, written to, ended)
// to know what a lost link took with it.
void PostgresEngine::executeScript(const QString &sql)
{
    const bool inizio = sql == beginTransactionSql();
    const bool fine = sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK");
    // A rollback goes whatever a read still coming met (its failure is told at its next step),
    // or a read's rest dropped met: the refusal it undoes is told no more.
    if (sql.startsWith(QLatin1String("ROLLBACK"))) {
        try {
            m_session.liberaLink();
        } catch (const DbError &) {
        }
        m_session.rifiutoDaDire.reset();
    }
    // A transaction that died with its link was rolled back by the server: its rollback, or a
    // savepoint's, has nothing to send and opens no new link.
    if ((sql.startsWith(QLatin1String("ROLLBACK")) || sql.startsWith(QLatin1String("RELEASE"))) && m_session.conn
        && (m_session.broken || PQstatus(m_session.conn) != CONNECTION_OK)) {
        m_session.broken = true;
        if (sql == QLatin1String("ROLLBACK")) transazioneFinita();
        return;
    }
    if (inizio) {
        iniziaTransazione();
        return;
    }
    try {
        runScript(schemaForServer(sql), sql == QLatin1String("COMMIT"));
    } catch (const DbError &) {
        // A COMMIT that failed ended the transaction all the same.
        if (fine) transazioneFinita();
        throw;
    }
    if (fine) {
        transazioneFinita();
    } else if (m_session.inTransaction && (sql.contains(u';') || !writesNothing(sql.trimmed().toUpper().toUtf8().constData()))) {
        m_session.wrote = true;
    }
}

// The open transaction ended (committed, rolled back, or gone with its link): so did what it waited
// for, and the look at who holds the rows of a wait run as the whole action.
void PostgresEngine::transazioneFinita()
{
    m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
    m_session.rifiutoDaDire.reset();
    m_session.motivo = MotivoAttesa::Server;
    if (std::exchange(m_occhiataAzione, false)) m_session.duranteAttesa = nullptr;
}

// The BEGIN, with the locks the last attempt found held and, for a transaction reading by key
// (prossimaPerChiave), the planner's setting and its turn, each in one mode for the whole
// transaction (never shared, then alone). The numbering before the turn: a transaction that
// holds the turn never waits for a numbering (lockForNumbering gives way at once), so one
// waiting for a numbering holds nothing another waits for, and a workstation waiting to run
// alone waits only for the transactions running, never for a queue on a numbering behind
// them. LOCK TABLE takes no snapshot: the transaction's reads begin after the wait, with the
// holder's commit in them. Waited for within the lock bound; past it the BEGIN is refused as
// Busy and nothing stays open.
void PostgresEngine::iniziaTransazione()
{
    // One that is not serializable (prossimaIstantanea, prossimaInAttesa) takes none of the
    // locks the last attempt found held: they are for the serializable attempt that follows.
    if (m_istantanea || m_inAttesa > 0) {
        iniziaNonSerializzabile();
        return;
    }
    QString testo = beginTransactionSql();
    // Locks another workstation was found holding: the wait is told as one for it.
    const bool blocchi = m_daSola || m_attendiTurno || !m_numerazioneOccupata.isEmpty();
    const bool turno = m_daSola || m_attendiTurno || m_turno;
    if (!m_numerazioneOccupata.isEmpty())
        testo += QStringLiteral("; LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tabellaNumerazione(m_numerazioneOccupata));
    if (turno) testo += QStringLiteral("; LOCK TABLE pella_blocchi.turno IN %1 MODE").arg(m_daSola ? u"EXCLUSIVE" : u"SHARE");
    if (m_perChiave) testo += u"; " + perChiaveSql();
    // Past the locks, taken before the snapshot: inside the transaction a row another holds is
    // waited for only briefly (then outside it, attendiBloccoTenuto), and every statement is
    // bounded by the server itself, whatever the link or this process is doing meanwhile.
    // One that is not run again (the new archive's creation) waits inside within the lock bound:
    // it makes tables no other session can see yet.
    if (m_ripetibile) testo += QStringLiteral("; SET LOCAL lock_timeout = %1").arg(m_session.attesa.bloccoInTransazione);
    testo += QStringLiteral("; SET LOCAL statement_timeout = %1").arg(m_session.attesa.risposta);
    m_perChiaveColBegin = m_perChiave;
    m_daSola = m_attendiTurno = m_ripetibile = m_perChiave = m_turno = false;
    m_numerazioneOccupata.clear();
    mandaBegin(testo, blocchi, turno);
    m_nonSerializzabileAperta = false;
}

// Sends a transaction's BEGIN and settings (`testo`), told to the window as a wait for another
// workstation when it takes locks one was found holding (`blocchi`); `turno`: it takes the turn.
void PostgresEngine::mandaBegin(const QString &testo, bool blocchi, bool turno)
{
    m_session.rigaTenuta.reset();
    m_session.fermoAllInizio = detail::tempoFermoProprio();
    try {
        m_session.motivo = blocchi ? MotivoAttesa::Postazione : MotivoAttesa::Server;
        runScript(testo);
        m_session.motivo = MotivoAttesa::Server;
    } catch (const DbError &) {
        m_session.motivo = MotivoAttesa::Server;
        // The BEGIN was taken and a lock refused: the transaction it opened ends here.
        finisciSeAperta();
        throw;
    }
    m_session.inTransaction = true;
    m_session.wrote = false;
    m_session.turnoPreso = turno;
}

// A transaction with no predicate lock: one snapshot for a long job or an action that reads a
// period (repeatable read), or, with a bound of its own, the wait for rows another workstation
// holds (an action run to meet them, then rolled back: read committed, each statement getting the
// rows once they are free), told so to the window for as long as it is open, and looking, as the
// statement's own wait does, at who holds what its statements wait for. The wait leaves the
// locks found held for the serializable attempt that follows it; a repeatable-read attempt of an
// action waits for a numbering with its BEGIN as a serializable one does, and for a row
// briefly, then outside it (attendiBloccoTenuto), when db::inTransaction runs it again.
void PostgresEngine::iniziaNonSerializzabile()
{
    const qint64 attesa = m_inAttesa;
    QString testo = attesa > 0 ? QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED; SET LOCAL jit = off")
                               : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ; SET LOCAL jit = off");
    bool blocchi = false;
    if (attesa <= 0) {
        blocchi = !m_numerazioneOccupata.isEmpty();
        if (blocchi) testo += QStringLiteral("; LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tabellaNumerazione(m_numerazioneOccupata));
        if (m_ripetibile) testo += QStringLiteral("; SET LOCAL lock_timeout = %1").arg(m_session.attesa.bloccoInTransazione);
        // It takes no turn: the turn orders the serializable transactions that read by key.
        m_daSola = m_attendiTurno = m_ripetibile = m_turno = false;
        m_numerazioneOccupata.clear();
    }
    if (m_perChiave) testo += u"; " + perChiaveSql();
    if (attesa > 0) testo += QStringLiteral("; SET LOCAL lock_timeout = %1").arg(attesa);
    testo += QStringLiteral("; SET LOCAL statement_timeout = %1").arg(m_session.attesa.risposta);
    m_perChiaveColBegin = m_perChiave;
    m_istantanea = m_perChiave = false;
    m_inAttesa = 0;
    mandaBegin(testo, blocchi, false);
    m_nonSerializzabileAperta = true;
    if (attesa > 0) {
        m_session.motivo = MotivoAttesa::Postazione;
        m_session.duranteAttesa = occhiataAiFermi();
        m_occhiataAzione = true;
    }
}

// A transaction begun here and refused on its way ends, where the link still carries.
void PostgresEngine::finisciSeAperta()
{
    if (m_session.broken || !m_session.conn || PQstatus(m_session.conn) != CONNECTION_OK) return;
    try {
        runScript(QStringLiteral("ROLLBACK"));
    } catch (const DbError &) {
    }
}

namespace {

// A statement's answer that found no row: a read of none, a write that changed none. A command
// that counts no rows (a LOCK) is not one.
bool nessunaRigaToccata(const PGresult *r)
{
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return PQntuples(r) == 0;
    const char *righe = PQcmdTuples(const_cast<PGresult *>(r));
    return PQresultStatus(r) == PGRES_COMMAND_OK && righe && *righe && std::atoi(righe) == 0;
}

// How long one slice of the wait for a held row lasts: the wait's statement is sent again at
// each, so that this workstation's own stops are told from the wait (detail::fermoProprio).
constexpr qint64 kFettaAttesaRigaMs = 1000;
// How often the sessions that hold what the wait waits for are looked at (from the first time on,
// once the wait has lasted this long: a hold of a moment opens no link), and how long the link
// that looks may take to open or to answer before the look is given up for this wait.
constexpr qint64 kIntervalloOcchiataMs = 1000;
constexpr qint64 kAttesaOcchiataMs = 5000;
// The name the server lists that link by.
constexpr const char *kNomeOcchiata = "pellavantoria: chi trattiene i dati attesi";

// The last resort of a wait for a row: a session of the office that holds it and has stopped
// reading what the server sends it. Only the server can say who holds what a statement waits
// for (pg_blocking_pids), and only while the statement waits, when its own link is busy: so the
// look goes through a link of its own, stepped a tenth of a second at a time while the waiting
// statement is awaited and never waited on. Every second it calls pella_sessioni.bloccanti_fermi
// (schema/server/sessioni.sql, made once by whoever manages the server), which judges on what the
// server itself sees and keeps between calls: of the sessions blocking this one's statement, those
// of the office stuck inside a transaction sending rows to a workstation through the server's
// local socket, and ends one the server has seen so, in the same statement, at every call for its
// idle bound. Over TCP the server tells a stopped workstation from a slow one by itself and ends
// it (the session's TCP user timeout, Session::configure): none is named there. What was ended is
// said in the log; without the function (or its right) nothing is ended and the wait goes on to
// its own bound: said once in the log.
class SessioniFerme {
public:
    explicit SessioniFerme(const QByteArray &indirizzo) : m_indirizzo(indirizzo) {}
    ~SessioniFerme()
    {
        if (m_conn) PQfinish(m_conn);
    }
    SessioniFerme(const SessioniFerme &) = delete;
    SessioniFerme &operator=(const SessioniFerme &) = delete;

    // One step, without waiting: the link opened a little more, a look sent or its answer read.
    void passo(int inAttesa)
    {
        switch (m_stato) {
        case Stato::Chiusa:
            m_conn = avviaCollegamento(m_indirizzo, kNomeOcchiata);
            if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) return rinuncia(QStringLiteral("collegamento non riuscito"));
            m_scadenza.setRemainingTime(kAttesaOcchiataMs);
            m_direzione = PGRES_POLLING_WRITING;
            m_stato = Stato::Collegamento;
            return;
        case Stato::Collegamento:
            if (m_scadenza.hasExpired()) return rinuncia(QStringLiteral("collegamento troppo lento"));
            if (!pronto(m_direzione == PGRES_POLLING_READING ? POLLIN : POLLOUT)) return;
            m_direzione = PQconnectPoll(m_conn);
            if (m_direzione == PGRES_POLLING_FAILED) return rinuncia(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            if (m_direzione == PGRES_POLLING_OK) {
                PQsetnonblocking(m_conn, 1);
                m_stato = Stato::Pronta;
            }
            return;
        case Stato::Pronta:
            if (m_occhiata.isValid() && !m_occhiata.hasExpired(kIntervalloOcchiataMs)) return;
            m_occhiata.start();
            return chiedi(inAttesa);
        case Stato::Domanda:
            if (m_scadenza.hasExpired()) return rinuncia(QStringLiteral("nessuna risposta"));
            // What the socket did not take at once goes now.
            if (PQflush(m_conn) < 0) return rinuncia(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            if (!pronto(POLLIN)) return;
            if (!PQconsumeInput(m_conn)) return rinuncia(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            if (!PQisBusy(m_conn)) return leggi();
            return;
        case Stato::Finita:
            return;
        }
    }

private:
    enum class Stato { Chiusa, Collegamento, Pronta, Domanda, Finita };

    bool pronto(short evento) const
    {
        pollfd p{PQsocket(m_conn), evento, 0};
        return p.fd >= 0 && poll(&p, 1, 0) > 0;
    }

    // Asks the server to look at the sessions that block statement `inAttesa`.
    void chiedi(int inAttesa)
    {
        const QByteArray pid = QByteArray::number(inAttesa);
        const char *const valori[] = {pid.constData()};
        if (!PQsendQueryParams(m_conn, "SELECT pid, ferma_ms, chiusa FROM pella_sessioni.bloccanti_fermi($1::integer)", 1,
                               nullptr, valori, nullptr, nullptr, 0)
            || PQflush(m_conn) < 0)
            return rinuncia(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        m_scadenza.setRemainingTime(kAttesaOcchiataMs);
        m_stato = Stato::Domanda;
    }

    void leggi()
    {
        QByteArray stato;
        QString parole;
        while (PGresult *r = PQgetResult(m_conn)) {
            const Result risultato(r);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                const char *s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                stato = s ? QByteArray(s) : QByteArray("?");
                parole = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                continue;
            }
            for (int i = 0; i < PQntuples(r); ++i) {
                if (PQgetvalue(r, i, 2)[0] != 't') continue;
                logFailure(QStringLiteral("Sessione %1 ferma da %2 ms nell'invio di righe alla sua postazione, e tratteneva "
                                          "i dati che questa aspettava: chiusa dal server")
                               .arg(QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1))));
            }
        }
        if (!stato.isEmpty()) {
            // No function (or only the one of an earlier script), no right to run it (42883,
            // 3F000, 42501): the archive's set-up lacks it.
            return rinuncia(stato == "42883" || stato == "3F000" || stato == "42501"
                                ? QStringLiteral("la funzione pella_sessioni.bloccanti_fermi non c'è o questo ruolo non può usarla "
                                                 "(README, \"Più postazioni\"): una postazione ferma è lasciata ai limiti del server")
                                : parole);
        }
        m_stato = Stato::Pronta;
    }

    void rinuncia(const QString &perche)
    {
        logFailure(QStringLiteral("Controllo delle sessioni che trattengono i dati attesi non riuscito (%1)").arg(perche));
        if (m_conn) PQfinish(m_conn);
        m_conn = nullptr;
        m_stato = Stato::Finita;
    }

    QByteArray m_indirizzo;
    PGconn *m_conn = nullptr;
    Stato m_stato = Stato::Chiusa;
    PostgresPollingStatusType m_direzione = PGRES_POLLING_WRITING;
    QDeadlineTimer m_scadenza;
    QElapsedTimer m_occhiata;
};

} // namespace

// What a wait for a held row runs while its statements are awaited (Session::duranteAttesa): once
// it has lasted a look's interval, this workstation's own stops left out, the sessions that hold
// what the statement waits for are looked at (SessioniFerme). Its state, the look's link included,
// lives and goes with the function.
std::function<void()> PostgresEngine::occhiataAiFermi()
{
    struct Occhiata {
        QElapsedTimer tempo;
        qint64 fermo = detail::tempoFermoProprio();
        std::optional<SessioniFerme> ferme;
    };
    auto o = std::make_shared<Occhiata>();
    o->tempo.start();
    return [this, o] {
        if (!o->ferme) {
            if (o->tempo.elapsed() - (detail::tempoFermoProprio() - o->fermo) < kIntervalloOcchiataMs) return;
            o->ferme.emplace(m_session.indirizzo);
        }
        o->ferme->passo(PQbackendPID(m_session.conn));
    };
}

// The statement that met the row is run again in a read-committed transaction of its own,
// which the server keeps nothing for but the wait itself, then rolled back: when it gets the
// row (or fails otherwise), the action's next attempt runs in a fresh serializable transaction.
// Waited in slices; past a second the sessions holding the row are looked at while the statement
// waits (occhiataAiFermi).
bool PostgresEngine::attendiBloccoTenuto(qint64 restoMs)
{
    m_bloccoNonRitrovato = false;
    if (!m_session.rigaTenuta) return true;
    const Session::RigaTenuta riga = std::move(*m_session.rigaTenuta);
    m_session.rigaTenuta.reset();
    // The same statement with the same values met the row again just after it got through
    // alone at once: alone it does not meet what its attempt meets (some of its rows come
    // from the attempt's own work), and running it again would only run the attempt again.
    QByteArray questa = riga.sql;
    for (size_t i = 0; i < riga.valori.size(); ++i) {
        questa += '\0';
        questa += riga.nulli[i] ? 'n' : 'v';
        questa += riga.valori[i];
    }
    if (std::exchange(m_rilettaSubito, QByteArray()) == questa) {
        m_bloccoNonRitrovato = true;
        return true;
    }
    std::vector<const char *> valori(riga.valori.size());
    std::vector<int> lunghezze(riga.valori.size());
    for (size_t i = 0; i < riga.valori.size(); ++i) {
        valori[i] = riga.nulli[i] ? nullptr : riga.valori[i].constData();
        lunghezze[i] = int(riga.valori[i].size());
    }
    QElapsedTimer tempo;
    tempo.start();
    const qint64 fermo = detail::tempoFermoProprio();
    // How long this workstation has waited, its own stops left out.
    const auto atteso = [&] { return tempo.elapsed() - (detail::tempoFermoProprio() - fermo); };
    const MotivoAttesa prima = m_session.motivo;
    m_session.motivo = MotivoAttesa::Postazione;
    m_session.duranteAttesa = occhiataAiFermi();
    // One wait for the window, however many slices: its count goes on from slice to slice.
    db::Attesa visibile(MotivoAttesa::Postazione);
    visibile.diLaSubito();
    const auto ripristina = qScopeGuard([&] {
        m_session.motivo = prima;
        m_session.duranteAttesa = nullptr;
    });
    for (bool primaFetta = true;; primaFetta = false) {
        const qint64 resto = restoMs - atteso();
        if (resto <= 0) return false;
        const qint64 fetta = std::min(resto, kFettaAttesaRigaMs);
        runScript(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED; SET LOCAL jit = off; SET LOCAL lock_timeout = %1")
                      .arg(fetta));
        m_session.inTransaction = true;
        m_session.wrote = false;
        QByteArray stato;
        bool nessunaRiga = false;
        try {
            Result r = m_session.esegui(riga.sql.constData(), int(valori.size()), valori.data(), lunghezze.data());
            if (!r) throw m_session.failure(nullptr);
            const char *s = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            stato = s ? QByteArray(s) : QByteArray();
            nessunaRiga = nessunaRigaToccata(r.get());
            if (!stato.isEmpty() && stato != "55P03") {
                const DbError e = m_session.failure(r.get());
                if (e.kind() == DbError::Kind::ConnectionLost) throw e;
            }
        } catch (const DbError &) {
            // Stopped ("Annulla") or the link lost: the wait's transaction ends here too.
            m_session.inTransaction = false;
            finisciSeAperta();
            throw;
        }
        m_session.inTransaction = false;
        runScript(QStringLiteral("ROLLBACK"));
        // Got it (what the statement then did is rolled back), or it failed for a reason of its
        // own, which the next attempt meets and tells. Done touching no row, alone it had
        // nothing to wait for: its rows were its attempt's own work.
        if (stato != "55P03") {
            m_bloccoNonRitrovato = stato.isEmpty() && nessunaRiga;
            if (primaFetta && stato.isEmpty()) m_rilettaSubito = questa;
            return true;
        }
    }
}

QString PostgresEngine::chiTieneIDati(qint64 secondi) const
{
    // A stopped one is ended by the server over TCP, through the local socket only where the
    // administrator's function lets this workstation end it: said of neither.
    return QStringLiteral("Un'altra postazione tiene occupati gli stessi dati da %1 %2 (sta completando un'operazione "
                          "lunga, oppure si è fermata e non è ancora stata scollegata)")
        .arg(secondi)
        .arg(secondi == 1 ? QStringLiteral("secondo") : QStringLiteral("secondi"));
}

// The table whose lock queues the numberings of `name`: its own (`schema/server/blocchi.sql`
// makes one for each numbering of the program), named by the name in lower case.
QString PostgresEngine::tabellaNumerazione(const QString &name)
{
    QString tabella = QStringLiteral("pella_blocchi.numerazione_");
    for (const QChar c : name.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_') tabella += c;
    return tabella;
}

// Every transaction sees one consistent world: two that read and write the same data at once
// cannot both commit (the server cancels one with a serialization failure, which
// inTransaction runs again). A single statement outside a transaction is atomic as it is.
// A transaction's statements are short or read a period once: compiling them would take
// longer than running them, so they are not compiled.
QString PostgresEngine::beginTransactionSql() const { return QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE; SET LOCAL jit = off"); }

// A transaction reading by key reads through an index wherever one serves: what it read is
// remembered by index page or row, but a read of the whole table by the table, and every row
// written there by another workstation meanwhile would cancel one of the two. On a small table
// (a year's credit notes, the selections) the server would otherwise prefer the whole read.
// A table with no index to serve (the one row of the options) is still read whole, at a cost
// the planner then takes for huge (hence no compiling, above).
QString PostgresEngine::perChiaveSql() const { return QStringLiteral("SET LOCAL enable_seqscan = off"); }

// The key-reading transactions that inTransaction runs again take turns on one lock, the
// table pella_blocchi.turno: all of them share it, so none waits for another, taken with the
// planner's setting in their BEGIN (prossimaPerChiave), before the snapshot. One that others'
// work cancelled again and again (`prossimaDaSola`) takes it alone with its next BEGIN,
// waiting for the transactions that share it to end, so that its attempt has no serializable
// transaction beside it to collide with; meanwhile the others' BEGINs wait behind it (the
// server puts a shared request behind a waiting one alone). A transaction whose BEGIN did not
// take it (begun without prossimaPerChiave) takes it here without waiting, in the same round
// trip as the planner's setting, and gives way when it is not free, its next BEGIN waiting for
// its turn: its snapshot may be taken, and would predate the commit it waited for.
void PostgresEngine::entraPerChiave(bool turno)
{
    // A transaction that is not serializable collides with none: it takes no turn.
    if (m_nonSerializzabileAperta) turno = false;
    // Sent with the BEGIN (prossimaPerChiave), and holding for the whole transaction, its
    // savepoints too.
    if (m_perChiaveColBegin && (!turno || m_session.turnoPreso)) return;
    if (!turno || m_session.turnoPreso) {
        executeScript(perChiaveSql());
        return;
    }
    try {
        runScript(QStringLiteral("SET LOCAL enable_seqscan = off; LOCK TABLE pella_blocchi.turno IN SHARE MODE NOWAIT"));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Busy || m_session.broken) throw;
        m_attendiTurno = true;
        throw bloccoOccupato(QStringLiteral("Un'altra postazione sta completando un'operazione che aveva dovuto ripetere"));
    }
    m_session.turnoPreso = true;
}

void PostgresEngine::prossimaDaSola() { m_daSola = true; }

void PostgresEngine::prossimaPerChiave(bool turno)
{
    m_perChiave = true;
    m_turno = turno;
}

// A lock another workstation holds: the attempt ends as a conflict, and the next one waits
// for that lock with its BEGIN instead of pausing at random.
DbError PostgresEngine::bloccoOccupato(const QString &chi)
{
    DbError e(chi + QStringLiteral(": l'operazione è stata annullata e nulla è stato salvato. Riprovare."),
              DbError::Kind::Conflict);
    e.setAttesaBlocco(true);
    return e;
}

// Two workstations numbering at once queue on the numbering's own lock, its table's, released
// with the transaction. A transaction that finds it held does not wait inside itself: its
// snapshot, taken at its first read, would predate the holder's commit, so the server would
// cancel it once it got the lock, and with several workstations numbering it would wait and
// be cancelled again at every attempt until inTransaction gave up; and it holds the turn,
// which a workstation waiting to run alone would then wait for behind the numbering's queue.
// It gives up at once as a conflict instead; the attempt that follows waits for that lock
// with its BEGIN, before its snapshot and its turn, so it reads after the holder's commit.
// Numbers never repeat either way: the serializable transaction guards them.
void PostgresEngine::lockForNumbering(const QString &name)
{
    try {
        runScript(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE NOWAIT").arg(tabellaNumerazione(name)));
        return;
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Busy || m_session.broken) throw;
    }
    m_numerazioneOccupata = name;
    throw bloccoOccupato(QStringLiteral("Un'altra postazione sta numerando un documento nello stesso momento"));
}

// A row held so is locked as a key a foreign row names: a delete waits for it (and is then
// cancelled, or cancels the holder, as the serializable transactions decide), while other
// holders and edits of the row's other columns go on. Writing the row instead would make two
// workstations storing rows of one vehicle collide on it every time.
QString PostgresEngine::holdRowClause() const { return QStringLiteral(" FOR KEY SHARE"); }
QString PostgresEngine::takeRowsClause() const { return QStringLiteral(" FOR UPDATE"); }
QString PostgresEngine::takeFreeRowsClause() const { return QStringLiteral(" FOR UPDATE SKIP LOCKED"); }

} // namespace db::pg
