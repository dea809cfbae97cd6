// The PostgreSQL engine's transaction and its locks: the BEGIN with the locks the last attempt
// found held, the turn of the key-reading transactions, the numberings' locks, the rows held.
#include "PostgresInterno.h"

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
        if (sql == QLatin1String("ROLLBACK")) m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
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
        if (fine) m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
        throw;
    }
    if (fine) {
        m_session.inTransaction = m_session.wrote = m_session.turnoPreso = false;
    } else if (m_session.inTransaction && (sql.contains(u';') || !writesNothing(sql.trimmed().toUpper().toUtf8().constData()))) {
        m_session.wrote = true;
    }
}

// The BEGIN, with the locks the last attempt found held: the turn before the numbering, so
// that two workstations never wait for each other crosswise, and each in one mode for the
// whole transaction (never shared, then alone). LOCK TABLE takes no snapshot: the
// transaction's reads begin after the wait, with the holder's commit in them. Waited for
// within the lock bound; past it the BEGIN is refused as Busy and nothing stays open.
void PostgresEngine::iniziaTransazione()
{
    QString testo = beginTransactionSql();
    const bool turno = m_daSola || m_attendiTurno;
    if (turno) testo += QStringLiteral("; LOCK TABLE pella_blocchi.turno IN %1 MODE").arg(m_daSola ? u"EXCLUSIVE" : u"SHARE");
    if (!m_numerazioneOccupata.isEmpty())
        testo += QStringLiteral("; LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tabellaNumerazione(m_numerazioneOccupata));
    const bool blocchi = testo.size() != beginTransactionSql().size();
    m_daSola = m_attendiTurno = false;
    m_numerazioneOccupata.clear();
    try {
        m_session.motivo = blocchi ? MotivoAttesa::Postazione : MotivoAttesa::Server;
        runScript(testo);
        m_session.motivo = MotivoAttesa::Server;
    } catch (const DbError &) {
        m_session.motivo = MotivoAttesa::Server;
        // The BEGIN was taken and a lock refused: the transaction it opened ends here.
        if (blocchi && !m_session.broken && m_session.conn && PQstatus(m_session.conn) == CONNECTION_OK) {
            try {
                runScript(QStringLiteral("ROLLBACK"));
            } catch (const DbError &) {
            }
        }
        throw;
    }
    m_session.inTransaction = true;
    m_session.wrote = false;
    m_session.turnoPreso = turno;
}

// The table whose lock queues the numberings of `name`: one of sixteen, by a hash of the
// name; two names on one table only queue behind each other.
QString PostgresEngine::tabellaNumerazione(const QString &name)
{
    quint32 h = 2166136261u;
    for (const char c : name.toLower().toUtf8()) h = (h ^ quint8(c)) * 16777619u;
    return QStringLiteral("pella_blocchi.numerazione_%1").arg(h % 16);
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
// table pella_blocchi.turno: all of them share it, taken without waiting in the same round
// trip as the planner's setting, so none waits for another. One that others' work cancelled
// again and again (`prossimaDaSola`) takes it alone with its next BEGIN, waiting for the
// transactions that share it to end, so that its attempt has no serializable transaction
// beside it to collide with; meanwhile the others find the lock not free (the server puts a
// shared request behind a waiting one alone) and give way before they read anything, their
// next BEGIN waiting for their turn. Not waited for here: the transaction's snapshot is
// taken, it would predate the commit it waited for.
void PostgresEngine::entraPerChiave(bool turno)
{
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
// snapshot, taken at its first statement, would predate the holder's commit, so the server
// would cancel it once it got the lock, and with several workstations numbering it would wait
// and be cancelled again at every attempt until inTransaction gave up. It gives up at once as
// a conflict instead; the attempt that follows waits for that lock with its BEGIN, before its
// snapshot, so it reads after the holder's commit. Numbers never repeat either way: the
// serializable transaction guards them.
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
