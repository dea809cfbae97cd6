/*
 * Drives the VAT rate list and its detail editor on a bench that opens only the rate list, and
 * checks what each path leaves in the Iva table. nuovaAliquota inserts a rate from typed values
 * and expects either a stored row or a refusal followed by giving up. da0a22PerdeLaNatura edits an
 * existing exempt rate. eliminazione deletes rates: some are refused outright, some depend on the
 * answer to the confirmation, and some are refused because another table's row names them. Each
 * test queues the dialogs it expects before clicking, and cleanup fails the test on any dialog
 * that was not queued.
 */
#include "tst_iva.h"

#include "Ambiente.h"
#include "Banco.h"
#include "accounting/GrigliaIva.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Expected on Indietro when a 0 rate has no exemption nature; a 22 rate with no nature is stored
// without it.
const QString kMancaNatura = QStringLiteral("Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva");

// Types over what a field shows, as the clerk does.
void scriviIva(ui::DBEdit *e, const QString &testo)
{
    e->setFocus();
    // Select all and Delete empty the field first, so the text replaces what is shown (a new
    // rate's starting 0) instead of being appended to it.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// Picks a nature by its description in the detail's lookup.
void scegliNatura(const QString &descrizione)
{
    ui::DBLookupComboBox *l = frmModificaIva->DBLookupComboBox10;
    const int i = l->findText(descrizione);
    // An unknown description fails the test with that description; QVERIFY2 returns only from this
    // helper.
    QVERIFY2(i >= 0, qPrintable(descrizione));
    l->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, the signal a user's pick emits, so it is emitted by
    // hand to take the same path as a click.
    Q_EMIT l->activated(i);
}

} // namespace

// A new bench is built before each test function and each data row, and dropped in cleanup.
void TestIva::init() { g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaIva"}); }

void TestIva::cleanup()
{
    // Prints the dialogs that were shown without being expected.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().unexpected().join('\n')));
    g_banco.reset();
}

void TestIva::nuovaAliquota_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("aliquota"); // as typed
    QTest::addColumn<QString>("natura");   // the nature picked, by description
    QTest::addColumn<QString>("messaggio"); // empty: stored
    QTest::addColumn<QString>("naturaSalvata");
    QTest::newRow("22 without nature") << "Ordinaria" << "22" << "" << "" << "";
    QTest::newRow("22 loses the nature picked") << "Ordinaria" << "22" << "Esenti" << "" << "";
    // The Esenti nature is stored by its code, N4.
    QTest::newRow("0 with a nature") << "Esente" << "0" << "Esenti" << "" << "N4";
    QTest::newRow("0 without nature") << "Esente" << "0" << "" << kMancaNatura << "";
    QTest::newRow("decimal rate") << "Agricola" << "6,4" << "" << "" << "";
    QTest::newRow("no description") << "" << "0" << "" << "Attenzione manca la Descrizione" << "";
    QTest::newRow("no rate") << "Senza" << "" << "Esenti" << "Attenzione manca l' Aliquota Iva" << "";
}

void TestIva::nuovaAliquota()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, aliquota);
    QFETCH(QString, natura);
    QFETCH(QString, messaggio);
    QFETCH(QString, naturaSalvata);
    const int prima = valore("select count(*) from Iva").toInt();
    // On a refusal two dialogs come in order: the message on Indietro, then the give-up question
    // on Annulla, answered Yes.
    if (!messaggio.isEmpty()) {
        dialoghi().expectMessage(messaggio);
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    }
    // The first lambda clicks Inserisci; the second acts on the modal window it opens, passed as
    // w.
    conModale([] { frmGrigliaIva->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, frmModificaIva);
                  QVERIFY(frmModificaIva->spdAnnulla->isVisible());
                  QCOMPARE(frmModificaIva->DBEdit1->text(), QString("0")); // a new rate starts at 0
                  scriviIva(frmModificaIva->DBEdit2, descrizione);
                  // The nature is picked before the rate is typed, so the "22 loses the nature
                  // picked" row shows that a non-zero rate drops a nature already chosen.
                  if (!natura.isEmpty()) scegliNatura(natura);
                  scriviIva(frmModificaIva->DBEdit1, aliquota);
                  frmModificaIva->spdIndietro->click();
                  // An accepted insertion closes the editor on Indietro, so nothing is left to do
                  // inside.
                  if (messaggio.isEmpty()) return;
                  // Refused: still open with what was typed, then given up.
                  QVERIFY(frmModificaIva->isVisible());
                  QCOMPARE(frmModificaIva->DBEdit2->text(), descrizione);
                  QCOMPARE(frmModificaIva->DBEdit1->text(), aliquota);
                  frmModificaIva->spdAnnulla->click();
              });
    QVERIFY(!frmModificaIva->isVisible());
    if (!messaggio.isEmpty()) {
        QCOMPARE(valore("select count(*) from Iva").toInt(), prima);
        return;
    }
    QCOMPARE(valore("select count(*) from Iva").toInt(), prima + 1);
    QCOMPARE(valore("select Descrizione from Iva order by ID desc limit 1").toString(), descrizione);
    // The typed text is read as Italian, so "6,4" compares as 6.4 with the stored double.
    QCOMPARE(valore("select Iva from Iva order by ID desc limit 1").toDouble(), QLocale(QLocale::Italian).toDouble(aliquota));
    // Nz turns a null nature into '', so rows without a nature compare equal to the empty
    // naturaSalvata.
    QCOMPARE(valore("select Nz(Pa_Natura_Codice, '') from Iva order by ID desc limit 1").toString(), naturaSalvata);
}

