#include "tst_attesavisibile.h"

#include "db/Attesa.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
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

namespace {

// A window that looks at the note at each of its paintings while the program waits.
class FinestraCheGuarda : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> guarda;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (guarda && db::attesaInCorso()) guarda();
        update();
    }
};

enum Bordo { Sinistro = 1, Destro = 2, Superiore = 4, Inferiore = 8 };

} // namespace

void TestAttesaVisibile::notaSulloSchermo_data()
{
    QTest::addColumn<int>("bordi");      // the screen's edges the waiting window's centre is on (Bordo), half of it off
    QTest::addColumn<bool>("modali");    // a detail opened with exec() over a list opened so, the list still active
    QTest::addColumn<bool>("spostata");  // placed there by the window system only once the note is up
    QTest::newRow("in the middle") << 0 << false << false;
    QTest::newRow("left edge") << int(Sinistro) << false << false;
    QTest::newRow("right edge") << int(Destro) << false << false;
    QTest::newRow("top edge") << int(Superiore) << false << false;
    QTest::newRow("bottom edge") << int(Inferiore) << false << false;
    QTest::newRow("bottom right corner") << (Destro | Inferiore) << false << false;
    QTest::newRow("modal over modal") << 0 << true << false;
    QTest::newRow("placed once the note is up") << int(Destro) << false << true;
    QTest::newRow("modal over modal, placed once the note is up") << (Destro | Superiore) << true << true;
}

// The note stands whole on the screen, centred on the window that waits as far as the screen lets
// it: wherever that window is (at an edge, half off the screen), whichever window is active (a
// detail opened over a list the window system has not yet made inactive), and wherever the
// window system puts the window after the note is up.
void TestAttesaVisibile::notaSulloSchermo()
{
    if (suServer()) QSKIP("the note is the window's, whatever the engine: runs on the file");
    QFETCH(int, bordi);
    QFETCH(bool, modali);
    QFETCH(bool, spostata);
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize misura(300, 200);
    const QPoint centro(bordi & Sinistro ? schermo.left() : bordi & Destro ? schermo.right() : schermo.center().x(),
                        bordi & Superiore ? schermo.top() : bordi & Inferiore ? schermo.bottom() : schermo.center().y());
    const QPoint posto = centro - QPoint(misura.width() / 2, misura.height() / 2);
    QDialog lista;
    lista.resize(misura);
    // Inside the screen, away from the middle: a note over it would be whole, and not on the detail.
    lista.move(schermo.topLeft() + QPoint(250, 60));
    FinestraCheGuarda finestra(modali ? &lista : nullptr);
    finestra.resize(misura);
    finestra.move(schermo.center() - QPoint(misura.width() / 2, misura.height() / 2));
    // Shown, the window goes where the test puts it, off the screen too (as first shown it is
    // kept on the screen).
    const auto aPosto = [&] { finestra.setGeometry(QRect(posto, misura)); };
    QRect nota, diFinestra;
    int dopoLoSpostamento = 0;
    finestra.guarda = [&] {
        QWidget *avviso = ui::avvisoAttesa();
        if (!avviso || db::fineAttesaRichiesta()) return;
        if (spostata && finestra.geometry().topLeft() != posto) {
            aPosto();
            return;
        }
        // The note has had a few slices of the wait to follow the window.
        if (spostata && ++dopoLoSpostamento < 3) return;
        nota = QRect(avviso->pos(), avviso->size());
        diFinestra = finestra.geometry();
        db::richiediFineAttesa();
    };
    QString errore;
    const auto attendi = [&] { errore = erroreDi([] { db::pausa(60000, db::MotivoAttesa::Postazione); }); };
    ModaliAbbandonate salvagente;
    if (modali) {
        QTimer::singleShot(0, &lista, [&] {
            const ModaliAbbandonate::Azione inCorso(salvagente);
            QTimer::singleShot(0, &finestra, [&] {
                const ModaliAbbandonate::Azione dentro(salvagente);
                // The window system has not yet taken the activation from the list.
                lista.activateWindow();
                QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&lista), limiteAttesa());
                if (!spostata) aPosto();
                attendi();
                finestra.accept();
            });
            finestra.exec();
            lista.accept();
        });
        lista.exec();
    } else {
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra, limiteAttesa()));
        if (!spostata) aPosto();
        attendi();
    }
    QCOMPARE(salvagente.chiuse(), 0);
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QVERIFY2(!nota.isEmpty(), "the note never showed");
    const auto testo = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Where the test put it, but for the window system's few pixels: at an edge, half of it off
    // the screen.
    QVERIFY2((diFinestra.center() - centro).manhattanLength() <= 6, qPrintable(QStringLiteral("the window that waits at %1").arg(testo(diFinestra))));
    QVERIFY2(schermo.contains(nota), qPrintable(QStringLiteral("the note at %1, the screen %2").arg(testo(nota), testo(schermo))));
    const QPoint suLaFinestra = diFinestra.center() - QPoint(nota.width() / 2, nota.height() / 2);
    const QPoint atteso(qBound(schermo.left(), suLaFinestra.x(), schermo.right() + 1 - nota.width()),
                        qBound(schermo.top(), suLaFinestra.y(), schermo.bottom() + 1 - nota.height()));
    QVERIFY2(nota.topLeft() == atteso, qPrintable(QStringLiteral("the note at %1, the window that waits at %2")
                                                      .arg(testo(nota), testo(diFinestra))));
}

#include "moc_tst_attesavisibile.cpp"
