/*
 * Drives the place screens through QtTest: the town list and its detail form, the province list
 * and the postcode finder. Each test seeds or reads rows with esegui and valore, requeries the
 * dataset the screen works on, then opens the screen through conModale. The second lambda acts on
 * the widget handed to it: it types into the search boxes and checks the filter string and record
 * count left on that shared dataset. After the dialog returns, some tests check the table or the
 * dialog's flags. init and cleanup run around every test, so each one starts with avvia and ends
 * with chiudi.
 */
#include "tst_luoghi.h"

#include "Ambiente.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Comuni.h"
#include "masterdata/Province.h"
#include "masterdata/TrovaCap.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace ambiente;

namespace {

// Picks an entry by its visible text. If the text is missing, QVERIFY2 fails with that text as the
// message and returns from this helper only, so the calling test keeps running.
void scegliLuogo(QComboBox *lookup, const QString &testo)
{
    const int i = lookup->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    lookup->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, the signal a user's choice sends, so it is emitted
    // by hand here for the screen to react as it would to a real pick.
    Q_EMIT lookup->activated(i);
}

} // namespace

void TestLuoghi::init() { avvia(); }
void TestLuoghi::cleanup() { chiudi(); }

void TestLuoghi::comuniSeiCaselle()
{
    // The values are picked so that the six prefixes typed below all select this town. Table8 is
    // requeried so the dataset sees the new row.
    esegui("insert into Comuni (Comune, Provincia, COD_ISTAT, CODICE_F, PrefNaz, Cap) values "
           "('Rocca Prova', 'RM', '058999', 'Z999', '06', '00100')");
    db::Query *q = form_DB->Table8;
    q->requery();
    conModale([] { frmGrigliaComuni->exec(); },
              [q](QWidget *w) {
                  QCOMPARE(w, frmGrigliaComuni);
                  QVERIFY(frmGrigliaComuni->isMaximized());
                  // Enter goes through the boxes in their order on screen.
                  const QStringList ordine = {"Edit2", "Edit4", "Edit3", "Edit1", "Edit5", "txtCap"};
                  const QStringList testi = {"Rocca P", "rm", "058", "Z9", "06", "001"};
                  // Focus starts in Edit2 because it is first in screen order. Each pass checks
                  // that focus has reached the expected box before typing, and no Return is sent
                  // after the last box.
                  frmGrigliaComuni->casella("Edit2")->setFocus();
                  for (int i = 0; i < ordine.size(); ++i) {
                      QLineEdit *casella = frmGrigliaComuni->casella(ordine[i]);
                      QCOMPARE(frmGrigliaComuni->focusWidget(), casella);
                      QTest::keyClicks(casella, testi[i]);
                      if (i + 1 < ordine.size()) QTest::keyClick(casella, Qt::Key_Return);
                  }
                  // The conditions follow their own order, not the screen's.
                  QCOMPARE(q->filter(), QString("Comune like 'Rocca P*' and COD_ISTAT like '058*' and CODICE_F like 'Z9*' and "
                                                "Provincia like 'rm*' and PrefNaz like '06*' and Cap like '001*'"));
                  // Only the added town passes all six prefixes.
                  QCOMPARE(q->recordCount(), 1);
                  // The keystrokes below are appended to Edit2 and Edit4 and must still find Roma
                  // alone, so the test relies on BitBtn3Click emptying the search.
                  frmGrigliaComuni->BitBtn3Click();
                  QTest::keyClicks(frmGrigliaComuni->casella("Edit2"), "Rom");
                  QTest::keyClicks(frmGrigliaComuni->casella("Edit4"), "RM");
                  QCOMPARE(q->recordCount(), 1);
                  QCOMPARE(q->fieldByName("Comune").asString(), QString("Roma"));
                  frmGrigliaComuni->spdIndietro->click();
              });
}

