// A lot of e-invoices exported by a process that dies at a chosen step of the writing, as a
// crash or a power cut would stop it: it kills itself (SIGKILL, nothing cleaned up) when the
// export reaches that step.
// Usage: fatturapa_interrotta DATABASE FOLDER STEP INDEX ID...
//   STEP: temporaneo, rinominato, durevole or segnato; INDEX: the document of the lot (or -1).
// Exits 0 when the export finished without reaching the step, 2 on a wrong call.
#include "db/Connection.h"
#include "db/DbError.h"
#include "einvoice/services/FatturaPA.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>

namespace {

fatturapa::Fase g_fase;
int g_indice = 0;

void fermati(fatturapa::Fase fase, int indice)
{
    if (fase == g_fase && indice == g_indice) std::raise(SIGKILL);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6) return 2;
    const QStringList fasi{QStringLiteral("temporaneo"), QStringLiteral("rinominato"), QStringLiteral("durevole"),
                           QStringLiteral("segnato")};
    if (!fasi.contains(a[3])) return 2;
    g_fase = fatturapa::Fase(fasi.indexOf(a[3]));
    g_indice = a[4].toInt();
    QList<qint64> ids;
    for (qsizetype i = 5; i < a.size(); ++i) ids << a[i].toLongLong();
    try {
        db::Connection c;
        if (!c.open(a[1])) throw db::DbError(c.error());
        fatturapa::osservaScrittura(fermati);
        fatturapa::esportaTutti(c, ids, a[2]);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
