// The PostgreSQL engine's transaction and its locks: the BEGIN with the locks the last attempt
// found held, the turn of the key-reading transactions, the numberings' locks, the rows held.
#include "PostgresInterno.h"
#include "Transaction.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include <libpq-fe.h>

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
    // A rollback goes whatever a read still coming met (its failure is told at its next step).
    if (sql.startsWith(QLatin1String("ROLLBACK"))) {
        try {
            m_session.liberaLink();
        } catch (const DbError &) {
        }
    }
    // A transaction that died with its link was rolled back by the server: its rollback, or a
    // savepoint's, has nothing to send and opens no new link.
    if ((sql.startsWith(QLatin1String("ROLLBACK")) || sql.startsWith(QLatin1String("RELEASE"))) && m_session.conn
        && (m_session.broken || PQstatus(m_session.conn) != CONNECTION_OK)) {
        m_session.broken = true;
        if (sql == QLatin1String("ROLLBACK")) {
            m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
            m_session.motivo = MotivoAttesa::Server;
        }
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
        if (fine) {
            m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
            m_session.motivo = MotivoAttesa::Server;
        }
        throw;
    }
    if (fine) {
        m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
        m_session.motivo = MotivoAttesa::Server;
    } else if (m_session.inTransaction && (sql.contains(u';') || !writesNothing(sql.trimmed().toUpper().toUtf8().constData()))) {
        m_session.wrote = true;
    }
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
    m_nonSerializzabileAperta = false;
}

// A transaction with no predicate lock: one snapshot for a long job or an action that reads a
// period (repeatable read), or, with a bound of its own, the wait for rows another workstation
// holds (an action run to meet them, then rolled back: read committed, each statement getting the
// rows once they are free), told so to the window for as long as it is open. The wait leaves the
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
    m_session.rigaTenuta.reset();
    m_session.fermoAllInizio = detail::tempoFermoProprio();
    try {
        m_session.motivo = blocchi ? MotivoAttesa::Postazione : MotivoAttesa::Server;
        runScript(testo);
        m_session.motivo = MotivoAttesa::Server;
    } catch (const DbError &) {
        m_session.motivo = MotivoAttesa::Server;
        finisciSeAperta();
        throw;
    }
    m_session.inTransaction = true;
    m_session.wrote = false;
    m_session.turnoPreso = false;
    m_nonSerializzabileAperta = true;
    if (attesa > 0) m_session.motivo = MotivoAttesa::Postazione;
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

// How long one slice of the wait for a held row lasts: between slices, the sessions stuck
// sending rows to a workstation that reads nothing are looked for.
constexpr qint64 kFettaAttesaRigaMs = 1000;

// Sessions of this archive, inside a transaction that holds rows (it has an id), stuck sending
// rows to their workstation: a stopped or frozen program reads nothing, and the server cannot
// end a statement blocked on its client (neither its statement nor its idle bound applies, and
// on a local socket no network timeout either). Seen stuck at every look for longer than the
// idle bound, such a session is ended, as an idle one would be at that bound.
class ScrittoriFermi {
public:
    explicit ScrittoriFermi(qint64 limiteMs) : m_limite(limiteMs) { m_tempo.start(); }

    void controlla(Session &s)
    {
        Result r = s.esegui("SELECT pid, query_start::text FROM pg_stat_activity WHERE datname = current_database() "
                            "AND pid <> pg_backend_pid() AND state = 'active' AND wait_event = 'ClientWrite' "
                            "AND backend_xid IS NOT NULL");
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return;
        QHash<QByteArray, qint64> visti;
        const qint64 adesso = m_tempo.elapsed();
        QList<QByteArray> daFinire;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const QByteArray chi = QByteArray(PQgetvalue(r.get(), i, 0)) + ' ' + PQgetvalue(r.get(), i, 1);
            const qint64 da = m_visti.value(chi, adesso);
            visti.insert(chi, da);
            if (adesso - da >= m_limite) daFinire.append(QByteArray(PQgetvalue(r.get(), i, 0)));
        }
        m_visti = visti;
        for (const QByteArray &pid : daFinire) {
            const QByteArray sql = "SELECT pg_terminate_backend(" + QByteArray::number(pid.toLongLong()) + ")";
            // A role that may not end another's session leaves it to the network's bounds.
            const Result fine = s.esegui(sql.constData());
            if (PQresultStatus(fine.get()) == PGRES_TUPLES_OK && PQntuples(fine.get()) == 1 && PQgetvalue(fine.get(), 0, 0)[0] == 't')
                logFailure(QStringLiteral("Sessione %1 ferma da oltre %2 ms nell'invio di righe alla sua postazione: chiusa")
                               .arg(QString::fromLatin1(pid))
                               .arg(m_limite));
        }
    }

private:
    qint64 m_limite;
    QElapsedTimer m_tempo;
    QHash<QByteArray, qint64> m_visti; // pid and statement start -> when first seen stuck
};

} // namespace

// The statement that met the row is run again in a read-committed transaction of its own,
// which the server keeps nothing for but the wait itself, then rolled back: when it gets the
// row (or fails otherwise), the action's next attempt runs in a fresh serializable transaction.
// Waited in slices, so that a holder stuck sending rows to a stopped workstation is ended at
// the idle bound (ScrittoriFermi).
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
    ScrittoriFermi fermi(m_session.attesa.transazioneInattiva);
    const MotivoAttesa prima = m_session.motivo;
    m_session.motivo = MotivoAttesa::Postazione;
    // One wait for the window, however many slices: its count goes on from slice to slice.
    db::Attesa visibile(MotivoAttesa::Postazione);
    visibile.diLaSubito();
    const auto ripristina = qScopeGuard([&] { m_session.motivo = prima; });
    for (bool primaFetta = true;; primaFetta = false) {
        const qint64 resto = restoMs - (tempo.elapsed() - (detail::tempoFermoProprio() - fermo));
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
        fermi.controlla(m_session);
    }
}

QString PostgresEngine::chiTieneIDati(qint64 secondi) const
{
    return QStringLiteral("Un'altra postazione tiene occupati gli stessi dati da %1 %2 (sta completando un'operazione "
                          "lunga, oppure si è fermata e il server la sta scollegando)")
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
