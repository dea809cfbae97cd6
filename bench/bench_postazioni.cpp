// A busy office on the server: N workstations, each a process of its own with its own connection,
// doing the office's mixed actions through the services (new invoices with their customer,
// schedule and rows, payments of several instalments, refuellings from the company's tank,
// credit notes importing their invoice's rows, purchase invoices, deletes, vehicles' costs and
// vehicles replaced) for a set time, with or without a pause between actions. Three mixes: the
// usual one spreads the work over forty customers, twenty suppliers, two tanks and twelve
// vehicles; the concentrated one puts every invoice and payment on the busiest customer, every
// purchase on one supplier and one progressive, every refuelling on one tank and one vehicle,
// which the vehicle's actions (costs, the vehicle sold and another bought) edit meanwhile; the
// vehicles' one is the concentrated day whose vehicle desks each make a vehicle, refuel it twenty
// times from the busy tank and delete it with its refuellings, over and over. Two mixes each put one
// contention alone: `ciclo`, every desk but two making a vehicle of its own, refuelling it from the
// one tank and deleting it with its refuellings, while the two others refuel the bench's vehicle
// from that tank; `pagamenti`, the desks in pairs, each pair paying one customer's instalments
// (six customers with two thousand open instalments each, made before the run); `acquisti`, half
// the desks registering purchases of one supplier or saving again one of the last three (header
// with its schedule, then a row), the other half deleting one of those same three. The
// server may be faulted meanwhile: its backends terminated at random for a set time, or the
// server restarted (`-m fast` or `-m immediate`) halfway. At the end it reports the actions
// done and refused by cause, their times (mean, median, 99th percentile, longest), the actions per
// second, what the server refused meanwhile (its log), and checks that nothing was lost or half written: no orphan rows,
// each document's totals as its rows give them, instalments adding up to their document, each
// paid instalment with one cash-book row, the tank's litres, numbers not repeated. An invariant
// broken ends it with code 1.
//
// Usage: bench_postazioni [--postazioni N] [--secondi S] [--pausa MIN-MAX] [--scala X]
//                         [--mix consueto|concentrato|veicoli|ciclo|pagamenti|acquisti] [--termina S] [--riavvia fast|immediate]
//                         [--congela S [--processo]] [--trattieni S [--in-attesa K] [--riga-usata] [--lettore-lento]]
//                         [--server "host=... port=... user=..."] [--tieni] [--diagnosi]
// The server is --server or PELLA_PG; `bench/postazioni.sh` starts a throw-away one and runs it
// (a restart needs that one: its folder is PELLA_PG_DIR). The generated database of --scala (0.1
// by default) is copied into a new database there, dropped at the end unless --tieni.
// An action given up prints (on standard error, "postazione K: ...") the trace of its attempts
// (`db::detail::tracciaRipetizioni`): when each began and ended, how, and what was waited after it.
// --diagnosi prints each cancelled attempt with its statement, samples the server's SIREAD
// locks every second and reads the server's log: the cancellations by reason and statement, and
// the plans (auto_explain) that read a table whole inside a transaction.
// --congela S: one workstation's path to the server goes through a proxy the bench starts (a
// process of its own), stopped with SIGSTOP for S seconds a third of the way through the run,
// in the middle of whatever that workstation was doing; with --processo the workstation's own
// process is stopped instead (a hung program, a debugger), its link left open. Printed: how long it took that
// workstation to be told, whether the server ended the transaction it left open, the longest
// stretch of the freeze in which each other workstation completed nothing, and every refusal not
// in Italian (which fails the run).
// --trattieni S: a third of the way through, a link of the bench's own holds one customer's row
// (FOR UPDATE) for S seconds while --in-attesa K processes (1 by default) each save that customer,
// waiting for it; the row is one the office never touches, or with --riga-usata the busiest
// customer, which the office's invoices and payments read. Printed: each waiter's time and outcome,
// and from the server's log (bench/postazioni.sh's server) the "out of shared memory" and
// serialization failures of the run.
// --lettore-lento (with --trattieni): the office as the README sets the server up (the archive its
// role's, the administrator's function that lets a waiting workstation end a stopped session that
// holds what it waits for), every workstation, waiter and holder working as that role; when the row
// is taken, a colleague's psql reads a long result through a slow link (a relay forwarding 200 kB a
// second) inside a transaction that holds another customer, until the run ends. Printed: the
// sessions the workstations ended (the server's log), whether the slow reader was still there at
// the end, and whether its transaction was stored once its link was let go.
#include "BenchData.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/ViaggiServer.h"
#include "operations/services/Rifornimento.h"
#include "operations/services/SottoRighe.h"
#include "operations/services/Vetture.h"
#include "documenti/services/Riferimento.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "sales/services/Fatture.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/PagamentoScadenze.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"
#include "support/Inoltro.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace {

// What a workstation does, each a service call (a user action).
// `Scelta` is not a user action: the reads a workstation makes to choose what to work on next
// (a recent document, a vehicle, the open instalments), counted apart for a lost connection.
enum Azione { FatturaNuova, FatturaSalvata, Pagamento, Rifornimento, NotaCredito, Acquisto, Eliminazione, Vettura, VetturaRifornita, Scelta, kAzioni };
const char *const kNomi[kAzioni] = {"fattura nuova",   "fattura salvata", "pagamento",    "rifornimento", "nota di credito",
                                    "acquisto",        "eliminazione",    "vettura",      "vettura eliminata", "(letture per scegliere)"};

// Per action: done, refused because another workstation deleted or paid what it works on (the
// right answer), refused whole because the connection to the server was lost (the right answer
// while the server is faulted), given up after every retry (a fault), any other error (a fault),
// time spent.
struct Conteggio {
    qint64 fatte = 0, rifiutate = 0, connessione = 0, esaurite = 0, errori = 0;
    double ms = 0;
    double massimo = 0; // the longest one, ms
};

// Whether an error is the refusal of an action whose connection to the server was found broken.
bool connessionePersa(const db::DbError &e) { return e.kind() == db::DbError::Kind::ConnectionLost; }

// Whether a message the user would read carries the server's or libpq's English.
bool inInglese(const QString &m)
{
    static const char *const parole[] = {"ERROR", "FATAL", "out of", "could not", "violates", "duplicate", "connection",
                                         "closed", "terminat", "timeout", "canceling", "memory", "deadlock", "serializ",
                                         "server process", "unexpected"};
    for (const char *p : parole)
        if (m.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
    return false;
}

QString argomento(const QStringList &a, const QString &nome, const QString &predefinito = {})
{
    const qsizetype i = a.indexOf(nome);
    return i >= 0 && i + 1 < a.size() ? a[i + 1] : predefinito;
}

// The rows the parent prepares: a payment method of three instalments, a fuel, two tanks and
// twelve vehicles of the bench's own, the options that mirror documents in the cash book and
// move the tanks' litres.
struct Preparato {
    qint64 metodo = 0, carburante = 0;
    QList<qint64> cisterne;
};

constexpr int kVetture = 12;
const QString kPrefissoTarga = QStringLiteral("STRESS");

Preparato prepara(db::Connection &c)
{
    Preparato p;
    c.execute(QStringLiteral("insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
                             "values ('Tre rate (stress)', 3, 30, 60, 90)"));
    p.metodo = c.lastInsertId();
    c.execute(QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = 1, LavoraCisterne = 1, ModPagamento_Id = :m, "
                             "Carico_ModPagamento_Id = :m"),
              {{QStringLiteral(":m"), p.metodo}});
    c.execute(QStringLiteral("insert into Carburanti (Descrizione, Prezzo) values ('Gasolio (stress)', 1.5)"));
    p.carburante = c.lastInsertId();
    for (int i = 0; i < 2; ++i) {
        c.execute(QStringLiteral("insert into Cisterne (Descrizione, Carburante_ID, Litri) values (:d, :c, 100000)"),
                  {{QStringLiteral(":d"), QStringLiteral("Cisterna %1 (stress)").arg(i + 1)}, {QStringLiteral(":c"), p.carburante}});
        p.cisterne << c.lastInsertId();
    }
    for (int v = 0; v < kVetture; ++v)
        c.execute(QStringLiteral("insert into Vetture (Targa, Carburante_id) values (:t, :c)"),
                  {{QStringLiteral(":t"), QString(kPrefissoTarga + QString::number(v))}, {QStringLiteral(":c"), p.carburante}});
    return p;
}

