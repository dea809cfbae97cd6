// Money (`Decimale.h`, `Rounding.h`, `LineArithmetic.h`): `common::Decimale` is an exact decimal, a
// signed 128-bit integer count of 10^-scale units (scale 0 to 24), chosen over the IEEE 754 decimal
// library (`libintelrdfpmath-dev`) because the program's numbers are few-decimal amounts, 4-decimal
// prices, quantities, discounts and rates: a scaled integer holds their sums and products exactly
// with no rounding mode or context to carry, costs a few integer operations, and needs no package.
// A double (what the engines store) is taken at its shortest round-trip decimal (`daDouble`: the
// double 10.05 is 10.05), a typed number as typed (`daTesto`: digits, a sign, one point or comma;
// "NaN", "inf", exponents and "1,234.56" are refused); products keep every decimal (up to 24),
// rounding happens only where asked (`arrotonda`/`centesimi`, halves away from zero) and a division
// names its decimals (`dividi`). `Arrotonda2Decimali` rounds a double's decimal value (1.005 gives
// 1.01; the old 32-bit count of hundredths is gone), `TotaleRigaNetto`, `TotaleImpostaRiga`,
// `TotaleRigaIvato`, `ScontoRiga`, `PrezzoUnitarioDaTotale` (one division rounded to 4 decimals)
// and `PrezzoListinoDaNetto` compute in `Decimale` and return the double of the exact result;
// `NettoRiga`, `ImpostaSu`, `Scontato` give the exact values for sums over rows. A discount of 100%
// or more leaves 0 (never a negative net from a discount over 100%; the backward calculations give
// 0 rather than divide by zero). Money is still stored as the engine's number: what is stored is
// the double of the exact rounded value. A number typed into a numeric field (`Query`, any
// data-aware edit) is refused with a clear message when it is no number ("NaN", "inf", exponents,
// "1,234.56"; the Italian grouping "1.234,56" is read) or beyond 999,999,999.99 in magnitude: no
// office reaches it, a product of two such values keeps every cent in `Decimale`'s 128 bits,
// FatturaPA's amounts have room for it and a double holds each of its cents exactly. A typed date
// whose year has one digit or five ("1/1/5", "31/12/20255") is no date.
#pragma once
// Exact decimal numbers for money, prices, quantities, discounts and rates.
//
// A Decimale is a signed 128-bit integer count of units of 10^-scala (scala 0 to 24): 10.05 is
// 1005 at scala 2, a rate of 5.5 is 55 at scala 1. Sums and products are exact (a product keeps
// every decimal of both factors up to 24 decimals, far below anything a cent rounding can see);
// rounding happens only when asked (`arrotonda`), halves away from zero; a division names the
// decimals it keeps. A double is taken at its shortest round-trip decimal form (the double
// 10.05, which is 10.0499999..., becomes exactly 10.05), so a value read from the database is the
// value the user typed.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace common {

class Decimale {
public:
    constexpr Decimale() = default;
    Decimale(int intero) : m_m(intero) {}
    Decimale(qint64 intero) : m_m(intero) {}

    // The shortest decimal that reads back as `valore`. Throws db::DbError for NaN, infinities
    // and magnitudes of 10^26 or more, which no amount of this program reaches.
    static Decimale daDouble(double valore);
    // A database value: null and empty text are 0, numbers as daDouble, text as daTesto.
    // Throws db::DbError on a value that is no number.
    static Decimale daVariant(const QVariant &valore);
    // A number written with digits, an optional sign and one decimal point or comma ("12.50",
    // "-3", "0,5"); no thousands separators, exponents, spaces inside or words ("NaN", "inf").
    // Nothing when the text is not such a number or has more than 24 decimals or 26 digits.
    static std::optional<Decimale> daTesto(QStringView testo);
    // `mantissa` × 10^-scala.
    static Decimale daScala(qint64 mantissa, int scala);

    double toDouble() const;                   // the nearest double
    // True when the nearest double gives this value back with every decimal (daDouble(toDouble())
    // is this value): told without converting up to 15 significant digits, which a double
    // always keeps.
    bool tornaDalDouble() const;
    QString testo(int decimali = 2) const;     // rounded to `decimali`, point as separator: "11.06"
    QString testoEsatto() const;               // every decimal held, trailing zeros dropped: "1.005"

    // Rounded to `decimali` decimals (0 to 24), halves away from zero.
    Decimale arrotonda(int decimali) const;
    Decimale centesimi() const { return arrotonda(2); }
    // The count of cents, rounded as centesimi(). Throws db::DbError (importoAmmesso's message)
    // beyond massimoImporto: a count of cents never wraps.
    qint64 centesimiInteri() const;
    // The largest row, total or instalment: what a double keeps to the cent and the e-invoice
    // writes in its 15 characters, 999.999.999.999,99.
    static Decimale massimoImporto();
    // This amount when it is within ±massimoImporto(); else throws db::DbError with a message
    // that names the amount and says what to correct.
    const Decimale &importoAmmesso() const;
    // a / b rounded to `decimali`, halves away from zero; 0 when b is 0.
    static Decimale dividi(const Decimale &a, const Decimale &b, int decimali);
    // The percentage `percento` of this amount (this × percento / 100), exact.
    Decimale percento(const Decimale &percento) const;

    bool isZero() const { return m_m == 0; }
    int segno() const { return m_m > 0 ? 1 : m_m < 0 ? -1 : 0; }
    Decimale abs() const;

    Decimale operator-() const;
    Decimale &operator+=(const Decimale &b);
    Decimale &operator-=(const Decimale &b);
    Decimale &operator*=(const Decimale &b);
    friend Decimale operator+(Decimale a, const Decimale &b) { return a += b; }
    friend Decimale operator-(Decimale a, const Decimale &b) { return a -= b; }
    friend Decimale operator*(Decimale a, const Decimale &b) { return a *= b; }
    friend bool operator==(const Decimale &a, const Decimale &b) { return confronta(a, b) == 0; }
    friend bool operator!=(const Decimale &a, const Decimale &b) { return confronta(a, b) != 0; }
    friend bool operator<(const Decimale &a, const Decimale &b) { return confronta(a, b) < 0; }
    friend bool operator<=(const Decimale &a, const Decimale &b) { return confronta(a, b) <= 0; }
    friend bool operator>(const Decimale &a, const Decimale &b) { return confronta(a, b) > 0; }
    friend bool operator>=(const Decimale &a, const Decimale &b) { return confronta(a, b) >= 0; }
    static int confronta(const Decimale &a, const Decimale &b);

    static constexpr int ScalaMassima = 24;

private:
    __int128 m_m = 0; // the count of 10^-m_s
    int m_s = 0;

    void riduciScala(int scala); // rounds half away from zero to `scala` (< m_s)
};

} // namespace common
