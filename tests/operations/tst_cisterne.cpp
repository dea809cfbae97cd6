/*
 * Drives the tank grid, the tank editor and its load editor through Qt Test, and checks that a
 * tank's stock in Cisterne.Litri follows its rows in CisterneCarico as soon as a load is added,
 * changed or deleted, not when the tank is saved. Each test opens a fresh bench through
 * avviaCisterne over fuel 1 plus its own rows and queues the dialogs it expects through
 * dialoghi(). It works inside modal forms opened by conModale, whose second function receives the
 * form and closes it. Helpers type over fields, pick a fuel and run one load editor. Other tests
 * cover a load changed from elsewhere, giving up a new tank, a missing description, deletion,
 * invoice links and printing to PDF.
 */
#include "tst_cisterne.h"

#include "Ambiente.h"
#include "Banco.h"
#include "support/ProgrammaDiStampa.h"
#include "data/DB.h"
#include "db/Query.h"
#include "operations/Carburanti.h"
#include "operations/Cisterne.h"
#include "operations/ModificaCisterneRighe.h"
#include "forms/Registro.h"
#include "purchases/Carico.h"
#include "purchases/TrovaFatturaAcquisto.h"
#include "widgets/DBGrid.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Reads the stock straight from the table, so it shows what was written apart from what the forms'
// datasets hold.
double litri(qint64 cisterna) { return g_banco->valore(QString("select Litri from Cisterne where ID = %1").arg(cisterna)).toDouble(); }
// Counts loads over all tanks.
int contaCarichi() { return g_banco->valore("select count(*) from CisterneCarico").toInt(); }

const QString kAnnullareCisterne = QStringLiteral("Sei sicuro di voler annullare l'inserimento ?");

// The program with its tanks' forms over a fuel type and the given rows.
void avviaCisterne(const QStringList &prima = {})
{
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaCarburanti", "frmGrigliaCisterne", "frmModificaCisterneRighe"},
        QStringList{"insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.65)"} + prima);
}

// Types over what a field shows, as the clerk does.
void scriviCisterne(ui::DBEdit *e, const QString &testo)
{
    e->setFocus();
    // Selecting first makes Delete clear the whole text rather than one character.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// Parses the shown number the Italian way, so "-30,5" gives -30.5 and can be compared with the
// stored stock.
double mostrato(ui::DBEdit *e) { return QLocale(QLocale::Italian).toDouble(e->text()); }

void scegliCarburante(const QString &descrizione)
{
    ui::DBLookupComboBox *l = frmCisterneDettaglio->DBLookupComboBox1;
    const int i = l->findText(descrizione);
    // A failed check leaves only this helper; Qt Test still records the failure.
    QVERIFY2(i >= 0, qPrintable(descrizione));
    l->setCurrentIndex(i);
    // Raised by hand because setCurrentIndex does not emit activated.
    Q_EMIT l->activated(i);
}

// The load editor opened by `pulsante` of the tank's loads page: `litri` typed, then left with
// "Indietro" or, for a new load, given up with "Annulla".
void carico(QToolButton *pulsante, const QString &litri, bool annulla = false)
{
    conModale([pulsante] { pulsante->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, frmModificaCisterneRighe);
                  scriviCisterne(frmModificaCisterneRighe->DBEdit4, litri);
                  if (annulla) frmModificaCisterneRighe->spdAnnulla->click();
                  else frmModificaCisterneRighe->spdIndietro->click();
                  // Whether the load was saved or given up, the editor must have closed.
                  QVERIFY(!frmModificaCisterneRighe->isVisible());
              });
}

} // namespace

void TestCisterne::init() {}

