/*
 * Drives the notice-text editor and its grid through their modal windows, with scripted message
 * boxes and direct SQL checks on the Avvisi table. Each test runs between avvia in init and chiudi
 * in cleanup, and the row counts checked below assume that Avvisi starts each case empty.
 * conModale runs the action that opens a modal window, then the callback that works inside it
 * while it is shown. dialoghi() holds the queued expected messages and records the ones shown,
 * which the tests read once the modal has closed. The cases cover required fields, the grid's
 * shortened text, cancelling an insert, help and Enter handling, and sorting by column title.
 */
#include "tst_testiavvisi.h"

#include "Ambiente.h"
#include "data/DB.h"
#include "app/Frm1.h"
#include "db/Query.h"
#include "masterdata/TestiAvvisi.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using namespace ambiente;

void TestTestiAvvisi::init() { avvia(); }
void TestTestiAvvisi::cleanup() { chiudi(); }

// Two messages are queued in the order the saves meet them. The first Indietro, with both boxes
// empty, reports the missing description. The second, with only the description, reports the
// missing text. The third, with both filled, closes the editor.
void TestTestiAvvisi::aggiungiChiedeDescrizioneETesto()
{
    TfrmAvvisi *d = frmAvvisi;
    dialoghi().expectMessage(QStringLiteral("Attenzione manca la Descrizione"));
    dialoghi().expectMessage(QStringLiteral("Attenzione manca il testo"));
    // spdInserisciClick opens the editor modally, so every check on it has to run in the callback.
    conModale([] { frmGrigliaAvvisi->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(d));
                  QCOMPARE(d->DBEdit2->text(), QString());
                  d->spdIndietro->click();
                  QVERIFY(d->isVisible());
                  QTest::keyClicks(d->DBEdit2, "Chiusura estiva");
                  d->spdIndietro->click();
                  QVERIFY(d->isVisible());
                  // After the missing-text message the focus is on the memo, so the typing below
                  // goes straight into it.
                  QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->DBMemo1));
                  QTest::keyClicks(d->DBMemo1, "Il deposito resta chiuso");
                  // Return inside the memo breaks the line, and the break is stored as a newline
                  // in Testo, as the last check shows.
                  QTest::keyClick(d->DBMemo1, Qt::Key_Return);
                  QTest::keyClicks(d->DBMemo1, "dal 10 al 20 agosto.");
                  d->spdIndietro->click();
                  QVERIFY(!d->isVisible());
              });
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di Errore"));
    // Three saves, two of them refused, leave exactly one row.
    QCOMPARE(valore("select count(*) from Avvisi").toInt(), 1);
    QCOMPARE(valore("select Descrizione from Avvisi").toString(), QStringLiteral("Chiusura estiva"));
    QCOMPARE(valore("select Testo from Avvisi").toString(), QStringLiteral("Il deposito resta chiuso\ndal 10 al 20 agosto."));
}

void TestTestiAvvisi::testoLungoInGriglia()
{
    // lungo is 120 characters, 60 'a' then 60 'b'. The grid must show the first 100 (60 'a', 40
    // 'b') while the field still holds all 120.
    const QString lungo = QString(60, QLatin1Char('a')) + QString(60, QLatin1Char('b'));
    // The row is inserted by SQL before the grid opens, so opening the grid reads it.
    esegui("insert into Avvisi (Descrizione, Testo) values ('Lungo', '" + lungo + "')");
    // The Avvisi button of the archive tab opens the grid modally; a null pointer means the tab
    // has no such button.
    QToolButton *pulsante = Form1->menuButton(TForm1::tabArchivio, QStringLiteral("Avvisi"));
    QVERIFY(pulsante);
    conModale([pulsante] { pulsante->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmGrigliaAvvisi));
                  db::Query *q = frmGrigliaAvvisi->dataset();
                  // locate puts the dataset on the row so that fieldByName reads that row.
                  QVERIFY(q->locate("Descrizione", "Lungo"));
                  QCOMPARE(q->fieldByName("Testo").displayText(), lungo.left(100));
                  QCOMPARE(q->fieldByName("Testo").asString(), lungo);
                  frmGrigliaAvvisi->spdIndietro->click();
              });
}

