/*
 * Registers on an SQLite connection a case-folding text collation, a table of scalar SQL functions
 * that behave like Access expression functions, and one aggregate that sums amounts in whole
 * cents. registerAccessFunctions walks kFunctions and creates each entry. Only entries marked as
 * needing the clock get the caller's std::function as user data, and all other entries are flagged
 * deterministic. Arguments are read through textArg, dateArg (canonical date text, then day-first)
 * and accessText (the Access display form). Results go back as UTF-8 text or canonical date text.
 * SQLite keeps only the clock pointer, so the function object must stay alive while the connection
 * can call acc_date or acc_now.
 */
#include "SqliteFunctions.h"
#include "DateTimeText.h"

#ifdef PELLA_SQLITE_EXTENSION
// Built into the loadable extension: engine calls go through the table the engine hands over.
#include <sqlite3ext.h>
// Declares the extern routine pointer that the sqlite3_* macros go through; it is defined in
// another translation unit of the extension.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include <QLocale>
#include <cmath>
#include <cstring>

namespace db {

namespace {

// ---------------------------------------------------------------- collation

int foldCompareUtf8(const char *a, int na, const char *b, int nb)
{
    // ASCII fast path; the first non-ASCII byte hands the whole pair to QString.
    const int n = na < nb ? na : nb;
    // Only the common length is compared byte by byte; a longer string that shares that prefix is
    // settled after the loop.
    for (int i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // If either byte has its high bit set, the whole of both strings is re-read as UTF-8 and
        // compared by compareNoCase. The ASCII bytes already found equal do not change that
        // result.
        if ((ca | cb) & 0x80) {
            return compareNoCase(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
        }
        // Only A-Z are folded, to a-z, so punctuation keeps its byte order against the lower-case
        // letters. For example, "_" (95) sorts before "A", which is folded to 97.
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (na == nb) return 0;
    // One is a prefix of the other; the rest may still be non-ASCII but the order is fixed.
    return na < nb ? -1 : 1;
}

// SQLite passes byte lengths and buffers that need not be NUL-terminated, so the lengths are
// forwarded as they are. The user-data pointer is not used.
int collationCallback(void *, int na, const void *a, int nb, const void *b)
{
    return foldCompareUtf8(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

// ---------------------------------------------------------------- value helpers

QString textArg(sqlite3_value *v)
{
    // sqlite3_value_text turns a number into its text form. sqlite3_value_bytes is called after
    // it, so it reports the UTF-8 length of that text. SQL NULL gives a null pointer, which
    // becomes a null QString.
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before u is destroyed when this function
    // returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A stored date is read arithmetically, with no time-zone conversion: these run for every row.
DateTimeValue dateArg(sqlite3_value *v)
{
    // SQL NULL yields a default DateTimeValue without trying to parse anything.
    if (isNull(v)) return {};
    const QString s = textArg(v);
    // The canonical form is tried first; the day-first reading is used only when the canonical one
    // fails.
    DateTimeValue dt = readCanonical(s);
    if (!dt.isValid()) dt = readDayFirst(s);
    return dt;
}

void resultDate(sqlite3_context *ctx, const DateTimeValue &dt)
{
    // An unparsable or missing date becomes SQL NULL, not empty text.
    if (!dt.isValid()) sqlite3_result_null(ctx);
    else resultText(ctx, canonicalText(dt));
}

QDateTime nowOf(sqlite3_context *ctx)
{
    // The user data is the clock passed at registration. When it is null or holds no callable, the
    // system's local current time is used.
    auto *fn = static_cast<const std::function<QDateTime()> *>(sqlite3_user_data(ctx));
    return (fn && *fn) ? (*fn)() : QDateTime::currentDateTime();
}

// The text Access gives a value in a "&" concatenation: null is empty, a date is shown
// day first, a floating number with the Italian decimal comma.
QString accessText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // A whole float below 1e15 is printed as an integer, so 3.0 gives "3". Any other float
        // gets 15 significant digits with the Italian comma and no group separators, so 1234.5
        // gives "1234,5".
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QLocale(QLocale::Italian).toString(d, 'g', 15).remove(QLocale(QLocale::Italian).groupSeparator());
    }
    default: {
        const QString s = textArg(v);
        // Only canonical text exactly 19 characters long is re-shown through displayText. Any
        // other text, including text that parses as a shorter canonical date, is returned
        // unchanged.
        if (looksCanonical(s) && s.size() == 19) {
            const DateTimeValue dt = readCanonical(s);
            if (dt.isValid()) return displayText(dt);
        }
        return s;
    }
    }
}

// ---------------------------------------------------------------- functions

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite calls like(pattern, text[, escape]).
    if (isNull(argv[0]) || isNull(argv[1])) {
        // A NULL pattern or NULL text makes LIKE yield NULL, not false.
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc;
    // The escape argument exists only in the three-argument form. A NULL escape means no escape,
    // and anything other than one character is an SQL error.
    if (argc == 3 && !isNull(argv[2])) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    // SQLite passes the pattern first, while likeMatch takes the text first, so argv[1] is the
    // text. A null QChar tells likeMatch there is no escape.
    sqlite3_result_int(ctx, likeMatch(textArg(argv[1]), textArg(argv[0]), esc) ? 1 : 0);
}

// Year(), Month() ... of a date; null for null or a text that is no date.
template <int (*part)(const DateTimeValue &)> void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A NULL argument, or text readable in neither date form, yields NULL.
    const DateTimeValue dt = dateArg(argv[0]);
    if (dt.isValid()) sqlite3_result_int(ctx, part(dt));
    else sqlite3_result_null(ctx);
}
// These extractors are template arguments of fnDatePart, one per registered date-part function.
int yearOf(const DateTimeValue &d) { return d.date.year(); }
int monthOf(const DateTimeValue &d) { return d.date.month(); }
int dayOf(const DateTimeValue &d) { return d.date.day(); }
int hourOf(const DateTimeValue &d) { return d.time.hour(); }
int minuteOf(const DateTimeValue &d) { return d.time.minute(); }

void fnIIf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The test reads the argument as a double, so text that SQLite cannot convert counts as 0 and
    // picks the third argument, as NULL does.
    const bool cond = !isNull(argv[0]) && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // With a single argument, a NULL value becomes the integer 0.
    if (!isNull(argv[0])) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else sqlite3_result_int(ctx, 0);
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The date is the clock's date at midnight.
    resultDate(ctx, DateTimeValue{nowOf(ctx).date(), QTime(0, 0, 0)});
}
void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QDateTime n = nowOf(ctx);
    // Seconds are kept and milliseconds dropped, so the canonical text carries whole seconds.
    resultDate(ctx, DateTimeValue{n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second())});
}

