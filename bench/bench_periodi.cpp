// The readers of whole periods on the server: last year's VAT settlement (its four quarters) and
// last year's balance, each through its service in the transactions the service opens, on a new
// database of the server (PELLA_PG) filled from the generated file by the copy tool's copy. Each
// is measured as the program runs it (the planner free) and with the planner told to read by
// index (`enable_seqscan = off` for the session), as every transaction was before only those that
// read by key (`db::Letture::PerChiave`) set it. Median of several runs; the rows written are
// deleted again and the database dropped. Then, on both engines (the generated file and the
// server's copy), this year's statement of the account with most sales rows
// (`calcolaSituazioneConto`), the statement of a small account (eight of this year's rows moved onto
// an account of their own for the measure) and the start-up's year roll-over (`storico::aggiorna`, which finds
// nothing due), each with the statements it sent (counted through the engines' statement
// observer; on the server each is a round trip, plus BEGIN and COMMIT, printed with the time a
// link of 5 ms each way adds); and the maintenance recomputation of every sales row's net
// (`vendite::ricalcolaTotaleImponibileRighe`: on a copy of the file, and on the server's copy,
// where its first run may write). `--database NAME` uses a database of the server copied before (by
// `pellavantoria-copia`, then ANALYZE) instead of copying, and leaves it. The roll-over is also
// timed as a start runs it: its first call on a link just opened, and its second.
// --solo-estratti measures the two statements of an account alone.
// Usage: bench_periodi [--scala X] [--runs N] [--database NAME] [--solo-estratti]     (PELLA_PG="host=... port=... user=...")
#include "BenchData.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "data/services/Storico.h"
#include "sales/services/TotaleImponibile.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDateTime>
#include <QPair>
#include <QFile>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The account the small account's rows are moved onto: none of the generated chart's.
constexpr qint64 kContoPiccolo = 99;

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

