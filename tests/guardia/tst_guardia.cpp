#include "tst_guardia.h"

#include "db/Command.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace testing_support;

void TestGuardiaPiantata::letturaSenzaIndiceNominata()
{
    // Under CTest the tests' main records this process's key reads, as every test process's.
    if (!qEnvironmentVariableIsEmpty("PELLA_LETTURE_CHIAVE")) {
        const db::OsservatoreIstruzioni delMain = db::osservaLetturePerChiave({});
        db::osservaLetturePerChiave(delMain);
        QVERIFY2(delMain, "the tests' main records no key read");
    }
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    {
        RegistroLetturePerChiave registro(cartella.filePath(QStringLiteral("prova.letture")));
        db::inTransaction(c, db::Letture::PerChiave, [&] {
            // Planted: a quote's rows found by an expression on their key, which no index serves.
            c.scalar(QStringLiteral("select count(*) from PreventiRighe where Prev_ID + 0 = :q"), {{QStringLiteral(":q"), 7}});
            // The same rows found by their key.
            c.scalar(QStringLiteral("select count(*) from PreventiRighe where Prev_ID = :q"), {{QStringLiteral(":q"), 7}});
        });
        // A key-reading action called inside a transaction that reads freely: its savepoint is seen.
        db::inTransaction(c, [&] {
            db::inTransaction(c, db::Letture::PerChiave, [&] {
                c.scalar(QStringLiteral("select count(*) from NotaCreditoRighe where NotaCredito_ID + 0 = :n"),
                         {{QStringLiteral(":n"), 4}});
            });
        });
        // Another workstation's thread, on its own connection: seen too.
        std::thread altra([&] {
            db::Connection b;
            if (!b.open(d.path())) return;
            db::inTransaction(b, db::Letture::PerChiave, [&] {
                b.scalar(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID + 0 = :f"), {{QStringLiteral(":f"), 5}});
            });
        });
        altra.join();
        // The same reads with the planner free, and outside any transaction: not the guard's.
        db::inTransaction(c, [&] {
            c.scalar(QStringLiteral("select count(*) from fattdett where NumFatt + 0 = :f"), {{QStringLiteral(":f"), 3}});
        });
        c.scalar(QStringLiteral("select count(*) from Movimenti where Fattura_ID + 0 = :f"), {{QStringLiteral(":f"), 3}});
        QVERIFY(registro.salva());
    }
    int file = 0;
    const QList<LetturaRegistrata> letture = lettureRegistrate(cartella.path(), &file);
    QCOMPARE(file, 1);
    QCOMPARE(letture.size(), 4);
    const QStringList senza = lettureSenzaIndice(c, letture);
    QCOMPARE(senza.size(), 3);
    const QString test = QStringLiteral("TestGuardiaPiantata%1::letturaSenzaIndiceNominata")
                             .arg(suServer() ? QStringLiteral(".postgres") : QString());
    const QStringList attese = {
        QStringLiteral("preventirighe letta intera in una transazione che legge per chiave da: select count(*) from PreventiRighe "
                       "where Prev_ID + 0 = "),
        QStringLiteral("notacreditorighe letta intera in una transazione che legge per chiave da: select count(*) from "
                       "NotaCreditoRighe where NotaCredito_ID + 0 = "),
        QStringLiteral("fatturascadenze letta intera in una transazione che legge per chiave da: select count(*) from "
                       "FatturaScadenze where Fattura_ID + 0 = "),
    };
    for (qsizetype i = 0; i < attese.size(); ++i) {
        QVERIFY2(senza[i].startsWith(attese[i]), qPrintable(senza[i]));
        QVERIFY2(senza[i].contains(QStringLiteral("\n  eseguita da: ") + test + u'\n'), qPrintable(senza[i]));
    }
    // The statement read by its key is the run's too, and passes.
    QVERIFY(letture[1].sql.contains(QStringLiteral("Prev_ID = ")));
    QVERIFY(lettureSenzaIndice(c, {letture[1]}).isEmpty());
}

void TestGuardiaPiantata::ammessaCheCresceNominata()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    {
        RegistroLetturePerChiave registro(cartella.filePath(QStringLiteral("prova.letture")));
        db::inTransaction(c, db::Letture::PerChiave, [&] {
            c.scalar(QStringLiteral("select count(*) from fattura where Num + 0 = :n"), {{QStringLiteral(":n"), 7}});
        });
        QVERIFY(registro.salva());
    }
    const QList<LetturaRegistrata> letture = lettureRegistrate(cartella.path());
    QCOMPARE(letture.size(), 1);
    const QString intera = QStringLiteral("fattura letta intera in una transazione che legge per chiave da: ");
    // The list as it is: the whole read is named.
    QStringList senza = lettureSenzaIndice(c, letture);
    QCOMPARE(senza.size(), 1);
    QVERIFY2(senza[0].startsWith(intera), qPrintable(senza[0]));
    // Widened with the invoices' table (in another letter case): the entry is named, and the read
    // is named still.
    QList<LetturaIntera> allargata = lettureIntereAmmesse();
    allargata << LetturaIntera{QStringLiteral("Fattura"), {}, QStringLiteral("piantata")};
    senza = lettureSenzaIndice(c, letture, nullptr, allargata);
    QCOMPARE(senza.size(), 2);
    QVERIFY2(senza[0].startsWith(QStringLiteral("Fattura tra le letture intere ammesse, ma cresce con l'archivio")), qPrintable(senza[0]));
    QVERIFY2(senza[0].contains(QStringLiteral("piantata")), qPrintable(senza[0]));
    QVERIFY2(senza[1].startsWith(intera), qPrintable(senza[1]));
    // With a fragment too, and with no statement to plan: the entry alone fails the guard.
    allargata.last() = LetturaIntera{QStringLiteral("fattdett"), QStringLiteral("NumFatt"), QStringLiteral("piantata")};
    senza = lettureSenzaIndice(c, {}, nullptr, allargata);
    QCOMPARE(senza.size(), 1);
    QVERIFY2(senza[0].startsWith(QStringLiteral("fattdett tra le letture intere ammesse")), qPrintable(senza[0]));
}

