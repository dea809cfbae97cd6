// The FatturaPA export of 1,000 sales invoices of the generated database (each built from its
// rows, checked against the official schema and the exchange system's rules; written and
// marked together), beside xmllint validating the same files with the same schema; and the
// time of one document exported by itself, as the editor's button does. Each run is a fresh
// process (the program runs itself --runs times and gives the medians); the export runs on a
// copy of the cached file, so the cache stays as generated. Wall clock and CPU time are given
// for both sides: on a shared machine the CPU time is what the load disturbs least.
// Usage: bench_fatturapa [--scala X] [--runs N] [--fatture N] [--tieni DIR]
// --tieni copies the files written into DIR, to compare the output of two builds.
#include "BenchData.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "einvoice/services/FatturaPA.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// CPU time of this process (all its threads) and of its children waited for, in ms.
using bench::cpuMs;

double cpuFigliMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double caricoMedio()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    int quante = 1000;
    QString tieni;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--fatture") == 0) quante = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--tieni") == 0) tieni = QString::fromLocal8Bit(argv[i + 1]);
    }
    try {
        const QString origine = bench::database(scala); // made once, before the runs
        const int processi = bench::inProcessiNuovi(argc, argv, runs);
        if (processi >= 0) return processi;
        using bench::misura;
        misura(QStringLiteral("load average (1 minute) when the run starts"), caricoMedio(), "");
        QTemporaryDir cartella;
        const QString copia = cartella.filePath("archivio.db");
        QFile::copy(origine, copia);
        {
            // The copy's pages reach the disk before the export: the export's own flushes would
            // otherwise wait for the writing of a file the office's database never is.
            QFile f(copia);
            if (f.open(QIODevice::ReadOnly)) ::fsync(f.handle());
        }
        db::Connection c;
        if (!c.open(copia)) throw db::DbError(c.error());
        db::Query q(&c);
        // The latest invoices with rows that the exchange system takes: dated up to today (the
        // generator spreads the year's documents over all of it, and a date after today is
        // refused, 00403).
        q.setSql(QStringLiteral("select top %1 ID from fattura where Carico = false and FattNota = false and Data < :domani and ID in "
                                "(select NumFatt from fattdett) order by ID desc").arg(quante));
        q.bind(QStringLiteral(":domani"), QDate::currentDate().addDays(1));
        q.open();
        std::vector<qint64> ids;
        for (q.first(); !q.eof(); q.next()) ids.push_back(q.fieldByName(QStringLiteral("ID")).asLargeInt());
        const QList<qint64> lotto(ids.begin(), ids.end());
        // The schema is read once per run of the program, as the office's first export does.
        fatturapa::preparaVerifica();

        const QString uscita = cartella.filePath(QStringLiteral("lotto"));
        QDir().mkpath(uscita);
        QElapsedTimer t;
        double cpu = cpuMs();
        t.start();
        const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(c, lotto, uscita);
        const double nostro = t.nsecsElapsed() / 1e6, nostroCpu = cpuMs() - cpu;
        int esportate = 0, rifiutate = 0;
        QString primoRifiuto;
        for (const fatturapa::Esito &e : esiti) {
            if (e.riuscito) {
                ++esportate;
            } else {
                ++rifiutate;
                if (primoRifiuto.isEmpty()) primoRifiuto = e.messaggio;
            }
        }
        std::printf("FatturaPA export of %zu invoices (%d written, %d refused)\n", ids.size(), esportate, rifiutate);
        if (!primoRifiuto.isEmpty()) std::printf("first refusal: %s\n", qPrintable(primoRifiuto));
        misura(QStringLiteral("export of the lot (build, check, write, mark)"), nostro, "ms");
        misura(QStringLiteral("  its CPU time (all its threads)"), nostroCpu, "ms");
        QStringList file;
        for (const QString &f : QDir(uscita).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            file << QDir(uscita).filePath(f);
            if (!tieni.isEmpty()) {
                QDir().mkpath(tieni);
                QFile::remove(QDir(tieni).filePath(f));
                QFile::copy(file.constLast(), QDir(tieni).filePath(f));
            }
        }
        if (file.isEmpty()) {
            // Nothing written, nothing for xmllint to check: a ratio would compare with no work.
            std::printf("no file written: no comparison with xmllint\n");
        } else {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XML_CATALOG_FILES"), fatturapa::cartellaSchema() + QStringLiteral("/catalog.xml"));
            p.setProcessEnvironment(env);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            cpu = cpuFigliMs();
            t.restart();
            p.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                                                           fatturapa::cartellaSchema() + QStringLiteral("/Schema_del_file_xml_FatturaPA_v1.2.3.xsd")}
                                                   + file);
            p.waitForFinished(-1);
            const double xmllint = t.nsecsElapsed() / 1e6, xmllintCpu = cpuFigliMs() - cpu;
            if (p.exitCode() != 0) std::printf("xmllint refused some files (exit %d)\n", p.exitCode());
            misura(QStringLiteral("xmllint --schema on the same files"), xmllint, "ms");
            misura(QStringLiteral("  its CPU time"), xmllintCpu, "ms");
            misura(QStringLiteral("export / xmllint, wall clock"), nostro / xmllint, "x");
            misura(QStringLiteral("export / xmllint, CPU time"), nostroCpu / xmllintCpu, "x");
        }

        // One by one, as the editor's button does it (each its own transaction and flush), on
        // the first documents only: the figure is per document.
        const int singoli = std::min<int>(int(ids.size()), 50);
        const QString uscitaSingoli = cartella.filePath(QStringLiteral("singoli"));
        QDir().mkpath(uscitaSingoli);
        t.restart();
        for (int i = 0; i < singoli; ++i)
            fatturapa::esporta(c, ids[size_t(i)], uscitaSingoli + QStringLiteral("/%1.xml").arg(ids[size_t(i)]));
        if (singoli > 0) misura(QStringLiteral("one document by itself (editor's button), each"), t.nsecsElapsed() / 1e6 / singoli, "ms");
        // The same documents built, then checked, one after the other on this thread: where the
        // time goes (in the export the checking runs on other cores beside the building).
        t.restart();
        cpu = cpuMs();
        std::vector<QByteArray> fatti;
        fatturapa::Lotto perLotto(lotto);
        for (qint64 id : ids) fatti.push_back(fatturapa::costruisci(c, id, nullptr, perLotto));
        misura(QStringLiteral("building the documents alone"), t.nsecsElapsed() / 1e6, "ms");
        misura(QStringLiteral("  its CPU time"), cpuMs() - cpu, "ms");
        t.restart();
        cpu = cpuMs();
        for (const QByteArray &x : fatti)
            if (!x.isEmpty()) fatturapa::verifica(x, QString());
        misura(QStringLiteral("checking them alone, on one core"), t.nsecsElapsed() / 1e6, "ms");
        misura(QStringLiteral("  its CPU time"), cpuMs() - cpu, "ms");
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
