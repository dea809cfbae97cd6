#include "tst_postazioni.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/PianiIstruzioni.h"
#include "support/TestSupport.h"
#include "db/DataSource.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/EditingHelper.h"

#include <QDialog>
#include <QFormLayout>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace testing_support;

namespace {

std::unique_ptr<Seams> g_seamsPostazioni;
std::unique_ptr<TestDatabase> g_dbPostazioni;
std::unique_ptr<db::Connection> g_other; // the second workstation, on the same file

db::Connection &prima() { return g_dbPostazioni->conn(); }
db::Connection &seconda() { return *g_other; }

std::unique_ptr<db::Query> leggi(db::Connection &c, int id)
{
    auto q = std::make_unique<db::Query>(&c);
    q->setSql("select * from Clienti where Id = :id");
    q->bind(":id", id);
    q->open();
    return q;
}

QVariant valore(const char *column, int id)
{
    return prima().scalar(QString("select %1 from Clienti where Id = :id").arg(column), {{":id", id}});
}

// What the program writes to its log (standard error) while it lives.
QStringList g_registro;
std::mutex g_registroMutex;


// A program on a free port of 127.0.0.1 answering every link as `modo` says, on a thread of its
// own until it is destroyed: another kind of server where the archive's address points, or a
// PostgreSQL server's first answers, as the protocol has them, down to a refusal.
class AltroServer {
public:
    enum class Modo {
        Saluta,           // speaks first, as an SSH server greets
        RispondeHttp,     // answers what it was sent, as a web server does
        RifiutaArchivio,  // PostgreSQL: no such database
        ChiedePassword,   // PostgreSQL: a password asked
        RifiutaPassword   // PostgreSQL: the password given refused
    };

    explicit AltroServer(Modo modo) : m_modo(modo)
    {
        m_ascolto = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        if (m_ascolto < 0 || ::bind(m_ascolto, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_ascolto, 8) != 0
            || ::getsockname(m_ascolto, reinterpret_cast<sockaddr *>(&a), &l) != 0)
            throw std::runtime_error("no port for the other server");
        m_porta = ntohs(a.sin_port);
        m_filo = std::make_unique<FiloDiProva>([this](std::stop_token fermo) {
            while (!fermo.stop_requested()) {
                pollfd p{m_ascolto, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const int fd = ::accept4(m_ascolto, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                servi(fd);
                ::close(fd);
            }
        });
    }
    ~AltroServer()
    {
        m_filo.reset();
        ::close(m_ascolto);
    }
    int porta() const { return m_porta; }

private:
    // What the client sends within a second; empty when it closed or said nothing.
    static QByteArray leggi(int fd, int quanti)
    {
        QByteArray r;
        while (r.size() < quanti) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) break;
            char b[512];
            const ssize_t n = ::recv(fd, b, size_t(std::min<qsizetype>(quanti - r.size(), sizeof b)), 0);
            if (n <= 0) break;
            r.append(b, n);
        }
        return r;
    }
    static void scrivi(int fd, const QByteArray &b) { (void)!::send(fd, b.constData(), size_t(b.size()), MSG_NOSIGNAL); }
    static QByteArray intero(quint32 v)
    {
        const quint32 be = htonl(v);
        return QByteArray(reinterpret_cast<const char *>(&be), 4);
    }
    static QByteArray messaggio(char tipo, const QByteArray &corpo) { return tipo + intero(quint32(corpo.size() + 4)) + corpo; }
    static QByteArray errore(const char *codice, const char *testo)
    {
        return messaggio('E', QByteArray("SFATAL", 7) + QByteArray("VFATAL", 7) + 'C' + QByteArray(codice, qsizetype(std::strlen(codice) + 1))
                                  + 'M' + QByteArray(testo, qsizetype(std::strlen(testo) + 1)) + '\0');
    }

