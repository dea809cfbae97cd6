#pragma once
// The purchases' list opened as its form opens it, a page at a time: the first row it shows and
// the plans of the statements it ran.
#include "db/Query.h"
#include "support/PianiIstruzioni.h"

#include <QStringList>

inline QStringList primaPaginaAcquisti(db::Connection &c, qint64 *primo)
{
    testing_support::IstruzioniOsservate osservate;
    db::Query q(&c);
    q.setLetturaAPagine(true);
    q.setSql("SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by DataRegistrazione");
    q.open();
    osservate.ferma();
    *primo = q.fieldByName("ID").asLargeInt();
    return osservate.piani(c);
}
