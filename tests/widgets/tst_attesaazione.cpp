#include "tst_attesaazione.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/Inoltro.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QProcess>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace testing_support;

namespace {

using Sonda = SondaAttesa;

// The probe on screen: a small window painting during the waits.
bool mostraSonda(Sonda &sonda)
{
    sonda.resize(50, 50);
    sonda.show();
    return QTest::qWaitForWindowExposed(&sonda);
}

// The mouse presses and releases an object was given, and whether the busy pointer was on: what a
// test that expected a click to act says when it did not.
class DiarioDelMouse : public QObject {
public:
    explicit DiarioDelMouse(const QString &nome) : m_nome(nome) {}
    QStringList voci;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
            voci << QStringLiteral("%1 %2%3")
                        .arg(m_nome, e->type() == QEvent::MouseButtonPress ? QStringLiteral("press") : QStringLiteral("release"),
                             QApplication::overrideCursor() ? QStringLiteral(" (busy pointer)") : QString());
        return false;
    }

private:
    const QString m_nome;
};

// The row Prova 1 held by another workstation until the wait was seen painting a few times, or
// until the test says (or a minute passed, for a hang); let go however the test ends.
class RigaTenuta {
public:
    // `dipinti`: let go once the wait was painted so many times; 0: when the test is over.
    RigaTenuta(TestDatabase &d, Sonda &sonda, int dipinti = 3)
        : m_righe(d.path(), script(), [&sonda, dipinti] { return dipinti > 0 && sonda.dipintiInAttesa >= dipinti; })
    {
    }
    // Let go once `quando` holds.
    RigaTenuta(TestDatabase &d, const std::atomic<bool> &quando) : m_righe(d.path(), script(), [&quando] { return bool(quando); }) {}

private:
    static QString script()
    {
        return suServer() ? QStringLiteral("BEGIN; UPDATE Prova SET N = 2 WHERE Id = 1")
                          : QStringLiteral("BEGIN IMMEDIATE; UPDATE Prova SET N = 2 WHERE Id = 1");
    }
    RigheTenute m_righe;
};

// Whether process `pid` ended (gone, or a zombie nobody collected yet), waiting for it without
// handling any event: a minute at most, for a hang.
bool programmaFinito(qint64 pid)
{
    for (int i = 0; i < 60000; ++i) {
        QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stato.open(QIODevice::ReadOnly)) return true;
        const QByteArray riga = stato.readAll();
        const qsizetype fine = riga.lastIndexOf(')');
        if (fine < 0 || riga.mid(fine + 2, 1) == "Z") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void preparaProva(TestDatabase &d)
{
    d.exec("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, N INTEGER); INSERT INTO Prova (Id, N) VALUES (1, 1);");
}

} // namespace

void TestAttesaAzione::init() { ui::installaAttesaVisibile(); }

void TestAttesaAzione::cleanup() { ui::rimuoviAttesaVisibile(); }

// A click posted to another window of the program and a key to the list's window, both given
// while the save waits: neither acts, during the wait or after it.
void TestAttesaAzione::inputDuranteLAttesaNonAgisce()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    sonda.resize(50, 50);
    sonda.show();
    QPushButton aggiungi(QStringLiteral("Aggiungi"));
    aggiungi.resize(100, 30);
    aggiungi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aggiungi));
    int cliccato = 0;
    connect(&aggiungi, &QPushButton::clicked, [&] { ++cliccato; });
    const QPoint centro = aggiungi.rect().center();
    bool dato = false;
    sonda.durante = [&] {
        if (std::exchange(dato, true)) return;
        // Given during the wait, as the window system hands it over: queued.
        QCoreApplication::postEvent(&aggiungi, new QMouseEvent(QEvent::MouseButtonPress, centro, aggiungi.mapToGlobal(centro),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&aggiungi, new QMouseEvent(QEvent::MouseButtonRelease, centro, aggiungi.mapToGlobal(centro),
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(&aggiungi, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(&aggiungi, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    };
    {
        RigaTenuta tenuta(d, sonda);
        db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); });
    }
    QVERIFY2(dato, "the wait was never seen painting");
    // The action over, the program back in its loop: what was given during the wait is gone.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(cliccato, 0);
    // The button itself works: the input was dropped for the wait, not lost for good.
    QTest::mouseClick(&aggiungi, Qt::LeftButton);
    QCOMPARE(cliccato, 1);
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 3);
}

