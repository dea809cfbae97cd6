#include "Copy.h"
#include "Connection.h"
#include "DbError.h"
#include "Schema.h"
#include "Transaction.h"

#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

namespace db {

namespace {

qint64 countRows(Connection &c, const QString &table)
{
    const auto st = c.engine().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(c.engine().quoteName(table)));
    return st->step() ? st->value(0).toLongLong() : 0;
}

DbError refused(const QString &why)
{
    return DbError(QStringLiteral("Il database di destinazione non è vuoto: %1.\n"
                                  "La copia si fa solo in un database nuovo (vuoto, o appena preparato dal programma); "
                                  "nulla è stato copiato.")
                       .arg(why));
}

// The rows of each table in a new database, made once in a temporary file.
QHash<QString, qint64> newDatabaseRows()
{
    QTemporaryDir dir;
    if (!dir.isValid()) throw DbError(QStringLiteral("Impossibile creare una cartella temporanea"));
    Connection fresh;
    if (!fresh.open(dir.filePath(QStringLiteral("nuovo.db")))) throw DbError(fresh.error());
    schema::createNew(fresh);
    QHash<QString, qint64> rows;
    for (const QString &t : fresh.tableNames()) rows.insert(t.toLower(), countRows(fresh, t));
    return rows;
}

// A target that already holds our schema must hold nothing beyond a new database's rows.
void checkTargetIsNew(Connection &target)
{
    const int version = schema::version(target);
    if (version != schema::currentVersion())
        throw refused(version == 0 ? QStringLiteral("contiene tabelle che non sono dell'archivio del programma")
                                   : QStringLiteral("contiene un archivio di un'altra versione (%1)").arg(version));
    const QHash<QString, qint64> expected = newDatabaseRows();
    // What a workstation's program wrote there on its own when it connected (its notice row, its
    // grids' layouts, work rows) is no data: the copy clears it with the rest.
    QStringList scratch = schema::perWorkstationTables();
    for (QString &t : scratch) t = t.toLower();
    for (const QString &t : target.tableNames()) {
        const auto it = expected.constFind(t.toLower());
        if (it == expected.constEnd()) throw refused(QStringLiteral("contiene la tabella %1, che non è dell'archivio").arg(t));
        if (scratch.contains(t.toLower())) continue;
        const qint64 n = countRows(target, t);
        if (n != *it)
            throw refused(QStringLiteral("la tabella %1 ha %2 righe invece delle %3 di un archivio nuovo").arg(t).arg(n).arg(*it));
    }
}

// A column's definition in the schema's dialect (the server engine turns it into its own), from
// the type the source declares.
QString columnDefinition(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty() || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")))
        return QStringLiteral("TEXT COLLATE UNOCASE");
    if (t == QLatin1String("BOOLEAN")) return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    return t;
}

// Tables and columns an update script added to the source are made on the target the same way.
void addMissing(Connection &source, Connection &target)
{
    for (const QString &t : source.tableNames()) {
        const QStringList columns = source.columnNames(t);
        const QStringList types = source.columnTypes(t);
        const QString key = source.primaryKey(t);
        const QString table = target.engine().quoteName(t);
        if (!target.hasTable(t)) {
            QStringList defs;
            for (int i = 0; i < columns.size(); ++i)
                defs << target.engine().quoteName(columns[i]) + u' '
                            + (columns[i] == key && types.value(i).toUpper() == QLatin1String("INTEGER")
                                   ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                   : columnDefinition(types.value(i)) + (columns[i] == key ? QStringLiteral(" PRIMARY KEY") : QString()));
            target.executeNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
            continue;
        }
        QStringList have = target.columnNames(t);
        for (QString &c : have) c = c.toLower();
        for (int i = 0; i < columns.size(); ++i)
            if (!have.contains(columns[i].toLower()))
                target.executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                         .arg(table, target.engine().quoteName(columns[i]), columnDefinition(types.value(i))));
    }
}

