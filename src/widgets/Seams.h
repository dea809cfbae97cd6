// Help: `ui::apriGuida(contesto)` opens the help page beside the program (`aiuto/index.html`) as a
// file address with the fragment `#contestoN` through the `Launcher` seam; a missing page is
// reported. F1 anywhere opens the help at the context of the window's `helpContext` property (an
// application-wide event filter, `ui::installaTastoGuida`). Every list and detail, the single-table
// forms (`TabellaSingola`) and the "Tipologie" hub carry the property (0 where they have no
// context: F1 then opens the start page, not the main window's page). `help/index.html` holds one
// anchor per context, headed with the captions of its windows (a test checks every window).
#pragma once
class QFileDialog;
// The program's doors to the world: dialogs, other programs, the clock and the workstation.
// Each is an interface with one installed instance; tests install scripted doubles
// (tests/support) so that nothing blocks on a modal window or depends on the machine.
#include "core/Clock.h"
#include "core/Workstation.h"

#include <QDateTime>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace ui {

// Asked for while the program waits on the archive (by a handler the wait lets run, a window's
// painting), none opens inside the wait: a message opens after it, a question, a chooser or an
// input box is taken as cancelled without being asked (`instance()`; AttesaVisibile.h).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box; returns the button pressed.
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &caption,
                                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // File and folder choosers: an empty text when the user cancels.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    // As saveFile, without the chooser's own question on an existing file: for callers that ask
    // their own, so that the user is asked once.
    virtual QString saveFileNoConfirm(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
    {
        return saveFile(parent, caption, dir, filter);
    }
    virtual QString folder(QWidget *parent, const QString &caption, const QString &dir) = 0;
    // An input box: false when cancelled; `value` holds the initial text and the answer.
    virtual bool inputText(QWidget *parent, const QString &caption, const QString &prompt, QString &value,
                           bool password = false) = 0;
    // A choice among a few options, one of them marked at first: the index chosen, -1 when
    // cancelled. The real dialog shows them as radio buttons with OK and Annulla.
    virtual int choose(QWidget *parent, const QString &caption, const QString &prompt, const QStringList &options,
                       int current);
    // A small form of text boxes, one per label: false when cancelled; `values` holds the initial
    // texts and, on OK, the answers (as many as the labels).
    virtual bool inputFields(QWidget *parent, const QString &caption, const QString &prompt, const QStringList &labels,
                             QStringList &values);
    // The printer's dialog on `printer` (its printer, copies, pages): false when cancelled.
    virtual bool printSetup(QWidget *parent, const QString &caption, QPrinter *printer);

    static Dialogs &instance();
    static void setInstance(Dialogs *d); // nullptr restores the real dialogs
};

// Shorthands over Dialogs::instance(). An error whose text is the refusal of a wait the user
// ended with the note's "Annulla" (`db::messaggioAttesaAnnullata`) is his own request, not an
// error: told as information (annullamentoRichiesto), and not counted by `erroriMostrati`.
void showInformation(const QString &text, const QString &caption, QWidget *parent = nullptr);
void showWarning(const QString &text, const QString &caption, QWidget *parent = nullptr);
void showError(const QString &text, const QString &caption, QWidget *parent = nullptr);
// When `text` is the refusal of a wait the user ended ("Annulla"), tells him once, as
// information, what that did (messaggioAnnullamento) and is true; else false, nothing shown.
bool annullamentoRichiesto(const QString &text, QWidget *parent = nullptr);
// What the user reads after ending a wait with "Annulla".
QString messaggioAnnullamento();
bool askYesNo(const QString &text, const QString &caption, QWidget *parent = nullptr);
// Opens the program's help (its pages beside the program) at a form's context, as a file
// address with the fragment "#contestoN" kept; a missing help page is reported.
void apriGuida(int contesto);
// F1 in any window opens the help at the context of that window (its "helpContext" property,
// or its nearest parent's), as its "Aiuto" button does. Installed once on the application.
void installaTastoGuida();
// Makes Italian the default locale (calendar, dates, numbers) and loads Qt's Italian texts (file
// chooser, print dialog, context menus) when installed.
void caricaTraduzioniItaliane();
// Qt's file chooser writes its "Data di modifica" column in the system's language (English on
// most servers): this makes it write the dates as the rest of the program does.
void dateItalianeNelDialogo(QFileDialog &dialogo);

// How a program started through the `Launcher` ended.
struct FineProgramma {
    bool avviato = false;  // false: it could not be started
    bool segnale = false;  // ended by a signal (killed by the system or by someone, or crashed)
    int codice = 0;        // its exit code, or the signal's number
    QString messaggi;      // what it wrote on its standard error
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program; with `wait` blocks until it ends and gives its exit code.
    // False when it could not be started (or, waiting, when it crashed).
    virtual bool start(const QString &program, const QStringList &args, bool wait, int *exitCode = nullptr) = 0;
    // Starts a program and waits for its end: how it ended. `ingresso` is what it reads on its
    // standard input (then closed): what must not be on its command line, which every account of
    // the computer can read.
    virtual FineProgramma esegui(const QString &program, const QStringList &args, const QByteArray &ingresso) = 0;
    // Starts a program without waiting for it, `ingresso` on its standard input as `esegui`;
    // `allaFine` runs on this thread, from the event loop, when it ends. False when it could not
    // be started. A program still running when this one ends goes on by itself.
    virtual bool avvia(const QString &program, const QStringList &args, const QByteArray &ingresso,
                       std::function<void(const FineProgramma &)> allaFine) = 0;
    // Opens a file, folder or web address with the desktop's handler.
    virtual bool open(const QString &pathOrUrl) = 0;

    static Launcher &instance();
    static void setInstance(Launcher *l);
};

// The clock and the workstation live in the core, so that services without widgets use them too.
using core::Clock;
using core::Workstation;

// Installs the workstation of the running program, with the printer check of the GUI libraries.
void installaPostazioneReale();

} // namespace ui
