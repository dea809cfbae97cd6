/*
 * Drives the rows page of the sales-invoice editor `Form7` against a database that `fixture_righe`
 * rebuilds before every test, with one invoice pointed at. Each test presses the page's buttons or
 * calls their click handlers, then reads back the rows in `fattdett`, the header in `Table3`, and
 * the totals and instalments that `fixture_righe` returns in cents. Modal windows (the price list
 * `Form2`, the row editor `frmModificaFatture`, the tariff editor `Form3`) are driven by
 * `conModale`, whose second lambda runs while the window is open. Each message box must be queued
 * with `dialoghi().expectMessage` before the click that shows it, and `cleanup` fails the test if
 * the queue is not left clean.
 */
#include "tst_righefattura.h"

#include "Ambiente.h"
#include "FixtureRighe.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/Tariffe.h"
#include "masterdata/TariffeDett.h"
#include "sales/EditorFattura.h"
#include "sales/ModificaFatture.h"
#include "support/TestCore.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using ambiente::conModale;

namespace {

// The invoice under test, set in `init`; every SQL statement below restricts to it through `%1`.
qint64 g_id = 0;

// The rows' descriptions in the grid's order.
QStringList descrizioni()
{
    QStringList r;
    db::Query *q = form_DB->Table4;
    // Saved and restored around the walk, so reading the rows leaves the grid's current row where
    // the test put it.
    const int corrente = q->currentIndex();
    for (q->first(); !q->eof(); q->next()) r << q->fieldByName("Descrizione").asString();
    q->setCurrentIndex(corrente);
    return r;
}

// Picks the tariffs of these codes in the price list and confirms.
void scegliTariffe(const QStringList &codici)
{
    db::Query *q = form_DB->Table1;
    // Cleared first so rows still selected from an earlier pick do not become extra invoice rows.
    q->clearSelection();
    int riga = 0;
    // `riga` advances in step with the cursor because `setRowSelected` takes the row's position in
    // the list, not a record.
    for (q->first(); !q->eof(); q->next(), ++riga)
        if (codici.contains(q->fieldByName("Codice").asString())) q->setRowSelected(riga, true);
    // Confirming closes the modal price list, which is what ends the `conModale` callers that use
    // this.
    Form2->spdAvanti->click();
}

} // namespace

void TestRigheFattura::init()
{
    // The price-list globals are shared by every test, so they are emptied before the bank is
    // built and before any list opens.
    FiltroTariffe.clear();
    TariffeScelte.clear();
    // The order matters: the bank must exist before the invoice's ID is read and before the forms
    // are pointed at that invoice.
    g_banco = fixture_righe::crea();
    g_id = fixture_righe::idFattura();
    fixture_righe::puntaFattura(g_id);
}

