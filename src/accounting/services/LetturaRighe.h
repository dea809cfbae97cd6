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
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace contabilita {

// Runs `perRiga(const db::EngineStatement &)` for each row of `accessSql`, its parameters bound
// to `parametri`. Throws DbError.
template <class PerRiga>
void perOgniRiga(db::Connection &c, const QString &accessSql, const db::Params &parametri, PerRiga &&perRiga)
{
    const std::unique_ptr<db::EngineStatement> st = c.engine().prepare(c.translate(accessSql));
    for (const db::Param &p : parametri) st->bind(p.name, p.value);
    while (st->step()) perRiga(*st);
}

// The same for a period's rows: :dal and :al bound to the period's bounds and the other
// parameters to `altri`. Throws DbError.
template <class PerRiga>
void perOgniRiga(db::Connection &c, const QString &accessSql, const QDateTime &dal, const QDateTime &al, PerRiga &&perRiga,
                 const db::Params &altri = {})
{
    db::Params parametri{{QStringLiteral(":dal"), dal}, {QStringLiteral(":al"), al}};
    parametri.append(altri);
    perOgniRiga(c, accessSql, parametri, std::forward<PerRiga>(perRiga));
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
    using common::Decimale;
    // The division common::PrezzoUnitarioDaTotale makes (amount × 100 / (100 + rate), to 4
    // decimals), made here in exact decimals: the same figure whenever the amount, the rate and
    // the result come back whole from a double, as every amount the program stores does;
    // otherwise through that function's doubles.
    const bool conAliquota = aliquota.segno() > 0;
    Decimale netto = Decimale::dividi(conAliquota ? importo * Decimale(100) : importo, conAliquota ? Decimale(100) + aliquota : Decimale(1), 4);
    if (!importo.tornaDalDouble() || !aliquota.tornaDalDouble() || !netto.tornaDalDouble())
        netto = Decimale::daDouble(common::PrezzoUnitarioDaTotale(1, importo.toDouble(), aliquota.toDouble(), 0, 0, 0, 0)).arrotonda(4);
    return {netto, common::ImpostaSu(netto, aliquota).centesimi()};
}

// A source row's key (document, VAT code, account), as r.value(col).toLongLong() gives it.
inline qint64 chiave(const db::EngineStatement::Number &n, const db::EngineStatement &r, int col)
{
    if (n.kind == db::EngineStatement::Number::Integer) return n.integer;
    return n.kind == db::EngineStatement::Number::Null ? 0 : r.value(col).toLongLong();
}
inline qint64 chiave(const db::EngineStatement &r, int col) { return chiave(r.number(col), r, col); }

// A value of at most four decimals below 10^9 (every amount, price, quantity and discount the
// program stores) as a whole count of 10^-4, the value Decimale::daDouble gives it; null is 0.
// False for any other value.
inline bool quattroDecimali(const db::EngineStatement::Number &n, qint64 &unita)
{
    using Numero = db::EngineStatement::Number;
    switch (n.kind) {
    case Numero::Null: unita = 0; return true;
    case Numero::Integer:
        // Below 10^9 as a real is: three such factors multiplied stay far within 128 bits.
        if (n.integer <= -1000000000LL || n.integer >= 1000000000LL) return false;
        unita = n.integer * 10000;
        return true;
    case Numero::Real: {
        if (!(std::fabs(n.real) < 1e9)) return false;
        const double scalato = std::nearbyint(n.real * 1e4);
        if (scalato / 1e4 != n.real) return false;
        unita = qint64(scalato);
        return true;
    }
    default: return false;
    }
}

// Amounts summed exactly, for loops over a year's rows. A stored amount and a sales row's net
// (quantity by price less the discount, as common::NettoRiga) of values of four decimals are
// counted as a whole number of 10^-14 in 128 bits; any other value as a Decimale. The total is the
// same exact figure as the rows' Decimale summed, without a Decimale for each row.
class SommaEsatta {
public:
    using Numero = db::EngineStatement::Number;
    // The amount `n`, read at column `col`.
    void aggiungi(const Numero &n, const db::EngineStatement &r, int col)
    {
        qint64 u = 0;
        if (quattroDecimali(n, u)) somma(i128(u) * kUnitaPerQuattro);
        else m_resto += decimale(n, r, col);
    }
    // The net of quantity, price and discount `n[0..2]`, read at columns `col` to `col` + 2.
    void aggiungiNetto(const Numero *n, const db::EngineStatement &r, int col)
    {
        qint64 q = 0, p = 0, s = 0;
        if (!quattroDecimali(n[0], q) || !quattroDecimali(n[1], p) || !quattroDecimali(n[2], s)) {
            m_resto += common::NettoRiga(decimale(n[0], r, col), decimale(n[1], r, col + 1), decimale(n[2], r, col + 2));
            return;
        }
        // q·p less s% of it is (q × p) × (10^6 - s) in units of 10^-14 (each factor in 10^-4);
        // nothing when a discount of 100 or more takes it all, the whole product without one.
        if (q == 0 || p == 0 || s >= 1000000) return;
        somma(i128(q) * p * (s > 0 ? 1000000 - s : 1000000));
    }
    common::Decimale totale() const { return m_resto + inDecimale(m_unita); }

private:
    using i128 = __int128;
    static constexpr i128 kUnitaPerQuattro = 10000000000; // 10^-4 in units of 10^-14
    static constexpr qint64 kCento = 100000000000000;      // 10^14
    static constexpr i128 kMassimo64 = std::numeric_limits<qint64>::max();

    // A count of 10^-14 as a Decimale: at once within 64 bits (a sum below 92,233), else in three
    // parts each within 64 bits.
    static common::Decimale inDecimale(i128 u)
    {
        if (u >= -kMassimo64 && u <= kMassimo64) return common::Decimale::daScala(qint64(u), 14);
        const i128 alto = u / kCento;
        return common::Decimale(qint64(alto / kCento)) * common::Decimale(kCento) + common::Decimale(qint64(alto % kCento))
               + common::Decimale::daScala(qint64(u % kCento), 14);
    }
    void somma(i128 u)
    {
        i128 t = 0;
        if (__builtin_add_overflow(m_unita, u, &t)) {
            m_resto += inDecimale(m_unita);
            t = u;
        }
        m_unita = t;
    }

    i128 m_unita = 0;
    common::Decimale m_resto;
};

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