// One workstation: actions until `fine` (ms since the epoch), each followed by a pause drawn in
// [pausaMin, pausaMax] seconds. Prints one line per action for the parent.
int postazione(const QStringList &a)
{
    const int k = argomento(a, QStringLiteral("--postazione")).toInt();
    const QString indirizzo = argomento(a, QStringLiteral("--indirizzo"));
    const qint64 fine = argomento(a, QStringLiteral("--fino")).toLongLong();
    const double pausaMin = argomento(a, QStringLiteral("--pausa-min"), QStringLiteral("0")).toDouble();
    const double pausaMax = argomento(a, QStringLiteral("--pausa-max"), QStringLiteral("0")).toDouble();
    const qint64 base = argomento(a, QStringLiteral("--base")).toLongLong();
    const qint64 metodo = argomento(a, QStringLiteral("--metodo")).toLongLong();
    const QList<QString> cisterne = argomento(a, QStringLiteral("--cisterne")).split(u',');
    const bool concentrato = a.contains(QStringLiteral("--concentrato"));
    // The concentrated day's desks, by workstation: two refuelling, two paying instalments, two
    // registering purchases, two editing the refuelled vehicle (its costs, now and then sold and
    // another bought), the others doing the whole mix. Each desk's range of the mix below.
    std::optional<std::pair<int, int>> reparto;
    if (concentrato) {
        const std::array<std::optional<std::pair<int, int>>, 6> reparti{
            std::nullopt, std::pair{55, 68}, std::pair{40, 55}, std::pair{76, 84}, std::pair{92, 100}, std::nullopt};
        reparto = reparti[size_t(k % 6)];
    }
    // The mix `ciclo`: two refuelling desks (the second of every six), the others making,
    // refuelling and deleting vehicles; the mix `pagamenti`: every desk paying, two to a customer.
    const bool ciclo = a.contains(QStringLiteral("--ciclo"));
    const bool coppie = a.contains(QStringLiteral("--coppie"));
    // The mix `acquisti`: the even desks save purchases, the odd ones delete them.
    const bool acquistiInsieme = a.contains(QStringLiteral("--acquisti"));
    if (ciclo) reparto = std::pair{55, 68};
    if (coppie) reparto = std::pair{40, 55};
    // In the mix `veicoli` the desks that edit the vehicle make, refuel and delete vehicles instead.
    const bool cicloVetture = (concentrato && a.contains(QStringLiteral("--veicoli")) && k % 6 == 4) || (ciclo && k % 6 != 1);
    const QStringList clienti = argomento(a, QStringLiteral("--clienti")).split(u',');
    const QStringList fornitori = argomento(a, QStringLiteral("--fornitori")).split(u',');
    // Each cancelled attempt is logged with its statement: with --diagnosi, to find what collides.
    // An action given up writes the trace of its attempts, always: a give-up is to be explained.
    QLoggingCategory::setFilterRules(a.contains(QStringLiteral("--diagnosi")) ? QStringLiteral("pella.db.ripetizioni.info=true")
                                                                                : QStringLiteral("pella.db=false\npella.db.ripetizioni.info=true"));
    qSetMessagePattern(QStringLiteral("postazione %1: %{message}").arg(k));
    db::Connection c;
    if (!c.open(indirizzo)) {
        std::fprintf(stderr, "postazione %d: %s\n", k, qPrintable(c.error()));
        return 1;
    }
    // The round trips of its actions, the link's opening left out.
    const qint64 viaggiAllInizio = db::viaggiAlServer();
    const QString nome = QStringLiteral("POSTAZIONE%1").arg(k);
    const QDate oggi = QDate::currentDate();
    QRandomGenerator caso(quint32(7919 * (k + 1)));
    std::array<Conteggio, kAzioni> conti{};
    // Each action's time, for the parent's percentiles.
    std::array<QList<double>, kAzioni> tempi;
    QStringList messaggi;
    auto id = [](const QVariant &v) { return v.isNull() ? qint64(0) : v.toLongLong(); };
    auto unoDi = [&](const QStringList &l) { return l[caso.bounded(int(l.size()))].toLongLong(); };
    // The office works on its recent documents: one of the last twenty of a kind made in the run.
    auto recente = [&](const QString &condizione, int quanti = 20) -> qint64 {
        db::Query q(&c);
        q.setSql(QStringLiteral("select top %2 ID from fattura where ID > :base and %1 order by ID desc").arg(condizione).arg(quanti));
        q.bind(QStringLiteral(":base"), base);
        q.open();
        if (q.isEmpty()) return 0;
        q.first();
        for (int salta = caso.bounded(q.recordCount()); salta > 0; --salta) q.next();
        return q.fieldByName(QStringLiteral("ID")).asLargeInt();
    };
    // One of the bench's vehicles; in the concentrated mix always the one refuelled, the oldest.
    auto vettura = [&]() -> qint64 {
        db::Query q(&c);
        q.setSql(QStringLiteral("select ID from Vetture where Targa like :t order by ID"));
        q.bind(QStringLiteral(":t"), QString(kPrefissoTarga + u'%'));
        q.open();
        if (q.isEmpty()) return 0;
        q.first();
        for (int salta = concentrato ? 0 : caso.bounded(q.recordCount()); salta > 0; --salta) q.next();
        return q.fieldByName(QStringLiteral("ID")).asLargeInt();
    };
    // A row of 1 to 3 units at 10.00 to 500.00, 22% VAT.
    auto rigaVendita = [&](const QString &tabella, const QString &colonna, qint64 doc) {
        const int um = caso.bounded(1, 4);
        const double prezzo = caso.bounded(1000, 50001) / 100.0;
        c.execute(QStringLiteral("insert into %1 (%2, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile, "
                                 "Descrizione) values (:d, 1, 'N', :um, :p, 0, 22, :t, 'Traino (stress)')")
                      .arg(tabella, colonna),
                  {{QStringLiteral(":d"), doc}, {QStringLiteral(":um"), um}, {QStringLiteral(":p"), prezzo},
                   {QStringLiteral(":t"), std::round(um * prezzo * 100) / 100}});
        return true;
    };
    // A new sales document numbered, as the list's "Aggiungi" does; 0 when it was not stored.
    auto nuovaVendita = [&](bool notaCredito) -> qint64 {
        documenti::NuovoDocumento n;
        n.documento = notaCredito ? documenti::Documento::NotaCreditoVendita : documenti::Documento::FatturaVendita;
        n.oggi = oggi;
        return documenti::nuovoDocumento(c, n).id;
    };
    // The header's post of a party picked: its key and the payment method of three instalments.
    auto intesta = [&](const QString &colonnaParte, qint64 parte, qint64 doc) {
        c.execute(QStringLiteral("update fattura set %1 = :p, ModPagamento_Id = :m where ID = :id").arg(colonnaParte),
                  {{QStringLiteral(":p"), parte}, {QStringLiteral(":m"), metodo}, {QStringLiteral(":id"), doc}});
        return true;
    };
    // A connection lost is followed, in a workstation that comes back, by an action done: the
    // refusals in a row, their longest run, and whether an action was done after the last one.
    qint64 perseDiFila = 0, perseDiFilaMassimo = 0;
    bool fattaDopoPersa = true;
    // For the frozen link: when each action was completed (done or rightly refused), each
    // refusal for the connection (from, to, what the user read), every message not in Italian.
    const bool figureCongelamento = a.contains(QStringLiteral("--figure-congelamento"));
    QList<qint64> compiute;
    QStringList perse, inglesi;
    auto contaErrore = [&](Azione azione, const db::DbError &e) {
        Conteggio &n = conti[azione];
        if (inInglese(e.message()) && inglesi.size() < 5)
            inglesi << QStringLiteral("%1: %2").arg(QLatin1String(kNomi[azione]), e.message());
        if (connessionePersa(e)) {
            ++n.connessione;
            perseDiFilaMassimo = std::max(perseDiFilaMassimo, ++perseDiFila);
            fattaDopoPersa = false;
            return;
        }
        if (e.kind() == db::DbError::Kind::Conflict) ++n.esaurite;
        else ++n.errori;
        if (messaggi.size() < 5) messaggi << QStringLiteral("%1: %2").arg(QLatin1String(kNomi[azione]), e.message());
    };
    // Runs one service call of kind `azione`: true when done, false when refused for a reason
    // another workstation gave.
    auto esegui = [&](Azione azione, const std::function<bool()> &lavoro) {
        Conteggio &n = conti[azione];
        QElapsedTimer t;
        t.start();
        const qint64 partita = QDateTime::currentMSecsSinceEpoch();
        try {
            if (lavoro()) ++n.fatte;
            else ++n.rifiutate;
            perseDiFila = 0;
            fattaDopoPersa = true;
            if (figureCongelamento) compiute << QDateTime::currentMSecsSinceEpoch();
        } catch (const db::DbError &e) {
            contaErrore(azione, e);
            if (figureCongelamento && connessionePersa(e))
                perse << QStringLiteral("%1|%2|%3").arg(partita).arg(QDateTime::currentMSecsSinceEpoch()).arg(e.message().simplified());
        }
        n.ms += t.nsecsElapsed() / 1e6;
        n.massimo = std::max(n.massimo, t.nsecsElapsed() / 1e6);
        tempi[azione] << t.nsecsElapsed() / 1e6;
    };

    // A refuelling of vehicle `v` from one of the tanks: the new row stored, then its litres;
    // true when both were stored.
    auto rifornisci = [&](qint64 v) {
        const qint64 cisterna = cisterne[caso.bounded(int(cisterne.size()))].toLongLong();
        qint64 riga = 0;
        esegui(Rifornimento, [&] {
            return sottorighe::salva(c, sottorighe::Titolare::Vettura, v, [&] {
                       c.execute(QStringLiteral("insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) "
                                                "values (:v, :d, 0, :c)"),
                                 {{QStringLiteral(":v"), v}, {QStringLiteral(":d"), oggi}, {QStringLiteral(":c"), cisterna}});
                       riga = c.lastInsertId();
                       return true;
                   })
                == sottorighe::Esito::Salvato;
        });
        if (!riga || id(c.scalar(QStringLiteral("select count(*) from VettureCarburante where ID = :id"), {{QStringLiteral(":id"), riga}})) == 0)
            return false;
        const int litri = caso.bounded(20, 61);
        bool salvato = false;
        esegui(Rifornimento, [&] {
            const auto e = rifornimenti::salva(c, riga, true, [&] {
                c.execute(QStringLiteral("update VettureCarburante set Litri = :l where ID = :id"),
                          {{QStringLiteral(":l"), litri}, {QStringLiteral(":id"), riga}});
                return true;
            });
            // The editor's "Annulla" of a refuelling whose vehicle went meanwhile.
            if (!e.salvato) rifornimenti::elimina(c, riga, true);
            return salvato = e.salvato;
        });
        return salvato;
    };
    // The vehicles' desk of the mix `veicoli`: a vehicle of its own made, refuelled twenty times
    // from the busy tank, then deleted with its refuellings (their litres back to the tank), one
    // step per action.
    qint64 propria = 0;
    int rifornimentiPropria = 0;
    auto cicloVettura = [&] {
        if (!propria) {
            esegui(Vettura, [&] {
                c.execute(QStringLiteral("insert into Vetture (Targa) values (:t)"),
                          {{QStringLiteral(":t"), QString(kPrefissoTarga + nome + QString::number(caso.bounded(1000000)))}});
                propria = c.lastInsertId();
                return true;
            });
            rifornimentiPropria = 0;
        } else if (rifornimentiPropria < 20) {
            if (rifornisci(propria)) ++rifornimentiPropria;
            // Sold meanwhile by a desk of the whole mix (the oldest of the bench's vehicles).
            else if (id(c.scalar(QStringLiteral("select count(*) from Vetture where ID = :id"), {{QStringLiteral(":id"), propria}})) == 0)
                propria = 0;
        } else {
            bool finita = false;
            esegui(VetturaRifornita, [&] {
                const bool eliminata = vetture::elimina(c, propria, true).vetture > 0;
                finita = true;
                return eliminata;
            });
            // Given up, it is tried again at the next step, as the user would.
            if (finita) propria = 0;
        }
    };

    bool primo = true;
    while (QDateTime::currentMSecsSinceEpoch() < fine) {
        // The pause before each action but the first: an action that found nothing to do and
        // went on to the next waits too.
        if (!std::exchange(primo, false) && pausaMax > 0)
            QThread::msleep(qint64(1000 * (pausaMin + (pausaMax - pausaMin) * caso.generateDouble())));
        // The share of each action: 22 new invoices, 18 rows added, 15 payments, 13 refuellings,
        // 8 credit notes, 8 purchases, 8 deletes, 8 vehicles. In the concentrated mix a desk does
        // one kind of work all day (see `reparto`), the others the whole mix.
        const int scelta = reparto ? reparto->first + caso.bounded(reparto->second - reparto->first) : caso.bounded(100);
        const qint64 giro = QDateTime::currentMSecsSinceEpoch();
        try {
            if (acquistiInsieme) {
                // Two desks on the same purchases: one of the last three deleted, or saved again
                // (its header with the schedule rebuilt, then its rows), or a new one registered.
                const qint64 doc = recente(QStringLiteral("Carico <> 0 and FattNota = 0"), 3);
                if (k % 2) {
                    if (doc) esegui(Eliminazione, [&] { return acquisti::eliminaFattura(c, doc).eliminata; });
                    continue;
                }
                if (doc && caso.bounded(2)) {
                    const qint64 fornitore = unoDi(fornitori);
                    esegui(Acquisto, [&] {
                        return acquisti::salvaTestata(c, doc, [&] { return intesta(QStringLiteral("Fornitore_ID"), fornitore, doc); }, true)
                            .salvato;
                    });
                    esegui(Acquisto, [&] {
                        return acquisti::salvaRighe(c, doc, [&] {
                                   c.execute(QStringLiteral("update Movimenti set ValoreUnitario = :p, TotaleImponibile = :p where Fattura_ID = :d"),
                                             {{QStringLiteral(":d"), doc}, {QStringLiteral(":p"), caso.bounded(1000, 50001) / 100.0}});
                                   return true;
                               })
                            .salvato;
                    });
                    continue;
                }
            }
            if (cicloVetture) {
                cicloVettura();
            } else if (acquistiInsieme || (scelta >= 76 && scelta < 84)) {
                // A purchase invoice with its schedule, its supplier, then a row.
                qint64 doc = 0;
                esegui(Acquisto, [&] {
                    acquisti::NuovaFattura n;
                    n.oggi = oggi;
                    n.conScadenze = true;
                    doc = acquisti::nuovaFattura(c, n).id;
                    return true;
                });
                if (!doc) continue;
                const qint64 fornitore = unoDi(fornitori);
                esegui(Acquisto, [&] {
                    return acquisti::salvaTestata(c, doc, [&] { return intesta(QStringLiteral("Fornitore_ID"), fornitore, doc); }, true)
                        .salvato;
                });
                esegui(Acquisto, [&] {
                    return acquisti::salvaRighe(c, doc, [&] {
                               const double prezzo = caso.bounded(1000, 50001) / 100.0;
                               c.execute(QStringLiteral("insert into Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, "
                                                        "TotaleImponibile, Descrizione) values (:d, 1, 1, :p, 22, :p, 'Ricambi (stress)')"),
                                         {{QStringLiteral(":d"), doc}, {QStringLiteral(":p"), prezzo}});
                               return true;
                           })
                        .salvato;
                });
            } else if (scelta < 22) {
                // "Aggiungi" of the invoice list, the customer picked with the schedule, then rows.
                qint64 doc = 0;
                esegui(FatturaNuova, [&] { return (doc = nuovaVendita(false)) > 0; });
                if (!doc) continue;
                const qint64 cliente = unoDi(clienti);
                esegui(FatturaSalvata, [&] {
                    return scadenze::salvaTestata(c, documenti::Documento::FatturaVendita, doc,
                                                  [&] { return intesta(QStringLiteral("Cliente_ID"), cliente, doc); },
                                                  scadenze::Azione::Ricostruisci, false)
                        .salvato;
                });
                for (int r = caso.bounded(1, 3); r > 0; --r)
                    esegui(FatturaSalvata, [&] {
                        return documenti::salvaRighe(c, documenti::Documento::FatturaVendita, doc, [&] { return rigaVendita(QStringLiteral("fattdett"), QStringLiteral("NumFatt"), doc); })
                            .salvato;
                    });
            } else if (scelta < 40) {
                // A row added to a recent invoice.
                const qint64 doc = recente(QStringLiteral("Carico = 0 and FattNota = 0"));
                if (!doc) continue;
                esegui(FatturaSalvata, [&] {
                    return documenti::salvaRighe(c, documenti::Documento::FatturaVendita, doc, [&] { return rigaVendita(QStringLiteral("fattdett"), QStringLiteral("NumFatt"), doc); })
                        .salvato;
                });
            } else if (scelta < 55) {
                // "Paga fatture" of a customer: the selection opened, one to three instalments chosen, paid.
                const qint64 cliente = coppie ? clienti[(k / 2) % clienti.size()].toLongLong() : unoDi(clienti);
                esegui(Pagamento, [&] {
                    pagamenti::preparaSelezione(c, nome, pagamenti::Parte::Cliente, cliente);
                    return true;
                });
                db::Query aperte(&c);
                aperte.setSql(pagamenti::sqlScadenzeAperte(pagamenti::Parte::Cliente));
                aperte.bind(QStringLiteral(":parte"), cliente);
                aperte.open();
                QList<qint64> scelte;
                for (aperte.first(); !aperte.eof() && scelte.size() < 3; aperte.next())
                    if (!aperte.fieldByName(QStringLiteral("TemporaneaSelezionata")).asBoolean() && caso.bounded(2))
                        scelte << aperte.fieldByName(QStringLiteral("Id")).asLargeInt();
                if (scelte.isEmpty()) continue;
                bool scelto = false;
                esegui(Pagamento, [&] { return scelto = pagamenti::aggiungi(c, nome, scelte) > 0; });
                if (!scelto) continue;
                esegui(Pagamento, [&] {
                    pagamenti::Pagamento p;
                    p.data = oggi;
                    p.dettagli = QStringLiteral("Pagato da %1 (stress)").arg(nome);
                    const pagamenti::Esito e = pagamenti::paga(c, nome, p);
                    if (!e.eseguito) pagamenti::togliTutte(c, nome); // paid elsewhere: the user empties the selection
                    return e.eseguito;
                });
            } else if (scelta < 68) {
                // A refuelling from one of the tanks.
                const qint64 v = vettura();
                if (!v) continue;
                rifornisci(v);
            } else if (scelta < 76) {
                // A credit note: numbered, its reference invoice chosen, that invoice's rows imported.
                const qint64 fattura = recente(QStringLiteral("Carico = 0 and FattNota = 0"));
                if (!fattura) continue;
                qint64 nota = 0;
                esegui(NotaCredito, [&] { return (nota = nuovaVendita(true)) > 0; });
                if (!nota) continue;
                const qint64 cliente = id(c.scalar(QStringLiteral("select Cliente_ID from fattura where ID = :id"), {{QStringLiteral(":id"), fattura}}));
                // The credit note deleted meanwhile from another workstation's list: refused, rightly.
                auto senzaNota = [&](const std::function<bool()> &lavoro) {
                    try {
                        return lavoro();
                    } catch (const db::DbError &e) {
                        if (e.kind() != db::DbError::Kind::Conflict && e.kind() != db::DbError::Kind::ConnectionLost
                            && id(c.scalar(QStringLiteral("select count(*) from fattura where ID = :id"), {{QStringLiteral(":id"), nota}})) == 0)
                            return false;
                        throw;
                    }
                };
                bool riferita = false;
                esegui(NotaCredito, [&] {
                    return senzaNota([&] {
                        return riferita = documenti::scegliRiferimento(c, nota, fattura, [&] {
                                              return intesta(QStringLiteral("Cliente_ID"), cliente, nota);
                                          }).salvato;
                    });
                });
                if (!riferita) continue;
                esegui(NotaCredito, [&] {
                    return senzaNota([&] {
                        const auto e = documenti::importaRigheRiferimento(c, nota);
                        return !e.documentoMancante && !e.senzaRiferimento;
                    });
                });
            } else if (scelta < 92) {
                // A delete from the lists: mostly invoices, then credit notes and purchase invoices.
                const int cosa = caso.bounded(10);
                const qint64 doc = recente(cosa < 6 ? QStringLiteral("Carico = 0 and FattNota = 0")
                                                    : cosa < 8 ? QStringLiteral("Carico = 0 and FattNota <> 0")
                                                               : QStringLiteral("Carico <> 0 and FattNota = 0"));
                if (!doc) continue;
                esegui(Eliminazione, [&] {
                    if (cosa < 6) return vendite::eliminaFattura(c, doc).eliminata; // refused while credit notes name it
                    if (cosa < 8) return vendite::eliminaNotaCredito(c, doc).eliminata;
                    return acquisti::eliminaFattura(c, doc).eliminata;
                });
            } else {
                // A vehicle's cost, or now and then a vehicle sold and another bought.
                const qint64 v = vettura();
                if (!v) continue;
                if (caso.bounded(10) < (concentrato ? 9 : 8)) {
                    esegui(Vettura, [&] {
                        return sottorighe::salva(c, sottorighe::Titolare::Vettura, v, [&] {
                                   c.execute(QStringLiteral("insert into VettureCosti (Vettura_ID, Data, Importo) values (:v, :d, :i)"),
                                             {{QStringLiteral(":v"), v}, {QStringLiteral(":d"), oggi},
                                              {QStringLiteral(":i"), caso.bounded(1000, 100001) / 100.0}});
                                   return true;
                               })
                            == sottorighe::Esito::Salvato;
                    });
                } else {
                    esegui(Vettura, [&] { return vetture::elimina(c, v, true).vetture > 0; });
                    esegui(Vettura, [&] {
                        c.execute(QStringLiteral("insert into Vetture (Targa) values (:t)"),
                                  {{QStringLiteral(":t"), QString(kPrefissoTarga + nome + QString::number(caso.bounded(1000000)))}});
                        return true;
                    });
                }
            }
        } catch (const db::DbError &e) {
            // A read choosing what to work on, outside any action.
            contaErrore(Scelta, e);
            if (figureCongelamento && connessionePersa(e))
                perse << QStringLiteral("%1|%2|%3").arg(giro).arg(QDateTime::currentMSecsSinceEpoch()).arg(e.message().simplified());
        }
    }
    for (int i = 0; i < kAzioni; ++i)
        std::printf("azione|%d|%lld|%lld|%lld|%lld|%lld|%.1f|%.1f\n", i, conti[i].fatte, conti[i].rifiutate, conti[i].connessione,
                    conti[i].esaurite, conti[i].errori, conti[i].ms, conti[i].massimo);
    for (int i = 0; i < kAzioni; ++i) {
        if (tempi[i].isEmpty()) continue;
        std::printf("tempi|%d|", i);
        for (qsizetype j = 0; j < tempi[i].size(); ++j) std::printf(j ? ",%.2f" : "%.2f", tempi[i][j]);
        std::printf("\n");
    }
    std::printf("ripresa|%d|%lld|%d\n", k, perseDiFilaMassimo, fattaDopoPersa ? 1 : 0);
    std::printf("viaggi|%lld\n", db::viaggiAlServer() - viaggiAllInizio);
    for (const QString &m : messaggi) std::printf("messaggio|%d|%s\n", k, qPrintable(m.simplified()));
    for (const QString &m : inglesi) std::printf("inglese|%d|%s\n", k, qPrintable(m.simplified()));
    for (const qint64 t : compiute) std::printf("compiuta|%lld\n", t);
    for (const QString &p : perse) std::printf("persa|%s\n", qPrintable(p));
    return 0;
}