// What the program queued before the wait (a list giving back its rows, a grid's message), a
// timer falling during it and the end of a program it started (the preview's, whose message is
// told) run after the action, not in the middle of it.
void TestAttesaAzione::codaEOrologiDopoLAzione()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    QVERIFY(mostraSonda(sonda));
    bool azioneFinita = false;
    QStringList corse;
    QObject contesto;
    ui::dopoLAttesa(&contesto, [&] { corse << (azioneFinita ? QStringLiteral("coda dopo") : QStringLiteral("coda dentro")); });
    QTimer orologio;
    orologio.setSingleShot(true);
    orologio.setInterval(1);
    connect(&orologio, &QTimer::timeout, [&] { corse << (azioneFinita ? QStringLiteral("orologio dopo") : QStringLiteral("orologio dentro")); });
    orologio.start();
    QProcess programma;
    connect(&programma, &QProcess::finished, [&] { corse << (azioneFinita ? QStringLiteral("programma dopo") : QStringLiteral("programma dentro")); });
    programma.start(QStringLiteral("true"), {});
    QVERIFY(programma.waitForStarted());
    // Ended before the action begins, its end not heard yet (no event handled since).
    QVERIFY2(programmaFinito(programma.processId()), "the program did not end");
    {
        RigaTenuta tenuta(d, sonda);
        db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); });
        azioneFinita = true;
    }
    QVERIFY(sonda.dipintiInAttesa > 0);
    QTRY_COMPARE(corse.size(), 3);
    corse.sort();
    QCOMPARE(corse, QStringList({QStringLiteral("coda dopo"), QStringLiteral("orologio dopo"), QStringLiteral("programma dopo")}));
}

void TestAttesaAzione::messaggiDopoLaTransazione_data()
{
    QTest::addColumn<QString>("caso");
    // A message that throws a conflict: the action committed runs once, the conflict goes up.
    QTest::newRow("messaggio in conflitto") << QStringLiteral("conflitto");
    // The action refused by another error: what it kept is said too, then its error.
    QTest::newRow("azione in errore") << QStringLiteral("errore");
    // The database's own refusal of the action: the same.
    QTest::newRow("azione rifiutata dall'archivio") << QStringLiteral("rifiuto");
}

void TestAttesaAzione::messaggiDopoLaTransazione()
{
    QFETCH(QString, caso);
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    int corse = 0, messaggi = 0, aperteNelMessaggio = -1;
    QString errore;
    try {
        db::inTransaction(c, [&] {
            ++corse;
            c.execute(QStringLiteral("update Prova set N = N + 1 where Id = 1"));
            db::dopoLaTransazione([&] {
                ++messaggi;
                aperteNelMessaggio = c.transactionDepth();
                if (caso == QLatin1String("conflitto"))
                    throw db::DbError(QStringLiteral("conflitto del messaggio"), db::DbError::Kind::Conflict);
            });
            if (caso == QLatin1String("errore")) throw std::runtime_error("errore dell'azione");
            if (caso == QLatin1String("rifiuto")) c.execute(QStringLiteral("insert into Prova (Id, N) values (1, 9)"));
        });
    } catch (const db::DbError &e) {
        errore = e.message();
    } catch (const std::exception &e) {
        errore = QString::fromUtf8(e.what());
    }
    // Once, or, in the run that rolls back every first attempt, once more before on the server (the
    // whole run as the wait for a held row makes it) and once more for the attempt that commits
    // after the one rolled back: never again for the message's conflict.
    const bool annullati = db::detail::primiTentativiAnnullati();
    QCOMPARE(corse, 1 + (annullati && c.onServer() ? 1 : 0) + (annullati && caso == QLatin1String("conflitto") ? 1 : 0));
    QCOMPARE(messaggi, 1);
    QCOMPARE(aperteNelMessaggio, 0);
    QVERIFY(!errore.isEmpty());
    if (caso == QLatin1String("conflitto")) {
        QCOMPARE(errore, QStringLiteral("conflitto del messaggio"));
        QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 2);
    } else {
        QVERIFY2(!errore.contains(QStringLiteral("conflitto")), qPrintable(errore));
        QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 1);
    }
}

