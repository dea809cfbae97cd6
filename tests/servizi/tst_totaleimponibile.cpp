#include "tst_totaleimponibile.h"

#include "sales/services/TotaleImponibile.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/FunzioniProgramma.h"
#include "db/Query.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/SalvaRighe.h"
#include "support/TestCore.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace testing_support;

namespace {

// Rows as an older version left them: totals rounded to the cent, or carrying the binary
// error of a product computed in double, or missing.
void righeVecchie(TestDatabase &db)
{
    preparaDati(db.conn(), "insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(1, 2, 10.005, 10, 18.01), (1, 3, 1.1, 0, 3.3000000000000003), (1, 1, 50, 0, 50), "
                      "(1, null, 20, 0, 20), (1, 4, 2.5, null, null)");
    preparaDati(db.conn(), "insert into NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(2, 1, 0.1, 0, 0.1), (2, 3, 0.1, 0, 0.30000000000000004), (2, 2, 7, 100, 14)");
    preparaDati(db.conn(), "insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
                      "(3, 3, 19.99, 0, 59.97), (3, 1.5, 33.333, 5, 47.5)");
}

QList<double> totali(TestDatabase &archivio, const QString &tabella, const QString &chiave)
{
    QList<double> r;
    db::Query q(&archivio.conn());
    q.setSql(QStringLiteral("select TotaleImponibile from %1 order by %2").arg(tabella, chiave));
    q.open();
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName("TotaleImponibile").asFloat();
    return r;
}

// On a file, the recomputation held inside its first mended row until the test lets it go.
std::atomic<bool> g_trattenuto{false};
std::atomic<bool> g_rilasciato{false};

double trattieni(const double *)
{
    if (!g_trattenuto.exchange(true))
        while (!g_rilasciato) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

// Waits up to `secondi` for `condizione`; false when it never held.
template <typename F>
bool attendi(F condizione, int secondi)
{
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.elapsed() > secondi * 1000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

void TestServiziTotaleImponibile::righeRicalcolate()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    righeVecchie(db);
    preparaDati(db.conn(), "insert into fattura (Num, TotImponibile) values (1, 123.45)");

    // 18.01 -> 18.009 (unrounded), 3.3000000000000003 -> 3.3, null quantity -> 0, null total -> 10;
    // 0.30000000000000004 -> 0.3, 100% discount -> 0; 47.5 -> 47.499525.
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 7);
    QCOMPARE(totali(db, "Fattdett", "IDX"), (QList<double>{18.009, 3.3, 50, 0, 10}));
    QCOMPARE(totali(db, "NotaCreditoRighe", "IDX"), (QList<double>{0.1, 0.3, 0}));
    QCOMPARE(totali(db, "PreventiRighe", "Id"), (QList<double>{59.97, 47.499525}));
    // The documents' own totals are not touched.
    QCOMPARE(db.scalar("select TotImponibile from fattura where Num = 1").toDouble(), 123.45);
}

void TestServiziTotaleImponibile::secondaPassataNonCambiaNulla()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    righeVecchie(db);
    QVERIFY(vendite::ricalcolaTotaleImponibileRighe(db.conn()) > 0);
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 0);
    QCOMPARE(vendite::ricalcolaTotaleImponibileRighe(db.conn()), 0);
}

// The recomputation sends as many statements for a few rows to mend as for hundreds: on the
// server each is a round trip, and ten years hold millions of rows.
void TestServiziTotaleImponibile::istruzioniFisse()
{
    CoreSeams seams;
    const auto istruzioni = [](int righe) {
        TestDatabase db(TestDatabase::WithSchema);
        preparaDati(db.conn(), QStringLiteral("insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values %1")
                              .arg(QStringList(righe, QStringLiteral("(1, 3, 0.1, 0, 0.30000000000000004)")).join(u',')));
        preparaDati(db.conn(), "insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values (3, 2, 1.5, 10, null)");
        int n = 0;
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        const int cambiate = vendite::ricalcolaTotaleImponibileRighe(db.conn());
        db::osservaIstruzioni(prima);
        [&] { QCOMPARE(cambiate, righe + 1); }();
        [&] { QCOMPARE(db.scalar("select count(*) from Fattdett where TotaleImponibile = 0.3").toInt(), righe); }();
        return n;
    };
    const int poche = istruzioni(2);
    QVERIFY(poche > 0);
    QCOMPARE(istruzioni(300), poche);
}