    void servi(int fd)
    {
        switch (m_modo) {
        case Modo::Saluta:
            scrivi(fd, "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
            leggi(fd, 1 << 20);
            return;
        case Modo::RispondeHttp:
            if (!leggi(fd, 1).isEmpty()) scrivi(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        default:
            break;
        }
        // PostgreSQL's start: requests for an encrypted link declined, then the startup message.
        for (;;) {
            const QByteArray lunghezza = leggi(fd, 4);
            if (lunghezza.size() < 4) return;
            const QByteArray corpo = leggi(fd, int(qFromBigEndian<quint32>(lunghezza.constData())) - 4);
            const quint32 codice = corpo.size() >= 4 ? qFromBigEndian<quint32>(corpo.constData()) : 0;
            if (codice == 80877103 || codice == 80877104) {
                scrivi(fd, "N");
                continue;
            }
            break;
        }
        if (m_modo == Modo::RifiutaArchivio) {
            scrivi(fd, errore("3D000", "database \"archivio\" does not exist"));
            return;
        }
        // A password in clear asked.
        scrivi(fd, messaggio('R', intero(3)));
        if (m_modo == Modo::RifiutaPassword && leggi(fd, 5).startsWith('p'))
            scrivi(fd, errore("28P01", "password authentication failed for user \"ufficio\""));
        leggi(fd, 1 << 20);
    }

    Modo m_modo;
    int m_ascolto = -1;
    int m_porta = 0;
    std::unique_ptr<FiloDiProva> m_filo;
};

} // namespace

void TestPostazioni::init()
{
    g_seamsPostazioni = std::make_unique<Seams>();
    g_dbPostazioni = std::make_unique<TestDatabase>(TestDatabase::Empty);
    g_dbPostazioni->exec("CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE UNOCASE, Citta TEXT COLLATE UNOCASE,"
               " Importo REAL, Data DATETIME, Annullato BOOLEAN NOT NULL DEFAULT 0, Numero INTEGER);"
               "INSERT INTO Clienti (Nome, Citta, Importo, Data, Numero) VALUES"
               " ('Rossi', 'Forlì', 0.1, '2026-01-10 00:00:00', NULL),"
               " ('Bianchi', 'Cesena', 200, NULL, 2),"
               " ('Verdi', 'Rimini', 7.25, '2026-03-01 08:00:00', 3);"
               "UPDATE Clienti SET Importo = Importo + 0.2 WHERE Id = 1;"); // 0.30000000000000004
    g_other = std::make_unique<db::Connection>();
    QVERIFY(g_other->open(g_dbPostazioni->path()));
}

void TestPostazioni::cleanup()
{
    g_other.reset();
    g_dbPostazioni.reset();
    g_seamsPostazioni.reset();
}

void TestPostazioni::secondPostOfSameRowFailsAndLosesNothing()
{
    auto a = leggi(prima(), 1);
    auto b = leggi(seconda(), 1);
    a->fieldByName("Nome").setAsString("Rossi Mario");
    QVERIFY2(a->post(), qPrintable(a->lastError()));

    b->fieldByName("Nome").setAsString("Rossi Giuseppe");
    b->fieldByName("Citta").setAsString("Cesenatico");
    QVERIFY(!b->post());
    // The value the other workstation changed is named; the one only this one changed is not.
    QCOMPARE(b->lastError(), db::Query::changedElsewhereMessage({b->fieldByName("Nome").fieldName()}));
    QVERIFY(b->lastError().contains("un'altra postazione"));
    // The first workstation's values are intact, nothing of the second's was written...
    QCOMPARE(valore("Nome", 1).toString(), QString("Rossi Mario"));
    QCOMPARE(valore("Citta", 1).toString(), QString("Forlì"));
    // ... and the second still has its edits on screen.
    QCOMPARE(b->state(), db::Query::State::Edit);
    QCOMPARE(b->fieldByName("Nome").asString(), QString("Rossi Giuseppe"));
    QCOMPARE(b->fieldByName("Citta").asString(), QString("Cesenatico"));

    // Read again, the second sees the first's change and can make its own.
    b->cancel();
    b->requery();
    QCOMPARE(b->fieldByName("Nome").asString(), QString("Rossi Mario"));
    b->fieldByName("Nome").setAsString("Rossi Giuseppe");
    QVERIFY2(b->post(), qPrintable(b->lastError()));
    QCOMPARE(valore("Nome", 1).toString(), QString("Rossi Giuseppe"));
    // The first, which read before that, is now the one refused.
    a->fieldByName("Nome").setAsString("Rossi Mario bis");
    QVERIFY(!a->post());
    QCOMPARE(valore("Nome", 1).toString(), QString("Rossi Giuseppe"));
}

void TestPostazioni::concurrentEdits_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("firstColumn");  // empty: the first workstation changes nothing
    QTest::addColumn<QVariant>("firstValue");
    QTest::addColumn<QString>("secondColumn");
    QTest::addColumn<QVariant>("secondValue");
    QTest::addColumn<bool>("secondPosts");
    const QVariant none;
    QTest::newRow("nobody else: real read back exactly") << 1 << "" << none << "Importo" << QVariant(5.5) << true;
    QTest::newRow("nobody else: null column") << 1 << "" << none << "Numero" << QVariant(9) << true;
    QTest::newRow("nobody else: date column") << 3 << "" << none << "Data" << QVariant(QDate(2026, 4, 1)) << true;
    QTest::newRow("nobody else: yes/no column") << 2 << "" << none << "Annullato" << QVariant(true) << true;
    QTest::newRow("other column changed: both kept") << 1 << "Citta" << QVariant("Bertinoro") << "Nome" << QVariant("R.") << true;
    QTest::newRow("same real column") << 1 << "Importo" << QVariant(0.3) << "Importo" << QVariant(1.0) << false;
    QTest::newRow("null filled in elsewhere") << 1 << "Numero" << QVariant(5) << "Numero" << QVariant(7) << false;
    QTest::newRow("emptied elsewhere") << 2 << "Numero" << QVariant() << "Numero" << QVariant(7) << false;
    QTest::newRow("only the case changed elsewhere") << 2 << "Nome" << QVariant("BIANCHI") << "Nome" << QVariant("Bianco")
                                                     << false;
    QTest::newRow("date changed elsewhere") << 3 << "Data" << QVariant(QDate(2026, 3, 2)) << "Data"
                                            << QVariant(QDate(2026, 5, 1)) << false;
}

void TestPostazioni::concurrentEdits()
{
    QFETCH(int, id);
    QFETCH(QString, firstColumn);
    QFETCH(QVariant, firstValue);
    QFETCH(QString, secondColumn);
    QFETCH(QVariant, secondValue);
    QFETCH(bool, secondPosts);
    auto b = leggi(seconda(), id);
    if (!firstColumn.isEmpty()) {
        auto a = leggi(prima(), id);
        a->fieldByName(firstColumn).setValue(firstValue);
        QVERIFY2(a->post(), qPrintable(a->lastError()));
    }
    const QVariant before = valore(qPrintable(secondColumn), id);
    b->fieldByName(secondColumn).setValue(secondValue);
    QCOMPARE(b->post(), secondPosts);
    auto after = leggi(prima(), id);
    if (secondPosts) {
        QCOMPARE(after->fieldByName(secondColumn).asString(), b->fieldByName(secondColumn).asString());
        if (!firstColumn.isEmpty()) QCOMPARE(after->fieldByName(firstColumn).value(), firstValue);
        // The row now holds what the table holds (the other's change too), so a further edit
        // of this workstation goes through.
        b->fieldByName(secondColumn).setValue(secondValue);
        b->fieldByName("Citta").setAsString("Altrove");
        QVERIFY2(b->post(), qPrintable(b->lastError()));
    } else {
        QCOMPARE(b->lastError(), db::Query::changedElsewhereMessage({b->fieldByName(secondColumn).fieldName()}));
        QCOMPARE(valore(qPrintable(secondColumn), id), before);
        QCOMPARE(b->state(), db::Query::State::Edit);
    }
}

void TestPostazioni::conflictNamesTheFormsCaption()
{
    // A form showing the row: its fields' labels are what the user knows the columns by.
    auto b = leggi(seconda(), 1);
    db::DataSource fonte(b.get());
    QDialog form;
    auto *campi = new QFormLayout(&form);
    auto *citta = new ui::DBEdit(&form);
    citta->setDataSource(&fonte);
    citta->setDataField("Citta");
    campi->addRow("Città:", citta);
    auto *annullato = new ui::DBCheckBox("&Annullato", &form);
    annullato->setDataSource(&fonte);
    annullato->setDataField("Annullato");
    campi->addRow(QString(), annullato);
    ui::EditingHelper::install(&form);
    auto a = leggi(prima(), 1);
    a->fieldByName("Citta").setAsString("Bertinoro");
    a->fieldByName("Annullato").setAsBoolean(true);
    QVERIFY2(a->post(), qPrintable(a->lastError()));
    b->fieldByName("Annullato").setAsBoolean(true);
    b->fieldByName("Citta").setAsString("Cesena");
    b->fieldByName("Nome").setAsString("Rossi Giuseppe");
    QVERIFY(!b->post());
    // Each named as its form shows it, whatever the engine's case; the one only this
    // workstation changed not at all.
    QCOMPARE(b->lastError(), db::Query::changedElsewhereMessage({"Città", "Annullato"}));
}

void TestPostazioni::rowDeletedElsewhere()
{
    auto b = leggi(seconda(), 2);
    auto a = leggi(prima(), 2);
    a->deleteRecord();
    b->fieldByName("Nome").setAsString("Bianchi srl");
    QVERIFY(!b->post());
    QVERIFY2(b->lastError().contains("non esiste più"), qPrintable(b->lastError()));
    QCOMPARE(b->fieldByName("Nome").asString(), QString("Bianchi srl"));
    QCOMPARE(prima().scalar("select count(*) from Clienti").toInt(), 2);
}

void TestPostazioni::refusedSaveAsksByKey_data()
{
    QTest::addColumn<QString>("altrove");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("changed elsewhere") << "update fattura set Note = 'altrove' where ID = :id"
                                       << db::Query::changedElsewhereMessage({QStringLiteral("Note")});
    QTest::newRow("deleted elsewhere") << "delete from fattura where ID = :id"
                                       << "Il record non esiste più nella tabella fattura: forse è stato eliminato da un'altra postazione";
}

// A save refused because another workstation changed or deleted the row asks, inside the action's
// key-reading transaction, whether the row is still there: by its key, on a table that grows
// (the run-wide guard plans it too).
void TestPostazioni::refusedSaveAsksByKey()
{
    QFETCH(QString, altrove);
    QFETCH(QString, messaggio);
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    preparaDati(d.conn(), "insert into fattura (Num, Data, Note) values (1, #3/2/2026#, 'prima')");
    const qint64 id = d.conn().scalar("select max(ID) from fattura").toLongLong();
    db::Query q(&d.conn());
    q.setSql("select * from fattura where ID = :id");
    q.bind(":id", id);
    q.open();
    preparaDati(altra, altrove, {{":id", id}});
    q.fieldByName("Note").setAsString("qui");
    IstruzioniOsservate osservate;
    bool salvata = true;
    db::inTransaction(d.conn(), db::Letture::PerChiave, [&] { salvata = q.post(); });
    osservate.ferma();
    QVERIFY(!salvata);
    // The server names its columns in lower case.
    QCOMPARE(q.lastError().toLower(), messaggio.toLower());
    QCOMPARE(q.state(), db::Query::State::Edit);
    const QStringList lette = osservate.istruzioni();
    QVERIFY2(std::any_of(lette.begin(), lette.end(), [](const QString &s) { return s.startsWith("SELECT ") && s.contains(" FROM "); }),
             qPrintable(lette.join("\n")));
    const QStringList intere = osservate.lettureIntere(d.conn(), tabelleCheCrescono());
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join("\n")));
}