void TestTestiAvvisi::annullaChiedePrima()
{
    const QString domanda = QStringLiteral("Sei sicuro di voler annullare l'inserimento ?");
    // The same question is answered No and then Yes: the first Annulla must leave the editor open
    // and the second must close it.
    dialoghi().expectMessage(domanda, QMessageBox::No);
    dialoghi().expectMessage(domanda, QMessageBox::Yes);
    conModale([] { frmGrigliaAvvisi->spdInserisciClick(); },
              [&](QWidget *) {
                  QTest::keyClicks(frmAvvisi->DBEdit2, "Per sbaglio");
                  frmAvvisi->spdAnnulla->click();
                  QVERIFY(frmAvvisi->isVisible());
                  // The row already exists while the editor is open, so answering Yes has to
                  // remove it; the count drops from 1 to 0 once the modal has closed.
                  QCOMPARE(valore("select count(*) from Avvisi").toInt(), 1);
                  frmAvvisi->spdAnnulla->click();
                  QVERIFY(!frmAvvisi->isVisible());
              });
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from Avvisi").toInt(), 0);
}

void TestTestiAvvisi::aiutoEInvio()
{
    esegui("insert into Avvisi (Descrizione, Testo) values ('Ferie', 'Chiuso')");
    // Requery makes the SQL insert visible to the dataset, so locate can put the grid on it before
    // spdAvantiClick opens that row for editing.
    frmGrigliaAvvisi->dataset()->requery();
    QVERIFY(frmGrigliaAvvisi->dataset()->locate("Descrizione", "Ferie"));
    conModale([] { frmGrigliaAvvisi->spdAvantiClick(); },
              [&](QWidget *) {
                  TfrmAvvisi *d = frmAvvisi;
                  QVERIFY(d->spdHelp && d->spdHelp->isVisible());
                  d->spdHelp->click();
                  // The help button goes through the test launcher, and the item it opened last
                  // must be guida(10100).
                  QCOMPARE(launcher().opened.last(), guida(10100));
                  // The editor is activated again and waited for, so that the key events below
                  // reach it.
                  d->activateWindow();
                  QVERIFY(QTest::qWaitForWindowActive(d, testing_support::limiteAttesa()));
                  d->DBEdit2->setFocus();
                  // In the description box Enter moves the focus to the memo instead of adding
                  // text.
                  QTest::keyClick(d->DBEdit2, Qt::Key_Return);
                  QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->DBMemo1));
                  // In the memo Enter is a new line.
                  QTest::keyClick(d->DBMemo1, Qt::Key_End);
                  // End comes first so that the new line follows the existing 'Chiuso', giving
                  // 'Chiuso\nper ferie'.
                  QTest::keyClick(d->DBMemo1, Qt::Key_Return);
                  QTest::keyClicks(d->DBMemo1, "per ferie");
                  QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->DBMemo1));
                  d->spdIndietro->click();
              });
    QCOMPARE(valore("select Testo from Avvisi where Descrizione = 'Ferie'").toString(), QStringLiteral("Chiuso\nper ferie"));
}

void TestTestiAvvisi::ordinePerTitolo()
{
    // The texts are picked so that a sort by Testo (alfa, media, zeta: Beta, Gamma, Alfa) differs
    // from both orders by Descrizione.
    esegui("insert into Avvisi (Descrizione, Testo) values ('Alfa', 'zeta'), ('Beta', 'alfa'), ('Gamma', 'media')");
    db::Query *q = frmGrigliaAvvisi->dataset();
    q->requery();
    // ordine walks the dataset from first to eof, so it also moves the current row.
    auto ordine = [q] {
        QStringList l;
        for (q->first(); !q->eof(); q->next()) l << q->fieldByName("Descrizione").asString();
        return l;
    };
    QCOMPARE(ordine(), QStringList({"Alfa", "Beta", "Gamma"}));
    // After two clicks on the Descrizione title the order is descending.
    Q_EMIT frmGrigliaAvvisi->DBGrid1->titleClicked("Descrizione");
    Q_EMIT frmGrigliaAvvisi->DBGrid1->titleClicked("Descrizione");
    QCOMPARE(ordine(), QStringList({"Gamma", "Beta", "Alfa"}));
    // The text's title leaves the order as it was.
    Q_EMIT frmGrigliaAvvisi->DBGrid1->titleClicked("Testo");
    QCOMPARE(ordine(), QStringList({"Gamma", "Beta", "Alfa"}));
    // Clears the sort left by the title clicks.
    q->setSort(QString());
}

#include "moc_tst_testiavvisi.cpp"
