/*
 * Tests the bank accounts list frmGrigliaBanche and its detail form AnaBanca against a fixture
 * that each test rebuilds. The fixture holds three banks, the third withdrawn, plus one town.
 * Every dialog a test causes is declared beforehand with dialoghi().expectMessage, in the order it
 * will appear and optionally with the button that answers it. cleanup fails the test if any
 * declared dialog went unused or an unexpected one appeared.
 */
#include "tst_banche.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "forms/Registro.h"
#include "db/Query.h"
#include "masterdata/Banche.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolBar>

using ambiente::conModale;

namespace {

// QVERIFY2 in a void helper returns only from the helper, so the failure is recorded but the
// calling test keeps running. The activated signal is emitted by hand because setCurrentIndex does
// not emit it.
void scegliBanca(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

} // namespace

void TestBanche::init()
{
    // The fixture is built from a list of form names and a list of SQL statements run in order.
    // Ids 1 and 2 stay active, and Id 3 is withdrawn by the following update.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{QStringLiteral("frmGrigliaBanche")},
        QStringList{QStringLiteral("insert into Bank (Id, Banca, Comune, Iban) values (1, 'Banca del Borgo', 'Roma', 'IT01'), "
                                   "(2, 'Cassa d''Italia', 'Milano', 'IT60X'), (3, 'Ritirata', 'Roma', 'IT99')"),
                    QStringLiteral("update Bank set Annullato = 1 where Id = 3"),
                    QStringLiteral("insert into Comuni (Comune, Cap, Provincia) values ('Borgo Prova', '12345', 'BP')")});
}

void TestBanche::cleanup()
{
    // The dialog check runs before the fixture is destroyed, so its report still describes this
    // test.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

// Each row gives the texts typed into the bank, town and IBAN boxes, the filter expected and the
// rows shown. With no filter two rows show, because the withdrawn bank is excluded. A lone "*"
// adds no condition, the conditions always come in the order Banca, Iban, Comune whatever order
// the boxes are filled, and an apostrophe is doubled.
void TestBanche::filtroDelleCaselle_data()
{
    QTest::addColumn<QString>("banca");
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("righe");
    QTest::newRow("nessuna") << "" << "" << "" << "" << 2;
    QTest::newRow("asterisco e comune") << "*" << "Mil" << "" << "Comune like 'Mil*'" << 1;
    QTest::newRow("tutte, in ordine Banca Iban Comune")
        << "Cassa d'" << "mi" << "IT6" << "Banca like 'Cassa d''*' and Iban like 'IT6*' and Comune like 'mi*'" << 1;
    QTest::newRow("solo iban") << "" << "" << "IT0" << "Iban like 'IT0*'" << 1;
}

void TestBanche::filtroDelleCaselle()
{
    QFETCH(QString, banca);
    QFETCH(QString, comune);
    QFETCH(QString, iban);
    QFETCH(QString, filtro);
    QFETCH(int, righe);
    TfrmGrigliaBanche *l = frmGrigliaBanche;
    QCOMPARE(l->windowTitle(), QStringLiteral("Banche"));
    // Edit2 holds the bank name, Edit4 the town and Edit3 the IBAN, matching the data columns.
    l->casella("Edit2")->setText(banca);
    l->casella("Edit4")->setText(comune);
    l->casella("Edit3")->setText(iban);
    // The filter is applied as the text is set, with no button pressed.
    QCOMPARE(l->dataset()->filter(), filtro);
    // The withdrawn account is never listed.
    QCOMPARE(l->dataset()->recordCount(), righe);
}

void TestBanche::nuovaBancaRichiedeNomeEIban()
{
    TAnaBanca *d = AnaBanca;
    // Text is left in the search box so the test can check that adding a bank empties it.
    frmGrigliaBanche->casella("Edit2")->setText("zzz");
    dialoghi().expectMessage(QStringLiteral("Attenzione manca la Descrizione della banca"));
    dialoghi().expectMessage(QStringLiteral("Attenzione manca il Codice Iban"));
    conModale([] { frmGrigliaBanche->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(d));
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  QCOMPARE(w->windowTitle(), QStringLiteral("Anagrafica Dati Bancari"));
                  // The search boxes were emptied for the new account.
                  QCOMPARE(frmGrigliaBanche->casella("Edit2")->text(), QString());
                  // Three "Indietro" clicks: the first is refused for the missing name, the second
                  // for the missing IBAN, and each refusal moves focus to the empty field. The
                  // third saves and closes the form.
                  d->spdIndietro->click();
                  QVERIFY(d->isVisible());
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->DBEdit1));
                  QTest::keyClicks(d->DBEdit1, "Banca Nuova");
                  d->spdIndietro->click();
                  QVERIFY(d->isVisible());
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->DBEdit13));
                  QTest::keyClicks(d->DBEdit13, "IT60 X054 2811 1010 0000 0123 456");
                  d->spdIndietro->click();
                  QVERIFY(!d->isVisible());
              });
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di errore"));
    // The IBAN typed with spaces is stored without them, and the new bank gets postcode "00000"
    // and is not withdrawn.
    QCOMPARE(valore("select Iban from Bank where Banca = 'Banca Nuova'").toString(), QString("IT60X0542811101000000123456"));
    QCOMPARE(valore("select Cap from Bank where Banca = 'Banca Nuova'").toString(), QString("00000"));
    QCOMPARE(valore("select Annullato from Bank where Banca = 'Banca Nuova'").toInt(), 0);
}

