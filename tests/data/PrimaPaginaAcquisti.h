#pragma once
// A list opened as its form opens it, a page at a time: the first row it shows and the plans of
// the statements it ran.
#include "db/Query.h"
#include "support/PianiIstruzioni.h"

#include <QStringList>

inline QStringList primaPaginaElenco(db::Connection &c, const QString &sql, qint64 *primo)
{
    testing_support::IstruzioniOsservate osservate;
    db::Query q(&c);
    q.setLetturaAPagine(true);
    q.setSql(sql);
    q.open();
    osservate.ferma();
    *primo = q.fieldByName("ID").asLargeInt();
    return osservate.piani(c);
}

// The purchases' list.
inline QStringList primaPaginaAcquisti(db::Connection &c, qint64 *primo)
{
    return primaPaginaElenco(c, "SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by DataRegistrazione",
                             primo);
}
