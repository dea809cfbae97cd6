// The same work on both engines: the generated database as the SQLite file and, when PELLA_PG
// names a PostgreSQL server, copied into a new database there (pellavantoria-copia's copy).
// Measured on each, median of several runs: the program's start-up to a ready main window,
// opening the largest lists, filtering (in memory and in SQL), posting an edited row and
// storing a new numbered invoice. Prints the times and the ratio PostgreSQL / SQLite.
// `--database NAME` measures a database of the server copied before (pellavantoria-copia, then
// ANALYZE) instead of copying one, and leaves it.
// Usage: bench_motori [--scala X] [--runs N] [--database NAME]     (PELLA_PG="host=... port=... user=...")
#include "BenchData.h"
#include "BenchSeams.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "data/SharedQueries.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/ViaggiServer.h"
#include "documenti/services/Numerazione.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

int g_runs = 5;

double timeOnce(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// prepare (untimed) then work, g_runs times; the median.
double measure(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < g_runs; ++i) {
        if (prepare) prepare();
        times.push_back(timeOnce(work));
    }
    return bench::median(times);
}

QString sharedSql(const char *name)
{
    for (const data::SharedQueryDef &d : data::sharedQueryDefs())
        if (qstrcmp(d.name, name) == 0) return QString::fromUtf8(d.sql);
    throw db::DbError(QStringLiteral("no shared query %1").arg(QLatin1String(name)));
}

// What is measured, in the order printed; each engine fills its column.
std::vector<QString> g_order;
std::map<QString, std::vector<double>> g_figures; // what -> {sqlite, postgres}

void record(int engine, const QString &what, double ms)
{
    if (!g_figures.count(what)) {
        g_order.push_back(what);
        g_figures[what] = {-1, -1};
    }
    g_figures[what][size_t(engine)] = ms;
}

// The program started on `address` as percorso.txt names it, to the ready main window.
double startUp(BenchWorkstation &ws, const QString &address)
{
    QTemporaryDir dir;
    ws.folder = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("aiuto"));
    QFile(QDir(dir.path()).filePath(QStringLiteral("aiuto/index.html"))).open(QIODevice::WriteOnly);
    QFile f(QDir(dir.path()).filePath(QStringLiteral("percorso.txt")));
    f.open(QIODevice::WriteOnly);
    f.write(address.toUtf8() + '\n');
    f.close();
    // The first run is this workstation's first start: its grid layouts are not there yet (the
    // run writes them again).
    {
        db::Connection c;
        if (!c.open(address)) throw db::DbError(c.error());
        db::inTransaction(c, [&] {
            c.execute(QStringLiteral("delete from Griglie where NomeComputer = :nome"), {{QStringLiteral(":nome"), ws.computerName()}});
        });
    }
    std::vector<int> istruzioni;
    std::vector<qint64> viaggi;
    const double ms = measure(nullptr, [&istruzioni, &viaggi] {
        int n = 0;
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        struct Fine {
            const db::OsservatoreIstruzioni &prima;
            std::vector<int> &istruzioni;
            std::vector<qint64> &viaggi;
            int &n;
            qint64 viaggiPrima = db::viaggiAlServer();
            ~Fine()
            {
                db::osservaIstruzioni(prima);
                istruzioni.push_back(n);
                viaggi.push_back(db::viaggiAlServer() - viaggiPrima);
            }
        } fine{prima, istruzioni, viaggi, n};
        AvvioCompletato = false;
        CreaForms();
        Form1->terminaApplicazione = [] {};
        Form1->show();
        Form1->FormActivate();
        QCoreApplication::processEvents();
        if (!AvvioCompletato) throw db::DbError(QStringLiteral("the start-up did not complete"));
        DistruggiForms();
    });
    // The statements each start sent as the statement observer sees them, and on the server every
    // round trip (the link's opening and settings, each transaction's BEGIN and COMMIT, the
    // catalogue's look-ups besides): the first start of a workstation on a new copy stores its
    // grid layouts.
    const bool server = db::isServerAddress(address);
    std::printf("start-up statements, run by run (%s):", server ? "server" : "file");
    for (int n : istruzioni) std::printf(" %d", n);
    std::printf("\n");
    if (server) {
        std::printf("start-up round trips to the server, run by run:");
        for (qint64 n : viaggi) std::printf(" %lld", n);
        std::printf("\n");
    }
    return ms;
}

