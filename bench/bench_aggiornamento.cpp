// The upgrade of a ten-year archive from version 20: every step since, with the server's own
// indexes, each step's time, on the file and, when PELLA_PG (or --server) names a server, on a
// database of it holding the same archive (`--database NAME`, copied before by
// pellavantoria-copia). On the server a second connection samples, every few milliseconds, the
// locks the upgrading one holds on the archive's tables: the longest held that keeps the other
// workstations from reading a table (ACCESS EXCLUSIVE) and from writing it (SHARE and above).
// Each run brings the archive back to version 20 first (untimed): the indexes the steps add
// dropped, those they replace made again.
// Usage: bench_aggiornamento [--scala X] [--server ADDRESS] [--database NAME] [--solo-server]
#include "BenchData.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The archive as version 20 left it (what tests/support's TestDatabase::comeVersione does for
// the steps since).
void allaVersione20(db::Connection &c, bool server)
{
    const auto esegui = [&](const char *sql) { c.executeNative(QString::fromUtf8(sql)); };
    if (server) {
        esegui("DROP INDEX IF EXISTS ix_fatturascadenze_scadenzefornitori_server");
        esegui("DROP INDEX IF EXISTS ix_fatturascadenze_pagamentifornitori_server");
    }
    esegui("DROP INDEX IF EXISTS ix_finanzia_PrimaNotaBanca");
    esegui("CREATE INDEX IF NOT EXISTS ix_finanzia_Banca_ID ON finanzia (Banca_ID)");
    esegui("DROP INDEX IF EXISTS ix_fattura_ElencoNoteCredito");
    esegui("DROP INDEX IF EXISTS ix_FatturaScadenze_Pagate");
    esegui("CREATE INDEX ix_FatturaScadenze_Pagate ON FatturaScadenze (DataScadenza, Numero, Id) WHERE DataPagamento IS NOT NULL AND Id IS NOT NULL");
    esegui("DROP INDEX IF EXISTS ix_finanzia_Storico_Data");
    esegui("CREATE INDEX ix_finanzia_Storico_Data ON finanzia (Storico, Data)");
    esegui("DROP INDEX IF EXISTS ix_Clienti_Situazione");
    esegui("DROP INDEX IF EXISTS ix_Fornitor_Situazione");
    esegui("DROP INDEX IF EXISTS ix_fattura_Num");
    esegui("DROP INDEX IF EXISTS ix_fattura_SituazioneClienti");
    esegui("DROP INDEX IF EXISTS ix_fattura_SituazioneFornitori");
    esegui("DROP INDEX IF EXISTS ix_finanzia_PrimaNota");
    esegui("CREATE INDEX IF NOT EXISTS ix_finanzia_Tipologia_ID ON finanzia (Tipologia_ID)");
    if (!server) {
        esegui("DROP INDEX IF EXISTS ix_fattura_ElencoAcquisti");
        esegui("CREATE INDEX ix_fattura_ElencoAcquisti ON fattura (DataRegistrazione, ID) "
               "WHERE Storico = 0 AND Carico = 1 AND FattNota = 0 AND ID IS NOT NULL");
    }
    c.engine().setUserVersion(20);
}

// The strong locks the backend `pid` holds on the archive's tables, sampled until `fine`: for
// each table and mode, the longest it was seen held without a break.
struct Campionatore {
    QHash<QString, double> piuLungo; // "table mode" -> ms
    QHash<QString, qint64> da;       // held since (ms of the clock)
    std::atomic<bool> fine{false};

    void campiona(const QString &indirizzo, qint64 pid)
    {
        db::Connection c;
        if (!c.open(indirizzo)) throw db::DbError(c.error());
        QElapsedTimer orologio;
        orologio.start();
        const auto st = c.engine().prepare(QStringLiteral(
            "SELECT c.relname || ' ' || l.mode FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
            "WHERE l.pid = ? AND l.granted AND c.relkind = 'r' AND c.relnamespace = to_regnamespace(current_schema()) "
            "AND l.mode IN ('ShareLock', 'ShareRowExclusiveLock', 'ExclusiveLock', 'AccessExclusiveLock')"));
        while (!fine) {
            st->reset();
            st->bind(1, pid);
            QSet<QString> visti;
            while (st->step()) visti.insert(st->value(0).toString());
            const qint64 ora = orologio.elapsed();
            for (const QString &v : std::as_const(visti))
                if (!da.contains(v)) da.insert(v, ora);
            for (auto it = da.begin(); it != da.end();) {
                piuLungo[it.key()] = std::max(piuLungo.value(it.key()), double(ora - it.value()));
                if (!visti.contains(it.key())) it = da.erase(it);
                else ++it;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
};

void misura(const QString &indirizzo, bool server)
{
    {
        db::Connection c;
        if (!c.open(indirizzo)) throw db::DbError(c.error());
        allaVersione20(c, server);
    }
    db::Connection c;
    if (!c.open(indirizzo)) throw db::DbError(c.error());
    qint64 pid = 0;
    if (server) pid = c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    Campionatore campioni;
    std::thread campionatore;
    if (server) campionatore = std::thread([&] { campioni.campiona(indirizzo, pid); });
    const QList<db::schema::UpgradeStep> tutti = db::schema::builtInUpgrades();
    double totale = 0;
    for (int v = 21; v <= db::schema::currentVersion(); ++v) {
        QList<db::schema::UpgradeStep> finoA;
        for (const auto &s : tutti)
            if (s.version <= v) finoA << s;
        QElapsedTimer t;
        t.start();
        db::schema::upgrade(c, finoA);
        const double ms = t.nsecsElapsed() / 1e6;
        totale += ms;
        std::printf("  passo %03d %10.1f ms\n", v, ms);
    }
    std::printf("  %-9s %10.1f ms\n", "totale", totale);
    if (!server) return;
    campioni.fine = true;
    campionatore.join();
    double lettura = 0, scrittura = 0;
    QString chiLettura, chiScrittura;
    for (auto it = campioni.piuLungo.cbegin(); it != campioni.piuLungo.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("AccessExclusiveLock")) && it.value() > lettura) {
            lettura = it.value();
            chiLettura = it.key();
        }
        if (it.value() > scrittura) {
            scrittura = it.value();
            chiScrittura = it.key();
        }
    }
    std::printf("  blocco più lungo che ferma le letture: %.0f ms %s\n", lettura, qPrintable(chiLettura));
    std::printf("  blocco più lungo che ferma le scritture: %.0f ms %s\n", scrittura, qPrintable(chiScrittura));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    bool soloServer = false;
    for (int i = 1; i < argc; ++i) soloServer = soloServer || std::strcmp(argv[i], "--solo-server") == 0;
    try {
        if (!soloServer) {
            // A copy of the generated archive, so that the cached one stays as it is.
            const QString origine = bench::database(scala);
            QTemporaryDir dir(bench::dataFolder() + QStringLiteral("/aggiornamento-XXXXXX"));
            const QString copia = dir.filePath(QStringLiteral("archivio.db"));
            if (!QFile::copy(origine, copia)) throw db::DbError(QStringLiteral("copia dell'archivio non riuscita"));
            std::printf("file, scala %g:\n", scala);
            misura(copia, false);
        }
        QString server = bench::testoArg(argc, argv, "--server");
        if (server.isEmpty()) server = qEnvironmentVariable("PELLA_PG");
        const QString database = bench::testoArg(argc, argv, "--database");
        if (!server.isEmpty() && !database.isEmpty()) {
            std::printf("server, database %s:\n", qPrintable(database));
            misura(server + QStringLiteral(" dbname=") + database, true);
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
    return 0;
}
