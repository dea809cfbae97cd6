/*
 * Tests whole quote workflows on a bench holding the quote list, the tariff picker, the row editor
 * and both seizure forms, with the extra data in kAltro. Each test starts from the quote list and
 * nests modal windows through conModale: the list opens the quote editor, which opens the tariff
 * picker, the row editor or the seizure list. Totals are read through fixture_preventivi::totali
 * as taxable/VAT/total in cents, and the stored tables are queried through conta and valore.
 * Global switches such as DaSequestro and EsportaStampa change how the forms behave, and cleanup
 * puts them back before the next test.
 */
#include "tst_preventivointero.h"

#include "Ambiente.h"
#include "FixturePreventivi.h"
#include "Program.h"
#include "support/ProgrammaDiStampa.h"
#include "Request.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Tariffe.h"
#include "operations/GrigliaSequestri.h"
#include "operations/Sequestri_Dettaglio.h"
#include "sales/EditorPreventivo.h"
#include "sales/GrigliaPreventivi.h"
#include "sales/ModificaPreventiviRighe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

using testing_support::ProgrammaDiStampa;
using testing_support::testoPdf;

using ambiente::conModale;

namespace {

// Types into a box as the user does; Enter hands the text to the record and moves on.
void scriviPreventivoIntero(QLineEdit *e, const QString &testo)
{
    // Select-all with Delete clears the box first, so the typed value replaces the old one.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

void scegliPreventivoIntero(ui::DBLookupComboBox *l, const QString &testo)
{
    // A missing entry fails the check and names the text that was not found.
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // Emitted by hand because setCurrentIndex does not send activated, and the form reacts only to
    // activated.
    Q_EMIT l->activated(i);
}

// Picks the tariffs of these codes in the price list and confirms.
void scegliTariffePreventivoIntero(const QStringList &codici)
{
    db::Query *q = form_DB->Table1;
    // Clears any previous picks, so only the given codes are selected when "Avanti" is pressed.
    q->clearSelection();
    int riga = 0;
    // riga grows together with the cursor, so it is always the grid row of the current record and
    // selects the matching row.
    for (q->first(); !q->eof(); q->next(), ++riga)
        if (codici.contains(q->fieldByName("Codice").asString())) q->setRowSelected(riga, true);
    Form2->spdAvanti->click();
}

// Closes the quote editor: what it holds is saved by its "Indietro".
void esciDallEditor()
{
    frmPreventivi->spdIndietroClick();
    // If the first "Indietro" leaves the editor open, the modified flag is cleared so that the
    // second one closes it.
    if (frmPreventivi->isVisible()) {
        frmPreventivi->DatiModificati = false;
        frmPreventivi->spdIndietroClick();
    }
}

// The row editor, opened by `apri` from the quote editor, with `azione` run in it.
void nellEditoreRighe(const std::function<void()> &apri, bool conAnnulla, const std::function<void()> &azione)
{
    // Set inside the modal window and checked after it closes, because a failing QCOMPARE in the
    // lambda only returns from the lambda.
    bool aperto = false;
    conModale(apri, [&](QWidget *w) {
        aperto = w == frmModificaPreventiviRighe;
        QCOMPARE(w, static_cast<QWidget *>(frmModificaPreventiviRighe));
        // "Annulla" shows only when the row editor was opened for a new row.
        QCOMPARE(frmModificaPreventiviRighe->spdAnnulla->isVisible(), conAnnulla);
        azione();
    });
    QVERIFY(aperto);
    QVERIFY(!frmModificaPreventiviRighe->isVisible());
}

// Seizures 29 (plate XX111XX, held since 05/01/2026) and 30 (EF789GH, 10/02/2026, released
// 02/03/2026); customer 1's discount is 20.
const QStringList kAltro = {
    "update Clienti set Sconto = 20 where Id = 1",
    "insert into Sequestri (Id, Numero, Data, DataDissequestro, AutoTarga) values "
    "(29, 4, #1/5/2026#, null, 'XX111XX'), (30, 5, #2/10/2026#, #3/2/2026#, 'EF789GH')",
    "update opzioni set PrezzoPreventivo = true, DocumentiRigaIvato = true"};

} // namespace

void TestPreventivoIntero::init()
{
    // Clears the tariff filter and the picked tariffs left by an earlier test before the bench is
    // built.
    FiltroTariffe.clear();
    TariffeScelte.clear();
    g_banco = fixture_preventivi::crea({"frmGrigliaPreventivi", "Form2", "frmModificaPreventiviRighe", "frmGrigliaSequestri",
                                        "frmSequestri_Dettaglio"},
                                       kAltro);
}

void TestPreventivoIntero::cleanup()
{
    // These switches are global, and a test that fails midway could otherwise leave them set for
    // the next test.
    DaSequestro = false;
    EliminaSenzaConferma = false;
    EsportaStampa = false;
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestPreventivoIntero::preventivoIntero()
{
    ProgrammaDiStampa programma({"Preventivi*.rpt"});
    QTemporaryDir esportazione;
    // The printout is exported into a temporary folder, and its text is read back to check what
    // was printed.
    const QString pdf = QDir(esportazione.path()).filePath("Preventivo.pdf");
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    qint64 id = 0;
    QString stampato;
    conModale([l] { l->spdInserisci->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmPreventivi));
        TfrmPreventivi *f = frmPreventivi;
        id = f->idDocumento();
        // The next free number, 4, is proposed for the new quote.
        QCOMPARE(f->DBEdit2->text(), QString("4"));
        scegliPreventivoIntero(f->DBLookupComboBox2, "Rossi Srl");
        f->PageControl1->setCurrentIndex(1);
        QVERIFY(f->GroupBox1->isVisible());
        // Two tariffs at 22% and 10%, the customer's discount on both: 10.00 + 2.20 and 24.00 + 2.40.
        conModale([f] { f->spdInserisciDett->click(); }, [](QWidget *) { scegliTariffePreventivoIntero({"TR1", "CU1"}); });
        // 10.00 + 24.00 = 34.00 taxable, 2.20 + 2.40 = 4.60 VAT, 38.60 total, all in cents.
        QCOMPARE(fixture_preventivi::totali(id), QString("3400/460/3860"));
        QCOMPARE(form_DB->Table11->recordCount(), 2);

        // A free row typed and then given up: stored with the totals it makes (1.00 + 0.22) while
        // its editor is open, what is typed waits for a save, and the row goes with its totals.
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
        nellEditoreRighe([f] { f->spdArticoloNonArchivio->click(); }, true, [&] {
            TfrmModificaPreventiviRighe *r = frmModificaPreventiviRighe;
            QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1").arg(id)), 3);
            // The blank row already counts: 3400 + 100 = 3500 taxable and 460 + 22 = 482 VAT.
            QCOMPARE(fixture_preventivi::totali(id), QString("3500/482/3982"));
            scriviPreventivoIntero(r->DBEdit2, "3");
            scriviPreventivoIntero(r->DBEdit6, "100");
            // The quantity and price just typed have not reached the totals, because no save has
            // happened.
            QCOMPARE(fixture_preventivi::totali(id), QString("3500/482/3982"));
            r->spdAnnulla->click();
        });
        QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1").arg(id)), 2);
        QCOMPARE(form_DB->Table11->recordCount(), 2);
        QCOMPARE(fixture_preventivi::totali(id), QString("3400/460/3860"));

        // A free row saved: 2 x 50.00 less 10% at 22%, 90.00 + 19.80.
        nellEditoreRighe([f] { f->spdArticoloNonArchivio->click(); }, true, [] {
            TfrmModificaPreventiviRighe *r = frmModificaPreventiviRighe;
            r->DBMemo1->setFocus();
            r->DBMemo1->selectAll();
            QTest::keyClicks(r->DBMemo1, "Recupero fuoristrada");
            scegliPreventivoIntero(r->DBLookupComboBox1, "Iva 22%");
            scriviPreventivoIntero(r->DBEdit2, "2");
            scriviPreventivoIntero(r->DBEdit6, "50");
            scriviPreventivoIntero(r->DBEdit5, "10");
            r->spdIndietro->click();
        });
        QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1 and Descrizione = 'Recupero fuoristrada' "
                               "and TotaleImponibile = 90 and ValoreTotale = 109.8")
                           .arg(id)),
                 1);
        // 3400 + 9000 = 12400 taxable, 460 + 1980 = 2440 VAT, total 148.40. The total label shows
        // this with a decimal comma.
        QCOMPARE(fixture_preventivi::totali(id), QString("12400/2440/14840"));
        QVERIFY2(f->DBTextTotale->text().contains("148,4"), qPrintable(f->DBTextTotale->text()));

        // "Avanti" opens the current row, no "Annulla": one piece only, 45.00 + 9.90.
        QCOMPARE(form_DB->Table11->fieldByName("Descrizione").asString(), QString("Recupero fuoristrada"));
        nellEditoreRighe([f] { f->spdAvantiDett->click(); }, false, [] {
            scriviPreventivoIntero(frmModificaPreventiviRighe->DBEdit2, "1");
            frmModificaPreventiviRighe->spdIndietro->click();
        });
        // One piece: 3400 + 4500 = 7900 and 460 + 990 = 1450, total 93.50.
        QCOMPARE(fixture_preventivi::totali(id), QString("7900/1450/9350"));
        // A double click opens it the same way; left unchanged, nothing moves.
        nellEditoreRighe([f] { Q_EMIT f->DBGrid1->doubleClicked(); }, false,
                         [] { frmModificaPreventiviRighe->spdIndietro->click(); });
        QCOMPARE(fixture_preventivi::totali(id), QString("7900/1450/9350"));
        QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1").arg(id)), 3);

        // Turned on only around the print button, so later prints are not exported to the file.
        EsportaStampa = true;
        FileEsportazioneStampa = pdf;
        f->SpeedButton3->click();
        EsportaStampa = false;
        stampato = testoPdf(pdf);
        esciDallEditor();
    });
    QVERIFY(!frmPreventivi->isVisible());
    QCOMPARE(valore(QString("select Numero from PreventiTestata where ID = %1").arg(id)).toInt(), 4);
    QCOMPARE(valore(QString("select Cliente_ID from PreventiTestata where ID = %1").arg(id)).toInt(), 1);
    QCOMPARE(fixture_preventivi::totali(id), QString("7900/1450/9350"));
    // The printed amounts match the final totals 7900, 1450 and 9350 with a decimal comma.
    for (const char *atteso : {"Preventivo n. 4 del 15/03/2026", "Rossi Srl", "Traino urbano", "Custodia", "Recupero fuoristrada",
                                  "79,00", "14,50", "93,50"})
        QVERIFY2(stampato.contains(QLatin1String(atteso)), qPrintable(QLatin1String(atteso) + " in:\n" + stampato));
}

