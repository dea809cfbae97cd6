/*
 * Turns a filter text (comparisons joined by and, or, not and parentheses) into a tree of nodes,
 * then evaluates that tree against table rows. Use follows a fixed order: parse builds the tree,
 * bind resolves each column name to an index and a declared type, and only then can matches run,
 * since an unbound comparison still holds column -1. A recursive-descent Parser builds the nodes,
 * and each comparison leaf keeps its operator, its literal and, for like, a precompiled Pattern.
 * Evaluation short-circuits through and/or chains and compares one cell per leaf, choosing
 * numeric, date, boolean or case-insensitive text comparison from the literal kind and the column
 * type.
 */
#include "FilterExpr.h"
#include "CompactRow.h"
#include "DateTimeText.h"
#include "DbError.h"
#include "SqliteFunctions.h"

#include <cmath>

namespace db {

// Maps a declared SQL type to a FieldType by case-insensitive substring tests, and the first test
// that matches wins. For example "TIMESTAMP" contains TIME and becomes DateTime, "VARCHAR(20)"
// becomes Text, and an empty declaration gives Unknown.
FieldType fieldTypeFromDeclared(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d.isEmpty()) return FieldType::Unknown;
    if (d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("YESNO")) || d == QLatin1String("BIT"))
        return FieldType::Boolean;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME"))) return FieldType::DateTime;
    if (d.contains(QLatin1String("INT")) || d.contains(QLatin1String("COUNTER"))) return FieldType::Integer;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB"))
        || d.contains(QLatin1String("MEMO")))
        return FieldType::Text;
    // The server names a BLOB column bytea: bytes, never a number.
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("IMAGE")) || d.contains(QLatin1String("BYTEA"))) return FieldType::Blob;
    // Anything no test caught, such as REAL, DOUBLE or NUMERIC, is treated as a floating-point
    // number.
    return FieldType::Float;
}

namespace {

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like };
enum class LitKind { Null, Text, Number, Date, Bool };

// Only the field chosen by kind is meaningful, except that a Number also keeps its source text in
// text for the fallback text comparison. A default Literal is the Null kind.
struct Literal {
    LitKind kind = LitKind::Null;
    QString text;
    double number = 0;
    DateTimeValue date;
    bool boolean = false;
};

// A LIKE pattern: '*' and '%' are the wildcards, everything else is literal.
struct Pattern {
    QStringList parts; // split on wildcards
    bool anchoredStart = true;
    bool anchoredEnd = true;

    // Splits on wildcards and keeps only the non-empty pieces. For example "ab*c%" gives parts
    // [ab, c], anchored at the start but not at the end. "*" gives no parts and neither anchor, so
    // it matches anything, while "" gives no parts with both anchors, so it matches only the empty
    // string.
    static Pattern from(const QString &p)
    {
        Pattern r;
        QString cur;
        bool first = true;
        for (QChar c : p) {
            if (c == u'*' || c == u'%') {
                // A leading wildcard can only be seen at the first character, which is when cur is
                // still empty.
                if (first && cur.isEmpty()) r.anchoredStart = false;
                r.parts << cur;
                cur.clear();
            } else {
                cur += c;
            }
            first = false;
        }
        r.parts << cur;
        r.anchoredEnd = !(p.endsWith(u'*') || p.endsWith(u'%'));
        // Drop empty pieces produced by the wildcards themselves.
        QStringList kept;
        for (const QString &s : r.parts)
            if (!s.isEmpty()) kept << s;
        if (p.isEmpty()) kept.clear();
        r.parts = kept;
        return r;
    }

