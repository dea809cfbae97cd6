/*
 * Read-only label showing a bound field's text as plain text, widened to a form-set minimum width
 * without ever going narrower than its text.
 */
#include "DBText.h"

namespace ui {

DBText::DBText(QWidget *parent) : QLabel(parent), DataBound(this)
{
    setTextFormat(Qt::PlainText);
    connect(m_link, &FieldLink::reload, this, [this] { setText(m_link->text()); });
}

void DBText::setLarghezzaMinima(int larghezza)
{
    m_larghezzaMinima = larghezza;
    // Layouts re-read the size hints only when told.
    updateGeometry();
}

QSize DBText::sizeHint() const { return QLabel::sizeHint().expandedTo(QSize(m_larghezzaMinima, 0)); }

QSize DBText::minimumSizeHint() const { return QLabel::minimumSizeHint().expandedTo(QSize(m_larghezzaMinima, 0)); }

} // namespace ui

#include "moc_DBText.cpp"