void TestPreventivoIntero::annullaDelNuovo()
{
    // The quote is made for seizure 30 and gets a row before it is given up.
    QVERIFY(form_DB->TableSequestri->locate("Id", 30));
    // With this switch on, a new quote is made for the current seizure, here seizure 30.
    DaSequestro = true;
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    const int prima = conta("select count(*) from PreventiTestata");
    qint64 id = 0;
    conModale([l] { l->spdInserisci->click(); }, [&](QWidget *) {
        TfrmPreventivi *f = frmPreventivi;
        id = f->idDocumento();
        // The seizure is linked to the quote as soon as the quote is created. The int cast matches
        // what conta returns.
        QCOMPARE(conta(QString("select Preventivo_Id from Sequestri where Id = 30")), int(id));
        scegliPreventivoIntero(f->DBLookupComboBox2, "d'Amico");
        f->PageControl1->setCurrentIndex(1);
        conModale([f] { f->spdInserisciDett->click(); }, [](QWidget *) { scegliTariffePreventivoIntero({"CU1"}); });
        QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1").arg(id)), 1);
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
        f->spdAnnulla->click();
    });
    DaSequestro = false;
    QVERIFY(!frmPreventivi->isVisible());
    QVERIFY(id > 0);
    // Giving up the new quote removes its header and rows and clears the seizure's link and
    // description. Quote 10's two rows are left as they were.
    QCOMPARE(conta("select count(*) from PreventiTestata"), prima);
    QCOMPARE(conta(QString("select count(*) from PreventiRighe where Prev_ID = %1").arg(id)), 0);
    QCOMPARE(conta("select count(*) from Sequestri where Id = 30 and (Preventivo_Id is null or Preventivo_Id = 0) "
                   "and Preventivo_Descrizione is null"),
             1);
    // The other quotes keep their rows.
    QCOMPARE(conta("select count(*) from PreventiRighe where Prev_ID = 10"), 2);
}