// A read of many rows worked on one by one (as long as the note takes to show: the work lasts
// until it is seen, whatever the machine's pace): the pointer is busy and the windows paint
// while the rows come, the note says that the program reads, and both go when the read ends.
void TestAttesaAzione::flussoDiRighe()
{
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE numeri (n INTEGER)");
    d.exec("INSERT INTO numeri (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 20000) SELECT i FROM s");
    Sonda sonda;
    QVERIFY(mostraSonda(sonda));
    auto st = d.conn().engine().prepare(QStringLiteral("select n from numeri order by n"));
    int righe = 0;
    QString nota;
    while (st->step()) {
        ++righe;
        if (nota.isEmpty()) {
            if (auto *avviso = qobject_cast<QLabel *>(ui::avvisoAttesa())) nota = avviso->text();
            else QThread::msleep(1); // the work on the row
        }
    }
    QCOMPARE(righe, 20000);
    QVERIFY2(!nota.isEmpty(), "no note while the rows were read");
    QVERIFY2(nota.contains(QStringLiteral("leggendo")), qPrintable(nota));
    QVERIFY(sonda.dipintiInAttesa > 0);
    // The read over: the pointer and the note gone.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
}

void TestAttesaAzione::annullaFineAttesa_data()
{
    QTest::addColumn<bool>("rigaTenuta");
    // A long read inside a save, on either engine.
    QTest::newRow("lettura lunga") << false;
    // A row another workstation holds, waited for on the server; on the file, the file's lock
    // another connection holds with BEGIN IMMEDIATE.
    QTest::newRow("riga tenuta") << true;
}

// "Annulla" on the note ends the wait: the action stops where it waited, the transaction is
// rolled back and the user is told that nothing was stored.
void TestAttesaAzione::annullaFineAttesa()
{
    QFETCH(bool, rigaTenuta);
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    d.exec("CREATE TABLE numeri (n INTEGER)");
    d.exec("INSERT INTO numeri (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 20000) SELECT i FROM s");
    db::Connection &c = d.conn();
    Sonda sonda;
    sonda.premiAnnulla = true;
    QVERIFY(mostraSonda(sonda));
    const bool &premuto = sonda.premuto;
    int righe = 0;
    QString errore;
    db::DbError::Kind tipo = db::DbError::Kind::Other;
    {
        std::optional<RigaTenuta> tenuta;
        if (rigaTenuta) tenuta.emplace(d, sonda, 0);
        try {
            db::inTransaction(c, [&] {
                c.execute(QStringLiteral("update Prova set N = 3 where Id = 1"));
                auto st = c.engine().prepare(QStringLiteral("select n from numeri order by n"));
                righe = 0;
                while (st->step()) {
                    ++righe;
                    if (!premuto) QThread::msleep(1); // the work on the row, until the user ends it
                }
            });
        } catch (const db::DbError &e) {
            errore = e.message();
            tipo = e.kind();
        }
    }
    QVERIFY2(premuto, "no \"Annulla\" on the note");
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QCOMPARE(tipo, db::DbError::Kind::Interrotta);
    if (!rigaTenuta) QVERIFY(righe < 20000);
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    // The request was answered: the next action runs whole.
    db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 4 where Id = 1")); });
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 4);
}

