/*
 * Gives a search panel's boxes their keyboard and focus behaviour and applies the filter they
 * build to a query. PannelloRicerca lays each box under its label and installs the panel's filter
 * object on it. That filter passes events to tastoRicerca, which highlights the focused box and
 * moves focus through m_caselle in the order the boxes were laid. applicaFiltro either reports the
 * box's error and focuses that box, or sets the filter on the query.
 */
#include "CaselleRicerca.h"

#include "Family.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/MaskedDateEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace forms {

namespace {

void evidenzia(QWidget *w, bool fuoco, const TastiRicerca &tasti)
{
    // Date boxes keep their look unless evidenziaDate is set.
    if (!tasti.evidenziaDate && qobject_cast<ui::MaskedDateEdit *>(w)) return;
    if (!tasti.evidenziaConPalette) {
        // On losing focus the style becomes white only with biancoSenzaFuoco; otherwise it is
        // cleared.
        w->setStyleSheet(fuoco                     ? QStringLiteral("background-color: aqua;")
                         : tasti.biancoSenzaFuoco ? QStringLiteral("background-color: white;")
                                                   : QString());
        return;
    }
    // Palette mode changes only the Base colour, leaving any style sheet as it is.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fuoco ? QColor(0, 255, 255) : QColor(Qt::white));
    w->setPalette(p);
}

} // namespace

bool tastoRicerca(const QList<QWidget *> &caselle, QObject *watched, QEvent *e, const TastiRicerca &tasti,
                  QWidget *dopoEscape, const std::function<void()> &cerca)
{
    auto *w = qobject_cast<QWidget *>(watched);
    const int i = caselle.indexOf(w);
    // Events of widgets outside the list are left to their normal handling.
    if (i < 0) return false;
    // Highlighting does not consume focus events, so the widget still receives them.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) evidenzia(w, e->type() == QEvent::FocusIn, tasti);
    if (e->type() != QEvent::KeyPress) return false;
    auto *scelta = qobject_cast<QComboBox *>(w);
    switch (static_cast<QKeyEvent *>(e)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (tasti.invioCerca) {
            cerca();
            return true;
        }
        // value() wraps around: with three boxes, Enter in the third (i = 2) focuses the first.
        caselle.value(i + 1, caselle.first())->setFocus();
        return true;
    case Qt::Key_Down:
        // A choice opens its list with Down.
        if (scelta || !tasti.giuAvanza || (!tasti.giuDalleDate && qobject_cast<ui::MaskedDateEdit *>(w))) break;
        caselle.value(i + 1, caselle.first())->setFocus();
        return true;
    case Qt::Key_Up:
        if (scelta) break;
        // Up from the first box (i = 0) goes to the last.
        caselle.value(i - 1, caselle.last())->setFocus();
        return true;
    case Qt::Key_Escape:
        if (auto *data = qobject_cast<ui::MaskedDateEdit *>(w)) {
            data->clear();
            if (dopoEscape) dopoEscape->setFocus();
            if (tasti.escapeCerca) cerca();
            return true;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (scelta) {
            // Index -1 empties the choice, and the search reruns without it.
            scelta->setCurrentIndex(-1);
            cerca();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool applicaFiltro(QWidget *lista, db::Query *q, const QString &filtro, const QString &errore, const QString &casella)
{
    if (!errore.isEmpty()) {
        // Nothing is filtered by a text that is not what its box asks.
        avvisa(lista, errore, kAvviso);
        if (auto *w = lista->findChild<QWidget *>(casella)) w->setFocus();
        return false;
    }
    try {
        // The filter can throw DbError; its message is shown and false is returned.
        q->setFilter(filtro);
    } catch (const db::DbError &e) {
        avvisa(lista, e.message(), QStringLiteral("Messaggio di errore"));
        return false;
    }
    return true;
}

QLabel *PannelloRicerca::posa(QWidget *casella, const QString &etichetta, int riga, int colonna) const
{
    auto *l = new QLabel(etichetta, m_gruppo);
    l->setBuddy(casella);
    // Each grid row takes two layout rows, label above box: riga 1 puts the label in row 2 and the
    // box in row 3.
    m_griglia->addWidget(l, 2 * riga, colonna);
    m_griglia->addWidget(casella, 2 * riga + 1, colonna);
    casella->installEventFilter(m_filtro);
    m_caselle << casella;
    return l;
}

QLineEdit *PannelloRicerca::casella(const char *nome, const char *etichetta, int riga, int colonna) const
{
    auto *e = new QLineEdit(m_gruppo);
    e->setObjectName(QLatin1String(nome));
    posa(e, QString::fromUtf8(etichetta), riga, colonna);
    return e;
}

ui::MaskedDateEdit *PannelloRicerca::data(const char *nome, const char *etichetta, int riga, int colonna) const
{
    auto *e = new ui::MaskedDateEdit(m_gruppo);
    e->setObjectName(QLatin1String(nome));
    e->setMaximumWidth(110);
    posa(e, QString::fromUtf8(etichetta), riga, colonna);
    return e;
}

} // namespace forms