void TestRigheFattura::cleanup()
{
    // Both are read before the bank is reset, and `QVERIFY2` comes last because it returns on
    // failure, so the reset runs either way.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestRigheFattura::pagina()
{
    QCOMPARE(ambiente::didascalie(Form7->ToolBar1, false),
             (QStringList{"Elimina", "Aggiungi Supplemento", "Aggiungi Tariffa", "Spese di Trasporto", "Spese di Incasso",
                          "Articolo non in archivio", "Modifica"}));
    QCOMPARE(Form7->spdAvantiDett->toolTip(), QString("Sava le modifiche effettuate"));
    QStringList colonne;
    // Each column is flattened to caption=field:width, so a single compare checks order, binding
    // and width together.
    for (const ui::DBGrid::Column &c : Form7->DBGrid2->columns()) colonne << QString("%1=%2:%3").arg(c.caption, c.fieldName).arg(c.width);
    QCOMPARE(colonne, (QStringList{"Mezzo=Targa1:96", "Descrizione=Descrizione:417", "Quantità=Um:61",
                                   "Valore Unitario=ValoreUnitario:108", "Sconto=Sconto:50", "Rif. Doc.=RIFDDT:105",
                                   "Data Doc.=DataDDT:84", "N° riga=NumeroRiga:50", "Note=Note:210"}));
    // The "+" button must sit inside `GroupBox2` under this object name, and it must be the same
    // widget that the form exposes.
    QCOMPARE(Form7->GroupBox2->findChild<QToolButton *>("SpeedButton15"), Form7->SpeedButton15);
    QCOMPARE(Form7->PopupMenu1->actions().size(), 3);
}

void TestRigheFattura::tariffeDalListino()
{
    // The customer's discount (5) replaces the tariffs': the customer is chosen, not invoiced yet.
    g_banco->esegui(QString("update fattura set Cliente_ID = 1 where ID = %1").arg(g_id));
    // A fixed price on CU1: this is why its row keeps a discount of 0 below, while TR1 takes the
    // customer's 5.
    g_banco->esegui("update prezziar set PrezzoImposto = true where Codice = 'CU1'");
    // Re-pointed after the SQL changes, so the editor's queries read the customer just set.
    fixture_righe::puntaFattura(g_id);
    conModale([] { Form7->spdInserisciDettClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form2));
                  // The filter exists only while the list is open; the checks at the end show it
                  // is cleared again afterwards.
                  QCOMPARE(FiltroTariffe, QString("annullato = false and TipoTariffa_Id = 2"));
                  scegliTariffe({"TR1", "CU1"});
              });
    // In the price list's order (by description), numbered after each other.
    QCOMPARE(descrizioni(), (QStringList{"Custodia", "Traino urbano"}));
    QCOMPARE(valore(QString("select Sconto from fattdett where NumFatt = %1 and Codice = 'TR1'").arg(g_id)).toDouble(), 5.0);
    QCOMPARE(valore(QString("select Sconto from fattdett where NumFatt = %1 and Codice = 'CU1'").arg(g_id)).toDouble(), 0.0);
    // TR1 is second because Custodia (CU1) sorts first by description and takes number 1.
    QCOMPARE(valore(QString("select NumeroRiga from fattdett where NumFatt = %1 and Codice = 'TR1'").arg(g_id)).toInt(), 2);
    // 12.50 less 5% = 11.875 at 22% and 30 at 10%: 41.88 (11.88 + 30), VAT 2.61 + 3.
    QCOMPARE(fixture_righe::totali(g_id), QString("4188/561/4749"));
    // The header's stored total agrees with the one recomputed from the rows.
    QCOMPARE(form_DB->Table3->fieldByName("TotFattura").asFloat(), 47.49);
    // 4749 cents in two halves is 2374.5 each, so the first instalment gets 2375 and the last one
    // the rest, 2374.
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{2375, 2374}));
    // The price list is left as every caller leaves it.
    QCOMPARE(FiltroTariffe, QString());
    QCOMPARE(form_DB->Table1->filter(), QString("Annullato = false"));
    for (const char *n : {"Edit1", "Edit2", "Edit4", "Edit5"}) QCOMPARE(Form2->casella(n)->text(), QString());
}

void TestRigheFattura::filtroDelListino_data()
{
    // Each case sets the supplements button or the tariff button, a SET clause applied to the
    // invoice, the per-customer option, and the filter the list must show.
    QTest::addColumn<bool>("supplemento");
    QTest::addColumn<QString>("fattura");
    QTest::addColumn<bool>("perCliente");
    QTest::addColumn<QString>("filtro");
    QTest::newRow("tariff type") << false << "TipoTariffa_Id = 2" << false << "annullato = false and TipoTariffa_Id = 2";
    // A tariff type of 0 drops the type clause altogether.
    QTest::newRow("no tariff type") << false << "TipoTariffa_Id = 0" << false << "annullato = false";
    QTest::newRow("supplements whatever the type") << true << "TipoTariffa_Id = 2" << false << "annullato = false and TipoTariffa_Id = 5";
    // With the option on, the customer's ID and the billing type are added to the tariff type.
    QTest::newRow("customer's and billing type")
        << false << "Cliente_ID = 1, TipoFatturazione_Id = 3" << true
        << "annullato = false and Cliente_ID = 1 and TipoTariffa_Id = 2 and TipoFatturazione_Id = 3";
}

void TestRigheFattura::filtroDelListino()
{
    QFETCH(bool, supplemento);
    QFETCH(QString, fattura);
    QFETCH(bool, perCliente);
    QFETCH(QString, filtro);
    g_banco->esegui(QString("update fattura set %1 where ID = %2").arg(fattura).arg(g_id));
    // The option is stored as 1 or 0, and `requery` refreshes the options row that the form reads.
    g_banco->esegui(QString("update opzioni set Inserimento_articoli_FiltraTuttiDocumenti_per_cliente = %1").arg(perCliente ? 1 : 0));
    form_DB->TableOpzioni->requery();
    fixture_righe::puntaFattura(g_id);
    QString visto;
    conModale([&] { supplemento ? Form7->spdInserisciSupplementiClick() : Form7->spdInserisciDettClick(); },
              [&](QWidget *) {
                  // Captured inside the modal because closing the list puts the filter back to
                  // "Annullato = false".
                  visto = form_DB->Table1->filter();
                  if (supplemento) {
                      QStringList offerte;
                      db::Query *q = form_DB->Table1;
                      for (q->first(); !q->eof(); q->next()) offerte << q->fieldByName("Codice").asString();
                      QCOMPARE(offerte, QStringList{"SU1"});
                  }
                  // Going back closes the list without choosing anything.
                  Form2->spdIndietro->click();
              });
    QCOMPARE(visto, filtro);
}