    // All tests ignore case. Middle pieces are found leftmost-first after the previous match, and
    // an end-anchored last piece is checked from the end and must not overlap what came before.
    // With "a*b", "ab" matches (pos 1, 2-1>=1), but "a" fails (1-1>=1 is false).
    bool matches(const QString &s) const
    {
        // No parts with both anchors means an empty pattern, so only the empty string matches;
        // otherwise the pattern was only wildcards and accepts everything.
        if (parts.isEmpty()) return anchoredStart && anchoredEnd ? s.isEmpty() : true;
        if (parts.size() == 1) {
            const QString &p = parts.first();
            if (anchoredStart && anchoredEnd) return s.compare(p, Qt::CaseInsensitive) == 0;
            if (anchoredStart) return s.startsWith(p, Qt::CaseInsensitive);
            if (anchoredEnd) return s.endsWith(p, Qt::CaseInsensitive);
            return s.contains(p, Qt::CaseInsensitive);
        }
        qsizetype pos = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const QString &p = parts[i];
            if (i == 0 && anchoredStart) {
                if (!s.startsWith(p, Qt::CaseInsensitive)) return false;
                pos = p.size();
                continue;
            }
            if (i == parts.size() - 1 && anchoredEnd) {
                return s.size() - p.size() >= pos && s.endsWith(p, Qt::CaseInsensitive);
            }
            const qsizetype at = s.indexOf(p, pos, Qt::CaseInsensitive);
            if (at < 0) return false;
            pos = at + p.size();
        }
        return true;
    }
};

} // namespace

// Compare leaves hold the column as written plus col and type, which bind fills in. pattern is
// filled only when op is Like.
struct FilterExpr::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    // And/Or: every term of a chain side by side, so a long chain stays one level deep; Not: one.
    std::vector<std::unique_ptr<Node>> terms;
    // Compare
    QString column;
    int col = -1;
    FieldType type = FieldType::Unknown;
    Op op = Op::Eq;
    Literal lit;
    Pattern pattern;

    // `cell(col)` gives a column's value of the row.
    template <class Cell> bool eval(const Cell &cell) const;
    bool compare(const QVariant &v) const;
};

namespace {

// Builds every operator from == and < alone, so it also serves types that offer only those, such
// as bool (false < true) and DateTimeValue. Like never reaches this point, because compare handles
// it first.
template <typename T> bool applyOp(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return !(a == b);
    case Op::Lt: return a < b;
    case Op::Le: return !(b < a);
    case Op::Gt: return b < a;
    case Op::Ge: return !(a < b);
    case Op::Like: return false;
    }
    return false;
}

// Reads the sign of a three-way comparison result: negative means less, zero means equal.
bool applyCmp(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    case Op::Ge: return c >= 0;
    case Op::Like: return false;
    }
    return false;
}

// Numeric and bool variants convert directly. Anything else is parsed as trimmed text, so " 42 "
// gives 42 and true, while "abc" gives false and leaves the caller to compare as text.
bool numberOf(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        out = v.toDouble();
        return true;
    default: {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    }
}

} // namespace

// A null literal comes only from "is null" and "is not null", which parse to Eq and Ne. Every
// other operator against null is false.
bool FilterExpr::Node::compare(const QVariant &v) const
{
    if (lit.kind == LitKind::Null) {
        const bool isNull = v.isNull();
        if (op == Op::Eq) return isNull;
        if (op == Op::Ne) return !isNull;
        return false;
    }
    // A null cell fails every comparison with a non-null literal, including <>.
    if (v.isNull()) return false;
    if (op == Op::Like) return pattern.matches(v.toString());
    switch (lit.kind) {
    case LitKind::Bool: {
        double d = 0;
        // A numeric cell counts as true when it is non-zero; otherwise only the text "true" in any
        // case counts as true.
        const bool b = numberOf(v, d) ? d != 0 : v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return applyOp(op, b, lit.boolean);
    }
    case LitKind::Number: {
        double d = 0;
        if (numberOf(v, d)) return applyOp(op, d, lit.number);
        // If the cell is not numeric, it is compared case-insensitively as text against the number
        // exactly as it was written.
        return applyCmp(op, compareNoCase(v.toString(), lit.text));
    }
    case LitKind::Date: {
        // Dates are stored as text: bytes are none, whatever they spell.
        if (v.typeId() == QMetaType::QByteArray) return false;
        const DateTimeValue dt = readCanonical(v.toString());
        if (!dt.isValid()) return false;
        return applyOp(op, dt, lit.date);
    }
    case LitKind::Text:
    default: {
        // A quoted literal against a numeric column, for example age = '42', is compared
        // numerically when both sides parse; if either side does not, it falls through to text
        // comparison.
        if (type == FieldType::Integer || type == FieldType::Float || type == FieldType::Boolean) {
            double d = 0;
            bool ok = false;
            const double ld = lit.text.trimmed().toDouble(&ok);
            if (ok && numberOf(v, d)) return applyOp(op, d, ld);
        }
        if (type == FieldType::DateTime) {
            // The literal is read day-first and, failing that, in canonical form, while the cell
            // is always read in canonical form.
            DateTimeValue ld = readDayFirst(lit.text);
            if (!ld.isValid()) ld = readCanonical(lit.text);
            const DateTimeValue dt = readCanonical(v.toString());
            if (ld.isValid() && dt.isValid()) return applyOp(op, dt, ld);
        }
        return applyCmp(op, compareNoCase(v.toString(), lit.text));
    }
    }
}