void TestPreventivoIntero::targaEDateDaUnSequestro()
{
    TfrmGrigliaPreventivi *l = frmGrigliaPreventivi;
    // Quote 11 becomes the current row, and "Avanti" opens it in the editor.
    QVERIFY(form_DB->Table16->locate("ID", 11));
    conModale([l] { l->spdAvanti->click(); }, [&](QWidget *) {
        TfrmPreventivi *f = frmPreventivi;
        QVERIFY(f->btnSequestri->isEnabled());
        // "Indietro" of the list: nothing changes.
        conModale([f] { f->btnSequestri->click(); }, [](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(frmGrigliaSequestri));
            QVERIFY(form_DB->TableSequestri->locate("Id", 30));
            frmGrigliaSequestri->spdIndietro->click();
        });
        // Leaving the seizure list with "Indietro" keeps the quote's old plate and its empty entry
        // date.
        QCOMPARE(form_DB->Table16->fieldByName("Targa1").asString(), QString("CD456"));
        QVERIFY(form_DB->Table16->fieldByName("DataIngressoVeicolo").isNull());
        // A released seizure: plate, entry and release dates.
        conModale([f] { f->btnSequestri->click(); }, [](QWidget *) {
            QVERIFY(form_DB->TableSequestri->locate("Id", 30));
            frmGrigliaSequestri->spdAvanti->click();
        });
        QVERIFY(!frmGrigliaSequestri->isVisible());
        QCOMPARE(f->DBEdit7->text(), QString("EF789GH"));
        // Saved before leaving, so that the check after the editor closes reads the stored values.
        f->spdSalvaClick();
        esciDallEditor();
    });
    QCOMPARE(conta("select count(*) from PreventiTestata where ID = 11 and Targa1 = 'EF789GH' and "
                   "DataIngressoVeicolo = #2/10/2026# and DataUscitaVeicolo = #3/2/2026#"),
             1);
    // A seizure still held: the release date is emptied. The seizures' links stay as they were.
    QVERIFY(form_DB->Table16->locate("ID", 11));
    conModale([l] { l->spdAvanti->click(); }, [&](QWidget *) {
        conModale([] { frmPreventivi->btnSequestri->click(); }, [](QWidget *) {
            QVERIFY(form_DB->TableSequestri->locate("Id", 29));
            frmGrigliaSequestri->spdAvanti->click();
        });
        esciDallEditor();
    });
    QCOMPARE(conta("select count(*) from PreventiTestata where ID = 11 and Targa1 = 'XX111XX' and "
                   "DataIngressoVeicolo = #1/5/2026# and DataUscitaVeicolo is null"),
             1);
    // Choosing a seizure for an existing quote never writes a quote id into any seizure.
    QCOMPARE(conta("select count(*) from Sequestri where Preventivo_Id is not null and Preventivo_Id <> 0"), 0);
    // The list is back in its own mode.
    QVERIFY(!frmGrigliaSequestri->ModalitaScelta);
}