void TestPostazioni::dynamicCursorSeesOtherWorkstations()
{
    db::Query lista(&seconda());
    lista.setSql("select * from Clienti order by Nome");
    lista.setDynamicCursor(true);
    lista.open();
    QVERIFY(lista.locate("Nome", "Rossi"));
    db::Query statica(&seconda());
    statica.setSql("select * from Clienti order by Nome");
    statica.open();

    preparaDati(prima(), "update Clienti set Nome = :nome where Id = 1", {{":nome", "Rossini"}});
    preparaDati(prima(), "insert into Clienti (Nome) values ('Amati')");

    QVERIFY(lista.rileggiSeDinamica());
    QCOMPARE(lista.recordCount(), 4);
    // Still on the same row, by its key, though its place in the order changed.
    QCOMPARE(lista.fieldByName("Id").asInteger(), 1);
    QCOMPARE(lista.fieldByName("Nome").asString(), QString("Rossini"));
    QCOMPARE(lista.recNo(), 3);

    QVERIFY(!statica.rileggiSeDinamica());
    QCOMPARE(statica.recordCount(), 3);

    // A row being edited is not thrown away by a re-read.
    lista.fieldByName("Citta").setAsString("Ravenna");
    QVERIFY(!lista.rileggiSeDinamica());
    QCOMPARE(lista.fieldByName("Citta").asString(), QString("Ravenna"));
    QVERIFY(lista.isEditing());
}

