#include "AttesaVisibile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The user's input: dropped while the program waits, never delivered after the wait.
bool inputDellUtente(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window's × (the window system's request), not the program closing a window.
        return e->spontaneous();
    default:
        return false;
    }
}

// What the window system tells a window and the program acts on (the main window's activation
// reads the archive, a box left keeps what was typed, a list shown again reads its rows): held
// while the program waits, delivered once after the wait. The window system's painting, sizes and
// places go on, and so does a window's look as it becomes active or not.
bool richiestaDelSistema(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::ActivationChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    case QEvent::Show:
    case QEvent::Hide:
        // A window given back from the taskbar or sent there; the program's own showing goes on.
        return e->spontaneous();
    default:
        return false;
    }
}

// Held events of one kind for one widget: the last one stands for the others.
int specie(QEvent::Type t)
{
    switch (t) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return 1;
    case QEvent::Show:
    case QEvent::Hide:
        return 2;
    default:
        return 0;
    }
}

// Whether a held event still says how its widget stands (the user may have gone back meanwhile).
bool ancoraVero(const QWidget *w, const QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        return w->hasFocus();
    case QEvent::FocusOut:
        return !w->hasFocus();
    case QEvent::Show:
        return w->isVisible();
    case QEvent::Hide:
        return !w->isVisible();
    default:
        return true;
    }
}

// Where the release that ends a press begun before a wait is given: far outside the control and
// its windows, so that no control takes it for a click (a button, a title's sort, a row).
const QPointF kFuori(-100000, -100000);

class Osservatore final : public QObject, public db::OsservatoreAttesa {
public:
    Osservatore() { qApp->installEventFilter(this); }

    ~Osservatore() override
    {
        if (qApp) qApp->removeEventFilter(this);
        fine();
        delete m_avviso;
    }

    // A call queued with dopoLAttesa delivered during a wait: kept, queued again when it ends.
    bool tiene(QObject *contesto, const std::function<void()> &f)
    {
        if (!m_agisce) return false;
        m_rimandate.append({QPointer<QObject>(contesto), f});
        return true;
    }