void TestRigheFattura::listinoChiusoSenzaScelta()
{
    // Text typed in the search box before opening must be gone once the list closes.
    Form2->casella("Edit1")->setText("Tra");
    conModale([] { Form7->spdInserisciDettClick(); },
              [](QWidget *) {
                  form_DB->Table1->first();
                  // A row selected but not confirmed: going back must still add nothing.
                  form_DB->Table1->setRowSelected(0, true);
                  Form2->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 0);
    QCOMPARE(Form2->casella("Edit1")->text(), QString());
    // Confirmed without a selection: nothing either.
    conModale([] { Form7->spdInserisciDettClick(); },
              [](QWidget *) {
                  form_DB->Table1->clearSelection();
                  Form2->spdAvanti->click();
              });
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 0);
}

void TestRigheFattura::speseDiTrasportoAnnullate()
{
    // A row already there: the totals must come back to it.
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) "
                            "values (%1, 'Traino', 1, 1, 100, 0, 22, 1)").arg(g_id));
    fixture_righe::puntaFattura(g_id);
    // Recomputes the totals from the one inserted row: 100 at 22% gives 10000/2200/12200.
    Form7->SpeedButton3Click();
    QCOMPARE(fixture_righe::totali(g_id), QString("10000/2200/12200"));

    // Answering No leaves the row and the form as they were; Yes removes the row.
    for (const auto risposta : {QMessageBox::No, QMessageBox::Yes}) {
        conModale([] { Form7->SpeedButton1Click(); },
                  [&](QWidget *w) {
                      QCOMPARE(w, static_cast<QWidget *>(frmModificaFatture));
                      QVERIFY(frmModificaFatture->spdAnnulla->isVisible());
                      QVERIFY(frmModificaFatture->DatiModificati);
                      // Stored before the editor opened, and counted in the totals.
                      QCOMPARE(form_DB->Table4->fieldByName("Descrizione").asString(), QString("Spese di Trasporto"));
                      QCOMPARE(valore(QString("select count(*) from fattdett where NumFatt = %1 and TipoRiga = 'T' and "
                                              "ValoreUnitario = 50 and TotaleImponibile = 50 and ValoreTotale = 61 and NumeroRiga = 2")
                                          .arg(g_id))
                                   .toInt(),
                               1);
                      // 100 plus the transport 50 makes 150; the VAT of 22 and 11 makes 33; the
                      // total is 183.
                      QCOMPARE(fixture_righe::totali(g_id), QString("15000/3300/18300"));
                      // Queued before the click, since the question appears inside `spdAnnulla`'s
                      // handler.
                      dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", risposta);
                      frmModificaFatture->spdAnnulla->click();
                      if (risposta == QMessageBox::No) {
                          QVERIFY(frmModificaFatture->isVisible());
                          frmModificaFatture->spdIndietro->click(); // saves the row as it is
                      }
                  });
        QVERIFY(!frmModificaFatture->isVisible());
        QVERIFY(!frmModificaFatture->spdAnnulla->isVisible());
        if (risposta == QMessageBox::No) {
            QCOMPARE(valore("select count(*) from fattdett where TipoRiga = 'T'").toInt(), 1);
            // The row kept by the No pass is removed by SQL and the totals recomputed, so the Yes
            // pass sees only "Traino" again.
            g_banco->esegui("delete from fattdett where TipoRiga = 'T'");
            fixture_righe::puntaFattura(g_id);
            Form7->SpeedButton3Click();
        }
    }
    QCOMPARE(valore("select count(*) from fattdett where TipoRiga = 'T'").toInt(), 0);
    QCOMPARE(descrizioni(), QStringList{"Traino"});
    QCOMPARE(fixture_righe::totali(g_id), QString("10000/2200/12200"));
    // 122 in two halves: 6100 cents each.
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{6100, 6100}));
}

void TestRigheFattura::articoloNonInArchivio()
{
    // The default VAT rate becomes 10 with its ID, so the new free row takes 10% and 1.00 net
    // becomes 1.10 gross.
    g_banco->esegui("update opzioni set AliquotaIva = 10, Iva_Id = 2");
    conModale([] { Form7->spdArticoloNonArchivioClick(); },
              [](QWidget *) {
                  // Its gross follows its own rate.
                  QCOMPARE(form_DB->Table4->fieldByName("ValoreTotale").asFloat(), 1.10);
                  QCOMPARE(form_DB->Table4->fieldByName("TipoRiga").asString(), QString("A"));
                  QCOMPARE(fixture_righe::totali(g_id), QString("100/10/110"));
                  dialoghi().expectMessage("annullare", QMessageBox::Yes);
                  frmModificaFatture->spdAnnulla->click();
              });
    // Cancelling with Yes removes the row and brings the totals back to zero.
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 0);
    QCOMPARE(fixture_righe::totali(g_id), QString("0/0/0"));
}

