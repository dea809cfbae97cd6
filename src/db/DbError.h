// Errors: `DbError` carries an Italian sentence first (per SQLite code or SQLSTATE) and the
// engine's words after it (on the server the primary message and its detail, never the "LINE 1:
// ..." quote); the SQL statement is never in the message: `logStatement` writes it with the
// failure to the log (logging category `pella.db`, on standard error). Where the sentence says
// all there is to do (a conflict, a busy archive, a lost link, a full disk, libpq's own
// failures, and on the server every failure) the engine's words are only `detail()`, for the log
// and the benchmarks: libpq's and the server's English never reach the user. `Kind`: `Conflict` (run again), `Busy`, `ConnectionLost` (the
// server unreachable: refused whole, `nothingWritten()` when running it again is safe),
// `Interrotta` (stopped on the caller's request while it ran, the connection still usable).
//
// Errors: `DbError` (message in Italian where it is ours, the engine's text otherwise). Every
// engine failure is worded in one place, `engineMessage` (`SqliteEngine.cpp`, also for a failed
// open): keyed on the SQLite result code (busy/locked, read-only, file moved while open, corrupt,
// not a database, disk full, cannot open, I/O error, constraint: not null, unique, other), an
// Italian sentence says what happened and what to do, and the engine's text follows on the next
// line; other failures keep the engine's text alone. The application object catches errors that
// escape an event handler and shows them in a message box ("Messaggio di errore"), so a database
// error never ends the program.
#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A database failure that the caller did not expect to handle locally.
// Reaches the application's event filter, which shows the text to the user: an Italian sentence
// first, then the engine's own words as a detail. The statement itself is never in the text
// (the engine writes it to the log, category "pella.db").
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        // The server gave up this transaction because another workstation's one touched the same
        // data at the same moment (serialization failure, deadlock): everything it wrote is gone,
        // and running the whole operation again is safe.
        Conflict,
        // A lock was waited for longer than the bound, or the server was short of memory or
        // connections: nothing was written.
        Busy,
        // The link with the server broke, the server could not be reached, or it left a statement
        // unanswered past the bound (the statement cancelled, the link dropped): the server rolls
        // back the open transaction, so nothing of the action stays, unless this happened on its
        // COMMIT after writes (then the message says the outcome is unknown). The connection is
        // opened again at its next statement.
        ConnectionLost,
        // The caller's interruption callback (`Connection::setInterruzione`) asked to stop the
        // statement while it ran: the statement was stopped and the connection is usable.
        Interrotta,
    };
    explicit DbError(const QString &message, Kind kind = Kind::Other, const QString &detail = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail), m_kind(kind) {}
    // What the user reads: Italian, never the client library's English.
    const QString &message() const { return m_message; }
    // The engine's own words where the message leaves them out (a conflict, a lost link): for the
    // log and the benchmarks, never shown.
    const QString &detail() const { return m_detail; }
    Kind kind() const { return m_kind; }
    // A ConnectionLost found before the transaction had written anything (at its BEGIN, or while
    // it had only read): running the whole action again on a new connection is safe. False too
    // when the link could not be opened again (the server still down), or when the server left a
    // statement unanswered past the bound: running again would only wait once more.
    bool nothingWritten() const { return m_nothingWritten; }
    void setNothingWritten(bool v) { m_nothingWritten = v; }
    // A ConnectionLost on a COMMIT after writes: the server may have stored the transaction or
    // not (`messaggioEsitoIncerto`). What was posted in it is put back as before the post, and the
    // query that posted re-reads its row at its next action (`Query::esitoIncerto`).
    bool esitoIncerto() const { return m_esitoIncerto; }
    void setEsitoIncerto(bool v) { m_esitoIncerto = v; }
    // A Conflict thrown because a lock another workstation holds was found taken (a numbering,
    // the turn of one running alone): nothing collided, and the next attempt waits for that lock
    // before it begins instead of waiting a while at random.
    bool attesaBlocco() const { return m_attesaBlocco; }
    void setAttesaBlocco(bool v) { m_attesaBlocco = v; }

private:
    QString m_message;
    QString m_detail;
    Kind m_kind;
    bool m_nothingWritten = false;
    bool m_esitoIncerto = false;
    bool m_attesaBlocco = false;
};

// The message of an action refused because the server could not be reached.
inline QString messaggioServerIrraggiungibile()
{
    return QStringLiteral("Il server dell'archivio non è raggiungibile: l'operazione è stata annullata e nulla è stato "
                          "salvato. Controllare la rete e che il server sia acceso, poi riprovare: il programma si "
                          "ricollega da solo.");
}