    void inizio(db::MotivoAttesa motivo) override
    {
        m_motivo = motivo;
        if (!m_cursore) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_cursore = true;
            m_da.start();
            // The windows on screen as the wait begins: those the program shows meanwhile take
            // their input.
            m_finestrePrima.clear();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != m_avviso) m_finestrePrima.append({w, w->windowHandle()});
        }
        if (m_avviso && m_avviso->isVisible()) aggiorna();
    }

    void passo() override
    {
        if (m_cursore && m_da.elapsed() >= kAvvisoAttesaMs) {
            if (!m_avviso || !m_avviso->isVisible()) mostra();
            else {
                affida();
                // The window placed or moved by the window system meanwhile: the note follows it.
                if (const QPoint p = posto(); p != m_avviso->pos()) m_avviso->move(p);
                if (m_da.elapsed() / 1000 != m_secondiDetti || m_annulla->isVisible() != db::attesaAnnullabile()) aggiorna();
            }
        }
        // Painting, layouts and the window system's events go on; the user's input is dropped and
        // the program's timers wait (eventFilter).
        const bool prima = std::exchange(m_agisce, true);
        const auto rientra = qScopeGuard([this, prima] { m_agisce = prima; });
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    void fine() override
    {
        // What was queued meanwhile runs once the program is back in its loop (or waits again
        // for the end of the next wait of the same action), and so does what the window system
        // asked.
        for (auto &[contesto, f] : std::exchange(m_rimandate, {}))
            if (contesto) dopoLAttesa(contesto, std::move(f));
        if (!m_tenuti.empty()) dopoLAttesa(this, [this] { riconsegna(); });
        for (const QPointer<QWidget> &w : std::exchange(m_daRidipingere, {}))
            if (w) w->update();
        m_finestrePrima.clear();
        if (m_avviso) {
            m_avviso->hide();
            m_annulla->setEnabled(true);
            m_annulla->setText(QStringLiteral("Annulla"));
        }
        if (m_cursore) {
            QApplication::restoreOverrideCursor();
            m_cursore = false;
        }
    }

    QWidget *avviso() const { return m_avviso && m_avviso->isVisible() ? m_avviso.data() : nullptr; }

    void ridipingi(QWidget *w)
    {
        if (w && !m_daRidipingere.contains(w)) m_daRidipingere.append(w);
    }

protected:
    bool eventFilter(QObject *ricevente, QEvent *e) override
    {
        if (!m_agisce) {
            seguiPressioni(ricevente, e);
            return false;
        }
        // The note, a window shown during the wait and the release this observer gives go on.
        if ((m_consegna && e->type() == QEvent::MouseButtonRelease) || dellAvviso(ricevente) || mostrataInAttesa(ricevente))
            return false;
        if (inputDellUtente(e)) {
            // Dropped, seen dropped: the pointer is busy. A press begun before the wait is ended.
            if (e->type() == QEvent::MouseButtonRelease) return !rilascioDelMouse(ricevente, static_cast<QMouseEvent *>(e));
            if (e->type() == QEvent::KeyRelease) return !rilascioDelTasto(ricevente, static_cast<QKeyEvent *>(e));
            return true;
        }
        if (richiestaDelSistema(e) && ricevente->isWidgetType()) {
            m_tenuti.emplace_back(ricevente, std::unique_ptr<QEvent>(e->clone()));
            // The focus moved already: painted where it now is.
            static_cast<QWidget *>(ricevente)->update();
            return true;
        }
        // A timer that falls during the wait fires again after it (it stays armed), and so is a
        // socket or a pipe that has something to say heard again (a program started earlier that
        // ended: its message, after the action): nothing of the program's own runs in the middle
        // of an action.
        if (e->type() == QEvent::Timer || e->type() == QEvent::SockAct) return true;
        return false;
    }

private:
    bool dellAvviso(QObject *o) const
    {
        if (!m_avviso) return false;
        if (auto *w = qobject_cast<QWindow *>(o)) return w == m_avviso->windowHandle();
        for (; o; o = o->parent())
            if (o == m_avviso) return true;
        return false;
    }

    // Whether `o` is (in) a window the program showed after the wait began.
    bool mostrataInAttesa(QObject *o) const
    {
        if (!m_cursore) return false;
        if (auto *finestra = qobject_cast<QWindow *>(o)) {
            if (!finestra->isVisible()) return false;
            for (const auto &[w, handle] : m_finestrePrima)
                if (handle == finestra) return false;
            return true;
        }
        if (!o->isWidgetType()) return false;
        const QWidget *finestra = static_cast<QWidget *>(o)->window();
        if (!finestra->isVisible()) return false;
        for (const auto &[w, handle] : m_finestrePrima)
            if (w == finestra) return false;
        return true;
    }

    // The presses the windows took outside a wait, and their releases.
    void seguiPressioni(QObject *ricevente, QEvent *e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (auto *finestra = qobject_cast<QWindow *>(ricevente)) {
                m_finestraPremuta = finestra;
                m_tastiDelMouse = static_cast<QMouseEvent *>(e)->buttons();
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (qobject_cast<QWindow *>(ricevente)) {
                const auto *k = static_cast<QKeyEvent *>(e);
                if (k->isAutoRepeat()) break;
                if (e->type() == QEvent::KeyPress && !m_tastiGiu.contains(k->key())) m_tastiGiu.append(k->key());
                if (e->type() == QEvent::KeyRelease) m_tastiGiu.removeAll(k->key());
                m_cercaControllo = e->type() == QEvent::KeyPress;
            } else if (m_cercaControllo && ricevente->isWidgetType()) {
                // The control the window gave it to (not the windows it went up to after).
                m_controlloDelTasto = static_cast<QWidget *>(ricevente);
                m_cercaControllo = false;
            }
            break;
        default:
            break;
        }
    }

    // A mouse button let go during the wait. The window takes the release of a press it took
    // before the wait (the toolkit then ends the press it gave a control, with its grab); the
    // control is told that the press ended by a release far outside it, a button first put up,
    // and the Ctrl key held so that a list keeps the rows chosen: it stops what the press began
    // (a scroll bar's steps, a drag, a button's repeat) and acts on nothing.
    bool rilascioDelMouse(QObject *ricevente, QMouseEvent *e)
    {
        if (auto *finestra = qobject_cast<QWindow *>(ricevente)) {
            if (finestra != m_finestraPremuta || !(m_tastiDelMouse & e->button())) return false;
            m_tastiDelMouse &= ~e->button();
            return true;
        }
        if (!ricevente->isWidgetType()) return false;
        auto *controllo = static_cast<QWidget *>(ricevente);
        if (auto *pulsante = qobject_cast<QAbstractButton *>(controllo)) pulsante->setDown(false);
        QMouseEvent finePressione(QEvent::MouseButtonRelease, kFuori, controllo->mapToGlobal(kFuori), e->button(), e->buttons(),
                                  e->modifiers() | Qt::ControlModifier);
        consegna(controllo, &finePressione);
        e->accept();
        return false;
    }

    // A key let go during the wait: the release of a key pressed before it reaches the window
    // and its control, a button first put up (its release would click it).
    bool rilascioDelTasto(QObject *ricevente, QKeyEvent *e)
    {
        if (qobject_cast<QWindow *>(ricevente)) {
            if (e->isAutoRepeat() || !m_tastiGiu.contains(e->key())) return false;
            m_tastiGiu.removeAll(e->key());
            return true;
        }
        if (!ricevente->isWidgetType()) return false;
        for (QObject *o : {ricevente, static_cast<QObject *>(m_controlloDelTasto.data())})
            if (auto *pulsante = qobject_cast<QAbstractButton *>(o)) pulsante->setDown(false);
        return true;
    }

    // Given by the observer itself, past its filter.
    void consegna(QObject *ricevente, QEvent *e)
    {
        const bool prima = std::exchange(m_consegna, true);
        const auto rientra = qScopeGuard([this, prima] { m_consegna = prima; });
        QCoreApplication::sendEvent(ricevente, e);
    }

    // What the window system asked during the wait, once the program is back in its loop: for each
    // widget the last of each kind, if it still holds, as the window system gave it (spontaneous).
    void riconsegna()
    {
        auto tenuti = std::exchange(m_tenuti, {});
        for (size_t i = 0; i < tenuti.size(); ++i) {
            const auto &[ricevente, evento] = tenuti[i];
            if (!ricevente) continue;
            bool superato = false;
            for (size_t j = i + 1; j < tenuti.size() && !superato; ++j)
                superato = tenuti[j].first == ricevente && specie(tenuti[j].second->type()) == specie(evento->type());
            if (superato || !ancoraVero(static_cast<QWidget *>(ricevente.data()), evento.get())) continue;
            QCoreApplication::instance()->notify(ricevente.data(), evento.get());
        }
    }

    void mostra()
    {
        if (!m_avviso) {
            // A note, not a window: it takes no focus and needs no answer.
            m_avviso = new QLabel;
            m_avviso->setObjectName(QStringLiteral("avvisoAttesa"));
            m_avviso->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            m_avviso->setAttribute(Qt::WA_ShowWithoutActivating);
            m_avviso->setWordWrap(true);
            m_avviso->setMargin(12);
            m_avviso->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid #808080; }"));
            m_avviso->setFixedWidth(420);
            // Where the wait can be ended: the one input the program takes while it waits.
            m_annulla = new QPushButton(QStringLiteral("Annulla"), m_avviso);
            m_annulla->setObjectName(QStringLiteral("annullaAttesa"));
            m_annulla->setFocusPolicy(Qt::NoFocus);
            m_annulla->setStyleSheet(QStringLiteral("QPushButton { background: palette(button); color: black; }"));
            QObject::connect(m_annulla, &QPushButton::clicked, m_annulla, [this] {
                db::richiediFineAttesa();
                m_annulla->setEnabled(false);
                m_annulla->setText(QStringLiteral("Annullamento..."));
            });
        }
        aggiorna();
        m_avviso->move(posto());
        affida();
        m_avviso->show();
        m_avviso->raise();
    }

    // The window that waits: the modal one in front (a detail opened with exec() over a list opened
    // so), else the active one, else none.
    static const QWidget *finestraCheAttende()
    {
        for (const QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
            if (w && w->isVisible()) return w;
        return nullptr;
    }

    // Where the note stands: centred on the window that waits, whole on the screen that shows it
    // (a window at an edge, or partly off the screen). The window's own rectangle, not its frame's:
    // what the window system says of a frame is not known, or not yet right, while it places a
    // window just shown (under some window managers the frame is then a point at the window's
    // corner).
    QPoint posto() const
    {
        const QWidget *finestra = finestraCheAttende();
        QScreen *schermo = nullptr;
        QPoint centro;
        if (finestra) {
            centro = finestra->geometry().center();
            schermo = QGuiApplication::screenAt(centro);
            if (!schermo) schermo = finestra->screen();
        }
        if (!schermo) schermo = QGuiApplication::primaryScreen();
        if (!schermo) return centro - QPoint(m_avviso->width() / 2, m_avviso->height() / 2);
        const QRect area = schermo->availableGeometry();
        if (!finestra) centro = area.center();
        const QPoint angolo = centro - QPoint(m_avviso->width() / 2, m_avviso->height() / 2);
        // Kept inside, the left and top edges first should the note be larger than the screen.
        return {std::max(std::min(angolo.x(), area.right() + 1 - m_avviso->width()), area.left()),
                std::max(std::min(angolo.y(), area.bottom() + 1 - m_avviso->height()), area.top())};
    }

    // The toolkit gives the window system's input to no window but the modal one in front and the
    // windows that belong to it (a detail opened with exec() over a list opened so): the note
    // belongs to it, whichever window waits.
    void affida()
    {
        m_avviso->winId();
        QWindow *finestra = m_avviso->windowHandle();
        QWindow *modale = QGuiApplication::modalWindow();
        if (!finestra || finestra->transientParent() == modale) return;
        // Its input is let through or not as it is shown.
        const bool visibile = m_avviso->isVisible();
        if (visibile) m_avviso->hide();
        finestra->setTransientParent(modale);
        if (visibile) {
            m_avviso->show();
            m_avviso->raise();
        }
    }

    void aggiorna()
    {
        m_secondiDetti = m_da.elapsed() / 1000;
        const bool annullabile = db::attesaAnnullabile();
        const QSize pulsante = m_annulla->sizeHint();
        m_annulla->setVisible(annullabile);
        m_avviso->setContentsMargins(0, 0, 0, annullabile ? pulsante.height() + 8 : 0);
        // As tall as its words need at the longest count, measured once for them: its lines and
        // "Annulla" under the pointer stay where they are while the seconds go by.
        const QString piuLungo = testoAttesa(m_motivo, kSecondiPiuLunghi);
        if (piuLungo != m_testoMisurato || annullabile != m_misuratoAnnullabile) {
            m_avviso->setText(piuLungo);
            m_altezza = m_avviso->heightForWidth(m_avviso->width());
            m_testoMisurato = piuLungo;
            m_misuratoAnnullabile = annullabile;
        }
        m_avviso->setText(testoAttesa(m_motivo, int(m_secondiDetti)));
        m_avviso->resize(m_avviso->width(), qMax(m_altezza, m_avviso->heightForWidth(m_avviso->width())));
        m_annulla->move(m_avviso->width() - pulsante.width() - 12, m_avviso->height() - pulsante.height() - 10);
    }

    // No wait lasts so long (a day and more): the note is sized for its count.
    static constexpr int kSecondiPiuLunghi = 99999;

    QPointer<QLabel> m_avviso;
    QPushButton *m_annulla = nullptr; // the note's
    QString m_testoMisurato;          // the words the note was sized for
    bool m_misuratoAnnullabile = false;
    int m_altezza = 0;
    QList<QPointer<QWidget>> m_daRidipingere;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_rimandate;
    // What the window system asked during the wait (riconsegna).
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_tenuti;
    // The windows on screen when the wait began.
    QList<std::pair<QPointer<QWidget>, QPointer<QWindow>>> m_finestrePrima;
    // Presses taken outside a wait: the mouse buttons held on a window, the keys held, the
    // control the last key went to.
    QPointer<QWindow> m_finestraPremuta;
    Qt::MouseButtons m_tastiDelMouse;
    QList<int> m_tastiGiu;
    QPointer<QWidget> m_controlloDelTasto;
    bool m_cercaControllo = false;
    bool m_agisce = false;   // processing events inside a wait
    bool m_consegna = false; // giving a release of its own
    QElapsedTimer m_da;
    qint64 m_secondiDetti = 0;
    db::MotivoAttesa m_motivo = db::MotivoAttesa::Server;
    bool m_cursore = false;
};

Osservatore *g_osservatore = nullptr;

} // namespace

