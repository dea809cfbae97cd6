#pragma once
// Reading a period's source rows one at a time, as the engine gives them: the settlement and the
// balance read a year of a busy company (hundreds of thousands of rows) once, and keeping them
// whole as a dataset would cost only memory and time.
#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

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

// A source row's amount or rate as an exact decimal, the same as Decimale::daVariant(r.value(col))
// gives, without building a QVariant for the numbers the engine hands over as numbers.
inline common::Decimale decimale(const db::EngineStatement::Number &n, const db::EngineStatement &r, int col)
{
    switch (n.kind) {
    case db::EngineStatement::Number::Null: return {};
    case db::EngineStatement::Number::Integer: return common::Decimale(n.integer);
    case db::EngineStatement::Number::Real: return common::Decimale::daDouble(n.real);
    default: return common::Decimale::daVariant(r.value(col));
    }
}
inline common::Decimale decimale(const db::EngineStatement &r, int col) { return decimale(r.number(col), r, col); }

// A source row's number (a rate) as a double, as decimale(r, col).toDouble() gives it: rows of one
// rate give the same double, so they can be told apart without building an exact decimal.
inline double numero(const db::EngineStatement::Number &n, const db::EngineStatement &r, int col)
{
    switch (n.kind) {
    case db::EngineStatement::Number::Null: return 0;
    case db::EngineStatement::Number::Integer: return double(n.integer);
    case db::EngineStatement::Number::Real: return n.real;
    default: return common::Decimale::daVariant(r.value(col)).toDouble();
    }
}
inline double numero(const db::EngineStatement &r, int col) { return numero(r.number(col), r, col); }

// A cash receipt's amount, VAT included, without its VAT at `aliquota` (above 0): the net to 4
// decimals and that net's VAT to the cent, as the settlement and the balance count receipts.
struct Scorporo {
    common::Decimale netto, iva;
};
inline Scorporo scorporo(const common::Decimale &importo, const common::Decimale &aliquota)
{
    const common::Decimale netto =
        common::Decimale::daDouble(common::PrezzoUnitarioDaTotale(1, importo.toDouble(), aliquota.toDouble(), 0, 0, 0, 0)).arrotonda(4);
    return {netto, common::ImpostaSu(netto, aliquota).centesimi()};
}

// A source row's key (document, VAT code, account), as r.value(col).toLongLong() gives it.
inline qint64 chiave(const db::EngineStatement::Number &n, const db::EngineStatement &r, int col)
{
    if (n.kind == db::EngineStatement::Number::Integer) return n.integer;
    return n.kind == db::EngineStatement::Number::Null ? 0 : r.value(col).toLongLong();
}
inline qint64 chiave(const db::EngineStatement &r, int col) { return chiave(r.number(col), r, col); }

// The positions of a statement's named parameters (written without their colon), found once: a
// statement run for each of many rows binds its values by position instead of searching every
// name again for every row. Throws DbError for a name the statement does not have.
inline std::vector<int> posizioniParametri(const db::EngineStatement &st, std::initializer_list<QStringView> nomi)
{
    std::vector<int> posizioni;
    for (const QStringView nome : nomi) {
        int trovata = 0;
        for (int i = 1, n = st.parameterCount(); i <= n && !trovata; ++i) {
            const QString p = st.parameterName(i);
            if (!p.isEmpty() && QStringView(p).mid(1).compare(nome, Qt::CaseInsensitive) == 0) trovata = i;
        }
        if (!trovata) throw db::DbError(QStringLiteral("Il parametro :%1 non compare nell'istruzione SQL").arg(nome));
        posizioni.push_back(trovata);
    }
    return posizioni;
}

} // namespace contabilita
