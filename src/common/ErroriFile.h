#pragma once
// Why a file could not be written, as the user reads it: in Italian, with what to do, never the
// system's own (English) words.
#include <QFileDevice>
#include <QString>

namespace common {

// The reason for the system's error number `errore` (errno): "permesso negato: ...", "disco
// pieno: ...", "la cartella non esiste: ...", each saying what to do; a general phrase for the
// others.
QString motivoScrittura(int errore);

// The error number that tells why `percorso` could not be written, for `motivoScrittura`: what Qt
// said (`errore`, a full disk or a refused permission), then what the place shows (a folder in
// the file's place, no folder), then `visto`, the system's last error (Qt does not always leave
// one set); 0 when nothing tells.
int erroreScrittura(const QString &percorso, QFileDevice::FileError errore, int visto = 0);

} // namespace common
