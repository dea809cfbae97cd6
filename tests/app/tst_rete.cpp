#include "tst_rete.h"

#include "Copia.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "data/SharedQueries.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/ViaggiServer.h"
#include "widgets/Seams.h"
#include "support/TestCore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <tuple>

using namespace testing_support;

namespace {

std::unique_ptr<QTemporaryDir> g_dirRete;
std::unique_ptr<Seams> g_seamsRete;

QString folderRete() { return g_dirRete->path(); }
QString defaultDbRete() { return QDir(folderRete()).filePath("archivio.db"); }
QString percorso() { return QDir(folderRete()).filePath("percorso.txt"); }
db::Connection &connRete() { return form_DB->Connessione; }

QString readFileRete(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

QStringList fields(const QString &address);

// The program started on its own database beside it, named "Sede locale".
void startRete()
{
    {
        db::Connection c;
        QVERIFY(c.open(defaultDbRete()));
        db::schema::ensureCurrent(c);
        preparaDati(c, "update ditta set RagSoc = 'Sede locale'");
    }
    CreaForms();
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(AvvioCompletato);
    QCOMPARE(Form1->Label1->text(), QString("Sede locale"));
}

// "Lavora in Rete" to the server at `address`, its form filled in and confirmed.
void lavoraSulServer(const QString &address)
{
    g_seamsRete->dialogs.queueChoice(1);
    g_seamsRete->dialogs.queueFields(fields(address));
    Form1->btnLavoraReteClick();
    QVERIFY(connRete().onServer());
}

// The program closed with "Esci" and started again on what percorso.txt names.
void esciERiavvia()
{
    Form1->btnEsciClick();
    QVERIFY(!connRete().isOpen());
    DistruggiForms();
    AvvioCompletato = false;
    RagioneSocialeDitta.clear();
    CreaForms();
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(AvvioCompletato);
}

copia::Esito copiaSulServer(const QString &address) { return copia::esegui({"pellavantoria-copia", defaultDbRete(), address}); }

// The four answers of the server's form for an address.
QStringList fields(const QString &address)
{
    const db::ServerAddress a = db::parseServerAddress(address);
    return {a.host, QString::number(a.port), a.database, a.user};
}

// The program and what it was started with still as before.
void unchanged()
{
    QCOMPARE(connRete().path(), defaultDbRete());
    QVERIFY(!connRete().onServer());
    QCOMPARE(readFileRete(percorso()), defaultDbRete() + "\n");
    QCOMPARE(PercorsoArchivio, defaultDbRete());
    QCOMPARE(Form1->Memo1->toPlainText(), defaultDbRete());
    QCOMPARE(Form1->Label1->text(), QString("Sede locale"));
    QVERIFY(form_DB->Table7->isActive());
    QCOMPARE(form_DB->TableOpzioni->recordCount(), 1);
}

} // namespace

void TestLavoraInRete::init()
{
    g_dirRete = std::make_unique<QTemporaryDir>();
    g_seamsRete = std::make_unique<Seams>(g_dirRete->path(), QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    QDir(folderRete()).mkpath("aiuto");
    QFile help(QDir(folderRete()).filePath("aiuto/index.html"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    AvvioCompletato = false;
    PercorsoArchivio.clear();
    RagioneSocialeDitta.clear();
}

void TestLavoraInRete::cleanup()
{
    DistruggiForms();
    QVERIFY2(g_seamsRete->dialogs.clean(), qPrintable(g_seamsRete->dialogs.report()));
    g_seamsRete.reset();
    g_dirRete.reset();
}

// A workstation's first start (which stores its grids' layouts) and its later starts send a
// fixed number of statements, on the server of round trips, within a bound: as many on an archive
// of ten documents as on one of a thousand.
void TestLavoraInRete::startUpRoundTripsDoNotGrowWithTheRows()
{
    // The statements of one start are counted: each action runs once.
    const PrimiTentativiAnnullati unaVolta(false);
    TestDatabase archivio(TestDatabase::WithSchema);
    {
        QFile f(percorso());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archivio.path().toUtf8() + '\n');
    }
    // Documents, cash-book rows and paid instalments of this year and, in history, of the last.
    const auto documenti = [&](int da, int a) {
        QStringList fatture, cassa, rate;
        for (int i = da; i < a; ++i) {
            const int giorno = i % 28 + 1;
            fatture << QString("(%1, false, #2/%2/2026#, false), (%1, false, #5/%2/2025#, true)").arg(i + 1).arg(giorno);
            cassa << QString("('x', #2/%1/2026#, false), ('y', #5/%1/2025#, true)").arg(giorno);
            rate << QString("(#3/%1/2026#, #2/%1/2026#, true)").arg(giorno);
        }
        preparaDati(archivio.conn(), "insert into fattura (Num, Carico, Data, Storico) values " + fatture.join(','));
        preparaDati(archivio.conn(), "insert into finanzia (Operazione, Data, Storico) values " + cassa.join(','));
        preparaDati(archivio.conn(), "insert into FatturaScadenze (DataScadenza, DataPagamento, Pagato) values " + rate.join(','));
    };
    // One start to the ready main window: the statements the engine ran, and the round trips.
    const auto avvio = [] {
        int istruzioni = 0;
        const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
        const qint64 viaggi = db::viaggiAlServer();
        AvvioCompletato = false;
        CreaForms();
        Form1->terminaApplicazione = [] {};
        Form1->FormActivate();
        db::osservaIstruzioni(prima);
        const bool completato = AvvioCompletato;
        DistruggiForms();
        return std::tuple{completato, istruzioni, db::viaggiAlServer() - viaggi};
    };
    documenti(0, 10);
    const auto primo = avvio();
    QVERIFY(std::get<0>(primo));
    QVERIFY(archivio.scalar("select count(*) from griglie where NomeComputer = 'POSTAZIONE1'").toInt() > 40);
    const auto dopo = avvio();
    QVERIFY(std::get<1>(dopo) > 0);
    documenti(10, 1000);
    QCOMPARE(avvio(), dopo);
    // Another workstation's first start on the larger archive.
    g_seamsRete->workstation.name = "POSTAZIONE2";
    QCOMPARE(avvio(), primo);
    QVERIFY(archivio.scalar("select count(*) from griglie where NomeComputer = 'POSTAZIONE2'").toInt() > 40);
    // A few more than the start sends now (30 statements, 42 round trips on the server): on the
    // server each is a wait of the link, at 5 ms each way under half a second in all.
    QVERIFY2(std::get<1>(primo) <= 33, qPrintable(QString::number(std::get<1>(primo))));
    if (suServer()) {
        QVERIFY2(std::get<2>(primo) <= 45, qPrintable(QString::number(std::get<2>(primo))));
        QVERIFY2(std::get<2>(dopo) <= 45, qPrintable(QString::number(std::get<2>(dopo))));
    } else {
        QCOMPARE(std::get<2>(primo), 0);
    }
}

void TestLavoraInRete::serverChosenAndOpenedAtNextStart()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestLavoraInRete.postgres");
    TestDatabase server(TestDatabase::WithSchema);
    preparaDati(server.conn(), "update ditta set RagSoc = 'Sede sul server'");
    preparaDati(server.conn(), "insert into TempStampa (NomeComputer) values ('POSTAZIONE1'), ('ALTRA')");
    startRete();

    g_seamsRete->dialogs.queueChoice(1);
    g_seamsRete->dialogs.queueFields(fields(server.path()));
    Form1->btnLavoraReteClick();
    QVERIFY(connRete().onServer());
    QCOMPARE(Form1->Label1->text(), QString("Sede sul server"));
    QCOMPARE(form_DB->TableTempStampa->recordCount(), 1); // this workstation's rows, on the server
    // The address is remembered without a password; the form proposed the usual values.
    const QString address = db::serverAddressText(db::parseServerAddress(server.path()));
    QCOMPARE(readFileRete(percorso()), address + "\n");
    QCOMPARE(Form1->Memo1->toPlainText(), address);
    QVERIFY(!address.contains("password"));
    QCOMPARE(g_seamsRete->dialogs.lastFieldsShown().value(1), QString("5432"));
    QCOMPARE(g_seamsRete->dialogs.lastFieldsShown().value(2), QString("pellavantoria"));
    // Rows written now are on the server.
    preparaDati(connRete(), "update ditta set RagSoc = 'Sede sul server di Forlì'");
    QCOMPARE(server.conn().scalar("select RagSoc from ditta").toString(), QString("Sede sul server di Forlì"));

    // The next start opens the server named in percorso.txt, and "Lavora in Rete" proposes it.
    DistruggiForms();
    AvvioCompletato = false;
    RagioneSocialeDitta.clear();
    CreaForms();
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(AvvioCompletato);
    QVERIFY(connRete().onServer());
    QCOMPARE(Form1->Label1->text(), QString("Sede sul server di Forlì"));
    g_seamsRete->dialogs.queueChoice(1);
    g_seamsRete->dialogs.queueFields({}, false); // cancelled
    Form1->btnLavoraReteClick();
    QCOMPARE(g_seamsRete->dialogs.lastFieldsShown(), fields(server.path()));
    QVERIFY(connRete().onServer());
    QCOMPARE(readFileRete(percorso()), address + "\n");

    // Back to a file.
    g_seamsRete->dialogs.queueChoice(0);
    g_seamsRete->dialogs.queueOpenFile(defaultDbRete());
    Form1->btnLavoraReteClick();
    QVERIFY(!connRete().onServer());
    QCOMPARE(Form1->Label1->text(), QString("Sede locale"));
    QCOMPARE(readFileRete(percorso()), defaultDbRete() + "\n");
}

void TestLavoraInRete::unreachableServerKeepsTheDatabase()
{
    startRete();
    // Nothing listens on port 1.
    g_seamsRete->dialogs.queueChoice(1);
    g_seamsRete->dialogs.queueFields({"127.0.0.1", "1", "pellavantoria", "ufficio"});
    g_seamsRete->dialogs.expectMessage("Impossibile collegarsi al server dell'archivio");
    Form1->btnLavoraReteClick();
    unchanged();
    QCOMPARE(g_seamsRete->dialogs.messages().size(), 1);
}

// An address written in percorso.txt with its password: the main window and the message that it
// does not open show it with "***" in its place.
void TestLavoraInRete::passwordInTheAddressNotShown()
{
    const QString address = "host=127.0.0.1 port=1 dbname=pellavantoria user=ufficio password='Segreto 42'";
    const QString shown = "host=127.0.0.1 port=1 dbname=pellavantoria user=ufficio password=***";
    {
        QFile f(percorso());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((address + "\n").toUtf8());
    }
    g_seamsRete->dialogs.expectMessage("Impossibile aprire il database");
    CreaForms();
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(!AvvioCompletato);
    QCOMPARE(g_seamsRete->dialogs.messages().size(), 1);
    const QString messaggio = g_seamsRete->dialogs.messageTexts().constFirst();
    QVERIFY2(messaggio.startsWith("Impossibile aprire il database " + shown + ":\n"), qPrintable(messaggio));
    QCOMPARE(Form1->Memo1->toPlainText(), shown);
    QVERIFY(!messaggio.contains("Segreto"));
    // The address itself is kept as written.
    QCOMPARE(readFileRete(percorso()), address + "\n");
}

void TestLavoraInRete::reportProgramStartedWithoutThePassword_data()
{
    QTest::addColumn<bool>("esporta");
    QTest::newRow("preview") << false;
    QTest::newRow("export") << true;
}

// The report program is started on the server's address, password and all, but nothing secret is
// on its command line or in its environment, which every account of the computer reads (`ps`,
// /proc/PID/cmdline): it reads the address on its standard input. A stand-in for it writes down
// what it was started with, as the system shows it, and what it read.
void TestLavoraInRete::reportProgramStartedWithoutThePassword()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestLavoraInRete.postgres");
    QFETCH(bool, esporta);
    TestDatabase server(TestDatabase::WithSchema);
    // The tests' server asks no password: the one written is only carried.
    const QString address = server.path() + " password='Se greto\\'42'";
    {
        QFile f(percorso());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((address + "\n").toUtf8());
    }
    CreaForms();
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(AvvioCompletato);
    QVERIFY(connRete().onServer());

    const QString programma = QDir(folderRete()).filePath("stampa");
    const QString file = QDir(folderRete()).filePath("esportata.pdf");
    {
        QFile f(programma);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\n"
                        "d=\"$(dirname \"$0\")\"\n"
                        "cat /proc/$$/environ >\"$d/ambiente\"\n"
                        "cat >\"$d/ingresso\"\n"
                        "echo '%PDF-1.4' >'%1'\n"
                        "cat /proc/$$/cmdline >\"$d/argomenti.tmp\" && mv \"$d/argomenti.tmp\" \"$d/argomenti\"\n")
                    .arg(file)
                    .toUtf8());
    }
    QVERIFY(QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The program's own launcher.
    ui::Launcher::setInstance(nullptr);
    const auto ripristina = qScopeGuard([] { ui::Launcher::setInstance(&g_seamsRete->launcher); });
    CodiceStampa = 1;
    EsportaStampa = esporta;
    FileEsportazioneStampa = file;
    const bool avviata = form_DB->Button2Click();
    EsportaStampa = false;
    QVERIFY(avviata);
    const QString argomenti = QDir(folderRete()).filePath("argomenti");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argomenti), 20000);
    const QStringList comando = readFileRete(argomenti).split(QChar(0), Qt::SkipEmptyParts);
    QCOMPARE(comando.mid(1), QStringList({programma, "-"})); // after the shell that runs it
    const QString ambiente = readFileRete(QDir(folderRete()).filePath("ambiente"));
    QVERIFY(ambiente.contains("PATH="));
    for (const QString &visto : {comando.join(' '), ambiente})
        for (const QString &segreto : QStringList{"greto", "password", server.path()})
            QVERIFY2(!visto.contains(segreto), qPrintable(segreto + " in: " + visto));
    // What it read on its standard input, which no other account reads: the whole address.
    QCOMPARE(readFileRete(QDir(folderRete()).filePath("ingresso")), address + "\n");
}

