#pragma once
// The rows a report prints and how a value becomes text: Italian numbers ("1.234,56"),
// dates day first, Sì/No; and the expansion of a template's {Campo} placeholders.
#include "Template.h"
#include "db/CompactRow.h"
#include "db/FieldType.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace stampa {

// The result of one query, read whole: its rows packed as the archive gave them. Or a view of
// another set's rows (a document: some of the report's rows in the template's order) with the
// template's calculations as further columns, which copies no row.
struct DataSet {
    QStringList columns;
    std::vector<db::FieldType> types;
    std::vector<db::CompactRow> rows;
    bool present = false; // false when the request carried no query for it

    // A view: row r is row pick[r] of `base`, whose columns come first; then one column of
    // `computed` per calculation, a value per row.
    const DataSet *base = nullptr;
    std::vector<int> pick;
    std::vector<std::vector<double>> computed;

    int rowCount() const { return base ? int(pick.size()) : int(rows.size()); }
    QVariant value(int row, int col) const;

    int indexOf(const QString &name) const; // case-insensitive, as Access names are; -1 when missing
    int addColumn(const QString &name, db::FieldType type);

private:
    QHash<QString, int> m_index; // lower-case name -> first column of that name
    // The same, by the name as that column gives it: the templates name a field as its query
    // does, and every value of a long report looks its field up (lowering a name costs a copy).
    QHash<QString, int> m_asGiven;
};

// What a placeholder can see: one row of a data set, the company row ({ditta.Campo}) and
// the request's parameter ({Parametro}).
struct Scope {
    const DataSet *set = nullptr;
    int row = -1; // -1: no row (an empty report), every field reads empty
    const QHash<QString, QVariant> *company = nullptr;
    QVariant parametro;

    // False when the name is unknown; `type` tells how to format it.
    bool lookup(const QString &name, QVariant *value, db::FieldType *type) const;
};

QString formatValue(const QVariant &v, db::FieldType type, const FieldFormat &format);
// Null, empty text, zero and "no" count as empty: an optional part with only those vanishes.
bool isBlank(const QVariant &v, db::FieldType type);
double toNumber(const QVariant &v);

// Throws ReportError for a field the scope does not know (checked before printing, so this
// only guards against a template and a query that disagree).
QString expand(const TextTemplate &t, const Scope &scope, const FieldFormat &defaultFormat = FieldFormat());

} // namespace stampa
