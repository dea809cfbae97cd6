#include "tst_attesavisibile.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace testing_support;

void TestAttesaVisibile::init() { ui::installaAttesaVisibile(); }

void TestAttesaVisibile::cleanup() { ui::rimuoviAttesaVisibile(); }

void TestAttesaVisibile::finestraViveDuranteLAttesa()
{
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    d.exec("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, N INTEGER); INSERT INTO Prova (Id, N) VALUES (1, 1);");
    db::Connection &c = d.conn();
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    // The other workstation holds the row (on the file: the file) until this one's note was seen.
    altra.executeNative(suServer() ? QStringLiteral("BEGIN; UPDATE Prova SET N = 2 WHERE Id = 1")
                                   : QStringLiteral("BEGIN IMMEDIATE; UPDATE Prova SET N = 2 WHERE Id = 1"));
    std::atomic<bool> notaVista{false};
    // Lets the row go once the note was seen (or the test ended without it).
    FiloDiProva libera([&](std::stop_token fermo) {
        for (int i = 0; i < 600 && !notaVista && !fermo.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        altra.executeNative(QStringLiteral("ROLLBACK"));
    });
    int scatti = 0;
    bool puntatoreOccupato = false;
    QString nota, rifiuto;
    QTimer orologio;
    orologio.setInterval(50);
    QObject::connect(&orologio, &QTimer::timeout, [&] {
        ++scatti;
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) puntatoreOccupato = true;
        if (auto *avviso = qobject_cast<QLabel *>(ui::avvisoAttesa())) {
            nota = avviso->text();
            notaVista = true;
        }
        // A window asking the archive while it answers another statement is told, not served.
        if (rifiuto.isEmpty()) {
            try {
                c.scalar(QStringLiteral("select N from Prova where Id = 1"));
            } catch (const db::DbError &e) {
                rifiuto = e.message();
            }
        }
    });
    orologio.start();
    const QString errore = erroreDi([&] { db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); }); });
    orologio.stop();
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    // The other workstation let go within the program's wait: the action was stored, not refused.
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(scatti > 0);
    QVERIFY(puntatoreOccupato);
    QVERIFY2(nota.startsWith(QStringLiteral("Attendere:")), qPrintable(nota));
    QVERIFY2(nota.contains(suServer() ? QStringLiteral("server dell'archivio") : QStringLiteral("un'altra postazione")), qPrintable(nota));
    QVERIFY2(rifiuto.contains(QStringLiteral("Riprovare al termine")), qPrintable(rifiuto));
    // The wait over: the pointer and the note gone, the action stored.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 3);
}