void TestLavoraInRete::wrongFormChangesNothing_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("no server") << QStringList{" ", "5432", "pellavantoria", "ufficio"};
    QTest::newRow("port not a number") << QStringList{"server", "porta", "pellavantoria", "ufficio"};
    QTest::newRow("port 0") << QStringList{"server", "0", "pellavantoria", "ufficio"};
    QTest::newRow("port too high") << QStringList{"server", "65536", "pellavantoria", "ufficio"};
    QTest::newRow("no database") << QStringList{"server", "5432", "", "ufficio"};
}

void TestLavoraInRete::wrongFormChangesNothing()
{
    QFETCH(QStringList, answers);
    startRete();
    g_seamsRete->dialogs.queueChoice(1);
    g_seamsRete->dialogs.queueFields(answers);
    g_seamsRete->dialogs.expectMessage("Attenzione indicare il server");
    Form1->btnLavoraReteClick();
    unchanged();
    QCOMPARE(g_seamsRete->dialogs.messages().size(), 1);
}

void TestLavoraInRete::readmeOrderConnectThenCopy()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestLavoraInRete.postgres");
    // The office's file, with its own data.
    {
        db::Connection c;
        QVERIFY(c.open(defaultDbRete()));
        db::schema::ensureCurrent(c);
        preparaDati(c, "insert into Clienti (Cognome, Nome) values ('Rossi', 'Mario')");
        preparaDati(c, "insert into fattura (Num, Data) values (7, #3/2/2026#)");
    }
    startRete();
    // A new database made by the administrator, as the README says: nothing in it.
    TestDatabase server(TestDatabase::Empty);
    QVERIFY(server.conn().tableNames().isEmpty());
    // "Lavora in Rete", the server, OK, nothing typed, "Esci"; the program started once more
    // (it now opens the server) and closed again.
    lavoraSulServer(server.path());
    esciERiavvia();
    QVERIFY(connRete().onServer());
    Form1->btnEsciClick();

    // What the program wrote there on its own is only in the tables of a workstation's rows.
    TestDatabase nuovo(TestDatabase::WithSchema);
    QStringList scritte;
    for (const QString &t : server.conn().tableNames())
        if (server.conn().scalar("select count(*) from [" + t + "]").toInt() != nuovo.conn().scalar("select count(*) from [" + t + "]").toInt())
            scritte << t.toLower();
    QVERIFY2(scritte.contains("tempavvisi") && scritte.contains("griglie"), qPrintable(scritte.join(",")));
    QStringList perPostazione = db::schema::perWorkstationTables();
    for (QString &t : perPostazione) t = t.toLower();
    for (const QString &t : scritte) QVERIFY2(perPostazione.contains(t), qPrintable(t));

    // The copy takes it, and the server then holds exactly the file.
    const copia::Esito e = copiaSulServer(server.path());
    QVERIFY2(e.codice == 0, qPrintable(e.righe.join("\n")));
    db::Connection file;
    QVERIFY(file.open(defaultDbRete()));
    const QString differenza = primaDifferenza(file, server.conn());
    QVERIFY2(differenza.isEmpty(), qPrintable(differenza));
    QCOMPARE(server.conn().scalar("select count(*) from Clienti where Cognome = 'Rossi'").toInt(), 1);
    QCOMPARE(server.conn().scalar("select RagSoc from ditta").toString(), QString("Sede locale"));
}

