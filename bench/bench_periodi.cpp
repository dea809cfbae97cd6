// The readers of whole periods on the server: last year's VAT settlement (its four quarters) and
// last year's balance, each through its service in the transactions the service opens, on a new
// database of the server (PELLA_PG) filled from the generated file by the copy tool's copy. Each
// is measured as the program runs it (the planner free) and with the planner told to read by
// index (`enable_seqscan = off` for the session), as every transaction was before only those that
// read by key (`db::Letture::PerChiave`) set it. Median of several runs; the rows written are
// deleted again and the database dropped. Then, on both engines (the generated file and the
// server's copy), this year's statement of the account with most sales rows
// (`calcolaSituazioneConto`) and the start-up's year roll-over (`storico::aggiorna`, which finds
// nothing due). `--database NAME` uses a database of the server copied before (by
// `pellavantoria-copia`, then ANALYZE) instead of copying, and leaves it.
// Usage: bench_periodi [--scala X] [--runs N] [--database NAME]     (PELLA_PG="host=... port=... user=...")
#include "BenchData.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "data/services/Storico.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// One run first, untimed (the server's cache warmed as for the one after), then the median.
double median(int runs, const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 3);
    const QString server = qEnvironmentVariable("PELLA_PG");
    if (server.isEmpty()) {
        std::printf("PELLA_PG not set: nothing to measure\n");
        return 0;
    }
    QString esistente;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--database") == 0) esistente = QString::fromLocal8Bit(argv[i + 1]);
    const QString nome = esistente.isEmpty() ? QStringLiteral("pella_periodi_%1").arg(QCoreApplication::applicationPid()) : esistente;
    db::Connection admin;
    int rc = 0;
    try {
        const QString file = bench::database(scala);
        if (!admin.open(server)) throw db::DbError(admin.error());
        if (esistente.isEmpty()) admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(nome));
        const QString address = server + QStringLiteral(" dbname=") + nome;
        {
            db::Connection source, conn;
            if (!source.open(file)) throw db::DbError(source.error());
            if (!conn.open(address)) throw db::DbError(conn.error());
            if (esistente.isEmpty()) {
                const db::CopyReport copied = db::copyDatabase(source, conn);
                conn.executeNative(QStringLiteral("ANALYZE"));
                std::printf("Scale %g, %lld rows copied to the server\n", scala, copied.rows);
            }
            std::printf("Scale %g, database %s, median of %d runs\n", scala, qPrintable(nome), runs);
            // Both engines: this year's statement of the busiest account, and the roll-over.
            {
                const QString sqlConto = QStringLiteral("select ContabilitaConti_ID from fattdett group by ContabilitaConti_ID "
                                                        "order by count(*) desc limit 1");
                const int quest = QDate::currentDate().year();
                const auto annoCorrente =
                    contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(quest), QStringLiteral("31/12/%1").arg(quest));
                double estratto[2], storico[2];
                int righe[2] = {};
                db::Connection *motori[2] = {&source, &conn};
                for (int m = 0; m < 2; ++m) {
                    db::Connection &c = *motori[m];
                    const qint64 conto = c.scalar(sqlConto).toLongLong();
                    estratto[m] = median(runs, [&] {
                        righe[m] = contabilita::calcolaSituazioneConto(c, QStringLiteral("BENCH"), conto, *annoCorrente);
                    });
                    c.execute(QStringLiteral("DELETE FROM TempContabilitaConto WHERE NomeComputer = 'BENCH'"));
                    storico[m] = median(runs, [&] { storico::aggiorna(c, QDate::currentDate()); });
                }
                std::printf("%-40s %14s %14s %8s\n", "", "SQLite", "PostgreSQL", "ratio");
                std::printf("%-40s %11.1f ms %11.1f ms %8.2f   (%d / %d rows)\n", "statement of the busiest account", estratto[0], estratto[1],
                            estratto[1] / estratto[0], righe[0], righe[1]);
                std::printf("%-40s %11.2f ms %11.2f ms %8.2f\n", "year roll-over (nothing due)", storico[0], storico[1],
                            storico[1] / storico[0]);
            }
            const int anno = QDate::currentDate().year() - 1;
            std::vector<qint64> testate;
            for (int q = 1; q <= 4; ++q) {
                conn.execute(QStringLiteral("insert into ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) values (%1, %2)").arg(anno).arg(q));
                testate.push_back(conn.lastInsertId());
            }
            const auto periodo = contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(anno), QStringLiteral("31/12/%1").arg(anno));
            std::printf("%-40s %14s %14s\n", "", "planner free", "read by index");
            double chiusura[2], bilancio[2];
            for (int perIndice = 0; perIndice < 2; ++perIndice) {
                if (perIndice) conn.executeNative(QStringLiteral("SET enable_seqscan = off"));
                chiusura[perIndice] = median(runs, [&] {
                    for (int q = 1; q <= 4; ++q)
                        contabilita::calcolaChiusura(conn, contabilita::Periodicita::Trimestrale, testate[size_t(q - 1)], anno, q);
                });
                bilancio[perIndice] = median(runs, [&] { contabilita::calcolaBilancio(conn, QStringLiteral("BENCH"), *periodo); });
                if (perIndice) conn.executeNative(QStringLiteral("RESET enable_seqscan"));
            }
            std::printf("%-40s %11.1f ms %11.1f ms\n", "VAT settlement, four quarters", chiusura[0], chiusura[1]);
            std::printf("%-40s %11.1f ms %11.1f ms\n", "balance of the year", bilancio[0], bilancio[1]);
            for (qint64 id : testate) contabilita::eliminaChiusura(conn, contabilita::Periodicita::Trimestrale, id);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    try {
        if (esistente.isEmpty()) admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome));
    } catch (const std::exception &) {
    }
    return rc;
}