void fnText(sqlite3_context *ctx, int, sqlite3_value **argv) { resultText(ctx, accessText(argv[0])); }

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The function returns a void expression; a NULL input stays NULL instead of becoming empty
    // text.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // The count works on the display text, so Left(12345, 2) gives "12". A negative count is
    // clamped to 0 and gives empty text.
    resultText(ctx, accessText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}
void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, accessText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}
void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s = accessText(argv[0]);
    // The start is 1-based and anything below 1 counts as 1. Mid("abcdef", 3, 2) gives index 2 and
    // "cd", and a negative length gives empty text.
    const int start = qMax(1, sqlite3_value_int(argv[1])) - 1;
    resultText(ctx, argc > 2 ? s.mid(start, qMax(0, sqlite3_value_int(argv[2]))) : s.mid(start));
}
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // The length is that of the display text, so a canonical date is measured in its day-first
    // form.
    sqlite3_result_int(ctx, int(accessText(argv[0]).size()));
}
void fnUCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, accessText(argv[0]).toUpper());
}
void fnLCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, accessText(argv[0]).toLower());
}
void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // floor rounds toward minus infinity, so Int(-2.5) gives -3, whereas Fix below truncates and
    // gives -2.
    sqlite3_result_int64(ctx, qint64(std::floor(sqlite3_value_double(argv[0]))));
}
void fnFix(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, qint64(std::trunc(sqlite3_value_double(argv[0]))));
}
void fnCLng(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Access rounds halves to even when converting to an integer.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    sqlite3_result_int64(ctx, qint64(std::nearbyint(sqlite3_value_double(argv[0]))));
}
void fnCDbl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Text is first parsed with Italian separators, so "1,5" gives 1.5. If that parse fails,
    // SQLite's own numeric conversion is used.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        bool ok = false;
        const double d = QLocale(QLocale::Italian).toDouble(textArg(argv[0]).trimmed(), &ok);
        if (ok) return sqlite3_result_double(ctx, d);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}