void TestPostazioni::addressChoosesTheEngine_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("error");
    // {dir}: the test's own temporary folder.
    QTest::newRow("file path") << "{dir}/altro.db" << true << false << "";
    QTest::newRow("file name with an equals sign") << "{dir}/host=x.db" << true << false << "";
    QTest::newRow("server that cannot be reached: keywords")
        << "host={dir} port=1 dbname=archivio connect_timeout=2" << false << true
        << "Impossibile collegarsi al server dell'archivio";
    QTest::newRow("server that cannot be reached: URI")
        << "postgresql://localhost:1/archivio?connect_timeout=2" << false << true
        << "Impossibile collegarsi al server dell'archivio";
}

void TestPostazioni::addressChoosesTheEngine()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QFETCH(bool, onServer);
    QFETCH(QString, error);
    address.replace("{dir}", g_dbPostazioni->folder());
    db::Connection c;
    QCOMPARE(c.open(address), opens);
    QCOMPARE(c.onServer(), onServer);
    QVERIFY2(error.isEmpty() ? c.error().isEmpty() : c.error().startsWith(error), qPrintable(c.error()));
    if (opens) QCOMPARE(c.scalar("select 1 + 1").toInt(), 2);
    // The workstation's own database is untouched by the other attempt and still answers.
    QCOMPARE(valore("Nome", 2).toString(), QString("Bianchi"));
}