// The statements `work` sent, as the engine's observer reports them.
int istruzioni(const std::function<void()> &work)
{
    int n = 0;
    const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
    work();
    db::osservaIstruzioni(prima);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 3);
    // --solo-estratti: the two statements of an account alone, on both engines.
    bool soloEstratti = false;
    for (int i = 1; i < argc; ++i) soloEstratti = soloEstratti || std::strcmp(argv[i], "--solo-estratti") == 0;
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
                double estratto[2] = {}, storico[2] = {}, ricalcolo[2] = {}, piccolo[2] = {};
                int righePiccolo[2] = {};
                int righe[2] = {}, giriEstratto[2] = {}, giriStorico[2] = {}, giriRicalcolo[2] = {}, ricalcolate[2] = {};
                db::Connection *motori[2] = {&source, &conn};
                for (int m = 0; m < 2; ++m) {
                    db::Connection &c = *motori[m];
                    const qint64 conto = c.scalar(sqlConto).toLongLong();
                    estratto[m] = median(runs, [&] {
                        righe[m] = contabilita::calcolaSituazioneConto(c, QStringLiteral("BENCH"), conto, *annoCorrente);
                    });
                    c.execute(QStringLiteral("DELETE FROM TempContabilitaConto WHERE NomeComputer = 'BENCH'"));
                    storico[m] = soloEstratti ? 0 : median(runs, [&] { storico::aggiorna(c, QDate::currentDate()); });
                    giriEstratto[m] = istruzioni([&] { contabilita::calcolaSituazioneConto(c, QStringLiteral("BENCH"), conto, *annoCorrente); });
                    c.execute(QStringLiteral("DELETE FROM TempContabilitaConto WHERE NomeComputer = 'BENCH'"));
                    if (!soloEstratti) giriStorico[m] = istruzioni([&] { storico::aggiorna(c, QDate::currentDate()); });
                    // A small account: five of this year's sales rows and three cash-book incomes
                    // moved onto an account of their own, its statement measured, the rows moved back.
                    const db::Params anno{{QStringLiteral(":dal"), QDateTime(annoCorrente->dal, QTime(0, 0))}};
                    QList<QPair<QString, QList<QPair<qint64, QVariant>>>> spostate;
                    for (const auto &[tabella, sql] :
                         {std::pair{QStringLiteral("fattdett"), QStringLiteral("select top 5 fattdett.Idx as ID, fattdett.ContabilitaConti_ID from fattdett inner join "
                                                                               "fattura on fattdett.NumFatt = fattura.ID where fattura.Data >= :dal and "
                                                                               "fattura.Carico = false and fattura.FattNota = false")},
                          std::pair{QStringLiteral("finanzia"), QStringLiteral("select top 3 ID, ContabilitaConti_ID from finanzia where Data >= :dal and Entrata > 0")}}) {
                        QList<QPair<qint64, QVariant>> righe;
                        db::Query q(&c);
                        q.setSql(sql);
                        q.bind(QStringLiteral(":dal"), anno[0].value);
                        q.open();
                        for (q.first(); !q.eof(); q.next())
                            righe << qMakePair(q.fieldByName(QStringLiteral("ID")).asLargeInt(), q.fieldByName(QStringLiteral("ContabilitaConti_ID")).value());
                        spostate << qMakePair(tabella, righe);
                    }
                    const auto sposta = [&](bool avanti) {
                        for (const auto &[tabella, righe] : spostate)
                            for (const auto &[id, conto] : righe)
                                c.execute(QStringLiteral("update %1 set ContabilitaConti_ID = :c where %2 = :id")
                                              .arg(tabella, tabella == QLatin1String("fattdett") ? QStringLiteral("Idx") : QStringLiteral("ID")),
                                          {{QStringLiteral(":c"), avanti ? QVariant(kContoPiccolo) : conto}, {QStringLiteral(":id"), id}});
                    };
                    sposta(true);
                    piccolo[m] = median(runs, [&] {
                        righePiccolo[m] = contabilita::calcolaSituazioneConto(c, QStringLiteral("BENCH"), kContoPiccolo, *annoCorrente);
                    });
                    sposta(false);
                    c.execute(QStringLiteral("DELETE FROM TempContabilitaConto WHERE NomeComputer = 'BENCH'"));
                }
                // The recomputation writes: on SQLite a copy of the file, which the other benchmarks share.
                if (!soloEstratti) {
                    const QString copia = file + QStringLiteral(".ricalcolo");
                    QFile::remove(copia);
                    if (!QFile::copy(file, copia)) throw db::DbError(QStringLiteral("copia del file non riuscita"));
                    db::Connection sul_file;
                    if (!sul_file.open(copia)) throw db::DbError(sul_file.error());
                    db::Connection *dove[2] = {&sul_file, &conn};
                    for (int m = 0; m < 2; ++m) {
                        db::Connection &c = *dove[m];
                        ricalcolate[m] = vendite::ricalcolaTotaleImponibileRighe(c); // the first run mends what the generator rounded
                        ricalcolo[m] = median(runs, [&] { vendite::ricalcolaTotaleImponibileRighe(c); });
                        giriRicalcolo[m] = istruzioni([&] { vendite::ricalcolaTotaleImponibileRighe(c); });
                    }
                    sul_file.close();
                    QFile::remove(copia);
                }
                std::printf("%-40s %14s %14s %8s\n", "", "SQLite", "PostgreSQL", "ratio");
                std::printf("%-40s %11.1f ms %11.1f ms %8.2f   (%d / %d rows)\n", "statement of the busiest account", estratto[0], estratto[1],
                            estratto[1] / estratto[0], righe[0], righe[1]);
                std::printf("%-40s %11.2f ms %11.2f ms %8.2f   (%d / %d rows)\n", "statement of a small account", piccolo[0], piccolo[1],
                            piccolo[1] / piccolo[0], righePiccolo[0], righePiccolo[1]);
                std::printf("%-40s %11.2f ms %11.2f ms %8.2f\n", "year roll-over (nothing due)", storico[0], storico[1],
                            storico[1] / storico[0]);
                // The roll-over as a workstation's start runs it: its first call on a link just
                // opened (a new backend, its caches empty), then the next call on the same link.
                {
                    std::vector<double> prima, dopo;
                    for (int i = 0; i < std::max(runs, 5); ++i) {
                        db::Connection nuova;
                        if (!nuova.open(address)) throw db::DbError(nuova.error());
                        for (std::vector<double> *t : {&prima, &dopo}) {
                            QElapsedTimer cronometro;
                            cronometro.start();
                            storico::aggiorna(nuova, QDate::currentDate());
                            t->push_back(cronometro.nsecsElapsed() / 1e6);
                        }
                    }
                    std::printf("%-40s %14s %11.2f ms   (then %.2f ms; median of %zu new links)\n", "year roll-over, first call on a new link",
                                "", bench::median(prima), bench::median(dopo), prima.size());
                }
                std::printf("%-40s %11.1f ms %11.1f ms %8.2f   (first run: %d / %d rows written)\n", "recomputation of the rows' nets",
                            ricalcolo[0], ricalcolo[1], ricalcolo[1] / ricalcolo[0], ricalcolate[0], ricalcolate[1]);
                const auto giri = [](const char *cosa, const int *n) {
                    std::printf("%-40s %14d %14d   server: %d round trips, +%d ms at 5 ms each way\n", cosa, n[0], n[1], n[1] + 2,
                                (n[1] + 2) * 10);
                };
                std::printf("%-40s %14s %14s\n", "statements sent", "SQLite", "PostgreSQL");
                giri("statement of the busiest account", giriEstratto);
                giri("year roll-over", giriStorico);
                giri("recomputation of the rows' nets", giriRicalcolo);
            }
            if (!soloEstratti) {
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
                const int giriBilancio = istruzioni([&] { contabilita::calcolaBilancio(conn, QStringLiteral("BENCH"), *periodo); });
                std::printf("%-40s %14d statements: %d round trips, +%d ms at 5 ms each way\n", "balance of the year", giriBilancio,
                            giriBilancio + 2, (giriBilancio + 2) * 10);
                for (qint64 id : testate) contabilita::eliminaChiusura(conn, contabilita::Periodicita::Trimestrale, id);
            }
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
