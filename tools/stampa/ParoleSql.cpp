/*
 * Scans a statement's text for its words outside quotes, each with its offset and parenthesis
 * depth, and builds the two rewrites on that list. `senzaOrdine` drops a final top-level ORDER BY
 * that passes two pattern checks. `partiDellaQuery` refuses any statement that contains a listed
 * keyword or more than one top-level FROM or WHERE. It then reads the first table's rowid range
 * and writes one copy of the query for each range of row ids.
 */
#include "ParoleSql.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace stampa {

std::vector<Parola> parole(const QString &sql)
{
    std::vector<Parola> out;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside a quote everything up to its closing character is skipped. A doubled quote, as in
        // 'it''s', closes the text and opens it again, so the text is still skipped whole.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            quote = c == u'[' ? QChar(u']') : c;
            continue;
        }
        if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if ((c.isLetter() || c == u'_') && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'.'))) {
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            out.push_back({sql.mid(i, j - i).toLower(), i, depth});
            // One less, since the loop's ++i moves past the word.
            i = j - 1;
        }
    }
    return out;
}

QString senzaOrdine(const QString &sql)
{
    qsizetype last = -1;
    for (const Parola &p : parole(sql))
        if (p.livello == 0 && p.testo == u"order") last = p.dove;
    if (last < 0) return sql;
    static const QRegularExpression resto(QStringLiteral("^order\\s+by\\s[^()'\"]*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression taglio(QStringLiteral("\\b(limit|offset|fetch)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString coda = sql.mid(last);
    // The tail must hold no parenthesis or quote (so no function or text), and no LIMIT, OFFSET or
    // FETCH, whose rows depend on the order. Example: "SELECT a FROM t ORDER BY a" gives "SELECT a
    // FROM t ", with its space.
    if (!resto.match(coda).hasMatch() || taglio.match(coda).hasMatch()) return sql;
    return sql.left(last);
}

QStringList partiDellaQuery(db::Connection &conn, const QString &sql, int parti)
{
    const std::vector<Parola> p = parole(sql);
    static const QSet<QString> vietate{QStringLiteral("right"), QStringLiteral("full"), QStringLiteral("union"),
                                       QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("group"),
                                       QStringLiteral("having"), QStringLiteral("distinct"), QStringLiteral("limit"),
                                       QStringLiteral("offset"), QStringLiteral("top"), QStringLiteral("order"),
                                       QStringLiteral("over"), QStringLiteral("window")};
    qsizetype from = -1, where = -1;
    for (const Parola &w : p) {
        // A listed word refuses the statement at any depth, inside subqueries too.
        if (vietate.contains(w.testo)) return {};
        if (w.livello != 0) continue;
        if (w.testo == u"from") {
            if (from >= 0) return {};
            from = w.dove;
        } else if (w.testo == u"where") {
            if (where >= 0) return {};
            where = w.dove;
        }
    }
    if (from < 0) return {};
    // The first table, past the parentheses of the joins: its name, and its alias if it has one.
    static const QRegularExpression prima(QStringLiteral("^from[\\s(]*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = prima.match(QStringView(sql).mid(from));
    // FROM (SELECT ...) is a subquery, not a table: refused.
    if (!m.hasMatch() || m.captured(1).compare(QStringLiteral("select"), Qt::CaseInsensitive) == 0) return {};
    static const QSet<QString> nonAlias{QStringLiteral("left"), QStringLiteral("inner"), QStringLiteral("join"), QStringLiteral("cross"),
                                        QStringLiteral("natural"), QStringLiteral("on"), QStringLiteral("where"), QStringLiteral("outer")};
    const QString tabella = m.captured(1);
    // A join keyword or WHERE right after the table is not an alias. Example: "FROM t LEFT JOIN u"
    // gives t; "FROM ordini o" gives o.
    const QString alias = m.captured(2).isEmpty() || nonAlias.contains(m.captured(2).toLower()) ? tabella : m.captured(2);
    qint64 primo = 0, ultimo = -1;
    try {
        auto st = conn.engine().prepare(QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM %1").arg(tabella));
        if (!st->step()) return {};
        primo = st->value(0).toLongLong();
        ultimo = st->value(1).toLongLong();
    } catch (const db::DbError &) {
        return {}; // a view, or a table without row ids
    }
    // At least 1000 row ids a part. Example: ids 1..5000 with 8 parts asked give min(8, 5) = 5.
    parti = int(std::min<qint64>(parti, (ultimo - primo + 1) / 1000));
    if (parti < 2) return {};
    QStringList out;
    // Rounded up, so the parts cover the whole range: 5000 ids in 5 parts give 1000 each; std::min
    // keeps the last part from passing ultimo.
    const qint64 passo = (ultimo - primo + 1 + parti - 1) / parti;
    for (int i = 0; i < parti; ++i) {
        const QString tra = QStringLiteral("%1.rowid BETWEEN %2 AND %3").arg(alias).arg(primo + i * passo).arg(std::min(ultimo, primo + (i + 1) * passo - 1));
        // Without WHERE, the range is appended. With one, it comes first and the old condition
        // follows in parentheses; mid(where + 5) skips the word itself. Example: "... WHERE x=1"
        // becomes "... WHERE t.rowid BETWEEN 1 AND 1000 AND ( x=1)".
        out << (where < 0 ? QString(sql + QStringLiteral(" WHERE ") + tra)
                          : QString(sql.left(where) + QStringLiteral("WHERE ") + tra + QStringLiteral(" AND (") + sql.mid(where + 5) + u')'));
    }
    return out;
}

} // namespace stampa
