/*
 * Turns a cell's value into the whole number a key holds, decided by its QVariant type: signed
 * integers and bool pass as they are, unsigned ones only up to qint64's largest value, doubles
 * only when fraction-free and below 2^53 in size, and texts or byte arrays only when their
 * characters pass the plain-digits check in testoIntero.
 */
#include "Chiave.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// Past 2^53 a double no longer holds every integer.
constexpr double kInteriEsatti = 9007199254740992.0;

bool testoIntero(const QString &s, qint64 &out)
{
    const qsizetype inizio = s.startsWith(u'-') ? 1 : 0;
    // The sign is skipped before counting; at most 16 digits means every accepted text is below
    // 10^16, so toLongLong cannot overflow; "" and "-" alone are refused.
    if (s.size() == inizio || s.size() - inizio > 16) return false;
    // A leading zero is refused unless it is the whole number: "07" fails, "0" passes.
    if (s.at(inizio) == u'0' && s.size() > inizio + 1) return false;
    for (qsizetype i = inizio; i < s.size(); ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9') return false;
    // "-0" passes the digit checks above but is refused, so each accepted number has one written
    // form.
    if (s == QLatin1String("-0")) return false;
    bool ok = false;
    out = s.toLongLong(&ok);
    return ok;
}

} // namespace

bool chiaveIntera(const QVariant &v, qint64 &out)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        out = v.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return false;
        out = qint64(u);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The negated comparison also refuses NaN: 7.0 gives 7, 7.5 fails, 1e16 fails.
        if (!(std::fabs(d) < kInteriEsatti) || d != std::floor(d)) return false;
        out = qint64(d);
        return true;
    }
    case QMetaType::QString:
        return testoIntero(v.toString(), out);
    case QMetaType::QByteArray:
        // Bytes are read as Latin-1, so any byte that is not an ASCII digit fails the digit check.
        return testoIntero(QString::fromLatin1(v.toByteArray()), out);
    default:
        return false;
    }
}

} // namespace db
