// `Copy` (`db::copyDatabase(source, target)`): the whole source (brought to the current version)
// into the target in one transaction on the target, keys kept, then `keysFollowRows`. The target is
// accepted when it has no table (the schema is created there) or holds our schema at the current
// version with every table holding exactly as many rows as a new database (counted on a new SQLite
// file made in a temporary folder), the tables a workstation's program fills on its own at a
// connection (`schema::perWorkstationTables`) aside; otherwise it is refused ("non è vuoto", with
// the table). Tables and columns an update script added to the source are created on the target
// from their declared types first. Rows go through the target engine's bulk path (`Engine::bulkWriter`: COPY FROM STDIN on
// the server, multi-row INSERTs on a file); any failure rolls everything
// back. On the server the copied tables are then analysed (`ANALYZE`, after the commit), so the
// planner knows their rows from the first action.
#pragma once
// Moving a database from the one-workstation file to a server shared by several workstations.
#include <QList>
#include <QString>
#include <utility>

namespace db {

class Connection;

struct CopyReport {
    QList<std::pair<QString, qint64>> tables; // each table copied, with its rows
    qint64 rows = 0;
    bool schemaCreated = false; // the target had no tables: the schema was made there
    bool analyzed = false;      // on a server, its statistics of the copied tables gathered after the commit
};

// Copies every table of the database open on `source` (brought to the current schema version
// first) into the database open on `target`, in one transaction, keeping every key; then the
// keys given from now on follow the highest copied.
//
// The target is accepted when it has no table at all (the schema is made there from the
// program's definitions) or when it holds the program's schema at the current version with
// no more than a new database comes with: every table holds exactly as many rows as in a new
// database (the reference rows, which the source's own replace), apart from the rows the program
// writes on its own for a workstation when it connects (schema::perWorkstationTables), which are
// cleared. Anything else is refused: rows written by a user, another version, tables that are
// not the program's. A table
// or column of the source the target lacks (added by an update script) is made there first.
//
// Throws DbError with an Italian message on refusal or failure; the target then holds exactly
// what it held before. On a server the copied tables are analysed after the commit
// (CopyReport::analyzed; a failure there leaves the copy as it is).
CopyReport copyDatabase(Connection &source, Connection &target);

} // namespace db