void installaAttesaVisibile()
{
    if (!g_osservatore) g_osservatore = new Osservatore;
    db::setOsservatoreAttesa(g_osservatore);
}

void rimuoviAttesaVisibile()
{
    db::setOsservatoreAttesa(nullptr);
    delete g_osservatore;
    g_osservatore = nullptr;
}

void ridipingiDopoAttesa(QWidget *finestra)
{
    if (g_osservatore) g_osservatore->ridipingi(finestra);
}

void dopoLAttesa(QObject *contesto, std::function<void()> f)
{
    QMetaObject::invokeMethod(
        contesto,
        [contesto, f = std::move(f)] {
            if (!g_osservatore || !g_osservatore->tiene(contesto, f)) f();
        },
        Qt::QueuedConnection);
}

QWidget *avvisoAttesa() { return g_osservatore ? g_osservatore->avviso() : nullptr; }

QString testoAttesa(db::MotivoAttesa motivo, int secondi)
{
    const QString da = secondi == 1 ? QStringLiteral("da 1 secondo") : QStringLiteral("da %1 secondi").arg(secondi);
    switch (motivo) {
    case db::MotivoAttesa::Postazione:
        return QStringLiteral("Attendere: un'altra postazione sta usando gli stessi dati (attesa %1). L'operazione "
                              "prosegue da sola appena sono liberi.")
            .arg(da);
    case db::MotivoAttesa::Ripetizione:
        return QStringLiteral("Attendere: altre postazioni hanno modificato gli stessi dati nello stesso momento e "
                              "l'operazione viene ripetuta (attesa %1).")
            .arg(da);
    case db::MotivoAttesa::Aggiornamento:
        return QStringLiteral("Attendere: un'altra postazione sta aggiornando l'archivio per questa versione del programma "
                              "(attesa %1). L'avvio prosegue da solo appena ha finito.")
            .arg(da);
    case db::MotivoAttesa::Lettura:
        return QStringLiteral("Attendere: il programma sta leggendo ed elaborando molti dati dell'archivio (attesa %1).").arg(da);
    case db::MotivoAttesa::Collegamento:
        // No statement is on its way: only the server, or the network to it, can be slow.
        return QStringLiteral("Attendere: il programma si sta collegando al server dell'archivio, che non ha ancora risposto "
                              "(attesa %1).")
            .arg(da);
    case db::MotivoAttesa::Server:
        break;
    }
    const QString lavoro = db::lavoroInCorso();
    if (!lavoro.isEmpty()) return QStringLiteral("Attendere: %1 (attesa %2).").arg(lavoro, da);
    return QStringLiteral("Attendere: il programma aspetta la risposta del server dell'archivio, o di un'altra "
                          "postazione che sta salvando gli stessi dati (attesa %1).")
        .arg(da);
}

} // namespace ui
