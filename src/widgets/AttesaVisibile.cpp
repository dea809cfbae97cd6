#include "AttesaVisibile.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

class Osservatore final : public db::OsservatoreAttesa {
public:
    ~Osservatore() override
    {
        fine();
        delete m_avviso;
    }

    void inizio(db::MotivoAttesa motivo) override
    {
        m_motivo = motivo;
        if (!m_cursore) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_cursore = true;
            m_da.start();
        }
        if (m_avviso && m_avviso->isVisible()) aggiorna();
    }

    void passo() override
    {
        if (m_cursore && m_da.elapsed() >= kAvvisoAttesaMs) {
            if (!m_avviso || !m_avviso->isVisible()) mostra();
            else if (m_da.elapsed() / 1000 != m_secondiDetti) aggiorna();
        }
        // Painting, layouts and timers go on; the user's input waits for the end of the wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void fine() override
    {
        for (const QPointer<QWidget> &w : std::exchange(m_daRidipingere, {}))
            if (w) w->update();
        if (m_avviso) m_avviso->hide();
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

private:
    void mostra()
    {
        if (!m_avviso) {
            // A note, not a window: it takes no focus and no click, and needs no answer.
            m_avviso = new QLabel;
            m_avviso->setObjectName(QStringLiteral("avvisoAttesa"));
            m_avviso->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            m_avviso->setAttribute(Qt::WA_ShowWithoutActivating);
            m_avviso->setWordWrap(true);
            m_avviso->setMargin(12);
            m_avviso->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid #808080; }"));
        }
        aggiorna();
        m_avviso->setFixedWidth(420);
        m_avviso->adjustSize();
        // Over the window the user is looking at, else the middle of the screen.
        const QWidget *sopra = QApplication::activeWindow();
        QRect area = sopra ? sopra->frameGeometry() : QRect();
        if (area.isEmpty() && QGuiApplication::primaryScreen()) area = QGuiApplication::primaryScreen()->availableGeometry();
        m_avviso->move(area.center() - QPoint(m_avviso->width() / 2, m_avviso->height() / 2));
        m_avviso->show();
        m_avviso->raise();
    }

    void aggiorna()
    {
        m_secondiDetti = m_da.elapsed() / 1000;
        m_avviso->setText(testoAttesa(m_motivo, int(m_secondiDetti)));
    }

    QPointer<QLabel> m_avviso;
    QList<QPointer<QWidget>> m_daRidipingere;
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