// "Annulla" on the note while the whole action waits for a held row, as it runs when its statement
// alone found nothing to wait for (here: the run that rolls back every first attempt, which on
// the server first runs the action so). A dataset's post inside hands the request to the action,
// which ends there: nothing stored, the user told that he asked it, the values typed still in the
// row. A post that took it for a write refused let the action run again and wait on, unasked.
void TestAttesaAzione::annullaNellAttesaDellAzioneIntera()
{
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    // A request lost waits on only so long, then the action is refused for the row held.
    db::AttesaServer limite = c.engine().attesaServer();
    limite.ripetizioni = 5000;
    c.engine().setAttesaServer(limite);
    Sonda sonda;
    sonda.premiAnnulla = true;
    QVERIFY(mostraSonda(sonda));
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from Prova"));
    q.open();
    q.fieldByName(QStringLiteral("N")).setAsInteger(3);
    QString errore;
    db::DbError::Kind tipo = db::DbError::Kind::Other;
    int corse = 0;
    {
        RigaTenuta tenuta(d, sonda, 0);
        const PrimiTentativiAnnullati annullati;
        try {
            db::inTransaction(c, [&] {
                ++corse;
                return q.post();
            });
        } catch (const db::DbError &e) {
            errore = e.message();
            tipo = e.kind();
        }
    }
    QVERIFY2(sonda.premuto, "no \"Annulla\" on the note");
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QCOMPARE(tipo, db::DbError::Kind::Interrotta);
    QVERIFY(corse <= 1);
    QVERIFY(q.isEditing());
    QCOMPARE(q.fieldByName(QStringLiteral("N")).asInteger(), 3);
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 1);
}

void TestAttesaAzione::collegamentoAlServer_data()
{
    QTest::addColumn<bool>("riaperto");
    // The archive opened on the server (the start-up, "Lavora in Rete").
    QTest::newRow("collegamento aperto") << false;
    // The link found broken, opened again by an action.
    QTest::newRow("collegamento riaperto") << true;
}

// The link to the server made on a path that takes the connection and never answers (a server
// hung, a network that drops the answer): for up to the connect timeout the window paints with
// the busy pointer and the note says so, offering "Annulla", which ends the wait with nothing
// stored and the user told.
void TestAttesaAzione::collegamentoAlServer()
{
    QFETCH(bool, riaperto);
    if (!suServer()) QSKIP("a file has no link to a server: runs on the server");
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    Inoltro inoltro(d.path());
    db::Connection c;
    if (riaperto) {
        QVERIFY2(c.open(inoltro.indirizzo()), qPrintable(c.error()));
        const qlonglong sessione = c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        // The server ends the session.
        d.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(sessione));
    }
    // The next link is taken by the system and never answered.
    inoltro.fermaNuovi();
    Sonda sonda;
    sonda.premiAnnulla = true;
    QVERIFY(mostraSonda(sonda));
    QString nota;
    sonda.durante = [&] {
        if (auto *avviso = qobject_cast<QLabel *>(ui::avvisoAttesa())) nota = avviso->text();
    };
    const bool &premuto = sonda.premuto;
    db::DbError::Kind tipo = db::DbError::Kind::Other;
    QString errore;
    if (riaperto) {
        try {
            // The wait looked at is the first attempt's, which finds the link gone and opens it
            // again: no whole run before it on purpose (the run that rolls back first attempts
            // would meet the link gone there and refuse the action, as a wait does).
            const PrimiTentativiAnnullati unaVolta(false);
            db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); });
        } catch (const db::DbError &e) {
            errore = e.message();
            tipo = e.kind();
        }
    } else if (!c.open(inoltro.indirizzo())) {
        errore = c.error();
        tipo = db::DbError::Kind::Interrotta;
    }
    QVERIFY2(sonda.dipintiInAttesa > 0, qPrintable("the window did not paint with the busy pointer while the link was made: " + errore));
    QVERIFY2(premuto, "no note with \"Annulla\" while the link was made");
    QVERIFY2(nota.startsWith(QStringLiteral("Attendere: ")), qPrintable(nota));
    // Only the server can be the cause: no other workstation saves through a link not made yet.
    QVERIFY2(nota.contains(QStringLiteral("server")) && !nota.contains(QStringLiteral("postazione")), qPrintable(nota));
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QCOMPARE(tipo, db::DbError::Kind::Interrotta);
    QVERIFY(!c.isOpen() || riaperto);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    QCOMPARE(d.conn().scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 1);
}

