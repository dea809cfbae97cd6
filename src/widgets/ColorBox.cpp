/*
 * A combo box over a fixed list of named colours, each drawn with a swatch; the value packs red in
 * the low byte, green in the next and blue in the third. setColore picks the item holding a value,
 * or keeps an unlisted value in m_altro with no item current, which colore() then returns until
 * the user picks an item.
 */
#include "ColorBox.h"

#include <QPixmap>

namespace ui {

// Built once on the first call and then shared; its order is the box's item order.
const QList<ColoreStandard> &ColoriStandardItaliani()
{
    static const QList<ColoreStandard> colori = {
        {QStringLiteral("Nero"), 0},
        {QStringLiteral("Marrone"), 128},
        {QStringLiteral("Verde"), 32768},
        {QStringLiteral("Oliva"), 32896},
        {QStringLiteral("Blu marino"), 8388608},
        {QStringLiteral("Viola"), 8388736},
        {QStringLiteral("Verde acqua"), 8421376},
        {QStringLiteral("Grigio"), 8421504},
        {QStringLiteral("Argento"), 12632256},
        {QStringLiteral("Rosso"), 255},
        {QStringLiteral("Verde lime"), 65280},
        {QStringLiteral("Giallo"), 65535},
        {QStringLiteral("Blu"), 16711680},
        {QStringLiteral("Fucsia"), 16711935},
        {QStringLiteral("Verde acqua"), 16776960},
        {QStringLiteral("Bianco"), kBianco},
    };
    return colori;
}

namespace {
QColor daValore(qint64 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
} // namespace

// Zero or below, and kBianco or above, give an invalid QColor, which leaves the caller's default
// colour.
QColor coloreVisualizzato(qint64 valore)
{
    if (valore <= 0 || valore >= kBianco) return QColor();
    return daValore(valore);
}

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent)
{
    // Matches the list's 16 entries, so the pop-up needs no scrolling.
    setMaxVisibleItems(16);
    for (const ColoreStandard &c : ColoriStandardItaliani()) {
        QPixmap campione(16, 16);
        campione.fill(daValore(c.valore));
        addItem(QIcon(campione), c.nome, c.valore);
    }
    setCurrentIndex(0);
    // A choice replaces a colour kept from outside the list.
    connect(this, &QComboBox::activated, this, [this] { m_altro = -1; });
}

int ColorBox::colore() const
{
    if (currentIndex() < 0) return int(m_altro);
    return itemData(currentIndex()).toInt();
}

void ColorBox::setColore(qint64 valore)
{
    // A missing colour (zero or negative) is shown as kBianco.
    if (valore <= 0) valore = kBianco;
    m_altro = -1;
    const int i = findData(int(valore));
    if (i >= 0) {
        setCurrentIndex(i);
        return;
    }
    m_altro = valore;
    setCurrentIndex(-1);
}

} // namespace ui

#include "moc_ColorBox.cpp"
