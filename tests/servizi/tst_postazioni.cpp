#include "tst_postazioni.h"

#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "accounting/services/Scadenziario.h"
#include "data/services/Storico.h"
#include "masterdata/services/CambiaIvaTariffe.h"
#include "sales/services/TotaleImponibile.h"
#include "operations/services/Personale.h"
#include "operations/services/Rifornimento.h"
#include "operations/services/SottoRighe.h"
#include "operations/services/Vetture.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "purchases/services/NoteCredito.h"
#include "documenti/services/Riferimento.h"
#include "sales/services/Fatture.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/PagamentoScadenze.h"
#include "sales/services/Preventivi.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"
#include "support/DuePostazioni.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace testing_support;

namespace {

// Customer 1, a method of three instalments, tank 1 of 1000 litres, vehicles 1-6, instalments
// paid into the cash book.
void archivioPostazioni(TestDatabase &d)
{
    auto &c = d.conn();
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, LavoraCisterne = true, ModPagamento_Id = 7");
    preparaDati(c, "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
              "values (7, 'Tre rate', 3, 30, 60, 90)");
    preparaDati(c, "insert into Clienti (Id, Cognome) values (1, 'Rossi')");
    preparaDati(c, "insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.5)");
    preparaDati(c, "insert into Cisterne (ID, Descrizione, Carburante_ID, Litri) values (1, 'Cisterna A', 1, 1000)");
    for (int v = 1; v <= 6; ++v) preparaDati(c, "insert into Vetture (ID, Targa, Carburante_id) values (:v, :t, 1)", {{":v", v}, {":t", QStringLiteral("AA%1").arg(v)}});
    // Rows added later get keys after the ones written here.
    c.engine().keysFollowRows();
}

qint64 contaPostazioni(db::Connection &c, const QString &sql, const db::Params &p = {}) { return c.scalar(sql, p).toLongLong(); }

// A row of 100 + 22% VAT on invoice `id`.
void rigaPostazioni(db::Connection &c, qint64 id)
{
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile, "
              "ValoreTotale, Descrizione) values (:id, 1, 'N', 1, 100, 0, 22, 100, 122, 'Traino')",
              {{":id", id}});
}

// An invoice of customer 1 with one row, its totals and three instalments: what the editor stores.
qint64 fatturaPostazioni(db::Connection &c)
{
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 15);
    const qint64 id = documenti::nuovoDocumento(c, n).id;
    documenti::salvaRighe(c, documenti::Documento::FatturaVendita, id, [&] {
        preparaDati(c, "update fattura set Cliente_ID = 1, ModPagamento_Id = 7 where ID = :id", {{":id", id}});
        rigaPostazioni(c, id);
        return true;
    });
    return id;
}

// A credit note of customer 1 naming invoice `fattura`.
qint64 notaCredito(db::Connection &c, qint64 fatturaPostazioni)
{
    documenti::NuovoDocumento n;
    n.documento = documenti::Documento::NotaCreditoVendita;
    n.oggi = QDate(2026, 3, 16);
    const qint64 id = documenti::nuovoDocumento(c, n).id;
    preparaDati(c, "update fattura set Cliente_ID = 1, ModPagamento_Id = 7, NCFattIDRif = :f, NCFattNumRif = 1 where ID = :id",
              {{":f", fatturaPostazioni}, {":id", id}});
    return id;
}

// The rows an employee or a vehicle owns: owner 3 of each kind, the table and its owner column.
void titolari(TestDatabase &d)
{
    for (int p = 1; p <= 3; ++p) preparaDati(d.conn(), "insert into Personale (Id, Personale) values (:p, :n)", {{":p", p}, {":n", QStringLiteral("Dipendente %1").arg(p)}});
}

void sottoRigheData()
{
    QTest::addColumn<bool>("personale");
    QTest::addColumn<QString>("tabella");
    QTest::newRow("employee's cost") << true << "PersonaleCosti";
    QTest::newRow("employee's deadline") << true << "PersonaleScadenze";
    QTest::newRow("employee's salary") << true << "PersonaleStipendi";
    QTest::newRow("vehicle's cost") << false << "VettureCosti";
    QTest::newRow("vehicle's deadline") << false << "VettureScadenze";
    QTest::newRow("vehicle's fuel card") << false << "VettureSchede";
    QTest::newRow("vehicle's refuelling") << false << "VettureCarburante";
}

QString colonnaTitolare(bool personale) { return personale ? QStringLiteral("Personale_ID") : QStringLiteral("Vettura_ID"); }

// The post of a new row of owner 3, as the editor posts it.
std::function<bool()> postaSottoRiga(db::Connection &c, bool personale, const QString &tabella)
{
    return [&c, personale, tabella] {
        preparaDati(c, QStringLiteral("insert into %1 (%2) values (3)").arg(tabella, colonnaTitolare(personale)));
        return true;
    };
}

void eliminaTitolare(db::Connection &c, bool personale)
{
    if (personale)
        personale::elimina(c, 3);
    else
        vetture::elimina(c, 3, true);
}

std::unique_ptr<db::Connection> altra(TestDatabase &d)
{
    auto c = std::make_unique<db::Connection>();
    if (!c->open(d.path())) throw db::DbError(c->error());
    return c;
}

// Vehicle 3's delete held up half way on a link of its own: a third link takes the row `trattenuta`
// names, the delete runs on its own thread until it waits for that row. `tentativi` counts how
// often it reached the fuel cards (once per run of the action), `attese` the links of this test's
// database waiting for a lock (other tests share the server). Both count one run of each action
// and the waits it makes: no first attempt is rolled back meanwhile (tests/README.md).
struct EliminazioneTrattenuta {
    PrimiTentativiAnnullati unaVolta{false};
    TestDatabase &d;
    std::unique_ptr<db::Connection> terza;
    std::optional<db::Transaction> trattiene;
    int tentativi = 0;
    QString errore;
    vetture::Eliminazione esito;
    // Should the set-up stop half way, the row is let go before the delete is waited for.
    std::optional<FiloDiProva> elimina;
    qint64 primaAttesa = 0;

    EliminazioneTrattenuta(TestDatabase &db, const QString &trattenuta) : d(db), terza(altra(db))
    {
        trattiene.emplace(*terza);
        QCOMPARE(terza->takeRows(trattenuta), 1);
        elimina.emplace([this] {
            try {
                auto a = altra(d);
                // It waits for the held row inside its transaction, holding what it took, as any
                // transaction does for a moment before it waits outside: the order its locks are
                // taken in is what these tests look at.
                db::AttesaServer dentro = a->engine().attesaServer();
                dentro.bloccoInTransazione = dentro.blocco;
                a->engine().setAttesaServer(dentro);
                db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
                    if (sql.contains("VettureSchede", Qt::CaseInsensitive)) ++tentativi;
                });
                esito = vetture::elimina(*a, 3, true);
            } catch (const db::DbError &e) {
                errore = e.message();
            }
            db::osservaIstruzioni({});
        }, [this] { lasciaLaRiga(); });
        // The count that ended the wait: asked again, a wait between two of the statement's tries
        // could read 0 on a loaded machine.
        for (int i = 0; i < 1000 && (primaAttesa = attese()) == 0; ++i) QTest::qWait(10);
    }
    ~EliminazioneTrattenuta() { lascia(); }
    qint64 attese() const
    {
        return contaPostazioni(d.conn(),
                     "select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'");
    }
    // The third link lets its row go; the delete goes on to its end.
    void lascia()
    {
        lasciaLaRiga();
        if (elimina) elimina->join();
    }
    void lasciaLaRiga()
    {
        if (trattiene) trattiene->commit();
        trattiene.reset();
    }
};

} // namespace

void TestGuardiePostazioni::pagamentoGiaPagato()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    const qint64 f = fatturaPostazioni(d.conn());
    const qint64 rata = contaPostazioni(d.conn(), "select min(Id) from FatturaScadenze where Fattura_ID = :f", {{":f", f}});
    auto b = altra(d);
    // Both workstations choose the same instalment; the first pays it.
    QCOMPARE(pagamenti::aggiungi(d.conn(), "UFFICIO", {rata}), 1);
    QCOMPARE(pagamenti::aggiungi(*b, "MAGAZZINO", {rata}), 1);
    pagamenti::Pagamento primo;
    primo.data = QDate(2026, 4, 1);
    primo.dettagli = "primo";
    QVERIFY(pagamenti::paga(d.conn(), "UFFICIO", primo).eseguito);
    pagamenti::Pagamento secondo;
    secondo.data = QDate(2026, 4, 2);
    secondo.dettagli = "secondo";
    const auto esito = pagamenti::paga(*b, "MAGAZZINO", secondo);
    QVERIFY(!esito.eseguito);
    QCOMPARE(esito.giaPagate, QList<qint64>{rata});
    QVERIFY(pagamenti::messaggioGiaPagate(1).contains("già pagata"));
    // The first payment stands, with one cash-book row.
    QCOMPARE(d.scalar(QString("select Dettagli from FatturaScadenze where Id = %1").arg(rata)).toString(), QString("primo"));
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from finanzia where FatturaScadenze_Id = :r", {{":r", rata}}), 1);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'MAGAZZINO'"), 1);
}

// Two desks pay instalments of one customer at the same moment, each having read
// what it needs before either writes (each held at its first cash-book row until the other gets
// there too). Neither read the other's instalment or row: each payment runs once, and both are
// stored, each instalment with its own cash-book row, linked both ways.
void TestGuardiePostazioni::duePagamentiInsiemeUnaVolta()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    // Each payment's runs are counted, and the keys its invoices are given set where the server's
    // indexes keep them: no attempt rolled back on purpose, neither here nor in the set-up.
    const PrimiTentativiAnnullati unaVolta(false);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    // The first instalments of two invoices: keys of different parity, which the server's hashed
    // indexes keep in different buckets however few they have (a new archive's have few).
    const qint64 f = fatturaPostazioni(d.conn()), g = fatturaPostazioni(d.conn());
    const qint64 prima = contaPostazioni(d.conn(), "select min(Id) from FatturaScadenze where Fattura_ID = :f", {{":f", f}});
    const qint64 seconda = contaPostazioni(d.conn(), "select min(Id) from FatturaScadenze where Fattura_ID = :g", {{":g", g}});
    QCOMPARE(seconda, prima + 3);
    struct Postazione {
        QString nome;
        qint64 rata = 0;
        int tentativi = 0;
        QString errore;
        pagamenti::Esito esito;
    };
    Postazione postazioni[2];
    postazioni[0].nome = "UFFICIO";
    postazioni[0].rata = prima;
    postazioni[1].nome = "MAGAZZINO";
    postazioni[1].rata = seconda;
    for (const Postazione &p : postazioni) QCOMPARE(pagamenti::aggiungi(d.conn(), p.nome, {p.rata}), 1);
    std::atomic<int> arrivate{0};
    const auto paga = [&](Postazione &p) {
        try {
            auto c = altra(d);
            bool attesa = false;
            db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
                // Each run of the payment reads the workstation's selection in its order first.
                if (sql.startsWith("select", Qt::CaseInsensitive) && sql.contains("TempFatturaScadenzeCumulativo", Qt::CaseInsensitive)
                    && sql.contains("order by", Qt::CaseInsensitive))
                    ++p.tentativi;
                if (!attesa && sql.startsWith("insert into finanzia", Qt::CaseInsensitive)) {
                    attesa = true;
                    ++arrivate;
                    for (int i = 0; i < 1000 && arrivate < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            pagamenti::Pagamento pagamento;
            pagamento.data = QDate(2026, 4, 1);
            pagamento.dettagli = p.nome;
            p.esito = pagamenti::paga(*c, p.nome, pagamento);
        } catch (const db::DbError &e) {
            p.errore = e.message();
        }
        db::osservaIstruzioni({});
    };
    std::thread altraPostazione(paga, std::ref(postazioni[1]));
    paga(postazioni[0]);
    altraPostazione.join();
    QCOMPARE(arrivate.load(), 2);
    for (const Postazione &p : postazioni) {
        QVERIFY2(p.errore.isEmpty(), qPrintable(p.errore));
        QVERIFY(p.esito.eseguito);
        QCOMPARE(p.tentativi, 1);
        QCOMPARE(d.scalar(QString("select Dettagli from FatturaScadenze where Id = %1 and Pagato <> 0").arg(p.rata)).toString(), p.nome);
        QCOMPARE(p.esito.righePrimaNota.size(), 1);
        const qint64 rigaPostazioni = p.esito.righePrimaNota[0];
        QCOMPARE(contaPostazioni(d.conn(), "select count(*) from finanzia where FatturaScadenze_Id = :r and ID = :riga", {{":r", p.rata}, {":riga", rigaPostazioni}}), 1);
        QCOMPARE(contaPostazioni(d.conn(), "select Finanzia_id from FatturaScadenze where Id = :r", {{":r", p.rata}}), rigaPostazioni);
    }
}

void TestGuardiePostazioni::importaRigheDiFatturaEliminata()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    const qint64 f = fatturaPostazioni(d.conn());
    const qint64 nota = notaCredito(d.conn(), f);
    QCOMPARE(documenti::importaRigheRiferimento(d.conn(), nota).copiate.size(), 1);
    // Another workstation removes the invoice by hand (an older program, the database tool).
    auto b = altra(d);
    preparaDati(*b, "delete from fattdett where NumFatt = :f", {{":f", f}});
    preparaDati(*b, "delete from fattura where ID = :f", {{":f", f}});
    const auto esito = documenti::importaRigheRiferimento(d.conn(), nota);
    QVERIFY(esito.documentoMancante);
    QCOMPARE(esito.eliminate, 0);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from NotaCreditoRighe where NotaCredito_ID = :n", {{":n", nota}}), 1);
    QCOMPARE(d.scalar(QString("select TotFattura from fattura where ID = %1").arg(nota)).toDouble(), 122.0);
}