// The same for a read refused (a list, a lookup): nothing was to be saved.
inline QString messaggioServerIrraggiungibileLettura()
{
    return QStringLiteral("Il server dell'archivio non è raggiungibile: i dati non sono stati letti. Controllare la rete e "
                          "che il server sia acceso, poi riprovare: il programma si ricollega da solo.");
}

// The message of an action refused because the server, with its link still open, gave no answer
// for `secondi` seconds: the statement was cancelled and the link dropped.
inline QString messaggioServerNonRisponde(int secondi)
{
    return QStringLiteral("Il server dell'archivio non risponde da %1 secondi: l'operazione è stata annullata e nulla è "
                          "stato salvato. Controllare la rete e il server, poi riprovare: il programma si ricollega da solo.")
        .arg(secondi);
}

// The same for a read.
inline QString messaggioServerNonRispondeLettura(int secondi)
{
    return QStringLiteral("Il server dell'archivio non risponde da %1 secondi: i dati non sono stati letti. Controllare la "
                          "rete e il server, poi riprovare: il programma si ricollega da solo.")
        .arg(secondi);
}

// The message of an action (or a read, `lettura`) whose session the server ended because this
// workstation stood still in the middle of it past the server's bound: the server was fine.
inline QString messaggioPostazioneFerma(bool lettura)
{
    return lettura ? QStringLiteral("Questa postazione è rimasta ferma troppo a lungo (il programma bloccato, il computer "
                                    "sospeso o sovraccarico) e il server dell'archivio ha chiuso il suo collegamento: i "
                                    "dati non sono stati letti. Riprovare: il programma si ricollega da solo.")
                   : QStringLiteral("Questa postazione è rimasta ferma troppo a lungo nel mezzo dell'operazione (il "
                                    "programma bloccato, il computer sospeso o sovraccarico) e il server dell'archivio ha "
                                    "chiuso il suo collegamento: l'operazione è stata annullata e nulla è stato salvato. "
                                    "Riprovare: il programma si ricollega da solo.");
}

// The same when the server ended the session for hearing nothing from this workstation past its
// bound, and the workstation saw no stop of its own: the link may have gone silent as well.
inline QString messaggioPostazioneSenzaNotizie(bool lettura)
{
    return lettura ? QStringLiteral("Il server dell'archivio non ha ricevuto nulla da questa postazione per troppo tempo (la "
                                    "rete interrotta, oppure il programma bloccato, il computer sospeso o sovraccarico) e ha "
                                    "chiuso il suo collegamento: i dati non sono stati letti. Controllare la rete, poi "
                                    "riprovare: il programma si ricollega da solo.")
                   : QStringLiteral("Il server dell'archivio non ha ricevuto nulla da questa postazione per troppo tempo nel "
                                    "mezzo dell'operazione (la rete interrotta, oppure il programma bloccato, il computer "
                                    "sospeso o sovraccarico) e ha chiuso il suo collegamento: l'operazione è stata annullata "
                                    "e nulla è stato salvato. Controllare la rete, poi riprovare: il programma si ricollega da solo.");
}

// The same for a session the server ended at a command: an administrator's, or another
// workstation's, whose work this one held up while it read nothing.
inline QString messaggioCollegamentoChiuso(bool lettura)
{
    return QStringLiteral("Il server dell'archivio ha chiuso il collegamento di questa postazione (su comando di chi lo "
                          "gestisce, oppure perché la postazione era ferma e tratteneva dati che altre postazioni "
                          "aspettavano): %1 Riprovare: il programma si ricollega da solo.")
        .arg(lettura ? QStringLiteral("i dati non sono stati letti.")
                     : QStringLiteral("l'operazione è stata annullata e nulla è stato salvato."));
}

// The message of an action whose link broke while its COMMIT was on its way: the server may have
// stored it or not.
inline QString messaggioEsitoIncerto()
{
    return QStringLiteral("Il collegamento con il server dell'archivio si è interrotto mentre l'operazione veniva "
                          "salvata: non è possibile sapere se è stata salvata. Controllare i dati prima di ripeterla.");
}

// The message of a connection the server refused for want of a free slot (too many clients).
inline QString messaggioServerPieno()
{
    return QStringLiteral("Il server non accetta altri collegamenti in questo momento: troppe postazioni o programmi sono già "
                          "collegati all'archivio. Riprovare tra qualche minuto; se si ripete, avvisare chi gestisce il server "
                          "(è stato raggiunto il numero massimo di collegamenti).");
}

// The message of a statement stopped on request while it ran (`DbError::Kind::Interrotta`): a
// read or a write, whose transaction the stop rolled back.
inline QString messaggioOperazioneInterrotta()
{
    return QStringLiteral("L'operazione sull'archivio è stata interrotta su richiesta prima della fine: nulla è stato "
                          "salvato. Ripeterla quando si vuole.");
}

} // namespace db
