#pragma once
// The search boxes of a list's own search panel (the document lists, the calendar, the
// seizures): how they answer their keys, and the boxes themselves.
#include <QList>

#include <functional>

class QEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace ui {
class MaskedDateEdit;
}

namespace forms {

// How the search boxes answer their keys.
struct TastiRicerca {
    bool invioCerca = false;          // Enter searches (else it goes to the next box)
    bool escapeCerca = true;          // a date box emptied with Escape searches at once
    bool evidenziaDate = true;        // the date boxes turn aqua with the focus too
    bool evidenziaConPalette = false; // the aqua is the box's base colour (else its style)
    bool giuAvanza = true;            // Down goes to the next box
    bool biancoSenzaFuoco = false;    // a box left is styled white (else its style is dropped)
};

// One event of `watched` when it is one of `caselle` (the boxes in walking order): the aqua of
// the focused box, Enter, Down and Up through the boxes (a choice keeps Down and Up for its
// list), Escape empties a date box and moves to `dopoEscape`, Backspace/Delete empties a choice;
// `cerca` is the list's search. True when the key was taken; otherwise the event goes on.
bool tastoRicerca(const QList<QWidget *> &caselle, QObject *watched, QEvent *e, const TastiRicerca &tasti,
                  QWidget *dopoEscape, const std::function<void()> &cerca);

// A search box and a date box named `nome`, in `gruppo`.
QLineEdit *casellaRicerca(QWidget *gruppo, const char *nome);
ui::MaskedDateEdit *dataRicerca(QWidget *gruppo, const char *nome);

} // namespace forms
