#include "tst_programma.h"

#include "app/PellaApplication.h"
#include "db/Attesa.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace testing_support;

// Another workstation holds the row the action writes until the note was seen: meanwhile the
// pointer is busy and the note says why, with nothing installed but what the application object
// did; a timer of a window that reads the archive in the middle of the wait is refused, and the
// refusal, leaving its handler, reaches the user as nothing at all. The action then stores.
void TestApplicazione::attesaVistaERifiutiTaciuti()
{
    QVERIFY(dynamic_cast<PellaApplication *>(QCoreApplication::instance()));
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, N INTEGER); INSERT INTO Prova (Id, N) VALUES (1, 1);");
    db::Connection &c = d.conn();
    sorvegliaTransazioni(&c);
    const auto smetti = qScopeGuard([] { sorvegliaTransazioni(nullptr); });
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    altra.executeNative(suServer() ? QStringLiteral("BEGIN; UPDATE Prova SET N = 2 WHERE Id = 1")
                                   : QStringLiteral("BEGIN IMMEDIATE; UPDATE Prova SET N = 2 WHERE Id = 1"));
    std::atomic<bool> notaVista{false};
    FiloDiProva libera([&](std::stop_token fermo) {
        for (int i = 0; i < 600 && !notaVista && !fermo.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        altra.executeNative(QStringLiteral("ROLLBACK"));
    });
    bool puntatoreOccupato = false;
    QString nota;
    int letture = 0, lettureInAttesa = 0;
    // Painting is what goes on during a wait (a timer waits for its end): a window that repaints
    // itself looks at the pointer and the note, and reads the archive, refused in the middle of
    // the wait by an exception that leaves its handler.
    struct Sonda : QWidget {
        std::function<void()> guarda;
        void paintEvent(QPaintEvent *) override
        {
            update();
            guarda();
        }
    } sonda;
    sonda.guarda = [&] {
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) puntatoreOccupato = true;
        if (auto *avviso = qobject_cast<QLabel *>(ui::avvisoAttesa())) {
            nota = avviso->text();
            notaVista = true;
        }
        if (db::attesaInCorso()) ++lettureInAttesa;
        c.scalar(QStringLiteral("select N from Prova where Id = 1"));
        ++letture;
    };
    sonda.show();
    const QString errore = erroreDi([&] { db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); }); });
    sonda.hide();
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(puntatoreOccupato);
    QVERIFY2(nota.startsWith(QStringLiteral("Attendere:")), qPrintable(nota));
    QVERIFY2(lettureInAttesa > 0, "no window read the archive during the wait");
    QVERIFY2(seams.dialogs.messages().isEmpty(), qPrintable(seams.dialogs.messageTexts().join(u'\n')));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 3);
}

// The same refusal out of any wait (a database error that leaves an event handler) is shown to
// the user in its words, and the program goes on.
void TestApplicazione::erroreFuoriAttesaMostrato()
{
    Seams seams;
    const QString testo = QStringLiteral("L'archivio non risponde: riprovare più tardi.");
    seams.dialogs.expectMessage(testo);
    bool lanciato = false;
    QObject contesto;
    QTimer::singleShot(0, &contesto, [&] {
        lanciato = true;
        throw db::DbError(testo);
    });
    QTRY_VERIFY_WITH_TIMEOUT(lanciato, limiteModaleAbbandonata());
    QCoreApplication::processEvents();
    QVERIFY2(seams.dialogs.clean(), qPrintable(seams.dialogs.report()));
    QCOMPARE(seams.dialogs.messages().size(), 1);
    QCOMPARE(seams.dialogs.messages().first().caption, QStringLiteral("Messaggio di errore"));
}

#include "moc_tst_programma.cpp"
