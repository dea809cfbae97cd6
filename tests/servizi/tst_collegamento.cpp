#include "tst_collegamento.h"

#include "accounting/services/Scadenziario.h"
#include "masterdata/services/Propagazioni.h"
#include "operations/services/Calendario.h"
#include "operations/services/Sequestri.h"
#include "data/services/Storico.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "documenti/services/Documenti.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/PagamentoScadenze.h"
#include "documenti/services/SalvaRighe.h"
#include "db/Engine.h"
#include "support/Inoltro.h"
#include "support/ServerProprio.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;

namespace {

// While it lives, stops `inoltro` at the first statement the workstation sends that matches
// `istruzione` (a pattern of it, as prepared; an empty one stops it at once): the statement goes
// out, and its answer never comes back.
class FermaAllIstruzione {
public:
    FermaAllIstruzione(Inoltro &inoltro, const QString &istruzione)
        : m_dove(istruzione, QRegularExpression::CaseInsensitiveOption), m_fermato(istruzione.isEmpty())
    {
        if (m_fermato) inoltro.ferma();
        m_prima = db::osservaIstruzioni([this, &inoltro](const QString &sql, const QVariantList &) {
            if (!m_fermato && m_dove.match(sql.trimmed()).hasMatch()) {
                inoltro.ferma();
                m_fermato = true;
            }
        });
    }
    ~FermaAllIstruzione() { db::osservaIstruzioni(m_prima); }
    FermaAllIstruzione(const FermaAllIstruzione &) = delete;
    FermaAllIstruzione &operator=(const FermaAllIstruzione &) = delete;
    bool fermato() const { return m_fermato; }

private:
    const QRegularExpression m_dove;
    bool m_fermato;
    db::OsservatoreIstruzioni m_prima;
};


// Modulo: a single-table form's post (a customer's name changed), outside any service.
enum class Azione { Lista, Salvataggio, Pagamento, Modulo };
// Where the link breaks: between two actions (the backend terminated from another connection,
// the server restarted), at a write of the action, or on its COMMIT.
enum class Guasto { TraDueAzioni, Scrittura, Commit };

// What libpq and the server say of a lost link, in English: none of it may reach the user.
const char *const kInglese[] = {"connection", "closed", "terminat", "administrator", "FATAL", "could not",
                                "unexpectedly", "socket", "shutdown", "No such file", "timeout", "server process"};

// The refusal of an action whose link broke: of its own kind, with the Italian sentence alone.
void verificaRifiuto(const db::DbError &e, const QString &atteso)
{
    QVERIFY2(e.kind() == db::DbError::Kind::ConnectionLost, qPrintable(e.message() + " / " + e.detail()));
    QCOMPARE(e.message(), atteso);
    for (const char *inglese : kInglese)
        QVERIFY2(!e.message().contains(QLatin1String(inglese), Qt::CaseInsensitive), qPrintable(e.message()));
}

// Engine SQL as it is, the first value of its first row.
QVariant nativo(db::Connection &c, const QString &sql)
{
    const auto st = c.engine().prepare(sql);
    return st->step() ? st->value(0) : QVariant();
}

// The settings the engine makes at every opening of the link, made again on the new one.
void verificaSessione(db::Connection &c)
{
    QCOMPARE(nativo(c, "show lock_timeout").toString(), QString("15s"));
    QCOMPARE(nativo(c, "show standard_conforming_strings").toString(), QString("on"));
    QCOMPARE(nativo(c, "show client_min_messages").toString(), QString("warning"));
    QCOMPARE(nativo(c, "show DateStyle").toString(), QString("ISO, YMD"));
    QCOMPARE(nativo(c, "show idle_in_transaction_session_timeout").toString(),
             QString::number(c.engine().attesaServer().transazioneInattiva / 1000) + "s");
    QCOMPARE(nativo(c, "show client_connection_check_interval").toString(), QString("5s"));
}

// A payment method of three instalments, customer 1, documents mirrored in the cash book.
void prepara(db::Connection &c)
{
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, ModPagamento_Id = 7");
    preparaDati(c, "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
              "values (7, 'Tre rate', 3, 30, 60, 90)");
    preparaDati(c, "insert into Clienti (Id, Cognome) values (1, 'Rossi')");
    c.engine().keysFollowRows();
}

// Everything the three actions could change: equal before and after an action refused whole.
QString impronta(db::Connection &c)
{
    QStringList parti;
    for (const char *sql : {"select count(*) from fattdett", "select sum(TotImponibile) from fattura",
                            "select count(*) from FatturaScadenze where Pagato = true", "select sum(Importo) from FatturaScadenze",
                            "select count(*) from finanzia", "select count(*) from TempFatturaScadenzeCumulativo"})
        parti << c.scalar(QString::fromLatin1(sql)).toString();
    return parti.join(u'|');
}

// One workstation at work: an invoice of customer 1 with one row of 100 and three instalments,
// its rows open in the editor, its first instalment chosen for payment.
struct Postazione {
    db::Connection &c;
    qint64 fattura = 0;
    qint64 rata = 0;
    db::Query righe;

    explicit Postazione(db::Connection &conn) : c(conn), righe(&conn)
    {
        documenti::NuovoDocumento n;
        n.oggi = QDate(2026, 3, 15);
        fattura = documenti::nuovoDocumento(c, n).id;
        documenti::salvaRighe(c, documenti::Documento::FatturaVendita, fattura, [&] {
            preparaDati(c, "update fattura set Cliente_ID = 1, ModPagamento_Id = 7 where ID = :id", {{":id", fattura}});
            preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, ValoreTotale, Descrizione) values (:id, 1, 'N', 1, 100, 0, 22, 100, 122, 'Traino')",
                      {{":id", fattura}});
            return true;
        });
        rata = c.scalar("select min(Id) from FatturaScadenze where Fattura_ID = :f", {{":f", fattura}}).toLongLong();
        pagamenti::preparaSelezione(c, "POSTAZIONE1", pagamenti::Parte::Cliente, 1);
        if (pagamenti::aggiungi(c, "POSTAZIONE1", {rata}) != 1) throw db::DbError("the instalment was not chosen");
        righe.setSql("select * from fattdett where NumFatt = :f order by NumeroRiga");
        righe.bind(":f", fattura);
        righe.open();
    }

    // The user's new row, typed in the editor; still there after a refused save.
    void scriviRiga()
    {
        if (righe.isEditing()) return;
        righe.append();
        righe.fieldByName("NumFatt").setAsInteger(fattura);
        righe.fieldByName("NumeroRiga").setAsInteger(2);
        righe.fieldByName("TipoRiga").setAsString("N");
        righe.fieldByName("Um").setAsFloat(1);
        righe.fieldByName("ValoreUnitario").setAsFloat(50);
        righe.fieldByName("Sconto").setAsFloat(0);
        righe.fieldByName("AliquotaIva").setAsFloat(22);
        righe.fieldByName("TotaleImponibile").setAsFloat(50);
        righe.fieldByName("ValoreTotale").setAsFloat(61);
        righe.fieldByName("Descrizione").setAsString("Deposito");
    }

    // One action as its form runs it; throws DbError when refused.
    void esegui(Azione a)
    {
        switch (a) {
        case Azione::Lista: {
            db::Query lista(&c);
            lista.setSql(scadenziario::sqlVista(scadenziario::Vista::ScadenzeClienti));
            lista.open();
            if (lista.recordCount() == 0) throw db::DbError("the schedule's list came back empty");
            break;
        }
        case Azione::Salvataggio: {
            scriviRiga();
            const auto esito = documenti::salvaRighe(c, documenti::Documento::FatturaVendita, fattura, [&] { return righe.post(); });
            if (!esito.salvato) throw db::DbError("rows not saved: " + righe.lastError());
            break;
        }
        case Azione::Pagamento: {
            pagamenti::Pagamento p;
            p.data = QDate(2026, 4, 1);
            if (!pagamenti::paga(c, "POSTAZIONE1", p).eseguito) throw db::DbError("instalment not paid");
            break;
        }
        case Azione::Modulo: {
            db::Query cliente(&c);
            cliente.setSql("select * from Clienti where Id = 1");
            cliente.open();
            cliente.edit();
            cliente.fieldByName("Nome").setAsString(QString("Mario %1").arg(++moduli));
            if (!cliente.post()) throw db::DbError(cliente.lastError());
            break;
        }
        }
    }
    int moduli = 0; // the form's posts done

    // What a done action left, once and whole (read on `altra`, a connection that works).
    void verificaFatta(Azione a, db::Connection &altra)
    {
        switch (a) {
        case Azione::Lista:
            break;
        case Azione::Salvataggio:
            QVERIFY(!righe.isEditing());
            QCOMPARE(altra.scalar("select count(*) from fattdett where NumFatt = :f", {{":f", fattura}}).toInt(), 2);
            QCOMPARE(altra.scalar("select TotImponibile from fattura where ID = :f", {{":f", fattura}}).toDouble(), 150.0);
            QCOMPARE(altra.scalar("select sum(Importo) from FatturaScadenze where Fattura_ID = :f", {{":f", fattura}}).toDouble(), 183.0);
            break;
        case Azione::Modulo:
            QCOMPARE(altra.scalar("select Nome from Clienti where Id = 1").toString(), QString("Mario %1").arg(moduli));
            break;
        case Azione::Pagamento:
            QCOMPARE(altra.scalar("select Pagato from FatturaScadenze where Id = :r", {{":r", rata}}).toInt(), 1);
            QCOMPARE(altra.scalar("select count(*) from finanzia where FatturaScadenze_Id = :r", {{":r", rata}}).toInt(), 1);
            QCOMPARE(altra.scalar("select count(*) from TempFatturaScadenzeCumulativo").toInt(), 0);
            break;
        }
    }

    // A refused save keeps the user's row on screen, to be saved again.
    void verificaRigaTenuta(Azione a)
    {
        if (a != Azione::Salvataggio) return;
        QVERIFY(righe.isEditing());
        QCOMPARE(righe.fieldByName("Descrizione").asString(), QString("Deposito"));
        QCOMPARE(righe.fieldByName("ValoreUnitario").asFloat(), 50.0);
    }
};

