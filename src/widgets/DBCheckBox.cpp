/*
 * A check box bound to one field: the link's reload shows the value, and a click writes 1 or 0.
 */
#include "DBCheckBox.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), DataBound(this)
{
    connect(m_link, &FieldLink::reload, this, &DBCheckBox::showValue);
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        // A click the dataset cannot take is undone.
        if (!m_link->write(checked ? 1 : 0)) showValue();
    });
}

// An invalid field shows unchecked.
void DBCheckBox::showValue()
{
    const db::Field f = m_link->field();
    setChecked(f.isValid() && f.asBoolean());
}

} // namespace ui

#include "moc_DBCheckBox.cpp"