void TestPostazioni::primoCollegamentoDiceCosaTrova_data()
{
    QTest::addColumn<QString>("address"); // {dir} the test's folder, {port} the other server's port
    QTest::addColumn<int>("altro");       // the other server's AltroServer::Modo, -1 none
    QTest::addColumn<QString>("trovato"); // what the refusal says was found there
    QTest::addColumn<bool>("password");   // with the password file's advice
    const QString nessuno = "non risponde nessun programma (nessun server è in ascolto su quella porta)";
    const QString altro = "risponde un programma che non è un server PostgreSQL (un altro servizio usa quella porta)";
    QTest::newRow("nothing at a local socket's folder") << "host={dir} port=1 dbname=archivio connect_timeout=2" << -1 << nessuno << false;
    QTest::newRow("nothing at a port") << "host=127.0.0.1 port=1 dbname=archivio connect_timeout=2" << -1 << nessuno << false;
    QTest::newRow("a program that speaks first")
        << "host=127.0.0.1 port={port} dbname=archivio connect_timeout=5" << int(AltroServer::Modo::Saluta) << altro << false;
    QTest::newRow("a program that answers in its own protocol")
        << "postgresql://127.0.0.1:{port}/archivio?connect_timeout=5" << int(AltroServer::Modo::RispondeHttp) << altro << false;
    QTest::newRow("a PostgreSQL server without that archive")
        << "host=127.0.0.1 port={port} dbname=archivio user=ufficio connect_timeout=5" << int(AltroServer::Modo::RifiutaArchivio)
        << "il server PostgreSQL all'indirizzo 127.0.0.1 (porta {port}) ha rifiutato il collegamento all'archivio \"archivio\" "
           "per l'utente \"ufficio\"" << false;
    QTest::newRow("a PostgreSQL server asking a password")
        << "host=127.0.0.1 port={port} dbname=archivio user=ufficio connect_timeout=5 passfile={dir}/nessuno"
        << int(AltroServer::Modo::ChiedePassword) << "chiede una password per l'utente \"ufficio\" e non ne è stata trovata nessuna"
        << true;
    QTest::newRow("a PostgreSQL server refusing the password")
        << "host=127.0.0.1 port={port} dbname=archivio user=ufficio password=Sbagliata9 connect_timeout=5"
        << int(AltroServer::Modo::RifiutaPassword) << "ha rifiutato la password dell'utente \"ufficio\"" << true;
}

