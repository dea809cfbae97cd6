/*
 * Registers netto_riga on the connection's engine: three arguments, each converted from double to
 * Decimale, returning NettoRiga as a double.
 */
#include "RigheSql.h"

#include "Decimale.h"
#include "LineArithmetic.h"
#include "db/FunzioniProgramma.h"

namespace common {

namespace {

double nettoRiga(const double *n)
{
    return NettoRiga(Decimale::daDouble(n[0]), Decimale::daDouble(n[1]), Decimale::daDouble(n[2])).toDouble();
}

} // namespace

void definisciNettoRiga(db::Connection &c) { db::definisciFunzione(c, "netto_riga", 3, &nettoRiga); }

} // namespace common
