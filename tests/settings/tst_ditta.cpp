/*
 * Tests the company-details window frmDitta and two menu actions of the main window. For each
 * TestDitta test, avviaDitta builds a new g_banco holding frmDitta, seeds two towns (one with no
 * postcode) and runs any extra statements. The test opens the window modally with
 * ambiente::conModale, drives its boxes, then checks the ditta table through valore and that
 * form_DB->Table12 is back in Browse. cleanup fails the test with dialoghi's report unless it is
 * clean, then drops g_banco. TestCaricaDitta starts and closes the full environment around each
 * test and drives the main window's button, label and menu buttons.
 */
#include "tst_ditta.h"

#include "Ambiente.h"
#include "Banco.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Banche.h"
#include "settings/Ditta.h"
#include "settings/Opzioni.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

void avviaDitta(const QStringList &prima = {})
{
    // The statements in prima are appended after the towns' insert. 'Senza Cap' has a null
    // postcode, which comuneECancella relies on.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{QStringLiteral("frmDitta")},
        QStringList{QStringLiteral("insert into Comuni (Comune, Cap, Provincia) values ('Borgo Prova', '12345', 'BP'), "
                                   "('Senza Cap', null, 'SC')")}
            + prima);
}

void scriviDitta(QLineEdit *e, const QString &testo)
{
    // Focus and selectAll come first, so the typed keys replace the box's text. keyClicks sends
    // real key events, so the box's typing handlers run.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
}

void scegliDitta(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so it
    // is emitted here to run the window's handler. A failed QVERIFY2 above returns from this
    // helper only.
    Q_EMIT l->activated(i);
}

} // namespace

void TestDitta::cleanup()
{
    // Checked only when a test built g_banco.
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestDitta::chiusuraNonLasciaModifichePendenti()
{
    avviaDitta();
    // The first callable opens the window; the second runs against the modal widget once it is
    // shown.
    ambiente::conModale([] { frmDitta->apri(); },
                        [&](QWidget *w) {
                            QCOMPARE(w, static_cast<QWidget *>(frmDitta));
                            QCOMPARE(w->windowTitle(), QStringLiteral("Ditta"));
                            scriviDitta(frmDitta->DBEdit1, "Soccorso Rossi srl");
                            scriviDitta(frmDitta->DBEdit10, "RSSMRA70A01H501U");
                            // Closed with the window's close box while the last box is still being typed.
                            frmDitta->close();
                            QVERIFY(!frmDitta->isVisible());
                        });
    // After closing, the table is back in Browse and the typed values are stored.
    QVERIFY(form_DB->Table12->state() == db::Query::State::Browse);
    QCOMPARE(valore("select RagSoc from ditta").toString(), QString("Soccorso Rossi srl"));
    QCOMPARE(valore("select CodFisc from ditta").toString(), QString("RSSMRA70A01H501U"));
    // Still one row: closing wrote to the existing row and inserted none.
    QCOMPARE(valore("select count(*) from ditta").toInt(), 1);

    // "salva" stores and the editor stays open; closing after it leaves nothing pending either.
    ambiente::conModale([] { frmDitta->apri(); },
                        [&](QWidget *) {
                            QVERIFY(frmDitta->bitSalva->isVisible());
                            QCOMPARE(frmDitta->bitSalva->text(), QStringLiteral("salva"));
                            scriviDitta(frmDitta->DBEdit1, "Rossi Soccorso");
                            frmDitta->bitSalva->click();
                            // The window is still shown after the click, and the value is already
                            // in the table.
                            QVERIFY(frmDitta->isVisible());
                            QCOMPARE(valore("select RagSoc from ditta").toString(), QString("Rossi Soccorso"));
                            frmDitta->close();
                        });
    QVERIFY(form_DB->Table12->state() == db::Query::State::Browse);
}

void TestDitta::tabellaVuotaRicevePrimaRiga()
{
    // Starts with no row in ditta.
    avviaDitta({QStringLiteral("delete from ditta")});
    // Opened and closed untouched: no row is made.
    ambiente::conModale([] { frmDitta->apri(); }, [&](QWidget *) { frmDitta->close(); });
    // Opening and closing without typing leaves the table empty.
    QCOMPARE(valore("select count(*) from ditta").toInt(), 0);
    ambiente::conModale([] { frmDitta->apri(); },
                        [&](QWidget *) {
                            scriviDitta(frmDitta->DBEdit1, "Nuova Ditta");
                            frmDitta->close();
                        });
    // Typing into the empty table and closing inserts the first row.
    QCOMPARE(valore("select count(*) from ditta").toInt(), 1);
    QCOMPARE(valore("select RagSoc from ditta").toString(), QString("Nuova Ditta"));
    QVERIFY(form_DB->Table12->state() == db::Query::State::Browse);
}

void TestDitta::partitaIvaAvvisaEResta()
{
    avviaDitta();
    ambiente::conModale([] { frmDitta->apri(); },
                        [&](QWidget *w) {
                            // Waits until the window is active, so the focus changes below take
                            // effect.
                            QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                            // Empty: no message. A wrong check digit, and a foreign number: the warning.
                            frmDitta->DBEdit8->setFocus();
                            frmDitta->DBEdit10->setFocus();
                            // Leaving the empty DBEdit8 gives no message.
                            QCOMPARE(dialoghi().messages().size(), 0);
                            for (const char *piva : {"01234567891", "DE123456789"}) {
                                // Each warning is announced before the typing that causes it.
                                dialoghi().expectMessage(
                                    QString::fromUtf8("Attenzione la partita Iva appena inserita non è valida!!!"));
                                scriviDitta(frmDitta->DBEdit8, QString::fromLatin1(piva));
                                frmDitta->DBEdit10->setFocus();
                                // Focus stays on DBEdit10 after the warning.
                                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(frmDitta->DBEdit10));
                            }
                            // Kept as typed.
                            frmDitta->bitSalva->click();
                            // The number from the second loop round is stored even though it was
                            // warned about.
                            QCOMPARE(valore("select PIva from ditta").toString(), QString("DE123456789"));
                            // A valid number: nothing said.
                            scriviDitta(frmDitta->DBEdit8, "01234567897");
                            frmDitta->DBEdit10->setFocus();
                            frmDitta->close();
                        });
    // Two messages in all, one per invalid number; the valid one added none.
    QCOMPARE(dialoghi().messages().size(), 2);
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Pellavantoria"));
    QCOMPARE(valore("select PIva from ditta").toString(), QString("01234567897"));
}