// A first link that fails says what answered at the address, the password file's advice only
// where a server asked for a password: nothing listening, another kind of program on the port, a
// PostgreSQL server that refused the archive, or the password.
void TestPostazioni::primoCollegamentoDiceCosaTrova()
{
    QFETCH(QString, address);
    QFETCH(int, altro);
    QFETCH(QString, trovato);
    QFETCH(bool, password);
    std::optional<AltroServer> server;
    if (altro >= 0) server.emplace(AltroServer::Modo(altro));
    const QString porta = server ? QString::number(server->porta()) : QString();
    address.replace("{dir}", g_dbPostazioni->folder()).replace("{port}", porta);
    trovato.replace("{port}", porta);
    db::Connection c;
    QVERIFY(!c.open(address));
    QVERIFY2(c.error().startsWith("Impossibile collegarsi al server dell'archivio: "), qPrintable(c.error()));
    QVERIFY2(c.error().contains(trovato), qPrintable(c.error()));
    QVERIFY2(c.error().contains("~/.pgpass") == password, qPrintable(c.error()));
    QVERIFY2(!c.error().contains("Sbagliata9"), qPrintable(c.error()));
}

// An action whose COMMIT went unanswered is remembered for the next action on its record, on its
// own archive only: the same archive opened again (after a server that could not be reached, as
// "Lavora in Rete" goes back) still knows it; another archive opened on the connection does not,
// nor does the first when opened again after it (its record of that key may be another by then).
void TestPostazioni::unknownOutcomesBelongToTheirArchive()
{
    db::Connection c;
    QVERIFY(c.open(g_dbPostazioni->path()));
    // What a transaction does when its COMMIT is sent and left unanswered.
    const auto senzaRisposta = [&c] {
        c.setTransactionDepth(1);
        c.ricordaSeIncerto("pagamento", 7, 3);
        c.setTransactionDepth(0);
        c.rolledBack(0, true);
    };
    senzaRisposta();
    QCOMPARE(c.esitoIncerto("pagamento", 7), std::optional<QVariant>(3));
    QVERIFY(!c.open(QString("host=%1 port=1 dbname=archivio connect_timeout=2").arg(g_dbPostazioni->folder())));
    QVERIFY(c.open(g_dbPostazioni->path()));
    QCOMPARE(c.esitoIncerto("pagamento", 7), std::optional<QVariant>(3));
    TestDatabase altro(TestDatabase::Empty);
    QVERIFY(c.open(altro.path()));
    QVERIFY(!c.esitoIncerto("pagamento", 7));
    QVERIFY(c.open(g_dbPostazioni->path()));
    QVERIFY(!c.esitoIncerto("pagamento", 7));
    // Remembered again, on the archive in use.
    senzaRisposta();
    QVERIFY(c.esitoIncerto("pagamento", 7));
}