void TestRigheFattura::totaliEScadenze()
{
    // By hand: 2 × 12.50 less 10% = 22.50 at 22% (4.95), 30 at 10% (3), 500 without quantity.
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) "
                            "values (%1, 'Traino', 1, 2, 12.5, 10, 22, 1), (%1, 'Custodia', 2, 1, 30, 0, 10, 2), "
                            "(%1, 'Vuota', 3, null, 500, 0, 22, 1)").arg(g_id));
    fixture_righe::puntaFattura(g_id);
    // A middle row is made current so the test can show that the recalculation leaves it current.
    form_DB->Table4->locate("Descrizione", "Custodia");
    // Cleared so that, if the flag is set afterwards, only the recalculation could have set it.
    Form7->DatiModificati = false;
    Form7->SpeedButton3Click();
    // 22.50 plus 30 makes 52.50; 4.95 plus 3 makes 7.95; the total is 60.45. The row without a
    // quantity adds nothing.
    QCOMPARE(fixture_righe::totali(g_id), QString("5250/795/6045"));
    db::Query *testata = form_DB->Table3;
    QCOMPARE(testata->fieldByName("TotImponibile").asFloat(), 52.50);
    QCOMPARE(testata->fieldByName("TotImposta").asFloat(), 7.95);
    QCOMPARE(testata->fieldByName("TotFattura").asFloat(), 60.45);
    // The instalments follow: 60.45 in two, the last one the rest.
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{3023, 3022}));
    QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
    // The current instalment is the first one.
    QCOMPARE(form_DB->TableFatturaScadenze->fieldByName("Importo").asFloat(), 30.23);
    // The user's row stays current; the header's checks do not run, nothing is marked.
    QCOMPARE(form_DB->Table4->fieldByName("Descrizione").asString(), QString("Custodia"));
    QVERIFY(!Form7->DatiModificati);
}

void TestRigheFattura::eliminaUnicaRiga()
{
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, AliquotaIva) "
                            "values (%1, 'Traino', 1, 1, 100, 22)").arg(g_id));
    fixture_righe::puntaFattura(g_id);
    Form7->SpeedButton3Click();
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{6100, 6100}));
    // No first: the row stays. Then Yes removes it.
    dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::No);
    Form7->spdEliminaDett->click();
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 1);
    dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::Yes);
    Form7->spdEliminaDett->click();
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 0);
    QVERIFY(form_DB->Table4->isEmpty());
    QCOMPARE(fixture_righe::totali(g_id), QString("0/0/0"));
    // With the only row gone, the two instalments remain, both at zero.
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{0, 0}));
}

void TestRigheFattura::eliminaRigaRipetuta()
{
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, AliquotaIva) "
                            "values (%1, 'Traino', 1, 1, 100, 22), (%1, 'Custodia', 2, 1, 30, 22), (%1, 'Deposito', 3, 1, 10, 22)")
                        .arg(g_id));
    fixture_righe::puntaFattura(g_id);
    QVERIFY(form_DB->Table4->locate("Descrizione", "Custodia"));
    // The save's first attempt rolled back after the row's delete, as a conflict does: the
    // attempt that commits deletes the row chosen, not the one that took its place.
    testing_support::PrimiTentativiAnnullati annullati;
    dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::Yes);
    Form7->spdEliminaDett->click();
    QCOMPARE(valore(QString("select count(*) from fattdett where NumFatt = %1 and Descrizione = 'Custodia'").arg(g_id)).toInt(), 0);
    QCOMPARE(descrizioni(), (QStringList{"Traino", "Deposito"}));
    // Traino 100 plus Deposito 10 is 110 at 22%: VAT 24.20, total 134.20, so each of the two
    // instalments is 6710.
    QCOMPARE(fixture_righe::totali(g_id), QString("11000/2420/13420"));
    QCOMPARE(fixture_righe::rate(g_id), (QList<qint64>{6710, 6710}));
}

void TestRigheFattura::senzaRighe()
{
    // "Modifica" and "Elimina" do nothing on an invoice without rows: no question, no window.
    Form7->spdEliminaDett->click();
    Form7->spdAvantiDett->click();
    Form7->DBGrid2DblClick();
    QVERIFY(!frmModificaFatture->isVisible());
    Form7->SpeedButton14->click();
    QVERIFY(!Form3->isVisible());
}

