// The four schedule windows (open and paid instalments of customers and suppliers) on the generated
// archive: their list read as the window reads it (`scadenziario::sqlVista` through db::Query) up to
// its first screen (the first 40 rows' every column), wall and processor time, the rows the list
// holds and the heap they take; then the same on the archive as it was without the index of the
// unpaid instalments (dropped inside a transaction rolled back afterwards). Median of --runs runs,
// the two taking turns. Usage: bench_scadenziario [--scala X] [--runs N]
#include "BenchData.h"

#include "accounting/services/Scadenziario.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kSchermo = 40; // rows of a first screen

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Misura {
    double ms = 0, cpu = 0, heapMb = 0;
    int righe = 0;
};

Misura apri(db::Connection &c, scadenziario::Vista v)
{
    Misura m;
    const double heap = double(mallinfo2().uordblks);
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    db::Query q(&c);
    q.setSql(scadenziario::sqlVista(v));
    q.open();
    int n = 0;
    for (q.first(); !q.eof() && n < kSchermo; q.next(), ++n)
        for (int k = 0; k < q.fieldCount(); ++k) (void)q.field(k).value();
    m.ms = t.nsecsElapsed() / 1e6;
    m.cpu = cpuMs() - cpu;
    m.righe = q.recordCount();
    m.heapMb = (double(mallinfo2().uordblks) - heap) / 1048576.0;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    try {
        const QString path = bench::database(scala);
        db::Connection conn;
        if (!conn.open(path)) throw db::DbError(conn.error());
        std::printf("Scale %g, first screen (%d rows) of each schedule window, median of %d runs\n", scala, kSchermo, runs);
        std::printf("%-24s %10s %10s %10s %9s | %-28s\n", "window", "rows", "ms", "cpu ms", "heap MB", "without the index: ms, cpu ms");
        const struct {
            scadenziario::Vista vista;
            const char *nome;
        } viste[] = {{scadenziario::Vista::ScadenzeClienti, "Scadenziario Clienti"},
                     {scadenziario::Vista::ScadenzeFornitori, "Scadenziario Fornitori"},
                     {scadenziario::Vista::PagamentiClienti, "Pagamenti Clienti"},
                     {scadenziario::Vista::PagamentiFornitori, "Pagamenti Fornitori"}};
        for (const auto &v : viste) {
            std::vector<double> ms, cpu, msSenza, cpuSenza;
            Misura m;
            for (int r = 0; r < runs; ++r) {
                m = apri(conn, v.vista);
                ms.push_back(m.ms);
                cpu.push_back(m.cpu);
                db::Transaction t(conn);
                conn.execute(QStringLiteral("DROP INDEX ix_FatturaScadenze_Aperte"));
                const Misura s = apri(conn, v.vista);
                t.rollback();
                msSenza.push_back(s.ms);
                cpuSenza.push_back(s.cpu);
            }
            std::printf("%-24s %10d %10.1f %10.1f %9.1f | %10.1f %10.1f\n", v.nome, m.righe, bench::median(ms), bench::median(cpu),
                        m.heapMb, bench::median(msSenza), bench::median(cpuSenza));
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
