#include "Finestre.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// Where a window was when it was last hidden, frame included (as QWidget::pos gives a window's).
constexpr const char *kPosizione = "_pella_posizione";

// Windows the user works in: not menus, tooltips, pop-ups or the splash screen.
bool finestraDiLavoro(const QWidget *w)
{
    if (!w->isWindow()) return false;
    const Qt::WindowType tipo = w->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog;
}

class Finestre : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
        if (!o->isWidgetType() || e->spontaneous()) return false;
        auto *w = static_cast<QWidget *>(o);
        if (!finestraDiLavoro(w)) return false;
        if (e->type() == QEvent::Show) {
            // Shown again, a window opens where it was last: where it first opened, or where the
            // user moved it. Left to the toolkit, a dialog is centred anew at each showing, its
            // frame guessed from whatever other windows are open, and lands lower or higher
            // from one time to the next. Placed here, before it shows, it is not centred again.
            const QVariant dove = w->property(kPosizione);
            if (dove.isValid()) w->move(dove.toPoint());
            adattaAlloSchermo(w);
            QWidget *attiva = QApplication::activeWindow();
            if (attiva && attiva != w) m_provenienza.insert(w, attiva);
            else m_provenienza.remove(w);
        } else {
            w->setProperty(kPosizione, w->pos());
            const QPointer<QWidget> provenienza = m_provenienza.take(w);
            if (provenienza && provenienza->isVisible() && provenienza->isWindow()) {
                provenienza->raise();
                provenienza->activateWindow();
            }
        }
        return false;
    }

private:
    QHash<QWidget *, QPointer<QWidget>> m_provenienza;
};

} // namespace

void adattaAlloSchermo(QWidget *w)
{
    if (w->isMaximized() || w->isFullScreen()) return;
    QScreen *schermo = w->screen();
    if (!schermo) return;
    const QRect area = schermo->availableGeometry();
    // Before its first showing a window's frame is not known yet: a window manager's usual
    // title bar and border are assumed.
    QMargins cornice = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (cornice.isNull()) cornice = QMargins(4, 28, 4, 4);
    const QSize spazio(area.width() - cornice.left() - cornice.right(), area.height() - cornice.top() - cornice.bottom());
    // A window sized smaller than its contents need would cut their captions: it grows to them.
    const QSize contenuto = w->minimumSizeHint();
    if (contenuto.isValid() && (w->width() < contenuto.width() || w->height() < contenuto.height()))
        w->resize(w->size().expandedTo(contenuto));
    if (w->width() > spazio.width() || w->height() > spazio.height())
        w->resize(qMin(w->width(), spazio.width()), qMin(w->height(), spazio.height()));
    // A window nobody has placed yet is placed when it shows: a dialog centred on the window it
    // belongs to (within the screen), any other by the window manager. Moving it here would pin
    // it, a message box included, to the corner of the screen.
    if (!w->testAttribute(Qt::WA_Moved)) return;
    const QRect esterno(w->geometry().topLeft() - QPoint(cornice.left(), cornice.top()), w->size().grownBy(cornice));
    if (area.contains(esterno)) return;
    const int x = qBound(area.left(), esterno.left(), qMax(area.left(), area.right() + 1 - esterno.width()));
    const int y = qBound(area.top(), esterno.top(), qMax(area.top(), area.bottom() + 1 - esterno.height()));
    w->move(x, y);
}

void installaFinestre()
{
    static Finestre *filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new Finestre(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace ui