void TestGuardiePostazioni::eliminaFatturaConNoteDiCredito()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    const qint64 f = fatturaPostazioni(d.conn());
    auto b = altra(d);
    const qint64 nota = notaCredito(*b, f);
    const auto esito = vendite::eliminaFattura(d.conn(), f);
    QVERIFY(!esito.eliminata);
    QCOMPARE(esito.noteCredito, QStringList{"n. 1 del 16/03/2026"});
    QVERIFY(vendite::messaggioNoteCollegate(esito.noteCredito).contains("n. 1 del 16/03/2026"));
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from fattdett where NumFatt = :f", {{":f", f}}), 1);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from FatturaScadenze where Fattura_ID = :f", {{":f", f}}), 3);
    // Without the note the invoice goes, with all it has.
    preparaDati(*b, "update fattura set NCFattIDRif = 0 where ID = :n", {{":n", nota}});
    QVERIFY(vendite::eliminaFattura(d.conn(), f).eliminata);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from FatturaScadenze where Fattura_ID = :f", {{":f", f}}), 0);
}

void TestGuardiePostazioni::righeDiFatturaEliminata()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    const qint64 f = fatturaPostazioni(d.conn());
    auto b = altra(d);
    QVERIFY(vendite::eliminaFattura(*b, f).eliminata);
    bool scritta = false;
    const auto esito = documenti::salvaRighe(d.conn(), documenti::Documento::FatturaVendita, f, [&] {
        rigaPostazioni(d.conn(), f);
        scritta = true;
        return true;
    });
    QVERIFY(esito.documentoMancante);
    QVERIFY(!scritta);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from fattdett where NumFatt = :f", {{":f", f}}), 0);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from FatturaScadenze where Fattura_ID = :f", {{":f", f}}), 0);
    // A refused write leaves nothing either: the row written before the refusal goes too.
    const qint64 g = fatturaPostazioni(d.conn());
    const auto rifiutato = documenti::salvaRighe(d.conn(), documenti::Documento::FatturaVendita, g, [&] {
        rigaPostazioni(d.conn(), g);
        return false;
    });
    QVERIFY(rifiutato.rifiutato);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from fattdett where NumFatt = :g", {{":g", g}}), 1);
    QCOMPARE(d.scalar(QString("select TotFattura from fattura where ID = %1").arg(g)).toDouble(), 122.0);
}

void TestGuardiePostazioni::rifornimentoDiVetturaEliminata()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    preparaDati(d.conn(), "insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) values (3, #3/15/2026#, 0, 1)");
    const qint64 id = contaPostazioni(d.conn(), "select max(ID) from VettureCarburante");
    auto b = altra(d);
    vetture::elimina(*b, 3, true);
    preparaDati(d.conn(), "insert into VettureCarburante (ID, Vettura_ID, Data, Litri, Cisterna_ID) values (:id, 3, #3/15/2026#, 0, 1)",
                     {{":id", id + 1000}});
    const auto esito = rifornimenti::salva(d.conn(), id + 1000, true, [&] {
        preparaDati(d.conn(), "update VettureCarburante set Litri = 40 where ID = :id", {{":id", id + 1000}});
        return true;
    });
    QVERIFY(esito.vetturaMancante);
    QVERIFY(!esito.salvato);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 1000.0);
    QCOMPARE(d.scalar(QString("select Litri from VettureCarburante where ID = %1").arg(id + 1000)).toDouble(), 0.0);
}

void TestGuardiePostazioni::rifornimentoMentreSiEliminaLaVettura()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    // The other workstation is deleting vehicle 3 (its transaction already sees the world, and
    // has not committed) when this one adds a refuelling of 3 and saves 40 litres of it.
    auto b = altra(d);
    db::Transaction eliminazione(*b);
    vetture::elimina(*b, 3, true);
    rifornimenti::EsitoSalvataggio esito;
    QString errore;
    FiloDiProva postazione([&] {
        db::Connection a;
        if (!a.open(d.path())) {
            errore = a.error();
            return;
        }
        try {
            preparaDati(a, "insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) values (3, #3/15/2026#, 0, 1)");
            const qint64 id = a.lastInsertId();
            esito = rifornimenti::salva(a, id, true, [&] {
                preparaDati(a, "update VettureCarburante set Litri = 40 where ID = :id", {{":id", id}});
                return true;
            });
        } catch (const db::DbError &e) {
            errore = e.message();
        }
    });
    // Give the save the time to reach the vehicle before the delete commits (only how likely the
    // fault would show depends on it, never the result).
    QTest::qWait(300);
    const QString erroreEliminazione = erroreDi([&] { eliminazione.commit(); });
    postazione.join();
    QVERIFY2(erroreEliminazione.isEmpty(), qPrintable(erroreEliminazione));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(esito.vetturaMancante);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from VettureCarburante where Litri <> 0 and Vettura_ID not in (select ID from Vetture)"), 0);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 1000.0);
}

// A vehicle's delete gives its refuellings' litres back to the tank that every refuelling of any
// vehicle moves. Here it is held up half way (a third link holds one of the vehicle's costs)
// while another workstation saves a refuelling of another vehicle from the same tank: the delete
// took the tank first, so that refuelling waits for it and runs again after, and the delete is
// not cancelled by it (it ran once). Delete and refuelling are both stored, no litre lost.
void TestGuardiePostazioni::eliminaVetturaMentreSiRifornisceDallaCisterna()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    preparaDati(c, "insert into VettureCarburante (ID, Vettura_ID, Data, Litri, Cisterna_ID) values (900, 3, #3/1/2026#, 40, 1), "
              "(901, 3, #3/2/2026#, 20, 1), (950, 4, #3/15/2026#, 0, 1)");
    preparaDati(c, "update Cisterne set Litri = 940 where ID = 1");
    preparaDati(c, "insert into VettureCosti (ID, Vettura_ID, Data, Importo) values (800, 3, #3/3/2026#, 80)");
    // The third link: one of the vehicle's costs taken, so that the delete stops there.
    EliminazioneTrattenuta eliminazione(d, "select ID from VettureCosti where ID = 800");
    QString erroreRifornimento;

    std::atomic<bool> rifornito{false};
    rifornimenti::EsitoSalvataggio esito;
    FiloDiProva rifornisce([&] {
        try {
            auto b = altra(d);
            esito = rifornimenti::salva(*b, 950, true, [&] {
                preparaDati(*b, "update VettureCarburante set Litri = 30 where ID = 950");
                return true;
            });
        } catch (const db::DbError &e) {
            erroreRifornimento = e.message();
        }
        rifornito = true;
    }, [&] { eliminazione.lasciaLaRiga(); });
    // The refuelling either waits for the delete's tank or, had the delete not taken it, is stored.
    for (int i = 0; i < 1000 && !rifornito && eliminazione.attese() < 2; ++i) QTest::qWait(10);
    eliminazione.lascia();
    rifornisce.join();

    QCOMPARE(eliminazione.primaAttesa, 1); // the delete, waiting for the cost
    QVERIFY2(eliminazione.errore.isEmpty(), qPrintable(eliminazione.errore));
    QVERIFY2(erroreRifornimento.isEmpty(), qPrintable(erroreRifornimento));
    QCOMPARE(eliminazione.tentativi, 1);
    QCOMPARE(eliminazione.esito.vetture, 1);
    QCOMPARE(eliminazione.esito.rifornimenti, 2);
    QCOMPARE(eliminazione.esito.litriRestituiti, 60.0);
    QVERIFY(esito.salvato);
    QCOMPARE(contaPostazioni(c, "select count(*) from Vetture where ID = 3"), 0);
    QCOMPARE(contaPostazioni(c, "select count(*) from VettureCarburante where Vettura_ID = 3"), 0);
    QCOMPARE(d.scalar("select Litri from VettureCarburante where ID = 950").toDouble(), 30.0);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 970.0);
}

