// What the PostgreSQL engine learns from the server's catalogue: the columns' origins and types,
// the tables' descriptions and names, the schema's version.
#include "PostgresInterno.h"

#include <cstdlib>
#include <libpq-fe.h>

namespace db::pg {

const ColumnOrigin *Session::origin(Oid table, int column)
{
    if (table == InvalidOid || column <= 0) return nullptr;
    const quint64 key = (quint64(table) << 16) | quint64(column);
    const bool known = originsLoaded.value(table);
    if (!known) {
        if (!allOriginsLoaded) loadAll();
        if (!originsLoaded.value(table)) load(table);
    }
    auto it = origins.constFind(key);
    // A column added since the table was looked up: look it up again.
    if (it == origins.constEnd() && known) {
        load(table);
        it = origins.constFind(key);
    }
    return it == origins.constEnd() ? nullptr : &*it;
}

void Session::forgetOrigins()
{
    origins.clear();
    originsLoaded.clear();
    tabelle.clear();
    allOriginsLoaded = false;
}

// Every table of the schema at once, at the first read that asks: a start-up reads a dozen
// tables, which would otherwise cost a round trip each. A table outside the schema (the
// catalogue's own) is looked up by itself.
// Also each table's description (its columns in order, their types, the first column of its
// key) for the tables the schema's path shows, so that describing one costs no round trip.
const char *const Session::origini =
    "SELECT c.oid, c.relname, a.attnum, a.attname, t.typname, format_type(a.atttypid, a.atttypmod), "
    "a.attnum = k.indkey[0], c.relkind IN ('r', 'v', 'p') AND pg_table_is_visible(c.oid) FROM pg_attribute a "
    "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
    "JOIN pg_namespace s ON s.oid = c.relnamespace LEFT JOIN pg_index k ON k.indrelid = c.oid AND k.indisprimary "
    "WHERE s.nspname = ANY (current_schemas(false)) AND c.relkind IN ('r', 'v', 'p', 'm', 'f') "
    "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.oid, a.attnum";

void Session::loadAll()
{
    Result r = esegui(origini, 0, nullptr, nullptr, true);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        const DbError e = failure(r.get(), false, true);
        if (broken) throw e;
        return;
    }
    caricaOrigini(r.get());
}

void Session::caricaOrigini(const PGresult *r)
{
    for (int i = 0, n = PQntuples(r); i < n; ++i) {
        const Oid table = Oid(strtoul(PQgetvalue(r, i, 0), nullptr, 10));
        const quint64 key = (quint64(table) << 16) | quint64(atoi(PQgetvalue(r, i, 2)));
        const QString nome = QString::fromUtf8(PQgetvalue(r, i, 1));
        const QString colonna = QString::fromUtf8(PQgetvalue(r, i, 3));
        origins.insert(key, {nome, colonna, QString::fromUtf8(PQgetvalue(r, i, 4))});
        originsLoaded.insert(table, true);
        if (PQgetvalue(r, i, 7)[0] != 't') continue;
        TableDescription &d = tabelle[nome.toLower()];
        d.exists = true;
        d.columns << colonna;
        d.types << QString::fromUtf8(PQgetvalue(r, i, 5));
        if (PQgetvalue(r, i, 6)[0] == 't' && d.primaryKey.isEmpty()) d.primaryKey = colonna;
    }
    allOriginsLoaded = true;
}

// One look-up per table: every column at once.
void Session::load(Oid table)
{
    const QByteArray id = QByteArray::number(table);
    const char *values[] = {id.constData()};
    Result r = esegui("SELECT c.relname, a.attnum, a.attname, t.typname FROM pg_attribute a "
                      "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
                      "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped",
                      1, values, nullptr, true);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        // A link lost here is the statement's: the rows it read cannot be typed.
        const DbError e = failure(r.get(), false, true);
        if (broken) throw e;
        return;
    }
    for (int i = 0, n = PQntuples(r.get()); i < n; ++i) {
        const quint64 key = (quint64(table) << 16) | quint64(atoi(PQgetvalue(r.get(), i, 1)));
        origins.insert(key, {QString::fromUtf8(PQgetvalue(r.get(), i, 0)), QString::fromUtf8(PQgetvalue(r.get(), i, 2)),
                             QString::fromUtf8(PQgetvalue(r.get(), i, 3))});
    }
    originsLoaded.insert(table, true);
}

TableDescription PostgresEngine::describeTable(const QString &table)
{
    // Known since the session began (Session::caricaOrigini), unless the tables changed.
    if (m_session.allOriginsLoaded) {
        const auto it = m_session.tabelle.constFind(table.toLower());
        if (it != m_session.tabelle.constEnd()) return *it;
    }
    TableDescription info;
    const auto st = prepare(QStringLiteral(
        "SELECT a.attname, EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary "
        "AND i.indkey[0] = a.attnum), format_type(a.atttypid, a.atttypmod) "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE c.relname = lower(?) AND c.relkind IN ('r', 'v', 'p') AND pg_table_is_visible(c.oid) "
        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    st->bind(1, table);
    while (st->step()) {
        info.exists = true;
        const QString name = st->value(0).toString();
        info.columns << name;
        info.types << st->value(2).toString();
        if (st->value(1).toInt() == 1 && info.primaryKey.isEmpty()) info.primaryKey = name;
    }
    return info;
}

bool PostgresEngine::hasAnyTable()
{
    const auto st = prepare(QStringLiteral(
        "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename <> 'pella_versione'"));
    return st->step() && st->value(0).toInt() > 0;
}

QStringList PostgresEngine::tableNames()
{
    QStringList names;
    const auto st = prepare(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                                           "AND tablename <> 'pella_versione' ORDER BY tablename"));
    while (st->step()) names << st->value(0).toString();
    return names;
}

// The schema version lives in a one-row table; none yet is version 0.
int PostgresEngine::userVersion()
{
    const auto st = prepare(QStringLiteral("SELECT to_regclass('pella_versione') IS NOT NULL"));
    if (!st->step() || st->value(0).toInt() == 0) return 0;
    const auto v = prepare(QStringLiteral("SELECT versione FROM pella_versione"));
    return v->step() ? v->value(0).toInt() : 0;
}

void PostgresEngine::setUserVersion(int version)
{
    executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS pella_versione (versione integer NOT NULL); "
                                 "DELETE FROM pella_versione; INSERT INTO pella_versione VALUES (%1)")
                      .arg(version));
}

} // namespace db::pg