void TestLuoghi::comuneProvinciaDaLaRegione()
{
    // Adds a town with province TO and region 1, and a province QZ with a null region. Both tables
    // are requeried and the cursor is put on the new town, which the detail form is then expected
    // to show.
    esegui("insert into Comuni (Comune, Provincia, Regione_ID) values ('Borgo Prova', 'TO', 1)");
    esegui("insert into Province (PROVINCIA, CAPOLUOGO, Regione_ID) values ('QZ', 'Senza Regione', null)");
    form_DB->Table8->requery();
    form_DB->TableProvince->requery();
    QVERIFY(form_DB->Table8->locate("Comune", "Borgo Prova"));
    conModale([] { frmGrigliaComuni->spdAvantiClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmComuniDett);
                  ui::DBLookupComboBox *provincia = frmComuniDett->DBLookupComboBox1;
                  // The lookups show names, not codes: province TO reads Torino and region 1 reads
                  // Piemonte.
                  QCOMPARE(provincia->currentText(), QString("Torino"));
                  QCOMPARE(frmComuniDett->DBLookupComboBox2->currentText(), QString("Piemonte"));
                  // Choosing Roma writes its code RM into Table8, marks the form as modified and
                  // copies the province's region to the town, so the region lookup turns to Lazio.
                  scegliLuogo(provincia, "Roma");
                  QVERIFY(frmComuniDett->DatiModificati);
                  QCOMPARE(form_DB->Table8->fieldByName("Provincia").asString(), QString("RM"));
                  QCOMPARE(frmComuniDett->DBLookupComboBox2->currentText(), QString("Lazio"));
                  // A province without a region leaves the town's region as it is.
                  scegliLuogo(provincia, "Senza Regione");
                  QCOMPARE(frmComuniDett->DBLookupComboBox2->currentText(), QString("Lazio"));
                  scegliLuogo(provincia, "Roma");
                  // Backspace and Delete do not empty the town's lookups.
                  for (QComboBox *l : {static_cast<QComboBox *>(provincia), static_cast<QComboBox *>(frmComuniDett->DBLookupComboBox3)}) {
                      l->setFocus();
                      QTest::keyClick(l, Qt::Key_Backspace);
                      QTest::keyClick(l, Qt::Key_Delete);
                  }
                  QCOMPARE(provincia->currentText(), QString("Roma"));
                  frmComuniDett->spdIndietro->click();
                  QVERIFY(!frmComuniDett->isVisible());
              });
    // Once the form is closed, the change is in the table: province RM and region 12, the same id
    // the province list filters on for Lazio.
    QCOMPARE(valore("select Provincia from Comuni where Comune = 'Borgo Prova'").toString(), QString("RM"));
    QCOMPARE(valore("select Regione_ID from Comuni where Comune = 'Borgo Prova'").toInt(), 12);
}

void TestLuoghi::provinceRicercaPerRegione()
{
    db::Query *q = form_DB->TableProvince;
    // The Lazio provinces are counted straight from the table, so the record count can be compared
    // without a fixed number. More than two are required, so that the 'R' prefix below really
    // narrows the list.
    const int lazio = valore("select count(*) from Province where Regione_ID = 12").toInt();
    QVERIFY(lazio > 2);
    conModale([] { frmGrigliaProvince->exec(); },
              [q, lazio](QWidget *w) {
                  QCOMPARE(w, frmGrigliaProvince);
                  QVERIFY(frmGrigliaProvince->isMaximized());
                  QComboBox *regione = frmGrigliaProvince->DBLookupComboBox2;
                  // No region is selected at the start, so the filter has no region condition.
                  QCOMPARE(regione->currentIndex(), -1);
                  scegliLuogo(regione, "Lazio");
                  QCOMPARE(q->filter(), QString("Regione_ID = 12"));
                  QCOMPARE(q->recordCount(), lazio);
                  QTest::keyClicks(frmGrigliaProvince->casella("Edit1"), "R");
                  // The typed prefix comes first, and the region condition is joined to it with
                  // and.
                  QCOMPARE(q->filter(), QString("PROVINCIA like 'R*' and Regione_ID = 12"));
                  QCOMPARE(q->recordCount(), 2); // Rieti and Roma
                  regione->setFocus();
                  // Unlike the town detail form, Delete clears the region choice here, and its
                  // condition drops out of the filter.
                  QTest::keyClick(regione, Qt::Key_Delete);
                  QCOMPARE(regione->currentIndex(), -1);
                  QCOMPARE(q->filter(), QString("PROVINCIA like 'R*'"));
                  // A bare '*' puts no condition for Edit1, so the next filter holds only the
                  // CAPOLUOGO prefix. The apostrophe in L'Aq is doubled, as SQL quoting requires.
                  frmGrigliaProvince->casella("Edit1")->setText("*");
                  QTest::keyClicks(frmGrigliaProvince->casella("Edit2"), "L'Aq");
                  QCOMPARE(q->filter(), QString("CAPOLUOGO like 'L''Aq*'"));
                  QCOMPARE(q->recordCount(), 1);
                  QCOMPARE(q->fieldByName("PROVINCIA").asString(), QString("AQ"));
                  frmGrigliaProvince->spdIndietro->click();
              });
}