// A workstation's connection; with `risposta`, a server's answer awaited that many ms at most (a
// short bound: the test would otherwise wait half a minute).
std::unique_ptr<db::Connection> apri(const QString &indirizzo, int risposta = 0)
{
    auto c = std::make_unique<db::Connection>();
    c->setNow([] { return core::Clock::instance().now(); });
    if (!c->open(indirizzo)) throw db::DbError(c->error());
    if (risposta > 0) {
        db::AttesaServer attesa = c->engine().attesaServer();
        attesa.risposta = risposta;
        c->engine().setAttesaServer(attesa);
    }
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Azione)
Q_DECLARE_METATYPE(Guasto)

void TestCollegamentoPerso::ripetizioneDopoCollegamentoPerso_data()
{
    // What each run of the action throws, in order (P: link lost before it wrote, S: lost after
    // it wrote, C: a conflict, 0: nothing, it commits), how often it runs, and how it ends.
    QTest::addColumn<QString>("esiti");
    QTest::addColumn<int>("esecuzioni");
    QTest::addColumn<int>("tipoFinale"); // -1 committed, else the DbError::Kind thrown
    QTest::addColumn<int>("limite");     // how long conflicts are run again (ms; -1 the default)
    const int perso = int(db::DbError::Kind::ConnectionLost), conflitto = int(db::DbError::Kind::Conflict);
    QTest::newRow("lost before it wrote: run again on a new link") << "P0" << 2 << -1 << -1;
    QTest::newRow("lost before it wrote, twice: refused") << "PP" << 2 << perso << -1;
    QTest::newRow("lost after it wrote: refused at once") << "S" << 1 << perso << -1;
    QTest::newRow("seven conflicts, then a lost link: counted apart") << "CCCCCCCP0" << 9 << -1 << -1;
    QTest::newRow("a lost link spends none of the conflicts' retries") << "PCCCCCCC0" << 9 << -1 << -1;
    // Bounded by time, not by a count of quick tries.
    QTest::newRow("twelve conflicts: still run again") << "CCCCCCCCCCCC0" << 13 << -1 << -1;
    QTest::newRow("a conflict past the bound gives up") << "C" << 1 << conflitto << 0;
}

void TestCollegamentoPerso::ripetizioneDopoCollegamentoPerso()
{
    QFETCH(QString, esiti);
    QFETCH(int, esecuzioni);
    QFETCH(int, tipoFinale);
    QFETCH(int, limite);
    CoreSeams seams;
    TestDatabase d;
    d.exec("create table prova (n integer)");
    if (limite >= 0) {
        db::AttesaServer attesa = d.conn().engine().attesaServer();
        attesa.ripetizioni = limite;
        d.conn().engine().setAttesaServer(attesa);
    }
    int corse = 0;
    std::optional<db::DbError> errore;
    try {
        const Sentinella attesa; // the conflicts' retries end within their bound
        // Each run is given its outcome in turn and counted: none rolled back on purpose.
        const PrimiTentativiAnnullati unaVolta(false);
        db::inTransaction(d.conn(), [&] {
            const QChar esito = esiti.at(corse++);
            preparaDati(d.conn(), "insert into prova (n) values (:n)", {{":n", corse}});
            if (esito == u'0') return;
            // The engine's words, as they would come: the detail, never the message.
            db::DbError e(esito == u'C' ? "Un'altra postazione ha modificato gli stessi dati" : db::messaggioServerIrraggiungibile(),
                          esito == u'C' ? db::DbError::Kind::Conflict : db::DbError::Kind::ConnectionLost,
                          esito == u'C' ? "could not serialize access due to concurrent update" : "server closed the connection unexpectedly");
            e.setNothingWritten(esito == u'P');
            throw e;
        });
    } catch (const db::DbError &e) {
        errore = e;
    }
    QCOMPARE(corse, esecuzioni);
    QCOMPARE(errore ? int(errore->kind()) : -1, tipoFinale);
    // Committed once, from its last run; refused, nothing of any run.
    QCOMPARE(d.scalar("select count(*) from prova").toInt(), errore ? 0 : 1);
    if (!errore) QCOMPARE(d.scalar("select n from prova").toInt(), esecuzioni);
    else if (errore->kind() == db::DbError::Kind::ConnectionLost) verificaRifiuto(*errore, db::messaggioServerIrraggiungibile());
    else {
        QVERIFY2(errore->message().startsWith("Altre postazioni stanno modificando gli stessi dati: l'operazione è stata "
                                              "ripetuta per 1 secondo e annullata, nulla è stato salvato."),
                 qPrintable(errore->message()));
        QVERIFY2(!errore->message().contains("could not"), qPrintable(errore->message()));
    }
}

void TestCollegamentoPerso::azioneDopoBackendTerminato_data()
{
    QTest::addColumn<Azione>("azione");
    QTest::addColumn<Guasto>("guasto");
    QTest::addColumn<QString>("tabella");  // the table whose write finds the link gone
    QTest::addColumn<bool>("rifiutata");    // false: done at once, on a link opened again
    QTest::addColumn<int>("tentativi");     // how often the action reached that write
    QTest::addColumn<bool>("esitoIncerto"); // the link broke on the COMMIT after writes
    QTest::newRow("list, backend gone between actions: read on a new link") << Azione::Lista << Guasto::TraDueAzioni << "" << false
                                                                            << 0 << false;
    QTest::newRow("save, backend gone between actions: run again on a new link")
        << Azione::Salvataggio << Guasto::TraDueAzioni << "" << false << 0 << false;
    QTest::newRow("payment, backend gone between actions: run again on a new link")
        << Azione::Pagamento << Guasto::TraDueAzioni << "" << false << 0 << false;
    QTest::newRow("save, backend gone after its first writes") << Azione::Salvataggio << Guasto::Scrittura << "FatturaScadenze" << true
                                                               << 1 << false;
    QTest::newRow("save, backend gone at its first write: run again once")
        << Azione::Salvataggio << Guasto::Scrittura << "fattdett" << true << 2 << false;
    QTest::newRow("save, backend gone on its COMMIT") << Azione::Salvataggio << Guasto::Commit << "fattdett" << true << 1 << true;
    QTest::newRow("payment, backend gone after its first writes") << Azione::Pagamento << Guasto::Scrittura << "finanzia" << true
                                                                  << 1 << false;
}

void TestCollegamentoPerso::azioneDopoBackendTerminato()
{
    if (!suServer()) QSKIP("a file has no link to lose: runs as TestCollegamentoPerso.postgres");
    QFETCH(Azione, azione);
    QFETCH(Guasto, guasto);
    QFETCH(QString, tabella);
    QFETCH(bool, rifiutata);
    QFETCH(int, tentativi);
    QFETCH(bool, esitoIncerto);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    Postazione p(d.conn());
    auto altra = apri(d.path());
    if (guasto == Guasto::TraDueAzioni) {
        // Another connection ends this workstation's backend, and waits until it is gone.
        const qint64 pid = nativo(d.conn(), "select pg_backend_pid()").toLongLong();
        QVERIFY(nativo(*altra, QString("select pg_terminate_backend(%1, 5000)").arg(pid)).toBool());
    } else {
        // The backend ends itself at the action's write (or its COMMIT), counting how often it got there.
        altra->executeNative("create sequence tentativi");
        altra->executeNative("create function termina() returns trigger as $$ begin perform nextval('tentativi'); "
                             "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $$ "
                             "language plpgsql");
        altra->executeNative(guasto == Guasto::Commit
                                 ? QString("create constraint trigger termina after insert on %1 deferrable initially deferred "
                                           "for each row execute function termina()").arg(tabella.toLower())
                                 : QString("create trigger termina before insert or update or delete on %1 for each row "
                                           "execute function termina()").arg(tabella.toLower()));
    }
    const QString prima = impronta(*altra);
    try {
        const Sentinella attesa; // the link found gone
        // How often the action reached the write is counted: none of its runs added on purpose.
        std::optional<PrimiTentativiAnnullati> unaVolta;
        if (tentativi > 0) unaVolta.emplace(false);
        p.esegui(azione);
        QVERIFY2(!rifiutata, "the action was not refused");
    } catch (const db::DbError &e) {
        QVERIFY2(rifiutata, qPrintable(e.message()));
        // The backend was ended by a command while it ran the action's statement: the server,
        // which was there, said so before closing the link.
        verificaRifiuto(e, esitoIncerto ? db::messaggioEsitoIncerto() : db::messaggioCollegamentoChiuso(false));
        QCOMPARE(impronta(*altra), prima);
        p.verificaRigaTenuta(azione);
        if (tentativi > 0) QCOMPARE(nativo(*altra, "select last_value from tentativi").toInt(), tentativi);
        if (guasto != Guasto::TraDueAzioni) altra->executeNative("drop function termina() cascade");
        // The next action opens the link again and is done, once.
        const Sentinella attesa;
        p.esegui(azione);
    }
    p.verificaFatta(azione, *altra);
    if (QTest::currentTestFailed()) return;
    // The link works on, as it was made at the start: a reading list after it.
    p.esegui(Azione::Lista);
    verificaSessione(d.conn());
}