// A vehicle's delete has taken the vehicle and is held up (a third link holds one of its fuel
// cards) when another workstation saves the litres of one of its refuellings: the save waits for
// the vehicle before it writes the row, so the row stays free for the delete (a save that wrote
// it first, then waited for the vehicle, locked the two in each other's way until the server's
// deadlock check cancelled one). The delete then runs once; the save finds its row gone.
void TestGuardiePostazioni::rifornimentoAttendeLaVetturaPrimaDellaRiga()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    preparaDati(c, "insert into VettureCarburante (ID, Vettura_ID, Data, Litri, Cisterna_ID) values (900, 3, #3/1/2026#, 40, 1)");
    preparaDati(c, "update Cisterne set Litri = 960 where ID = 1");
    preparaDati(c, "insert into VettureSchede (ID, Vettura_ID, Scheda) values (700, 3, 'Carta')");
    EliminazioneTrattenuta eliminazione(d, "select ID from VettureSchede where ID = 700");
    QString erroreRifornimento;

    rifornimenti::EsitoSalvataggio esito;
    FiloDiProva rifornisce([&] {
        try {
            auto b = altra(d);
            esito = rifornimenti::salva(*b, 900, true, [&] {
                return preparaDati(*b, "update VettureCarburante set Litri = 30 where ID = 900") > 0;
            });
        } catch (const db::DbError &e) {
            erroreRifornimento = e.message();
        }
    }, [&] { eliminazione.lasciaLaRiga(); });
    for (int i = 0; i < 1000 && eliminazione.attese() < 2; ++i) QTest::qWait(10);
    const qint64 secondaAttesa = eliminazione.attese(); // the save, waiting for the vehicle
    // Its row is not locked meanwhile: another link takes it at once and lets it go.
    int libera = 0;
    const QString erroreQuarta = erroreDi([&] {
        auto quarta = altra(d);
        db::Transaction prova(*quarta);
        libera = quarta->takeRows("select ID from VettureCarburante where ID = 900", {}, true);
        prova.rollback();
    });
    const QString erroreLascia = erroreDi([&] { eliminazione.lascia(); });
    rifornisce.join();

    QVERIFY2(erroreQuarta.isEmpty(), qPrintable(erroreQuarta));
    QVERIFY2(erroreLascia.isEmpty(), qPrintable(erroreLascia));
    QCOMPARE(eliminazione.primaAttesa, 1); // the delete, with the tank and the vehicle taken, waiting for the card
    QCOMPARE(secondaAttesa, 2);
    QCOMPARE(libera, 1);
    QVERIFY2(eliminazione.errore.isEmpty(), qPrintable(eliminazione.errore));
    QVERIFY2(erroreRifornimento.isEmpty(), qPrintable(erroreRifornimento));
    QCOMPARE(eliminazione.tentativi, 1);
    QCOMPARE(eliminazione.esito.vetture, 1);
    QCOMPARE(eliminazione.esito.litriRestituiti, 40.0);
    QVERIFY(!esito.salvato);
    QCOMPARE(contaPostazioni(c, "select count(*) from VettureCarburante where Vettura_ID = 3"), 0);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 1000.0);
}

// One workstation stores a cost of vehicle 3 and has not committed when another stores a
// refuelling of the same vehicle with its litres: on the server the refuelling neither waits for
// the cost nor is cancelled by it (the vehicle is held against a delete, not written), and both
// are stored with the tank moved once. A file has one writer at a time: there the cost comes first.
void TestGuardiePostazioni::righeDellaStessaVetturaInsieme()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto b = altra(d);
    std::optional<db::Transaction> costo(std::in_place, *b);
    QCOMPARE(sottorighe::salva(*b, sottorighe::Titolare::Vettura, 3, [&] {
                 preparaDati(*b, "insert into VettureCosti (Vettura_ID, Data, Importo) values (3, #3/15/2026#, 80)");
                 return true;
             }),
             sottorighe::Esito::Salvato);
    if (!suServer()) costo->commit();
    std::atomic<bool> finito{false};
    QString errore;
    rifornimenti::EsitoSalvataggio esito;
    FiloDiProva postazione([&] {
        try {
            auto a = altra(d);
            qint64 id = 0;
            if (sottorighe::salva(*a, sottorighe::Titolare::Vettura, 3, [&] {
                    preparaDati(*a, "insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) values (3, #3/15/2026#, 0, 1)");
                    id = a->lastInsertId();
                    return true;
                })
                != sottorighe::Esito::Salvato)
                errore = QStringLiteral("the refuelling's row was not stored");
            esito = rifornimenti::salva(*a, id, true, [&] {
                preparaDati(*a, "update VettureCarburante set Litri = 40 where ID = :id", {{":id", id}});
                return true;
            });
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        finito = true;
    }, [&] {
        if (costo->isOpen()) costo->commit();
    });
    // Well within the server's lock timeout: a refuelling that waits for the cost fails here.
    for (int i = 0; i < 500 && !finito; ++i) QTest::qWait(10);
    const bool senzaAttesa = finito;
    const QString erroreCosto = erroreDi([&] {
        if (costo->isOpen()) costo->commit();
    });
    postazione.join();
    QVERIFY2(erroreCosto.isEmpty(), qPrintable(erroreCosto));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(senzaAttesa, "the refuelling waited for the other workstation's cost of the same vehicle");
    QVERIFY(esito.salvato);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from VettureCosti where Vettura_ID = 3 and Importo = 80"), 1);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from VettureCarburante where Vettura_ID = 3 and Litri = 40"), 1);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 960.0);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from Vetture where ID = 3"), 1);
}

void TestGuardiePostazioni::sottoRigaDiTitolareEliminato_data() { sottoRigheData(); }

// Another workstation deleted the employee or vehicle: the row saved for it is refused and
// nothing is stored; for an owner still there it is stored.
void TestGuardiePostazioni::sottoRigaDiTitolareEliminato()
{
    QFETCH(bool, personale);
    QFETCH(QString, tabella);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    titolari(d);
    const sottorighe::Titolare t = personale ? sottorighe::Titolare::Personale : sottorighe::Titolare::Vettura;
    const QString righe = QStringLiteral("select count(*) from %1 where %2 = :id").arg(tabella, colonnaTitolare(personale));
    eliminaTitolare(*altra(d), personale);
    QCOMPARE(sottorighe::salva(d.conn(), t, 3, postaSottoRiga(d.conn(), personale, tabella)), sottorighe::Esito::TitolareMancante);
    QCOMPARE(contaPostazioni(d.conn(), righe, {{":id", 3}}), 0);
    QVERIFY(sottorighe::messaggioTitolareMancante(t).contains("non esiste più"));
    // Owner 2 is there: its row is stored; a refused post stores nothing.
    QCOMPARE(sottorighe::salva(d.conn(), t, 2, [&] {
                 preparaDati(d.conn(), QStringLiteral("insert into %1 (%2) values (2)").arg(tabella, colonnaTitolare(personale)));
                 return true;
             }),
             sottorighe::Esito::Salvato);
    QCOMPARE(contaPostazioni(d.conn(), righe, {{":id", 2}}), 1);
    QCOMPARE(sottorighe::salva(d.conn(), t, 2, [&] {
                 preparaDati(d.conn(), QStringLiteral("insert into %1 (%2) values (2)").arg(tabella, colonnaTitolare(personale)));
                 return false;
             }),
             sottorighe::Esito::Rifiutato);
    QCOMPARE(contaPostazioni(d.conn(), righe, {{":id", 2}}), 1);
}

void TestGuardiePostazioni::sottoRigaMentreSiEliminaIlTitolare_data()
{
    QTest::addColumn<bool>("personale");
    QTest::addColumn<QString>("tabella");
    QTest::addColumn<bool>("primaIlSalvataggio");
    for (const auto &[personale, tabella] : {std::pair{true, "PersonaleCosti"}, std::pair{false, "VettureScadenze"}}) {
        QTest::addRow("%s, the delete first", tabella) << personale << QString(tabella) << false;
        QTest::addRow("%s, the save first", tabella) << personale << QString(tabella) << true;
    }
}

// The two at the same moment on the server: whichever goes first, no row is left without its
// owner.
void TestGuardiePostazioni::sottoRigaMentreSiEliminaIlTitolare()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    QFETCH(bool, personale);
    QFETCH(QString, tabella);
    QFETCH(bool, primaIlSalvataggio);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    titolari(d);
    const sottorighe::Titolare t = personale ? sottorighe::Titolare::Personale : sottorighe::Titolare::Vettura;
    auto b = altra(d);
    QString errore;
    sottorighe::Esito esito = sottorighe::Esito::Rifiutato;
    auto salvataggio = [&](db::Connection &a) {
        try {
            esito = sottorighe::salva(a, t, 3, postaSottoRiga(a, personale, tabella));
        } catch (const db::DbError &e) {
            errore = e.message();
        }
    };
    if (primaIlSalvataggio) {
        // This workstation's save is under way (not committed) when the other deletes the owner.
        std::optional<db::Transaction> inCorso(std::in_place, d.conn());
        salvataggio(d.conn());
        FiloDiProva eliminazione([&] {
            try {
                eliminaTitolare(*b, personale);
            } catch (const db::DbError &e) {
                errore = e.message();
            }
        });
        // Give the delete the time to reach the owner (only how likely the fault would show
        // depends on it, never the result).
        QTest::qWait(300);
        try {
            inCorso->commit();
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        eliminazione.join();
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QCOMPARE(esito, sottorighe::Esito::Salvato);
    } else {
        // The other workstation is deleting the owner (not committed) when this one saves.
        db::Transaction eliminazione(*b);
        eliminaTitolare(*b, personale);
        FiloDiProva postazione([&] {
            db::Connection a;
            if (!a.open(d.path())) {
                errore = a.error();
                return;
            }
            salvataggio(a);
        });
        QTest::qWait(300);
        try {
            eliminazione.commit();
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        postazione.join();
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QCOMPARE(esito, sottorighe::Esito::TitolareMancante);
    }
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QCOMPARE(contaPostazioni(d.conn(), QStringLiteral("select count(*) from %1 where %2 = 3").arg(tabella, colonnaTitolare(personale))), 0);
    QCOMPARE(contaPostazioni(d.conn(), personale ? "select count(*) from Personale where Id = 3" : "select count(*) from Vetture where ID = 3"), 0);
}

void TestGuardiePostazioni::azioniLeggonoPerChiave()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    // Every statement the document actions run, from the new documents on, as they run it.
    IstruzioniOsservate osservate;
    const qint64 f = fatturaPostazioni(c), g = fatturaPostazioni(c), h = fatturaPostazioni(c);
    const qint64 nota = notaCredito(c, f);
    vendite::NuovoPreventivo np;
    np.oggi = QDate(2026, 3, 17);
    const qint64 preventivo = vendite::nuovoPreventivo(c, np).id;
    acquisti::NuovaFattura na;
    na.oggi = QDate(2026, 3, 18);
    const qint64 carico = acquisti::nuovaFattura(c, na).id;
    na.documento = documenti::Documento::NotaCreditoAcquisto;
    const qint64 notaFornitore = acquisti::nuovaFattura(c, na).id;
    // The office's actions inside one transaction left open: what they read stays to be seen.
    db::Transaction t(c);
    QVERIFY(documenti::salvaRighe(c, documenti::Documento::FatturaVendita, g, [&] {
                rigaPostazioni(c, g);
                return true;
            }).salvato);
    QVERIFY(!vendite::eliminaFattura(c, f).eliminata); // named by the credit note
    QVERIFY(vendite::eliminaFattura(c, h).eliminata);
    QCOMPARE(documenti::importaRigheRiferimento(c, nota).copiate.size(), 1);
    QVERIFY(vendite::eliminaPreventivo(c, preventivo).eliminato);
    QVERIFY(acquisti::eliminaFattura(c, carico).eliminata);
    QVERIFY(acquisti::eliminaAcquisto(c, documenti::Documento::NotaCreditoAcquisto, notaFornitore).eliminata);
    pagamenti::preparaSelezione(c, "POSTAZIONE1", pagamenti::Parte::Cliente, 1);
    QCOMPARE(pagamenti::aggiungi(c, "POSTAZIONE1", {contaPostazioni(c, "select min(Id) from FatturaScadenze where Fattura_ID = :g", {{":g", g}})}), 1);
    pagamenti::Pagamento pagamento;
    pagamento.data = QDate(2026, 3, 20);
    QVERIFY(pagamenti::paga(c, "POSTAZIONE1", pagamento).eseguito);
    osservate.ferma();
    if (suServer()) {
        const auto letture = [&](const char *granularita) {
            QStringList nomi;
            const auto st = c.engine().prepare(QStringLiteral(
                "SELECT DISTINCT c.relname FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE l.mode = 'SIReadLock' "
                "AND l.pid = pg_backend_pid() AND l.locktype = '%1' AND c.relkind = 'r' ORDER BY 1").arg(QLatin1String(granularita)));
            while (st->step()) nomi << st->value(0).toString();
            return nomi;
        };
        const auto pagineDi = [&](const QString &indice) {
            const auto st = c.engine().prepare(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                                              "WHERE l.mode = 'SIReadLock' AND l.pid = pg_backend_pid() AND c.relname = '%1'")
                                                   .arg(indice));
            return st->step() ? st->value(0).toInt() : -1;
        };
        // A read of a whole table would collide with every row another workstation writes there:
        // only the options' one row, which no key serves, is read so.
        QCOMPARE(letture("relation"), QStringList{"opzioni"});
        // The documents are found through their hashed key, not on the last page of the ordered one
        // that the documents of the day share with every new document.
        QVERIFY(pagineDi("ixh_fattura_id") > 0);
        QCOMPARE(pagineDi("fattura_pkey"), 0);
    }
    // With a handful of rows a read of a whole table takes no more than the pages of an index, so
    // the locks above cannot tell it: the plan of every statement the actions ran names it, on a
    // table of any size. A table that grows with the years is never read whole.
    QVERIFY(osservate.istruzioni().size() > 40);
    const QStringList intere = osservate.lettureIntere(c, tabelleCheCrescono());
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join(u'\n')));
    t.rollback();
}