void TestCisterne::cleanup()
{
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestCisterne::giacenza_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<double>("giacenza");  // the tank's stock before
    QTest::addColumn<double>("esistente"); // the litres of a load it has (below 0: none)
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<bool>("opzione");     // LavoraCisterne
    // Stock expected afterwards, both in the table and on screen.
    QTest::addColumn<double>("attesa");
    // Loads the tank has afterwards.
    QTest::addColumn<int>("carichi");
    // Stock 0 typed over as 1000, stored when the loads page opens, then a load of 40 is added:
    // 1000 + 40 = 1040.
    QTest::newRow("1000 typed, then a load of 40") << "digita" << 0.0 << -1.0 << "40" << true << 1040.0 << 1;
    QTest::newRow("a new load of 40") << "nuovo" << 1000.0 << -1.0 << "40" << true << 1040.0 << 1;
    // 1040 − 40 + 35 = 1035: a change moves the stock by the difference.
    QTest::newRow("changed to 35") << "modifica" << 1040.0 << 40.0 << "35" << true << 1035.0 << 1;
    QTest::newRow("unchanged") << "modifica" << 1040.0 << 40.0 << "40" << true << 1040.0 << 1;
    // 1035 − 35 = 1000, and the load is gone.
    QTest::newRow("deleted: off at once") << "elimina" << 1035.0 << 35.0 << "" << true << 1000.0 << 0;
    // 20 − 50.5 = −30.5: the stock may go below zero.
    QTest::newRow("deleted, larger than the stock") << "elimina" << 20.0 << 50.5 << "" << true << -30.5 << 0;
    // A load of 50 given up leaves both stock and loads as they were.
    QTest::newRow("Annulla") << "annulla" << 1000.0 << -1.0 << "50" << true << 1000.0 << 0;
    // With LavoraCisterne off, the load still moves the stock.
    QTest::newRow("option off: loads still count") << "nuovo" << 1000.0 << -1.0 << "40" << false << 1040.0 << 1;
}

void TestCisterne::giacenza()
{
    QFETCH(QString, azione);
    QFETCH(double, giacenza);
    QFETCH(double, esistente);
    QFETCH(QString, digitato);
    QFETCH(bool, opzione);
    QFETCH(double, attesa);
    QFETCH(int, carichi);
    // Tank 7 starts with the row's stock; arg prints 1040.0 as 1040 and 50.5 as 50.5.
    QStringList prima = {QString("insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', %1, 1)").arg(giacenza),
                         QString("update opzioni set LavoraCisterne = %1").arg(opzione ? "true" : "false")};
    // A negative esistente means the tank starts with no load.
    if (esistente >= 0)
        prima << QString("insert into CisterneCarico (Cisterna_ID, Data, Importo, Litri) values (7, #3/1/2026#, 60, %1)").arg(esistente);
    avviaCisterne(prima);
    // Only giving up a new load asks for confirmation.
    if (azione == "annulla") dialoghi().expectMessage(kAnnullareCisterne, QMessageBox::Yes);
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, frmCisterneDettaglio);
                  // Opening an existing tank hides Annulla.
                  QVERIFY(!frmCisterneDettaglio->spdAnnulla->isVisible());
                  if (azione == "digita") scriviCisterne(frmCisterneDettaglio->DBEdit1, "1000");
                  // The loads' page: a modified tank is stored first.
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  QCOMPARE(frmCisterneDettaglio->PageControl1->currentIndex(), 1);
                  // The typed stock was stored when the page changed.
                  if (azione == "digita") QCOMPARE(litri(7), 1000.0);
                  QCOMPARE(form_DB->TableCisterneCarico->recordCount(), esistente >= 0 ? 1 : 0);
                  // Insert for new loads, Avanti to edit the only load, otherwise Elimina on it.
                  if (azione == "nuovo" || azione == "digita" || azione == "annulla")
                      carico(frmCisterneDettaglio->spdInserisciDett, digitato, azione == "annulla");
                  else if (azione == "modifica")
                      carico(frmCisterneDettaglio->spdAvantiDett, digitato);
                  else
                      frmCisterneDettaglio->spdEliminaDett->click();
                  // Stored at once, and shown.
                  QCOMPARE(litri(7), attesa);
                  // The editor's stock field shows the new value without being reopened.
                  QCOMPARE(mostrato(frmCisterneDettaglio->DBEdit1), attesa);
                  QCOMPARE(form_DB->TableCisterneCarico->recordCount(), carichi);
                  frmCisterneDettaglio->spdIndietro->click();
                  QVERIFY(!frmCisterneDettaglio->isVisible());
              });
    // The values still hold after the tank editor has closed.
    QCOMPARE(litri(7), attesa);
    QCOMPARE(contaCarichi(), carichi);
    // The list shows the stock too.
    QCOMPARE(form_DB->TableCisterne->fieldByName("Litri").asFloat(), attesa);
}

