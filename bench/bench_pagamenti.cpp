// The payment desk's round trips: the statements each of its actions sends (opening the
// selection, "Aggiungi tutte", "Paga" with the cash-book rows, emptying the selection) for a
// customer with --rate open instalments (100 by default, 10 by --rate 10 ...), counted through
// the engine's statement observer, on a new SQLite file and, when PELLA_PG names a server, on a
// new database there (dropped at the end); with the time each action's statements add on a link
// of 5 ms each way (round trips x 10 ms) and the time measured here. The transaction's own
// BEGIN and COMMIT are two more round trips per action on the server.
// Usage: bench_pagamenti [--rate N]     (PELLA_PG="host=... port=... user=...")
#include "DueMotori.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "documenti/services/PagamentoScadenze.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QString kPostazione = QStringLiteral("CASSA");

// A customer's invoice with `rate` open instalments of 10.01 to ... each; the option that
// mirrors payments in the cash book on. Returns the instalments.
QList<qint64> prepara(db::Connection &c, int rate)
{
    c.execute(QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = 1"));
    c.execute(QStringLiteral("insert into Clienti (Cognome) values ('Cliente con molte rate')"));
    const qint64 cliente = c.lastInsertId();
    c.execute(QStringLiteral("insert into fattura (Carico, FattNota, Cliente_ID, Num, Data) values (0, 0, :c, 1, :d)"),
              {{QStringLiteral(":c"), cliente}, {QStringLiteral(":d"), QDate(2026, 1, 10)}});
    const qint64 fattura = c.lastInsertId();
    QList<qint64> id;
    for (int i = 0; i < rate; ++i) {
        c.execute(QStringLiteral("insert into FatturaScadenze (Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, "
                                 "Pagato, Numero) values (:f, :c, 'F', :i, :s, :o, 0, :n)"),
                  {{QStringLiteral(":f"), fattura},
                   {QStringLiteral(":c"), cliente},
                   {QStringLiteral(":i"), 10.01 + i},
                   {QStringLiteral(":s"), QDate(2026, 2, 1).addDays(i)},
                   {QStringLiteral(":o"), QStringLiteral("Rata %1").arg(i + 1)},
                   {QStringLiteral(":n"), i + 1}});
        id << c.lastInsertId();
    }
    id.prepend(cliente);
    return id;
}

void misura(const char *motore, db::Connection &c, int rate)
{
    QList<qint64> rateId = prepara(c, rate);
    const qint64 cliente = rateId.takeFirst();
    std::printf("%s, un cliente con %d scadenze aperte:\n", motore, rate);
    const auto azione = [&](const char *nome, const std::function<void()> &lavoro) {
        int istruzioni = 0;
        const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
        QElapsedTimer t;
        t.start();
        lavoro();
        const double ms = t.nsecsElapsed() / 1e6;
        db::osservaIstruzioni(prima);
        std::printf("  %-34s %4d istruzioni (+2 BEGIN/COMMIT)  a 5 ms per verso: +%5d ms   qui: %7.1f ms\n", nome, istruzioni,
                    (istruzioni + 2) * 10, ms);
    };
    azione("apertura della selezione", [&] { pagamenti::preparaSelezione(c, kPostazione, pagamenti::Parte::Cliente, cliente); });
    azione("\"Aggiungi tutte\"", [&] { pagamenti::aggiungi(c, kPostazione, rateId); });
    azione("selezione svuotata", [&] { pagamenti::togliTutte(c, kPostazione); });
    pagamenti::aggiungi(c, kPostazione, rateId);
    azione("apertura con la selezione piena", [&] { pagamenti::preparaSelezione(c, kPostazione, pagamenti::Parte::Cliente, cliente); });
    pagamenti::aggiungi(c, kPostazione, rateId);
    azione("\"Paga\" (con la prima nota)", [&] {
        pagamenti::Pagamento p;
        p.data = QDate(2026, 6, 30);
        p.dettagli = QStringLiteral("Bonifico");
        const pagamenti::Esito e = pagamenti::paga(c, kPostazione, p);
        if (e.scadenzePagate.size() != rate || e.righePrimaNota.size() != rate) throw db::DbError(QStringLiteral("pagamento incompleto"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rate = 100;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rate") == 0) rate = std::max(1, std::atoi(argv[i + 1]));
    return bench::suDueMotori("pagamenti", [&](const char *motore, db::Connection &c) { misura(motore, c, rate); });
}
