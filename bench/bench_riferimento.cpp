// The round trips of a credit note's "Importa Righe": the statements `importaRigheRiferimento`
// sends for a sales invoice of 4 and of 40 rows (and for a purchase invoice's into a supplier's
// credit note), counted through the engine's statement observer, on a new SQLite file and, when
// PELLA_PG names a server, on a new database there (dropped at the end); with the time they add on
// a link of 5 ms each way (round trips x 10 ms) and the time measured here (the median of --runs).
// The transaction's own BEGIN and COMMIT are two more round trips on the server.
// Usage: bench_riferimento [--runs N]     (PELLA_PG="host=... port=... user=...")
#include "DueMotori.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "documenti/services/Riferimento.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An invoice of `righe` rows and a credit note naming it, of the sales side or the supplier's.
// Returns the note.
qint64 prepara(db::Connection &c, bool vendita, int righe)
{
    c.execute(QStringLiteral("insert into fattura (Carico, FattNota, Num, NumeroCarico, Data, DataRegistrazione) values (:c, 0, 1, 'F-1', :d, :d)"),
              {{QStringLiteral(":c"), !vendita}, {QStringLiteral(":d"), QDate(2026, 1, 10)}});
    const qint64 fattura = c.lastInsertId();
    for (int i = 0; i < righe; ++i) {
        const double prezzo = 10.5 + i;
        const db::Params p{{QStringLiteral(":f"), fattura}, {QStringLiteral(":n"), i + 1}, {QStringLiteral(":p"), prezzo},
                           {QStringLiteral(":t"), std::round(prezzo * 122) / 100}, {QStringLiteral(":d"), QStringLiteral("Riga %1").arg(i + 1)}};
        if (vendita)
            c.execute(QStringLiteral("insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                                     "TotaleImponibile, ValoreTotale, Descrizione) values (:f, :n, 'N', 1, :p, 0, 22, :p, :t, :d)"),
                      p);
        else
            c.execute(QStringLiteral("insert into Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, "
                                     "PrezzoCompleto, Descrizione) values (:f, :n, 1, :p, 22, :p, :t, :d)"),
                      p);
    }
    c.execute(QStringLiteral("insert into fattura (Carico, FattNota, Num, NumeroCarico, Data, DataRegistrazione, NCFattIDRif, "
                             "NCFattNumRif, NCFattNumRifCarico, NCFattDataRif) values (:c, 1, 1, 'NC-1', :d, :d, :f, 1, 'F-1', :r)"),
              {{QStringLiteral(":c"), !vendita}, {QStringLiteral(":d"), QDate(2026, 2, 10)}, {QStringLiteral(":f"), fattura},
               {QStringLiteral(":r"), QDate(2026, 1, 10)}});
    return c.lastInsertId();
}

void misura(const char *motore, db::Connection &c, int runs)
{
    std::printf("%s:\n", motore);
    for (const bool vendita : {true, false})
        for (const int righe : {4, 40}) {
            const qint64 nota = prepara(c, vendita, righe);
            // A first press, uncounted: the tables' columns are then known to the connection, as
            // after a workstation's first minutes.
            documenti::importaRigheRiferimento(c, nota);
            int istruzioni = 0;
            {
                const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
                documenti::importaRigheRiferimento(c, nota);
                db::osservaIstruzioni(prima);
            }
            // Each run copies the rows again (the earlier copy goes first), as a second press does.
            std::vector<double> tempi;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota);
                tempi.push_back(t.nsecsElapsed() / 1e6);
                if (e.copiate.size() != righe) throw db::DbError(QStringLiteral("copia incompleta"));
            }
            std::sort(tempi.begin(), tempi.end());
            std::printf("  \"Importa Righe\", %-26s %2d righe: %3d istruzioni (+2 BEGIN/COMMIT)  a 5 ms per verso: +%4d ms   qui: %6.1f ms\n",
                        vendita ? "nota di credito di vendita," : "nota di credito fornitore,", righe, istruzioni, (istruzioni + 2) * 10,
                        tempi[tempi.size() / 2]);
        }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    return bench::suDueMotori("riferimento", [&](const char *motore, db::Connection &c) { misura(motore, c, runs); });
}
