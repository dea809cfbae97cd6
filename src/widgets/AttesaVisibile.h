// The window side of the archive's waits (`db/Attesa.h`): while the program's thread waits on
// the archive, the pointer is busy from the first moment, the windows keep painting, and after a
// couple of seconds a note says what the program waits for and since when, centred on the window
// that waits (the modal one in front, else the active one) and whole on its screen, following that
// window if the window system places it meanwhile, sized once for its longest count so that
// nothing in it moves while it counts; where the wait can be ended (`db::attesaAnnullabile`) the
// note offers "Annulla", which ends it with nothing stored (`db::richiediFineAttesa`). The note's
// window belongs to the modal window in front (its transient child), so the toolkit gives it the
// window system's click whichever window waits and however it was opened (a detail opened with
// exec() over a list opened so); it takes neither focus nor activation.
// Nothing of the program's own runs inside an action's wait but the painting of its windows and
// the note: the user's clicks, keys and wheel given meanwhile, to any window the program had on
// screen when the wait began, are dropped but on the note (the busy pointer says that the windows
// do not take them; held, they would act after the wait on whatever was then under them), the ×
// of a window too, while a window the program shows during the wait takes its input. A press a
// window took before the wait is ended, not cut in two: its release reaches the window, and the
// control is told the press ended without acting on it (a button put up, a release far outside
// it), so no scroll bar, button or drag goes on by itself after the wait. What the window system
// asks during the wait and the program acts on (activation, focus, a window given back from the
// taskbar) is held and delivered once after it, as it then stands; a message box asked meanwhile
// (`Dialogs`) opens after the wait, a question is not asked. A timer that falls during the wait
// fires after it, as does a socket's or a pipe's notice (a program started earlier that ended
// meanwhile); a call the program queues (`dopoLAttesa`) runs after the wait.
// Qt gives no way to hold back a call queued with a bare QMetaObject::invokeMethod or
// QTimer::singleShot(0) once the loop delivers it (the queued call cannot be copied, and only a
// nested loop keeps the windows painting): the program queues its own calls with dopoLAttesa
// (the check script.chiamate finds any queued another way).
#pragma once

#include "db/Attesa.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace ui {

// Installs it for the program's thread (the program does at start; the form tests that need it).
void installaAttesaVisibile();
// Takes it away (the tests that installed it).
void rimuoviAttesaVisibile();

// The note shown after this long, in milliseconds.
constexpr int kAvvisoAttesaMs = 2000;

// The note's words for a wait of `secondi` seconds.
QString testoAttesa(db::MotivoAttesa motivo, int secondi);

// `finestra` could not be painted during the wait (it asked the archive): painted again after it.
void ridipingiDopoAttesa(QWidget *finestra);

// Queues `f` on `contesto`'s thread as QMetaObject::invokeMethod does, but never runs it inside a
// wait on the archive: delivered during one, it is queued again when that wait ends, so it runs
// once the action is over. Dropped with `contesto`.
void dopoLAttesa(QObject *contesto, std::function<void()> f);

// The note while one is shown, else null (for the tests).
QWidget *avvisoAttesa();

} // namespace ui
