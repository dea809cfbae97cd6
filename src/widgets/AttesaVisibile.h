// The window side of the archive's waits (`db/Attesa.h`): while the program's thread waits on
// the archive, the pointer is busy from the first moment, the windows keep painting (events
// other than the user's input are handled), and after a couple of seconds a note over the
// active window says what the program waits for and since when. The user's clicks and keys
// are kept for after the wait, as before: nothing the user does runs in the middle of a
// statement.
#pragma once

#include "db/Attesa.h"

#include <QString>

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

// The note while one is shown, else null (for the tests).
QWidget *avvisoAttesa();

} // namespace ui
