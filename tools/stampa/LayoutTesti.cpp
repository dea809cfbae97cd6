// The texts of a page measured: where a text breaks into lines and how tall it stands, how wide a
// value prints, and the smaller size that fits an amount or a code in its room.
#include "LayoutInterno.h"

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace stampa::interno {

// Breaks a text into lines at word boundaries, or inside a word too long for the width
// (e-mail addresses, IBANs), the same way when measuring and when painting.
double layText(QTextLayout &layout, double width, Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A value without a space in any of its lines (a number, a code, a plate, a date): printed whole on
// its line, smaller when it must, never broken inside. Names and descriptions break between words.
bool unbreakable(const QString &text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c.isSpace() && c != u'\n') return false;
    return true;
}

QString forLayout(QString text)
{
    return text.replace(u'\n', QChar::LineSeparator);
}

double Layouter::textHeight(const QString &s, const QFont &f, double width) const
{
    const double one = metrics(f).height();
    if (s.isEmpty()) return one;
    // Counting pages, a text plainly narrower than its room is one line: not broken to know it.
    if (counting() && plainlyOneLine(s, f, width)) return lineHeight(f);
    QTextLayout layout(forLayout(s), f, m_dev);
    return std::max(one, layText(layout, width, Qt::AlignLeft));
}

// Latin-1 letters (the font's own), no line break, one letter at least not a space, and the
// letters' widths added up (never less than the line's) leave a twentieth of `width` spare.
bool Layouter::plainlyOneLine(const QString &s, const QFont &f, double width) const
{
    bool letter = false;
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c > 0xff) return false;
        letter = letter || (c != u' ' && c != 0xa0);
    }
    return letter && lettersWidth(s, f) <= width * 0.95;
}

// The height of one line of the font's own letters (the same whatever the letters).
double Layouter::lineHeight(const QFont &f) const
{
    const std::pair<double, bool> k(f.pointSizeF(), f.bold());
    auto it = m_lineHeights.find(k);
    if (it == m_lineHeights.end()) {
        QTextLayout layout(QStringLiteral("0"), f, m_dev);
        it = m_lineHeights.emplace(k, std::max(metrics(f).height(), layText(layout, m_width, Qt::AlignLeft))).first;
    }
    return it->second;
}

// The same, the text's lines kept in `lines` to be painted as they are (`PageItem::lines`),
// aligned by `align`, which does not move a break.
double Layouter::textHeight(const QString &s, const QFont &f, double width, int align,
                            std::shared_ptr<const QTextLayout> *lines) const
{
    const double one = metrics(f).height();
    if (s.isEmpty()) return one;
    auto layout = std::make_shared<QTextLayout>(forLayout(s), f, m_dev);
    const double h = layText(*layout, width, Qt::Alignment(align));
    *lines = std::move(layout);
    return std::max(one, h);
}

// Every font of the layout is `makeFont`'s, told apart by its size and weight: its metrics
// made once (making them, and a font's key, cost more than measuring a total or a code, which
// the figures of a long report do hundreds of thousands of times).
const QFontMetricsF &Layouter::metrics(const QFont &f) const
{
    const std::pair<double, bool> k(f.pointSizeF(), f.bold());
    auto it = m_metrics.find(k);
    if (it == m_metrics.end()) it = m_metrics.emplace(k, QFontMetricsF(f, m_dev)).first;
    return it->second;
}

// The widest line's letters' widths added up: never less than the line's width (the fonts
// are not shaped), and cheap enough for every value of a long list.
double Layouter::lettersWidth(const QString &s, const QFont &f) const
{
    std::vector<double> &letter = m_letters[std::make_pair(f.pointSizeF(), f.bold())];
    if (letter.empty()) letter.assign(256, -1.0);
    double widest = 0, w = 0;
    for (const QChar ch : s) {
        if (ch == u'\n') {
            widest = std::max(widest, w);
            w = 0;
            continue;
        }
        if (ch.unicode() > 255) return std::max(widest, textWidth(s, f) * 1.2);
        double &a = letter[ch.unicode()];
        if (a < 0) a = textWidth(QString(ch), f);
        w += a;
    }
    return std::max(widest, w);
}

// An amount is never broken across lines: wider than its room, it is printed smaller. A code
// or a number is printed smaller down to `least` points only: narrower than that, it breaks
// (after a separator such as "/" where it has one) and keeps a size that can be read.
QFont Layouter::fitting(const QString &s, const QFont &f, double width, double least) const
{
    double widest = 0;
    for (const QString &l : s.split(u'\n')) widest = std::max(widest, textWidth(l, f));
    const double room = width * 0.97;
    QFont g = f;
    for (int i = 0; i < 20 && widest > room && room > 0 && g.pointSizeF() > least; ++i) {
        g.setPointSizeF(std::max(least, g.pointSizeF() * std::max(0.5, room / widest) * 0.98));
        widest = 0;
        for (const QString &l : s.split(u'\n')) widest = std::max(widest, textWidth(l, g));
    }
    return g;
}

} // namespace stampa::interno