void TestGuardiaPiantata::scritturaFuoriTransazioneNominata()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    {
        RegistroLetturePerChiave registro(cartella.filePath(QStringLiteral("prova.letture")));
        // A fixture's statements, marked as the fixture's: one alone, and a command.
        preparaDati(c, QStringLiteral("insert into Clienti (Cognome) values ('Rossi')"));
        {
            const PreparazioneDati preparazione;
            db::Command::execute(&c, QStringLiteral("update Clienti set Note = 'cliente di prova' where Cognome = 'Rossi'"));
        }
        // A dataset's post and delete outside any transaction: each runs in one of its own.
        db::Query clienti(&c);
        clienti.setSql(QStringLiteral("select * from Clienti"));
        clienti.open();
        clienti.append();
        clienti.fieldByName(QStringLiteral("Cognome")).setAsString(QStringLiteral("Bianchi"));
        QVERIFY2(clienti.post(), qPrintable(clienti.lastError()));
        clienti.edit();
        clienti.fieldByName(QStringLiteral("Cognome")).setAsString(QStringLiteral("Verdi"));
        QVERIFY2(clienti.post(), qPrintable(clienti.lastError()));
        clienti.deleteRecord();
        // Planted: an engine statement that writes, auto-committed.
        c.engine().prepare(QStringLiteral("update Clienti set Nome = 'Mario' where Cognome = 'Rossi'"))->step();
        // Planted: a service's statement and command sent with no transaction around them.
        c.execute(QStringLiteral("update Clienti set Telefono = :t where Cognome = 'Rossi'"), {{QStringLiteral(":t"), QStringLiteral("0123")}});
        db::Command::execute(&c, QStringLiteral("delete from Clienti where Cognome = 'Bianchi'"));
        // The same inside a transaction: not the guard's.
        db::inTransaction(c, [&] {
            c.engine().prepare(QStringLiteral("update Clienti set Nome = 'Luigi'"))->step();
            c.execute(QStringLiteral("update Clienti set Telefono = '0456'"));
            db::Command::execute(&c, QStringLiteral("update Clienti set Fax = '0789'"));
        });
        QVERIFY(registro.salva());
    }
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from Clienti")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("select Note from Clienti")).toString(), QStringLiteral("cliente di prova"));
    int file = 0;
    const QList<LetturaRegistrata> scritture = scrittureFuoriTransazioneRegistrate(cartella.path(), &file);
    QCOMPARE(file, 1);
    const QStringList senza = scrittureSenzaTransazione(scritture);
    for (const QString &s : senza) qInfo().noquote() << s;
    const QString test = QStringLiteral("\n  eseguita da: TestGuardiaPiantata%1::scritturaFuoriTransazioneNominata")
                             .arg(suServer() ? QStringLiteral(".postgres") : QString());
    // Each planted write named with its test, as the engine sent it; the fixture's none.
    const QStringList attese = {QStringLiteral("update Clienti set Nome = 'Mario' where Cognome = 'Rossi'"),
                                c.translate(QStringLiteral("update Clienti set Telefono = :t where Cognome = 'Rossi'")),
                                c.translate(QStringLiteral("delete from Clienti where Cognome = 'Bianchi'"))};
    QCOMPARE(senza.size(), attese.size());
    for (qsizetype i = 0; i < attese.size(); ++i)
        QCOMPARE(senza[i], QStringLiteral("scrittura fuori da una transazione: ") + attese[i] + test);
}