Q_DECLARE_METATYPE(documenti::Documento)

void TestGuardiePostazioni::salvataggioEdEliminazioneDelloStessoDocumento_data()
{
    QTest::addColumn<documenti::Documento>("genere");
    QTest::addColumn<bool>("righe"); // the rows' save, else the header's with its schedule rebuilt
    QTest::newRow("purchase invoice, header") << documenti::Documento::FatturaAcquisto << false;
    QTest::newRow("purchase invoice, rows") << documenti::Documento::FatturaAcquisto << true;
    QTest::newRow("sales invoice, header") << documenti::Documento::FatturaVendita << false;
    QTest::newRow("sales invoice, rows") << documenti::Documento::FatturaVendita << true;
    QTest::newRow("sales credit note, header") << documenti::Documento::NotaCreditoVendita << false;
    QTest::newRow("supplier credit note, rows") << documenti::Documento::NotaCreditoAcquisto << true;
}

// Two workstations on one document: one saves it and is held between its reads and the end of its
// writes (the header or a row written, the schedule and the cash book still to come) when the
// other deletes it. The delete waits for the header before it touches anything, so the document's
// cash-book rows and instalments stay free meanwhile (a delete that took them first, then waited
// for the header, held what the save was about to write: a deadlock the server cancelled after a
// second). Let go, the save is stored and the delete then removes the document whole.
void TestGuardiePostazioni::salvataggioEdEliminazioneDelloStessoDocumento()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    QFETCH(documenti::Documento, genere);
    QFETCH(bool, righe);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(genere);
    const bool acquisto = tipo.segno(QStringLiteral("Carico"));
    // The document with a row, its party, the method of three instalments and their cash book.
    qint64 id = 0;
    if (acquisto) {
        preparaDati(c, "insert into Fornitor (Id, Fornitore) values (1, 'Ricambi Bianchi')");
        acquisti::NuovaFattura na;
        na.oggi = QDate(2026, 3, 15);
        na.documento = genere;
        na.conScadenze = true;
        id = acquisti::nuovaFattura(c, na).id;
    } else {
        documenti::NuovoDocumento n;
        n.documento = genere;
        n.oggi = QDate(2026, 3, 15);
        id = documenti::nuovoDocumento(c, n).id;
    }
    QVERIFY(documenti::salvaRighe(c, genere, id, [&] {
                preparaDati(c, QStringLiteral("update fattura set %1 = 1, ModPagamento_Id = 7 where ID = :id").arg(tipo.colonnaParte), {{":id", id}});
                preparaDati(c, QStringLiteral("insert into %1 (%2, NumeroRiga, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, Descrizione) "
                                         "values (:id, 1, 1, 80, 22, 80, 'Olio')")
                              .arg(tipo.righe.tabella, tipo.righe.legame),
                          {{":id", id}});
                return true;
            }).salvato);
    const db::Params p{{":id", id}};
    const qint64 primaNota = contaPostazioni(c, "select count(*) from finanzia where Fattura_ID = :id", p);
    const qint64 scadenze = contaPostazioni(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", p);
    QVERIFY(primaNota > 0);
    QVERIFY(scadenze > 0);

    // The save, held once it has written the header or a row: the attempt that commits, its locks
    // and the delete's waits looked at, with no run rolled back on purpose before it.
    const PrimiTentativiAnnullati unaVolta(false);
    std::atomic<int> fase{0}; // 1: held; 2: let go
    QString erroreSalvataggio, erroreEliminazione;
    bool salvato = false, eliminato = false;
    FiloDiProva salva([&] {
        try {
            auto b = altra(d);
            const auto trattieni = [&] {
                if (fase == 0) {
                    fase = 1;
                    while (fase < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return true;
            };
            if (righe)
                salvato = documenti::salvaRighe(*b, genere, id, [&] {
                              b->execute(QStringLiteral("update %1 set Descrizione = 'Salvata' where %2 = :id").arg(tipo.righe.tabella, tipo.righe.legame), p);
                              return trattieni();
                          }).salvato;
            else
                salvato = scadenze::salvaTestata(*b, genere, id, [&] {
                              b->execute("update fattura set Note = 'Salvata' where ID = :id", p);
                              return trattieni();
                          }, scadenze::Azione::Ricostruisci, false).salvato;
        } catch (const db::DbError &e) {
            erroreSalvataggio = e.message();
        }
        fase = 3;
    }, [&] { fase = 2; });
    for (int i = 0; i < 1000 && fase == 0; ++i) QTest::qWait(10);
    QCOMPARE(int(fase), 1);
    const auto attese = [&] {
        return contaPostazioni(c, "select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'");
    };
    FiloDiProva elimina([&] {
        try {
            auto a = altra(d);
            eliminato = acquisto ? acquisti::eliminaAcquisto(*a, genere, id).eliminata
                        : genere == documenti::Documento::FatturaVendita ? vendite::eliminaFattura(*a, id).eliminata
                                                                          : vendite::eliminaNotaCredito(*a, id).eliminata;
        } catch (const db::DbError &e) {
            erroreEliminazione = e.message();
        }
    }, [&] { fase = 2; });
    // The count that ended the wait (asked again, it may fall between two of the delete's tries).
    qint64 inAttesa = 0;
    for (int i = 0; i < 1000 && (inAttesa = attese()) == 0; ++i) QTest::qWait(10);
    // While the delete waits, the document's cash-book rows and instalments are free: another link
    // takes them at once and lets them go.
    qint64 primaNotaLibera = 0, scadenzeLibere = 0;
    {
        auto terza = altra(d);
        db::Transaction prova(*terza);
        primaNotaLibera = terza->takeRows("select ID from finanzia where Fattura_ID = :id", p, true);
        scadenzeLibere = terza->takeRows("select Id from FatturaScadenze where Fattura_ID = :id", p, true);
        prova.rollback();
    }
    fase = 2;
    salva.join();
    elimina.join();

    QCOMPARE(inAttesa, 1);
    QCOMPARE(primaNotaLibera, primaNota);
    QCOMPARE(scadenzeLibere, scadenze);
    QVERIFY2(erroreSalvataggio.isEmpty(), qPrintable(erroreSalvataggio));
    QVERIFY2(erroreEliminazione.isEmpty(), qPrintable(erroreEliminazione));
    QVERIFY(salvato);
    QVERIFY(eliminato);
    QCOMPARE(contaPostazioni(c, "select count(*) from fattura where ID = :id", p), 0);
    QCOMPARE(contaPostazioni(c, QStringLiteral("select count(*) from %1 where %2 = :id").arg(tipo.righe.tabella, tipo.righe.legame), p), 0);
    QCOMPARE(contaPostazioni(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", p), 0);
    QCOMPARE(contaPostazioni(c, "select count(*) from finanzia where Fattura_ID = :id", p), 0);
}

void TestGuardiePostazioni::conflittoRipetuto()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never collide");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto b = altra(d);
    // The runs below are counted, each a conflict's: none rolled back on purpose.
    const PrimiTentativiAnnullati unaVolta(false);
    // The first run reads the stock, the other workstation changes it and commits, the first
    // writes: the server cancels it, and the whole runs again on what the other stored.
    int giri = 0;
    double scritto = 0;
    // Refused, the action's words fail the test by name (a throw would end the whole program).
    const QString primo = erroreDi([&] {
        scritto = db::inTransaction(d.conn(), [&] {
            ++giri;
            const double litri = d.scalar("select Litri from Cisterne where ID = 1").toDouble();
            if (giri == 1) preparaDati(*b, "update Cisterne set Litri = Litri - 100 where ID = 1");
            preparaDati(d.conn(), "update Cisterne set Litri = :l where ID = 1", {{":l", litri - 10}});
            return litri - 10;
        });
    });
    QVERIFY2(primo.isEmpty(), qPrintable(primo));
    QCOMPARE(giri, 2);
    QCOMPARE(scritto, 890.0);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 890.0);
    // Cancelled twelve times, far more than a few quick tries: run again until it goes through
    // (from the third attempt on, alone among the key-reading transactions).
    giri = 0;
    double ultimo = 0;
    const QString dodici = erroreDi([&] {
        ultimo = db::inTransaction(d.conn(), db::Letture::PerChiave, [&] {
            ++giri;
            const double litri = d.scalar("select Litri from Cisterne where ID = 1").toDouble();
            if (giri <= 12) preparaDati(*b, "update Cisterne set Litri = Litri - 1 where ID = 1");
            preparaDati(d.conn(), "update Cisterne set Litri = :l where ID = 1", {{":l", litri - 10}});
            return litri - 10;
        });
    });
    QVERIFY2(dodici.isEmpty(), qPrintable(QStringLiteral("cancelled %1 times, the action was given up: ").arg(giri) + dodici));
    QCOMPARE(giri, 13);
    QCOMPARE(ultimo, 868.0);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 868.0);
    // Cancelled every time until the bound: a clear message, nothing written.
    db::AttesaServer attesa = d.conn().engine().attesaServer();
    attesa.ripetizioni = 1000;
    d.conn().engine().setAttesaServer(attesa);
    giri = 0;
    try {
        db::inTransaction(d.conn(), [&] {
            ++giri;
            const double litri = d.scalar("select Litri from Cisterne where ID = 1").toDouble();
            preparaDati(*b, "update Cisterne set Litri = Litri - 1 where ID = 1");
            preparaDati(d.conn(), "update Cisterne set Litri = :l where ID = 1", {{":l", litri + 500}});
        });
        QFAIL("no conflict reported");
    } catch (const db::DbError &e) {
        QCOMPARE(e.kind(), db::DbError::Kind::Conflict);
        QVERIFY2(e.message().startsWith("Altre postazioni stanno modificando gli stessi dati"), qPrintable(e.message()));
        QVERIFY(!e.message().contains("set Litri", Qt::CaseInsensitive));
    }
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 868.0 - giri);
}

