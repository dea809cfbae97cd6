// The actions whose transaction reads a whole period, or every row of a table, on the server: how
// long each transaction stays open at the chosen scale, and whether it is serializable meanwhile.
// While a serializable transaction is open the server keeps the predicate locks of everything the
// office commits (a psql session holding one for 40 s made the office's longest action 24 s): each
// action is run through its service as the program runs it, its time taken (its transaction's,
// within a round trip or two), and a link of the bench's own looks every 10 ms at the action's
// server process: the longest stretch in which it held predicate locks (SIReadLock) is printed
// beside the time, 0 for a transaction that is not serializable. The actions: last year's balance,
// this year's statement of the busiest account, last year's last VAT quarter, the year's roll-over
// with this year to move into history (and back), the recomputation of every sales row's net,
// the VAT rate of the whole price list changed, and the delete of an account of the chart and of
// a VAT rate that nothing uses (each checks
// every table that could name it, then deletes, in one serializable transaction). Median of
// `--runs` after one untimed run. On a new database of the server (PELLA_PG) filled from the
// generated file by the copy, dropped at the end, or `--database NAME` copied before and kept.
// Usage: bench_transazioni [--scala X] [--runs N] [--database NAME]     (PELLA_PG="host=... port=... user=...")
#include "BenchData.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "accounting/services/PianoDeiConti.h"
#include "data/services/CodiciInUso.h"
#include "data/services/Storico.h"
#include "masterdata/services/CambiaIvaTariffe.h"
#include "sales/services/TotaleImponibile.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"
#include "db/Engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// How long `lavoro` took, and the longest stretch in which server process `pid` held predicate
// locks meanwhile, seen from a link of its own looking every 10 ms.
struct Misura {
    double ms = 0;
    double conPredicati = 0;
};

Misura misura(const QString &indirizzo, qint64 pid, const std::function<void()> &lavoro)
{
    std::atomic<bool> fine{false};
    double piuLunga = 0;
    std::thread guarda([&] {
        db::Connection c;
        if (!c.open(indirizzo)) return;
        QElapsedTimer t;
        t.start();
        qint64 dal = -1;
        while (!fine) {
            const bool tiene =
                c.scalar(QStringLiteral("select count(*) from pg_locks where pid = :p and mode = 'SIReadLock'"), {{QStringLiteral(":p"), pid}})
                    .toLongLong()
                > 0;
            const qint64 ora = t.elapsed();
            if (tiene && dal < 0) dal = ora;
            if (!tiene && dal >= 0) {
                piuLunga = std::max(piuLunga, double(ora - dal));
                dal = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (dal >= 0) piuLunga = std::max(piuLunga, double(t.elapsed() - dal));
    });
    QElapsedTimer t;
    t.start();
    try {
        lavoro();
    } catch (...) {
        fine = true;
        guarda.join();
        throw;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    fine = true;
    guarda.join();
    return {ms, piuLunga};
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
    const QString nome = esistente.isEmpty() ? QStringLiteral("pella_transazioni_%1").arg(QCoreApplication::applicationPid()) : esistente;
    db::Connection admin;
    int rc = 0;
    try {
        if (!admin.open(server)) throw db::DbError(admin.error());
        if (esistente.isEmpty()) admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(nome));
        const QString indirizzo = server + QStringLiteral(" dbname=") + nome;
        db::Connection c;
        if (!c.open(indirizzo)) throw db::DbError(c.error());
        if (esistente.isEmpty()) {
            db::Connection sorgente;
            if (!sorgente.open(bench::database(scala))) throw db::DbError(sorgente.error());
            const db::CopyReport copiate = db::copyDatabase(sorgente, c);
            c.executeNative(QStringLiteral("ANALYZE"));
            std::printf("Scale %g, %lld rows copied to the server\n", scala, copiate.rows);
        }
        std::printf("Scale %g, database %s, median of %d runs after one untimed\n", scala, qPrintable(nome), runs);
        const qint64 pid = c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        const int anno = QDate::currentDate().year();
        const auto annoScorso = contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(anno - 1), QStringLiteral("31/12/%1").arg(anno - 1));
        const auto questAnno = contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(anno), QStringLiteral("31/12/%1").arg(anno));
        const qint64 conto = c.scalar(QStringLiteral("select ContabilitaConti_ID from fattdett group by ContabilitaConti_ID "
                                                     "order by count(*) desc limit 1"))
                                 .toLongLong();
        c.execute(QStringLiteral("insert into ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) values (%1, 4)").arg(anno - 1));
        const qint64 trimestre = c.lastInsertId();
        const auto riga = [&](const char *cosa, const std::function<void()> &lavoro) {
            lavoro();
            std::vector<double> tempi, predicati;
            for (int i = 0; i < runs; ++i) {
                const Misura m = misura(indirizzo, pid, lavoro);
                tempi.push_back(m.ms);
                predicati.push_back(m.conPredicati);
            }
            std::printf("%-52s %9.0f ms   predicate locks held %6.0f ms\n", cosa, bench::median(tempi), bench::median(predicati));
            std::fflush(stdout);
        };
        std::printf("%-52s %12s   %s\n", "", "open", "serializable meanwhile");
        riga("balance of last year", [&] { contabilita::calcolaBilancio(c, QStringLiteral("BENCH"), *annoScorso); });
        riga("statement of the busiest account, this year",
             [&] { contabilita::calcolaSituazioneConto(c, QStringLiteral("BENCH"), conto, *questAnno); });
        riga("VAT settlement, last year's fourth quarter",
             [&] { contabilita::calcolaChiusura(c, contabilita::Periodicita::Trimestrale, trimestre, anno - 1, 4); });
        riga("roll-over: this year into history, and back", [&] {
            storico::aggiorna(c, QDate(anno + 1, 1, 1));
            storico::aggiorna(c, QDate::currentDate());
        });
        riga("recomputation of every sales row's net", [&] { vendite::ricalcolaTotaleImponibileRighe(c); });
        riga("VAT rate of every tariff changed", [&] {
            QList<qint64> tariffe;
            const auto ids = c.engine().prepare(QStringLiteral("SELECT Id FROM prezziar"));
            while (ids->step()) tariffe << ids->value(0).toLongLong();
            const QVariant iva = c.scalar(QStringLiteral("select min(ID) from Iva where Iva = 22"));
            tariffe::cambiaIvaTariffe(c, tariffe, iva, 22);
        });
        riga("delete of an account nothing uses", [&] {
            c.execute(QStringLiteral("insert into ContabilitaConti (Descrizione) values ('BENCH')"));
            contabilita::eliminaConto(c, c.lastInsertId());
        });
        riga("delete of a VAT rate nothing uses", [&] {
            c.execute(QStringLiteral("insert into Iva (Iva, Descrizione) values (1, 'BENCH')"));
            codici::eliminaCodice(c, QStringLiteral("Iva"), c.lastInsertId());
        });
        contabilita::eliminaChiusura(c, contabilita::Periodicita::Trimestrale, trimestre);
        c.execute(QStringLiteral("delete from TempBilancio where NomeComputer = 'BENCH'"));
        c.execute(QStringLiteral("delete from TempContabilitaConto where NomeComputer = 'BENCH'"));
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