void TestIva::da0a22PerdeLaNatura()
{
    // locate makes this row current, and Avanti opens the current row for editing.
    QVERIFY(form_DB->TableIva->locate("Descrizione", "Esente art. 10 DPR 633/72"));
    conModale([] { frmGrigliaIva->spdAvantiClick(); },
              [](QWidget *) {
                  // Editing an existing row hides Annulla, unlike insertion, where it is visible.
                  QVERIFY(!frmModificaIva->spdAnnulla->isVisible());
                  scriviIva(frmModificaIva->DBEdit1, "22");
                  frmModificaIva->spdIndietro->click();
              });
    QVERIFY(!frmModificaIva->isVisible());
    QCOMPARE(valore("select Iva from Iva where Descrizione = 'Esente art. 10 DPR 633/72'").toDouble(), 22.0);
    // The nature is left null, not merely empty.
    QVERIFY(valore("select Pa_Natura_Codice from Iva where Descrizione = 'Esente art. 10 DPR 633/72'").isNull());
}

void TestIva::eliminazione_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<bool>("eliminabile");
    QTest::addColumn<bool>("risposta"); // Yes to the question
    QTest::addColumn<QString>("usataDa"); // a table whose row names the rate (Iva_ID), refused before the question
    // These two rates are refused before any question; only the refusal message is shown.
    QTest::newRow("ordinary rate stays") << "Iva 22%" << false << false << "";
    QTest::newRow("excluded disbursements stay") << "Escluso art. 15 DPR 633/72" << false << false << "";
    QTest::newRow("10 deleted on Yes") << "Iva 10%" << true << true << "";
    QTest::newRow("10 kept on No") << "Iva 10%" << true << false << "";
    QTest::newRow("exports deleted on Yes") << "Non imponibile - esportazioni" << true << true << "";
    QTest::newRow("10 on a sales row refused") << "Iva 10%" << true << true << "fattdett";
    QTest::newRow("10 on a purchase row refused") << "Iva 10%" << true << true << "Movimenti";
}

void TestIva::eliminazione()
{
    QFETCH(QString, descrizione);
    QFETCH(bool, eliminabile);
    QFETCH(bool, risposta);
    QFETCH(QString, usataDa);
    // Adds one row in the usataDa table whose Iva_ID is this rate, before the count is taken. For
    // example, fattdett gets a sales invoice line naming Iva 10%.
    if (!usataDa.isEmpty())
        testing_support::preparaDati(form_DB->Connessione, QStringLiteral("insert into %1 (Descrizione, Iva_ID) select 'Riga', ID from Iva where Descrizione = '%2'")
                                         .arg(usataDa, descrizione));
    const int prima = valore("select count(*) from Iva").toInt();
    QVERIFY(form_DB->TableIva->locate("Descrizione", descrizione));
    if (!usataDa.isEmpty())
        dialoghi().expectMessage(QStringLiteral("questo codice non si può eliminare perché è in uso:\n- %1: 1")
                                     .arg(usataDa == QLatin1String("fattdett") ? "righe di fatture di vendita" : "righe di fatture di acquisto"));
    else if (eliminabile)
        dialoghi().expectMessage("Sei sicuro di voler eliminare questa aliquota Iva ?", risposta ? QMessageBox::Yes : QMessageBox::No);
    else
        dialoghi().expectMessage("Aliquota Iva non Eliminabile");
    frmGrigliaIva->spdElimina->click();
    // The count drops by one only when the rate is deletable, the answer is Yes and no row uses
    // it; "10 kept on No" and both "refused" rows leave it at prima.
    QCOMPARE(valore("select count(*) from Iva").toInt(), eliminabile && risposta && usataDa.isEmpty() ? prima - 1 : prima);
}

#include "moc_tst_iva.cpp"
