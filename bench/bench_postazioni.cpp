// A busy office on the server: N workstations, each a process of its own with its own connection,
// doing the office's mixed actions through the services (new invoices with their customer,
// schedule and rows, payments of several instalments, refuellings from the company's tank,
// credit notes importing their invoice's rows, purchase invoices, deletes, vehicles' costs and
// vehicles replaced) for a set time, with or without a pause between actions. At the end it
// reports the actions done and refused by cause, and checks that nothing was lost or half
// written: no orphan rows, each document's totals as its rows give them, instalments adding up
// to their document, each paid instalment with one cash-book row, the tank's litres, numbers not
// repeated. An invariant broken ends it with code 1.
//
// Usage: bench_postazioni [--postazioni N] [--secondi S] [--pausa MIN-MAX] [--scala X]
//                         [--server "host=... port=... user=..."] [--tieni] [--diagnosi]
// The server is --server or PELLA_PG; `bench/postazioni.sh` starts a throw-away one and runs it.
// The generated database of --scala (0.1 by default) is copied into a new database there, dropped
// at the end unless --tieni. --diagnosi prints each cancelled attempt with its statement.
#include "BenchData.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/Copy.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "operations/services/Rifornimento.h"
#include "operations/services/SottoRighe.h"
#include "operations/services/Vetture.h"
#include "documenti/services/Riferimento.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "sales/services/Fatture.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Numerazione.h"
#include "sales/services/PagamentoScadenze.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// What a workstation does, each a service call (a user action).
enum Azione { FatturaNuova, FatturaSalvata, Pagamento, Rifornimento, NotaCredito, Acquisto, Eliminazione, Vettura, kAzioni };
const char *const kNomi[kAzioni] = {"fattura nuova",   "fattura salvata", "pagamento",    "rifornimento",
                                    "nota di credito", "acquisto",        "eliminazione", "vettura"};

