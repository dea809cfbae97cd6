/*
 * Drives the three-step customer notice wizard (text, filters, customer list) through nested modal
 * windows, then checks what it stores per workstation and what it prints. Each test starts with
 * avvia() and ends with chiudi(), and clienti() seeds the same customers, one stored notice and
 * another workstation's pending notice. conModale takes an opener and a callback, and the callback
 * receives the window that opened. Each nested callback closes its own step with "Indietro" before
 * the outer one does, so the windows unwind innermost first.
 */
#include "tst_avvisiclienti.h"

#include "Ambiente.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "core/Workstation.h"
#include "masterdata/AvvisiClienti.h"
#include "widgets/MaskedDateEdit.h"
#include "support/ProgrammaDiStampa.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace ambiente;

namespace {

// Customers 101 and 102 share province MI, and 101 and 103 share the note "cliente d'oro", so
// filtering on MI plus that note prefix leaves 101 alone. The doubled quote is how SQL writes an
// apostrophe inside a literal.
void clienti()
{
    esegui("insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Provincia, Note, Annullato) values "
           "(101, 'Rossi Srl', 'Rossi Srl', 'MI', 'cliente d''oro', False)");
    esegui("insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Provincia, Note, Annullato) values "
           "(102, 'Bianchi Spa', 'Bianchi Spa', 'MI', 'cliente nuovo', False)");
    esegui("insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Provincia, Note, Annullato) values "
           "(103, 'Verdi', 'Verdi', 'CO', 'cliente d''oro', False)");
    esegui("insert into Avvisi (Descrizione, Testo) values ('Chiusura', 'Il deposito resta chiuso ad agosto.')");
    // Another workstation is preparing its own notice at the same time.
    esegui("insert into TempAvvisi (NomeComputer, Testo) values ('MAGAZZINO', 'Altro avviso')");
    // Rows keyed by the name 'MAGAZZINO' must come through every test untouched, which proves the
    // wizard only works on this workstation's rows.
    esegui("insert into TempAvvisiClienti (NomeComputer, Cliente_ID) values ('MAGAZZINO', 103)");
}

// Returns, as strings in ascending order, the Cliente_ID values that TempAvvisiClienti holds for
// one workstation name, or an empty list when it holds none.
QStringList scelti(const QString &postazione)
{
    db::Query q(&form_DB->Connessione);
    q.setSql("select Cliente_ID from TempAvvisiClienti where NomeComputer = :p order by Cliente_ID");
    q.bind(":p", postazione);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) r << q.field(0).asString();
    return r;
}

} // namespace

void TestAvvisiClienti::init() { avvia(); }
void TestAvvisiClienti::cleanup() { chiudi(); }

void TestAvvisiClienti::stampaPerIClientiFiltrati()
{
    clienti();
    // The report program, run in-process beside the program folder, exports the notice to a file.
    const QString cartella = core::Workstation::instance().programFolder();
    // QVERIFY returns from the test at once if the report templates cannot be copied, so nothing
    // afterwards runs against a missing report.
    QVERIFY(testing_support::copiaModelli(cartella, {"*.rpt"}));
    testing_support::stampaInProcesso(launcher());
    const QString pdf = cartella + "/avviso.pdf";
    QToolButton *pulsante = Form1->menuButton(TForm1::tabAttivita, QStringLiteral("Avvisi Clienti"));
    QVERIFY(pulsante);
    QStringList trovati;
    conModale([pulsante] { pulsante->click(); }, [&](QWidget *w) {
        auto *p1 = frmAvvisiClienti_Campi;
        QCOMPARE(w, static_cast<QWidget *>(p1));
        QComboBox *importa = p1->DBLookupComboBox1;
        const int i = importa->findText("Chiusura");
        QVERIFY(i > 0);
        importa->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is raised by hand to
        // run the form's import handler.
        Q_EMIT importa->activated(i); // an empty text is replaced without asking
        QCOMPARE(p1->DBMemo1->toPlainText(), QStringLiteral("Il deposito resta chiuso ad agosto."));
        conModale([p1] { p1->spdContinua->click(); }, [&](QWidget *w2) {
            auto *p2 = frmAvvisiClienti_Filtri;
            QCOMPARE(w2, static_cast<QWidget *>(p2));
            p2->DBLookupComboBox2->setCurrentIndex(p2->DBLookupComboBox2->findText("MI"));
            // Together with MI, this prefix selects only customer 101: 102 fails the note and 103
            // fails the province.
            p2->Edit4->setText("cliente d'");
            conModale([p2] { p2->btnContinua->click(); }, [&](QWidget *w3) {
                auto *p3 = frmAvvisiClienti_Griglia;
                QCOMPARE(w3, static_cast<QWidget *>(p3));
                // Every customer that passes the filters arrives already checked, and its text is
                // collected for the comparison after the windows close.
                for (int k = 0; k < p3->CheckListBox1->count(); ++k) {
                    QCOMPARE(p3->CheckListBox1->item(k)->checkState(), Qt::Checked);
                    trovati << p3->CheckListBox1->item(k)->text();
                }
                // The export flag and target file are set only around this one print click and
                // cleared right after, so the flag does not outlive this print.
                EsportaStampa = true;
                FileEsportazioneStampa = pdf;
                p3->btnStampa->click();
                EsportaStampa = false;
                p3->spdIndietro->click();
            });
            p2->spdIndietro->click();
        });
        p1->spdIndietro->click();
    });
    // The list item text carries three leading spaces before the name.
    QCOMPARE(trovati, QStringList({"   Rossi Srl"}));
    QCOMPARE(scelti(NomeComputerLocale), QStringList({"101"}));
    QCOMPARE(scelti("MAGAZZINO"), QStringList({"103"}));
    QCOMPARE(valore("select Testo from TempAvvisi where NomeComputer = 'MAGAZZINO'").toString(), QStringLiteral("Altro avviso"));
    // The printed notice: this workstation's text for its own customer, nothing of the other workstation's.
    QCOMPARE(CodiceStampa, 32);
    // The exported PDF's text must hold this workstation's customer and notice text, and must hold
    // no name or text from the other workstation or the customers filtered out. On failure it
    // prints the whole text.
    const QString testo = testing_support::testoPdf(pdf);
    for (const char *atteso : {"Rossi Srl", "Il deposito resta chiuso ad agosto."})
        QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(QString::fromUtf8(atteso) + "\n" + testo));
    for (const char *assente : {"Bianchi Spa", "Verdi", "Altro avviso"})
        QVERIFY2(!testo.contains(QString::fromUtf8(assente)), qPrintable(QString::fromUtf8(assente) + "\n" + testo));
}