// Cancelled twice by others' work, an action runs alone at every attempt after, also at one
// that follows an attempt which gave way for a numbering: another workstation held it, not yet
// in its turn (a transaction that does not read by key, or one whose BEGIN waited for the
// numbering and takes its turn after). Back among the others, it could be cancelled again.
void TestGuardiePostazioni::annullataDueVolteRestaSola()
{
    if (!suServer()) QSKIP("a file has one writer at a time: there is no turn to take");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    auto a = altra(d);
    auto b = altra(d);
    const qint64 pid = contaPostazioni(*a, "select pg_backend_pid()");
    db::detail::azzeraAnnullamentiMassimi();
    std::optional<db::Transaction> numera;
    QStringList turni; // how each attempt held the turn
    const PrimiTentativiAnnullati unaVolta(false); // the attempts counted are the conflicts'
    db::inTransaction(*a, db::Letture::PerChiave, [&] {
        turni << c.scalar("select string_agg(mode, ',') from pg_locks where pid = :p and relation = 'pella_blocchi.turno'::regclass",
                          {{":p", pid}})
                     .toString();
        const double litri = a->scalar("select Litri from Cisterne where ID = 1").toDouble();
        // Twice the other workstation changes the stock meanwhile: the server cancels the action.
        if (turni.size() <= 2) preparaDati(*b, "update Cisterne set Litri = Litri - 1 where ID = 1");
        // At the first attempt alone, it holds the numbering, its turn not taken.
        if (turni.size() == 3) {
            numera.emplace(*b);
            b->lockForNumbering("fattura");
        }
        try {
            a->lockForNumbering("fattura");
        } catch (const db::DbError &) {
            numera.reset();
            throw;
        }
        preparaDati(*a, "update Cisterne set Litri = :l where ID = 1", {{":l", litri - 10}});
    });
    QCOMPARE(turni, QStringList({"ShareLock", "ShareLock", "ExclusiveLock", "ExclusiveLock"}));
    QCOMPARE(db::detail::annullamentiMassimi(), db::kAnnullamentiPrimaDiSola);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 1000.0 - 2 - 10);
}

void TestGuardiePostazioni::postAnnullatoTornaInModifica()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Query q(&d.conn());
    q.setSql("select * from Vetture order by ID");
    q.open();
    q.edit();
    q.fieldByName("Targa").setAsString("NUOVA");
    {
        db::Transaction t(d.conn());
        QVERIFY(q.post());
        QCOMPARE(q.state(), db::Query::State::Browse);
    } // rolled back
    QCOMPARE(q.state(), db::Query::State::Edit);
    QCOMPARE(q.fieldByName("Targa").asString(), QString("NUOVA"));
    QCOMPARE(d.scalar("select Targa from Vetture where ID = 1").toString(), QString("AA1"));
    // Posted again, now for good.
    QVERIFY(q.post());
    QCOMPARE(d.scalar("select Targa from Vetture where ID = 1").toString(), QString("NUOVA"));
    // A new row posted in a rolled-back transaction is a new row again: posting it stores it.
    q.append();
    q.fieldByName("Targa").setAsString("ALTRA");
    {
        db::Transaction t(d.conn());
        QVERIFY(q.post());
    }
    QCOMPARE(q.state(), db::Query::State::Insert);
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from Vetture where Targa = 'ALTRA'"), 0);
    QVERIFY(q.post());
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from Vetture where Targa = 'ALTRA'"), 1);
}

void TestGuardiePostazioni::eliminazioneAnnullataTornaLaRiga()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into Clienti (Id, Cognome) values (1, 'Uno'), (2, 'Due'), (3, 'Tre')");
    db::Query q(&c);
    q.setSql("select * from Clienti order by Id");
    q.open();
    QVERIFY(q.locate("Cognome", "Due"));
    // The delete of the current row, its first attempt rolled back after the DELETE (on the
    // server after a whole run as the wait for a held row): the row comes back current, and the
    // attempt that commits deletes it, not the row that took its place.
    int tentativi = 0;
    {
        PrimiTentativiAnnullati annullati;
        db::inTransaction(c, [&] {
            ++tentativi;
            q.deleteRecord();
        });
    }
    QCOMPARE(tentativi, suServer() ? 3 : 2);
    QCOMPARE(contaPostazioni(c, "select count(*) from Clienti where Cognome = 'Due'"), 0);
    QCOMPARE(contaPostazioni(c, "select count(*) from Clienti where Cognome in ('Uno', 'Tre')"), 2);
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName("Cognome").asString(), QString("Tre"));
    q.first();
    QCOMPARE(q.fieldByName("Cognome").asString(), QString("Uno"));
}

void TestGuardiePostazioni::erroreSenzaIstruzione()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // The user reads what went wrong, never the statement.
    try {
        preparaDati(d.conn(), "update Vetture set NonEsiste = 1 where Targa = 'SEGRETO'");
        QFAIL("no error");
    } catch (const db::DbError &e) {
        QVERIFY(!e.message().contains("SEGRETO"));
        QVERIFY(!e.message().isEmpty());
    }
    // A typed backslash is a backslash: searched as it is, on both engines.
    preparaDati(d.conn(), "insert into Clienti (Id, Cognome) values (5, 'A\\B')");
    QCOMPARE(contaPostazioni(d.conn(), "select count(*) from Clienti where Cognome = 'A\\B'"), 1);
}

void TestGuardiePostazioni::righeDiPreventivoEliminato()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Cliente_ID) values (10, 1, #3/10/2026#, 1), (11, 2, #3/11/2026#, 1)");
    auto rigaPreventivo = [&c](qint64 id) {
        preparaDati(c, "insert into PreventiRighe (Prev_ID, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                  "TotaleImponibile, ValoreTotale, Descrizione) values (:id, 1, 'N', 1, 100, 0, 22, 100, 122, 'Traino')",
                  {{":id", id}});
        return true;
    };
    // The row and the quote's totals together.
    const auto salvato = documenti::salvaRighe(c, documenti::Documento::Preventivo, 10, [&] { return rigaPreventivo(10); });
    QVERIFY(salvato.salvato);
    QCOMPARE(d.scalar("select TotalePreventivo from PreventiTestata where ID = 10").toDouble(), 122.0);
    QCOMPARE(d.scalar("select TotImposta from PreventiTestata where ID = 10").toDouble(), 22.0);
    // Deleted on another workstation: no row of nobody's, nothing written.
    auto b = altra(d);
    QVERIFY(vendite::eliminaPreventivo(*b, 11).eliminato);
    bool scritta = false;
    const auto mancante = documenti::salvaRighe(c, documenti::Documento::Preventivo, 11, [&] { return scritta = rigaPreventivo(11); });
    QVERIFY(mancante.documentoMancante);
    QVERIFY(!mancante.salvato);
    QVERIFY(!scritta);
    QCOMPARE(contaPostazioni(c, "select count(*) from PreventiRighe where Prev_ID = 11"), 0);
    // A refused write leaves nothing: the row written before the refusal goes too.
    const auto rifiutato = documenti::salvaRighe(c, documenti::Documento::Preventivo, 10, [&] { return !rigaPreventivo(10); });
    QVERIFY(rifiutato.rifiutato);
    QCOMPARE(contaPostazioni(c, "select count(*) from PreventiRighe where Prev_ID = 10"), 1);
    QCOMPARE(d.scalar("select TotalePreventivo from PreventiTestata where ID = 10").toDouble(), 122.0);
}

namespace {

// Runs `operazione` on connection `a` while connection `b` holds `scritturaB` uncommitted: on
// the server `operazione` runs in a thread of its own, `b` commits once the server shows it
// waiting for `b`'s lock, so the operation's transaction, begun before that commit, is cancelled
// by the server and must run again on what `b` stored. A file has one writer at a time: there
// `b` commits first, then `operazione` runs.
template <class F>
void conScritturaAltrui(TestDatabase &d, const QString &scritturaB, F operazione)
{
    auto b = altra(d);
    if (!suServer()) {
        preparaDati(*b, scritturaB);
        auto a = altra(d);
        operazione(*a);
        return;
    }
    auto osservatore = altra(d);
    db::Transaction t(*b);
    preparaDati(*b, scritturaB);
    QString errore;
    std::atomic<bool> finita{false};
    FiloDiProva filo([&] {
        try {
            auto a = altra(d);
            operazione(*a);
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        finita = true;
    }, [&] {
        if (t.isOpen()) t.commit();
    });
    bool inAttesa = false;
    for (int i = 0; i < 100000 && !inAttesa && !finita; ++i) {
        inAttesa = contaPostazioni(*osservatore, "select count(*) from pg_locks where not granted") > 0;
        if (!inAttesa) std::this_thread::yield();
    }
    const QString erroreCommit = erroreDi([&] { t.commit(); });
    filo.join();
    QVERIFY2(erroreCommit.isEmpty(), qPrintable(erroreCommit));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(inAttesa, "the operation never waited for the other workstation");
}

} // namespace

void TestGuardiePostazioni::operazioneRipetutaDopoScritturaAltrui_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("scritturaB");      // the other workstation's write, on what the operation writes
    QTest::addColumn<QString>("verifica");        // a count that must be 1 afterwards
    // %1: the invoice's key.
    QTest::newRow("invoice totals") << "totali" << "update fattura set Note = 'altrove' where ID = %1"
                                    << "select count(*) from fattura where ID = %1 and Note = 'altrove' and TotFattura = 244";
    QTest::newRow("instalments made again")
        << "scadenze" << "update FatturaScadenze set Note = 'altrove' where Fattura_ID = %1"
        << "select count(*) from fattura where ID = %1 and (select count(*) from FatturaScadenze where Fattura_ID = %1) = 3 "
           "and (select sum(Importo) from FatturaScadenze where Fattura_ID = %1) = 122";
    QTest::newRow("staff save") << "personale" << "update Personale set Tel = '0612345' where Id = 1"
                                << "select count(*) from Calendario where Personale = 'Bianchi Anna' and "
                                   "(select count(*) from Personale where Tel = '0612345' and Personale = 'Bianchi Anna') = 1";
    QTest::newRow("instalment save") << "scadenza" << "update FatturaScadenze set Note = 'altrove' where Fattura_ID = %1"
                                     << "select count(*) from FatturaScadenze where Fattura_ID = %1 and Note = 'altrove' and "
                                        "Numero = 1 and Pagato <> 0 and (select count(*) from finanzia where "
                                        "finanzia.FatturaScadenze_Id = FatturaScadenze.Id) = 1";
}

void TestGuardiePostazioni::operazioneRipetutaDopoScritturaAltrui()
{
    QFETCH(QString, operazione);
    QFETCH(QString, scritturaB);
    QFETCH(QString, verifica);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    auto &c = d.conn();
    const qint64 f = fatturaPostazioni(c);
    // The archive's first invoice: number 1, whatever key its row took.
    QCOMPARE(contaPostazioni(c, "select Num from fattura where ID = :f", {{":f", f}}), qint64(1));
    preparaDati(c, "insert into Personale (Id, Personale) values (1, 'Bianchi')");
    preparaDati(c, "insert into Calendario (Personale_Id, Personale, Data) values (1, 'Bianchi', #3/20/2026#)");
    const qint64 rata = contaPostazioni(c, "select min(Id) from FatturaScadenze where Fattura_ID = :f", {{":f", f}});
    const auto conFattura = [f](QString sql) { return sql.replace(QLatin1String("%1"), QString::number(f)); };
    conScritturaAltrui(d, conFattura(scritturaB), [&](db::Connection &a) {
        if (operazione == "totali") {
            preparaDati(a, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, ValoreTotale, Descrizione) values (:f, 2, 'N', 1, 100, 0, 22, 100, 122, 'Custodia')",
                      {{":f", f}});
            documenti::aggiornaTotali(a, documenti::Documento::FatturaVendita, f);
        } else if (operazione == "scadenze") {
            scadenze::generaScadenze(a, f, documenti::Documento::FatturaVendita, false);
        } else if (operazione == "personale") {
            personale::salva(a, 1, true, [&] {
                preparaDati(a, "update Personale set Personale = 'Bianchi Anna' where Id = 1");
                return true;
            });
        } else {
            scadenziario::salvaScadenza(a, rata, [&] {
                preparaDati(a, "update FatturaScadenze set DataPagamento = #4/1/2026# where Id = :r", {{":r", rata}});
                return true;
            });
        }
    });
    QCOMPARE(contaPostazioni(c, conFattura(verifica)), 1);
}

