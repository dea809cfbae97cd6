// The round-trip benchmarks' run on both engines: `misura(engine name, connection)` on a new
// SQLite file, then, with PELLA_PG set, on a new database of the server dropped at the end.
// Returns the process's exit code: 1 when either run threw, the database's message on stderr.
#pragma once

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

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

} // namespace bench