void TestBanche::annullaTogliNuovaBanca()
{
    // "Annulla" asks first: No keeps the new account and the form, Yes removes it.
    const QString domanda = QStringLiteral("Sei sicuro di voler annullare l'inserimento ?");
    dialoghi().expectMessage(domanda, QMessageBox::No);
    dialoghi().expectMessage(domanda, QMessageBox::Yes);
    conModale([] { frmGrigliaBanche->spdInserisciClick(); },
              [&](QWidget *) {
                  QTest::keyClicks(AnaBanca->DBEdit1, "Da buttare");
                  AnaBanca->spdAnnulla->click();
                  QVERIFY(AnaBanca->isVisible());
                  // The new row is already written while the form is open, so the table holds four
                  // until "Yes" removes it again.
                  QCOMPARE(valore("select count(*) from Bank").toInt(), 4);
                  AnaBanca->spdAnnulla->click();
                  QVERIFY(!AnaBanca->isVisible());
              });
    QCOMPARE(dialoghi().messages().size(), 2);
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from Bank").toInt(), 3);
}

void TestBanche::comuneCopiaCapEProvincia()
{
    // Bank 1 is made current so that "Avanti" opens it.
    QVERIFY(form_DB->Table5->locate("Id", 1));
    conModale([] { frmGrigliaBanche->spdAvantiClick(); },
              [&](QWidget *) {
                  TAnaBanca *d = AnaBanca;
                  scegliBanca(d->DBLookupComboBox1, "Borgo Prova");
                  QCOMPARE(d->DBEdit7->text(), QString("12345"));
                  QCOMPARE(d->DBEdit8->text(), QString("BP"));
                  // Choosing a town copies its postcode and province and marks the record
                  // modified, so "Indietro" saves all three.
                  QVERIFY(d->DatiModificati);
                  d->spdIndietro->click();
              });
    QCOMPARE(valore("select Comune || '/' || Cap || '/' || Provincia from Bank where Id = 1").toString(), QString("Borgo Prova/12345/BP"));
    conModale([] { frmGrigliaBanche->spdAvantiClick(); },
              [&](QWidget *) {
                  TAnaBanca *d = AnaBanca;
                  d->DBLookupComboBox1->setFocus();
                  QTest::keyClick(d->DBLookupComboBox1, Qt::Key_Backspace);
                  QCOMPARE(d->DBEdit7->text(), QString());
                  d->spdIndietro->click();
              });
    // coalesce is null only when town, postcode and province are all null, so Backspace in the
    // lookup cleared every one of them.
    QVERIFY(valore("select coalesce(Comune, Cap, Provincia) from Bank where Id = 1").isNull());
}