void TestPostazioni::passwordNeverShown_data()
{
    QTest::addColumn<QString>("address");    // {dir}: a folder with no server's socket in it
    QTest::addColumn<QString>("shown");      // the address as the message shows it
    QTest::addColumn<QStringList>("secrets"); // what must appear nowhere
    const QStringList segreto = {"Segreto42"};
    QTest::newRow("keyword") << "host={dir} port=1 dbname=archivio user=ufficio password=Segreto42"
                             << "host={dir} port=1 dbname=archivio user=ufficio password=***" << segreto;
    QTest::newRow("keyword first") << "password=Segreto42 host={dir} port=1 dbname=archivio"
                                   << "password=*** host={dir} port=1 dbname=archivio" << segreto;
    QTest::newRow("spaces around the equals sign") << "host={dir} port=1 password = Segreto42 dbname=archivio"
                                                   << "host={dir} port=1 password = *** dbname=archivio" << segreto;
    QTest::newRow("quoted, with a space and a quote") << "host={dir} port=1 password='Se greto\\'42' dbname=archivio"
                                                      << "host={dir} port=1 password=*** dbname=archivio"
                                                      << QStringList{"Se greto", "greto", "'42"};
    QTest::newRow("quote never closed") << "host={dir} port=1 dbname=archivio password='Segreto42"
                                        << "host={dir} port=1 dbname=archivio password=***" << segreto;
    // The library reads a second word as a keyword and names it in its words.
    QTest::newRow("unquoted with a space") << "host={dir} port=1 dbname=archivio password=Segreto Quarantadue"
                                           << "host={dir} port=1 dbname=archivio password=***"
                                           << QStringList{"Segreto", "Quarantadue"};
    QTest::newRow("URI") << "postgresql://ufficio:Segreto42@127.0.0.1:1/archivio?connect_timeout=2"
                         << "postgresql://ufficio:***@127.0.0.1:1/archivio?connect_timeout=2" << segreto;
    QTest::newRow("URI, percent-encoded") << "postgres://ufficio:Se%40greto%2F42@127.0.0.1:1/archivio"
                                          << "postgres://ufficio:***@127.0.0.1:1/archivio"
                                          << QStringList{"Se%40greto", "Se@greto", "greto%2F42", "greto/42"};
    QTest::newRow("URI parameter") << "postgresql://127.0.0.1:1/archivio?user=ufficio&password=Segreto42&connect_timeout=2"
                                   << "postgresql://127.0.0.1:1/archivio?user=ufficio&password=***&connect_timeout=2" << segreto;
    // Quoted, in every shape an address takes.
    QTest::newRow("quoted") << "host={dir} port=1 dbname=archivio user=ufficio password='Segreto42'"
                            << "host={dir} port=1 dbname=archivio user=ufficio password=***" << segreto;
    QTest::newRow("quoted, then another keyword") << "host={dir} port=1 password='Segreto42' dbname=archivio"
                                                  << "host={dir} port=1 password=*** dbname=archivio" << segreto;
    QTest::newRow("quoted, spaces around the equals sign") << "host={dir} port=1 password = 'Segreto42' dbname=archivio"
                                                           << "host={dir} port=1 password = *** dbname=archivio" << segreto;
    QTest::newRow("quoted, ending in an escaped backslash") << "host={dir} port=1 password='Segreto42\\\\' dbname=archivio"
                                                            << "host={dir} port=1 password=*** dbname=archivio" << segreto;
    QTest::newRow("quoted, escaped quotes inside") << "host={dir} port=1 password='\\'Segreto42\\'' dbname=archivio"
                                                   << "host={dir} port=1 password=*** dbname=archivio" << segreto;
    // "Lavora in Rete" quotes each field: a password typed into one is inside its value, its
    // quotes escaped; the library names the value in its words.
    QTest::newRow("typed into the server's field") << "host='{dir} password=\\'Segreto42\\'' port=1 dbname='archivio'"
                                                   << "host='{dir} password=***' port=1 dbname='archivio'" << segreto;
    QTest::newRow("typed into the server's field, unquoted") << "host='{dir} password=Segreto42' port=1 dbname='archivio'"
                                                             << "host='{dir} password=***' port=1 dbname='archivio'" << segreto;
    // Refused by the tests' server, which names the role or the database it does not know.
    QTest::newRow("refused: quoted, unknown user") << "host={host} port={port} dbname=postgres user=nessuno password='Segreto42'"
                                                   << "host={host} port={port} dbname=postgres user=nessuno password=***" << segreto;
    QTest::newRow("refused: typed into the user's field")
        << "host='{host}' port={port} dbname='postgres' user='nessuno password=\\'Segreto42\\'' connect_timeout=10"
        << "host='{host}' port={port} dbname='postgres' user='nessuno password=***' connect_timeout=10" << segreto;
    QTest::newRow("refused: typed into the database's field")
        << "host='{host}' port={port} dbname='nessuno password=\\'Se greto42\\'' user='{user}' connect_timeout=10"
        << "host='{host}' port={port} dbname='nessuno password=***' user='{user}' connect_timeout=10"
        << QStringList{"Se greto", "greto42"};
    QTest::newRow("URI, quoted") << "postgresql://ufficio:'Segreto42'@127.0.0.1:1/archivio?connect_timeout=2"
                                 << "postgresql://ufficio:***@127.0.0.1:1/archivio?connect_timeout=2" << segreto;
    QTest::newRow("URI parameter, quoted") << "postgresql://127.0.0.1:1/archivio?password='Segreto42'&connect_timeout=2"
                                           << "postgresql://127.0.0.1:1/archivio?password=***&connect_timeout=2" << segreto;
}

