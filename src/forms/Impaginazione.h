#pragma once
// Small layout helpers the document editors and details share: rows moved between forms or laid
// in two columns, fields laid side by side, number-only boxes, icon-only buttons, a lookup's
// focus colour, a framed read-only text.
#include <QString>

class QEvent;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace ui {
class DBText;
}

namespace forms {

// The last row of a page's form moves into another form (a column or a group).
void spostaUltimaRiga(QWidget *pagina, QFormLayout *verso);
// The row `riga` of a form moves to the end of another form.
void spostaRiga(QFormLayout *da, int riga, QFormLayout *verso);
// A lookup painted aqua while it has the focus (`dentro`), white after.
void coloreFuoco(QWidget *w, bool dentro);
// The field's row gets a box that holds the field and what is laid beside it.
QHBoxLayout *rigaAccanto(QWidget *pagina, QWidget *campo);
// The box takes only a number: whole or with decimals ("." or ","), with or without a sign.
void soloNumeri(QLineEdit *e, bool decimali, bool negativi = true);
// An icon-only small button beside a field.
void piccolo(QToolButton *b);
// Backspace or Delete pressed.
bool tastoCancella(QEvent *e);
// Two empty form columns side by side in a new widget of `pagina` (returned), `sx` and `dx`.
QWidget *colonne(QWidget *pagina, QFormLayout *&sx, QFormLayout *&dx);

// Lays the rows of a detail's page (its form layout) in two columns side by side: the rows from
// `primaDestra` on go to the right one. The tab order stays that of the fields' creation.
void dueColonne(QWidget *pagina, int primaDestra);

// A read-only text of column `campo` of `source`, framed sunken, at least `larghezza` wide.
ui::DBText *testoIncassato(QWidget *parent, const char *nome, db::DataSource *source, const QString &campo, int larghezza);

} // namespace forms
