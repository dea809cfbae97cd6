// The benchmarks' engines: the round-trip benchmarks' run on both (`suDueMotori`), and the archive
// a benchmark measures, a generated file or a server named on its command line (`apriArchivio`).
#pragma once

#include "BenchData.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

// `misura(engine name, connection)` on a new SQLite file, then, with PELLA_PG set, on a new
// database of the server dropped at the end. Returns the process's exit code: 1 when either run
// threw, the database's message on stderr.
inline int suDueMotori(const char *nome, const std::function<void(const char *, db::Connection &)> &misura)
{
    try {
        QTemporaryDir cartella;
        db::Connection file;
        if (!file.open(cartella.filePath(QStringLiteral("%1.db").arg(QLatin1String(nome))))) throw db::DbError(file.error());
        db::schema::createNew(file);
        misura("SQLite", file);
        const QString server = qEnvironmentVariable("PELLA_PG");
        if (server.isEmpty()) {
            std::printf("PELLA_PG non impostato: il server non è misurato\n");
            return 0;
        }
        const QString database = QStringLiteral("pella_%1_%2").arg(QLatin1String(nome)).arg(QCoreApplication::applicationPid());
        db::Connection admin;
        if (!admin.open(server)) throw db::DbError(admin.error());
        admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(database));
        int rc = 0;
        {
            db::Connection c;
            try {
                if (!c.open(server + QStringLiteral(" dbname=") + database)) throw db::DbError(c.error());
                db::schema::createNew(c);
                misura("PostgreSQL", c);
            } catch (const db::DbError &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                rc = 1;
            }
        }
        admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        return rc;
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// The archive a benchmark measures: the server named by `server` (read as it is) or, without it,
// the generated file of `scala`; says which on standard output and returns the engine's name.
inline const char *apriArchivio(db::Connection &c, double scala, const QString &server)
{
    if (server.isEmpty()) {
        const QString path = database(scala);
        if (!c.open(path)) throw db::DbError(c.error());
        std::printf("scale %g, SQLite (%s)\n", scala, qPrintable(path));
        return "SQLite";
    }
    if (!c.open(server)) throw db::DbError(c.error());
    std::printf("server (%s)\n", qPrintable(db::indirizzoVisibile(server)));
    return "PostgreSQL";
}

} // namespace bench