// A server that takes the link and never answers, left to its bound: the link is refused saying so
// (the server took it and did not answer in time: check the server, try again), not with what
// to check of the address or the password file, which were not the cause.
void TestAttesaAzione::collegamentoSenzaRisposta()
{
    if (!suServer()) QSKIP("a file has no link to a server: runs on the server");
    TestDatabase d(TestDatabase::Empty);
    Inoltro inoltro(d.path());
    inoltro.fermaNuovi();
    db::Connection c;
    const Sentinella attesa;
    QVERIFY(!c.open(inoltro.indirizzo() + QStringLiteral(" connect_timeout=2")));
    QCOMPARE(c.error(), QStringLiteral("Il server dell'archivio ha accettato il collegamento ma non ha risposto entro 2 secondi: "
                                       "controllare che il server sia in funzione e non bloccato, poi riprovare."));
}

void TestAttesaAzione::annullaDaOgniFinestra_data()
{
    QTest::addColumn<int>("modali");
    QTest::newRow("finestra") << 0;
    QTest::newRow("finestra modale") << 1;
    // A customer's detail opened with exec() from the list opened so.
    QTest::newRow("modale su modale") << 2;
}

// "Annulla" clicked as the window system gives the click (to the note's window, at the button),
// whichever window waits and however it was opened: the wait ends, nothing is stored, the user is
// told; the note took neither the activation nor the focus of the window that waits.
void TestAttesaAzione::annullaDaOgniFinestra()
{
    QFETCH(int, modali);
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    sonda.premiAnnulla = true;
    QVERIFY(mostraSonda(sonda));
    QWidget finestra;
    finestra.resize(400, 300);
    QDialog lista(&finestra);
    lista.resize(360, 260);
    QDialog dettaglio(&lista);
    dettaglio.resize(300, 200);
    dettaglio.setFocusPolicy(Qt::StrongFocus);
    QWidget *attiva = nullptr, *attivaDopo = nullptr;
    QString errore;
    const auto salva = [&](QWidget *dove) {
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), dove, limiteAttesa());
        attiva = dove;
        RigaTenuta tenuta(d, sonda, 0);
        errore = erroreDi([&] { db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); }); });
        attivaDopo = QApplication::activeWindow();
    };
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    finestra.activateWindow();
    ModaliAbbandonate salvagente;
    if (modali == 0) {
        salva(&finestra);
    } else {
        QTimer::singleShot(0, &lista, [&] {
            const ModaliAbbandonate::Azione inCorso(salvagente);
            if (modali == 1) {
                salva(&lista);
            } else {
                QTimer::singleShot(0, &dettaglio, [&] {
                    const ModaliAbbandonate::Azione dentro(salvagente);
                    salva(&dettaglio);
                    dettaglio.accept();
                });
                dettaglio.exec();
            }
            lista.accept();
        });
        lista.exec();
    }
    QCOMPARE(salvagente.chiuse(), 0);
    QVERIFY2(attiva, "the window that waits never became active");
    QVERIFY2(sonda.premuto, "the note's \"Annulla\" took no click");
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QCOMPARE(attivaDopo, attiva);
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
}

namespace {

// A scroll bar that says whether it shows a part of itself pressed.
class BarraPremuta : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    bool premuta() const
    {
        QStyleOptionSlider opzioni;
        initStyleOption(&opzioni);
        return opzioni.activeSubControls != QStyle::SC_None && (opzioni.state & QStyle::State_Sunken);
    }
    // The middle of its arrow that steps forward.
    QPoint freccia() const
    {
        QStyleOptionSlider opzioni;
        initStyleOption(&opzioni);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opzioni, QStyle::SC_ScrollBarAddLine, this).center();
    }
};

} // namespace