// The proxy of the frozen link, a process of its own so that SIGSTOP stops it whole: prints its
// port, then forwards until it is killed.
// One workstation saving customer `--attendi-riga` while another holds it: the customer's row
// taken and written in one action, as the customer's detail saves it. Prints
// "attesa|milliseconds|outcome".
int attendiRiga(const QStringList &a)
{
    db::Connection c;
    if (!c.open(argomento(a, QStringLiteral("--indirizzo")))) {
        std::printf("attesa|0|%s\n", qPrintable(c.error()));
        return 0;
    }
    const qint64 id = argomento(a, QStringLiteral("--attendi-riga")).toLongLong();
    QElapsedTimer t;
    t.start();
    QString esito = QStringLiteral("salvato");
    try {
        db::inTransaction(c, [&] {
            c.takeRows(QStringLiteral("select ID from Clienti where ID = :id"), {{QStringLiteral(":id"), id}});
            c.execute(QStringLiteral("update Clienti set Note = 'atteso' where ID = :id"), {{QStringLiteral(":id"), id}});
        });
    } catch (const db::DbError &e) {
        esito = e.message();
    }
    std::printf("attesa|%lld|%s\n", t.elapsed(), qPrintable(esito));
    return 0;
}

int inoltro(const QStringList &a)
{
    testing_support::Inoltro proxy(argomento(a, QStringLiteral("--inoltro")));
    std::printf("%d\n", proxy.porta());
    std::fflush(stdout);
    for (;;) sleep(3600);
}