void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Val reads the leading number with a dot as decimal separator; no number gives 0.
    const QString s = isNull(argv[0]) ? QString() : accessText(argv[0]).trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.')) ++i;
    sqlite3_result_double(ctx, s.left(i).toDouble());
}
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    int start = 0;
    int a = 0;
    if (argc == 3) {
        // In the three-argument form the start comes first, so the two strings shift one place
        // right in argv.
        start = qMax(1, sqlite3_value_int(argv[0])) - 1;
        a = 1;
    }
    if (isNull(argv[a]) || isNull(argv[a + 1])) return sqlite3_result_null(ctx);
    // The search ignores case. A miss returns -1, so the +1 gives 0; a hit gives a 1-based
    // position. A start past the end also gives 0.
    const qsizetype pos = accessText(argv[a]).indexOf(accessText(argv[a + 1]), start, Qt::CaseInsensitive);
    sqlite3_result_int(ctx, int(pos + 1));
}
void fnDateSerial(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Access lets month and day run over: DateSerial(2024, 13, 1) is 1 January 2025.
    const int y = sqlite3_value_int(argv[0]);
    const int m = sqlite3_value_int(argv[1]);
    const int d = sqlite3_value_int(argv[2]);
    // Overflow is done by adding from 1 January. DateSerial(2024, 3, 0) is 1 March minus one day,
    // which is 29 February 2024.
    QDate base(y, 1, 1);
    base = base.addMonths(m - 1).addDays(d - 1);
    resultDate(ctx, DateTimeValue{base, QTime(0, 0, 0)});
}
// Calendar arithmetic on the clock's face, as Access does it: no daylight-saving shifts.
DateTimeValue addSeconds(const DateTimeValue &dt, qint64 secs)
{
    // Milliseconds are dropped, and secs may be negative.
    const qint64 total = dt.time.msecsSinceStartOfDay() / 1000 + secs;
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    // C++ division truncates toward zero, so a negative total is moved into the previous day. A
    // total of -10 gives days -1 and rest 86390.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return DateTimeValue{dt.date.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest * 1000))};
}
DateTimeValue addInterval(const QString &interval, int n, const DateTimeValue &dt)
{
    // Interval names are matched case-insensitively; "y" and "w" move by days. An unknown name
    // returns a default DateTimeValue.
    const QString iv = interval.toLower();
    if (iv == u"yyyy") return DateTimeValue{dt.date.addYears(n), dt.time};
    if (iv == u"q") return DateTimeValue{dt.date.addMonths(3 * n), dt.time};
    if (iv == u"m") return DateTimeValue{dt.date.addMonths(n), dt.time};
    if (iv == u"d" || iv == u"y" || iv == u"w") return DateTimeValue{dt.date.addDays(n), dt.time};
    // The product is taken in 64 bits so that a large week count cannot overflow int.
    if (iv == u"ww") return DateTimeValue{dt.date.addDays(7 * qint64(n)), dt.time};
    if (iv == u"h") return addSeconds(dt, 3600LL * n);
    if (iv == u"n") return addSeconds(dt, 60LL * n);
    if (iv == u"s") return addSeconds(dt, n);
    return {};
}
void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const DateTimeValue dt = dateArg(argv[2]);
    if (!dt.isValid()) return sqlite3_result_null(ctx);
    // The count is read as an int, so any fraction is truncated.
    resultDate(ctx, addInterval(textArg(argv[0]), sqlite3_value_int(argv[1]), dt));
}
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const DateTimeValue a = dateArg(argv[1]);
    const DateTimeValue b = dateArg(argv[2]);
    if (!a.isValid() || !b.isValid()) return sqlite3_result_null(ctx);
    const QString iv = textArg(argv[0]).toLower();
    qint64 r = 0;
    const qint64 secs = b.seconds() - a.seconds();
    // Year, quarter and month count calendar boundaries crossed, so 31 Dec 2024 to 1 Jan 2025
    // gives 1 in "yyyy". The "ww" case gives whole weeks, and h, n and s truncate the difference
    // in seconds. Any other interval counts days.
    if (iv == u"yyyy") r = b.date.year() - a.date.year();
    else if (iv == u"m") r = (b.date.year() - a.date.year()) * 12 + b.date.month() - a.date.month();
    else if (iv == u"q") r = (b.date.year() - a.date.year()) * 4 + (b.date.month() - 1) / 3 - (a.date.month() - 1) / 3;
    else if (iv == u"ww") r = a.date.daysTo(b.date) / 7;
    else if (iv == u"h") r = secs / 3600;
    else if (iv == u"n") r = secs / 60;
    else if (iv == u"s") r = secs;
    else r = a.date.daysTo(b.date);
    sqlite3_result_int64(ctx, r);
}
void fnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const DateTimeValue dt = dateArg(argv[0]);
    // The time of day is dropped and only the date is returned, at midnight.
    resultDate(ctx, DateTimeValue{dt.date, QTime(0, 0, 0)});
}
void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // With no picture, the result is the Access display text.
    if (argc < 2) return resultText(ctx, accessText(argv[0]));
    const QString fmt = textArg(argv[1]);
    // Only text values are tried as canonical dates; numbers always take the numeric branch below.
    const DateTimeValue dt = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? readCanonical(textArg(argv[0])) : DateTimeValue();
    if (dt.isValid()) {
        // Access date pictures: d dd m mm mmm mmmm yy yyyy h hh n nn s ss.
        QString qfmt = fmt;
        // "nn" is rewritten to "mm" first. An m run right after ':' or '.' is then read as
        // minutes, so "hh:nn" shows hour:minute.
        qfmt.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
        QString out;
        for (int i = 0; i < qfmt.size();) {
            const QChar c = qfmt[i].toLower();
            int j = i;
            while (j < qfmt.size() && qfmt[j].toLower() == c) ++j;
            const int n = j - i;
            const QLocale it(QLocale::Italian);
            if (c == u'd') out += n == 1 ? QString::number(dt.date.day()) : dt.date.toString(QStringLiteral("dd"));
            else if (c == u'm' && i > 0 && (qfmt[i - 1] == u':' || qfmt[i - 1] == u'.'))
                out += dt.time.toString(QStringLiteral("mm"));
            else if (c == u'm')
                out += n == 1 ? QString::number(dt.date.month())
                     : n == 2 ? dt.date.toString(QStringLiteral("MM"))
                     : n == 3 ? it.monthName(dt.date.month(), QLocale::ShortFormat)
                              : it.monthName(dt.date.month());
            else if (c == u'y') out += n <= 2 ? dt.date.toString(QStringLiteral("yy")) : dt.date.toString(QStringLiteral("yyyy"));
            else if (c == u'h') out += n == 1 ? QString::number(dt.time.hour()) : dt.time.toString(QStringLiteral("HH"));
            else if (c == u's') out += dt.time.toString(QStringLiteral("ss"));
            else out += qfmt.mid(i, n);
            i = j;
        }
        return resultText(ctx, out);
    }
    // Numbers: count the decimals of the picture, use the Italian separators.
    const double d = sqlite3_value_double(argv[0]);
    // Every character after the first dot counts as a decimal: "#,##0.00" gives 2.
    const qsizetype dot = fmt.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
    QString out = QLocale(QLocale::Italian).toString(d, 'f', decimals);
    // Without ',' in the picture the grouping is removed: 1234.5 with "0.00" gives "1234,50", and
    // with "#,##0.00" it gives "1.234,50".
    if (!fmt.contains(u',')) out.remove(QLocale(QLocale::Italian).groupSeparator());
    resultText(ctx, out);
}

