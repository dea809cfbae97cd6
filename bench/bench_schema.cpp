// Time to create a new database (every table and the reference rows), beside plain sqlite3
// running the same schema scripts and inserting the same rows with prepared statements. With
// PELLA_PG set, also a new database on that server: its time, processor time and round trips.
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/ViaggiServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

// Times the creation of a new database three ways and keeps the best of three runs for each.
// First, db::schema::createNew runs on a new temporary SQLite file. Second, plain sqlite3 runs
// every resource schema script and loads each data TSV with one prepared insert, all inside one
// transaction. The two times and their ratio are printed. When PELLA_PG names a server, an admin
// connection creates a database for each run, createNew is timed on it, and the database is
// dropped afterwards.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Starting at 1e99 means the first run always replaces it. The minimum of the runs is kept,
    // not the median.
    double ours = 1e99, raw = 1e99;
    for (int run = 0; run < 3; ++run) {
        // Each run gets a new directory, so createNew always meets an empty file.
        QTemporaryDir dir;
        db::Connection c;
        c.open(dir.filePath("nuovo.db"));
        QElapsedTimer t;
        t.start();
        db::schema::createNew(c);
        ours = std::min(ours, t.nsecsElapsed() / 1e6);
    }
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        sqlite3 *h = nullptr;
        sqlite3_open(dir.filePath("raw.db").toUtf8().constData(), &h);
        // Plain SQLite has no UNOCASE collation: the baseline uses its own NOCASE.
        QElapsedTimer t;
        t.start();
        // With one transaction around everything, SQLite does not commit each statement on its
        // own.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        // Sorting by QDir::Name runs the scripts in the order of their file names.
        for (const QString &f : QDir(":/schema").entryList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile file(":/schema/" + f);
            file.open(QIODevice::ReadOnly);
            QByteArray sql = file.readAll().replace("UNOCASE", "NOCASE");
            sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        }
        for (const QString &f : QDir(":/schema/data").entryList({"*.tsv"}, QDir::Files, QDir::Name)) {
            QFile file(":/schema/data/" + f);
            file.open(QIODevice::ReadOnly);
            const QList<QByteArray> lines = file.readAll().split('\n');
            // The first line of each TSV names the columns. The table is the file name without its
            // ".tsv" (chopped(4)).
            const QList<QByteArray> cols = lines.first().split('\t');
            QByteArray sql = "INSERT INTO \"" + f.chopped(4).toUtf8() + "\" VALUES (NULL";
            sqlite3_stmt *st = nullptr;
            QByteArray insert = "INSERT INTO \"" + f.chopped(4).toUtf8() + "\" (\"" + cols.join("\",\"") + "\") VALUES (?";
            for (int i = 1; i < cols.size(); ++i) insert += ",?";
            insert += ")";
            sqlite3_prepare_v2(h, insert.constData(), -1, &st, nullptr);
            for (int i = 1; i < lines.size(); ++i) {
                // Empty lines, such as the one left after a trailing newline, are skipped.
                if (lines[i].isEmpty()) continue;
                const QList<QByteArray> cells = lines[i].split('\t');
                // SQLITE_TRANSIENT makes SQLite copy each cell at bind time.
                for (int k = 0; k < cells.size(); ++k) sqlite3_bind_text(st, k + 1, cells[k].constData(), int(cells[k].size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        raw = std::min(raw, t.nsecsElapsed() / 1e6);
        sqlite3_close(h);
    }
    // The ratio is our time over sqlite3's: for example, 120 ms against 40 ms prints 3.00.
    std::printf("%-28s %10.2f ms   sqlite3 %10.2f ms   ratio %6.2f\n", "new database", ours, raw, ours / raw);

    const QString server = qEnvironmentVariable("PELLA_PG");
    if (server.isEmpty()) return 0;
    db::Connection admin;
    if (!admin.open(server)) {
        std::fprintf(stderr, "%s\n", qPrintable(admin.error()));
        return 1;
    }
    double migliore = 1e99, processore = 0;
    qint64 viaggi = 0;
    for (int run = 0; run < 3; ++run) {
        // The pid and run number keep names distinct, for example pella_schema_4321_2.
        const QString nome = QStringLiteral("pella_schema_%1_%2").arg(QCoreApplication::applicationPid()).arg(run);
        admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(nome));
        {
            db::Connection c;
            if (!c.open(server + QStringLiteral(" dbname=") + nome)) {
                std::fprintf(stderr, "%s\n", qPrintable(c.error()));
                return 1;
            }
            // Round trips are counted as the difference of the global counter across createNew.
            const qint64 prima = db::viaggiAlServer();
            const std::clock_t cpu = std::clock();
            QElapsedTimer t;
            t.start();
            db::schema::createNew(c);
            const double ms = t.nsecsElapsed() / 1e6;
            // Processor time and round trips are kept only for the fastest run, so the printed
            // figures describe the same run.
            if (ms < migliore) {
                migliore = ms;
                processore = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
                viaggi = db::viaggiAlServer() - prima;
            }
        }
        // The block above ends c's scope before the drop, because PostgreSQL will not drop a
        // database that a session is connected to.
        admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome));
    }
    std::printf("%-28s %10.2f ms   processor %8.2f ms   round trips %lld\n", "new database on the server", migliore, processore,
                (long long)viaggi);
    return 0;
}
