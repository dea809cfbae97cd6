#include "tst_aperture.h"

#include "ArchivioStampa.h"
#include "PreviewWindow.h"
#include "StampeDiProva.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace testing_support;

namespace aperture {

// What the accounting print forms hand over: customer or supplier 1, March 2026, bank 1.
CriteriStampa criteri()
{
    CriteriStampa c;
    c.soggetto = QStringLiteral("1");
    c.daData = QStringLiteral("01/03/2026");
    c.aData = QStringLiteral("31/03/2026");
    c.mese = QStringLiteral("3");
    c.anno = QStringLiteral("2026");
    c.banca = QStringLiteral("1");
    c.saldoIniziale = QStringLiteral("1500,50");
    return c;
}

// The current records the forms would give: the first of each kind, when there is one.
stampe::Chiavi chiavi(ArchivioStampa &a)
{
    const auto primo = [&a](const QString &sql) -> std::optional<qint64> {
        const QVariant v = a.database.scalar(sql);
        if (v.isNull()) return std::nullopt;
        return v.toLongLong();
    };
    stampe::Chiavi k;
    k.fattura = primo(QStringLiteral("select min(ID) from fattura where FattNota = 0 and Carico = 0"));
    k.notaCredito = primo(QStringLiteral("select min(ID) from fattura where FattNota <> 0"));
    k.preventivo = primo(QStringLiteral("select min(ID) from PreventiTestata"));
    k.cliente = primo(QStringLiteral("select min(Id) from Clienti"));
    k.fornitore = primo(QStringLiteral("select min(Id) from Fornitor"));
    k.vettura = primo(QStringLiteral("select min(ID) from Vetture"));
    k.personale = primo(QStringLiteral("select min(ID) from Personale"));
    return k;
}

QAction *comando(stampa::PreviewWindow *w, const QString &testo)
{
    for (QAction *a : w->findChild<QToolBar *>()->actions())
        if (a->text() == testo) return a;
    return nullptr;
}

// How one run of the report program went.
struct Esito {
    int code = -1;
    bool chiusa = false; // its preview stayed open until it was closed
    int messaggi = 0;    // the messages it showed
};

// Runs the report program on the request written and closes its preview, with Escape pressed on
// it or with "Chiudi", once it has been seen open twice (a window that goes by itself, however
// briefly it showed, is not one the user could read).
Esito apri(ArchivioStampa &a, bool conEsc)
{
    Esito e;
    const int prima = int(a.seams.dialogs.messages().size());
    QPointer<stampa::PreviewWindow> vista;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview || !preview->isVisible() || e.chiusa) continue;
            if (vista != preview) {
                vista = preview;
                continue;
            }
            e.chiusa = true;
            if (conEsc) QTest::keyClick(preview->focusWidget() ? preview->focusWidget() : preview, Qt::Key_Escape);
            else comando(preview, QStringLiteral("Chiudi"))->trigger();
        }
    });
    watch.start();
    e.code = a.run(true);
    watch.stop();
    e.messaggi = int(a.seams.dialogs.messages().size()) - prima;
    return e;
}

} // namespace aperture

using namespace aperture;

void TestAperture::everyReportOpensEachTime_data()
{
    QTest::addColumn<bool>("dati");
    QTest::newRow("archivio nuovo") << false;
    QTest::newRow("archivio piccolo") << true;
}

