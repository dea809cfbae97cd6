#pragma once
// Reading a period's source rows one at a time, as the engine gives them: the settlement and the
// balance read a year of a busy company (hundreds of thousands of rows) once, and keeping them
// whole as a dataset would cost only memory and time.
#include "db/Connection.h"
#include "db/Engine.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace contabilita {

// Runs `perRiga(const db::EngineStatement &)` for each row of `accessSql`, whose :dal and :al
// are bound to the period's bounds and the other parameters to `altri`. Throws DbError.
template <class PerRiga>
void perOgniRiga(db::Connection &c, const QString &accessSql, const QDateTime &dal, const QDateTime &al, PerRiga &&perRiga,
                 const db::Params &altri = {})
{
    const std::unique_ptr<db::EngineStatement> st = c.engine().prepare(c.translate(accessSql));
    st->bind(QStringLiteral(":dal"), dal);
    st->bind(QStringLiteral(":al"), al);
    for (const db::Param &p : altri) st->bind(p.name, p.value);
    while (st->step()) perRiga(*st);
}

} // namespace contabilita