void TestCisterne::nuovaCisternaENuovoCarico()
{
    avviaCisterne();
    conModale([] { frmGrigliaCisterne->spdInserisciClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmCisterneDettaglio);
                  // A new tank's editor offers Annulla.
                  QVERIFY(frmCisterneDettaglio->spdAnnulla->isVisible());
                  QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 1); // stored at once
                  // The stored stock starts at 0.
                  QCOMPARE(frmCisterneDettaglio->DBEdit1->text(), QString("0"));
                  scriviCisterne(frmCisterneDettaglio->DBEdit2, "Piazzale");
                  scegliCarburante("Gasolio");
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  // The only tank's id, read after the insertion stored it.
                  const qint64 id = g_banco->valore("select ID from Cisterne").toLongLong();
                  // Stock 0 + 500 = 500.
                  carico(frmCisterneDettaglio->spdInserisciDett, "500");
                  QCOMPARE(litri(id), 500.0);
                  // Only the date part of the stored value is compared.
                  QCOMPARE(g_banco->valore("select Data from CisterneCarico").toString().left(10), QString("2026-03-15"));
                  // 500 − 500 + 450 = 450.
                  carico(frmCisterneDettaglio->spdAvantiDett, "450");
                  QCOMPARE(litri(id), 450.0);
                  // Saving the same litres again leaves 450.
                  carico(frmCisterneDettaglio->spdAvantiDett, "450");
                  QCOMPARE(litri(id), 450.0);
                  // Deleting the load takes 450 off, back to 0.
                  frmCisterneDettaglio->spdEliminaDett->click();
                  frmCisterneDettaglio->spdIndietro->click();
              });
    QVERIFY(!frmCisterneDettaglio->isVisible());
    // Annulla is hidden again once the editor closes.
    QVERIFY(!frmCisterneDettaglio->spdAnnulla->isVisible());
    QCOMPARE(g_banco->valore("select Descrizione from Cisterne").toString(), QString("Piazzale"));
    QCOMPARE(g_banco->valore("select Carburante_ID from Cisterne").toInt(), 1);
    // Saved with the description and fuel chosen, stock 0 and no loads.
    QCOMPARE(g_banco->valore("select Litri from Cisterne").toDouble(), 0.0);
    QCOMPARE(contaCarichi(), 0);
}

void TestCisterne::caricoCambiatoAltrove()
{
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', 1040, 1)",
           "insert into CisterneCarico (Cisterna_ID, Data, Importo, Litri) values (7, #3/1/2026#, 60, 40)"});
    // Expected in this order: the notice that another workstation changed the load, then the
    // question about unsaved changes, answered No so the typed value stays.
    dialoghi().expectMessage("un'altra postazione");
    dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [](QWidget *) {
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  conModale([] { frmCisterneDettaglio->spdAvantiDett->click(); },
                            [](QWidget *) {
                                // Another workstation changes the load (and the stock with it) first.
                                g_banco->esegui("update CisterneCarico set Litri = 45");
                                g_banco->esegui("update Cisterne set Litri = 1045");
                                scriviCisterne(frmModificaCisterneRighe->DBEdit4, "35");
                                frmModificaCisterneRighe->spdIndietro->click();
                                // Refused and said: still open with what was typed, nothing moved.
                                QVERIFY(frmModificaCisterneRighe->isVisible());
                                QCOMPARE(frmModificaCisterneRighe->DBEdit4->text(), QString("35"));
                                // Neither table takes the typed 35: the stock keeps the other
                                // workstation's 1045.
                                QCOMPARE(litri(7), 1045.0);
                                QCOMPARE(g_banco->valore("select Litri from CisterneCarico").toDouble(), 45.0);
                                // The change is dropped and the flag cleared, so this Indietro
                                // closes without another question.
                                frmModificaCisterneRighe->dataset()->cancel();
                                frmModificaCisterneRighe->DatiModificati = false;
                                frmModificaCisterneRighe->spdIndietro->click();
                            });
                  frmCisterneDettaglio->spdIndietro->click();
              });
    QCOMPARE(litri(7), 1045.0);
}

void TestCisterne::annullaNuovaCisterna()
{
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', 100, 1)"});
    // The only question: giving up the new tank.
    dialoghi().expectMessage(kAnnullareCisterne, QMessageBox::Yes);
    conModale([] { frmGrigliaCisterne->spdInserisciClick(); },
              [](QWidget *) {
                  scriviCisterne(frmCisterneDettaglio->DBEdit2, "Prova");
                  scegliCarburante("Gasolio");
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  carico(frmCisterneDettaglio->spdInserisciDett, "30");
                  // The load is stored before the tank is given up.
                  QCOMPARE(contaCarichi(), 1);
                  frmCisterneDettaglio->spdAnnulla->click();
              });
    QVERIFY(!frmCisterneDettaglio->isVisible());
    // The new tank goes with the load given to it; the other tank is untouched.
    QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 1);
    QCOMPARE(litri(7), 100.0);
    QCOMPARE(contaCarichi(), 0);
}

