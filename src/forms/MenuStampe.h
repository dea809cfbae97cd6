// `MenuStampe` (src/forms): what the print menus share (`StampaPersonale`, `StampaScadenziario`,
// `StampePrimaNota`, `StampaContabilita`): `pulsanteMenu` (caption beside the icon, as wide as its
// column), `posaInDueColonne`, and `stampaCodice` (`CodiceStampa` and `Tform_DB::Button2Click`).
#pragma once
// What the print menus share (staff, schedule, cash book, accounts): their buttons, laid two by
// two, each printing a report by its code.
#include <initializer_list>

class QGridLayout;
class QToolButton;
class QWidget;

namespace forms {

// A menu button: its caption beside its icon, as wide as its column.
QToolButton *pulsanteMenu(QWidget *parent, const char *nome, const char *testo, const char *icona);
// The buttons laid left to right, two a row, from the grid's first row.
void posaInDueColonne(QGridLayout *g, std::initializer_list<QToolButton *> pulsanti);
// The report `codice` printed through the data module.
void stampaCodice(int codice);

} // namespace forms
