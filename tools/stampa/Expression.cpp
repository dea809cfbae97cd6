/*
 * Parses a template calculation by recursive descent into a tree of shared nodes, then walks that
 * tree to evaluate it in exact decimal for a row, to list the names it reads, to add its somma()
 * terms one row at a time, or to write it as SQL. The parser keeps only the first error message
 * and then returns no tree; an expression without a tree evaluates to 0 and gives no names and no
 * SQL. The address of a somma() node keys its total, both in a context's aggregates and in a
 * caller's sums map, so those maps are valid only while the tree lives.
 */
#include "Expression.h"

#include <cmath>

namespace stampa {

// Grammar: expr is terms joined by + and -, term is factors joined by * and /, both
// left-associative, so "2+3*4" builds Add(2, Multiply(3, 4)) and "8-2-1" builds
// Subtract(Subtract(8, 2), 1).
class Expression::Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    std::shared_ptr<Node> parseAll(QString *error)
    {
        std::shared_ptr<Node> n = expr();
        // Text left over after a whole expression is an error: in "1 2" the parser stops before
        // '2' and reports it.
        skipSpace();
        if (m_error.isEmpty() && m_pos < m_text.size())
            fail(QStringLiteral("carattere inatteso '%1'").arg(m_text.at(m_pos)));
        if (!m_error.isEmpty()) {
            if (error) *error = m_error;
            return nullptr;
        }
        return n;
    }

private:
    using P = std::shared_ptr<Node>;

    P make(Node::Kind k, std::vector<P> args = {})
    {
        auto n = std::make_shared<Node>();
        n->kind = k;
        n->args = std::move(args);
        return n;
    }
    // After the first failure the descent still runs to its end on placeholder nodes; this keeps
    // the earlier and more useful message.
    void fail(const QString &msg)
    {
        if (m_error.isEmpty()) m_error = msg;
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) ++m_pos;
    }
    bool eat(QChar c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    P expr()
    {
        P left = term();
        while (m_error.isEmpty()) {
            if (eat(u'+')) left = make(Node::Add, {left, term()});
            else if (eat(u'-')) left = make(Node::Subtract, {left, term()});
            else break;
        }
        return left;
    }
    P term()
    {
        P left = factor();
        while (m_error.isEmpty()) {
            if (eat(u'*')) left = make(Node::Multiply, {left, factor()});
            else if (eat(u'/')) left = make(Node::Divide, {left, factor()});
            else break;
        }
        return left;
    }
    // Unary minus is read here, below * and /, so "-2*3" is Multiply(Negate(2), 3) and "--1" nests
    // two negations.
    P factor()
    {
        skipSpace();
        if (m_pos >= m_text.size()) {
            fail(QStringLiteral("espressione incompleta"));
            // A placeholder Number node, so that callers never receive null while unwinding from
            // an error.
            return make(Node::Number);
        }
        if (eat(u'-')) return make(Node::Negate, {factor()});
        if (eat(u'(')) {
            P inner = expr();
            if (!eat(u')')) fail(QStringLiteral("manca ')'"));
            return inner;
        }
        const QChar c = m_text.at(m_pos);
        if (c.isDigit()) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.')) ++m_pos;
            bool ok = false;
            P n = make(Node::Number);
            n->number = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok) fail(QStringLiteral("numero non valido"));
            return n;
        }
        if (c.isLetter() || c == u'_') {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_')) ++m_pos;
            const QString word = m_text.mid(start, m_pos - start);
            // A word followed by '(' is a function call; otherwise it is a field name.
            if (!eat(u'(')) {
                P n = make(Node::Name);
                n->name = word;
                return n;
            }
            std::vector<P> args{expr()};
            while (eat(u',')) args.push_back(expr());
            if (!eat(u')')) fail(QStringLiteral("manca ')'"));
            // Function names are matched case-insensitively, and only somma with one argument and
            // max with two are accepted.
            const QString fn = word.toLower();
            if (fn == u"somma" && args.size() == 1) return make(Node::Sum, args);
            if (fn == u"max" && args.size() == 2) return make(Node::Max, args);
            fail(QStringLiteral("funzione sconosciuta '%1' (si usano somma(x) e max(a, b))").arg(word));
            return make(Node::Number);
        }
        fail(QStringLiteral("carattere inatteso '%1'").arg(c));
        return make(Node::Number);
    }

    // A reference to the caller's text: the parser must not outlive it, which holds in parse,
    // where both end with the same statement.
    const QString &m_text;
    int m_pos = 0;
    QString m_error;
};

Expression Expression::parse(const QString &text, QString *error)
{
    Expression e;
    e.m_root = Parser(text).parseAll(error);
    return e;
}

double Expression::evaluate(const Context &ctx, int row) const
{
    return m_root ? eval(*m_root, ctx, row).toDouble() : 0.0;
}