void TestCisterne::descrizioneVuota()
{
    avviaCisterne();
    // Met twice: once at Indietro and once at the attempt to open the loads page.
    dialoghi().expectMessage("Attenzione manca la Descrizione");
    dialoghi().expectMessage("Attenzione manca la Descrizione");
    // Then Annulla, answered Yes.
    dialoghi().expectMessage(kAnnullareCisterne, QMessageBox::Yes);
    conModale([] { frmGrigliaCisterne->spdInserisciClick(); },
              [](QWidget *) {
                  frmCisterneDettaglio->spdIndietro->click();
                  QVERIFY(frmCisterneDettaglio->isVisible());
                  // The refused save is recorded on the form.
                  QVERIFY(frmCisterneDettaglio->SalvataggioFallito);
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  // The loads page stays closed while the tank cannot be stored.
                  QCOMPARE(frmCisterneDettaglio->PageControl1->currentIndex(), 0);
                  frmCisterneDettaglio->spdAnnulla->click();
              });
    QVERIFY(!frmCisterneDettaglio->isVisible());
    // The inserted tank is removed.
    QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 0);
    const QList<testing_support::AskedMessage> &m = dialoghi().messages();
    // Shown as an error message.
    QCOMPARE(m.first().caption, QString("Messaggio di errore"));
}

void TestCisterne::eliminaCisterna()
{
    // Tank 7 has two loads and a vehicle refuelling; tank 8 has one load.
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'A Officina', 100, 1), (8, 'B Piazzale', 50, 1)",
           "insert into CisterneCarico (Cisterna_ID, Data, Litri) values (7, #3/1/2026#, 60), (7, #3/2/2026#, 40), (8, #3/2/2026#, 50)",
           "insert into VettureCarburante (Vettura_ID, Cisterna_ID, Cisterna, Litri) values (1, 7, 'A Officina', 30)"});
    // The grid starts on tank 7.
    QCOMPARE(form_DB->TableCisterne->fieldByName("ID").asInteger(), 7);
    dialoghi().expectMessage("Sei sicuro di voler eliminare la cisterna?", QMessageBox::No);
    // Answering No deletes nothing.
    frmGrigliaCisterne->spdElimina->click();
    QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 2);
    QCOMPARE(contaCarichi(), 3);
    dialoghi().expectMessage("Sei sicuro di voler eliminare la cisterna?", QMessageBox::Yes);
    // Answering Yes deletes tank 7 with its two loads, and tank 8 keeps its one.
    frmGrigliaCisterne->spdElimina->click();
    QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 1);
    QCOMPARE(g_banco->valore("select count(*) from CisterneCarico where Cisterna_ID = 8").toInt(), 1);
    QCOMPARE(contaCarichi(), 1);
    // The vehicle refuelling that names tank 7 is kept and still points to it.
    QCOMPARE(g_banco->valore("select Cisterna_ID from VettureCarburante").toInt(), 7);
    // The list is on the tank left, with its loads.
    QCOMPARE(form_DB->TableCisterne->fieldByName("ID").asInteger(), 8);
    QCOMPARE(form_DB->TableCisterneCarico->recordCount(), 1);
    // An empty list asks nothing.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la cisterna?", QMessageBox::Yes);
    // Deletes tank 8, the last one.
    frmGrigliaCisterne->spdElimina->click();
    // On the empty list Elimina asks nothing, so no second answer is queued.
    frmGrigliaCisterne->spdElimina->click();
    QCOMPARE(g_banco->valore("select count(*) from Cisterne").toInt(), 0);
}