// Two workstations at once, over and over, on a server made slow on purpose (every write to the
// documents', cash book's, selections' and tanks' tables waits there a few milliseconds, so that
// every transaction lasts long and overlaps the other's): purchase invoices and supplier credit
// notes numbered and saved with their schedules and rows, refuellings from the one tank,
// payments of each one's own customer. None is refused, whatever the server's pace: each action
// waits for its turn instead of giving up after some quick tries.
void TestGuardiePostazioni::acquistiEPagamentiSuServerLento()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never collide");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set Carico_ModPagamento_Id = 7");
    preparaDati(c, "insert into Clienti (Id, Cognome) values (2, 'Bianchi')");
    constexpr int kGiri = 12;
    // Each workstation's customer with kGiri open instalments of an invoice of its own.
    QList<qint64> rate[2];
    for (int k = 0; k < 2; ++k) {
        const qint64 f = fatturaPostazioni(c);
        preparaDati(c, "update fattura set Cliente_ID = :k where ID = :id", {{":k", k + 1}, {":id", f}});
        for (int i = 0; i < kGiri; ++i) {
            preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Numero) "
                           "values (:f, :k, 'F', 10, #4/30/2026#, :n)",
                        {{":f", f}, {":k", k + 1}, {":n", 10 + i}});
            rate[k] << c.lastInsertId();
        }
    }
    const qint64 pagateAllInizio = contaPostazioni(c, "select count(*) from FatturaScadenze where Pagato <> 0");
    d.exec("create function pella_lenta() returns trigger language plpgsql as $$ begin perform pg_sleep(0.004); return null; end $$");
    for (const char *tabella : {"fattura", "fatturascadenze", "finanzia", "movimenti", "notacreditocaricorighe", "vetturecarburante",
                                "cisterne", "tempfatturascadenzecumulativo"})
        d.exec(QStringLiteral("create trigger lenta after insert or update or delete on %1 for each statement execute function pella_lenta()")
                   .arg(QLatin1String(tabella)));

    db::detail::azzeraAnnullamentiMassimi();
    QList<qint64> progressivi[2], progressiviNote[2];
    const QStringList errori = suDuePostazioni(d, [&](int k, db::Connection &p) {
        const QString nome = QStringLiteral("POSTAZIONE%1").arg(k);
        const auto fatto = [](bool ok, const char *cosa) {
            if (!ok) throw std::runtime_error(cosa);
        };
        const auto intesta = [&](qint64 id) {
            p.execute("update fattura set Fornitore_ID = 5, ModPagamento_Id = 7 where ID = :id", {{":id", id}});
            return true;
        };
        for (int i = 0; i < kGiri; ++i) {
            acquisti::NuovaFattura n;
            n.oggi = QDate(2026, 3, 15);
            n.conScadenze = true;
            const acquisti::FatturaCreata f = acquisti::nuovaFattura(p, n);
            progressivi[k] << f.progressivo;
            fatto(acquisti::salvaTestata(p, f.id, [&] { return intesta(f.id); }, true).salvato, "testata dell'acquisto");
            fatto(acquisti::salvaRighe(p, f.id, [&] {
                      p.execute("insert into Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, "
                                "Descrizione) values (:f, 1, 1, 100, 22, 100, 'Ricambi')",
                                {{":f", f.id}});
                      return true;
                  }).salvato,
                  "righe dell'acquisto");

            const acquisti::NotaCreditoCreata nota = acquisti::nuovaNotaCredito(p, {.oggi = QDate(2026, 3, 16)});
            progressiviNote[k] << nota.progressivo;
            fatto(acquisti::salvaTestataNotaCredito(p, nota.id, [&] { return intesta(nota.id); }, true).salvato,
                  "testata della nota di credito");
            fatto(acquisti::salvaRigheNotaCredito(p, nota.id, [&] {
                      return acquisti::nuovaRigaNotaCredito(p, nota.id, acquisti::RigaNotaCredito::Articolo) > 0;
                  }).salvato,
                  "righe della nota di credito");

            qint64 rigaPostazioni = 0;
            fatto(sottorighe::salva(p, sottorighe::Titolare::Vettura, 1 + k, [&] {
                      p.execute("insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) values (:v, #3/15/2026#, 0, 1)",
                                {{":v", 1 + k}});
                      rigaPostazioni = p.lastInsertId();
                      return true;
                  }) == sottorighe::Esito::Salvato,
                  "rifornimento");
            fatto(rifornimenti::salva(p, rigaPostazioni, true, [&] {
                      p.execute("update VettureCarburante set Litri = 10 where ID = :id", {{":id", rigaPostazioni}});
                      return true;
                  }).salvato,
                  "litri del rifornimento");

            fatto(pagamenti::aggiungi(p, nome, {rate[k][i]}) == 1, "scadenza scelta");
            fatto(pagamenti::paga(p, nome, {QDate(2026, 4, 1), 0, 0, nome}).eseguito, "pagamento");
        }
    });
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join("\n")));
    // Cancelled twice, an action ran alone, the other workstation waiting for it: never a third time.
    QVERIFY2(db::detail::annullamentiMassimi() <= db::kAnnullamentiPrimaDiSola,
             qPrintable(QString("an action was cancelled %1 times").arg(db::detail::annullamentiMassimi())));
    // Everything stored once: every progressive its own, every litre moved, every payment booked.
    QSet<qint64> numeriAcquisti, numeriNote;
    for (int k = 0; k < 2; ++k) {
        for (qint64 n : std::as_const(progressivi[k])) numeriAcquisti << n;
        for (qint64 n : std::as_const(progressiviNote[k])) numeriNote << n;
    }
    QCOMPARE(int(numeriAcquisti.size()), 2 * kGiri);
    QCOMPARE(int(numeriNote.size()), 2 * kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from fattura where Carico <> 0"), 4 * kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from Movimenti"), 2 * kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from VettureCarburante where Litri = 10"), 2 * kGiri);
    QCOMPARE(d.scalar("select Litri from Cisterne where ID = 1").toDouble(), 1000.0 - 20 * kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from FatturaScadenze where Pagato <> 0") - pagateAllInizio, 2 * kGiri);
    for (int k = 0; k < 2; ++k)
        for (qint64 rata : std::as_const(rate[k]))
            QCOMPARE(contaPostazioni(c, "select count(*) from finanzia where FatturaScadenze_Id = :id", {{":id", rata}}), 1);
}

namespace {

// The locks of the program's that session `pid` holds: advisory ones, or the workstations' queues.
qint64 blocchiTenuti(db::Connection &c, qint64 pid)
{
    return contaPostazioni(c, "select count(*) from pg_locks where pid = :p and (locktype = 'advisory' or (locktype = 'relation' "
                              "and relation in (select oid from pg_class where relnamespace = 'pella_blocchi'::regnamespace)))",
                           {{":p", pid}});
}

// Waits (at most a minute) for the server process `pid` to be gone.
bool sessioneFinita(db::Connection &c, qint64 pid)
{
    for (int i = 0; i < 600; ++i) {
        if (contaPostazioni(c, "select count(*) from pg_stat_activity where pid = :p", {{":p", pid}}) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

void TestGuardiePostazioni::postazioneFermaNonFermaLeAltre_data()
{
    QTest::addColumn<int>("momento");
    QTest::newRow("turn taken alone, nothing read yet") << 0;
    QTest::newRow("numbering taken") << 1;
    QTest::newRow("the invoice's header written") << 2;
}

// A workstation stops answering (a hung program, a debugger, a VPN gone silent) while it holds
// something: the server ends its transaction at its idle bound, and the other workstation's
// actions complete, nothing of the stopped one's stored.
void TestGuardiePostazioni::postazioneFermaNonFermaLeAltre()
{
    if (!suServer()) QSKIP("a file has one workstation: nobody waits for it");
    QFETCH(int, momento);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    const qint64 f = fatturaPostazioni(c);
    auto ferma = altra(d);
    db::AttesaServer attesa = ferma->engine().attesaServer();
    attesa.transazioneInattiva = 1000;
    ferma->engine().setAttesaServer(attesa);
    const qint64 pid = contaPostazioni(*ferma, "select pg_backend_pid()");
    std::optional<db::Transaction> tenuta;
    if (momento == 0) {
        ferma->engine().prossimaDaSola();
        tenuta.emplace(*ferma, db::Letture::PerChiave, true);
    } else {
        tenuta.emplace(*ferma, db::Letture::PerChiave);
        if (momento == 1) ferma->lockForNumbering("fattura");
        else ferma->execute("update fattura set Note = 'ferma' where ID = :f", {{":f", f}});
    }
    // It stops there. The other numbers a new invoice and saves the first one.
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 20);
    const qint64 nuova = documenti::nuovoDocumento(c, n).id;
    const documenti::EsitoRighe salvata = documenti::salvaRighe(c, documenti::Documento::FatturaVendita, f, [&] {
        c.execute("update fattura set Note = 'altra' where ID = :f", {{":f", f}});
        return true;
    });
    QVERIFY(nuova > f);
    QVERIFY(salvata.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
    // The stopped one's session was ended by the server, its transaction with it.
    QVERIFY(sessioneFinita(c, pid));
    QVERIFY_THROWS_EXCEPTION(db::DbError, tenuta->commit());
    tenuta.reset();
    QCOMPARE(contaPostazioni(c, "select count(*) from fattura where Note = 'ferma'"), 0);
}

// What a workstation holds on the server lives in a transaction: after its COMMIT, or after a
// BEGIN whose wait for a lock ran out, its session holds nothing another would wait for.
void TestGuardiePostazioni::nullaTenutoFuoriDallaTransazione()
{
    if (!suServer()) QSKIP("the file's lock is the file's own");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    const qint64 f = fatturaPostazioni(c);
    auto b = altra(d);
    const qint64 pid = contaPostazioni(*b, "select pg_backend_pid()");
    // Every statement the second workstation sends is looked at from the first link as it is
    // about to go, its session still: outside a transaction (idle) it holds none of the
    // program's locks. A lock of the session taken before the BEGIN or let go after the COMMIT
    // is seen there.
    QStringList tenutiFuori;
    bool guarda = false;
    const auto osservatorePrima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (!guarda) return; // the first link's own statements
        guarda = false;
        const QString stato = c.scalar("select state from pg_stat_activity where pid = :p", {{":p", pid}}).toString();
        if (stato == QLatin1String("idle") && blocchiTenuti(c, pid) > 0) tenutiFuori << sql;
        guarda = true;
    });
    const auto smetti = qScopeGuard([&] { db::osservaIstruzioni(osservatorePrima); });
    const auto azioneDiB = [&](const QString &nota) {
        guarda = true;
        db::inTransaction(*b, db::Letture::PerChiave, [&] {
            b->lockForNumbering("fattura");
            b->execute("update fattura set Note = :n where ID = :f", {{":n", nota}, {":f", f}});
        });
        // The next statement after the COMMIT, before any other BEGIN.
        b->scalar("select count(*) from fattura where ID = :f", {{":f", f}});
        guarda = false;
    };
    // An action that took the turn alone, then a numbering, committed; then one in its turn
    // beside the others.
    b->engine().prossimaDaSola();
    const QString erroreAzioni = erroreDi([&] {
        azioneDiB("b");
        azioneDiB("b di nuovo");
    });
    QVERIFY2(erroreAzioni.isEmpty(), qPrintable(erroreAzioni));
    QVERIFY2(tenutiFuori.isEmpty(), qPrintable("held outside a transaction while sending: " + tenutiFuori.join(" / ")));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("b di nuovo"));
    QCOMPARE(blocchiTenuti(c, pid), 0);
    // The turn held alone by the first workstation: the second's BEGIN waits for it half a
    // second, then goes or is refused; either way nothing stays held and no transaction open.
    db::AttesaServer attesa = b->engine().attesaServer();
    attesa.blocco = 500;
    b->engine().setAttesaServer(attesa);
    c.engine().prossimaDaSola();
    {
        db::Transaction sola(c, db::Letture::PerChiave, true);
        QCOMPARE(blocchiTenuti(c, contaPostazioni(c, "select pg_backend_pid()")), 1);
        b->engine().prossimaDaSola();
        try {
            db::Transaction t(*b, db::Letture::PerChiave, true);
        } catch (const db::DbError &) {
        }
        QCOMPARE(b->transactionDepth(), 0);
        QCOMPARE(blocchiTenuti(c, pid), 0);
        QCOMPARE(contaPostazioni(c, "select count(*) from pg_stat_activity where pid = :p and state = 'idle'", {{":p", pid}}), 1);
    }
    // Free again: the next action of the second one runs.
    QVERIFY(documenti::salvaRighe(*b, documenti::Documento::FatturaVendita, f, [&] { return true; }).salvato);
}

// A workstation holding the invoice (a long operation) past the lock bound: the other's save is
// waited for, run again, and refused only at the bound for conflicts, in words that say another
// workstation holds the data, not that it changed it; nothing stored. Released within the bound,
// the same save completes.
void TestGuardiePostazioni::bloccoTenutoOltreIlLimiteDetto()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    const qint64 f = fatturaPostazioni(c);
    auto tiene = altra(d);
    db::AttesaServer lunga = tiene->engine().attesaServer();
    lunga.transazioneInattiva = 120000;
    tiene->engine().setAttesaServer(lunga);
    db::AttesaServer breve = c.engine().attesaServer();
    breve.blocco = 300;
    breve.transazioneInattiva = 300; // on the file: the bound of a lock that does not move
    breve.ripetizioni = 1500;
    c.engine().setAttesaServer(breve);
    const auto salva = [&] {
        return documenti::salvaRighe(c, documenti::Documento::FatturaVendita, f, [&] {
            c.execute("update fattura set Note = 'altra' where ID = :f", {{":f", f}});
            return true;
        });
    };
    std::optional<db::Transaction> tenuta;
    // The holder's link is a live workstation's: were it ended meanwhile (a waiter ending a
    // session it must not), its steps fail the test by name instead of ending the program.
    const auto tieni = [&] {
        const QString e = erroreDi([&] {
            tenuta.emplace(*tiene);
            tiene->execute("update fattura set Note = 'tiene' where ID = :f", {{":f", f}});
        });
        return e.isEmpty() ? e : QStringLiteral("the holder could not hold the invoice: ") + e;
    };
    const auto lascia = [&] {
        const QString e = erroreDi([&] { tenuta->rollback(); });
        return e.isEmpty() ? e : QStringLiteral("the holder's session was ended while it held the invoice: ") + e;
    };
    QString passo = tieni();
    QVERIFY2(passo.isEmpty(), qPrintable(passo));
    QString errore;
    try {
        salva();
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    passo = lascia();
    QVERIFY2(passo.isEmpty(), qPrintable(passo));
    // On the server another workstation holds it; a file has no server, but other programs or users.
    if (suServer()) {
        QVERIFY2(errore.startsWith("Un'altra postazione tiene occupati gli stessi dati"), qPrintable(errore));
    } else {
        QVERIFY2(errore.startsWith("Un altro programma, o un altro utente, tiene occupato il file dell'archivio"), qPrintable(errore));
        QVERIFY2(!errore.contains("server"), qPrintable(errore));
    }
    QVERIFY(errore.contains("nulla è stato salvato"));
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString());