void TestAttesaAzione::pressioneFinitaNellAttesa_data()
{
    QTest::addColumn<QString>("controllo");
    // A scroll bar's arrow held down: its first step starts the wait (a list reading its rows).
    QTest::newRow("freccia della barra") << QStringLiteral("barra");
    // A button held down, with the mouse or the space bar, or one that repeats while held, when
    // the program starts waiting.
    QTest::newRow("pulsante col mouse") << QStringLiteral("mouse");
    QTest::newRow("pulsante con la barra spaziatrice") << QStringLiteral("spazio");
    QTest::newRow("pulsante che si ripete") << QStringLiteral("ripete");
}

// A press the window took before a wait, let go during it (the release given to the window, as
// the window system gives it): the control is told that the press ended, and acts on nothing; after
// the wait nothing goes on by itself (the bar stops stepping, the button is up and never clicked).
void TestAttesaAzione::pressioneFinitaNellAttesa()
{
    QFETCH(QString, controllo);
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    QVERIFY(mostraSonda(sonda));
    QWidget finestra;
    finestra.resize(300, 200);
    BarraPremuta barra(Qt::Vertical, &finestra);
    barra.setRange(0, 1000);
    barra.setGeometry(270, 0, 20, 200);
    QPushButton pulsante(QStringLiteral("Elimina"), &finestra);
    pulsante.setGeometry(10, 10, 100, 30);
    pulsante.setAutoRepeat(controllo == QLatin1String("ripete"));
    int clic = 0;
    connect(&pulsante, &QPushButton::clicked, [&] { ++clic; });
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra, limiteAttesa()));
    pulsante.setFocus();
    QWindow *w = finestra.windowHandle();
    const QPoint freccia = barra.mapTo(&finestra, barra.freccia());
    const QPoint sulPulsante = pulsante.geometry().center();
    QString errore;
    std::atomic<bool> lasciato{false};
    const auto salva = [&] {
        RigaTenuta tenuta(d, lasciato);
        errore = erroreDi([&] { db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); }); });
    };
    bool dato = false;
    sonda.durante = [&] {
        if (std::exchange(dato, true)) return;
        // Let go when the program next handles the window system's events, during the wait.
        QMetaObject::invokeMethod(
            &finestra,
            [&] {
                if (controllo == QLatin1String("spazio")) QTest::keyRelease(w, Qt::Key_Space);
                else QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, controllo == QLatin1String("barra") ? freccia : sulPulsante);
                lasciato = true;
            },
            Qt::QueuedConnection);
    };
    if (controllo == QLatin1String("barra")) {
        bool partita = false;
        connect(&barra, &QScrollBar::valueChanged, [&] {
            if (!std::exchange(partita, true)) salva();
        });
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, freccia);
        QVERIFY(partita);
    } else {
        if (controllo == QLatin1String("spazio")) QTest::keyPress(w, Qt::Key_Space);
        else QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, sulPulsante);
        QVERIFY(pulsante.isDown());
        salva();
    }
    QVERIFY2(lasciato, "the press was not let go during the wait");
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    const int valore = barra.value();
    // Later than the control's next step would come (a bar's, a repeating button's), on a timer
    // started after it: had the press gone on, that step would have come first.
    bool passato = false;
    QTimer::singleShot(700, &finestra, [&] { passato = true; });
    QTRY_VERIFY_WITH_TIMEOUT(passato, limiteAttesa());
    QVERIFY2(barra.value() == valore, qPrintable(QStringLiteral("the bar went on by itself after the wait: %1 -> %2").arg(valore).arg(barra.value())));
    QVERIFY2(!barra.premuta(), "the bar's arrow still shows pressed");
    QVERIFY2(!pulsante.isDown(), "the button stayed down");
    QCOMPARE(clic, 0);
    // Nothing was lost for good: the button clicks again.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, sulPulsante);
    QCOMPARE(clic, 1);
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 3);
}