// ---------------------------------------------------------------- sum in cents

// pella_centesimi(x): the sum of the amounts in whole cents, an integer (0 of no rows); null when
// some amount is not whole cents. One call per row: the same in SQL (a round, a subtraction and a
// comparison per amount) took as long as reading the rows.
struct SommaCentesimi {
    // somma is the running total in cents. frazione is set once and stays set, after which the
    // result is NULL.
    sqlite3_int64 somma;
    int frazione;
};

void passoCentesimi(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // On the first row SQLite allocates this block zero-filled, so somma and frazione start at 0.
    auto *s = static_cast<SommaCentesimi *>(sqlite3_aggregate_context(ctx, sizeof(SommaCentesimi)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // NULL amounts are skipped, and after a failure the remaining rows are not summed.
    if (isNull(argv[0]) || s->frazione) return;
    const double centesimi = sqlite3_value_double(argv[0]) * 100;
    // Multiplying by 100 can leave binary error, so 12.34 becomes 1234 only within 0.000001.
    // 12.345 is off by 0.5 and sets frazione.
    const double interi = std::round(centesimi);
    // Past what an integer holds, told as a fraction is: the caller then adds the rows itself.
    if (std::fabs(centesimi - interi) > 0.000001 || std::fabs(interi) > 9.0e15
        || __builtin_add_overflow(s->somma, sqlite3_int64(interi), &s->somma))
        s->frazione = 1;
}

void fineCentesimi(sqlite3_context *ctx)
{
    // Size 0 returns null when no row ever reached the step function, so an empty set gives 0.
    const auto *s = static_cast<SommaCentesimi *>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->frazione) sqlite3_result_null(ctx);
    else sqlite3_result_int64(ctx, s ? s->somma : 0);
}

// One registration: SQL name, argument count, implementation, and whether it reads the clock. A
// clock function also loses the deterministic flag.
struct FunctionDef {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool needsClock;
};

// A name listed with two argument counts is registered twice, and SQLite chooses by the call's
// count. Registering like() also replaces the behaviour of the LIKE operator.
const FunctionDef kFunctions[] = {
    {"like", 2, fnLike, false},      {"like", 3, fnLike, false},
    {"year", 1, fnDatePart<yearOf>, false},     {"month", 1, fnDatePart<monthOf>, false},
    {"day", 1, fnDatePart<dayOf>, false},       {"hour", 1, fnDatePart<hourOf>, false},
    {"minute", 1, fnDatePart<minuteOf>, false}, {"iif", 3, fnIIf, false},
    {"nz", 1, fnNz, false},          {"nz", 2, fnNz, false},
    {"acc_date", 0, fnDate, true},   {"acc_now", 0, fnNow, true},
    {"acc_text", 1, fnText, false},  {"acc_left", 2, fnLeft, false},
    {"acc_right", 2, fnRight, false}, {"mid", 2, fnMid, false},
    {"mid", 3, fnMid, false},        {"len", 1, fnLen, false},
    {"ucase", 1, fnUCase, false},    {"lcase", 1, fnLCase, false},
    {"int", 1, fnInt, false},        {"acc_int", 1, fnInt, false},
    {"fix", 1, fnFix, false},
    {"clng", 1, fnCLng, false},      {"cint", 1, fnCLng, false},
    {"cdbl", 1, fnCDbl, false},      {"cstr", 1, fnText, false},
    {"val", 1, fnVal, false},        {"instr", 2, fnInStr, false},
    {"instr", 3, fnInStr, false},    {"dateserial", 3, fnDateSerial, false},
    {"dateadd", 3, fnDateAdd, false}, {"datediff", 3, fnDateDiff, false},
    {"datevalue", 1, fnDateValue, false}, {"cdate", 1, fnDateValue, false},
    {"format", 1, fnFormat, false},  {"format", 2, fnFormat, false},
    {"acc_format", 1, fnFormat, false}, {"acc_format", 2, fnFormat, false},
};

} // namespace