void TestRigheFattura::ordinamento()
{
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um) values (%1, 'B', 1, 3), (%1, 'A', 2, 1), "
                            "(%1, 'C', 3, 2)").arg(g_id));
    fixture_righe::puntaFattura(g_id);
    // Sorting by Um puts the rows in the order of their quantities 1, 2 and 3: A, C, B.
    Form7->DBGrid2TitleClick("Um");
    QCOMPARE(form_DB->Table4->sort(), QString("Um ASC"));
    QCOMPARE(descrizioni(), (QStringList{"A", "C", "B"}));
    Form7->DBGrid2TitleClick("Descrizione");
    // A click on the description title leaves the sort as it was.
    QCOMPARE(form_DB->Table4->sort(), QString("Um ASC"));
    Form7->DBGrid2TitleClick("NumeroRiga");
    // After the NumeroRiga click the rows are C, A, B, that is, their numbers from 3 down to 1.
    QCOMPARE(descrizioni(), (QStringList{"C", "A", "B"}));
    // Left unsorted, the state in which the other tests read `Table4`.
    form_DB->Table4->setSort(QString());
}

void TestRigheFattura::primaNota()
{
    // With the cash-book mirror the totals rewrite the invoice's row there, linked from the
    // invoice, and mark the invoice modified.
    g_banco->esegui("update opzioni set DuplicaFatturazioneInPrimaNota = true");
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, AliquotaIva) "
                            "values (%1, 'Traino', 1, 1, 100, 22)").arg(g_id));
    fixture_righe::puntaFattura(g_id);
    Form7->DatiModificati = false;
    Form7->SpeedButton3Click();
    const qint64 riga = valore(QString("select ID from finanzia where Tipo = '1' and Fattura_ID = %1").arg(g_id)).toLongLong();
    QVERIFY(riga > 0);
    // 100 at 22% gives a gross of 122, written as an outgoing amount on the invoice's row with
    // Tipo '1'.
    QCOMPARE(valore(QString("select Uscita from finanzia where ID = %1").arg(riga)).toDouble(), 122.0);
    QCOMPARE(form_DB->Table3->fieldByName("Finanzia_id").asLargeInt(), riga);
    QVERIFY(Form7->DatiModificati);
    // The header still saves: it holds what the schedule stored.
    form_DB->Table3->fieldByName("Note").setAsString("dopo");
    // `post` must succeed on the header after the recalculation has changed it.
    QVERIFY(form_DB->Table3->post());
}

void TestRigheFattura::tariffaDellaRiga()
{
    const qint64 tariffa = valore("select Id from prezziar where Codice = 'CU1'").toLongLong();
    // The row is tied to CU1 through `Articolo_ID`; "tariff of the row" opens `Form3` on that
    // tariff.
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, Articolo_ID) values (%1, 'Custodia', 1, 1, %2)")
                        .arg(g_id)
                        .arg(tariffa));
    fixture_righe::puntaFattura(g_id);
    form_DB->Table1->setFilter("Annullato = false");
    conModale([] { Form7->SpeedButton14->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form3));
                  // `Form3` opens with the price-list query positioned on the row's tariff.
                  QCOMPARE(form_DB->Table1->fieldByName("Id").asLargeInt(), tariffa);
                  Form3->spdIndietro->click();
              });
    // A tariff the price list's filter hides is not found: nothing opens.
    form_DB->Table1->setFilter("Codice = 'TR1'");
    Form7->SpeedButton14->click();
    QVERIFY(!Form3->isVisible());
    // The filter is put back as the other tests expect it.
    form_DB->Table1->setFilter("Annullato = false");
    // "+" adds a tariff to the price list, not a row to the invoice.
    const int tariffe = valore("select count(*) from prezziar").toInt();
    conModale([] { Form7->SpeedButton15->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form3));
                  // "Cancel" is visible, which means `Form3` opened on a new tariff.
                  QVERIFY(Form3->spdAnnulla->isVisible());
                  Form3->DBEdit2->setText("Nuova tariffa");
                  dialoghi().expectMessage("annullare", QMessageBox::Yes);
                  Form3->spdAnnulla->click();
              });
    // Cancelled with Yes: no tariff was stored, and the invoice still has its one row.
    QCOMPARE(valore("select count(*) from prezziar").toInt(), tariffe);
    QCOMPARE(valore("select count(*) from fattdett").toInt(), 1);
}

#include "moc_tst_righefattura.cpp"
