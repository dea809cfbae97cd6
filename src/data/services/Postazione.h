// `postazione`: this workstation's temporary rows (`cancellaTemporanei`), its grids' first layouts
// (`scriviGriglie`) and the SQL of the per-workstation shared queries (`sqlPerPostazione`), which
// `TForm1::cmdConnessioneClick` binds.
#pragma once
// What belongs to one workstation in a database that several share: its temporary rows and
// the SQL of the shared queries that show only its rows.
#include "common/ColonneGriglia.h"

#include <QList>
#include <QString>
#include <utility>

namespace db {
class Connection;
}

namespace postazione {

// Deletes the workstation's rows of the temporary tables emptied at every start (TempBilancio,
// TempStampa, TempAvvisi, TempAvvisiClienti); other workstations' rows stay. Throws DbError.
void cancellaTemporanei(db::Connection &c, const QString &nomeComputer);

using common::ColonneGriglia;

// Stores the layouts of grids that have no row yet for the workstation, each its columns as both
// the user's and the default layout, by multi-row inserts (on the server a statement is a round
// trip), in one transaction (a savepoint inside the caller's). Throws DbError (nothing stored).
void scriviGriglie(db::Connection &c, const QList<ColonneGriglia> &nuove, const QString &nomeComputer);

// The per-workstation shared queries and their SQL, in the order they are bound:
// TableTempEtichette first (its rows are then emptied), then the other six.
QList<std::pair<QString, QString>> sqlPerPostazione(const QString &nomeComputer);

} // namespace postazione