void TestBanche::eliminaChiedeELasciaIDocumenti()
{
    // A bank a document names is not deleted: the list says where it is used, and asks nothing.
    g_banco->esegui("insert into fattura (ID, Num, Banca_ID) values (5, 1, 2)");
    QVERIFY(form_DB->Table5->locate("Id", 2));
    // The message counts the uses per kind, and invoice 5 makes one document.
    dialoghi().expectMessage(QStringLiteral("questo codice non si può eliminare perché è in uso:\n- documenti: 1\n"));
    frmGrigliaBanche->spdEliminaClick();
    QCOMPARE(valore("select count(*) from Bank where Id = 2").toInt(), 1);
    QCOMPARE(valore("select Banca_ID from fattura where ID = 5").toInt(), 2);
    // Once no document names it, the usual question.
    g_banco->esegui("update fattura set Banca_ID = 0 where ID = 5");
    dialoghi().expectMessage(QStringLiteral("Sei sicuro di voler eliminare la Banca?"), QMessageBox::No);
    frmGrigliaBanche->spdEliminaClick();
    QCOMPARE(valore("select count(*) from Bank where Id = 2").toInt(), 1);
    // The global "delete without asking" is not for this list.
    EliminaSenzaConferma = true;
    dialoghi().expectMessage(QStringLiteral("Sei sicuro di voler eliminare la Banca?"), QMessageBox::Yes);
    frmGrigliaBanche->spdEliminaClick();
    // The global is reset before the comparison, because a failing QCOMPARE returns at once and
    // would leave it set for later tests.
    EliminaSenzaConferma = false;
    QCOMPARE(valore("select count(*) from Bank where Id = 2").toInt(), 0);
}

void TestBanche::aggiuntaDaUnAltroForm()
{
    // What a document editor's "+" does: the new account is then the current one.
    conModale([] { frmGrigliaBanche->spdInserisciClick(); },
              [&](QWidget *) {
                  QTest::keyClicks(AnaBanca->DBEdit1, "Banca Aggiunta");
                  QTest::keyClicks(AnaBanca->DBEdit13, "IT77");
                  AnaBanca->spdIndietro->click();
              });
    // After the save the dataset's current row is the new bank, with the id the database gave it.
    QCOMPARE(form_DB->Table5->fieldByName("Banca").asString(), QString("Banca Aggiunta"));
    QCOMPARE(form_DB->Table5->fieldByName("Id").asInteger(), valore("select Id from Bank where Banca = 'Banca Aggiunta'").toInt());
}

void TestBanche::sceltaDaUnAltroForm()
{
    std::optional<qint64> scelta;
    // scegli returns the id of the row confirmed with "Avanti" and an empty optional when the list
    // is left with "Indietro".
    conModale([&] { scelta = frmGrigliaBanche->scegli(); },
              [&](QWidget *) {
                  QVERIFY(form_DB->Table5->locate("Banca", "Cassa d'Italia"));
                  frmGrigliaBanche->spdAvanti->click();
              });
    QCOMPARE(scelta, std::optional<qint64>(2));
    conModale([&] { scelta = frmGrigliaBanche->scegli(); }, [&](QWidget *) { frmGrigliaBanche->spdIndietro->click(); });
    QVERIFY(!scelta);
}

void TestBanche::grigliaEBarra()
{
    // The layout of the list's grid is one the start-up restores.
    bool trovata = false;
    // trovata ends as whether the last grid registered under this key is the list's DBGrid1.
    for (const auto &g : forms::Registro::istanza().griglieCreate())
        if (g.chiave == QLatin1String("frmGrigliaBanche_Griglia")) trovata = g.griglia == static_cast<QWidget *>(frmGrigliaBanche->DBGrid1);
    QVERIFY(trovata);
    // The toolbar captions must appear in exactly this order.
    QCOMPARE(ambiente::didascalie(frmGrigliaBanche->ToolBar2, true),
             QStringList({"Aiuto", "Ricarica", "Indietro", "Elimina", "Aggiungi", "Avanti"}));
}

#include "moc_tst_banche.cpp"