void TestLavoraInRete::serverWithAUsersDataNotCopied()
{
    if (!suServer()) QSKIP("needs the tests' PostgreSQL server: runs as TestLavoraInRete.postgres");
    {
        db::Connection c;
        QVERIFY(c.open(defaultDbRete()));
        db::schema::ensureCurrent(c);
        preparaDati(c, "insert into fattura (Num, Data) values (7, #3/2/2026#)");
    }
    startRete();
    TestDatabase server(TestDatabase::Empty);
    lavoraSulServer(server.path());
    // A user worked on the server before the copy: a customer.
    preparaDati(connRete(), "insert into Clienti (Cognome) values ('Bianchi')");
    Form1->btnEsciClick();

    const copia::Esito e = copiaSulServer(server.path());
    QCOMPARE(e.codice, 1);
    const QString testo = e.righe.join("\n");
    QVERIFY2(testo.contains("non è vuoto") && testo.contains("Clienti", Qt::CaseInsensitive) && testo.contains("nulla è stato copiato"),
             qPrintable(testo));
    // Nothing of the file is there; the user's customer and the workstation's rows are as they were.
    QCOMPARE(server.conn().scalar("select count(*) from Clienti").toInt(), 1);
    QCOMPARE(server.conn().scalar("select count(*) from fattura").toInt(), 0);
    QCOMPARE(server.conn().scalar("select count(*) from TempAvvisi").toInt(), 1);
    QVERIFY(server.conn().scalar("select RagSoc from ditta").toString() != QString("Sede locale"));
}

#include "moc_tst_rete.cpp"
