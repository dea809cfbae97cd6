// `CaselleRicerca`: the search boxes of the lists' own panels. `tastoRicerca` their keys,
// `PannelloRicerca` their laying (captions above; `posa` gives the caption back), and
// `applicaFiltro(lista, q, filtro)` the filter a search builds set on the list: a box holding no
// date or no number is said under "Messaggio di avviso" with the focus put in it, a filter the
// dataset refuses under "Messaggio di errore"; either way the filter in force stays. Every document
// list and the invoice finder search through it.
#pragma once
// The search boxes of a list's own search panel (the document lists, the calendar, the
// seizures): the boxes laid with their captions, and how they answer their keys.
#include <QList>
#include <QString>

#include <functional>

class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace db {
class Query;
}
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
    bool giuDalleDate = true;         // ... from a date box too
    bool biancoSenzaFuoco = false;    // a box left is styled white (else its style is dropped)
};

// One event of `watched` when it is one of `caselle` (the boxes in walking order): the aqua of
// the focused box, Enter, Down and Up through the boxes (a choice keeps Down and Up for its
// list), Escape empties a date box and moves to `dopoEscape`, Backspace/Delete empties a choice;
// `cerca` is the list's search. True when the key was taken; otherwise the event goes on.
bool tastoRicerca(const QList<QWidget *> &caselle, QObject *watched, QEvent *e, const TastiRicerca &tasti,
                  QWidget *dopoEscape, const std::function<void()> &cerca);

// The boxes' filter `filtro` set on the list's `q`. A box holding no date or no number
// (`errore`, the box named `casella`) is said with the focus put there, and a filter the
// dataset refuses is said too: either way the filter in force stays and false is returned.
bool applicaFiltro(QWidget *lista, db::Query *q, const QString &filtro, const QString &errore, const QString &casella);
template <class Filtro>
bool applicaFiltro(QWidget *lista, db::Query *q, const Filtro &f)
{
    return applicaFiltro(lista, q, f.filtro, f.errore, f.casella);
}

// The boxes of a search panel on the grid `griglia` of `gruppo`, each with its caption above it
// (row `riga` of boxes takes the grid's rows 2*riga and 2*riga+1), watched by `filtro` and listed
// in `caselle` in the order they are laid, which is the order the keys walk.
class PannelloRicerca {
public:
    PannelloRicerca(QWidget *gruppo, QGridLayout *griglia, QObject *filtro, QList<QWidget *> &caselle)
        : m_gruppo(gruppo), m_griglia(griglia), m_filtro(filtro), m_caselle(caselle)
    {
    }
    // The caption laid above the box is returned.
    QLabel *posa(QWidget *casella, const QString &etichetta, int riga, int colonna) const;
    // A text box and a date box named `nome`, laid as above.
    QLineEdit *casella(const char *nome, const char *etichetta, int riga, int colonna) const;
    ui::MaskedDateEdit *data(const char *nome, const char *etichetta, int riga, int colonna) const;

private:
    QWidget *m_gruppo;
    QGridLayout *m_griglia;
    QObject *m_filtro;
    QList<QWidget *> &m_caselle;
};

} // namespace forms