    // Held a while longer than the lock bound, well within the bound for conflicts.
    breve.ripetizioni = 60000;
    c.engine().setAttesaServer(breve);
    passo = tieni();
    QVERIFY2(passo.isEmpty(), qPrintable(passo));
    FiloDiProva libera([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        tenuta->rollback();
    });
    documenti::EsitoRighe esito;
    const QString erroreAttesa = erroreDi([&] { esito = salva(); });
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(erroreAttesa.isEmpty(), qPrintable(erroreAttesa));
    QVERIFY(esito.salvato);
    QCOMPARE(d.scalar(QString("select Note from fattura where ID = %1").arg(f)).toString(), QString("altra"));
}

void TestGuardiePostazioni::lettoriDiPeriodiSenzaPredicati_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<QString>("scrittura"); // where the action writes after its reads: "EVENT ON table"
    QTest::newRow("the balance") << "bilancio" << "INSERT ON TempBilancio";
    QTest::newRow("an account's statement") << "estratto" << "INSERT ON TempContabilitaConto";
    QTest::newRow("the VAT settlement") << "chiusura" << "DELETE ON ContabilitaChiusuraIvaTrimestreRighe";
    QTest::newRow("the year's roll-over") << "storico" << "UPDATE ON fattura";
    QTest::newRow("the rows' nets recomputed") << "ricalcolo" << "UPDATE ON fattdett";
    QTest::newRow("the price list's VAT rate changed") << "tariffe" << "UPDATE ON prezziar";
}

// The actions that read a whole period (or every row) for seconds at ten years run with no
// serializable transaction: none holds a predicate lock when it writes after its reads (so the
// server keeps none of the office's for it either), and each does its work.
void TestGuardiePostazioni::lettoriDiPeriodiSenzaPredicati()
{
    if (!suServer()) QSKIP("a file has no predicate locks: its write transaction is alone");
    QFETCH(QString, azione);
    QFETCH(QString, scrittura);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Where the action writes, the predicate locks its transaction holds at that moment.
    d.exec(QStringLiteral("CREATE TABLE predicati_visti (n bigint); "
                          "CREATE FUNCTION conta_predicati() RETURNS trigger AS $$ BEGIN INSERT INTO predicati_visti %2; "
                          "RETURN NULL; END $$ LANGUAGE plpgsql; "
                          "CREATE TRIGGER conta_predicati AFTER %1 FOR EACH STATEMENT EXECUTE FUNCTION conta_predicati()")
               .arg(scrittura, predicatiDellaTransazioneInCorso(QStringLiteral("pg_backend_pid()"))));
    // A year of work: a sales invoice of last year with a row on account 1 whose net was stored
    // wrong, this year's cash-book income on account 1, a quarter's settlement to compute, a tariff.
    preparaDati(c, "insert into ContabilitaConti (ID, Descrizione) values (1, 'Ricavi')");
    preparaDati(c, "insert into fattura (ID, Num, Data, Carico, FattNota, Storico) values (1, 1, #6/10/2025#, false, false, false)");
    preparaDati(c, "insert into fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, ContabilitaConti_ID, TotaleImponibile) "
                   "values (1, 3, 0.1, 0, 22, 1, 0.30000000000000004)");
    preparaDati(c, "insert into finanzia (Data, Entrata, Uscita, ContabilitaConti_ID, Corrispettivi, Storico) "
                   "values (#2/10/2026#, 100, 0, 1, false, false)");
    preparaDati(c, "insert into ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) values (1, 2026, 1)");
    preparaDati(c, "insert into prezziar (Id, Descrizione, Prezzo, Sconto) values (1, 'Traino', 100, 0)");
    c.engine().keysFollowRows();
    const contabilita::PeriodoStampa anno{QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("Dal 01/01/2026 al 31/12/2026")};
    const QString errore = erroreDi([&] {
        if (azione == u"bilancio") {
            QVERIFY(contabilita::calcolaBilancio(c, QStringLiteral("POSTAZIONE1"), anno) > 0);
        } else if (azione == u"estratto") {
            QVERIFY(contabilita::calcolaSituazioneConto(c, QStringLiteral("POSTAZIONE1"), 1, anno) > 0);
        } else if (azione == u"chiusura") {
            QVERIFY(contabilita::calcolaChiusura(c, contabilita::Periodicita::Trimestrale, 1, 2026, 1).esito
                    == contabilita::EsitoCalcolo::Fatto);
        } else if (azione == u"storico") {
            QVERIFY(storico::aggiorna(c, QDate(2026, 3, 15)).contains(1));
        } else if (azione == u"ricalcolo") {
            QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(c), 1);
        } else {
            QCOMPARE(tariffe::cambiaIvaTariffe(c, {1}, c.scalar("select min(ID) from Iva where Iva = 22"), 22), 1);
        }
    });
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    if (QTest::currentTestFailed()) return;
    QVERIFY2(d.scalar("select count(*) from predicati_visti").toInt() > 0, "the action did not write where it is watched");
    const int predicati = d.scalar("select max(n) from predicati_visti").toInt();
    QVERIFY2(predicati == 0,
             qPrintable(QStringLiteral("the action held %1 predicate locks of a serializable transaction when it wrote").arg(predicati)));
}