qint64 conta(db::Connection &c, const QString &sql, const db::Params &p = {}) { return c.scalar(sql, p).toLongLong(); }

// The checks of the end, each a count of rows that break it; documents and instalments of the
// run are those above the keys the run started from.
struct Invariante {
    const char *nome;
    QString sql;
};

QList<Invariante> invarianti()
{
    return {
        {"righe di fatture senza documento", QStringLiteral("select count(*) from fattdett where NumFatt not in (select ID from fattura)")},
        {"righe di note senza documento",
         QStringLiteral("select count(*) from NotaCreditoRighe where NotaCredito_ID not in (select ID from fattura)")},
        {"righe di acquisti senza documento",
         QStringLiteral("select count(*) from Movimenti where Fattura_ID <> 0 and Fattura_ID not in (select ID from fattura)")},
        {"scadenze senza documento", QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID not in (select ID from fattura)")},
        {"prima nota di documenti mancanti",
         QStringLiteral("select count(*) from finanzia where Fattura_ID <> 0 and Fattura_ID not in (select ID from fattura)")},
        {"pagamenti di scadenze mancanti", QStringLiteral("select count(*) from finanzia where FatturaScadenze_Id <> 0 and "
                                                          "FatturaScadenze_Id not in (select Id from FatturaScadenze)")},
        {"rifornimenti senza vettura",
         QStringLiteral("select count(*) from VettureCarburante where Vettura_ID not in (select ID from Vetture)")},
        {"costi senza vettura", QStringLiteral("select count(*) from VettureCosti where Vettura_ID not in (select ID from Vetture)")},
        {"scadenze pagate senza un solo pagamento in prima nota",
         QStringLiteral("select count(*) from FatturaScadenze where Pagato <> 0 and Dettagli like '%(stress)' and "
                        "(select count(*) from finanzia where finanzia.FatturaScadenze_Id = FatturaScadenze.Id) <> 1")},
        {"scadenze diverse dal totale (documenti della prova, non tutte pagate)",
         QStringLiteral("select count(*) from fattura where ID > :base and exists (select 1 from FatturaScadenze where "
                        "Fattura_ID = fattura.ID and Pagato = 0) and abs(TotFattura - (select sum(Importo) from FatturaScadenze "
                        "where Fattura_ID = fattura.ID)) > 0.005")},
        {"numeri ripetuti nell'anno",
         QStringLiteral("select count(*) from (select Num, FattNota from fattura where Storico = 0 and Carico = 0 and NonNumerare = 0 "
                        "group by Num, FattNota, SerieFatturazione having count(*) > 1) x")},
        {"progressivi ripetuti", QStringLiteral("select count(*) from (select DatiTrasmissione_NumeroInterno from fattura where "
                                                "DatiTrasmissione_NumeroInterno > 0 group by DatiTrasmissione_NumeroInterno "
                                                "having count(*) > 1) x")},
    };
}

// Documents of the run whose stored totals are not those of their rows by the one totals rule.
int totaliDiversi(db::Connection &c, qint64 base)
{
    int diversi = 0;
    db::Query q(&c);
    q.setSql(QStringLiteral("select ID, Carico, FattNota, TotFattura from fattura where ID > :base order by ID"));
    q.bind(QStringLiteral(":base"), base);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.fieldByName(QStringLiteral("ID")).asLargeInt();
        const bool carico = q.fieldByName(QStringLiteral("Carico")).asBoolean();
        const bool nota = q.fieldByName(QStringLiteral("FattNota")).asBoolean();
        if (carico && nota) continue;
        const documenti::Totali t = carico ? acquisti::calcolaTotali(c, id)
                                         : documenti::calcolaTotali(c, nota ? documenti::Documento::NotaCreditoVendita : documenti::Documento::FatturaVendita, id);
        if (std::abs(t.totale - q.fieldByName(QStringLiteral("TotFattura")).asFloat()) > 0.005) ++diversi;
    }
    return diversi;
}

double litriInCircolo(db::Connection &c, const Preparato &p)
{
    double litri = 0;
    for (qint64 cisterna : p.cisterne)
        litri += c.scalar(QStringLiteral("select coalesce(Litri, 0) from Cisterne where ID = :c"), {{QStringLiteral(":c"), cisterna}}).toDouble()
                 + c.scalar(QStringLiteral("select coalesce(sum(Litri), 0) from VettureCarburante where Cisterna_ID = :c"),
                            {{QStringLiteral(":c"), cisterna}})
                       .toDouble();
    return litri;
}

QString elenco(db::Connection &c, const QString &sql)
{
    QStringList ids;
    db::Query q(&c);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next()) ids << QString::number(q.field(0).asLargeInt());
    return ids.join(u',');
}

// The server's own record, read with --diagnosi: the SIREAD locks of the bench's database by
// granularity and relation, and the locks waited for, sampled once a second during the run.
struct Campioni {
    int volte = 0;
    QMap<QString, qint64> siread, attese;

    void campiona(db::Connection &c, const QString &nomeDb)
    {
        const auto somma = [&](QMap<QString, qint64> &m, const QString &sql) {
            db::Query q(&c);
            q.setSql(sql);
            q.bind(QStringLiteral(":db"), nomeDb);
            q.open();
            for (q.first(); !q.eof(); q.next()) m[q.field(0).asString()] += q.field(1).asLargeInt();
        };
        ++volte;
        somma(siread, QStringLiteral("select l.locktype || ' ' || coalesce(c.relname, '-'), count(*) from pg_locks l left join "
                                     "pg_class c on c.oid = l.relation where l.mode = 'SIReadLock' and l.database = (select oid "
                                     "from pg_database where datname = :db) group by l.locktype, c.relname"));
        somma(attese, QStringLiteral("select l.locktype || ' ' || coalesce(c.relname, '-') || ' ' || l.mode, count(*) from "
                                     "pg_locks l left join pg_class c on c.oid = l.relation where not l.granted group by "
                                     "l.locktype, c.relname, l.mode"));
    }