// A box a window asks for during a wait (its painting reading a refused statement, say) opens
// after the wait, once; a question, which cannot wait for its answer, is not asked and is taken as
// cancelled.
void TestAttesaAzione::messaggioDopoLAttesa()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    QVERIFY(mostraSonda(sonda));
    int chiesteNellAttesa = -1;
    bool risposta = true, chiesto = false;
    sonda.durante = [&] {
        if (std::exchange(chiesto, true)) return;
        ui::showError(QStringLiteral("Lettura non riuscita."), QStringLiteral("Messaggio di errore"));
        risposta = ui::askYesNo(QStringLiteral("Eliminare il cliente?"), QStringLiteral("Conferma"));
        chiesteNellAttesa = int(seams.dialogs.messages().size());
    };
    seams.dialogs.expectMessage(QStringLiteral("Lettura non riuscita."));
    {
        RigaTenuta tenuta(d, sonda);
        db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); });
    }
    QVERIFY2(chiesto, "the wait was never seen painting");
    QCOMPARE(chiesteNellAttesa, 0);
    QVERIFY(!risposta);
    QVERIFY(seams.dialogs.messages().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(seams.dialogs.messages().size(), 1, limiteAttesa());
    QCoreApplication::processEvents();
    QVERIFY2(seams.dialogs.clean(), qPrintable(seams.dialogs.report()));
    QCOMPARE(seams.dialogs.messages().size(), 1);
}

// A window the program shows during a wait takes its input: a click given to it reaches its
// button, while the windows that were there when the wait began take none.
void TestAttesaAzione::finestraMostrataNellAttesa()
{
    TestDatabase d(TestDatabase::Empty);
    preparaProva(d);
    db::Connection &c = d.conn();
    Sonda sonda;
    QVERIFY(mostraSonda(sonda));
    QPushButton prima(QStringLiteral("Prima"));
    prima.resize(100, 30);
    prima.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prima));
    QPushButton nuova(QStringLiteral("Nuova"));
    nuova.resize(100, 30);
    int clicPrima = 0, clicNuova = 0;
    connect(&prima, &QPushButton::clicked, [&] { ++clicPrima; });
    connect(&nuova, &QPushButton::clicked, [&] { ++clicNuova; });
    DiarioDelMouse diarioFinestra(QStringLiteral("window")), diarioPulsante(QStringLiteral("button"));
    nuova.installEventFilter(&diarioPulsante);
    bool mostrata = false, dati = false;
    std::atomic<bool> cliccate{false};
    sonda.durante = [&] {
        if (!std::exchange(mostrata, true)) {
            QMetaObject::invokeMethod(&nuova, [&] { nuova.show(); }, Qt::QueuedConnection);
            return;
        }
        if (dati || !nuova.windowHandle() || !nuova.windowHandle()->isExposed()) return;
        dati = true;
        QMetaObject::invokeMethod(
            &nuova,
            [&] {
                nuova.windowHandle()->installEventFilter(&diarioFinestra);
                QTest::mouseClick(nuova.windowHandle(), Qt::LeftButton, Qt::NoModifier, nuova.rect().center());
                QTest::mouseClick(prima.windowHandle(), Qt::LeftButton, Qt::NoModifier, prima.rect().center());
                cliccate = true;
            },
            Qt::QueuedConnection);
    };
    {
        RigaTenuta tenuta(d, cliccate);
        db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); });
    }
    QVERIFY2(cliccate, "the new window was never shown during the wait");
    QVERIFY2(clicNuova == 1, qPrintable(QStringLiteral("the window shown during the wait took %1 clicks of 1; it was given: %2")
                                            .arg(clicNuova)
                                            .arg((diarioFinestra.voci + diarioPulsante.voci).join(QStringLiteral(", ")))));
    QCoreApplication::processEvents();
    QCOMPARE(clicPrima, 0);
}

#include "moc_tst_attesaazione.cpp"
