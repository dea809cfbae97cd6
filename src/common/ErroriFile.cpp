/*
 * Turns a failed write into an errno value, then that value into an Italian reason with a remedy.
 * erroreScrittura chooses the number from Qt's error kind, then the path's state, then the
 * caller's `visto`. Its result is meant to be passed to motivoScrittura.
 */
#include "ErroriFile.h"

#include <QFileInfo>
#include <cerrno>

namespace common {

QString motivoScrittura(int errore)
{
    switch (errore) {
    case EACCES:
    case EPERM: return QStringLiteral("permesso negato: chiedere il permesso di scrivere nella cartella o sceglierne un'altra");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disco pieno: liberare spazio o scegliere un'altra cartella");
    case EROFS: return QStringLiteral("il disco è di sola lettura: scegliere un'altra cartella");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("la cartella non esiste: crearla o sceglierne un'altra");
    case EISDIR: return QStringLiteral("al suo posto c'è una cartella: sceglierne un altro nome");
    case EEXIST: return QStringLiteral("al posto della cartella c'è un file: spostarlo o scegliere un'altra cartella");
    case ENAMETOOLONG: return QStringLiteral("il percorso è troppo lungo: scegliere una cartella più vicina alla radice");
    case EIO: return QStringLiteral("errore del disco: controllare il disco o scegliere un'altra cartella");
    // Any unlisted number, 0 included, gets this general phrase.
    default: return QStringLiteral("errore di sistema: riprovare o scegliere un'altra cartella");
    }
}

int erroreScrittura(const QString &percorso, QFileDevice::FileError errore, int visto)
{
    // Qt tells a full disk and a refused permission by their own kinds.
    if (errore == QFileDevice::ResourceError) return ENOSPC;
    const QFileInfo file(percorso);
    // Checked before the parent folder, so a path naming a directory reads as EISDIR.
    if (file.isDir()) return EISDIR;
    if (!QFileInfo(file.absolutePath()).isDir()) return ENOENT;
    if (errore == QFileDevice::PermissionsError) return EACCES;
    // Permission is read from the attributes even when Qt reported another kind.
    if ((file.exists() && !file.isWritable()) || !QFileInfo(file.absolutePath()).isWritable()) return EACCES;
    // Left at 0 when the caller passed none.
    return visto;
}

} // namespace common
