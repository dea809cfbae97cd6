#pragma once
// The arithmetic of a template's [calcoli]: numbers, field names, + - * /, parentheses,
// somma(x) over the rows of the document and max(a, b). Enough for row totals, VAT and
// balances without putting program logic into the report program.
#include "common/Decimale.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace stampa {

class Expression {
public:
    // Gives the value of a name at a row; `rows` is how many rows somma() adds up. A context
    // stands for one data set that does not change while it is used: an aggregate (somma) is
    // computed once per context and kept, so evaluating every row costs in proportion to the
    // rows, not to their square. A changed data set takes a new context.
    struct Context {
        std::function<double(const QString &name, int row)> value;
        int rows = 0;
        mutable std::unordered_map<const void *, common::Decimale> aggregates;
    };

    // Parses the text; on error returns an empty expression and sets `error`.
    static Expression parse(const QString &text, QString *error);

    bool isValid() const { return m_root != nullptr; }
    double evaluate(const Context &ctx, int row) const;
    QStringList names() const; // the field names it reads
    // The names read inside its somma() (and whether a somma holds another).
    QStringList namesInSums(bool *nested = nullptr) const;
    // For rows that come one at a time and are not kept: adds row `row`'s terms to each somma()
    // of the expression, in `sums` (keyed as Context::aggregates, which they become once the last
    // row is added). The same exact decimal terms as a whole data set's somma adds.
    void addToSums(const Context &ctx, int row, std::unordered_map<const void *, common::Decimale> &sums) const;
    // The expression as SQL, each name written by `nome`, for an archive to add it up over
    // millions of rows: empty when it holds a somma() or a max(), or a name `nome` leaves empty.
    // An empty divisor gives 0, as it prints.
    QString sql(const std::function<QString(const QString &name)> &nome) const;

private:
    struct Node {
        enum Kind { Number, Name, Negate, Add, Subtract, Multiply, Divide, Sum, Max } kind;
        double number = 0;
        QString name;
        std::vector<std::shared_ptr<Node>> args;
    };
    class Parser;
    static common::Decimale eval(const Node &n, const Context &ctx, int row);
    static void collect(const Node &n, QStringList &out);
    static void collectSums(const Node &n, bool inSum, QStringList &out, bool *nested);
    static void addSums(const Node &n, const Context &ctx, int row, std::unordered_map<const void *, common::Decimale> &sums);
    static QString sqlOf(const Node &n, const std::function<QString(const QString &name)> &nome);

    std::shared_ptr<Node> m_root;
};

} // namespace stampa
