/*
 * Turns query values into the text a report prints, and expands a template's placeholders against
 * one row. A DataSet holds its rows directly, or is a view over a base set's rows plus columns of
 * computed numbers. Scope resolves a name in this order: the company row for "ditta." names, then
 * a set column, then Parametro. formatValue picks the format by the explicit kind first, then by
 * the field type, then by the value's runtime type. Expansion walks the template parts
 * recursively, and an optional part is kept only when some field inside it is not blank.
 */
#include "Fields.h"

#include "common/Decimale.h"

#include <cmath>

#include "db/DateTimeText.h"

#include <QDateTime>
#include <QLocale>

namespace stampa {

namespace {

const QLocale &italian()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool truthy(const QVariant &v)
{
    // Numbers and booleans are true when nonzero. Text is true when it reads true, vero, si or sì,
    // or parses as a nonzero number, so "0", "no" and empty text are false.
    if (isNumber(v)) return v.toDouble() != 0;
    const QString s = v.toString().trimmed().toLower();
    return s == u"true" || s == u"vero" || s == u"si" || s == u"sì" || (s.toDouble() != 0);
}

// The day a value names. Stored text is read arithmetically: a local-time QDateTime consults the
// system's zone rules (on Linux a look at /etc/localtime each time), which every date of a long
// report paid, twice over in an export.
QDate asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return db::readCanonical(v.toString()).date;
}

QString number(double d, int decimals, bool trim)
{
    // Rounded on the value's decimal form, halves away from zero, as the program rounds money:
    // 1.005 prints 1,01 (its binary double lies below the half).
    if (std::isfinite(d) && std::fabs(d) < 1e20) d = common::Decimale::daDouble(d).arrotonda(decimals).toDouble();
    QString s = italian().toString(d, 'f', decimals);
    // Trimming happens only when a decimal point is present, so "100" keeps its zeros. With
    // trimming, 2.5 at 3 decimals goes from "2,500" to "2,5", and 3 goes from "3,000" to "3".
    if (trim && s.contains(italian().decimalPoint())) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(italian().decimalPoint())) s.chop(1);
    }
    // A small negative value rounded to zero prints as "-0", which is shown as "0".
    if (s == u"-0") s = QStringLiteral("0");
    return s;
}

// A unit price or a row's amount as the e-invoice carries it: the decimals it has, two at least
// and four at most, so that printed rows add up to the totals, which round each VAT block once.
QString price(double d)
{
    // 1.5 trims to "1,5", which has one decimal, so one zero is added: "1,50". 2 trims to "2", so
    // a comma and two zeros are added: "2,00". 1.23456 rounds to four decimals and stays "1,2346".
    QString s = number(d, 4, true);
    const qsizetype virgola = s.indexOf(italian().decimalPoint());
    const qsizetype decimali = virgola < 0 ? 0 : s.size() - virgola - 1;
    if (virgola < 0) s += italian().decimalPoint();
    return s + QString(qMax<qsizetype>(0, 2 - decimali), u'0');
}

// `anyValue` is only ever set to true and never reset, so the caller initialises it. Literal text
// alone never sets it.
void expandParts(const std::vector<TextTemplate::Part> &parts, const Scope &scope, const FieldFormat &def, QString &out,
                 bool *anyValue)
{
    for (const TextTemplate::Part &p : parts) {
        switch (p.kind) {
        case TextTemplate::Part::Literal: out += p.text; break;
        case TextTemplate::Part::Field: {
            QVariant v;
            db::FieldType type = db::FieldType::Unknown;
            if (!scope.lookup(p.text, &v, &type))
                throw ReportError(QStringLiteral("Il modello usa il campo \"%1\", che la query non contiene.").arg(p.text));
            out += formatValue(v, type, p.format.kind == Format::Auto ? def : p.format);
            if (!isBlank(v, type)) *anyValue = true;
            break;
        }
        case TextTemplate::Part::Optional: {
            QString inner;
            bool innerValue = false;
            // Nested optional parts are expanded into a scratch string. The text is dropped unless
            // one of their fields was not blank.
            expandParts(p.parts, scope, def, inner, &innerValue);
            if (innerValue) {
                out += inner;
                *anyValue = true;
            }
            break;
        }
        }
    }
}

} // namespace