void TestLuoghi::trovaCap()
{
    esegui("insert into Comuni (Comune, Provincia) values ('Borgo Cap', 'RM')");
    // The new town's ID ties the three addresses to it. %1 appears three times, and arg fills
    // every one.
    const qint64 comune = valore("select ID from Comuni where Comune = 'Borgo Cap'").toLongLong();
    esegui(QString("insert into Indirizzi (Frazione, Indirizzo, NumeroCivico, Cap, Comune_ID) values "
                   "('Ostia', 'Via del Mare', '1-99', '00121', %1), ('Ostia', 'Viale Roma', '', '00122', %1), "
                   "('Acilia', 'Via Centrale', '', '00125', %1)")
               .arg(comune));
    // Loaded as the customer and supplier details load it.
    db::Query *q = form_DB->TableIndirizzi;
    // The dataset is closed, unfiltered and reloaded with a join on Comuni limited to Borgo Cap,
    // so only the three added addresses are there for the finder to filter.
    q->close();
    q->setFilter(QString());
    q->setSql("SELECT id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, Comuni.Comune FROM Indirizzi "
              "INNER JOIN Comuni ON Indirizzi.Comune_ID = Comuni.ID where Comune = 'Borgo Cap' order by Frazione, Indirizzo");
    q->open();
    QCOMPARE(frmTrovaCap->windowTitle(), QString("Trova Cap"));
    conModale([] { frmTrovaCap->exec(); },
              [q](QWidget *w) {
                  QCOMPARE(w, frmTrovaCap);
                  QVERIFY(frmTrovaCap->isMaximized());
                  QCOMPARE(didascalie(frmTrovaCap->ToolBar2, true), QStringList({"Indietro"}));
                  QTest::keyClicks(frmTrovaCap->casella("Edit1"), "Os");
                  QTest::keyClicks(frmTrovaCap->casella("Edit2"), "Viale");
                  // Os and Viale leave just Viale Roma in Ostia, whose postcode is 00122.
                  QCOMPARE(q->filter(), QString("Frazione like 'Os*' and Indirizzo like 'Viale*'"));
                  QCOMPARE(q->recordCount(), 1);
                  // A double click picks the current row and ends the finder with RicercaAnnullata
                  // false and the cursor still on that row.
                  Q_EMIT frmTrovaCap->DBGrid1->doubleClicked();
              });
    QVERIFY(!frmTrovaCap->RicercaAnnullata);
    QCOMPARE(q->fieldByName("Cap").asString(), QString("00122"));
    // Left with "Indietro": the caller keeps its postcode.
    conModale([] { frmTrovaCap->exec(); }, [](QWidget *) { frmTrovaCap->spdIndietro->click(); });
    // RicercaAnnullata is the flag a caller reads to tell that the finder was left without a
    // choice.
    QVERIFY(frmTrovaCap->RicercaAnnullata);
    // On an empty list a double click chooses nothing and the finder stays open.
    conModale([] { frmTrovaCap->exec(); },
              [q](QWidget *) {
                  // setText also updates the filter. No address starts with Nessuna, so the list
                  // comes out empty.
                  frmTrovaCap->casella("Edit2")->setText("Nessuna");
                  QCOMPARE(q->recordCount(), 0);
                  Q_EMIT frmTrovaCap->DBGrid1->doubleClicked();
                  QVERIFY(frmTrovaCap->isVisible());
                  // Clicking the Cap title sorts by that column in ascending order, even with no
                  // rows.
                  frmTrovaCap->DBGrid1TitleClick("Cap");
                  QCOMPARE(q->sort(), QString("Cap ASC"));
                  frmTrovaCap->spdIndietro->click();
              });
    QVERIFY(frmTrovaCap->RicercaAnnullata);
}

#include "moc_tst_luoghi.cpp"