// A password written in a server's address appears neither in the message the user reads nor in
// the log: the address is shown with it masked, whatever way it was written.
void TestPostazioni::passwordNeverShown()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QFETCH(QStringList, secrets);
    address.replace("{dir}", g_dbPostazioni->folder());
    shown.replace("{dir}", g_dbPostazioni->folder());
    if (address.contains("{host}")) {
        const QString pg = qEnvironmentVariable("PELLA_PG");
        if (pg.isEmpty()) QSKIP("needs the tests' PostgreSQL server (PELLA_PG)");
        const db::ServerAddress server = db::parseServerAddress(pg);
        for (QString *t : {&address, &shown})
            t->replace("{host}", server.host).replace("{port}", QString::number(server.port)).replace("{user}", server.user);
    }
    {
        std::lock_guard lock(g_registroMutex);
        g_registro.clear();
    }
    const QtMessageHandler prima = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        std::lock_guard lock(g_registroMutex);
        g_registro << m;
    });
    db::Connection c;
    const bool aperto = c.open(address);
    qInstallMessageHandler(prima);
    QVERIFY(!aperto);
    QVERIFY(c.onServer());
    QString parole;
    const QString messaggio = db::messaggioApertura(address, c.error(), &parole);
    QCOMPARE(messaggio.section('\n', 0, 0), QString("Impossibile aprire il database %1:").arg(shown));
    QCOMPARE(db::indirizzoVisibile(address), shown);
    QString registro;
    {
        std::lock_guard lock(g_registroMutex);
        registro = g_registro.join('\n');
    }
    // The library's words reached the log, without the password.
    QVERIFY2(!registro.isEmpty(), "the failure should be logged");
    for (const QString &s : secrets)
        for (const QString &testo : {messaggio, parole, registro, db::senzaPassword(c.error(), address)})
            QVERIFY2(!testo.contains(s), qPrintable(s + " in: " + testo));
}

#include "moc_tst_postazioni.cpp"
