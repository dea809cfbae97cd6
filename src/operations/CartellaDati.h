#pragma once
// A record's data folder (a vehicle's, an employee's, a seizure's): chosen through the folder
// seam and stored with its separator, or opened through the launcher.
class QString;
class QWidget;
namespace db {
class Query;
}

namespace cartella_dati {

// A folder chosen from `inizio`; an existing one is written into column `campo` of the current
// row of `q`. True when written.
bool scegli(QWidget *finestra, db::Query *q, const QString &campo, const QString &inizio);
// The folder opened; an empty name or a folder that is gone is said instead.
void apri(QWidget *finestra, const QString &cartella);

} // namespace cartella_dati