// Per action: done, refused because another workstation deleted or paid what it works on (the
// right answer), given up after every retry (a fault), any other error (a fault), time spent.
struct Conteggio {
    qint64 fatte = 0, rifiutate = 0, esaurite = 0, errori = 0;
    double ms = 0;
};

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
    const QStringList clienti = argomento(a, QStringLiteral("--clienti")).split(u',');
    const QStringList fornitori = argomento(a, QStringLiteral("--fornitori")).split(u',');
    // Each cancelled attempt is logged with its statement: with --diagnosi, to find what collides.
    if (!a.contains(QStringLiteral("--diagnosi"))) QLoggingCategory::setFilterRules(QStringLiteral("pella.db=false"));
    db::Connection c;
    if (!c.open(indirizzo)) {
        std::fprintf(stderr, "postazione %d: %s\n", k, qPrintable(c.error()));
        return 1;
    }
    const QString nome = QStringLiteral("POSTAZIONE%1").arg(k);
    const QDate oggi = QDate::currentDate();
    QRandomGenerator caso(quint32(7919 * (k + 1)));
    std::array<Conteggio, kAzioni> conti{};
    QStringList messaggi;
    auto id = [](const QVariant &v) { return v.isNull() ? qint64(0) : v.toLongLong(); };
    auto unoDi = [&](const QStringList &l) { return l[caso.bounded(int(l.size()))].toLongLong(); };
    // The office works on its recent documents: one of the last twenty of a kind made in the run.
    auto recente = [&](const QString &condizione) -> qint64 {
        db::Query q(&c);
        q.setSql(QStringLiteral("select top 20 ID from fattura where ID > :base and %1 order by ID desc").arg(condizione));
        q.bind(QStringLiteral(":base"), base);
        q.open();
        if (q.isEmpty()) return 0;
        q.first();
        for (int salta = caso.bounded(q.recordCount()); salta > 0; --salta) q.next();
        return q.fieldByName(QStringLiteral("ID")).asLargeInt();
    };
    auto vettura = [&]() -> qint64 {
        db::Query q(&c);
        q.setSql(QStringLiteral("select ID from Vetture where Targa like :t order by ID"));
        q.bind(QStringLiteral(":t"), QString(kPrefissoTarga + u'%'));
        q.open();
        if (q.isEmpty()) return 0;
        q.first();
        for (int salta = caso.bounded(q.recordCount()); salta > 0; --salta) q.next();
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
    // Runs one service call of kind `azione`: true when done, false when refused for a reason
    // another workstation gave.
    auto esegui = [&](Azione azione, const std::function<bool()> &lavoro) {
        Conteggio &n = conti[azione];
        QElapsedTimer t;
        t.start();
        try {
            if (lavoro()) ++n.fatte;
            else ++n.rifiutate;
        } catch (const db::DbError &e) {
            if (e.kind() == db::DbError::Kind::Conflict) ++n.esaurite;
            else ++n.errori;
            if (messaggi.size() < 5) messaggi << QStringLiteral("%1: %2").arg(QLatin1String(kNomi[azione]), e.message());
        }
        n.ms += t.nsecsElapsed() / 1e6;
    };

    while (QDateTime::currentMSecsSinceEpoch() < fine) {
        const int scelta = caso.bounded(100);
        if (scelta < 22) {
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
            const qint64 cliente = unoDi(clienti);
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
            // A refuelling from one of the tanks: the new row stored, then its litres.
            const qint64 v = vettura();
            if (!v) continue;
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
                continue;
            const int litri = caso.bounded(20, 61);
            esegui(Rifornimento, [&] {
                const auto e = rifornimenti::salva(c, riga, true, [&] {
                    c.execute(QStringLiteral("update VettureCarburante set Litri = :l where ID = :id"),
                              {{QStringLiteral(":l"), litri}, {QStringLiteral(":id"), riga}});
                    return true;
                });
                // The editor's "Annulla" of a refuelling whose vehicle went meanwhile.
                if (!e.salvato) rifornimenti::elimina(c, riga, true);
                return e.salvato;
            });
        } else if (scelta < 76) {
            // A credit note: numbered, its reference invoice chosen, that invoice's rows imported.
            const qint64 fattura = recente(QStringLiteral("Carico = 0 and FattNota = 0"));
            if (!fattura) continue;
            qint64 nota = 0;
            esegui(NotaCredito, [&] { return (nota = nuovaVendita(true)) > 0; });
            if (!nota) continue;
            const qint64 cliente = id(c.scalar(QStringLiteral("select Cliente_ID from fattura where ID = :id"), {{QStringLiteral(":id"), fattura}}));
            bool riferita = false;
            esegui(NotaCredito, [&] {
                return riferita = documenti::scegliRiferimento(c, nota, fattura, [&] {
                                      return intesta(QStringLiteral("Cliente_ID"), cliente, nota);
                                  }).salvato;
            });
            if (!riferita) continue;
            esegui(NotaCredito, [&] {
                try {
                    const auto e = documenti::importaRigheRiferimento(c, nota);
                    return !e.documentoMancante && !e.senzaRiferimento;
                } catch (const db::DbError &e) {
                    // The credit note deleted meanwhile from another workstation's list: refused, rightly.
                    if (e.kind() != db::DbError::Kind::Conflict
                        && id(c.scalar(QStringLiteral("select count(*) from fattura where ID = :id"), {{QStringLiteral(":id"), nota}})) == 0)
                        return false;
                    throw;
                }
            });
        } else if (scelta < 84) {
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
            if (caso.bounded(10) < 8) {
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
        if (pausaMax > 0) QThread::msleep(qint64(1000 * (pausaMin + (pausaMax - pausaMin) * caso.generateDouble())));
    }
    for (int i = 0; i < kAzioni; ++i)
        std::printf("azione|%d|%lld|%lld|%lld|%lld|%.1f\n", i, conti[i].fatte, conti[i].rifiutate, conti[i].esaurite, conti[i].errori,
                    conti[i].ms);
    for (const QString &m : messaggi) std::printf("messaggio|%d|%s\n", k, qPrintable(m.simplified()));
    return 0;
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

int ufficio(const QStringList &a)
{
    const int n = argomento(a, QStringLiteral("--postazioni"), QStringLiteral("12")).toInt();
    const double secondi = argomento(a, QStringLiteral("--secondi"), QStringLiteral("60")).toDouble();
    const QStringList pausa = argomento(a, QStringLiteral("--pausa"), QStringLiteral("0-0")).split(u'-');
    const double scala = argomento(a, QStringLiteral("--scala"), QStringLiteral("0.1")).toDouble();
    const QString server = argomento(a, QStringLiteral("--server"), qEnvironmentVariable("PELLA_PG"));
    if (server.isEmpty()) {
        std::fprintf(stderr, "Nessun server: --server \"host=... port=... user=...\" o PELLA_PG (bench/postazioni.sh ne avvia uno).\n");
        return 2;
    }
    const QString nomeDb = QStringLiteral("pella_stress_%1").arg(QCoreApplication::applicationPid());
    const QString indirizzo = server + QStringLiteral(" dbname=") + nomeDb;
    int rc = 0;
    try {
        const QString file = bench::database(scala);
        {
            db::Connection admin;
            if (!admin.open(server)) throw db::DbError(admin.error());
            admin.executeNative(QStringLiteral("CREATE DATABASE %1").arg(nomeDb));
        }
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
        const Preparato p = prepara(c);
        c.executeNative(QStringLiteral("ANALYZE"));
        const qint64 base = conta(c, QStringLiteral("select coalesce(max(ID), 0) from fattura"));
        // The office's busiest customers and suppliers: those with most instalments.
        const QString clienti = elenco(c, QStringLiteral("select top 40 Cliente_id from FatturaScadenze where Cliente_id > 0 "
                                                         "group by Cliente_id order by count(*) desc, Cliente_id"));
        const QString fornitori = elenco(c, QStringLiteral("select top 20 ID from Fornitor order by ID"));
        const double litriPrima = litriInCircolo(c, p);
        const QList<Invariante> controlli = invarianti();
        QList<qint64> prima;
        const auto conto = [&](const QString &sql) {
            return conta(c, sql, sql.contains(QLatin1String(":base")) ? db::Params{{QStringLiteral(":base"), base}} : db::Params{});
        };
        for (const Invariante &i : controlli) prima << conto(i.sql);

        std::printf("%d postazioni per %g s, pausa %s-%s s tra un'azione e l'altra\n", n, secondi, qPrintable(pausa.value(0)),
                    qPrintable(pausa.value(1, pausa.value(0))));
        const qint64 fine = QDateTime::currentMSecsSinceEpoch() + qint64(secondi * 1000);
        const QStringList diagnosi =
            a.contains(QStringLiteral("--diagnosi")) ? QStringList{QStringLiteral("--diagnosi")} : QStringList{};
        QList<QProcess *> figli;
        for (int k = 0; k < n; ++k) {
            auto *f = new QProcess;
            f->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            f->start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--postazione"), QString::number(k), QStringLiteral("--indirizzo"), indirizzo, QStringLiteral("--fino"),
                      QString::number(fine), QStringLiteral("--pausa-min"), pausa.value(0), QStringLiteral("--pausa-max"),
                      pausa.value(1, pausa.value(0)), QStringLiteral("--base"), QString::number(base), QStringLiteral("--metodo"),
                      QString::number(p.metodo), QStringLiteral("--cisterne"),
                      QString::number(p.cisterne[0]) + u',' + QString::number(p.cisterne[1]), QStringLiteral("--clienti"), clienti,
                      QStringLiteral("--fornitori"), fornitori}
                         + diagnosi);
            figli << f;
        }
        std::array<Conteggio, kAzioni> totale{};
        QStringList messaggi;
        for (QProcess *f : figli) {
            if (!f->waitForFinished(int(secondi * 1000) + 600000) || f->exitStatus() != QProcess::NormalExit || f->exitCode() != 0) {
                std::fprintf(stderr, "una postazione non è terminata bene\n");
                rc = 1;
            }
            for (const QByteArray &riga : f->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parti = riga.split('|');
                if (parti.value(0) == "azione" && parti.size() == 7) {
                    Conteggio &t = totale[parti[1].toInt()];
                    t.fatte += parti[2].toLongLong();
                    t.rifiutate += parti[3].toLongLong();
                    t.esaurite += parti[4].toLongLong();
                    t.errori += parti[5].toLongLong();
                    t.ms += parti[6].toDouble();
                } else if (parti.value(0) == "messaggio") {
                    messaggi << QString::fromUtf8(riga);
                }
            }
            delete f;
        }

        std::printf("\n%-18s %8s %10s %10s %8s %10s\n", "azione", "fatte", "rifiutate", "esaurite", "errori", "media");
        Conteggio somma;
        for (int i = 0; i < kAzioni; ++i) {
            const Conteggio &t = totale[i];
            const qint64 tutte = t.fatte + t.rifiutate + t.esaurite + t.errori;
            std::printf("%-18s %8lld %10lld %10lld %8lld %7.1f ms\n", kNomi[i], t.fatte, t.rifiutate, t.esaurite, t.errori,
                        tutte ? t.ms / tutte : 0.0);
            somma.fatte += t.fatte;
            somma.rifiutate += t.rifiutate;
            somma.esaurite += t.esaurite;
            somma.errori += t.errori;
        }
        const qint64 azioni = somma.fatte + somma.rifiutate + somma.esaurite + somma.errori;
        std::printf("%-18s %8lld %10lld %10lld %8lld\n", "in tutto", somma.fatte, somma.rifiutate, somma.esaurite, somma.errori);
        std::printf("(rifiutate: il documento o la vettura eliminati, la scadenza pagata da un'altra postazione, la fattura nominata da "
                    "una nota: risposte giuste; esaurite: annullate dopo %d tentativi, un difetto)\n",
                    db::kTentativiTransazione);
        const double quota = azioni ? 100.0 * somma.esaurite / azioni : 0;
        std::printf("tentativi esauriti: %lld di %lld azioni (%.3f%%)\n", somma.esaurite, azioni, quota);
        for (const QString &m : messaggi) std::printf("  %s\n", qPrintable(m));
        if (somma.errori > 0) rc = 1;

        std::printf("\ninvarianti (righe che li violano: prima della prova / dopo)\n");
        for (int i = 0; i < controlli.size(); ++i) {
            const qint64 dopo = conto(controlli[i].sql);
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
    return ufficio(a);
}