// The recomputation mends the rows of ten years while another workstation adds an invoice and
// saves its rows. The recomputation is held half way, its first table's rows already mended and
// locked, until the other save is over: on the server the save is stored at once (it touches no
// row the recomputation holds); on a file, which has one writer, it waits and is stored after.
// Neither is refused and the mended totals are right.
void TestServiziTotaleImponibile::salvataggioAltruiDuranteRicalcolo()
{
    CoreSeams seams;
    Sentinella sentinella(180);
    TestDatabase d(TestDatabase::WithSchema);
    constexpr int kDaCorreggere = 500;
    preparaDati(d.conn(), "insert into fattura (ID, Num, TotImponibile) values (1, 1, 150)");
    preparaDati(d.conn(), QStringLiteral("insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values %1")
                         .arg(QStringList(kDaCorreggere, QStringLiteral("(1, 3, 0.1, 0, 0.30000000000000004)")).join(u',')));
    preparaDati(d.conn(), "insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values (3, 2, 1.5, 10, null)");
    d.conn().engine().keysFollowRows();

    std::unique_ptr<db::Connection> tiene;
    if (suServer()) {
        d.exec("create function trattieni_ricalcolo() returns trigger language plpgsql as "
               "$$ begin perform set_config('lock_timeout', '0', true); perform pg_advisory_xact_lock(4077); return null; end $$");
        d.exec("create trigger trattieni_ricalcolo after update of TotaleImponibile on fattdett "
               "for each statement execute function trattieni_ricalcolo()");
        tiene = std::make_unique<db::Connection>();
        QVERIFY(tiene->open(d.path()));
        tiene->executeNative("select pg_advisory_lock(4077)");
    } else {
        d.exec("create trigger trattieni_ricalcolo after update of TotaleImponibile on Fattdett "
               "begin select trattieni(new.IDX); end");
        g_trattenuto = false;
        g_rilasciato = false;
    }

    std::atomic<bool> ricalcoloFinito{false};
    int corrette = -1;
    QString erroreRicalcolo;
    // Should the test end early, the recomputation is let go before its thread is waited for.
    const auto rilascia = [&] {
        if (!suServer()) g_rilasciato = true;
        else if (tiene) tiene->executeNative("select pg_advisory_unlock_all()");
    };
    FiloDiProva ricalcolo([&] {
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            if (!suServer()) db::definisciFunzione(c, "trattieni", 1, &trattieni);
            corrette = vendite::ricalcolaTotaleImponibileRighe(c);
        } catch (const std::exception &e) {
            erroreRicalcolo = QString::fromUtf8(e.what());
        }
        ricalcoloFinito = true;
    }, rilascia);
    const auto trattenuto = [&] {
        if (!suServer()) return g_trattenuto.load();
        return d.conn().scalar("select count(*) from pg_locks where locktype = 'advisory' and not granted").toInt() > 0;
    };
    const bool aMeta = attendi([&] { return trattenuto() || ricalcoloFinito; }, 60) && !ricalcoloFinito;

    std::atomic<bool> salvataggioFinito{false};
    documenti::EsitoRighe esito;
    qint64 nuova = 0;
    QString erroreSalvataggio;
    FiloDiProva salvataggio([&] {
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            documenti::NuovoDocumento n;
            n.oggi = QDate(2026, 3, 15);
            nuova = documenti::nuovoDocumento(c, n).id;
            esito = documenti::salvaRighe(c, documenti::Documento::FatturaVendita, nuova, [&] {
                preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                          "TotaleImponibile, ValoreTotale, Descrizione) values "
                          "(:id, 1, 'N', 1, 100, 0, 22, 100, 122, 'Traino'), (:id, 2, 'N', 2, 25, 0, 22, 50, 61, 'Custodia')",
                          {{":id", nuova}});
                return true;
            });
        } catch (const std::exception &e) {
            erroreSalvataggio = QString::fromUtf8(e.what());
        }
        salvataggioFinito = true;
    }, rilascia);
    // On the server the save ends while the recomputation is still held; on a file it waits
    // for the one writer.
    const bool salvatoPrima = attendi([&] { return salvataggioFinito.load(); }, suServer() ? 60 : 1);
    const bool ricalcoloAncoraInCorso = !ricalcoloFinito;
    if (suServer()) tiene->executeNative("select pg_advisory_unlock(4077)");
    else g_rilasciato = true;
    salvataggio.join();
    ricalcolo.join();

    QVERIFY2(aMeta, "the recomputation was never held half way");
    QVERIFY2(erroreSalvataggio.isEmpty(), qPrintable(erroreSalvataggio));
    QVERIFY2(erroreRicalcolo.isEmpty(), qPrintable(erroreRicalcolo));
    QVERIFY(ricalcoloAncoraInCorso);
    QCOMPARE(salvatoPrima, suServer());
    QVERIFY(esito.salvato);
    db::Connection &c = d.conn();
    QCOMPARE(c.scalar("select count(*) from fattdett where NumFatt = :f", {{":f", nuova}}).toInt(), 2);
    QCOMPARE(c.scalar("select TotImponibile from fattura where ID = :f", {{":f", nuova}}).toDouble(), 150.0);
    QCOMPARE(corrette, kDaCorreggere + 1);
    QCOMPARE(c.scalar("select count(*) from Fattdett where NumFatt = 1 and TotaleImponibile = 0.3").toInt(), kDaCorreggere);
    QCOMPARE(c.scalar("select TotaleImponibile from PreventiRighe where Prev_ID = 3").toDouble(), 2.7);
}

#include "moc_tst_totaleimponibile.cpp"