    void stampa() const
    {
        const auto primi = [&](const char *titolo, const QMap<QString, qint64> &m) {
            QList<QPair<qint64, QString>> ordinati;
            for (auto i = m.cbegin(); i != m.cend(); ++i) ordinati.append({i.value(), i.key()});
            std::sort(ordinati.begin(), ordinati.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
            std::printf("%s (media su %d campioni)\n", titolo, volte);
            for (int i = 0; i < ordinati.size() && i < 15; ++i)
                std::printf("  %10.1f  %s\n", double(ordinati[i].first) / std::max(volte, 1), qPrintable(ordinati[i].second));
        };
        primi("lock SIREAD per granularità e relazione", siread);
        primi("lock attesi", attese);
    }
};

// The server's log from `inizio`: each cancellation by its reason and the statement it hit, and
// the plans auto_explain logged that read a table whole although an index was preferred (their
// cost starts at the disabled scan's 10^10: a transaction's statement).
void leggiLogServer(const QString &file, qint64 inizio)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(inizio)) {
        std::printf("log del server non leggibile: %s\n", qPrintable(file));
        return;
    }
    QMap<QString, qint64> annullate, lettureIntere;
    QString errore, dettaglio, testo;
    const auto chiudi = [&](const QString &istruzione) {
        if (!errore.isEmpty()) annullate[errore + u" | " + dettaglio + u"\n      " + istruzione.left(160)] += 1;
        errore.clear();
        dettaglio.clear();
    };
    static const QRegularExpression intera(QStringLiteral("Seq Scan on (\\w+).*cost=10000000000"));
    while (!f.atEnd()) {
        const QString riga = QString::fromUtf8(f.readLine()).trimmed();
        if (riga.contains(QLatin1String("ERROR:  could not serialize")) || riga.contains(QLatin1String("ERROR:  deadlock"))) {
            chiudi(QStringLiteral("?"));
            errore = riga.mid(riga.indexOf(QLatin1String("ERROR:")) + 8);
        } else if (riga.contains(QLatin1String("DETAIL:  ")) && !errore.isEmpty()) {
            dettaglio = riga.mid(riga.indexOf(QLatin1String("DETAIL:")) + 9);
        } else if (riga.contains(QLatin1String("STATEMENT:  ")) && !errore.isEmpty()) {
            chiudi(riga.mid(riga.indexOf(QLatin1String("STATEMENT:")) + 12));
        } else if (riga.startsWith(QLatin1String("Query Text: "))) {
            testo = riga.mid(12).left(160);
        } else if (const auto m = intera.match(riga); m.hasMatch()) {
            lettureIntere[m.captured(1) + u"\n      " + testo] += 1;
        }
    }
    chiudi(QStringLiteral("?"));
    const auto primi = [](const char *titolo, const QMap<QString, qint64> &m) {
        QList<QPair<qint64, QString>> ordinati;
        for (auto i = m.cbegin(); i != m.cend(); ++i) ordinati.append({i.value(), i.key()});
        std::sort(ordinati.begin(), ordinati.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
        std::printf("%s\n", titolo);
        for (int i = 0; i < ordinati.size() && i < 20; ++i) std::printf("  %6lld  %s\n", ordinati[i].first, qPrintable(ordinati[i].second));
    };
    primi("annullamenti del server per motivo e istruzione", annullate);
    primi("tabelle lette per intero in una transazione (piani campionati da auto_explain)", lettureIntere);
}

// The server's folder when the bench started it (bench/postazioni.sh): its log, and pg_ctl for
// a restart.
QString cartellaServer() { return qEnvironmentVariable("PELLA_PG_DIR"); }

// Restarts the bench's own server with pg_ctl, `modo` fast or immediate; true when it is up again.
bool riavviaServer(const QString &modo)
{
    const QString cartella = cartellaServer();
    const QString pgCtl = QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl");
    QStringList argomenti{QStringLiteral("-D"), cartella + QStringLiteral("/data"), QStringLiteral("-l"),
                          cartella + QStringLiteral("/server.log"), QStringLiteral("-m"), modo, QStringLiteral("-w"),
                          QStringLiteral("restart")};
    QProcess p;
    // The server refuses to run as root: as the user that owns its folder, as postazioni.sh does.
    if (::geteuid() == 0) p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), pgCtl} + argomenti);
    else p.start(pgCtl, argomenti);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QString kTransazioniSql =
    QStringLiteral("select xact_commit + xact_rollback from pg_stat_database where datname = current_database()");