QVariant DataSet::value(int row, int col) const
{
    if (!base) return rows[size_t(row)][col];
    const int own = int(base->columns.size());
    // Base columns come first, with the view's row mapped through `pick`. With 3 base columns,
    // column 4 reads `computed[1][row]`.
    if (col < own) return base->value(pick[size_t(row)], col);
    return computed[size_t(col - own)][size_t(row)];
}

int DataSet::indexOf(const QString &name) const
{
    // The exact name is tried first, which avoids the lower-case copy. The lower-cased name is the
    // fallback.
    const auto given = m_asGiven.constFind(name);
    if (given != m_asGiven.constEnd()) return *given;
    return m_index.value(name.toLower(), -1);
}

int DataSet::addColumn(const QString &name, db::FieldType type)
{
    columns << name;
    types.push_back(type);
    const int col = int(columns.size()) - 1;
    // For duplicate names, the first column keeps the name lookup. Later columns are reachable
    // only by their index.
    if (!m_index.contains(name.toLower())) {
        m_index.insert(name.toLower(), col);
        m_asGiven.insert(name, col);
    }
    return col;
}

bool Scope::lookup(const QString &name, QVariant *value, db::FieldType *type) const
{
    *type = db::FieldType::Unknown;
    if (name.startsWith(QStringLiteral("ditta."), Qt::CaseInsensitive)) {
        // The key after the 6-character prefix is lower-cased, so the company hash must use
        // lower-case keys to match.
        const QString key = name.mid(6).toLower();
        if (!company || !company->contains(key)) return false;
        *value = company->value(key);
        return true;
    }
    // Set columns are checked before Parametro, so a column with that name wins.
    const int col = set ? set->indexOf(name) : -1;
    if (col >= 0) {
        *type = set->types[size_t(col)];
        *value = row >= 0 && row < set->rowCount() ? set->value(row, col) : QVariant();
        return true;
    }
    if (name.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) == 0) {
        *value = parametro;
        *type = db::FieldType::Float;
        return true;
    }
    return false;
}

double toNumber(const QVariant &v)
{
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    // "1,5" fails the direct conversion and reads as 1.5 once the comma is replaced. Text that
    // cannot be parsed gives 0.
    return v.toString().trimmed().replace(u',', u'.').toDouble();
}

bool isBlank(const QVariant &v, db::FieldType type)
{
    if (v.isNull()) return true;
    if (type == db::FieldType::Boolean) return !truthy(v);
    if (type == db::FieldType::Integer || type == db::FieldType::Float || isNumber(v)) return toNumber(v) == 0;
    if (type == db::FieldType::Blob) return v.toByteArray().isEmpty();
    return v.toString().trimmed().isEmpty();
}

QString formatValue(const QVariant &v, db::FieldType type, const FieldFormat &format)
{
    // A null value is empty whatever the format.
    if (v.isNull()) return QString();
    switch (format.kind) {
    case Format::Money: return number(toNumber(v), 2, false);
    case Format::Price: return price(toNumber(v));
    case Format::Number: return number(toNumber(v), 3, true);
    case Format::YesNo: return truthy(v) ? format.yes : format.no;
    case Format::Date: {
        const QDate d = asDate(v);
        // A value that does not read as a valid date is printed as its raw text.
        return d.isValid() ? db::displayText(db::DateTimeValue{d}) : v.toString();
    }
    case Format::Text:
        // The Text format applies only to string values. Other values fall through to formatting
        // by field type.
        if (v.typeId() == QMetaType::QString) return v.toString();
        break;
    case Format::Auto: break;
    }
    switch (type) {
    case db::FieldType::Boolean: return truthy(v) ? format.yes : format.no;
    case db::FieldType::Blob: return QString();
    case db::FieldType::Integer: return QString::number(v.toLongLong());
    case db::FieldType::Float: return number(toNumber(v), 3, true);
    default: break;
    }
    if (v.typeId() == QMetaType::Double) return number(v.toDouble(), 3, true);
    if (isNumber(v)) return v.toString();
    const QString s = v.toString();
    // A 19-character canonical timestamp is shown in display form. Any other text is printed
    // unchanged.
    if (db::looksCanonical(s) && s.size() == 19) return db::displayText(db::readCanonical(s));
    return s;
}

QString expand(const TextTemplate &t, const Scope &scope, const FieldFormat &defaultFormat)
{
    QString out;
    bool any = false;
    // At top level the any-value flag is not used. It matters only for optional parts.
    expandParts(t.parts, scope, defaultFormat, out, &any);
    return out;
}

} // namespace stampa
