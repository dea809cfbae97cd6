#pragma once
// One grid's columns as the layouts' table (griglie) keeps them: what the grid layouts hand to
// the writer of a new workstation's rows, and what that writer stores.
#include <QString>

namespace common {

struct ColonneGriglia {
    QString chiave; // the grid's key (NomeGriglia)
    QString campi, larghezze, titoli; // "|"-terminated lists
    int colonne = 0;
};

} // namespace common