// In exact decimal, as the program computes money: a row's VAT printed here is the VAT the
// program stored for it.
common::Decimale Expression::eval(const Node &n, const Context &ctx, int row)
{
    using common::Decimale;
    switch (n.kind) {
    case Node::Number: return Decimale::daDouble(n.number);
    case Node::Name: {
        const double v = ctx.value(n.name, row);
        // A value that is not finite, or whose magnitude is 1e26 or more, becomes a default
        // Decimale instead of being converted.
        return std::isfinite(v) && std::fabs(v) < 1e26 ? Decimale::daDouble(v) : Decimale();
    }
    case Node::Negate: return -eval(*n.args[0], ctx, row);
    case Node::Add: return eval(*n.args[0], ctx, row) + eval(*n.args[1], ctx, row);
    case Node::Subtract: return eval(*n.args[0], ctx, row) - eval(*n.args[1], ctx, row);
    case Node::Multiply: return eval(*n.args[0], ctx, row) * eval(*n.args[1], ctx, row);
    case Node::Divide: // an empty divisor prints 0, not "inf"
        return Decimale::dividi(eval(*n.args[0], ctx, row), eval(*n.args[1], ctx, row), Decimale::ScalaMassima);
    case Node::Sum: {
        // The same for every row of the context: added up once.
        const auto kept = ctx.aggregates.find(&n);
        if (kept != ctx.aggregates.end()) return kept->second;
        Decimale s;
        for (int r = 0; r < ctx.rows; ++r) s += eval(*n.args[0], ctx, r);
        ctx.aggregates.emplace(&n, s);
        return s;
    }
    case Node::Max: return std::max(eval(*n.args[0], ctx, row), eval(*n.args[1], ctx, row));
    }
    return {};
}

void Expression::collect(const Node &n, QStringList &out)
{
    if (n.kind == Node::Name) out << n.name;
    for (const auto &a : n.args) collect(*a, out);
}

void Expression::collectSums(const Node &n, bool inSum, QStringList &out, bool *nested)
{
    // Marks a somma found below another somma; names under either one are collected.
    if (n.kind == Node::Sum && inSum && nested) *nested = true;
    if (n.kind == Node::Name && inSum) out << n.name;
    for (const auto &a : n.args) collectSums(*a, inSum || n.kind == Node::Sum, out, nested);
}

QStringList Expression::namesInSums(bool *nested) const
{
    QStringList out;
    if (nested) *nested = false;
    if (m_root) collectSums(*m_root, false, out, nested);
    return out;
}

void Expression::addSums(const Node &n, const Context &ctx, int row, std::unordered_map<const void *, common::Decimale> &sums)
{
    if (n.kind == Node::Sum) {
        // Stops at the outermost somma: a somma nested inside it gets no entry of its own and is
        // evaluated through eval.
        sums[&n] += eval(*n.args[0], ctx, row);
        return;
    }
    for (const auto &a : n.args) addSums(*a, ctx, row, sums);
}

void Expression::addToSums(const Context &ctx, int row, std::unordered_map<const void *, common::Decimale> &sums) const
{
    if (m_root) addSums(*m_root, ctx, row, sums);
}

QString Expression::sqlOf(const Node &n, const std::function<QString(const QString &name)> &nome)
{
    std::vector<QString> a;
    // Children are written first, and any empty one empties the whole result, so a somma or max
    // anywhere gives no SQL.
    for (const auto &arg : n.args) {
        a.push_back(sqlOf(*arg, nome));
        if (a.back().isEmpty()) return {};
    }
    switch (n.kind) {
    case Node::Number: {
        // With a point: an archive divides whole numbers as whole numbers.
        QString t = QString::number(n.number, 'g', 17);
        if (!t.contains(u'.') && !t.contains(u'e')) t += QStringLiteral(".0");
        return t;
    }
    case Node::Name: return nome(n.name);
    case Node::Negate: return QStringLiteral("(-%1)").arg(a[0]);
    case Node::Add: return QStringLiteral("(%1 + %2)").arg(a[0], a[1]);
    case Node::Subtract: return QStringLiteral("(%1 - %2)").arg(a[0], a[1]);
    case Node::Multiply: return QStringLiteral("(%1 * %2)").arg(a[0], a[1]);
    // A zero divisor becomes NULL through NULLIF, the quotient is then NULL, and COALESCE turns it
    // into 0, as the Divide case of eval does.
    case Node::Divide: return QStringLiteral("COALESCE(%1 / NULLIF(%2, 0), 0)").arg(a[0], a[1]);
    case Node::Sum:
    case Node::Max: return {};
    }
    return {};
}

QString Expression::sql(const std::function<QString(const QString &name)> &nome) const
{
    return m_root ? sqlOf(*m_root, nome) : QString();
}

QStringList Expression::names() const
{
    QStringList out;
    if (m_root) collect(*m_root, out);
    return out;
}

} // namespace stampa