// Each code of the catalogue twice in a row in one program, closed once with Escape and once with
// "Chiudi": each time its preview opens (a report without rows too), or a message says why; never
// a program that ends without either. Codes that need a current record print nothing without it.
void TestAperture::everyReportOpensEachTime()
{
    QFETCH(bool, dati);
    ArchivioStampa a;
    if (dati) {
        situazioniConPrimaNota(a);
        cisterne(a);
    }
    const stampe::Chiavi k = chiavi(a);
    QStringList mute;
    int aperte = 0;
    for (const stampe::Voce &v : stampe::catalogo()) {
        if (richiestaCon(a, v.codice, criteri(), k).report.isEmpty()) {
            QVERIFY2(v.richiede != stampe::Richiede::Niente, qPrintable(QStringLiteral("codice %1 senza richiesta").arg(v.codice)));
            continue;
        }
        for (bool conEsc : {true, false}) {
            const Esito e = apri(a, conEsc);
            const bool detto = e.code == stampe::UscitaErrore && e.messaggi > 0;
            if (!(e.code == 0 && e.chiusa) && !detto)
                mute << QStringLiteral("codice %1 (%2): uscita %3, anteprima %4, messaggi %5")
                            .arg(v.codice)
                            .arg(conEsc ? QStringLiteral("Esc") : QStringLiteral("Chiudi"))
                            .arg(e.code)
                            .arg(e.chiusa ? QStringLiteral("chiusa") : QStringLiteral("non rimasta aperta"))
                            .arg(e.messaggi);
            if (e.chiusa) ++aperte;
        }
    }
    QVERIFY2(mute.isEmpty(), qPrintable(mute.join(u'\n')));
    // Every report of the catalogue opens, but those needing a record absent from the new archive.
    QVERIFY2(aperte >= 2 * (int(stampe::catalogo().size()) - 2), qPrintable(QString::number(aperte)));
    for (QWidget *w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
    a.seams.dialogs.clear();
}

namespace aperture {

void tasto(QWidget *w, QEvent::Type tipo, quint64 quando, bool ripetuto)
{
    QKeyEvent k(tipo, Qt::Key_Escape, Qt::NoModifier, QString(), ripetuto);
    k.setTimestamp(quando);
    QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &k);
}

} // namespace aperture

// An Escape held down since before the report was asked for (the one that closed the previous
// preview, left down) repeats into the progress window and the preview as they open: neither is
// stopped or closed by it; once let go, a press of Escape closes the preview, a quick tap too.
void TestAperture::escapeHeldSinceBeforeLeavesThePreviewOpen()
{
    ArchivioStampa a;
    a.cashBook(3000);
    a.request(9, false);
    quint64 ora = 100000; // the window system's clock, in milliseconds
    const auto ripeti = [&ora](QWidget *w) {
        // A held key repeats as a release and a press at once; the window system may not tell
        // every one of them as a repeat.
        for (bool detto : {true, false}) {
            ora += 33;
            tasto(w, QEvent::KeyRelease, ora, detto);
            tasto(w, QEvent::KeyPress, ora, detto);
        }
    };
    bool progresso = false, chiusa = false, chiusaAlTocco = false;
    int ripetizioni = 0;
    QPointer<stampa::PreviewWindow> vista;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (qobject_cast<QProgressDialog *>(w)) {
                progresso = true;
                ripeti(w);
            }
            auto *preview = qobject_cast<stampa::PreviewWindow *>(w);
            if (!preview) continue;
            vista = preview;
            if (++ripetizioni < 20) {
                ripeti(preview);
                continue;
            }
            if (chiusa) continue;
            chiusa = true;
            // Let go, then tapped again soon after.
            tasto(preview, QEvent::KeyRelease, ora += 20, false);
            tasto(preview, QEvent::KeyPress, ora += 800, false);
            QVERIFY(preview->isVisible());
            tasto(preview, QEvent::KeyRelease, ora += 90, false);
            chiusaAlTocco = !preview->isVisible();
            if (chiusaAlTocco) continue;
            // Not closed: a later press ends the run, the verdict below says why.
            tasto(preview, QEvent::KeyPress, ora += 2000, false);
            tasto(preview, QEvent::KeyRelease, ora += 90, false);
        }
    });
    watch.start();
    const int code = a.run(true);
    watch.stop();
    QCOMPARE(code, 0);
    QVERIFY(progresso);
    QCOMPARE(ripetizioni, 20);
    QVERIFY(chiusa);
    QVERIFY2(chiusaAlTocco, "a quick tap of Escape after the held key was let go did not close the preview");
    QVERIFY(vista.isNull() || !vista->isVisible());
    QVERIFY2(a.seams.dialogs.clean(), qPrintable(a.seams.dialogs.report()));
}

#include "moc_tst_aperture.cpp"
