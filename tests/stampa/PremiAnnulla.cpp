// Loaded into the real report program (LD_PRELOAD) by the tests that stop it as the user does:
// the first time its progress window, or the preview telling how far its pages are, says what
// PELLA_PROVA_ANNULLA holds, "Annulla" is pressed on it, and what the window then says (and
// whether its button can still be pressed) is written on standard error, on a line starting
// "prova: ".
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>

namespace {

void osserva()
{
    const QString quando = qEnvironmentVariable("PELLA_PROVA_ANNULLA");
    if (quando.isEmpty()) return;
    // Built with the application, started once its events run.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, quando] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            auto *finestra = qobject_cast<QProgressDialog *>(w);
            // The preview: its text beside its own "Annulla".
            auto *testo = finestra ? nullptr : w->findChild<QLabel *>(QStringLiteral("avanzamento"));
            const auto detto = [&] { return finestra ? finestra->labelText() : testo ? testo->text() : QString(); };
            if (!detto().contains(quando) || (testo && !testo->isVisible())) continue;
            QAbstractButton *annulla = nullptr;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("Annulla")) annulla = b;
            if (!annulla) continue;
            timer->stop();
            const QString bottone = annulla->text();
            annulla->click();
            std::fprintf(stderr, "prova: %s | %s | %s\n", qPrintable(bottone), qPrintable(detto()),
                         annulla->isEnabled() ? "attivo" : "disattivo");
            return;
        }
    });
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(osserva)