int compareNoCase(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Any sign from QString::compare is narrowed to -1, 0 or 1, which the collation callback
    // returns directly.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool likeMatch(const QString &textIn, const QString &patternIn, QChar escape)
{
    // The text, the pattern and the escape are all case-folded, so the plain equality below
    // ignores case.
    const QString text = textIn.toCaseFolded();
    const QString pat = patternIn.toCaseFolded();
    const QChar esc = escape.isNull() ? QChar() : escape.toCaseFolded();
    // Iterative matcher with backtracking to the last %.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pat.size()) {
            QChar pc = pat[p];
            // An escape followed by a character matches that character literally. An escape as the
            // last pattern character falls through and is compared as an ordinary character.
            if (!esc.isNull() && pc == esc && p + 1 < pat.size()) {
                if (text[t] == pat[p + 1]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == u'%') {
                // The position of the last % and the text position it began at are remembered for
                // backtracking.
                starP = p++;
                starT = t;
                continue;
            } else if (pc == u'_' || pc == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        // With no % seen yet, a mismatch is final.
        if (starP < 0) return false;
        // The % absorbs one more text character and matching restarts just after it. For "abc"
        // against "a%c", b fails against c, then the retry matches c.
        p = starP + 1;
        t = ++starT;
    }
    while (p < pat.size() && pat[p] == u'%') ++p;
    return p == pat.size();
}

int registerAccessFunctions(sqlite3 *handle, const std::function<QDateTime()> *now)
{
    // The collation is created first, and the loop stops at the first call that does not return
    // SQLITE_OK.
    int rc = sqlite3_create_collation(handle, kTextCollation, SQLITE_UTF8, nullptr, collationCallback);
    for (const FunctionDef &f : kFunctions) {
        if (rc != SQLITE_OK) break;
        // SQLite takes a non-const void pointer; nowOf only calls the function through it.
        void *user = f.needsClock ? const_cast<std::function<QDateTime()> *>(now) : nullptr;
        // Clock functions are not deterministic, so SQLite does not treat two calls with the same
        // arguments as the same value.
        const int flags = SQLITE_UTF8 | (f.needsClock ? 0 : SQLITE_DETERMINISTIC);
        rc = sqlite3_create_function(handle, f.name, f.args, flags, user, f.fn, nullptr, nullptr);
    }
    // The aggregate passes no scalar function and uses passoCentesimi per row and fineCentesimi at
    // the end.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(handle, "pella_centesimi", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                     passoCentesimi, fineCentesimi);
    return rc;
}

} // namespace db