// One desk pays invoices' instalments while another saves the same invoices' headers, every
// instalment taking the header's bank: both take the header first, so neither waits for the
// other crosswise, and the server reports no deadlock.
void TestGuardiePostazioni::pagamentoESalvataggioIncrociati()
{
    if (!suServer()) QSKIP("a file has one writer at a time: its transactions never overlap");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    constexpr int kGiri = 10;
    QList<qint64> fatture;
    for (int i = 0; i < kGiri; ++i) fatture << fatturaPostazioni(c);
    const auto deadlock = [&] {
        return contaPostazioni(c, "select deadlocks from pg_stat_database where datname = current_database()");
    };
    const qint64 prima = deadlock();
    const QStringList errori = suDuePostazioni(d, [&](int k, db::Connection &p) {
        for (int i = 0; i < kGiri; ++i) {
            if (k == 0) {
                QList<qint64> rate;
                db::Query q(&p);
                q.setSql("select Id from FatturaScadenze where Fattura_ID = :f order by Id desc");
                q.bind(":f", fatture[i]);
                q.open();
                for (q.first(); !q.eof(); q.next()) rate << q.field(0).asLargeInt();
                if (pagamenti::aggiungi(p, "UFFICIO", rate) != 3) throw std::runtime_error("scadenze scelte");
                if (!pagamenti::paga(p, "UFFICIO", {QDate(2026, 4, 1), 0, 0, "UFFICIO"}).eseguito) throw std::runtime_error("pagamento");
            } else {
                const auto esito = scadenze::salvaTestata(
                    p, documenti::Documento::FatturaVendita, fatture[i],
                    [&] {
                        p.execute("update fattura set Note = 'salvata' where ID = :f", {{":f", fatture[i]}});
                        return true;
                    },
                    scadenze::Azione::Banca, false);
                if (!esito.salvato) throw std::runtime_error("testata");
            }
        }
    });
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join("\n")));
    // The workstations' server processes are gone once their counts reached the statistics.
    for (int i = 0; i < 600 && contaPostazioni(c, "select count(*) from pg_stat_activity where datname = current_database()") > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCOMPARE(deadlock(), prima);
    QCOMPARE(contaPostazioni(c, "select count(*) from FatturaScadenze where Pagato <> 0 and Dettagli = 'UFFICIO'"), 3 * kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from fattura where Note = 'salvata'"), kGiri);
    QCOMPARE(contaPostazioni(c, "select count(*) from finanzia where FatturaScadenze_Id in (select Id from FatturaScadenze where Pagato <> 0)"),
             3 * kGiri);
}

void TestGuardiePostazioni::scadenzeAttendonoLaTestata_data()
{
    QTest::addColumn<QString>("azione");
    QTest::newRow("payment") << "paga";
    QTest::newRow("instalments selected") << "aggiungi";
    QTest::newRow("selection emptied") << "togliTutte";
    QTest::newRow("selection prepared anew") << "preparaSelezione";
    QTest::newRow("marks no selection holds cleared") << "orfane";
    QTest::newRow("instalment saved") << "salvaScadenza";
}

// Every action that writes a document's instalments (a payment, the selection's marks, the
// instalment's own save) takes the document's header before them: while another workstation holds
// the header (saving the document), it waits without holding any instalment. Two statements each
// writing several instalments of one document lock them each in its own order: the selection's
// marks written beside a header's save rewriting the instalments' bank were a deadlock.
void TestGuardiePostazioni::scadenzeAttendonoLaTestata()
{
    if (!suServer()) QSKIP("a file has one writer at a time: nothing waits inside a transaction");
    QFETCH(QString, azione);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    db::Connection &c = d.conn();
    const qint64 f = fatturaPostazioni(c);
    const qint64 prima = contaPostazioni(c, "select min(Id) from FatturaScadenze where Fattura_ID = :f", {{":f", f}});
    const QList<qint64> rate{prima, prima + 1, prima + 2};
    if (azione == "orfane") preparaDati(c, "update FatturaScadenze set TemporaneaSelezionata = 1 where Fattura_ID = :f", {{":f", f}});
    else if (azione != "aggiungi" && azione != "salvaScadenza") QCOMPARE(pagamenti::aggiungi(c, "UFFICIO", rate), 3);
    auto tiene = altra(d);
    std::optional<db::Transaction> testata;
    testata.emplace(*tiene);
    QVERIFY(documenti::prendiTestata(*tiene, "fattura", f));
    std::atomic<qint64> pid{0};
    std::atomic<bool> finito{false};
    QString errore;
    std::thread agisce([&] {
        try {
            auto p = altra(d);
            pid = contaPostazioni(*p, "select pg_backend_pid()");
            if (azione == "paga") pagamenti::paga(*p, "UFFICIO", {QDate(2026, 4, 1), 0, 0, "UFFICIO"});
            else if (azione == "aggiungi") pagamenti::aggiungi(*p, "UFFICIO", rate);
            else if (azione == "togliTutte") pagamenti::togliTutte(*p, "UFFICIO");
            else if (azione == "preparaSelezione") pagamenti::preparaSelezione(*p, "UFFICIO", pagamenti::Parte::Cliente, 1);
            else if (azione == "orfane") pagamenti::preparaSelezione(*p, "ALTRA", pagamenti::Parte::Cliente, 1);
            else
                scadenziario::salvaScadenza(*p, prima, [&] {
                    p->execute("update FatturaScadenze set DataPagamento = #4/1/2026# where Id = :r", {{":r", prima}});
                    return true;
                });
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        finito = true;
    });
    // However the test ends, the header is given back and the action's thread ends.
    const auto chiudi = qScopeGuard([&] {
        testata.reset();
        if (agisce.joinable()) agisce.join();
    });
    bool attende = false;
    for (int i = 0; i < 600 && !finito && !attende; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        attende = pid && contaPostazioni(c, "select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'",
                                         {{":p", pid.load()}}) == 1;
    }
    QVERIFY2(attende, "the action did not wait for the header another workstation holds");
    // None of the instalments is taken meanwhile.
    {
        db::Transaction sonda(c);
        QCOMPARE(c.takeRows("select Id from FatturaScadenze where Fattura_ID = :f", {{":f", f}}, true), 3);
    }
    testata.reset();
    agisce.join();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    const auto conta = [&](const char *condizione) {
        return contaPostazioni(c, QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = :f and %1").arg(QLatin1String(condizione)),
                               {{":f", f}});
    };
    const qint64 selezione = contaPostazioni(c, "select count(*) from TempFatturaScadenzeCumulativo");
    if (azione == "paga") {
        QCOMPARE(conta("Pagato <> 0"), 3);
        QCOMPARE(selezione, 0);
    } else if (azione == "aggiungi") {
        QCOMPARE(conta("TemporaneaSelezionata <> 0"), 3);
        QCOMPARE(selezione, 3);
    } else if (azione == "salvaScadenza") {
        QCOMPARE(conta("Pagato <> 0"), 1);
    } else {
        QCOMPARE(conta("TemporaneaSelezionata <> 0"), 0);
        QCOMPARE(selezione, 0);
    }
}

void TestStressPostazioni::operazioniMiste()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioPostazioni(d);
    // Two invoices named by credit notes, whose rows the notes import over and over.
    QList<qint64> note;
    for (int i = 0; i < 2; ++i) note << notaCredito(d.conn(), fatturaPostazioni(d.conn()));

    constexpr int kPostazioni = 5;
    constexpr int kOperazioni = 60;
    std::atomic<int> pronte{0};
    std::atomic<int> conflitti{0};
    QStringList errori[kPostazioni];
    auto postazione = [&](int k) {
        db::Connection c;
        if (!c.open(d.path())) {
            errori[k] << c.error();
            ++pronte;
            return;
        }
        ++pronte;
        while (pronte < kPostazioni) std::this_thread::yield();
        QRandomGenerator caso(quint32(1000 + k));
        const QString nome = QStringLiteral("POSTAZIONE%1").arg(k);
        auto unaFattura = [&]() -> qint64 {
            const QVariant id = c.scalar("select max(ID) from fattura where FattNota = 0 and ID <= :x",
                                         {{":x", caso.bounded(1, 400)}});
            return id.isNull() ? c.scalar("select min(ID) from fattura where FattNota = 0").toLongLong() : id.toLongLong();
        };
        for (int i = 0; i < kOperazioni; ++i) {
            try {
                const int op = caso.bounded(100);
                if (op < 25) {
                    fatturaPostazioni(c);
                } else if (op < 40) {
                    const qint64 f = unaFattura();
                    documenti::salvaRighe(c, documenti::Documento::FatturaVendita, f, [&] {
                        rigaPostazioni(c, f);
                        return true;
                    });
                } else if (op < 50) {
                    vendite::eliminaFattura(c, unaFattura());
                } else if (op < 65) {
                    const QVariant rata = c.scalar("select min(Id) from FatturaScadenze where Cliente_id = 1 and Pagato = 0 and Tipo = 'F'");
                    if (rata.isNull()) continue;
                    pagamenti::togliTutte(c, nome);
                    pagamenti::aggiungi(c, nome, {rata.toLongLong()});
                    pagamenti::Pagamento p;
                    p.data = QDate(2026, 4, 1);
                    p.dettagli = nome;
                    pagamenti::paga(c, nome, p);
                } else if (op < 75) {
                    documenti::importaRigheRiferimento(c, note[caso.bounded(int(note.size()))]);
                } else if (op < 92) {
                    const QVariant v = c.scalar("select min(ID) from Vetture where ID >= :v", {{":v", caso.bounded(1, 8)}});
                    if (v.isNull()) continue;
                    preparaDati(c, "insert into VettureCarburante (Vettura_ID, Data, Litri, Cisterna_ID) values (:v, #3/15/2026#, 0, 1)",
                              {{":v", v}});
                    const qint64 id = c.lastInsertId();
                    const auto esito = rifornimenti::salva(c, id, true, [&] {
                        preparaDati(c, "update VettureCarburante set Litri = 40 where ID = :id", {{":id", id}});
                        return true;
                    });
                    // The editor's "Annulla" of a refuelling of a vehicle deleted meanwhile.
                    if (!esito.salvato) rifornimenti::elimina(c, id, true);
                } else {
                    const QVariant v = c.scalar("select min(ID) from Vetture where ID >= :v", {{":v", caso.bounded(1, 8)}});
                    if (!v.isNull()) vetture::elimina(c, v.toLongLong(), true);
                    preparaDati(c, "insert into Vetture (Targa, Carburante_id) values (:t, 1)", {{":t", nome}});
                }
            } catch (const db::DbError &e) {
                // Given up after every retry: a clear message and nothing written, which the
                // invariants below check as well.
                if (e.kind() == db::DbError::Kind::Conflict) ++conflitti;
                else errori[k] << e.message();
            }
        }
    };
    std::vector<std::thread> fili;
    for (int k = 0; k < kPostazioni; ++k) fili.emplace_back(postazione, k);
    for (auto &f : fili) f.join();
    QStringList tutti;
    for (const auto &e : errori) tutti += e;
    QVERIFY2(tutti.isEmpty(), qPrintable(tutti.join("\n")));
    qInfo("operazioni annullate dopo tutti i tentativi: %d", conflitti.load());

    auto &c = d.conn();
    const std::pair<const char *, const char *> invarianti[] = {
        {"righe di fatture mancanti", "select count(*) from fattdett where NumFatt not in (select ID from fattura)"},
        {"scadenze di documenti mancanti", "select count(*) from FatturaScadenze where Fattura_ID not in (select ID from fattura)"},
        {"prima nota di documenti mancanti",
         "select count(*) from finanzia where Fattura_ID <> 0 and Fattura_ID not in (select ID from fattura)"},
        {"pagamenti di scadenze mancanti",
         "select count(*) from finanzia where FatturaScadenze_Id <> 0 and FatturaScadenze_Id not in (select Id from FatturaScadenze)"},
        {"righe di note mancanti", "select count(*) from NotaCreditoRighe where NotaCredito_ID not in (select ID from fattura)"},
        {"scadenze pagate senza un solo pagamento",
         "select count(*) from FatturaScadenze where Pagato <> 0 and "
         "(select count(*) from finanzia where finanzia.FatturaScadenze_Id = FatturaScadenze.Id) <> 1"},
        {"numeri ripetuti",
         "select count(*) from (select Num from fattura where FattNota = 0 group by Num having count(*) > 1) x"},
        {"progressivi ripetuti",
         "select count(*) from (select DatiTrasmissione_NumeroInterno from fattura group by DatiTrasmissione_NumeroInterno "
         "having count(*) > 1) x"},
        {"note importate due volte",
         "select count(*) from fattura where FattNota <> 0 and (select count(*) from NotaCreditoRighe where NotaCredito_ID = fattura.ID) "
         "<> (select count(*) from fattdett where NumFatt = fattura.NCFattIDRif)"},
        {"rifornimenti di vetture mancanti",
         "select count(*) from VettureCarburante where Litri <> 0 and Vettura_ID not in (select ID from Vetture)"},
        {"totali diversi dalle righe",
         "select count(*) from fattura where FattNota = 0 and abs(TotFattura - 122 * (select count(*) from fattdett where NumFatt = "
         "fattura.ID)) > 0.001"},
    };
    for (const auto &[cosa, sql] : invarianti) QVERIFY2(contaPostazioni(c, QString::fromLatin1(sql)) == 0, cosa);
    QCOMPARE(c.scalar("select Litri from Cisterne where ID = 1").toDouble()
                 + c.scalar("select coalesce(sum(Litri), 0) from VettureCarburante where Cisterna_ID = 1").toDouble(),
             1000.0);
    QVERIFY(contaPostazioni(c, "select count(*) from fattura where FattNota = 0") > 2);
    QVERIFY(contaPostazioni(c, "select count(*) from FatturaScadenze where Pagato <> 0") > 0);
}

#include "moc_tst_postazioni.cpp"