void measureEngine(int engine, BenchWorkstation &ws, const QString &address)
{
    record(engine, QStringLiteral("start-up to the ready main window"), startUp(ws, address));

    db::Connection conn;
    conn.setNow([] { return QDateTime::currentDateTime(); });
    record(engine, QStringLiteral("connection opened"), measure([&] { conn.close(); }, [&] {
               if (!conn.open(address)) throw db::DbError(conn.error());
           }));

    for (const char *name : {"Table7", "Table3", "TableFatturaStorico", "TableCercaPrimaNota"}) {
        db::Query q(&conn);
        q.setSql(sharedSql(name));
        const double ms = measure([&] { q.close(); }, [&] { q.open(); });
        record(engine, QStringLiteral("open %1 (%2 rows)").arg(QLatin1String(name)).arg(q.recordCount()), ms);
    }

    db::Query clienti(&conn);
    clienti.setSql(sharedSql("Table7"));
    clienti.open();
    record(engine, QStringLiteral("customers: prefix filter in memory"),
           measure([&] { clienti.setFilter(QString()); }, [&] { clienti.setFilter(QStringLiteral("NominativoVisualizzato like 'ros*'")); }));
    clienti.setFilter(QString());
    db::Query cerca(&conn);
    cerca.setSql(QStringLiteral("select * from Clienti where Cognome like 'ros%' order by Cognome"));
    record(engine, QStringLiteral("customers: prefix search in SQL"), measure([&] { cerca.close(); }, [&] { cerca.open(); }));
    db::Query mese(&conn);
    mese.setSql(QStringLiteral("select * from finanzia where Month(Data) = 3 and Year(Data) = %1 order by Data")
                    .arg(QDate::currentDate().year() - 1));
    record(engine, QStringLiteral("cash book: one month of last year"), measure([&] { mese.close(); }, [&] { mese.open(); }));

    // One customer edited and posted (the lost-update guard and the read-back included); its
    // town is put back afterwards, so the cached file stays as generated. Not the first or the
    // last customer, which bench_query edits when the smoke runs go side by side.
    clienti.last();
    clienti.prior();
    const QString citta = clienti.fieldByName(QStringLiteral("Citta")).asString();
    int counter = 0;
    record(engine, QStringLiteral("customers: post one edited row"), measure(nullptr, [&] {
               clienti.fieldByName(QStringLiteral("Citta")).setAsString(QStringLiteral("Forlì %1").arg(++counter));
               if (!clienti.post()) throw db::DbError(clienti.lastError());
           }));
    clienti.fieldByName(QStringLiteral("Citta")).setAsString(citta);
    if (!clienti.post()) throw db::DbError(clienti.lastError());

    // A new invoice, numbered under the numbering's lock; removed again afterwards.
    std::vector<qint64> nuove;
    record(engine, QStringLiteral("new numbered invoice stored"), measure(nullptr, [&] {
               nuove.push_back(documenti::nuovoDocumento(conn, {.oggi = QDate::currentDate()}).id);
           }));
    for (qint64 id : nuove) conn.execute(QStringLiteral("delete from fattura where ID = :id"), {{QStringLiteral(":id"), id}});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    g_runs = bench::runsArg(argc, argv, 5);
    BenchWorkstation ws;
    BenchDialogs dialogs;
    ui::Workstation::setInstance(&ws);
    ui::Dialogs::setInstance(&dialogs);
    const QString server = qEnvironmentVariable("PELLA_PG");
    QString serverDb;
    int rc = 0;
    try {
        const QString file = bench::database(scala);
        std::printf("Scale %g (%s), median of %d runs\n", scala, qPrintable(file), g_runs);
        measureEngine(0, ws, file);
        QString esistente;
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--database") == 0) esistente = QString::fromLocal8Bit(argv[i + 1]);
        if (!server.isEmpty() && !esistente.isEmpty()) {
            measureEngine(1, ws, server + QStringLiteral(" dbname=") + esistente);
        } else if (!server.isEmpty()) {
            // A new database on the server, filled with the same rows by the copy tool's copy.
            serverDb = QStringLiteral("pella_bench_%1").arg(QCoreApplication::applicationPid());
            db::Connection admin;
            if (!admin.open(server)) throw db::DbError(admin.error());
            admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(serverDb));
            const QString address = server + QStringLiteral(" dbname=") + serverDb;
            db::Connection source, target;
            if (!source.open(file)) throw db::DbError(source.error());
            if (!target.open(address)) throw db::DbError(target.error());
            QElapsedTimer t;
            t.start();
            const db::CopyReport copied = db::copyDatabase(source, target);
            std::printf("copied to the server: %lld rows in %.1f s\n", copied.rows, t.nsecsElapsed() / 1e9);
            target.executeNative(QStringLiteral("ANALYZE"));
            measureEngine(1, ws, address);
        } else {
            std::printf("PELLA_PG not set: SQLite only\n");
        }
        std::printf("%-48s %12s %12s %8s\n", "", "SQLite", "PostgreSQL", "ratio");
        for (const QString &what : g_order) {
            const auto &f = g_figures[what];
            if (f[1] < 0) std::printf("%-48s %9.2f ms\n", qPrintable(what), f[0]);
            else std::printf("%-48s %9.2f ms %9.2f ms %8.2f\n", qPrintable(what), f[0], f[1], f[0] > 0 ? f[1] / f[0] : 0.0);
        }
        if (dialogs.shown) rc = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    if (!serverDb.isEmpty()) {
        db::Connection admin;
        if (admin.open(server)) {
            try {
                admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDb));
            } catch (const db::DbError &) {
            }
        }
    }
    ui::Dialogs::setInstance(nullptr);
    ui::Workstation::setInstance(nullptr);
    return rc;
}
