// `aggiornamento` (`src/data/services`, `pella_data_services`): the one-shot update script
// `SQLAggio.sql` applied at start-up. `applica(conn, percorso, postazione, adesso)` takes the
// write lock (one transaction, `db::inTransaction`) before it reads the file, so that two
// workstations starting together apply it once: its SHA-256 is looked up in
// `AggiornamentiApplicati`; a new script is split on ";" (`db::AccessSql::splitScript`: quotes
// and comments respected), run statement by statement and recorded, all in that transaction. A
// script wrapped in `BEGIN; ... COMMIT;` is taken whole; any other transaction statement would
// end the transaction half way, so the script is refused. A refused script changes nothing: the
// statements before the failing one are rolled back with it and the file is kept, so that the
// corrected script (or the same one, once the database accepts it) runs whole at the next start.
// After the commit the file is deleted and the connection's metadata are read again (the
// schema may have changed). An empty script executes nothing and is deleted.
#pragma once
// The database update script found beside the archive, applied once and whole.
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace aggiornamento {

struct Esito {
    enum class Stato {
        Assente,      // no script: nothing done
        Applicato,    // run whole, recorded, file deleted (see `messaggio` when it could not be)
        GiaApplicato, // the same script was applied before: not run again, file deleted
        Rifiutato     // nothing applied, file kept; `messaggio` says why
    };
    Stato stato = Stato::Assente;
    // What to tell the user (caption "Messaggio di errore"); empty when there is nothing to say.
    QString messaggio;
};

// The script's path in the folder `cartella`.
QString percorsoScript(const QString &cartella);

// Applies the script at `percorso` (when it exists) on `c` in one transaction, recording it as
// applied by workstation `postazione` at `adesso`. Never throws a database error: a refusal is
// answered as `Rifiutato` with the database's text and the statement that failed.
Esito applica(db::Connection &c, const QString &percorso, const QString &postazione, const QDateTime &adesso);

} // namespace aggiornamento
