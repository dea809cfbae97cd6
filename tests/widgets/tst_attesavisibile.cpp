#include "tst_attesavisibile.h"

#include "db/Attesa.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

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
    // Painting is what goes on during a wait (a timer waits for its end): a widget that repaints
    // itself looks at the window while the program waits.
    struct Sonda : QWidget {
        std::function<void()> guarda;
        void paintEvent(QPaintEvent *) override
        {
            guarda();
            update();
        }
    } orologio;
    orologio.guarda = [&] {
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
    };
    orologio.show();
    const QString errore = erroreDi([&] { db::inTransaction(c, [&] { c.execute(QStringLiteral("update Prova set N = 3 where Id = 1")); }); });
    orologio.hide();
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    // The other workstation let go within the program's wait: the action was stored, not refused.
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY(scatti > 0);
    QVERIFY(puntatoreOccupato);
    QVERIFY2(nota.startsWith(QStringLiteral("Attendere:")), qPrintable(nota));
    // A row another workstation holds: on the server too the note names it, not the server.
    QVERIFY2(nota.contains(QStringLiteral("un'altra postazione")), qPrintable(nota));
    QVERIFY2(rifiuto.contains(QStringLiteral("Riprovare al termine")), qPrintable(rifiuto));
    // The wait over: the pointer and the note gone, the action stored.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    QCOMPARE(c.scalar(QStringLiteral("select N from Prova where Id = 1")).toInt(), 3);
}

// The archive brought up to date at a start: the note says that another workstation is doing it,
// or, for this one's own steps, which step of how many runs; afterwards the usual words again.
void TestAttesaVisibile::notaDellAggiornamento()
{
    QVERIFY2(ui::testoAttesa(db::MotivoAttesa::Aggiornamento, 3).contains(QStringLiteral("un'altra postazione sta aggiornando l'archivio")),
             qPrintable(ui::testoAttesa(db::MotivoAttesa::Aggiornamento, 3)));
    const QString solito = ui::testoAttesa(db::MotivoAttesa::Server, 5);
    {
        db::LavoroInCorso lavoro(QStringLiteral("l'archivio viene aggiornato, passo 1 di 2"));
        QCOMPARE(ui::testoAttesa(db::MotivoAttesa::Server, 5),
                 QStringLiteral("Attendere: l'archivio viene aggiornato, passo 1 di 2 (attesa da 5 secondi)."));
        lavoro.setTesto(QStringLiteral("l'archivio viene aggiornato, passo 2 di 2"));
        QVERIFY(ui::testoAttesa(db::MotivoAttesa::Server, 1).contains(QStringLiteral("passo 2 di 2 (attesa da 1 secondo)")));
    }
    QCOMPARE(ui::testoAttesa(db::MotivoAttesa::Server, 5), solito);
    QVERIFY2(solito.contains(QStringLiteral("server dell'archivio")), qPrintable(solito));
}

// The note keeps its size while it counts, its lines no more at "da 10 secondi" than at "da 2", so
// that "Annulla" stays under the pointer: watched through a wait of a dozen seconds.
void TestAttesaVisibile::notaFerma()
{
    if (suServer()) QSKIP("the note is the window's, whatever the engine: runs on the file");
    SondaAttesa sonda;
    sonda.resize(50, 50);
    sonda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sonda));
    static const QRegularExpression conto(QStringLiteral("da (\\d+) second"));
    QList<int> secondi;
    QList<QRect> posti;
    sonda.durante = [&] {
        auto *nota = qobject_cast<QLabel *>(ui::avvisoAttesa());
        auto *annulla = nota ? nota->findChild<QPushButton *>(QStringLiteral("annullaAttesa")) : nullptr;
        if (!annulla || !annulla->isVisible()) return;
        const QRegularExpressionMatch m = conto.match(nota->text());
        if (!m.hasMatch()) return;
        const int s = m.captured(1).toInt();
        if (!secondi.isEmpty() && secondi.constLast() == s) return;
        secondi << s;
        posti << QRect(annulla->mapToGlobal(QPoint()), annulla->size()) << QRect(nota->pos(), nota->size());
        if (s >= 12) db::richiediFineAttesa();
    };
    const QString errore = erroreDi([] { db::pausa(60000, db::MotivoAttesa::Postazione); });
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QVERIFY2(!secondi.isEmpty() && secondi.constFirst() < 10 && secondi.constLast() >= 10, qPrintable(QString::number(secondi.size())));
    for (qsizetype i = 2; i < posti.size(); ++i)
        QVERIFY2(posti.at(i) == posti.at(i % 2), qPrintable(QStringLiteral("at %1 seconds").arg(secondi.at(i / 2))));
}

#include "moc_tst_attesavisibile.cpp"