void TestAvvisiClienti::dateELookupDeiFiltri()
{
    clienti();
    // The due dates use #month/day/year# literals. 101 (15 Feb) falls before the range and 103's
    // 16 March falls after it, while 102 (1 March) and 103's 15 March at 10:00 fall inside it,
    // because the end date covers the whole day.
    esegui("insert into FatturaScadenze (Cliente_id, DataScadenza, Importo) values (101, #2/15/2024#, 10), (102, #3/1/2024#, 20), "
           "(103, #3/15/2024 10.00.00#, 30), (103, #3/16/2024#, 40)");
    QStringList trovati;
    conModale([] { frmAvvisiClienti_Campi->exec(); }, [&](QWidget *) {
        auto *p1 = frmAvvisiClienti_Campi;
        p1->DBMemo1->setPlainText("Avviso");
        conModale([p1] { p1->spdContinua->click(); }, [&](QWidget *) {
            auto *p2 = frmAvvisiClienti_Filtri;
            // The filter window must be active for the key clicks to move focus as they do on
            // screen.
            p2->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p2, testing_support::limiteAttesa()));
            // Enter moves on from a lookup; Backspace empties it, so it filters nothing.
            p2->DBLookupComboBox2->setCurrentIndex(p2->DBLookupComboBox2->findText("CO"));
            p2->DBLookupComboBox2->setFocus();
            QTest::keyClick(p2->DBLookupComboBox2, Qt::Key_Backspace);
            QCOMPARE(p2->DBLookupComboBox2->currentText(), QString());
            QTest::keyClick(p2->DBLookupComboBox2, Qt::Key_Return);
            QCOMPARE(p2->focusWidget(), static_cast<QWidget *>(p2->Edit4));
            // The box that receives focus after Enter is painted with a cyan base.
            QCOMPARE(p2->Edit4->palette().color(QPalette::Base), QColor(0, 255, 255));
            // Dates typed as digits into the mask.
            p2->maskDa->setFocus();
            // home(false) puts the cursor at the start without selecting, so the digits fill the
            // mask from its first position and the slashes come from the mask.
            p2->maskDa->home(false);
            QTest::keyClicks(p2->maskDa, "01032024");
            QCOMPARE(p2->maskDa->text(), QString("01/03/2024"));
            p2->maskA->setFocus();
            p2->maskA->home(false);
            QTest::keyClicks(p2->maskA, "15032024");
            conModale([p2] { p2->btnContinua->click(); }, [&](QWidget *) {
                auto *p3 = frmAvvisiClienti_Griglia;
                // trimmed() drops the leading spaces the list puts before each name.
                for (int k = 0; k < p3->CheckListBox1->count(); ++k) trovati << p3->CheckListBox1->item(k)->text().trimmed();
                p3->spdIndietro->click();
            });
            p2->spdIndietro->click();
        });
        p1->spdIndietro->click();
    });
    // Due from 1 March to the whole of 15 March; the province chosen and then cleared filters nothing.
    trovati.sort();
    // The list order is not asserted, so the names are sorted first.
    QCOMPARE(trovati, QStringList({"Bianchi Spa", "Verdi"}));
}

void TestAvvisiClienti::testoMancanteEDataNonValida()
{
    clienti();
    dialoghi().expectMessage(QStringLiteral("Attenzione manca il testo"));
    dialoghi().expectMessage(QStringLiteral("La data di scadenza non è valida"));
    conModale([] { frmAvvisiClienti_Campi->exec(); }, [&](QWidget *) {
        auto *p1 = frmAvvisiClienti_Campi;
        p1->DBMemo1->clear();
        p1->spdContinua->click(); // stays: no text
        QVERIFY(p1->isVisible());
        p1->DBMemo1->setPlainText("Avviso");
        conModale([p1] { p1->spdContinua->click(); }, [&](QWidget *) {
            auto *p2 = frmAvvisiClienti_Filtri;
            // 31 February is no real date, so the check on "Continua" refuses it with the second
            // expected message.
            p2->maskDa->setText("31/02/2024");
            p2->btnContinua->click(); // refused: step 3 does not open
            QVERIFY(!frmAvvisiClienti_Griglia->isVisible());
            p2->spdIndietro->click();
        });
        p1->spdIndietro->click();
    });
    // The text typed in step one is stored for this workstation even though step three never
    // opened.
    QCOMPARE(valore("select Testo from TempAvvisi where NomeComputer = '" + NomeComputerLocale + "'").toString(), QStringLiteral("Avviso"));
}

#include "moc_tst_avvisiclienti.cpp"
