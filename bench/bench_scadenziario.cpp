// The four schedule windows (open and paid instalments of customers and suppliers) on the generated
// archive: their list read as the window reads it (`scadenziario::sqlVista` through db::Query read
// by pages, as every list of the family) up to its first screen (the first 40 rows' every column):
// wall and processor time, the rows read from the database and the heap they take; beside it the
// same list read whole (as before the lists read by pages). Then the customers' list searched
// for a name with an apostrophe, which the search box writes as an "or" of two prefixes; then each
// window searched by one month of due dates (March 2024, as the two date boxes write it), and the
// paid customers' one read to its month's last row; then that window searched by a customer's
// name and by an invoice's number; then every window's number box, and the invoices' and
// purchases' lists searched by number.
// Median of --runs runs, the two taking turns.
// Usage: bench_scadenziario [--scala X] [--runs N] [--archivio FILE | --server CONNINFO]
//   --archivio: a copy of that SQLite archive (made once beside the cached ones) brought to the
//   program's schema, its new indexes included; --server: that database, read only, as it is.
#include "BenchData.h"

#include "accounting/services/Scadenziario.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kSchermo = 40; // rows of a first screen

using bench::cpuMs;

struct Misura {
    double ms = 0, cpu = 0, heapMb = 0;
    quint64 righe = 0;
};

// The list opened and its first screen read, as a window of the family does; the search's filter
// given after it opens, as the search box does on an open list; `tutte`: every row found read.
Misura apri(db::Connection &c, const QString &sql, bool aPagine, const QString &filtro = {}, bool tutte = false)
{
    Misura m;
    const double heap = double(mallinfo2().uordblks);
    const quint64 lette = db::Query::righeLetteInTutto();
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    db::Query q(&c);
    q.setLetturaAPagine(aPagine);
    q.setSql(sql);
    q.open();
    if (!filtro.isEmpty()) q.setFilter(filtro);
    int n = 0;
    for (q.first(); !q.eof() && n < kSchermo; q.next(), ++n)
        for (int k = 0; k < q.fieldCount(); ++k) (void)q.field(k).value();
    if (tutte) (void)q.recordCount();
    m.ms = t.nsecsElapsed() / 1e6;
    m.cpu = cpuMs() - cpu;
    m.righe = db::Query::righeLetteInTutto() - lette;
    m.heapMb = (double(mallinfo2().uordblks) - heap) / 1048576.0;
    return m;
}

// A copy of the archive at the program's schema: the shared archive is never written.
QString copiaAggiornata(const QString &archivio)
{
    const QString copia = QDir(bench::dataFolder()).filePath(QStringLiteral("scadenziario-") + QFileInfo(archivio).fileName());
    if (!QFileInfo::exists(copia) || QFileInfo(copia).lastModified() < QFileInfo(archivio).lastModified()) {
        QDir().mkpath(bench::dataFolder());
        QFile::remove(copia);
        if (!QFile::copy(archivio, copia)) throw db::DbError(QStringLiteral("cannot copy %1").arg(archivio));
    }
    db::Connection c;
    if (!c.open(copia)) throw db::DbError(c.error());
    db::schema::ensureCurrent(c);
    return copia;
}