// And stops at the first false term and Or at the first true term. Not always has exactly one
// term, because the parser builds it that way.
template <class Cell> bool FilterExpr::Node::eval(const Cell &cell) const
{
    switch (kind) {
    case Kind::And:
        for (const auto &t : terms)
            if (!t->eval(cell)) return false;
        return true;
    case Kind::Or:
        for (const auto &t : terms)
            if (t->eval(cell)) return true;
        return false;
    case Kind::Not: return !terms.front()->eval(cell);
    case Kind::Compare: return compare(cell(col));
    }
    return false;
}

namespace {

// Precedence from loosest to tightest is or, then and, then not and parentheses, then a single
// comparison. Errors throw DbError, so a failed parse leaves no partial tree.
class Parser {
public:
    explicit Parser(const QString &s) : m_s(s) {}

    std::unique_ptr<FilterExpr::Node> parseAll()
    {
        auto n = parseOr();
        skipSpace();
        if (m_pos < m_s.size()) fail(QStringLiteral("testo inatteso \"%1\"").arg(m_s.mid(m_pos)));
        return n;
    }

private:
    // The message quotes the whole input, cut to 200 characters so that a huge filter cannot flood
    // the error text.
    [[noreturn]] void fail(const QString &why) const
    {
        const QString shown = m_s.size() > 200 ? m_s.left(200) + QStringLiteral("...") : m_s;
        throw DbError(QStringLiteral("Filtro non valido (%1): %2").arg(why, shown));
    }
    // Parentheses and "not" nest by recursion: a limit keeps absurd input off the stack.
    static constexpr int kMaxNesting = 100;
    // Raises the depth on entry, throws once it passes kMaxNesting, and lowers the depth again
    // when the guarded scope ends.
    struct Nested {
        explicit Nested(Parser &p) : m_p(p)
        {
            if (++m_p.m_depth > kMaxNesting)
                m_p.fail(QStringLiteral("troppe parentesi o \"not\" uno dentro l'altro, al massimo %1").arg(kMaxNesting));
        }
        ~Nested() { --m_p.m_depth; }
        Parser &m_p;
    };
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace()) ++m_pos;
    }
    // Matches case-insensitively and only at a word boundary, so in "order" the "or" is not taken
    // as a keyword and "notes" is not read as "not". Leading whitespace is consumed even when
    // there is no match.
    bool keyword(const char *kw)
    {
        skipSpace();
        const QLatin1String k(kw);
        if (m_s.mid(m_pos, k.size()).compare(k, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = m_pos + k.size();
        if (end < m_s.size() && (m_s[end].isLetterOrNumber() || m_s[end] == u'_')) return false;
        m_pos = end;
        return true;
    }
    // A chain of terms joined by `word`; a single term is returned as it is.
    std::unique_ptr<FilterExpr::Node> chain(FilterExpr::Node::Kind k, const char *word,
                                            std::unique_ptr<FilterExpr::Node> (Parser::*term)())
    {
        // A chain is collected into one flat node: "a=1 or b=2 or c=3" becomes a single Or with
        // three terms rather than nested pairs.
        auto first = (this->*term)();
        if (!keyword(word)) return first;
        auto n = std::make_unique<FilterExpr::Node>();
        n->kind = k;
        n->terms.push_back(std::move(first));
        do n->terms.push_back((this->*term)());
        while (keyword(word));
        return n;
    }
    std::unique_ptr<FilterExpr::Node> parseOr() { return chain(FilterExpr::Node::Kind::Or, "or", &Parser::parseAnd); }
    std::unique_ptr<FilterExpr::Node> parseAnd() { return chain(FilterExpr::Node::Kind::And, "and", &Parser::parseUnary); }
    // "not" binds to the next unary only, so "not a=1 and b=2" means (not a=1) and b=2.
    std::unique_ptr<FilterExpr::Node> parseUnary()
    {
        if (keyword("not")) {
            Nested nested(*this);
            auto n = std::make_unique<FilterExpr::Node>();
            n->kind = FilterExpr::Node::Kind::Not;
            n->terms.push_back(parseUnary());
            return n;
        }
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == u'(') {
            Nested nested(*this);
            ++m_pos;
            auto n = parseOr();
            skipSpace();
            if (m_pos >= m_s.size() || m_s[m_pos] != u')') fail(QStringLiteral("manca una parentesi chiusa"));
            ++m_pos;
            return n;
        }
        return parseComparison();
    }
    // A bracketed name may hold any characters up to the first ']', spaces included. A bare name
    // is letters, digits, '_' and '.', so "t.col" stays whole for bind to split.
    QString parseName()
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == u'[') {
            const qsizetype end = m_s.indexOf(u']', m_pos);
            if (end < 0) fail(QStringLiteral("manca ]"));
            const QString n = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return n;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == u'_' || m_s[m_pos] == u'.')) ++m_pos;
        if (m_pos == start) fail(QStringLiteral("manca il nome di un campo"));
        return m_s.mid(start, m_pos - start);
    }
    Op parseOp()
    {
        skipSpace();
        // Two-character operators come before their one-character prefixes, so "<=" is not read as
        // "<" followed by a stray "=".
        static const std::pair<const char *, Op> ops[] = {{"<>", Op::Ne}, {"!=", Op::Ne}, {"<=", Op::Le},
                                                          {">=", Op::Ge}, {"=", Op::Eq},  {"<", Op::Lt},
                                                          {">", Op::Gt}};
        for (const auto &[text, op] : ops) {
            const QLatin1String t(text);
            if (m_s.mid(m_pos, t.size()) == t) {
                m_pos += t.size();
                return op;
            }
        }
        if (keyword("like")) return Op::Like;
        fail(QStringLiteral("manca l'operatore di confronto"));
    }
    // A quoted text uses either quote kind, and a doubled quote stands for one, so 'it''s' gives
    // it's. A date sits between '#' signs. A number is an optional sign followed by digits and
    // dots, so "1.2.3" is consumed but then rejected, and a bare word fails because it yields
    // empty text.
    Literal parseLiteral()
    {
        skipSpace();
        Literal l;
        if (m_pos >= m_s.size()) fail(QStringLiteral("manca il valore"));
        const QChar c = m_s[m_pos];
        if (c == u'\'' || c == u'"') {
            ++m_pos;
            QString text;
            for (;;) {
                if (m_pos >= m_s.size()) fail(QStringLiteral("testo non chiuso"));
                if (m_s[m_pos] == c) {
                    if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == c) {
                        text += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                text += m_s[m_pos++];
            }
            l.kind = LitKind::Text;
            l.text = text;
            return l;
        }
        if (c == u'#') {
            const qsizetype end = m_s.indexOf(u'#', m_pos + 1);
            if (end < 0) fail(QStringLiteral("data non chiusa"));
            const QString body = m_s.mid(m_pos + 1, end - m_pos - 1);
            l.date = readDayFirst(body);
            if (!l.date.isValid()) l.date = readCanonical(body.trimmed());
            if (!l.date.isValid()) fail(QStringLiteral("data non valida #%1#").arg(body));
            l.kind = LitKind::Date;
            m_pos = end + 1;
            return l;
        }
        // The untouched default Literal already has the Null kind.
        if (keyword("null")) return l;
        if (keyword("true") || keyword("yes")) {
            l.kind = LitKind::Bool;
            l.boolean = true;
            return l;
        }
        if (keyword("false") || keyword("no")) {
            l.kind = LitKind::Bool;
            return l;
        }
        const qsizetype start = m_pos;
        if (c == u'-' || c == u'+') ++m_pos;
        while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.')) ++m_pos;
        bool ok = false;
        l.text = m_s.mid(start, m_pos - start);
        l.number = l.text.toDouble(&ok);
        if (!ok) fail(QStringLiteral("valore non valido"));
        l.kind = LitKind::Number;
        return l;
    }
    std::unique_ptr<FilterExpr::Node> parseComparison()
    {
        auto n = std::make_unique<FilterExpr::Node>();
        n->column = parseName();
        // "x is null" and "x is not null" become Eq or Ne with the default Null literal, and
        // compare treats them as null tests.
        if (keyword("is")) {
            const bool negate = keyword("not");
            if (!keyword("null")) fail(QStringLiteral("manca null dopo is"));
            n->op = negate ? Op::Ne : Op::Eq;
            return n;
        }
        n->op = parseOp();
        n->lit = parseLiteral();
        if (n->op == Op::Like) {
            if (n->lit.kind != LitKind::Text) fail(QStringLiteral("like vuole un testo"));
            // The pattern is compiled once here rather than on every row.
            n->pattern = Pattern::from(n->lit.text);
        }
        return n;
    }

    // Holds only a reference, so the text must outlive the parser; parse keeps it alive for the
    // whole call.
    const QString &m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// Walks the tree and resolves each leaf through the callback, where a negative index means not
// found. A dotted name such as "t.col" is retried as its last section "col". An unresolved name
// throws, and a leaf whose index lies beyond the types list gets Unknown.
void bindNode(FilterExpr::Node *n, const std::function<int(const QString &)> &index, const std::vector<FieldType> &types)
{
    if (!n) return;
    if (n->kind != FilterExpr::Node::Kind::Compare) {
        for (const auto &t : n->terms) bindNode(t.get(), index, types);
        return;
    }
    QString name = n->column;
    int c = index(name);
    if (c < 0 && name.contains(u'.')) c = index(name.section(u'.', -1));
    if (c < 0) throw DbError(QStringLiteral("Filtro non valido: il campo \"%1\" non esiste").arg(n->column));
    n->col = c;
    n->type = (c < int(types.size())) ? types[c] : FieldType::Unknown;
}

} // namespace

FilterExpr::FilterExpr() = default;
FilterExpr::~FilterExpr() = default;
FilterExpr::FilterExpr(FilterExpr &&) noexcept = default;
FilterExpr &FilterExpr::operator=(FilterExpr &&) noexcept = default;

// Blank or whitespace-only text yields an empty filter, which matches every row.
FilterExpr FilterExpr::parse(const QString &text)
{
    FilterExpr f;
    if (!text.trimmed().isEmpty()) {
        Parser p(text);
        f.m_root = p.parseAll();
    }
    return f;
}

bool FilterExpr::isEmpty() const { return !m_root; }

void FilterExpr::bind(const std::function<int(const QString &)> &columnIndex, const std::vector<FieldType> &types)
{
    bindNode(m_root.get(), columnIndex, types);
}

bool FilterExpr::matches(const QVariant *row) const
{
    // An empty filter matches every row. Otherwise the row array must reach every bound column
    // index.
    return !m_root || m_root->eval([row](int col) -> const QVariant & { return row[col]; });
}

bool FilterExpr::matches(const CompactRow &row) const
{
    // Same evaluation as the array form, with each cell read from the CompactRow by its bound
    // column index.
    return !m_root || m_root->eval([&row](int col) { return row[col]; });
}

} // namespace db