// A text of the file that is not UTF-8 (only another tool writes one) is read with each bad byte
// turned into U+FFFD: copied so, it would change without a word. Such a text is refused, naming
// where it is. A text read with U+FFFD is checked against its stored bytes, which may hold that
// character rightly.
void checkText(Connection &source, const QString &table, const QString &column, const QString &key, const QVariant &keyValue,
               qint64 position, const QString &value)
{
    if (source.onServer() || !value.contains(QChar(0xFFFD))) return;
    Engine &from = source.engine();
    const QString where = key.isEmpty() ? QStringLiteral("LIMIT 1 OFFSET %1").arg(position - 1)
                                        : QStringLiteral("WHERE %1 = ?").arg(from.quoteName(key));
    const auto raw = from.prepare(
        QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 %3").arg(from.quoteName(column), from.quoteName(table), where));
    if (!key.isEmpty()) raw->bind(1, keyValue);
    if (!raw->step()) return;
    // Valid UTF-8 comes back from its decoding byte for byte; a bad byte comes back as U+FFFD.
    const QByteArray bytes = raw->value(0).toByteArray();
    if (QString::fromUtf8(bytes).toUtf8() == bytes) return;
    const QString row = key.isEmpty() ? QStringLiteral("nella riga n. %1").arg(position)
                                      : QStringLiteral("nella riga con %1 = %2").arg(key, keyValue.toString());
    const QString shown = value.size() > 60 ? value.left(57) + QStringLiteral("...") : value;
    throw DbError(QStringLiteral("%1 la colonna %2 contiene un testo con caratteri non validi (scritto da un altro "
                                 "programma, non in UTF-8): \"%3\", dove \uFFFD segna ogni carattere non valido. Copiato, il "
                                 "testo cambierebbe: nulla è stato copiato.\nCorreggere quel testo (riscriverlo nel programma "
                                 "e salvare, oppure con sqlite3) e dare di nuovo il comando di copia.")
                      .arg(row, column, shown));
}

qint64 copyTable(Connection &source, Connection &target, const QString &table)
{
    Engine &from = source.engine();
    const auto read = from.prepare(QStringLiteral("SELECT * FROM %1").arg(from.quoteName(table)));
    const int n = read->columnCount();
    QStringList columns;
    for (int i = 0; i < n; ++i) columns << read->columnName(i);
    const QString key = source.primaryKey(table);
    int keyColumn = -1;
    for (int i = 0; i < n && !key.isEmpty(); ++i)
        if (columns[i].compare(key, Qt::CaseInsensitive) == 0) keyColumn = i;
    try {
        // The target's bulk path: on a server COPY, which it reads at its own speed.
        const auto write = target.engine().bulkWriter(table, columns);
        std::vector<QVariant> row(static_cast<size_t>(n));
        qint64 position = 0;
        while (read->step()) {
            read->readRow(row.data());
            ++position;
            for (int i = 0; i < n; ++i)
                if (row[size_t(i)].typeId() == QMetaType::QString)
                    checkText(source, table, columns[i], keyColumn < 0 ? QString() : columns[keyColumn],
                              keyColumn < 0 ? QVariant() : row[size_t(keyColumn)], position, row[size_t(i)].toString());
            write->row(row.data());
        }
        return write->finish();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("Copia della tabella %1 non riuscita: %2").arg(table, e.message()));
    }
}

} // namespace

CopyReport copyDatabase(Connection &source, Connection &target)
{
    if (schema::isEmpty(source)) throw DbError(QStringLiteral("Il database da copiare non contiene l'archivio: non ha tabelle."));
    schema::ensureCurrent(source);
    // A whole archive in one transaction: its statements and its COMMIT may take longer than an
    // action's, so the copy waits on its own longer bound. It is not serializable: a new
    // database nobody works in needs no such checks, and a serializable transaction open for
    // minutes would make the server keep the predicate locks of everything the office commits
    // on the same server meanwhile (another archive's too); a row a workstation that connected
    // holds (its work rows, cleared below) is waited for with none of that cost.
    AttesaLunga attesa(target);

    CopyReport report;
    if (target.transactionDepth() == 0) target.engine().prossimaIstantanea();
    Transaction t(target);
    if (schema::isEmpty(target)) {
        schema::createNew(target);
        report.schemaCreated = true;
    } else {
        checkTargetIsNew(target);
    }
    addMissing(source, target);
    // The reference rows of the new schema make way for the source's own.
    for (const QString &table : target.tableNames())
        target.engine().executeScript(QStringLiteral("DELETE FROM %1").arg(target.engine().quoteName(table)));
    for (const QString &table : source.tableNames()) {
        const qint64 rows = copyTable(source, target, table);
        report.tables.append({table, rows});
        report.rows += rows;
    }
    target.engine().keysFollowRows();
    t.commit();
    // The server's planner has no statistics of the new rows until its autovacuum comes by, long
    // after the office has started working: they are gathered now. The copy is already committed,
    // so a failure here only loses the head start.
    if (target.onServer()) {
        QStringList tables;
        for (const auto &copied : std::as_const(report.tables)) tables << target.engine().quoteName(copied.first);
        try {
            target.executeNative(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
            report.analyzed = true;
        } catch (const DbError &) {
        }
    }
    return report;
}

} // namespace db