void TestCisterne::fatturaNonVisualizzabile()
{
    // The load points to invoice 99, which has no fattura row.
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', 100, 1)",
           "insert into CisterneCarico (Cisterna_ID, Data, Litri, Fattura_ID, FatturaDescrizione) values "
           "(7, #3/1/2026#, 60, 99, 'Petroli Srl    n° reg.:4    data reg:01/03/2026')"});
    // Shown when the link is opened.
    dialoghi().expectMessage("La fattura non è visualizzabile, probabilmente è stata cancellata oppure si trova nello Storico!");
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [](QWidget *) {
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  conModale([] { frmCisterneDettaglio->spdAvantiDett->click(); },
                            [](QWidget *) {
                                // Editing an existing load hides Annulla.
                                QVERIFY(!frmModificaCisterneRighe->spdAnnulla->isVisible());
                                // No purchase-invoice finder in the program yet: nothing to link.
                                QVERIFY(!frmModificaCisterneRighe->SpeedButton1->isEnabled());
                                // Opening the link fails with the warning and changes nothing.
                                frmModificaCisterneRighe->SpeedButton2->click();
                                QCOMPARE(frmModificaCisterneRighe->DBText1->text(),
                                         QString("Petroli Srl    n° reg.:4    data reg:01/03/2026"));
                                frmModificaCisterneRighe->spdIndietro->click();
                            });
                  frmCisterneDettaglio->spdIndietro->click();
              });
    // The message carries a warning caption.
    QCOMPARE(dialoghi().messages().first().caption, QString("Messaggio di avviso"));
    // The stored description survives the failed open.
    QCOMPARE(g_banco->valore("select FatturaDescrizione from CisterneCarico").toString(),
             QString("Petroli Srl    n° reg.:4    data reg:01/03/2026"));
}

void TestCisterne::collegaFatturaAcquisto()
{
    // Invoices 40 and 42 share a supplier, but 42 has FattNota set; 41 is from another supplier.
    // Load 9 starts with no invoice.
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', 100, 1)",
           "insert into fattura (ID, Num, Data, DataRegistrazione, Fornitore, ProgressivoCarico, Carico, FattNota) values "
           "(40, 1, #3/2/2026#, #3/3/2026#, 'Petroli Rossi Srl', 4, true, false), "
           "(41, 1, #3/4/2026#, #3/4/2026#, 'Gomme Bianchi', 5, true, false), "
           "(42, 1, #3/5/2026#, #3/5/2026#, 'Petroli Rossi Srl', 6, true, true)",
           "insert into CisterneCarico (ID, Cisterna_ID, Data, Importo, Litri) values (9, 7, #3/3/2026#, 99, 60)"});
    // Creating the finder and the purchase grid enables the link button, which the previous test
    // found disabled.
    forms::Registro::istanza().crea({"frmTrovaFatturaAcquisto", "frmGrigliaCarico"}, g_banco->finestra());
    // Supplier, ProgressivoCarico 4 and registration date of invoice 40, in the form the editor
    // shows.
    const QString descrizione = "Petroli Rossi Srl    n° reg.:4    data reg:03/03/2026";
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [&](QWidget *) {
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  conModale([] { frmCisterneDettaglio->spdAvantiDett->click(); },
                            [&](QWidget *) {
                                QVERIFY(frmModificaCisterneRighe->SpeedButton1->isEnabled());
                                conModale([] { frmModificaCisterneRighe->SpeedButton1->click(); },
                                          [](QWidget *w) {
                                              QCOMPARE(w, static_cast<QWidget *>(frmTrovaFatturaAcquisto));
                                              // Purchase invoices only: the supplier credit note is not offered.
                                              QTest::keyClicks(frmTrovaFatturaAcquisto->Edit1, "petroli");
                                              // Although "petroli" matches the supplier of both 40
                                              // and 42, only 40 is listed.
                                              QCOMPARE(form_DB->TableCercaFattureAcquisto->recordCount(), 1);
                                              // Double-clicking the list picks the current invoice
                                              // and closes the finder.
                                              Q_EMIT frmTrovaFatturaAcquisto->DBGrid1->doubleClicked();
                                          });
                                QCOMPARE(frmModificaCisterneRighe->DBText1->text(), descrizione);
                                frmModificaCisterneRighe->spdIndietro->click();
                            });
                  frmCisterneDettaglio->spdIndietro->click();
              });
    // The invoice id and its description are saved with the load.
    QCOMPARE(g_banco->valore("select Fattura_ID from CisterneCarico where ID = 9").toInt(), 40);
    QCOMPARE(g_banco->valore("select FatturaDescrizione from CisterneCarico where ID = 9").toString(), descrizione);

    // "Indietro" in the finder links nothing.
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [&](QWidget *) {
                  frmCisterneDettaglio->PageControl1->setCurrentIndex(1);
                  conModale([] { frmCisterneDettaglio->spdAvantiDett->click(); },
                            [&](QWidget *) {
                                conModale([] { frmModificaCisterneRighe->SpeedButton1->click(); },
                                          [](QWidget *) {
                                              // The search box and the list still agree on what was searched.
                                              QCOMPARE(frmTrovaFatturaAcquisto->Edit1->text(), QString("petroli"));
                                              QCOMPARE(form_DB->TableCercaFattureAcquisto->recordCount(), 1);
                                              // Typed but not picked, then the finder is left with
                                              // Indietro.
                                              frmTrovaFatturaAcquisto->Edit1->setText("Gomme");
                                              frmTrovaFatturaAcquisto->spdIndietro->click();
                                          });
                                // The link is unchanged.
                                QCOMPARE(frmModificaCisterneRighe->DBText1->text(), descrizione);
                                // The link opens the invoice in the purchase-invoice editor.
                                conModale([] { frmModificaCisterneRighe->SpeedButton2->click(); },
                                          [](QWidget *w) {
                                              QCOMPARE(w, static_cast<QWidget *>(frmCarico));
                                              // The editor opens on invoice 40 and shows its
                                              // ProgressivoCarico.
                                              QCOMPARE(frmCarico->idDocumento(), 40);
                                              QCOMPARE(frmCarico->DBEdit9->text(), QString("4"));
                                              // Annulla is hidden within the form, as for a stored
                                              // document; isVisibleTo ignores whether the form
                                              // itself is on screen.
                                              QVERIFY(!frmCarico->spdAnnulla->isVisibleTo(frmCarico));
                                              frmCarico->spdIndietro->click();
                                          });
                                frmModificaCisterneRighe->spdIndietro->click();
                            });
                  frmCisterneDettaglio->spdIndietro->click();
              });
    QCOMPARE(g_banco->valore("select Fattura_ID from CisterneCarico where ID = 9").toInt(), 40);
}