void riga(const char *nome, const Misura &p, const std::vector<double> &ms, const std::vector<double> &cpu, const Misura &t,
          const std::vector<double> &msT, const std::vector<double> &cpuT)
{
    std::printf("%-34s %9llu %9.1f %9.1f %8.2f | %9llu %9.1f %9.1f %8.1f\n", nome, static_cast<unsigned long long>(p.righe),
                bench::median(ms), bench::median(cpu), p.heapMb, static_cast<unsigned long long>(t.righe), bench::median(msT),
                bench::median(cpuT), t.heapMb);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    try {
        const QString server = bench::testoArg(argc, argv, "--server");
        const QString archivio = bench::testoArg(argc, argv, "--archivio");
        const QString path = !server.isEmpty() ? server : !archivio.isEmpty() ? copiaAggiornata(archivio) : bench::database(scala);
        db::Connection conn;
        if (!conn.open(path)) throw db::DbError(conn.error());
        std::printf("%s, first screen (%d rows) of each window, median of %d runs\n",
                    server.isEmpty() ? qPrintable(QFileInfo(path).fileName()) : "server", kSchermo, runs);
        std::printf("%-34s %9s %9s %9s %8s | %-38s\n", "window", "read", "ms", "cpu ms", "heap MB",
                    "read whole: rows, ms, cpu ms, heap MB");
        const struct {
            scadenziario::Vista vista;
            const char *nome;
        } viste[] = {{scadenziario::Vista::ScadenzeClienti, "Scadenziario Clienti"},
                     {scadenziario::Vista::ScadenzeFornitori, "Scadenziario Fornitori"},
                     {scadenziario::Vista::PagamentiClienti, "Pagamenti Clienti"},
                     {scadenziario::Vista::PagamentiFornitori, "Pagamenti Fornitori"}};
        const auto misura = [&](const char *nome, const QString &sql, const QString &filtro, bool tutte = false) {
            std::vector<double> ms, cpu, msT, cpuT;
            Misura p, t;
            for (int r = 0; r < runs; ++r) {
                p = apri(conn, sql, true, filtro, tutte);
                ms.push_back(p.ms);
                cpu.push_back(p.cpu);
                t = apri(conn, sql, false, filtro, tutte);
                msT.push_back(t.ms);
                cpuT.push_back(t.cpu);
            }
            riga(nome, p, ms, cpu, t, msT, cpuT);
        };
        for (const auto &v : viste) misura(v.nome, scadenziario::sqlVista(v.vista), {});
        // The search box writes a name with an apostrophe as it is typed and as the archive may
        // hold it without (D'Angelo, D Angelo): an "or" of two prefixes.
        misura("Clienti: D'A (an or)", QStringLiteral("select * from Clienti order by NominativoVisualizzato"),
               QStringLiteral("NominativoVisualizzato like 'D''A*' or NominativoVisualizzato like 'D A*'"));
        // One month of due dates, as the window's two date boxes write it (the end day whole).
        scadenziario::CriteriRicerca mese;
        mese.daScadenza = QStringLiteral("01/03/2024");
        mese.aScadenza = QStringLiteral("31/03/2024");
        const QString filtroMese = scadenziario::filtroRicerca(mese).filtro;
        for (const auto &v : viste)
            misura(qPrintable(QString::fromLatin1(v.nome) + QStringLiteral(": a month")), scadenziario::sqlVista(v.vista), filtroMese);
        misura("Pagamenti Clienti: month, all", scadenziario::sqlVista(scadenziario::Vista::PagamentiClienti), filtroMese, true);
        // The paid customers' window searched by other boxes, which no index of its order serves:
        // a customer's name and an invoice's number, each read to its last row.
        scadenziario::CriteriRicerca cliente, numero;
        cliente.cliente = QStringLiteral("Ross");
        numero.numeroDocumento = QStringLiteral("999");
        misura("Pagamenti Clienti: Ross, all", scadenziario::sqlVista(scadenziario::Vista::PagamentiClienti),
               scadenziario::filtroRicerca(cliente).filtro, true);
        misura("Pagamenti Clienti: number, all", scadenziario::sqlVista(scadenziario::Vista::PagamentiClienti),
               scadenziario::filtroRicerca(numero).filtro, true);
        // The number box of every window (the purchases' documents carry no number of this kind:
        // their windows find nothing for 999, every instalment for 0), first screen and every row.
        const QString filtroNumero = scadenziario::filtroRicerca(numero).filtro;
        for (const auto &v : viste) {
            misura(qPrintable(QString::fromLatin1(v.nome) + QStringLiteral(": number")), scadenziario::sqlVista(v.vista), filtroNumero);
            if (v.vista != scadenziario::Vista::PagamentiClienti)
                misura(qPrintable(QString::fromLatin1(v.nome) + QStringLiteral(": number, all")), scadenziario::sqlVista(v.vista),
                       filtroNumero, true);
        }
        scadenziario::CriteriRicerca zero;
        zero.numeroDocumento = QStringLiteral("0");
        misura("Pagamenti Fornitori: number 0", scadenziario::sqlVista(scadenziario::Vista::PagamentiFornitori),
               scadenziario::filtroRicerca(zero).filtro);
        // The invoices' and purchases' lists searched by number as their boxes write it: the
        // invoices' from and to number, the purchases' supplier number as a prefix.
        misura("Fatture: number 999 to 999, all",
               QStringLiteral("select * from fattura where Storico = false and Carico = false and FattNota = false order by num"),
               QStringLiteral("Num >= 999 and Num <= 999"), true);
        misura("Acquisti: number 999*, all",
               QStringLiteral("SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by DataRegistrazione"),
               QStringLiteral("NumeroCarico like '999*'"), true);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