void TestPreventivoIntero::preventivoDalSequestro()
{
    // Plate EF789GH has no quote: the seizure's button makes one through the quote list.
    TfrmGrigliaSequestri *s = frmGrigliaSequestri;
    // Called directly on the seizure list before seizure 30 is made current.
    s->BitBtn3Click();
    QVERIFY(form_DB->TableSequestri->locate("Id", 30));
    const int prima = conta("select count(*) from PreventiTestata");
    bool editorAperto = false;
    qint64 id = 0;
    conModale([s] { s->spdAvanti->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmSequestri_Dettaglio));
        TfrmSequestri_Dettaglio *d = frmSequestri_Dettaglio;
        // The detail's button opens the quote editor with the seizure's plate already filled in.
        // Only the customer is chosen before leaving.
        conModale([d] { d->SpeedButton4->click(); }, [&](QWidget *e) {
            editorAperto = e == frmPreventivi;
            id = frmPreventivi->idDocumento();
            QCOMPARE(form_DB->Table16->fieldByName("Targa1").asString(), QString("EF789GH"));
            scegliPreventivoIntero(frmPreventivi->DBLookupComboBox2, "Rossi Srl");
            esciDallEditor();
        });
        // The detail shows its new quote.
        QCOMPARE(form_DB->TableSequestri->fieldByName("Id").asInteger(), 30);
        // The detail's current record already carries the id of the new quote when the editor
        // closes.
        QCOMPARE(form_DB->TableSequestri->fieldByName("Preventivo_Id").asLargeInt(), id);
        // Cleared so that "Indietro" closes the detail without asking about changes.
        d->DatiModificati = false;
        d->spdIndietroClick();
    });
    QVERIFY(editorAperto);
    QCOMPARE(conta("select count(*) from PreventiTestata"), prima + 1);
    QCOMPARE(conta(QString("select count(*) from PreventiTestata where ID = %1 and Numero = 4 and Cliente_ID = 1 and Targa1 = 'EF789GH' and "
                           "DataIngressoVeicolo = #2/10/2026# and DataUscitaVeicolo = #3/2/2026#")
                       .arg(id)),
             1);
    QCOMPARE(conta("select Preventivo_Id from Sequestri where Id = 30"), int(id));
    // The seizure's description combines the quote's number (4) and its date. Seizure 29 stays
    // unlinked.
    QCOMPARE(valore("select Preventivo_Descrizione from Sequestri where Id = 30").toString(), QString("4 - del 15/03/2026"));
    QCOMPARE(conta("select count(*) from Sequestri where Id = 29 and (Preventivo_Id = 0 or Preventivo_Id is null)"), 1);
}

#include "moc_tst_preventivointero.cpp"
