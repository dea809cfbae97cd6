#pragma once
// How many errors `ui::showError` (and so `reportDbError`) has shown in this process: a form
// tells a save the archive refused (its error shown) from one its own checks stopped (their
// messages are no errors) or the user ended while it waited ("Annulla": told as information).
#include <QtGlobal>

namespace ui {

quint64 erroriMostrati();

} // namespace ui