// The server ends the session of a workstation that is opening the archive, at a moment of the
// opening found at random (a colleague's link watching for it, many times over): whenever the
// opening is refused for it, it says that the server closed the link, never that the server could
// not be reached.
void TestCollegamentoPerso::aperturaTerminata()
{
    if (!suServer()) QSKIP("a file has no session to end: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const qint64 propria = nativo(d.conn(), "select pg_backend_pid()").toLongLong();
    int chiuse = 0;
    for (int giro = 0; giro < 40; ++giro) {
        std::atomic<bool> fine{false};
        FiloDiProva guardia([&](std::stop_token fermo) {
            auto altra = apri(d.path());
            const QString nuove = QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                                                 "and backend_type = 'client backend' and pid not in (%1, pg_backend_pid())")
                                      .arg(propria);
            for (int i = 0; i < 20000 && !fermo.stop_requested() && !fine; ++i) {
                const QVariant pid = nativo(*altra, nuove);
                if (pid.isNull()) continue;
                // A moment of its opening: some of the times right away, some a little after.
                std::this_thread::sleep_for(std::chrono::microseconds((giro % 20) * 700));
                nativo(*altra, QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toLongLong()));
                return;
            }
        });
        db::Connection c;
        const bool aperta = c.open(d.path());
        fine = true;
        guardia.join();
        QVERIFY2(guardia.errore().isEmpty(), qPrintable(guardia.errore()));
        if (aperta) continue;
        ++chiuse;
        QVERIFY2(!c.error().contains(QLatin1String("non è raggiungibile")) && c.error().contains(QLatin1String("ha chiuso il collegamento")),
                 qPrintable(c.error()));
    }
    QVERIFY2(chiuse > 0, "no opening was ended by the server");
}

void TestCollegamentoPerso::azioneDopoRiavvioDelServer()
{
    if (!suServer()) QSKIP("a file has no server to restart: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    // Restarted and stopped: a cluster of the test's own, never the one the other tests share.
    ServerProprio server;
    auto c = apri(server.indirizzo());
    db::schema::createNew(*c);
    prepara(*c);
    Postazione p(*c);
    // After a restart (both as a crash and as an orderly shutdown) the first action, a read,
    // a save, a payment or a single-table form's post, finds the link gone before it sends
    // anything, opens it again and is done, unseen.
    int giro = 0;
    for (const QString modo : {"immediate", "fast"}) {
        for (Azione azione : {Azione::Lista, Azione::Salvataggio, Azione::Pagamento, Azione::Modulo}) {
            if (azione == Azione::Pagamento && giro > 0) continue; // one instalment to pay
            server.riavvia(modo);
            try {
                const Sentinella attesa; // the link found gone, opened again
                p.esegui(azione);
            } catch (const db::DbError &e) {
                QFAIL(qPrintable("the first action after a restart was refused: " + e.message()));
            }
            auto altra = apri(server.indirizzo());
            if (azione != Azione::Salvataggio || giro == 0) p.verificaFatta(azione, *altra);
            else QCOMPARE(altra->scalar("select count(*) from fattdett where NumFatt = :f", {{":f", p.fattura}}).toInt(), 3);
            if (QTest::currentTestFailed()) return;
        }
        ++giro;
    }
    // The server down: every action says so in Italian, at once, and nothing hangs; a new
    // connection is refused the same way. Started again, the next action works.
    server.ferma();
    p.scriviRiga();
    p.righe.fieldByName("NumeroRiga").setAsInteger(3);
    for (Azione azione : {Azione::Lista, Azione::Salvataggio, Azione::Lista}) {
        try {
            const Sentinella attesa; // no server: refused at once
            p.esegui(azione);
            QFAIL("an action done with the server down");
        } catch (const db::DbError &e) {
            // A read does not speak of saving.
            verificaRifiuto(e, azione == Azione::Lista ? db::messaggioServerIrraggiungibileLettura()
                                                       : db::messaggioServerIrraggiungibile());
        }
        if (QTest::currentTestFailed()) return;
        p.verificaRigaTenuta(Azione::Salvataggio);
    }
    db::Connection nuova;
    {
        const Sentinella attesa;
        QVERIFY(!nuova.open(server.indirizzo()));
    }
    // What was found there (the server's socket gone) and what to check: no password was asked.
    QVERIFY2(nuova.error().startsWith("Impossibile collegarsi al server dell'archivio: all'indirizzo "), qPrintable(nuova.error()));
    QVERIFY2(nuova.error().contains("non risponde nessun programma (nessun server è in ascolto su quella porta). Controllare "
                                    "l'indirizzo e la porta, e che il server PostgreSQL sia acceso."),
             qPrintable(nuova.error()));
    QVERIFY2(!nuova.error().contains("pgpass"), qPrintable(nuova.error()));
    server.avvia();
    {
        const Sentinella attesa;
        p.esegui(Azione::Salvataggio);
    }
    auto altra = apri(server.indirizzo());
    QCOMPARE(altra->scalar("select count(*) from fattdett where NumFatt = :f", {{":f", p.fattura}}).toInt(), 4);
    p.esegui(Azione::Lista);
    verificaSessione(*c);
}

void TestCollegamentoPerso::rispostaMancante_data()
{
    QTest::addColumn<Azione>("azione");
    // The statement (a pattern of it, as prepared) at which the path goes silent; empty: before the action.
    QTest::addColumn<QString>("istruzione");
    QTest::newRow("list: its read unanswered") << Azione::Lista << "";
    QTest::newRow("save: unanswered at its row's write") << Azione::Salvataggio << "^insert into \"?fattdett\\b";
    QTest::newRow("payment: unanswered at its cash-book row") << Azione::Pagamento << "^insert into \"?finanzia\\b";
}

void TestCollegamentoPerso::rispostaMancante()
{
    if (!suServer()) QSKIP("a file has no path to the server: runs as TestCollegamentoPerso.postgres");
    QFETCH(Azione, azione);
    QFETCH(QString, istruzione);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    // The workstation reaches the server through a proxy that, stopped, forwards nothing while
    // its system still takes in what is sent.
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo(), 3000);
    Postazione p(*c);
    const QString prima = impronta(d.conn());
    std::optional<db::DbError> errore;
    bool fermato = false;
    {
        const FermaAllIstruzione ferma(inoltro, istruzione);
        try {
            const Sentinella attesa; // no answer: refused within the bound
            p.esegui(azione);
        } catch (const db::DbError &e) {
            errore = e;
        }
        fermato = ferma.fermato();
    }
    QVERIFY2(fermato, "the action never reached the statement at which the path goes silent");
    // It came back, refused, saying so in Italian; nothing of it is on the server.
    QVERIFY2(errore, "the action was done through a path that forwarded nothing");
    verificaRifiuto(*errore, azione == Azione::Lista ? db::messaggioServerNonRispondeLettura(3) : db::messaggioServerNonRisponde(3));
    QCOMPARE(impronta(d.conn()), prima);
    p.verificaRigaTenuta(azione);
    if (QTest::currentTestFailed()) return;
    // The path works again: the next action opens the link anew and is done, once.
    inoltro.riprendi();
    {
        const Sentinella attesa;
        p.esegui(azione);
    }
    p.verificaFatta(azione, d.conn());
    if (QTest::currentTestFailed()) return;
    p.esegui(Azione::Lista);
    verificaSessione(*c);
}