int ufficio(const QStringList &a)
{
    const int n = argomento(a, QStringLiteral("--postazioni"), QStringLiteral("12")).toInt();
    const double secondi = argomento(a, QStringLiteral("--secondi"), QStringLiteral("60")).toDouble();
    const QStringList pausa = argomento(a, QStringLiteral("--pausa"), QStringLiteral("0-0")).split(u'-');
    const double scala = argomento(a, QStringLiteral("--scala"), QStringLiteral("0.1")).toDouble();
    const QString server = argomento(a, QStringLiteral("--server"), qEnvironmentVariable("PELLA_PG"));
    const QString mix = argomento(a, QStringLiteral("--mix"), QStringLiteral("consueto"));
    const double termina = argomento(a, QStringLiteral("--termina"), QStringLiteral("0")).toDouble();
    const QString riavvio = argomento(a, QStringLiteral("--riavvia"));
    const bool diagnosi = a.contains(QStringLiteral("--diagnosi"));
    if (server.isEmpty()) {
        std::fprintf(stderr, "Nessun server: --server \"host=... port=... user=...\" o PELLA_PG (bench/postazioni.sh ne avvia uno).\n");
        return 2;
    }
    if (mix != QLatin1String("consueto") && mix != QLatin1String("concentrato") && mix != QLatin1String("veicoli")
        && mix != QLatin1String("ciclo") && mix != QLatin1String("pagamenti") && mix != QLatin1String("acquisti")) {
        std::fprintf(stderr, "--mix vuole consueto, concentrato, veicoli, ciclo, pagamenti o acquisti.\n");
        return 2;
    }
    if (!riavvio.isEmpty() && ((riavvio != QLatin1String("fast") && riavvio != QLatin1String("immediate")) || cartellaServer().isEmpty())) {
        std::fprintf(stderr, "--riavvia vuole fast o immediate, e il server della prova (bench/postazioni.sh, PELLA_PG_DIR).\n");
        return 2;
    }
    // `veicoli` is the concentrated day whose vehicle desks make, refuel and delete vehicles.
    const bool veicoli = mix == QLatin1String("veicoli");
    const bool ciclo = mix == QLatin1String("ciclo");
    const bool coppie = mix == QLatin1String("pagamenti");
    const bool acquistiInsieme = mix == QLatin1String("acquisti");
    const bool concentrato = mix == QLatin1String("concentrato") || veicoli || ciclo || acquistiInsieme;
    const QString nomeDb = QStringLiteral("pella_stress_%1").arg(QCoreApplication::applicationPid());
    const QString indirizzo = server + QStringLiteral(" dbname=") + nomeDb;
    const double congela = argomento(a, QStringLiteral("--congela"), QStringLiteral("0")).toDouble();
    const bool fermaProcesso = a.contains(QStringLiteral("--processo"));
    const double trattieni = argomento(a, QStringLiteral("--trattieni"), QStringLiteral("0")).toDouble();
    const int inAttesa = argomento(a, QStringLiteral("--in-attesa"), QStringLiteral("1")).toInt();
    const bool rigaUsata = a.contains(QStringLiteral("--riga-usata"));
    const bool lettoreLento = a.contains(QStringLiteral("--lettore-lento")) && trattieni > 0;
    // The office's role (--lettore-lento): the workstations' address, and the slow reader's link.
    const QString ufficio = QStringLiteral("pella_ufficio_bench");
    QString indirizzoUfficio = indirizzo;
    std::unique_ptr<testing_support::Inoltro> viaLenta;
    std::unique_ptr<QProcess> lento;
    std::unique_ptr<QProcess> proxy;
    QString indirizzoCongelato; // workstation 0's, through the proxy
    int rc = 0;
    try {
        const QString file = bench::database(scala);
        {
            db::Connection admin;
            if (!admin.open(server)) throw db::DbError(admin.error());
            admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(nomeDb));
            // Every statement's plan, sampled, into the server's log.
            if (diagnosi)
                admin.executeNative(QStringLiteral("ALTER DATABASE %1 SET session_preload_libraries = 'auto_explain'; "
                                                   "ALTER DATABASE %1 SET auto_explain.log_min_duration = 0; "
                                                   "ALTER DATABASE %1 SET auto_explain.log_nested_statements = on; "
                                                   "ALTER DATABASE %1 SET auto_explain.sample_rate = 0.05")
                                        .arg(nomeDb));
        }
        Preparato p;
        qint64 base = 0;
        QString clienti, fornitori;
        QList<Invariante> controlli = invarianti();
        QList<qint64> prima;
        double litriPrima = 0;
        const auto conto = [&](db::Connection &c, const QString &sql) {
            return conta(c, sql, sql.contains(QLatin1String(":base")) ? db::Params{{QStringLiteral(":base"), base}} : db::Params{});
        };
        {
            db::Connection c;
            {
                db::Connection sorgente;
                if (!sorgente.open(file)) throw db::DbError(sorgente.error());
                if (!c.open(indirizzo)) throw db::DbError(c.error());
                QElapsedTimer t;
                t.start();
                const db::CopyReport copiate = db::copyDatabase(sorgente, c);
                std::printf("Scala %g copiata sul server: %lld righe in %.1f s\n", scala, copiate.rows, t.nsecsElapsed() / 1e9);
            }
            p = prepara(c);
            // One progressive for every purchase document, as an office that numbers them together.
            if (concentrato) c.execute(QStringLiteral("update opzioni set NumerazioneUnicaNoteCredito = 1"));
            c.executeNative(QStringLiteral("ANALYZE"));
            base = conta(c, QStringLiteral("select coalesce(max(ID), 0) from fattura"));
            // The office's busiest customers and suppliers: those with most instalments; in the
            // concentrated mix only the busiest one of each.
            const int quanti = coppie ? 6 : concentrato ? 1 : 40;
            clienti = elenco(c, QStringLiteral("select top %1 Cliente_id from FatturaScadenze where Cliente_id > 0 "
                                               "group by Cliente_id order by count(*) desc, Cliente_id")
                                    .arg(quanti));
            // The pairs' customers get open instalments enough for the run: last year's invoices
            // (outside this year's numbering), a hundred instalments each.
            if (coppie) {
                const qint64 finoA = conta(c, QStringLiteral("select coalesce(max(ID), 0) from fattura"));
                c.executeNative(QStringLiteral("INSERT INTO fattura (carico, fattnota, cliente_id, num, data, storico, nonnumerare, totfattura) "
                                               "SELECT 0, 0, cliente, 0, '%1-06-30 00:00:00', 1, 1, 1000 FROM unnest(array[%2]::bigint[]) cliente, "
                                               "generate_series(1, 20)")
                                    .arg(QDate::currentDate().year() - 1)
                                    .arg(clienti));
                c.executeNative(QStringLiteral("INSERT INTO fatturascadenze (fattura_id, cliente_id, fornitore_id, tipo, importo, datascadenza, "
                                               "operazione, pagato, temporaneaselezionata, numero, modpagamento_id) "
                                               "SELECT f.id, f.cliente_id, 0, 'F', 10, to_char(date '%1-07-01' + g, 'YYYY-MM-DD') || ' 00:00:00', "
                                               "'Rata ' || g, 0, 0, g, %2 FROM fattura f, generate_series(1, 100) g "
                                               "WHERE f.id > %3")
                                    .arg(QDate::currentDate().year() - 1)
                                    .arg(p.metodo)
                                    .arg(finoA));
                // They are no documents of the run: its checks begin after them.
                base = conta(c, QStringLiteral("select coalesce(max(ID), 0) from fattura"));
            }
            fornitori = elenco(c, QStringLiteral("select top %1 ID from Fornitor order by ID").arg(concentrato ? 1 : 20));
            litriPrima = litriInCircolo(c, p);
            for (const Invariante &i : controlli) prima << conto(c, i.sql);
        }
        if (lettoreLento) {
            // README, "Più postazioni": the archive's database the office's, its tables given to it,
            // the administrator's script run with psql.
            // As the server's administrator (the program refuses to work as one), with only the
            // server's own names in use.
            const QString amministratore = qEnvironmentVariable("PELLA_PG_AMMINISTRATORE");
            if (amministratore.isEmpty())
                throw db::DbError(QStringLiteral("--lettore-lento: PELLA_PG_AMMINISTRATORE deve dare l'indirizzo dell'amministratore del server"));
            // Given by hand, as whoever manages the server gives an archive made before: the same
            // whatever the program's own openings do.
            const QByteArray cedi = QStringLiteral(
                "SET search_path = pg_catalog, pg_temp;\n"
                "DO $$ BEGIN IF to_regrole('%1') IS NULL THEN CREATE ROLE %1 LOGIN; END IF; END $$;\n"
                "ALTER DATABASE %2 OWNER TO %1;\n"
                "DO $$ DECLARE o record; BEGIN FOR o IN "
                "SELECT 1 AS n, 'ALTER SCHEMA pella_blocchi OWNER TO %1' AS sql FROM pg_namespace WHERE nspname = 'pella_blocchi' "
                "UNION ALL SELECT 2, format('ALTER TABLE %s OWNER TO %1', k.oid::regclass) FROM pg_class k "
                "WHERE k.relnamespace IN ('public'::regnamespace, to_regnamespace('pella_blocchi')) AND k.relkind = 'r' "
                "UNION ALL SELECT 3, format('ALTER FUNCTION %s OWNER TO %1', p.oid::regprocedure) FROM pg_proc p "
                "WHERE p.pronamespace = 'public'::regnamespace AND NOT EXISTS (SELECT 1 FROM pg_depend x "
                "WHERE x.classid = 'pg_proc'::regclass AND x.objid = p.oid AND x.deptype = 'e') "
                "UNION ALL SELECT 4, format('ALTER DOMAIN %s OWNER TO %1', y.oid::regtype) FROM pg_type y "
                "WHERE y.typnamespace = 'public'::regnamespace AND y.typtype = 'd' "
                "ORDER BY 1 LOOP EXECUTE o.sql; END LOOP; END $$;\n").arg(ufficio, nomeDb).toUtf8();
            QFile script(QStringLiteral(":/schema/server/sessioni.sql"));
            QProcess psql;
            psql.setProcessChannelMode(QProcess::ForwardedChannels);
            psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                                QStringLiteral("-d"), amministratore + QStringLiteral(" dbname=") + nomeDb});
            if (!script.open(QIODevice::ReadOnly) || !psql.waitForStarted()) throw db::DbError(QStringLiteral("psql non è partito"));
            psql.write(cedi + script.readAll());
            psql.closeWriteChannel();
            if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
                throw db::DbError(QStringLiteral("la funzione dell'amministratore non è stata creata"));
            indirizzoUfficio = indirizzo + QStringLiteral(" user=") + ufficio;
        }

        std::printf("%d postazioni per %g s, miscela %s, pausa %s-%s s tra un'azione e l'altra", n, secondi, qPrintable(mix),
                    qPrintable(pausa.value(0)), qPrintable(pausa.value(1, pausa.value(0))));
        if (termina > 0) std::printf(", processi del server terminati a caso per %g s", termina);
        if (!riavvio.isEmpty()) std::printf(", server riavviato -m %s a metà", qPrintable(riavvio));
        if (congela > 0)
            std::printf(", %s della postazione 0 fermato per %g s a un terzo", fermaProcesso ? "processo" : "collegamento", congela);
        if (trattieni > 0)
            std::printf(", un cliente %s trattenuto %g s a un terzo mentre %d postazioni lo attendono",
                        rigaUsata ? "usato dall'ufficio" : "che l'ufficio non usa", trattieni, inAttesa);
        if (lettoreLento) std::printf(", come il ruolo %s, un lettore lento (200 kB/s) da quel momento", qPrintable(ufficio));
        std::printf("\n");
        if (congela > 0) {
            proxy = std::make_unique<QProcess>();
            proxy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            proxy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--inoltro"), indirizzo});
            if (!proxy->waitForReadyRead(10000)) throw db::DbError(QStringLiteral("il proxy del collegamento fermato non è partito"));
            db::ServerAddress tramite = db::parseServerAddress(indirizzo);
            tramite.host = QStringLiteral("127.0.0.1");
            tramite.port = proxy->readLine().trimmed().toInt();
            // Named, so that the server's list of sessions tells it apart.
            indirizzoCongelato = db::serverAddressText(tramite) + QStringLiteral(" application_name=pella_fermata");
        }
        const QString logServer = cartellaServer().isEmpty() ? QString() : cartellaServer() + QStringLiteral("/server.log");
        const qint64 inizioLog = logServer.isEmpty() ? 0 : QFileInfo(logServer).size();
        // The server's count of the database's transactions so far (the copy's, the setup's).
        const qint64 transazioniPrima = [&] {
            db::Connection c;
            return c.open(indirizzo) ? conta(c, kTransazioniSql) : 0;
        }();
        const qint64 inizio = QDateTime::currentMSecsSinceEpoch();
        const qint64 fine = inizio + qint64(secondi * 1000);
        const QString cisterne = concentrato ? QString::number(p.cisterne[0])
                                             : QString::number(p.cisterne[0]) + u',' + QString::number(p.cisterne[1]);
        QStringList opzioni;
        if (diagnosi) opzioni << QStringLiteral("--diagnosi");
        if (concentrato) opzioni << QStringLiteral("--concentrato");
        if (veicoli) opzioni << QStringLiteral("--veicoli");
        if (ciclo) opzioni << QStringLiteral("--ciclo");
        if (coppie) opzioni << QStringLiteral("--coppie");
        if (acquistiInsieme) opzioni << QStringLiteral("--acquisti");
        if (congela > 0) opzioni << QStringLiteral("--figure-congelamento");
        QList<QProcess *> figli;
        for (int k = 0; k < n; ++k) {
            auto *f = new QProcess;
            f->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            f->start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--postazione"), QString::number(k), QStringLiteral("--indirizzo"),
                                 k == 0 && !indirizzoCongelato.isEmpty() ? indirizzoCongelato : indirizzoUfficio, QStringLiteral("--fino"),
                      QString::number(fine), QStringLiteral("--pausa-min"), pausa.value(0), QStringLiteral("--pausa-max"),
                      pausa.value(1, pausa.value(0)), QStringLiteral("--base"), QString::number(base), QStringLiteral("--metodo"),
                      QString::number(p.metodo), QStringLiteral("--cisterne"), cisterne, QStringLiteral("--clienti"), clienti,
                      QStringLiteral("--fornitori"), fornitori}
                         + opzioni);
            figli << f;
        }

        // While the office works: the faults, and with --diagnosi the server's locks sampled.
        Campioni campioni;
        QRandomGenerator caso(4241);
        int terminati = 0;
        bool riavviato = false;
        std::unique_ptr<db::Connection> osservatore;
        // The freeze: from, to (ms since the epoch), whether the stopped workstation had a
        // transaction open on the server when it began, and when the server ended it.
        qint64 fermoDa = 0, fermoA = 0, transazioneChiusa = 0;
        bool transazioneAperta = false;
        // The row held: its link, its transaction, and the processes waiting for it.
        std::unique_ptr<db::Connection> trattiene;
        bool trattenuta = false;
        qint64 trattenutaDa = 0;
        QList<QProcess *> attese;
        qint64 lettoreLentoCliente = 0;
        const qint64 rigaTrattenuta = trattieni <= 0 ? 0
                                      : rigaUsata ? clienti.section(u',', 0, 0).toLongLong()
                                                  : [&] {
                                                        db::Connection c;
                                                        if (!c.open(indirizzo)) throw db::DbError(c.error());
                                                        return conta(c, QStringLiteral("select max(ID) from Clienti where ID not in (%1)").arg(clienti));
                                                    }();
        const auto transazioniFermate = [&] {
            return conta(*osservatore, QStringLiteral("select count(*) from pg_stat_activity where application_name = "
                                                      "'pella_fermata' and xact_start is not null"));
        };
        while (QDateTime::currentMSecsSinceEpoch() < fine) {
            QThread::msleep(250 + caso.bounded(750));
            const double trascorsi = (QDateTime::currentMSecsSinceEpoch() - inizio) / 1000.0;
            try {
                if (!osservatore) {
                    osservatore = std::make_unique<db::Connection>();
                    if (!osservatore->open(indirizzo)) osservatore.reset();
                }
                if (osservatore && diagnosi) campioni.campiona(*osservatore, nomeDb);
                if (osservatore && trascorsi < termina) {
                    // One workstation's backend, now and then (about every second and a half).
                    if (caso.bounded(2) == 0)
                        terminati += int(conta(*osservatore, QStringLiteral("select count(*) from (select pg_terminate_backend(pid) from "
                                                                            "pg_stat_activity where datname = :db and pid <> "
                                                                            "pg_backend_pid() order by random() limit 1) x"),
                                                {{QStringLiteral(":db"), nomeDb}}));
                }
            } catch (const db::DbError &) {
                osservatore.reset(); // the server restarting: a connection of its own again afterwards
            }
            // What is stopped: the workstation's link (the proxy), or the workstation itself.
            const auto fermato = [&] { return pid_t(fermaProcesso ? figli[0]->processId() : proxy->processId()); };
            if (proxy && !fermoDa && trascorsi >= secondi / 3) {
                ::kill(fermato(), SIGSTOP);
                fermoDa = QDateTime::currentMSecsSinceEpoch();
                try {
                    transazioneAperta = osservatore && transazioniFermate() > 0;
                } catch (const db::DbError &) {
                }
            } else if (proxy && fermoDa && !fermoA) {
                try {
                    if (osservatore && !transazioneChiusa && transazioniFermate() == 0) transazioneChiusa = QDateTime::currentMSecsSinceEpoch();
                } catch (const db::DbError &) {
                }
                if (QDateTime::currentMSecsSinceEpoch() >= fermoDa + qint64(congela * 1000)) {
                    ::kill(fermato(), SIGCONT);
                    fermoA = QDateTime::currentMSecsSinceEpoch();
                }
            }
            if (trattieni > 0 && !trattenutaDa && trascorsi >= secondi / 3) {
                trattiene = std::make_unique<db::Connection>();
                if (!trattiene->open(indirizzoUfficio)) throw db::DbError(trattiene->error());
                db::AttesaServer lunga = trattiene->engine().attesaServer();
                lunga.transazioneInattiva = int(trattieni * 1000) + 60000;
                trattiene->engine().setAttesaServer(lunga);
                // Held as another program holds it (psql, an administrator's tool): in a
                // read-committed transaction, which keeps nothing for the office but the row.
                trattiene->executeNative(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED; SELECT 1 FROM clienti WHERE id = %1 FOR UPDATE")
                                             .arg(rigaTrattenuta));
                trattenuta = true;
                trattenutaDa = QDateTime::currentMSecsSinceEpoch();
                for (int k = 0; k < inAttesa; ++k) {
                    auto *f = new QProcess;
                    f->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    f->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--attendi-riga"), QString::number(rigaTrattenuta),
                                                                       QStringLiteral("--indirizzo"), indirizzoUfficio});
                    attese << f;
                }
                if (lettoreLento) {
                    // Another customer nobody else touches, held by the slow reader's transaction.
                    const qint64 suo = conta(*trattiene, QStringLiteral("select max(ID) from Clienti where ID not in (%1) and ID <> %2")
                                                             .arg(clienti)
                                                             .arg(rigaTrattenuta));
                    viaLenta = std::make_unique<testing_support::Inoltro>(indirizzoUfficio);
                    viaLenta->rallenta(200 * 1024);
                    lento = std::make_unique<QProcess>();
                    lento->setStandardOutputFile(QProcess::nullDevice());
                    lento->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    lento->start(QStringLiteral("psql"),
                                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                                  viaLenta->indirizzo() + QStringLiteral(" application_name=pella_lettore_lento"), QStringLiteral("-c"),
                                  QStringLiteral("BEGIN; UPDATE clienti SET note = 'lento' WHERE id = %1; "
                                                 "SELECT g, repeat('x', 200) FROM generate_series(1, 2000000) g; COMMIT")
                                      .arg(suo)});
                    lettoreLentoCliente = suo;
                }
            } else if (trattenuta && QDateTime::currentMSecsSinceEpoch() >= trattenutaDa + qint64(trattieni * 1000)) {
                trattiene->executeNative(QStringLiteral("ROLLBACK"));
                trattenuta = false;
            }
            if (!riavvio.isEmpty() && !riavviato && trascorsi >= secondi / 2) {
                osservatore.reset();
                riavviato = true;
                QElapsedTimer t;
                t.start();
                const bool ok = riavviaServer(riavvio);
                std::printf("server riavviato -m %s dopo %.0f s: %s in %.1f s\n", qPrintable(riavvio), trascorsi,
                            ok ? "di nuovo in linea" : "NON RIPARTITO", t.nsecsElapsed() / 1e9);
                if (!ok) rc = 1;
            }
        }
        osservatore.reset();
        if (trattenuta) {
            trattiene->executeNative(QStringLiteral("ROLLBACK"));
            trattenuta = false;
        }
        // The slow reader: there to the end, then its link let go, its read and commit awaited.
        QString esitoLento;
        if (lento) {
            db::Connection c;
            const bool collegato = c.open(indirizzo)
                                   && conta(c, QStringLiteral("select count(*) from pg_stat_activity where application_name = 'pella_lettore_lento'")) > 0;
            viaLenta->rallenta(0);
            const bool finito = lento->waitForFinished(600000) && lento->exitStatus() == QProcess::NormalExit && lento->exitCode() == 0;
            const bool salvato = c.isOpen() && c.scalar(QStringLiteral("select Note from Clienti where ID = :id"),
                                                        {{QStringLiteral(":id"), lettoreLentoCliente}}).toString() == QLatin1String("lento");
            esitoLento = QStringLiteral("lettore lento: collegato fino alla fine %1, la sua transazione %2")
                             .arg(collegato ? QStringLiteral("sì") : QStringLiteral("NO"),
                                  finito && salvato ? QStringLiteral("salvata") : QStringLiteral("PERSA"));
            if (!collegato || !finito || !salvato) rc = 1;
        }
        if (fermoDa && !fermoA) {
            ::kill(pid_t(fermaProcesso ? figli[0]->processId() : proxy->processId()), SIGCONT);
            fermoA = QDateTime::currentMSecsSinceEpoch();
        }
        if (termina > 0) std::printf("processi del server terminati: %d\n", terminati);

        std::array<Conteggio, kAzioni> totale{};
        std::array<std::vector<double>, kAzioni> tempi;
        QStringList messaggi;
        int ripartite = 0, mai = 0;
        qint64 viaggi = 0;
        qint64 perseDiFila = 0;
        // The frozen link's figures, per workstation.
        QList<QList<qint64>> compiute(n);
        QStringList perseFermata, inglesi;
        int figlio = 0;
        for (QProcess *f : figli) {
            const int k = figlio++;
            if (!f->waitForFinished(int(secondi * 1000) + 600000) || f->exitStatus() != QProcess::NormalExit || f->exitCode() != 0) {
                std::fprintf(stderr, "una postazione non è terminata bene\n");
                rc = 1;
            }
            for (const QByteArray &riga : f->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parti = riga.split('|');
                if (parti.value(0) == "azione" && parti.size() == 9) {
                    Conteggio &t = totale[parti[1].toInt()];
                    t.fatte += parti[2].toLongLong();
                    t.rifiutate += parti[3].toLongLong();
                    t.connessione += parti[4].toLongLong();
                    t.esaurite += parti[5].toLongLong();
                    t.errori += parti[6].toLongLong();
                    t.ms += parti[7].toDouble();
                    t.massimo = std::max(t.massimo, parti[8].toDouble());
                } else if (parti.value(0) == "tempi" && parti.size() == 3) {
                    std::vector<double> &t = tempi[size_t(parti[1].toInt())];
                    for (const QByteArray &ms : parti[2].split(',')) t.push_back(ms.toDouble());
                } else if (parti.value(0) == "viaggi" && parti.size() == 2) {
                    viaggi += parti[1].toLongLong();
                } else if (parti.value(0) == "ripresa" && parti.size() == 4) {
                    perseDiFila = std::max(perseDiFila, parti[2].toLongLong());
                    if (parti[3].toInt()) ++ripartite;
                    else ++mai;
                } else if (parti.value(0) == "messaggio") {
                    messaggi << QString::fromUtf8(riga);
                } else if (parti.value(0) == "compiuta" && parti.size() == 2) {
                    compiute[k] << parti[1].toLongLong();
                } else if (parti.value(0) == "persa" && parti.size() >= 4 && k == 0) {
                    perseFermata << QString::fromUtf8(riga);
                } else if (parti.value(0) == "inglese") {
                    inglesi << QString::fromUtf8(riga);
                }
            }
            delete f;
        }

        // The time within which a share of the actions ended (nearest rank), ms.
        const auto percentile = [](std::vector<double> &t, double quota) {
            if (t.empty()) return 0.0;
            const size_t i = std::min(t.size() - 1, size_t(std::ceil(quota * double(t.size()))) - 1);
            std::nth_element(t.begin(), t.begin() + std::ptrdiff_t(i), t.end());
            return t[i];
        };
        std::printf("\n%-24s %8s %10s %11s %9s %7s %10s %10s %10s %10s\n", "azione", "fatte", "rifiutate", "connessione", "esaurite",
                    "errori", "media", "p50", "p99", "massimo");
        Conteggio somma;
        std::vector<double> tutti;
        for (int i = 0; i < kAzioni; ++i) {
            const Conteggio &t = totale[i];
            const qint64 tutte = t.fatte + t.rifiutate + t.connessione + t.esaurite + t.errori;
            if (i == Scelta && tutte == 0) continue;
            if (i != Scelta) tutti.insert(tutti.end(), tempi[i].begin(), tempi[i].end());
            std::printf("%-24s %8lld %10lld %11lld %9lld %7lld %7.1f ms %7.1f ms %7.1f ms %7.0f ms\n", kNomi[i], t.fatte, t.rifiutate,
                        t.connessione, t.esaurite, t.errori, tutte ? t.ms / tutte : 0.0, percentile(tempi[i], 0.5),
                        percentile(tempi[i], 0.99), t.massimo);
            somma.massimo = i == Scelta ? somma.massimo : std::max(somma.massimo, t.massimo);
            somma.fatte += t.fatte;
            somma.rifiutate += t.rifiutate;
            somma.connessione += t.connessione;
            somma.esaurite += t.esaurite;
            somma.errori += t.errori;
        }
        const qint64 azioni = somma.fatte + somma.rifiutate + somma.connessione + somma.esaurite + somma.errori;
        std::printf("%-24s %8lld %10lld %11lld %9lld %7lld\n", "in tutto", somma.fatte, somma.rifiutate, somma.connessione,
                    somma.esaurite, somma.errori);
        std::printf("(rifiutate: il documento o la vettura eliminati, la scadenza pagata da un'altra postazione, la fattura nominata da "
                    "una nota: risposte giuste; connessione: la connessione al server persa e l'azione rifiutata tutta, giusta "
                    "durante un guasto; esaurite: annullate perché altre postazioni modificavano gli stessi dati, ripetute per "
                    "%d s, un difetto; errori: un difetto)\n",
                    db::AttesaServer{}.ripetizioni / 1000);
        const double quota = azioni ? 100.0 * somma.esaurite / azioni : 0;
        std::printf("tentativi esauriti: %lld di %lld azioni (%.3f%%)\n", somma.esaurite, azioni, quota);
        std::printf("attesa più lunga di un'azione: %.0f ms\n", somma.massimo);
        // The office's pace: its actions (the reads to choose what to work on left out) per
        // second of the run, and within what time half of them, and all but one in a hundred, ended.
        std::printf("azioni al secondo: %.1f; p50 %.1f ms, p99 %.1f ms\n", double(azioni) / secondi, percentile(tutti, 0.5),
                    percentile(tutti, 0.99));
        // Each a wait for the server, whatever its load: the reads to choose what to work on too.
        std::printf("viaggi al server delle postazioni: %lld (%.2f per azione)\n", viaggi,
                    azioni ? double(viaggi) / double(azioni) : 0.0);
        if (termina > 0 || !riavvio.isEmpty() || somma.connessione > 0) {
            std::printf("postazioni che hanno lavorato dopo l'ultima connessione persa: %d di %d (rifiuti di fila al più: %lld)\n",
                        ripartite, ripartite + mai, perseDiFila);
            if (mai > 0) rc = 1;
        }
        for (const QString &m : messaggi) std::printf("  %s\n", qPrintable(m));
        if (somma.errori > 0) rc = 1;
        if (fermoDa) {
            std::printf("\ncollegamento della postazione 0 fermato per %.1f s (dalle %s alle %s):\n", (fermoA - fermoDa) / 1000.0,
                        qPrintable(QDateTime::fromMSecsSinceEpoch(fermoDa).time().toString(QStringLiteral("HH:mm:ss.zzz"))),
                        qPrintable(QDateTime::fromMSecsSinceEpoch(fermoA).time().toString(QStringLiteral("HH:mm:ss.zzz"))));
            // Told: the first refusal for the connection that ended after the freeze began.
            QString avviso;
            for (const QString &r : perseFermata) {
                const QStringList p = r.split(u'|');
                if (p.value(2).toLongLong() < fermoDa) continue;
                avviso = QStringLiteral("dopo %1 s (l'azione era cominciata %2 s prima del fermo): %3")
                             .arg((p.value(2).toLongLong() - fermoDa) / 1000.0, 0, 'f', 1)
                             .arg(std::max<qint64>(0, fermoDa - p.value(1).toLongLong()) / 1000.0, 0, 'f', 1)
                             .arg(p.mid(3).join(u'|'));
                break;
            }
            std::printf("  la postazione fermata è stata avvisata %s\n", avviso.isEmpty() ? "MAI" : qPrintable(avviso));
            std::printf("  una sua transazione aperta sul server al fermo: %s; chiusa dal server: %s\n", transazioneAperta ? "sì" : "no",
                        !transazioneAperta ? "nessuna da chiudere"
                        : transazioneChiusa ? qPrintable(QStringLiteral("dopo %1 s").arg((transazioneChiusa - fermoDa) / 1000.0, 0, 'f', 1))
                                            : "NO");
            // Each other workstation: the longest stretch of the freeze with no action completed.
            qint64 peggiore = 0;
            QStringList tratti;
            for (int k = 1; k < n; ++k) {
                qint64 ultimo = fermoDa, piuLungo = 0;
                for (const qint64 t : compiute[k]) {
                    if (t < fermoDa || t > fermoA) continue;
                    piuLungo = std::max(piuLungo, t - ultimo);
                    ultimo = t;
                }
                piuLungo = std::max(piuLungo, fermoA - ultimo);
                peggiore = std::max(peggiore, piuLungo);
                tratti << QString::number(piuLungo / 1000.0, 'f', 1);
            }
            std::printf("  altre postazioni, il tratto più lungo senza un'azione compiuta: %.1f s (%s)\n", peggiore / 1000.0,
                        qPrintable(tratti.join(QStringLiteral(", "))));
        }
        if (trattieni > 0) {
            std::printf("\ncliente %lld trattenuto per %g s; le postazioni che lo attendevano:\n", rigaTrattenuta, trattieni);
            for (QProcess *f : attese) {
                f->waitForFinished(600000);
                for (const QByteArray &riga : f->readAllStandardOutput().split('\n'))
                    if (riga.startsWith("attesa|")) std::printf("  %s\n", riga.constData());
                delete f;
            }
        }
        // What the server refused during the run, from its log (bench/postazioni.sh's server),
        // per action: what the workstations' retries and waits cost it.
        if (!logServer.isEmpty()) {
            QFile log(logServer);
            qint64 memoria = 0, serializzazione = 0, senzaAttesa = 0, tempoBlocco = 0, stallo = 0, chiuse = 0;
            if (log.open(QIODevice::ReadOnly) && log.seek(inizioLog)) {
                while (!log.atEnd()) {
                    const QByteArray riga = log.readLine();
                    if (riga.contains("out of shared memory")) ++memoria;
                    // A session another ended (pg_terminate_backend), or the server for its link.
                    if (riga.contains("terminating connection due to administrator command") || riga.contains("connection to client lost"))
                        ++chiuse;
                    if (riga.contains("ERROR:  could not serialize")) ++serializzazione;
                    if (riga.contains("ERROR:  could not obtain lock")) ++senzaAttesa;
                    if (riga.contains("ERROR:  canceling statement due to lock timeout")) ++tempoBlocco;
                    if (riga.contains("ERROR:  deadlock detected")) ++stallo;
                }
            }
            const double perAzione = azioni ? 1.0 / double(azioni) : 0;
            std::printf("nel log del server: \"out of shared memory\" %lld, annullamenti per serializzazione %lld (%.3f per azione), "
                        "blocchi rifiutati senza attesa %lld (%.3f), attese di un blocco scadute %lld (%.3f), deadlock %lld\n",
                        memoria, serializzazione, serializzazione * perAzione, senzaAttesa, senzaAttesa * perAzione, tempoBlocco,
                        tempoBlocco * perAzione, stallo);
            if (lettoreLento) std::printf("sessioni chiuse durante la prova (log del server): %lld\n", chiuse);
        }
        if (!esitoLento.isEmpty()) std::printf("%s\n", qPrintable(esitoLento));
        std::printf("rifiuti non in italiano: %lld\n", qint64(inglesi.size()));
        for (const QString &m : inglesi) std::printf("  %s\n", qPrintable(m));
        if (!inglesi.isEmpty()) rc = 1;
        // The server's own count of deadlocks in the run's database (its sessions ended by now).
        {
            db::Connection c;
            if (c.open(indirizzo)) {
                std::printf("deadlock nel server: %lld\n",
                            conta(c, QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()")));
                // Each transaction a round trip at least: begun, ended, and those run again.
                const qint64 transazioni = conta(c, kTransazioniSql) - transazioniPrima;
                std::printf("transazioni nel server: %lld (%.2f per azione)\n", transazioni,
                            azioni ? double(transazioni) / double(azioni) : 0.0);
            }
        }
        if (diagnosi) {
            std::printf("\n");
            campioni.stampa();
            if (!logServer.isEmpty()) leggiLogServer(logServer, inizioLog);
        }

        // A connection of its own: a restarted server closed the one of the start.
        db::Connection c;
        if (!c.open(indirizzo)) throw db::DbError(c.error());
        std::printf("\ninvarianti (righe che li violano: prima della prova / dopo)\n");
        for (int i = 0; i < controlli.size(); ++i) {
            const qint64 dopo = conto(c, controlli[i].sql);
            std::printf("  %-72s %6lld / %6lld%s\n", controlli[i].nome, prima[i], dopo, dopo > prima[i] ? "  VIOLATO" : "");
            if (dopo > prima[i]) rc = 1;
        }
        const int diversi = totaliDiversi(c, base);
        std::printf("  %-72s %15d%s\n", "documenti della prova con totali diversi dalle righe", diversi, diversi ? "  VIOLATO" : "");
        if (diversi) rc = 1;
        const double litriDopo = litriInCircolo(c, p);
        const bool litriGiusti = std::abs(litriDopo - litriPrima) < 0.001;
        std::printf("  %-72s %.0f / %.0f%s\n", "litri delle cisterne e dei loro rifornimenti", litriPrima, litriDopo,
                    litriGiusti ? "" : "  VIOLATO");
        if (!litriGiusti) rc = 1;
        std::printf("\n%s\n", rc == 0 ? "Invarianti rispettati." : "PROVA FALLITA.");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    if (proxy) {
        proxy->kill();
        proxy->waitForFinished();
    }
    if (!a.contains(QStringLiteral("--tieni"))) {
        db::Connection admin;
        if (admin.open(server)) {
            try {
                admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomeDb));
            } catch (const db::DbError &) {
            }
        }
    } else {
        std::printf("Archivio tenuto: %s\n", qPrintable(indirizzo));
    }
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.contains(QStringLiteral("--postazione"))) return postazione(a);
    if (a.contains(QStringLiteral("--inoltro"))) return inoltro(a);
    if (a.contains(QStringLiteral("--attendi-riga"))) return attendiRiga(a);
    return ufficio(a);
}
