// Loaded into the report program (LD_PRELOAD) by `bench_stampe --anteprima`: the first time its
// preview window is shown, "anteprima mostrata" is written on standard output, so the benchmark
// times the wait until the user sees the first page (the program may still be laying out the rest).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

void osserva()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || std::strcmp(w->metaObject()->className(), "stampa::PreviewWindow") != 0) continue;
            timer->stop();
            std::printf("anteprima mostrata\n");
            std::fflush(stdout);
            return;
        }
    });
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(osserva)
