#pragma once
#include "FieldLink.h"

#include <QLabel>

namespace ui {

// A read-only label showing one field of the current row.
class DBText : public QLabel, public DataBound {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);
    // At least this wide, and never narrower than the value it shows: unlike a fixed minimum
    // width, a longer value ("FT/2026/0457") is never cut by a tight layout.
    void setLarghezzaMinima(int larghezza);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_larghezzaMinima = 0;
};

} // namespace ui
