// `main`: single instance through `SingleInstance` (a `QLockFile` named "Pellavantoria" in the
// user's runtime folder; a stale lock of a dead process is taken over), the splash with the printer
// check (`Workstation::hasPrinter`, CUPS through Qt; `./run` sets up a PDF printer when there is
// none), `CreaForms` (the main window, the data module, then every form the registry holds, in the
// fixed order, reachable by its global pointer), the event loop. The form libraries
// (`pella_settings`, `pella_masterdata`, `pella_accounting`, `pella_mail`, `pella_einvoice`,
// `pella_sales`, `pella_operations`) are linked whole into `pella_app`: a form unit is reached only
// through the registry it joins at static initialisation. The start-up is also queued once the loop
// runs, because without a window manager the main window is never "activated".
//
// A failed pass is shown once. It does not run again at the next activation (closing its message
// box re-activates the window, which would show it again for ever): the window stays usable with
// the functions that need a database disabled (`impostaFunzioniArchivio`; buttons that wait for an
// unbuilt form carry the property `inAttesa`, those that need no database `senzaArchivio`), and
// "Lavora in Rete" runs the whole pass again once the chosen file has opened. On a database in use,
// "Lavora in Rete" opens the chosen file first and only then remembers it; on failure the program
// goes back to the database it was using.
//
// "Lavora in Rete" (`scegliArchivio`): a choice (`Dialogs::choose`) between "File dell'archivio"
// (the file chooser) and "Server PostgreSQL" (`Dialogs::inputFields` with Server, Porta, Database,
// Utente, proposed from the server in use or localhost/5432/pellavantoria/$USER; an empty server or
// database or a port outside 1-65535 is refused with a message). The address written to
// `percorso.txt` and shown in `Memo1` is `db::serverAddressText`. A server address in
// `percorso.txt` opens at start-up like a file (no existence check); for it `SQLAggio.sql` and
// `PercorsoArchivioMdb` are beside the program (`cartellaArchivio`). `stampa` opens a server
// address given as its database.
//
// `SQLAggio.sql` is applied by the service `aggiornamento::applica` (`data/services/
// AggiornamentoArchivio.h`): whole or not at all, never twice; the main window shows its message
// once the transaction is over and the start-up goes on.
//
// An error while the forms are created (`CreaFormsSegnalando`) is shown and the program exits with
// code 1. Qt's Italian texts (`qt6-translations-l10n`) are loaded at start-up.
#pragma once
#include <QApplication>

// The application object. An error that escapes an event handler (a database error most of
// all) is shown to the user with its text instead of ending the program.
class PellaApplication : public QApplication {
public:
    PellaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