void TestCollegamentoPerso::commitSenzaRisposta()
{
    if (!suServer()) QSKIP("a file has no server to wait for: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    auto c = apri(d.path(), 2000);
    Postazione p(*c);
    // The server takes its time over the COMMIT, past the bound: a deferred rule that sleeps.
    d.exec("create function lenta() returns trigger as $$ begin perform pg_sleep(8); return null; end $$ language plpgsql");
    d.exec("create constraint trigger lenta after insert on fattdett deferrable initially deferred for each row "
           "execute function lenta()");
    std::optional<db::DbError> errore;
    try {
        const Sentinella attesa; // the COMMIT unanswered within the bound
        p.esegui(Azione::Salvataggio);
    } catch (const db::DbError &e) {
        errore = e;
    }
    // Writes were on their way to being stored: the user is told the outcome is unknown.
    QVERIFY2(errore, "the save waited past the bound");
    verificaRifiuto(*errore, db::messaggioEsitoIncerto());
    p.verificaRigaTenuta(Azione::Salvataggio);
    // The COMMIT was cancelled on the server, not left to finish: nothing of the save stayed
    // (the rule's removal waits for that transaction to end).
    d.exec("drop function lenta() cascade");
    QCOMPARE(d.scalar("select count(*) from fattdett").toInt(), 1);
    // The next save opens the link again and is stored, once.
    p.esegui(Azione::Salvataggio);
    p.verificaFatta(Azione::Salvataggio, d.conn());
}

namespace {

// A window's write as its form sends it: a document's header saved by the editor's service with
// the post inside, a new document, a single-table form's new row, edit and delete.
// Pagamento: a service's action, the payment of the instalments chosen on the workstation.
// EliminaDocumento: a document's delete with everything hanging on it.
enum class Scrittura { Testata, NuovoDocumento, NuovaRiga, Modifica, Eliminazione, Pagamento, EliminaDocumento };

// A single-table form's dataset (the customers), on its row `id` when given.
std::unique_ptr<db::Query> elencoClienti(db::Connection &c, qint64 id = 0)
{
    auto q = std::make_unique<db::Query>(&c);
    q->setSql("select * from Clienti order by Id");
    q->open();
    if (id > 0 && !q->locate("Id", id)) throw db::DbError("customer not found");
    return q;
}

// Until the server has ended backend `pid` (its link closed): what it held is rolled back.
bool attendiFine(db::Connection &altra, qint64 pid)
{
    for (int i = 0; i < 600; ++i) {
        if (altra.scalar("select count(*) from pg_stat_activity where pid = :p", {{":p", pid}}).toInt() == 0) return true;
        QTest::qWait(50);
    }
    return false;
}

// One workstation's write through the proxy, with what it stores.
struct ScritturaFinestra {
    db::Connection &c;
    Scrittura tipo;
    qint64 fattura = 0;
    std::unique_ptr<db::Query> q;
    std::unique_ptr<Postazione> cassa; // the payment's invoice and chosen instalment
    pagamenti::Esito pagamento;        // what the last payment answered

    ScritturaFinestra(db::Connection &conn, Scrittura t) : c(conn), tipo(t)
    {
        if (tipo == Scrittura::Pagamento) {
            cassa = std::make_unique<Postazione>(c);
        } else if (tipo == Scrittura::Testata || tipo == Scrittura::EliminaDocumento) {
            documenti::NuovoDocumento n;
            n.oggi = QDate(2026, 3, 15);
            fattura = documenti::nuovoDocumento(c, n).id;
            q = std::make_unique<db::Query>(&c);
            q->setSql("select * from fattura where ID = :id");
            q->bind(":id", fattura);
            q->open();
        } else if (tipo != Scrittura::NuovoDocumento) {
            q = elencoClienti(c, tipo == Scrittura::NuovaRiga ? 0 : 1);
        }
    }

    // The user's values, typed again after a refusal only where the form lost them.
    void scrivi()
    {
        switch (tipo) {
        case Scrittura::Testata:
            if (!q->isEditing()) q->edit();
            q->fieldByName("Km").setAsFloat(48210);
            break;
        case Scrittura::NuovaRiga:
            if (!q->isEditing()) {
                q->append();
                q->fieldByName("Cognome").setAsString("Bianchi");
            }
            break;
        case Scrittura::Modifica:
            if (!q->isEditing()) q->edit();
            q->fieldByName("Cognome").setAsString("Rossini");
            break;
        default:
            break;
        }
    }

    // The action; false, with the message, when refused.
    bool esegui(QString &messaggio)
    {
        scrivi();
        try {
            switch (tipo) {
            case Scrittura::Testata: {
                QString errore;
                const auto esito = documenti::salvaRighe(c, documenti::Documento::FatturaVendita, fattura, [&] {
                    if (q->post()) return true;
                    errore = q->lastError();
                    return false;
                });
                messaggio = errore;
                return esito.salvato;
            }
            case Scrittura::NuovoDocumento: {
                documenti::NuovoDocumento n;
                n.oggi = QDate(2026, 3, 16);
                fattura = documenti::nuovoDocumento(c, n).id;
                return true;
            }
            case Scrittura::NuovaRiga:
            case Scrittura::Modifica:
                if (q->post()) return true;
                messaggio = q->lastError();
                return false;
            case Scrittura::Eliminazione:
                q->deleteRecord();
                return true;
            case Scrittura::EliminaDocumento:
                return db::inTransaction(c, db::Letture::PerChiave, [&] {
                    return documenti::eliminaDocumento(c, documenti::tipoDocumento(documenti::Documento::FatturaVendita), fattura);
                }).eliminata;
            case Scrittura::Pagamento: {
                pagamenti::Pagamento p;
                p.data = QDate(2026, 4, 1);
                pagamento = pagamenti::paga(c, "POSTAZIONE1", p);
                return pagamento.eseguito;
            }
            }
        } catch (const db::DbError &e) {
            messaggio = e.message();
        }
        return false;
    }

    // What the server holds of it: the same before and after a write refused whole.
    QString stato(db::Connection &altra) const
    {
        return QStringList{altra.scalar("select count(*) from fattura").toString(),
                           altra.scalar("select sum(Km) from fattura").toString(),
                           altra.scalar("select count(*) from Clienti").toString(),
                           altra.scalar("select Cognome from Clienti where Id = 1").toString(),
                           altra.scalar("select count(*) from Clienti where Cognome = 'Bianchi'").toString()}
            .join(u'|');
    }

    // What it leaves when done, once.
    void verificaFatta(db::Connection &altra, const QString &prima) const
    {
        const QStringList p = prima.split(u'|');
        switch (tipo) {
        case Scrittura::Testata:
            QCOMPARE(altra.scalar("select Km from fattura where ID = :f", {{":f", fattura}}).toDouble(), 48210.0);
            break;
        case Scrittura::NuovoDocumento:
            QCOMPARE(altra.scalar("select count(*) from fattura").toInt(), p[0].toInt() + 1);
            break;
        case Scrittura::NuovaRiga:
            QCOMPARE(altra.scalar("select count(*) from Clienti where Cognome = 'Bianchi'").toInt(), 1);
            break;
        case Scrittura::Modifica:
            QCOMPARE(altra.scalar("select Cognome from Clienti where Id = 1").toString(), QString("Rossini"));
            break;
        case Scrittura::Eliminazione:
            QCOMPARE(altra.scalar("select count(*) from Clienti where Id = 1").toInt(), 0);
            break;
        case Scrittura::EliminaDocumento:
            QCOMPARE(altra.scalar("select count(*) from fattura where ID = :f", {{":f", fattura}}).toInt(), 0);
            break;
        case Scrittura::Pagamento:
            QCOMPARE(altra.scalar("select Pagato from FatturaScadenze where Id = :r", {{":r", cassa->rata}}).toInt(), 1);
            QCOMPARE(altra.scalar("select count(*) from finanzia where FatturaScadenze_Id = :r", {{":r", cassa->rata}}).toInt(), 1);
            QCOMPARE(altra.scalar("select count(*) from TempFatturaScadenzeCumulativo").toInt(), 0);
            break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Scrittura)

void TestCollegamentoPerso::scritturaSenzaRisposta_data()
{
    QTest::addColumn<Scrittura>("tipo");
    // The statement (a pattern of it, as prepared) sent just before the path goes silent.
    QTest::addColumn<QString>("istruzione");
    QTest::newRow("a document's header saved by its editor") << Scrittura::Testata << "^update \"?fattura\\b";
    QTest::newRow("a new document") << Scrittura::NuovoDocumento << "^insert into \"?fattura\\b";
    QTest::newRow("a single-table form's new row") << Scrittura::NuovaRiga << "^insert into \"?clienti\\b";
    QTest::newRow("a single-table form's edit") << Scrittura::Modifica << "^update \"?clienti\\b";
    QTest::newRow("a single-table form's delete") << Scrittura::Eliminazione << "^delete from \"?clienti\\b";
}

void TestCollegamentoPerso::scritturaSenzaRisposta()
{
    if (!suServer()) QSKIP("a file has no path to the server: runs as TestCollegamentoPerso.postgres");
    QFETCH(Scrittura, tipo);
    QFETCH(QString, istruzione);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo(), 3000);
    ScritturaFinestra s(*c, tipo);
    const QString prima = s.stato(d.conn());
    const qint64 pid = nativo(*c, "select pg_backend_pid()").toLongLong();
    // The statement goes out, then the path holds everything: its answer never comes back.
    QString messaggio;
    bool fatta = false, fermato = false;
    {
        const FermaAllIstruzione ferma(inoltro, istruzione);
        const Sentinella attesa; // no answer: refused within the bound
        fatta = s.esegui(messaggio);
        fermato = ferma.fermato();
    }
    QVERIFY2(fermato, "the action never sent the statement at which the path goes silent");
    QVERIFY2(!fatta, "the action was done through a path that forwarded nothing");
    QCOMPARE(messaggio, db::messaggioServerNonRisponde(3));
    // The path carries again with no action of the user: the statement reaches the server after
    // the refusal, inside a transaction whose client is gone, which the server rolls back.
    inoltro.riprendi();
    QVERIFY2(attendiFine(d.conn(), pid), "the server kept the silent workstation's link");
    QTest::qWait(300);
    QCOMPARE(s.stato(d.conn()), prima);
    if (QTest::currentTestFailed()) return;
    // "Nothing was saved" was true: the next try stores it, once.
    QVERIFY2(s.esegui(messaggio), qPrintable(messaggio));
    s.verificaFatta(d.conn(), prima);
}

void TestCollegamentoPerso::commitSenzaRispostaRiletto_data()
{
    QTest::addColumn<Scrittura>("tipo");
    QTest::addColumn<bool>("annulla");    // the user leaves the edit instead of saving again
    QTest::addColumn<bool>("altrove");    // another workstation then changes the same value
    QTest::newRow("a document's header: saved, said so") << Scrittura::Testata << false << false;
    QTest::newRow("a single-table form's edit: saved, said so") << Scrittura::Modifica << false << false;
    QTest::newRow("a single-table form's new row: saved once") << Scrittura::NuovaRiga << false << false;
    QTest::newRow("a new row left: kept, stored as it is") << Scrittura::NuovaRiga << true << false;
    QTest::newRow("an edit another workstation changed after it: a conflict, named") << Scrittura::Modifica << false << true;
    QTest::newRow("a single-table form's delete: done here, said so") << Scrittura::Eliminazione << false << false;
    QTest::newRow("a payment: registered here, said so") << Scrittura::Pagamento << false << false;
    QTest::newRow("a payment another workstation then undid: said so, nothing paid") << Scrittura::Pagamento << false << true;
    QTest::newRow("a document's delete: done here, said so") << Scrittura::EliminaDocumento << false << false;
}

void TestCollegamentoPerso::commitSenzaRispostaRiletto()
{
    if (!suServer()) QSKIP("a file has no path to the server: runs as TestCollegamentoPerso.postgres");
    QFETCH(Scrittura, tipo);
    QFETCH(bool, annulla);
    QFETCH(bool, altrove);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo(), 3000);
    ScritturaFinestra s(*c, tipo);
    // The payment undone afterwards pays all three instalments of the invoice.
    QList<qint64> tutte;
    if (tipo == Scrittura::Pagamento && altrove) {
        db::Query q(&d.conn());
        q.setSql("select Id from FatturaScadenze where Fattura_ID = :f order by Id");
        q.bind(":f", s.cassa->fattura);
        q.open();
        for (q.first(); !q.eof(); q.next()) tutte << q.field(0).asLargeInt();
        QCOMPARE(tutte.size(), 3);
        QCOMPARE(pagamenti::aggiungi(*c, "POSTAZIONE1", tutte), 2);
    }
    const QString prima = s.stato(d.conn());
    const qint64 pid = nativo(*c, "select pg_backend_pid()").toLongLong();
    // The COMMIT takes the server a moment (a deferred rule); while it runs the path goes silent:
    // the server stores the save and its answer is held.
    const QString tabella = tipo == Scrittura::Testata || tipo == Scrittura::EliminaDocumento ? "fattura" : tipo == Scrittura::Pagamento ? "FatturaScadenze" : "clienti";
    d.exec("create function lenta() returns trigger as $$ begin if current_setting('pella.lenta', true) is distinct from '1' "
           "then perform set_config('pella.lenta', '1', true); perform pg_sleep(1.5); end if; return null; end $$ "
           "language plpgsql");
    d.exec(QString("create constraint trigger lenta after insert or update or delete on %1 deferrable initially deferred for each row "
                   "execute function lenta()").arg(tabella));
    std::atomic<bool> fermato{false}, fine{false};
    const QString indirizzo = d.path();
    FiloDiProva guardia([&] {
        auto g = apri(indirizzo);
        while (!fine && !fermato) {
            if (g->scalar("select count(*) from pg_stat_activity where pid = :p and state = 'active' and query = 'COMMIT'",
                          {{":p", pid}}).toInt() > 0) {
                inoltro.ferma();
                fermato = true;
            }
            QThread::msleep(20);
        }
    }, [&] { fine = true; });
    QString messaggio;
    bool fatta = false;
    QString errore;
    {
        const Sentinella attesa; // the COMMIT unanswered within the bound
        errore = erroreDi([&] { fatta = s.esegui(messaggio); });
    }
    fine = true;
    guardia.join();
    QVERIFY2(guardia.errore().isEmpty(), qPrintable(guardia.errore()));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(fermato, "the path never went silent on the COMMIT");
    QVERIFY2(!fatta, "the save was answered");
    QCOMPARE(messaggio, db::messaggioEsitoIncerto());
    // The form keeps what the user typed, and knows the outcome is unknown.
    const bool post = tipo != Scrittura::Eliminazione && tipo != Scrittura::Pagamento && tipo != Scrittura::EliminaDocumento;
    if (post) {
        QVERIFY(s.q->isEditing());
        QVERIFY(s.q->esitoIncerto());
    }
    inoltro.riprendi();
    QVERIFY2(attendiFine(d.conn(), pid), "the server kept the silent workstation's link");
    d.exec("drop function lenta() cascade");
    // It was stored.
    s.verificaFatta(d.conn(), prima);
    if (QTest::currentTestFailed()) return;
    const QString salvato = s.stato(d.conn());
    if (tipo == Scrittura::Eliminazione) {
        // The row is still listed: the next edit of it is told the delete was this workstation's.
        QVERIFY(s.q->locate("Id", 1));
        s.q->edit();
        s.q->fieldByName("Cognome").setAsString("Rossini");
        QVERIFY(!s.q->post());
        QCOMPARE(s.q->lastError(), db::Query::messaggioEliminazioneEseguita());
        // And so is the delete pressed again, which leaves the row out of the list.
        s.q->deleteRecord();
        QVERIFY(s.q->eliminazioneRitrovata());
        QVERIFY(!s.q->locate("Id", 1));
        QCOMPARE(s.stato(d.conn()), salvato);
        return;
    }
    if (tipo == Scrittura::EliminaDocumento) {
        // The editor still open on it: its save is told the document was deleted here...
        const auto esito = documenti::salvaRighe(*c, documenti::Documento::FatturaVendita, s.fattura, [] { return true; });
        QVERIFY(esito.documentoMancante);
        QVERIFY(esito.eliminatoQui);
        QVERIFY(!documenti::messaggioDocumentoMancante(esito.eliminatoQui).contains("un'altra postazione"));
        // ... and the list's delete pressed again finds it done.
        QVERIFY(documenti::eliminazioneRitrovata(*c, "fattura", s.fattura));
        QCOMPARE(s.stato(d.conn()), salvato);
        return;
    }
    if (tipo == Scrittura::Pagamento && altrove) {
        const QString pagate = "select count(*) from FatturaScadenze where Fattura_ID = :f and Pagato = true";
        QCOMPARE(d.conn().scalar(pagate, {{":f", s.cassa->fattura}}).toInt(), 3);
        // Before "Paga" is pressed again, another workstation takes the three out of payment.
        preparaDati(d.conn(), "update FatturaScadenze set Pagato = false, DataPagamento = null where Fattura_ID = :f",
                    {{":f", s.cassa->fattura}});
        QVERIFY(!s.esegui(messaggio));
        QVERIFY(!s.pagamento.eseguito);
        QVERIFY(!s.pagamento.ritrovato);
        QCOMPARE(s.pagamento.pagamentoTolto, tutte);
        // The window's words: what the archive holds, no success.
        QCOMPARE(pagamenti::messaggioEsito(s.pagamento),
                 QString("Il collegamento con il server dell'archivio si era interrotto mentre il pagamento veniva registrato da "
                         "questa postazione: riletto l'archivio, quel pagamento era stato registrato, ma da allora le sue 3 scadenze "
                         "non risultano più pagate. Nessun pagamento è stato registrato ora: aggiornare l'elenco e scegliere di nuovo "
                         "le scadenze da pagare."));
        QCOMPARE(d.conn().scalar(pagate, {{":f", s.cassa->fattura}}).toInt(), 0);
        // Told once: the next try finds an empty selection, and says so.
        QVERIFY(!s.esegui(messaggio));
        QVERIFY(s.pagamento.nienteDaPagare);
        QVERIFY(s.pagamento.pagamentoTolto.isEmpty());
        QVERIFY(pagamenti::messaggioEsito(s.pagamento).startsWith("Non c'è nessuna scadenza da pagare"));
        QCOMPARE(d.conn().scalar(pagate, {{":f", s.cassa->fattura}}).toInt(), 0);
        return;
    }
    if (tipo == Scrittura::Pagamento) {
        // The next try finds the payment registered by this workstation: neither paid twice nor
        // refused as paid elsewhere.
        QVERIFY2(s.esegui(messaggio), qPrintable(messaggio));
        QVERIFY(s.pagamento.ritrovato);
        QVERIFY(s.pagamento.giaPagate.isEmpty());
        QCOMPARE(s.pagamento.scadenzePagate, QList<qint64>{s.cassa->rata});
        QCOMPARE(s.stato(d.conn()), salvato);
        s.verificaFatta(d.conn(), prima);
        return;
    }
    if (annulla) {
        // Left: the row read again is the one stored, kept, not dropped as never stored.
        s.q->cancel();
        QVERIFY(!s.q->isEditing());
        QVERIFY(s.q->salvataggioRitrovato());
        QCOMPARE(s.q->fieldByName("Cognome").asString(), QString("Bianchi"));
        QVERIFY(s.q->fieldByName("Id").asLargeInt() > 0);
        QCOMPARE(s.stato(d.conn()), salvato);
        return;
    }
    if (altrove) preparaDati(d.conn(), "update Clienti set Cognome = 'Verdi' where Id = 1");
    // The next save reads the row first.
    const bool ok = s.esegui(messaggio);
    if (altrove) {
        QVERIFY(!ok);
        QVERIFY(!s.q->salvataggioRitrovato());
        QCOMPARE(messaggio, db::Query::changedElsewhereMessage({s.q->fieldByName("Cognome").fieldName()}));
        QCOMPARE(d.conn().scalar("select Cognome from Clienti where Id = 1").toString(), QString("Verdi"));
        return;
    }
    QVERIFY2(ok, qPrintable(messaggio));
    QVERIFY(s.q->salvataggioRitrovato());
    QVERIFY(!s.q->esitoIncerto());
    QVERIFY(!s.q->isEditing());
    // Nothing written twice, and the next edit compares with what the table holds.
    QCOMPARE(s.stato(d.conn()), salvato);
    if (tipo == Scrittura::Modifica) {
        s.q->edit();
        s.q->fieldByName("Nome").setAsString("Mario");
        QVERIFY2(s.q->post(), qPrintable(s.q->lastError()));
        QVERIFY(!s.q->salvataggioRitrovato());
        QCOMPARE(d.conn().scalar("select Nome from Clienti where Id = 1").toString(), QString("Mario"));
    }
}

namespace {

// A user action of a service that stores one row of its own and what follows it.
enum class Servizio { AnnullaAppuntamento, TipoVeicolo, EnteSequestratore, CollegaPreventivo, CollegaFattura };

// A calendar entry just added, a vehicle type with a vehicle, an authority with a seizure, the
// quote of the seizure's plate and the invoice made from it.
void preparaServizi(db::Connection &c)
{
    preparaDati(c, "insert into Calendario (Id, Data, Note) values (5, #3/15/2026#, 'Appuntamento')");
    preparaDati(c, "insert into Veicoli (Id, Descrizione) values (3, 'Carro attrezzi')");
    preparaDati(c, "insert into Vetture (Targa, Veicolo_ID, VeicoloDesc) values ('AB123CD', 3, 'Carro attrezzi')");
    preparaDati(c, "insert into EntiSequestratori (Id, Descrizione) values (4, 'Polizia')");
    preparaDati(c, "insert into Sequestri (Id, Numero, Data, EnteSequestratore_Id, EnteSequestratore, AutoTarga) values "
                   "(6, 1, #3/1/2026#, 4, 'Polizia', 'ZZ999ZZ')");
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Targa1) values (8, 15, #2/3/2026#, 'ZZ999ZZ')");
    preparaDati(c, "insert into fattura (ID, Num, Data, FattNota, Carico, Sequestro_ID) values (9, 7, #3/2/2026#, false, false, 6)");
    c.engine().keysFollowRows();
}

// What the five actions could change.
QString statoServizi(db::Connection &c)
{
    QStringList parti;
    for (const char *sql : {"select count(*) from Calendario where Id = 5", "select Descrizione from Veicoli where Id = 3",
                            "select VeicoloDesc from Vetture where Targa = 'AB123CD'", "select Descrizione from EntiSequestratori where Id = 4",
                            "select EnteSequestratore from Sequestri where Id = 6", "select Note from Sequestri where Id = 6",
                            "select Preventivo_Id from Sequestri where Id = 6", "select Fattura_Id from Sequestri where Id = 6",
                            "select Fatturato from Sequestri where Id = 6"})
        parti << c.scalar(QString::fromLatin1(sql)).toString();
    return parti.join(u'|');
}

// One row of `tabella` put in edit with `colonna` changed, posted by the service as its form's
// post: the row's id, or nothing when refused.
struct RigaDelModulo {
    db::Query q;
    qint64 id;
    RigaDelModulo(db::Connection &c, const QString &tabella, qint64 riga, const QString &colonna, const QString &valore)
        : q(&c), id(riga)
    {
        q.setSql("select * from " + tabella + " where Id = :id");
        q.bind(":id", riga);
        q.open();
        q.edit();
        q.fieldByName(colonna).setAsString(valore);
    }
    std::optional<qint64> posta() { return q.post() ? std::optional<qint64>(id) : std::nullopt; }
};

// The action as its form calls the service; throws DbError when refused.
void eseguiServizio(db::Connection &c, Servizio s)
{
    switch (s) {
    case Servizio::AnnullaAppuntamento:
        calendario::elimina(c, 5);
        return;
    case Servizio::TipoVeicolo: {
        RigaDelModulo r(c, "Veicoli", 3, "Descrizione", "Autogru");
        if (!anagrafiche::salvaTipoVeicolo(c, [&] { return r.posta(); }, true)) throw db::DbError(r.q.lastError());
        return;
    }
    case Servizio::EnteSequestratore: {
        RigaDelModulo r(c, "EntiSequestratori", 4, "Descrizione", "Carabinieri");
        if (!anagrafiche::salvaEnteSequestratore(c, [&] { return r.posta(); })) throw db::DbError(r.q.lastError());
        return;
    }
    case Servizio::CollegaPreventivo:
    case Servizio::CollegaFattura: {
        RigaDelModulo r(c, "Sequestri", 6, "Note", "in deposito");
        const auto tipo = s == Servizio::CollegaPreventivo ? sequestri::Collegamento::Preventivo : sequestri::Collegamento::Fattura;
        if (!sequestri::salvaECollega(c, tipo, 6, [&] { return r.posta().has_value(); }).salvato)
            throw db::DbError(r.q.lastError());
        return;
    }
    }
}

// What the done action left, once and whole.
void verificaServizio(db::Connection &c, Servizio s)
{
    switch (s) {
    case Servizio::AnnullaAppuntamento:
        QCOMPARE(c.scalar("select count(*) from Calendario where Id = 5").toInt(), 0);
        break;
    case Servizio::TipoVeicolo:
        QCOMPARE(c.scalar("select Descrizione from Veicoli where Id = 3").toString(), QString("Autogru"));
        QCOMPARE(c.scalar("select VeicoloDesc from Vetture where Targa = 'AB123CD'").toString(), QString("Autogru"));
        break;
    case Servizio::EnteSequestratore:
        QCOMPARE(c.scalar("select Descrizione from EntiSequestratori where Id = 4").toString(), QString("Carabinieri"));
        QCOMPARE(c.scalar("select EnteSequestratore from Sequestri where Id = 6").toString(), QString("Carabinieri"));
        break;
    case Servizio::CollegaPreventivo:
        QCOMPARE(c.scalar("select Note from Sequestri where Id = 6").toString(), QString("in deposito"));
        QCOMPARE(c.scalar("select Preventivo_Id from Sequestri where Id = 6").toInt(), 8);
        break;
    case Servizio::CollegaFattura:
        QCOMPARE(c.scalar("select Note from Sequestri where Id = 6").toString(), QString("in deposito"));
        QCOMPARE(c.scalar("select Fattura_Id from Sequestri where Id = 6").toInt(), 9);
        QCOMPARE(c.scalar("select Fatturato from Sequestri where Id = 6").toInt(), 1);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Servizio)

void TestCollegamentoPerso::servizioSenzaRisposta_data()
{
    QTest::addColumn<Servizio>("servizio");
    // The statement (a pattern of it, as prepared) sent just before the path goes silent.
    QTest::addColumn<QString>("istruzione");
    QTest::newRow("a calendar entry's \"Annulla\"") << Servizio::AnnullaAppuntamento << "^delete from \"?calendario\\b";
    QTest::newRow("a vehicle type saved: its vehicles' copy") << Servizio::TipoVeicolo << "^update \"?vetture\\b";
    QTest::newRow("an authority saved: its seizures' copy") << Servizio::EnteSequestratore << "^update \"?sequestri\\b";
    QTest::newRow("a seizure's quote linked") << Servizio::CollegaPreventivo << "^update \"?sequestri\"? set \"?preventivo_id";
    QTest::newRow("a seizure's invoice linked") << Servizio::CollegaFattura << "^update \"?sequestri\"? set \"?fattura_id";
}

void TestCollegamentoPerso::servizioSenzaRisposta()
{
    if (!suServer()) QSKIP("a file has no path to the server: runs as TestCollegamentoPerso.postgres");
    QFETCH(Servizio, servizio);
    QFETCH(QString, istruzione);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaServizi(d.conn());
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo(), 3000);
    const QString prima = statoServizi(d.conn());
    const qint64 pid = nativo(*c, "select pg_backend_pid()").toLongLong();
    std::optional<db::DbError> errore;
    bool fermato = false;
    {
        const FermaAllIstruzione ferma(inoltro, istruzione);
        try {
            const Sentinella attesa; // no answer: refused within the bound
            eseguiServizio(*c, servizio);
        } catch (const db::DbError &e) {
            errore = e;
        }
        fermato = ferma.fermato();
    }
    QVERIFY2(fermato, "the action never sent the statement at which the path goes silent");
    QVERIFY2(errore, "the action was done through a path that forwarded nothing");
    verificaRifiuto(*errore, db::messaggioServerNonRisponde(3));
    // The path carries again: the statement reaches the server inside a transaction whose client
    // is gone, which the server rolls back; "nothing was saved" was true.
    inoltro.riprendi();
    QVERIFY2(attendiFine(d.conn(), pid), "the server kept the silent workstation's link");
    QTest::qWait(300);
    QCOMPARE(statoServizi(d.conn()), prima);
    if (QTest::currentTestFailed()) return;
    // The next try stores it, once and whole.
    eseguiServizio(*c, servizio);
    verificaServizio(d.conn(), servizio);
}

void TestCollegamentoPerso::unaReteSola_data()
{
    QTest::addColumn<int>("spenta"); // the net turned off (db::Rete)
    QTest::newRow("the check of the link alone") << int(db::Rete::RiletturaSuNuovoCollegamento);
    QTest::newRow("the read's second run alone") << int(db::Rete::ControlloCollegamento);
}

void TestCollegamentoPerso::unaReteSola()
{
    if (!suServer()) QSKIP("a file has no link to lose: runs as TestCollegamentoPerso.postgres");
    QFETCH(int, spenta);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    auto c = apri(d.path());
    Postazione p(*c);
    // The other net alone, for this row only.
    const db::Rete rete = db::Rete(spenta);
    const bool primaSpenta = db::disattivaRete(rete, true);
    const auto ripristina = qScopeGuard([&] { db::disattivaRete(rete, primaSpenta); });
    // Another connection ends this workstation's backend, and waits until it is gone.
    auto altra = apri(d.path());
    const qint64 pid = nativo(*c, "select pg_backend_pid()").toLongLong();
    QVERIFY(nativo(*altra, QString("select pg_terminate_backend(%1, 5000)").arg(pid)).toBool());
    // The first action after it, a read, is done unseen on a new link.
    try {
        const Sentinella attesa; // the link found gone
        p.esegui(Azione::Lista);
    } catch (const db::DbError &e) {
        QFAIL(qPrintable("the first read after the backend ended was refused: " + e.message()));
    }
    QVERIFY(nativo(*c, "select pg_backend_pid()").toLongLong() != pid);
    verificaSessione(*c);
}

void TestCollegamentoPerso::serverPieno()
{
    // A server of the test's own that answers every connection as a full one does (SQLSTATE
    // 53300), in the server's protocol: no encryption, then the error.
    const int ascolto = socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(ascolto >= 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(bind(ascolto, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
    QVERIFY(listen(ascolto, 4) == 0);
    socklen_t l = sizeof a;
    getsockname(ascolto, reinterpret_cast<sockaddr *>(&a), &l);
    const int porta = ntohs(a.sin_port);
    std::atomic<bool> fine{false};
    FiloDiProva server([&] {
        while (!fine) {
            pollfd p{ascolto, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int s = accept(ascolto, nullptr, nullptr);
            if (s < 0) continue;
            for (;;) {
                unsigned char testa[8];
                if (recv(s, testa, 8, MSG_WAITALL) != 8) break;
                const quint32 lunghezza = (quint32(testa[0]) << 24) | (quint32(testa[1]) << 16) | (quint32(testa[2]) << 8) | testa[3];
                const quint32 codice = (quint32(testa[4]) << 24) | (quint32(testa[5]) << 16) | (quint32(testa[6]) << 8) | testa[7];
                QByteArray resto(int(lunghezza > 8 ? lunghezza - 8 : 0), '\0');
                if (!resto.isEmpty() && recv(s, resto.data(), size_t(resto.size()), MSG_WAITALL) != resto.size()) break;
                if (codice == 80877103 || codice == 80877104) { // SSL or GSS encryption asked: no
                    send(s, "N", 1, MSG_NOSIGNAL);
                    continue;
                }
                QByteArray campi("SFATAL");
                campi += '\0';
                campi += "VFATAL";
                campi += '\0';
                campi += "C53300";
                campi += '\0';
                campi += "Msorry, too many clients already";
                campi += '\0';
                campi += '\0';
                QByteArray errore("E");
                const quint32 n = quint32(campi.size() + 4);
                errore += char(n >> 24);
                errore += char(n >> 16);
                errore += char(n >> 8);
                errore += char(n);
                errore += campi;
                send(s, errore.constData(), size_t(errore.size()), MSG_NOSIGNAL);
                break;
            }
            close(s);
        }
    }, [&] { fine = true; });
    db::Connection c;
    bool aperto = false;
    {
        const Sentinella attesa; // the server's refusal, read at once
        aperto = c.open(QString("host=127.0.0.1 port=%1 dbname=archivio user=ufficio connect_timeout=5").arg(porta));
    }
    fine = true;
    server.join();
    close(ascolto);
    QVERIFY(!aperto);
    // The server is full, not the address or the password wrong.
    QCOMPARE(c.error(), db::messaggioServerPieno());
}

void TestCollegamentoPerso::passaggioDAnnoAttendePiuALungo()
{
    if (!suServer()) QSKIP("a file has no server to wait for: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "insert into finanzia (Data, Operazione, Storico) values (#6/1/2025#, 'vecchia', false)");
    auto c = apri(d.path(), 2000);
    // Every update of the cash book takes the server longer than an action's bound.
    d.exec("create function lenta() returns trigger as $$ begin perform pg_sleep(3); return null; end $$ language plpgsql");
    d.exec("create trigger lenta after update on finanzia for each statement execute function lenta()");
    // The roll-over waits on its own longer bound: done.
    try {
        storico::aggiorna(*c, QDate(2026, 3, 1));
    } catch (const db::DbError &e) {
        QFAIL(qPrintable("the roll-over was cut by an action's bound: " + e.message()));
    }
    QCOMPARE(d.scalar("select Storico from finanzia where Operazione = 'vecchia'").toInt(), 1);
    // After it, an action's bound again: the same wait is refused.
    QCOMPARE(c->engine().attesaServer().risposta, 2000);
    try {
        const Sentinella attesa; // refused within the action's bound
        preparaDati(*c, "update finanzia set Operazione = 'nuova' where Operazione = 'vecchia'");
        QFAIL("an action waited past its bound");
    } catch (const db::DbError &e) {
        verificaRifiuto(e, db::messaggioServerNonRisponde(2));
    }
    d.exec("drop function lenta() cascade");
    QCOMPARE(d.scalar("select count(*) from finanzia where Operazione = 'nuova'").toInt(), 0);
}

namespace {

// Another workstation's new invoice with one row: its id.
qint64 fatturaAltrove(db::Connection &b)
{
    documenti::NuovoDocumento n;
    n.oggi = QDate(2026, 3, 16);
    const qint64 id = documenti::nuovoDocumento(b, n).id;
    const auto esito = documenti::salvaRighe(b, documenti::Documento::FatturaVendita, id, [&] {
        preparaDati(b, "update fattura set Cliente_ID = 1, ModPagamento_Id = 7 where ID = :id", {{":id", id}});
        preparaDati(b, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                  "TotaleImponibile, ValoreTotale, Descrizione) values (:id, 1, 'N', 1, 80, 0, 22, 80, 97.6, 'Soccorso')",
                  {{":id", id}});
        return true;
    });
    if (!esito.salvato) throw db::DbError("the other workstation's rows were not saved");
    return id;
}

} // namespace

void TestCollegamentoPerso::transazioneLasciataAperta()
{
    if (!suServer()) QSKIP("a file has no server to hold a transaction: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo());
    db::AttesaServer attesa = c->engine().attesaServer();
    attesa.transazioneInattiva = 2000; // a short bound for the test
    c->engine().setAttesaServer(attesa);
    Postazione p(*c);
    const qint64 pid = nativo(*c, "select pg_backend_pid()").toLongLong();
    const auto vivo = [&] { return d.conn().scalar("select count(*) from pg_stat_activity where pid = :p", {{":p", pid}}).toInt() > 0; };
    db::Connection &b = d.conn();
    QList<qint64> altrove;
    bool finita = false;
    std::optional<db::DbError> errore;
    // The save's end: its COMMIT on the link the server ended, refused at once.
    std::optional<Sentinella> fine;
    try {
        // In the middle of a save, having written a row and taken the numbering, the
        // workstation's path goes silent; meanwhile another workstation makes an invoice (it
        // needs that numbering), and the server ends the silent one's transaction.
        documenti::salvaRighe(*c, documenti::Documento::FatturaVendita, p.fattura, [&] {
            preparaDati(*c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                       "TotaleImponibile, ValoreTotale, Descrizione) values (:id, 2, 'N', 1, 50, 0, 22, 50, 61, 'Deposito')",
                       {{":id", p.fattura}});
            c->lockForNumbering("fattura");
            inoltro.ferma();
            {
                // It waits for the numbering until the server ends the silent transaction.
                const Sentinella attesa;
                altrove << fatturaAltrove(b);
            }
            for (int i = 0; i < 600 && vivo(); ++i) QTest::qWait(50);
            finita = !vivo();
            inoltro.riprendi();
            fine.emplace();
            return true;
        });
    } catch (const db::DbError &e) {
        errore = e;
    }
    fine.reset();
    QVERIFY2(finita, "the server kept the silent workstation's transaction open");
    // The workstation that comes back finds its link gone: refused in Italian, nothing kept.
    QVERIFY2(errore, "the save went on after its transaction was ended");
    // The server's reason reaches the workstation or not as the path gives its last words before
    // the link closes: told as a link lost, or as the server hearing nothing from it, never as a
    // stop of the workstation's own.
    verificaRifiuto(*errore, errore->message() == db::messaggioPostazioneSenzaNotizie(false)
                                 ? db::messaggioPostazioneSenzaNotizie(false)
                                 : db::messaggioServerIrraggiungibile());
    QCOMPARE(b.scalar("select count(*) from fattdett where NumFatt = :f", {{":f", p.fattura}}).toInt(), 1);
    // The other workstation worked meanwhile and works after: its rows, numbers in sequence.
    altrove << fatturaAltrove(b);
    const int numero = b.scalar("select Num from fattura where ID = :f", {{":f", p.fattura}}).toInt();
    for (int i = 0; i < altrove.size(); ++i) {
        QCOMPARE(b.scalar("select Num from fattura where ID = :f", {{":f", altrove[i]}}).toInt(), numero + 1 + i);
        QCOMPARE(b.scalar("select count(*) from fattdett where NumFatt = :f", {{":f", altrove[i]}}).toInt(), 1);
        QCOMPARE(b.scalar("select TotImponibile from fattura where ID = :f", {{":f", altrove[i]}}).toDouble(), 80.0);
    }
    // Its next action opens the link again and is done.
    {
        const Sentinella attesa;
        p.esegui(Azione::Salvataggio);
    }
    p.verificaFatta(Azione::Salvataggio, b);
    verificaSessione(*c);
}

void TestCollegamentoPerso::pagamentoDopoUnSilenzioDelCollegamento_data()
{
    QTest::addColumn<bool>("annullamento"); // silent at the rollback (else at the cancelled statement)
    QTest::addColumn<int>("risposta");      // a statement's answer awaited at most (ms)
    QTest::addColumn<int>("ripetizioni");   // conflicts run again for (ms)
    QTest::addColumn<int>("silenzio");      // the link silent for (ms)
    // Answered after 4 s, within the answer's bound, past the conflicts'.
    QTest::newRow("the cancelled statement's answer held") << false << 30000 << 3000 << 4000;
    // Given up at the answer's bound (the link dropped, the rollback's failure swallowed), past
    // the conflicts' bound too: the next attempt opens the link again once it carries.
    QTest::newRow("the rollback left unanswered") << true << 4000 << 3500 << 4300;
}

void TestCollegamentoPerso::pagamentoDopoUnSilenzioDelCollegamento()
{
    QFETCH(bool, annullamento);
    QFETCH(int, risposta);
    QFETCH(int, ripetizioni);
    QFETCH(int, silenzio);
    if (!suServer()) QSKIP("a file has no link to go silent: runs as TestCollegamentoPerso.postgres");
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    prepara(d.conn());
    Inoltro inoltro(d.path());
    auto c = apri(inoltro.indirizzo(), risposta);
    db::AttesaServer attesa = c->engine().attesaServer();
    attesa.ripetizioni = ripetizioni;
    c->engine().setAttesaServer(attesa);
    Postazione p(*c);
    db::Connection &b = d.conn();
    // At each of its first two attempts the payment takes the invoice's header just after the
    // other workstation changed it (the server cancels the payment); at the first, the link goes
    // silent as that statement goes out, or as its rollback does.
    int tentativi = 0;
    bool dentro = false;
    std::thread ripresa;
    const auto ferma = [&] {
        inoltro.ferma();
        ripresa = std::thread([&inoltro, silenzio] {
            std::this_thread::sleep_for(std::chrono::milliseconds(silenzio));
            inoltro.riprendi();
        });
    };
    const db::OsservatoreIstruzioni prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (dentro || !sql.contains("from fattura where", Qt::CaseInsensitive) || !sql.contains("for update", Qt::CaseInsensitive))
            return;
        dentro = true;
        const auto fuori = qScopeGuard([&] { dentro = false; });
        if (++tentativi > 2) return;
        preparaDati(b, "update fattura set Note = :n where ID = :id", {{":n", QString("Altrove %1").arg(tentativi)}, {":id", p.fattura}});
        if (tentativi > 1) return;
        // Undos run just before the ROLLBACK goes out.
        if (annullamento) c->onRollback(ferma);
        else ferma();
    });
    const auto ripristina = qScopeGuard([&] {
        db::osservaIstruzioni(prima);
        if (ripresa.joinable()) ripresa.join();
    });
    QString errore;
    {
        // It counts the payment's own attempts: the mode's rolled-back whole run would be one
        // more, its statement's silence a wait for a held row.
        const PrimiTentativiAnnullati unaVolta(false);
        const Sentinella attesa;
        errore = erroreDi([&] { p.esegui(Azione::Pagamento); });
    }
    QVERIFY2(errore.isEmpty(), qPrintable(QStringLiteral("given up after %1 attempts: ").arg(tentativi) + errore));
    QCOMPARE(tentativi, 3);
    p.verificaFatta(Azione::Pagamento, b);
    QCOMPARE(b.scalar("select Note from fattura where ID = :id", {{":id", p.fattura}}).toString(), QString("Altrove 2"));
}

void TestCollegamentoPerso::erroriDelServerInItaliano_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QString>("parolaDelServer"); // in the detail for the log, never in the message
    const QString gia = "Il valore è già presente nell'archivio e non può essere ripetuto (un numero o un codice già usato): "
                        "nulla è stato salvato. Cambiarlo e riprovare.";
    const QString collegato = "Il dato è collegato ad altri dati dell'archivio: non si può eliminare un dato ancora nominato "
                              "altrove, né nominarne uno che non esiste. Nulla è stato salvato: controllare i collegamenti e "
                              "riprovare.";
    QTest::newRow("a number already used") << "insert into regole (n) values (1)" << gia << "duplicate";
    QTest::newRow("a record still named elsewhere") << "delete from regole" << collegato << "violates";
    QTest::newRow("a record that does not exist") << "insert into figli (r) values (5)" << collegato << "violates";
    QTest::newRow("a required value missing") << "insert into regole (n) values (null)"
                                              << "Manca un dato obbligatorio: nulla è stato salvato. Inserirlo e riprovare."
                                              << "null value";
    QTest::newRow("a value out of bounds") << "insert into regole (n) values (-1)"
                                           << "Un valore è fuori dai limiti che l'archivio ammette per quel dato: nulla è "
                                              "stato salvato. Correggerlo e riprovare."
                                           << "check constraint";
    QTest::newRow("out of shared memory") << "select raise_53200()"
                                          << "Il server dell'archivio è sovraccarico in questo momento: l'operazione è stata "
                                             "annullata e nulla è stato salvato. Riprovare tra qualche istante; se si ripete, "
                                             "avvisare chi gestisce il server."
                                          << "shared memory";
    QTest::newRow("a failure of no known class") << "update regole set n = n / 0"
                                                 << "Il server dell'archivio non ha potuto eseguire l'operazione (codice "
                                                    "22012): nulla è stato salvato. Riprovare; se si ripete, annotare il "
                                                    "codice e avvisare chi gestisce il server."
                                                 << "division by zero";
}

void TestCollegamentoPerso::erroriDelServerInItaliano()
{
    if (!suServer()) QSKIP("the server's refusals: runs as TestCollegamentoPerso.postgres");
    QFETCH(QString, sql);
    QFETCH(QString, frase);
    QFETCH(QString, parolaDelServer);
    CoreSeams seams;
    TestDatabase d;
    d.exec("create table regole (n integer unique not null check (n > 0))");
    d.exec("create table figli (r integer references regole (n))");
    d.exec("insert into regole values (1); insert into figli values (1)");
    d.exec("create function raise_53200() returns integer language plpgsql as $$ begin "
           "raise exception 'out of shared memory' using errcode = '53200'; end $$");
    // Both ways a statement reaches the server: prepared with its values, and as a script.
    for (int modo = 0; modo < 2; ++modo) {
        try {
            if (modo == 0) {
                // As the program writes: inside a transaction.
                db::Transaction t(d.conn());
                d.conn().engine().prepare(sql)->step();
            } else {
                d.conn().executeNative(sql);
            }
            QFAIL("the server did not refuse the statement");
        } catch (const db::DbError &e) {
            QCOMPARE(e.message(), frase);
            QVERIFY2(e.detail().contains(parolaDelServer), qPrintable(e.detail()));
            for (const char *inglese : {"violates", "duplicate", "constraint", "null value", "memory", "division", "ERROR", "key"})
                QVERIFY2(!e.message().contains(QLatin1String(inglese)), qPrintable(e.message()));
        }
        // Nothing of it stayed.
        QCOMPARE(d.scalar("select count(*) from regole").toInt(), 1);
        QCOMPARE(d.scalar("select count(*) from figli").toInt(), 1);
        QCOMPARE(d.scalar("select min(n) from regole").toInt(), 1);
    }
}

#include "moc_tst_collegamento.cpp"
