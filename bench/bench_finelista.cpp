// Ctrl+End on the customers' list read by pages: its last page read backwards, the grid moved to
// the last row; then the page before those rows (the grid scrolled up to them) and Ctrl+Home. On the generated archive of a scale and, with --server, on a
// server database holding the same archive (read only). Each run a fresh process: the list
// opened (its first page), then Ctrl+End on its grid; wall time, this process's processor time,
// the rows read, the memory the read added and the peak memory during it.
// Usage: bench_finelista [--scala X] [--runs N] [--server "host=... dbname=..."]
#include "BenchData.h"
#include "DueMotori.h"

#include "data/SharedQueries.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <cstdio>
#include <functional>
#include <ctime>

namespace {

using bench::cpuMs;

QString sqlElencoClienti()
{
    for (const data::SharedQueryDef &d : data::sharedQueryDefs())
        if (qstrcmp(d.name, "Table7") == 0) return QString::fromUtf8(d.sql);
    throw db::DbError(QStringLiteral("no shared query Table7"));
}

// Linux keeps the peak resident memory since the last reset: reset, the peak is this step's.
void azzeraPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void misura(db::Connection &conn)
{
    using bench::misura;
    db::Query q(&conn);
    q.setLetturaAPagine(true);
    q.setSql(sqlElencoClienti());
    db::DataSource sorgente(&q);
    ui::DBGrid griglia;
    griglia.resize(1200, 800);
    griglia.setDataSource(&sorgente);
    griglia.show();
    // One step timed: wall, this process's processor time, the rows read.
    const auto passo = [](const QString &nome, const std::function<void()> &azione) {
        const quint64 righe = db::Query::righeLetteInTutto();
        const double cpu = cpuMs();
        QElapsedTimer t;
        t.start();
        azione();
        QCoreApplication::processEvents();
        misura(nome, double(t.nsecsElapsed()) / 1e6, "ms");
        misura(nome + QStringLiteral(": cpu"), cpuMs() - cpu, "ms");
        misura(nome + QStringLiteral(": rows read"), double(db::Query::righeLetteInTutto() - righe), "righe");
    };
    const auto tasto = [&griglia](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(&griglia, &e);
    };
    passo(QStringLiteral("list opened (first page)"), [&q] { q.open(); });
    griglia.setFocus();
    const double rss = bench::memoryMb("VmRSS");
    azzeraPicco();
    passo(QStringLiteral("Ctrl+End"), [&tasto] { tasto(Qt::Key_End); });
    misura(QStringLiteral("Ctrl+End: memory it added"), bench::memoryMb("VmRSS") - rss, "MB");
    misura(QStringLiteral("Ctrl+End: peak memory during it, above before"), bench::memoryMb("VmHWM") - rss, "MB");
    if (q.restanoInFondo() || q.currentIndex() != q.righeInVista() - 1 || griglia.currentIndex().row() != q.righeInVista() - 1)
        throw db::DbError(QStringLiteral("Ctrl+End left row %1 of %2 current").arg(q.currentIndex()).arg(q.righeInVista()));
    misura(QStringLiteral("Ctrl+End: rows held"), double(q.righeInVista()), "righe");
    passo(QStringLiteral("then the page before the rows held (scrolled up to them)"), [&q] { q.leggiRighePrecedenti(); });
    passo(QStringLiteral("then Ctrl+Home (the first page read again)"), [&tasto] { tasto(Qt::Key_Home); });
    if (q.restanoInCima() || griglia.currentIndex().row() != 0) throw db::DbError(QStringLiteral("Ctrl+Home left row %1 current").arg(q.currentIndex()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    const QString server = bench::testoArg(argc, argv, "--server");
    try {
        if (server.isEmpty()) (void)bench::database(scala); // generated once, before the runs
        const int processi = bench::inProcessiNuovi(argc, argv, runs);
        if (processi >= 0) return processi;
        db::Connection conn;
        bench::apriArchivio(conn, scala, server);
        misura(conn);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