void TestCisterne::stampaCisterne()
{
    // Tank, load, invoice, person, vehicle and a vehicle refuelling from the tank, each with a
    // value looked for in the printed text.
    avviaCisterne({"insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Serbatoio officina', 940.5, 1)",
           "insert into fattura (ID, Num, Data, DataRegistrazione, Fornitore, Carico) values (40, 12, #3/2/2026#, #3/3/2026#, "
           "'Petroli Rossi Srl', true)",
           "insert into CisterneCarico (Cisterna_ID, Data, Importo, Litri, Fattura_ID) values (7, #3/2/2026#, 1650, 1000, 40)",
           "insert into Personale (Id, Personale) values (50, 'Verdi Mario')",
           "insert into Vetture (ID, Targa, NumTelaio) values (3, 'AB123CD', 'ZFA000111')",
           "insert into VettureCarburante (Vettura_ID, Cisterna_ID, Data, Litri, Personale_ID) values (3, 7, #3/5/2026#, 59.5, 50)"});
    // The workstation folder points at a temporary directory, removed when the test ends.
    QTemporaryDir cartella;
    // A reference dynamic_cast throws std::bad_cast if the workstation is not the fake one.
    dynamic_cast<testing_support::FakeWorkstation &>(core::Workstation::instance()).folder = cartella.path();
    // Only the Cisterne report layouts are copied there.
    QVERIFY(testing_support::copiaModelli(cartella.path(), {"Cisterne*.rpt"}));
    // Printing runs inside this process through the scripted launcher.
    testing_support::stampaInProcesso(dynamic_cast<testing_support::ScriptedLauncher &>(ui::Launcher::instance()));
    // Exports to this PDF instead of sending to a printer.
    EsportaStampa = true;
    FileEsportazioneStampa = cartella.path() + "/cisterne.pdf";
    // What the Stampe tab's "Cisterne" does.
    CodiceStampa = 22;
    // Returns whether the print was produced.
    const bool stampata = form_DB->Button2Click();
    // Reset before the check, so a failure does not leave export switched on for later tests.
    EsportaStampa = false;
    QVERIFY(stampata);
    const QString testo = testing_support::testoPdf(FileEsportazioneStampa);
    // Numbers appear in Italian form: 940,5 and 59,5 with a decimal comma, 1.000 with a thousands
    // dot.
    for (const QString &atteso : QStringList{"Serbatoio officina", "Gasolio", "940,5", "1.000", "Petroli Rossi Srl", "ZFA000111", "AB123CD", "59,5", "Verdi Mario"})
        QVERIFY2(testo.contains(atteso), qPrintable(QString(atteso) + "\n" + testo));
}

#include "moc_tst_cisterne.cpp"