void TestDitta::comuneECancella()
{
    avviaDitta({QStringLiteral("update ditta set Via = 'Via Roma', Numero = '5'")});
    ambiente::conModale([] { frmDitta->apri(); },
                        [&](QWidget *) {
                            scegliDitta(frmDitta->DBLookupComboBox1, "Borgo Prova");
                            // Choosing a town fills the postcode and province boxes from Comuni.
                            QCOMPARE(frmDitta->DBEdit4->text(), QString("12345"));
                            QCOMPARE(frmDitta->DBEdit5->text(), QString("BP"));
                            // A town without postcode keeps the one there, and still brings its province.
                            scegliDitta(frmDitta->DBLookupComboBox1, "Senza Cap");
                            QCOMPARE(frmDitta->DBEdit4->text(), QString("12345"));
                            QCOMPARE(frmDitta->DBEdit5->text(), QString("SC"));
                            frmDitta->bitSalva->click();
                            QCOMPARE(valore("select Comune from ditta").toString(), QString("Senza Cap"));
                            // Button4 empties the town and postcode boxes.
                            frmDitta->Button4->click();
                            QCOMPARE(frmDitta->DBLookupComboBox1->currentText(), QString());
                            QCOMPARE(frmDitta->DBEdit4->text(), QString());
                            frmDitta->close();
                        });
    // Town, postcode and province all end up empty or null.
    QCOMPARE(valore("select coalesce(Comune, '') || coalesce(Cap, '') || coalesce(Provincia, '') from ditta").toString(), QString());
    // Clearing the town leaves the street and number alone.
    QCOMPARE(valore("select Via from ditta").toString(), QString("Via Roma"));
    QCOMPARE(valore("select Numero from ditta").toString(), QString("5"));
}

// Each TestCaricaDitta test gets a freshly started environment.
void TestCaricaDitta::init() { ambiente::avvia(); }
void TestCaricaDitta::cleanup() { ambiente::chiudi(); }

void TestCaricaDitta::nomeNellaFinestraPrincipale()
{
    QVERIFY(Form1->Button2->isEnabled());
    QCOMPARE(Form1->Button2->text(), QStringLiteral("Carica ditta"));
    ambiente::conModale([] { Form1->Button2->click(); },
                        [&](QWidget *w) {
                            QCOMPARE(w, static_cast<QWidget *>(frmDitta));
                            scriviDitta(frmDitta->DBEdit1, "Autosoccorso Bianchi");
                            frmDitta->close();
                        });
    // The name typed in the window shows in the main window's label and in RagioneSocialeDitta.
    QCOMPARE(Form1->Label1->text(), QStringLiteral("Autosoccorso Bianchi"));
    QCOMPARE(RagioneSocialeDitta, QStringLiteral("Autosoccorso Bianchi"));
}

void TestCaricaDitta::bancheEOpzioniDalMenu()
{
    // "Banche": the list unfiltered while shown and after; its search boxes keep their text.
    frmGrigliaBanche->casella("Edit2")->setText("Cassa");
    QVERIFY(!form_DB->Table5->filter().isEmpty());
    QToolButton *banche = Form1->menuButton(TForm1::tabArchivio, QStringLiteral("Banche"));
    QVERIFY(banche && banche->isEnabled());
    ambiente::conModale([banche] { banche->click(); },
                        [&](QWidget *w) {
                            QCOMPARE(w, static_cast<QWidget *>(frmGrigliaBanche));
                            QCOMPARE(form_DB->Table5->filter(), QString());
                            frmGrigliaBanche->spdIndietro->click();
                        });
    QCOMPARE(form_DB->Table5->filter(), QString());
    QCOMPARE(frmGrigliaBanche->casella("Edit2")->text(), QString("Cassa"));

    // "Opzioni" opens on the first page, whatever page it was left on.
    frmOpzioni->PageControl1->setCurrentIndex(TfrmOpzioni::pagEmail);
    QToolButton *opzioni = Form1->menuButton(TForm1::tabAttivita, QStringLiteral("Opzioni"));
    QVERIFY(opzioni && opzioni->isEnabled());
    ambiente::conModale([opzioni] { opzioni->click(); },
                        [&](QWidget *w) {
                            QCOMPARE(w, static_cast<QWidget *>(frmOpzioni));
                            QCOMPARE(frmOpzioni->PageControl1->currentIndex(), 0);
                            // The start tabs are the main window's.
                            QCOMPARE(frmOpzioni->ComboBox1->count(), Form1->pgcBarra->count());
                            frmOpzioni->PageControl1->setCurrentIndex(TfrmOpzioni::pagAltro);
                            frmOpzioni->spdIndietro->click();
                        });
    // The page was changed inside the window, yet it reads 0 again after closing.
    QCOMPARE(frmOpzioni->PageControl1->currentIndex(), 0);
}

#include "moc_tst_ditta.cpp"
