#pragma once
// How every window of the program is shown, whoever shows it:
// - it opens inside the available part of its screen (a window laid out wider or taller than a
//   1024x768 screen is shrunk to it, down to its minimum size, and moved inside), and never
//   smaller than its contents need, so that no caption is cut;
// - shown again, it opens where it was when last hidden (where it first opened, or where the
//   user moved it), the same every time, whatever other windows are open;
// - once hidden, the keyboard goes back to the window that was active when it was shown (the
//   list the user opened an editor from), not to the main window that owns every form.
// Installed once on the application.
class QWidget;

namespace ui {

void installaFinestre();

// The window placed inside the available part of its screen, frame included.
void adattaAlloSchermo(QWidget *finestra);

} // namespace ui
