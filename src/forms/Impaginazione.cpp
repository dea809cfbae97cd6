/*
 * Rearranges Qt form layouts and dresses single widgets. Rows are taken out of one QFormLayout and
 * re-added to another. A field can be wrapped in a horizontal box so other widgets sit beside it.
 * dueColonne splits a page's whole form into two side-by-side columns. Line edits get a numeric
 * validator, tool buttons an icon-only look, and widgets a focus colour.
 */
#include "Impaginazione.h"

#include <QPalette>

#include "widgets/DBText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace forms {

void spostaUltimaRiga(QWidget *pagina, QFormLayout *verso)
{
    auto *da = qobject_cast<QFormLayout *>(pagina->layout());
    // The page's layout must be a QFormLayout with at least one row.
    spostaRiga(da, da->rowCount() - 1, verso);
}

void spostaRiga(QFormLayout *da, int riga, QFormLayout *verso)
{
    const QFormLayout::TakeRowResult r = da->takeRow(riga);
    QWidget *etichetta = r.labelItem ? r.labelItem->widget() : nullptr;
    QWidget *campo = r.fieldItem ? r.fieldItem->widget() : nullptr;
    // takeRow hands over the layout items; deleting them frees only the wrappers, while their
    // widgets survive to be re-added.
    delete r.labelItem;
    delete r.fieldItem;
    if (etichetta) verso->addRow(etichetta, campo);
    else verso->addRow(campo);
}

QHBoxLayout *rigaAccanto(QWidget *pagina, QWidget *campo)
{
    auto *f = qobject_cast<QFormLayout *>(pagina->layout());
    auto *riga = new QWidget(pagina);
    // The holder takes the field's place in the same row, so its label stays paired. The field is
    // then reparented into the holder with stretch 1, so it takes the spare width.
    f->replaceWidget(campo, riga);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    campo->setParent(riga);
    h->addWidget(campo, 1);
    return h;
}

void soloNumeri(QLineEdit *e, bool decimali, bool negativi)
{
    const QString segno = negativi ? QStringLiteral("-?") : QString();
    // With decimali and negativi the pattern is ^-?\d*([.,]\d*)?$, which accepts "-12,5" and "3.".
    // Because every part is optional, it also accepts an empty box or a lone "-".
    const QRegularExpression re(QStringLiteral("^") + segno + (decimali ? QStringLiteral("\\d*([.,]\\d*)?$") : QStringLiteral("\\d*$")));
    e->setValidator(new QRegularExpressionValidator(re, e));
}

void piccolo(QToolButton *b)
{
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
}

void coloreFuoco(QWidget *w, bool dentro)
{
    QPalette p = w->palette();
    const QColor c = dentro ? QColor(0, 255, 255) : QColor(Qt::white);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

bool tastoCancella(QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent *>(e)->key();
    return k == Qt::Key_Backspace || k == Qt::Key_Delete;
}

ui::DBText *testoIncassato(QWidget *parent, const char *nome, db::DataSource *source, const QString &campo, int larghezza)
{
    auto *t = new ui::DBText(parent);
    t->setObjectName(QLatin1String(nome));
    t->setDataSource(source);
    t->setDataField(campo);
    t->setLarghezzaMinima(larghezza);
    t->setFrameShape(QFrame::Panel);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

QWidget *colonne(QWidget *pagina, QFormLayout *&sx, QFormLayout *&dx)
{
    auto *w = new QWidget(pagina);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    sx = new QFormLayout;
    dx = new QFormLayout;
    h->addLayout(sx, 1);
    h->addSpacing(16);
    h->addLayout(dx, 1);
    return w;
}

void dueColonne(QWidget *pagina, int primaDestra)
{
    auto *f = qobject_cast<QFormLayout *>(pagina->layout());
    if (!f) return;
    QFormLayout *sx = nullptr;
    QFormLayout *dx = nullptr;
    QWidget *due = colonne(pagina, sx, dx);
    for (int i = 0; f->rowCount() > 0; ++i) {
        // Always row 0, because each takeRow shifts the remaining rows up; i counts the rows
        // moved. Example: primaDestra 3 with 5 rows sends rows 0 to 2 to sx and rows 3 and 4 to
        // dx.
        const QFormLayout::TakeRowResult r = f->takeRow(0);
        QWidget *etichetta = r.labelItem ? r.labelItem->widget() : nullptr;
        QWidget *campo = r.fieldItem ? r.fieldItem->widget() : nullptr;
        QLayout *interno = r.fieldItem ? r.fieldItem->layout() : nullptr;
        delete r.labelItem;
        // A field that is a nested layout keeps its item, since that item is the layout itself; it
        // is re-added as the row's field.
        if (!interno) delete r.fieldItem;
        QFormLayout *destinazione = i < primaDestra ? sx : dx;
        if (interno) {
            if (etichetta) destinazione->addRow(etichetta, interno);
            else destinazione->addRow(interno);
        } else if (etichetta) {
            destinazione->addRow(etichetta, campo);
        } else if (campo) {
            destinazione->addRow(campo);
        }
    }
    // This keeps each label beside its field in the narrower columns.
    for (QFormLayout *c : {sx, dx}) c->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // The emptied form is left with one row, the widget that holds both columns.
    f->addRow(due);
}

} // namespace forms