void TestGuardiaLetture::nessunaScritturaFuoriTransazione()
{
    const QString radice = qEnvironmentVariable("PELLA_LETTURE_DA_CONTROLLARE");
    if (radice.isEmpty()) QSKIP("the guard runs under CTest, after the tests whose writes it reads");
    const QString cartella = QDir(radice).filePath(suServer() ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    int file = 0;
    const QList<LetturaRegistrata> scritture = scrittureFuoriTransazioneRegistrate(cartella, &file);
    if (file == 0) QSKIP("no test of this engine ran in this run");
    const QStringList senza = scrittureSenzaTransazione(scritture);
    for (const QString &s : senza) qWarning().noquote() << s;
    QVERIFY2(senza.isEmpty(), qPrintable(QStringLiteral("%1 writes ran outside a transaction (named above)").arg(senza.size())));
    qInfo("no write outside a transaction in %d test processes", file);
}

void TestGuardiaLetture::ogniLetturaPerChiaveUsaUnIndice()
{
    const QString radice = qEnvironmentVariable("PELLA_LETTURE_DA_CONTROLLARE");
    if (radice.isEmpty()) QSKIP("the guard runs under CTest, after the tests whose key reads it reads");
    const QString cartella = QDir(radice).filePath(suServer() ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    int file = 0;
    const QList<LetturaRegistrata> letture = lettureRegistrate(cartella, &file);
    // Every test process of the run writes its file, even without a key read (the guard's own
    // test checks that the tests' main records): none when no test of this engine ran.
    if (file == 0) QSKIP("no test of this engine ran in this run");
    QStringList senzaPiano;
    const QStringList senza = lettureSenzaIndice(d.conn(), letture, &senzaPiano);
    for (const QString &s : std::as_const(senzaPiano))
        qInfo().noquote() << "not planned on the schema (a statement a test made fail, which read nothing):" << s;
    // Each named whole: a failure's own text is cut short.
    for (const QString &s : senza) qWarning().noquote() << s;
    QVERIFY2(senza.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 key reads use no index (named above)").arg(senza.size()).arg(letture.size())));
    qInfo("%d key reads of %d test processes, each through an index", int(letture.size()), file);
}

#include "moc_tst_guardia.cpp"
