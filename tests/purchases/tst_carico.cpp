/*
 * Exercises the purchase invoice editor frmCarico and its row editor frmModificaCaricoRighe as a
 * user would. avvia builds a per-test bench over a small archive whose options mirror invoices in
 * the cash book, nuova creates the invoice, and conModaleCarico opens the editor modally and runs
 * the test's steps inside it, with scrivi, esci and scegli typing, leaving fields and picking
 * entries. Expected messages and file choices are queued on the bench's dialogs before the click
 * that raises them. After the editor closes the tests check the stored rows in fattura, Movimenti,
 * FatturaScadenze and finanzia; cleanup then checks the dialogs, and initTestCase points SANE at a
 * test scanner once for the run.
 */
#include "tst_carico.h"

#include "Ambiente.h"
#include "Banco.h"
#include "support/CompilaModuli.h"
#include "data/DB.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "forms/DetailForm.h"
#include "forms/Registro.h"
#include "purchases/Carico.h"
#include "purchases/ModificaCarico.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// A fresh temporary folder per test for the picture files; cleanup drops it together with the
// bench.
std::unique_ptr<QTemporaryDir> g_cartella;
// The day acquisti::nuovaFattura is told is today, so new invoices do not depend on the clock.
const QDate kOggi(2026, 3, 15);

double numero(const QString &sql) { return valore(sql).toDouble(); }

// SANE's test scanner alone, for the scanning program, which inherits SANE_CONFIG_DIR.
void scannerDiProva()
{
    // Static so the folder and the files written into it outlive this call, since SANE_CONFIG_DIR
    // keeps pointing at it for the rest of the run.
    static QTemporaryDir dir;
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    const auto scrivi = [](const QString &nome, const QByteArray &testo) {
        // QVERIFY inside the lambda only returns from the lambda; a failed open still marks the
        // test failed.
        QFile f(dir.path() + u'/' + nome);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    };
    // dll.conf names the test backend, and test.conf gives it one device producing a colour
    // pattern at resolution 50, which immagineDaScanner's Button6 scans.
    scrivi(QStringLiteral("dll.conf"), "test\n");
    scrivi(QStringLiteral("test.conf"), "number_of_devices 1\nresolution_min 1.0\nresolution_max 1200.0\n"
                                        "resolution_quant 1.0\nresolution 50.0\nmode Color\ndepth 8\n"
                                        "test-picture \"Color pattern\"\n");
}

// The bench with the purchase editor and its row editor over a small archive: VAT 22% and 10%,
// a supplier paying in three instalments, two accounts, a vehicle; documents mirrored in the
// cash book.
void avvia(const QStringList &altre = {})
{
    // Each test builds its own bench with these two forms plus any named in altre, as primaNota
    // adds CassaDettaglio, and runs the inserts on its archive. The doubled apostrophe quotes the
    // supplier's name in SQL, stored as Ricambi D'Angelo. The options turn on the cash-book
    // mirror, make 901 at 22% the default VAT, set a 12.20 transport charge and give accounts 931,
    // 932 and 933 as the defaults for general, transport and collection rows.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmCarico", "frmModificaCaricoRighe"} + altre,
        QStringList{
            "insert into Iva (Id, Descrizione, Iva) values (901, 'Iva 22 acquisti', 22), (902, 'Iva 10 acquisti', 10)",
            "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
            "values (903, 'Tre rate', 3, 30, 60, 90)",
            "insert into Fornitor (Id, Fornitore, Pagamento_ID) values (907, 'Ricambi D''Angelo', 903)",
            "insert into ContabilitaConti (Id, Descrizione, Conto) values (931, 'Ricambi', 'Ricambi'), "
            "(932, 'Trasporti', 'Trasporti'), (933, 'Incassi', 'Incassi')",
            "insert into Vetture (Id, Targa) values (904, 'AB123CD')",
            "insert into Bank (ID, Banca) values (905, 'Banca Prova')",
            "update opzioni set DuplicaFatturazioneInPrimaNota = true, PrimaNotaDescrizioneSemplificata = false, "
            "AliquotaIva = 22, Iva_ID = 901, Bank_ID = 0, Carico_ModPagamento_Id = 0, Spese_di_Trasporto = 12.20, "
            "Spese_di_Incasso = 0, conto_ID_Predefinito_su_FattureAcquisto_Generale = 931, "
            "conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto = 932, "
            "conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso = 933"});
    g_cartella = std::make_unique<QTemporaryDir>();
}

// A new purchase invoice as the list stores it; with `completa` its number, date, supplier and
// payment method and the schedule made for them.
qint64 nuova(bool completa, const QString &numeroFattura = QStringLiteral("77"))
{
    db::Connection &c = form_DB->Connessione;
    // The header is inserted with kOggi as today; its id addresses every later query and every
    // apri.
    const qint64 id = acquisti::nuovaFattura(c, {.oggi = kOggi}).id;
    // With completa, salvaTestata runs the lambda as its write step: number, 1 March 2026 as date,
    // supplier 907 and the three-instalment method 903; returning true reports the write as done.
    if (completa)
        acquisti::salvaTestata(
            c, id,
            [&] {
                testing_support::preparaDati(c, "update fattura set NumeroCarico = :n, Data = :d, Fornitore_ID = 907, Fornitore = 'Ricambi D''Angelo', "
                          "ModPagamento_Id = 903 where ID = :id",
                          {{":n", numeroFattura}, {":d", QDate(2026, 3, 1)}, {":id", id}});
                return true;
            },
            true);
    // Requeried so the editor's header table holds the row just added before apri opens it.
    form_DB->TableMovimentiCaricoTestata->requery();
    return id;
}

// As the tests use it, the first callable opens a modal window and the second receives that window
// while it is open; nested calls reach the row editor and the cash detail opened from the editor.
const auto conModaleCarico = prova::conModaleAttiva;
using prova::scrivi;

// Leaves a field as the user does, for the next one.
void esci(QWidget *verso) { verso->setFocus(Qt::TabFocusReason); }

using prova::scegli;

// A row added with "Aggiungi" and filled in the row editor, left with "Indietro".
void rigaAMano(const QString &quantita, const QString &prezzo, const QStringList &sconti, const QString &iva, bool contoEVettura)
{
    // spdInserisciDett adds a row and opens the row editor; its visible Annulla shows the row is a
    // new one.
    conModaleCarico([] { frmCarico->spdInserisciDett->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmModificaCaricoRighe));
                  TfrmModificaCaricoRighe *r = frmModificaCaricoRighe;
                  QVERIFY(r->spdAnnulla->isVisible());
                  scrivi(r->DBEdit2, quantita);
                  scrivi(r->DBEdit6, prezzo);
                  // The four discount fields in order; sconti.value(i) is empty past the list's
                  // end, so a short or empty list clears the rest.
                  ui::DBEdit *campi[] = {r->DBEdit5, r->DBEdit14, r->DBEdit13, r->DBEdit12};
                  for (int i = 0; i < 4; ++i) scrivi(campi[i], sconti.value(i));
                  // Focus leaves the last discount field so its value is taken before the VAT is
                  // chosen.
                  esci(r->DBEdit11);
                  scegli(r->DBLookupComboBox1, iva);
                  if (contoEVettura) {
                      scegli(r->DBLookupComboBox2, QStringLiteral("Ricambi"));
                      scegli(r->DBLookupComboBox3, QStringLiteral("AB123CD"));
                  }
                  // Indietro saves the row and closes the editor; the row then counts in the
                  // invoice's grid and totals.
                  r->spdIndietro->click();
                  QVERIFY(!r->isVisible());
              });
}

} // namespace

void TestCarico::initTestCase() { scannerDiProva(); }

void TestCarico::cleanup()
{
    // Tests that never opened a bench have nothing to check. The dialog state is read first, then
    // bench and folder are dropped, and only then verified, so a failing check cannot leave the
    // bench alive for the next test.
    if (!g_banco) return;
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    g_cartella.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestCarico::fatturaIntera()
{
    avvia();
    const qint64 id = nuova(false);
    // Opened as a new insertion, with the second argument true, so the editor shows Annulla and
    // the whole invoice is typed in it.
    conModaleCarico([id] { frmCarico->apri(id, true); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmCarico));
                  QVERIFY(frmCarico->spdAnnulla->isVisible());
                  // The progressive number starts at 1, the archive holding no other purchase
                  // invoice.
                  QCOMPARE(frmCarico->DBEdit9->text(), QString("1"));
                  scrivi(frmCarico->DBEdit2, "123/A");
                  scrivi(frmCarico->DBEdit3, "10/03/2026");
                  scrivi(frmCarico->DBEdit7, "20.10"); // the point becomes the decimal comma
                  esci(frmCarico->DBEdit5);
                  scegli(frmCarico->DBLookupComboBox2, QStringLiteral("Ricambi D'Angelo"));
                  // The supplier's method, three instalments from the supplier's date.
                  QCOMPARE(frmCarico->DBLookupComboBox6->currentText(), QString("Tre rate"));
                  QCOMPARE(frmCarico->DBGrid3->model()->rowCount(), 3);

                  // The rows page opens here because the number 123/A is typed;
                  // salvataggioFallitoMantieneModifiche shows the refusal without it.
                  frmCarico->PageControl1->setCurrentIndex(1);
                  QCOMPARE(frmCarico->PageControl1->currentIndex(), 1);
                  rigaAMano("2", "50", {"10", "5", "0", "0"}, "Iva 22 acquisti", true); // 85.5, 104.31
                  rigaAMano("1", "200", {"5", "5", "5", "5"}, "Iva 10 acquisti", false); // 162.90125, 179.19
                  // Row one: 2 × 50 less 10% then 5% is 85.50, and 22% on it gives 104.31; row
                  // two: 200 times 0.95 four times is 162.90125, and 10% on it gives 179.19.
                  QCOMPARE(frmCarico->DBGrid1->model()->rowCount(), 2);
                  // 22%: 85.50 + 18.81; 10%: 162.90 + 16.29; less 20.10 withheld.
                  QCOMPARE(frmCarico->DBEdit5->text(), QString("248,40"));
                  QCOMPARE(frmCarico->DBEdit4->text(), QString("35,10"));
                  QCOMPARE(frmCarico->DBEdit1->text(), QString("263,40"));
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });

    const QString f = QString::number(id);
    QCOMPARE(valore("select NumeroCarico from fattura where ID = " + f).toString(), QString("123/A"));
    QCOMPARE(valore("select Fornitore_ID from fattura where ID = " + f).toInt(), 907);
    QCOMPARE(valore("select Fornitore from fattura where ID = " + f).toString(), QString("Ricambi D'Angelo"));
    QCOMPARE(numero("select RitenutaAcconto from fattura where ID = " + f), 20.10);
    QCOMPARE(numero("select TotImponibile from fattura where ID = " + f), 248.40);
    QCOMPARE(numero("select TotImposta from fattura where ID = " + f), 35.10);
    QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 263.40);

    db::Query r(&form_DB->Connessione);
    r.setSql("select * from Movimenti where Fattura_ID = " + f + " order by NumeroRiga");
    r.open();
    QCOMPARE(r.recordCount(), 2);
    // Row values are stored unrounded for the net, as row two's 162.90125 shows, while the final
    // price is kept to cents.
    QCOMPARE(r.fieldByName("TotaleImponibile").asFloat(), 85.5);
    QCOMPARE(r.fieldByName("PrezzoCompleto").asFloat(), 104.31);
    QCOMPARE(r.fieldByName("Iva_ID").asInteger(), 901);
    QCOMPARE(r.fieldByName("ContabilitaConti_ID").asInteger(), 931);
    QCOMPARE(r.fieldByName("Vettura_ID").asInteger(), 904);
    // The row takes the invoice's date, 10 March, not kOggi.
    QCOMPARE(r.fieldByName("Data").asDateTime().date(), QDate(2026, 3, 10));
    r.next();
    QCOMPARE(r.fieldByName("NumeroRiga").asInteger(), 2);
    QCOMPARE(r.fieldByName("TotaleImponibile").asFloat(), 162.90125);
    QCOMPARE(r.fieldByName("PrezzoCompleto").asFloat(), 179.19);
    QCOMPARE(r.fieldByName("AliquotaIva").asFloat(), 10.0);
    QCOMPARE(r.fieldByName("ContabilitaConti_ID").asInteger(), 931); // the options' account of a free row

    db::Query s(&form_DB->Connessione);
    s.setSql("select * from FatturaScadenze where Fattura_ID = " + f + " order by Numero");
    s.open();
    QCOMPARE(s.recordCount(), 3);
    // The three instalments split 263.40 equally, 87.80 each, due 30, 60 and 90 days after the
    // invoice date of 10 March: 9 April, 9 May and 8 June.
    const QDate scadenze[] = {QDate(2026, 4, 9), QDate(2026, 5, 9), QDate(2026, 6, 8)};
    for (int i = 0; !s.eof(); s.next(), ++i) {
        QCOMPARE(s.fieldByName("Importo").asFloat(), 87.80);
        QCOMPARE(s.fieldByName("Tipo").asString(), QString("C"));
        QCOMPARE(s.fieldByName("Fornitore_id").asInteger(), 907);
        QCOMPARE(s.fieldByName("DataScadenza").asDateTime().date(), scadenze[i]);
        // Each instalment's description counts from 1 and carries the number and date as typed,
        // spaces included.
        QCOMPARE(s.fieldByName("Operazione").asString(), QString("%1° Rata fattura di acquisto N° 123/A  Data: 10/03/2026 ").arg(i + 1));
    }
    // The invoice in the cash book: its total on the row the header names.
    QCOMPARE(valore("select count(*) from finanzia where Fattura_ID = " + f).toInt(), 1);
    QCOMPARE(numero("select Entrata from finanzia where Tipo = '3' and Fattura_ID = " + f), 263.40);
    QCOMPARE(valore("select Finanzia_id from fattura where ID = " + f).toLongLong(),
             valore("select ID from finanzia where Fattura_ID = " + f).toLongLong());
}

void TestCarico::rigaSpeseTrasportoAnnullata()
{
    avvia();
    const qint64 id = nuova(true);
    const QString f = QString::number(id);
    // Opened as an existing invoice, without the second argument, so Annulla is hidden.
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  QVERIFY(!frmCarico->spdAnnulla->isVisible());
                  frmCarico->PageControl1->setCurrentIndex(1);
                  // Without rows "Elimina" and "Modifica" do nothing and ask nothing.
                  frmCarico->spdEliminaDett->click();
                  frmCarico->spdAvantiDett->click();
                  // Still the editor itself on top: neither click opened a question or the row
                  // editor.
                  QVERIFY(QApplication::activeModalWidget() == frmCarico);
                  // SpeedButton9 adds the transport row from the options' charge and opens it in
                  // the row editor, already stored, as the queries inside show.
                  conModaleCarico([] { frmCarico->SpeedButton9->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmModificaCaricoRighe));
                                // 12.20 with VAT at 22%: 10 net, kept as the final price.
                                QCOMPARE(numero("select ValoreUnitario from Movimenti where Fattura_ID = " + f), 10.0);
                                QCOMPARE(numero("select TotaleImponibile from Movimenti where Fattura_ID = " + f), 10.0);
                                QCOMPARE(numero("select PrezzoCompleto from Movimenti where Fattura_ID = " + f), 12.20);
                                QCOMPARE(valore("select Codice from Movimenti where Fattura_ID = " + f).toString(), QString("spsTrasp"));
                                QCOMPARE(valore("select ContabilitaConti_ID from Movimenti where Fattura_ID = " + f).toInt(), 932);
                                QCOMPARE(frmModificaCaricoRighe->DBEdit8->text(), QString("spsTrasp"));
                                QVERIFY(frmModificaCaricoRighe->spdAnnulla->isVisible());
                                // Yes to the cancel question removes the new row from Movimenti,
                                // as checked after the editor closes.
                                dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                                frmModificaCaricoRighe->spdAnnulla->click();
                                QVERIFY(!frmModificaCaricoRighe->isVisible());
                            });
                  QCOMPARE(frmCarico->DBGrid1->model()->rowCount(), 0);
                  frmCarico->spdIndietro->click();
              });
    // With its only row gone the invoice's total is back to 0 and its instalments add up to 0.
    QCOMPARE(valore("select count(*) from Movimenti where Fattura_ID = " + f).toInt(), 0);
    QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 0.0);
    QCOMPARE(numero("select sum(Importo) from FatturaScadenze where Fattura_ID = " + f), 0.0);
}

void TestCarico::salvataggioFallitoMantieneModifiche()
{
    avvia();
    const qint64 id = nuova(true);
    const QString f = QString::number(id);
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  scrivi(frmCarico->DBEdit6, "Consegna urgente");
                  // An empty number makes the save fail on Indietro: the editor stays open, flags
                  // SalvataggioFallito, returns to the header page and keeps the typed note, while
                  // the table still holds none.
                  scrivi(frmCarico->DBEdit2, "");
                  dialoghi().expectMessage("Attenzione manca il numero di fattura");
                  frmCarico->spdIndietro->click();
                  QVERIFY(frmCarico->isVisible());
                  QVERIFY(frmCarico->SalvataggioFallito);
                  QCOMPARE(frmCarico->PageControl1->currentIndex(), 0);
                  QCOMPARE(frmCarico->DBEdit6->text(), QString("Consegna urgente"));
                  QVERIFY(valore("select Note from fattura where ID = " + f).isNull());
                  // The rows page waits for the number.
                  dialoghi().expectMessage("Attenzione: Prima di inserire le righe è necessario salvare il numero di Fattura di "
                                           "Acquisto!!!");
                  // Asking for the rows page is refused with the message above and the page goes
                  // back to 0.
                  frmCarico->PageControl1->setCurrentIndex(1);
                  QCOMPARE(frmCarico->PageControl1->currentIndex(), 0);
                  scrivi(frmCarico->DBEdit2, "55");
                  // With a number typed the same Indietro saves the note and number together and
                  // closes.
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    QCOMPARE(valore("select Note from fattura where ID = " + f).toString(), QString("Consegna urgente"));
    QCOMPARE(valore("select NumeroCarico from fattura where ID = " + f).toString(), QString("55"));

    // Deleted at another workstation meanwhile: the save says so and the form keeps the edits.
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // The bench deletes the invoice behind the open editor, as another workstation
                  // would.
                  g_banco->esegui("delete from fattura where ID = " + f);
                  scrivi(frmCarico->DBEdit6, "Seconda nota");
                  dialoghi().expectMessage("Il record non esiste più nella tabella Fattura");
                  // No keeps the window and its edits; both queued answers are used, as
                  // pendingAnswers 0 confirms.
                  dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
                  frmCarico->spdIndietro->click();
                  QVERIFY(frmCarico->isVisible());
                  QCOMPARE(frmCarico->DBEdit6->text(), QString("Seconda nota"));
                  QCOMPARE(dialoghi().pendingAnswers(), 0);
                  // Cleared so the last Indietro has no edits left to save and the window closes.
                  frmCarico->DatiModificati = false;
                  frmCarico->spdIndietro->click();
              });
}

void TestCarico::avvisiDuplicati()
{
    avvia();
    // The first invoice is numbered 12'B, apostrophe included, and takes progressive 1.
    const qint64 prima = nuova(true, QStringLiteral("12'B"));
    db::Connection &c = form_DB->Connessione;
    // Dated 10 March so the date and number typed on the second invoice match it.
    testing_support::preparaDati(c, "update fattura set Data = :d where ID = :id", {{":d", QDate(2026, 3, 10)}, {":id", prima}});
    const qint64 id = nuova(false);
    conModaleCarico([id] { frmCarico->apri(id, true); },
              [&](QWidget *) {
                  // Each warning is queued just before the step that should raise it: the
                  // progressive when leaving its field, date with number when leaving the date,
                  // the number again when the supplier is picked.
                  scrivi(frmCarico->DBEdit9, "1");
                  dialoghi().expectMessage("Attenzione il Numero Progressivo (Numero:1) è già presente in altri 1 Record.");
                  esci(frmCarico->DBEdit10);
                  scrivi(frmCarico->DBEdit2, "12'B");
                  scrivi(frmCarico->DBEdit3, "10/03/2026");
                  dialoghi().expectMessage("Attenzione la data ed il Numero di Fattura:12'B è già presente in altri 1 Record.");
                  esci(frmCarico->DBEdit8);
                  dialoghi().expectMessage("Attenzione la fattura 12'B è già presente in altri 1 Record.");
                  scegli(frmCarico->DBLookupComboBox2, QStringLiteral("Ricambi D'Angelo"));
                  QCOMPARE(dialoghi().pendingAnswers(), 0);
                  // The warnings only inform: the save keeps the values.
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    // Both duplicated values are saved as typed.
    QCOMPARE(valore("select ProgressivoCarico from fattura where ID = " + QString::number(id)).toInt(), 1);
    QCOMPARE(valore("select NumeroCarico from fattura where ID = " + QString::number(id)).toString(), QString("12'B"));
}

void TestCarico::immagineDaFile()
{
    avvia();
    const qint64 id = nuova(true);
    const QString percorso = g_cartella->filePath("fattura 77.png");
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    // A small red PNG written into the test folder; its bytes are kept to prove later that the
    // editor never rewrites the file.
    QVERIFY(foto.save(percorso, "PNG"));
    QFile letto(percorso);
    QVERIFY(letto.open(QIODevice::ReadOnly));
    const QByteArray byte = letto.readAll();
    letto.close();
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // Button7 shows the picture; with no path stored it only warns.
                  dialoghi().expectMessage("Attenzione manca il percorso dell'immagine");
                  frmCarico->Button7->click();
                  // The queued answer stands for the open-file dialog SpeedButton15 shows; the
                  // chosen path goes into DBEdit8 and marks the invoice changed.
                  dialoghi().queueOpenFile(percorso);
                  frmCarico->SpeedButton15->click();
                  QCOMPARE(frmCarico->DBEdit8->text(), percorso);
                  QVERIFY(frmCarico->DatiModificati);
                  frmCarico->Button7->click();
                  // Button7 hands the stored path to the bench's launcher, which records it in
                  // opened.
                  QCOMPARE(g_banco->launcher().opened, QStringList{percorso});
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    QCOMPARE(valore("select Immagine from fattura where ID = " + QString::number(id)).toString(), percorso);
    // The picture stays the user's own file, as it was.
    QVERIFY(letto.open(QIODevice::ReadOnly));
    QCOMPARE(letto.readAll(), byte);
    letto.close();
    // Removed so the next opening finds the stored path pointing nowhere.
    QVERIFY(QFile::remove(percorso));
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // A missing file is reported and not launched: opened still holds one path.
                  dialoghi().expectMessage("Il file: " + percorso + " non esiste più!!!");
                  frmCarico->Button7->click();
                  frmCarico->spdIndietro->click();
              });
    QCOMPARE(g_banco->launcher().opened.size(), 1);
}

void TestCarico::immagineDaScanner()
{
    avvia();
    const qint64 id = nuova(true);
    const QString nome = g_cartella->filePath("scansione.jpg");
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // Button6 scans through SANE's test device, saves to the path answered for the
                  // save dialog and shows the result in Image1.
                  dialoghi().queueSaveFile(nome);
                  frmCarico->Button6->click();
                  QVERIFY(!frmCarico->Image1.isNull());
                  QCOMPARE(frmCarico->DBEdit8->text(), nome);
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    QCOMPARE(valore("select Immagine from fattura where ID = " + QString::number(id)).toString(), nome);
    // A scan that cannot be written is said, and the stored path stays as it was.
    const QString irraggiungibile = g_cartella->filePath("manca/scansione.jpg");
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  dialoghi().queueSaveFile(irraggiungibile);
                  dialoghi().expectMessage("Attenzione non è stato possibile salvare l'immagine: " + irraggiungibile);
                  frmCarico->Button6->click();
                  // The failed save leaves DBEdit8 on the first scan and the invoice unchanged.
                  QCOMPARE(frmCarico->DBEdit8->text(), nome);
                  QVERIFY(!frmCarico->DatiModificati);
                  frmCarico->spdIndietro->click();
              });
    QFile f(nome);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("\xFF\xD8\xFF")); // JPEG data
    // The saved file reads back as an image of the size shown in Image1.
    QImage letta(nome);
    QVERIFY(!letta.isNull());
    QCOMPARE(letta.size(), frmCarico->Image1.size());
}

void TestCarico::annullaEliminaTutto()
{
    avvia();
    // A second invoice with its own instalments and cash-book row, to show that cancelling one
    // leaves the other alone.
    const qint64 altra = nuova(true, QStringLiteral("1"));
    const qint64 id = nuova(true, QStringLiteral("2"));
    const QString f = QString::number(id);
    const auto conta = [](const QString &tabella, qint64 documento) {
        return valore("select count(*) from " + tabella + " where Fattura_ID = " + QString::number(documento)).toInt();
    };
    // Opened as a new insertion, so Annulla can take the whole invoice back.
    conModaleCarico([id] { frmCarico->apri(id, true); },
              [&](QWidget *) {
                  frmCarico->PageControl1->setCurrentIndex(1);
                  // The typed row lands in Movimenti next to the three instalments and the
                  // cash-book row made when nuova gave the invoice its method.
                  rigaAMano("1", "100", {}, "Iva 22 acquisti", true);
                  QCOMPARE(conta("Movimenti", id), 1);
                  QCOMPARE(conta("FatturaScadenze", id), 3);
                  QCOMPARE(conta("finanzia", id), 1);
                  // No keeps the window and everything typed; Yes removes the header and its rows
                  // in Movimenti, FatturaScadenze and finanzia.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
                  frmCarico->spdAnnulla->click();
                  QVERIFY(frmCarico->isVisible());
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  frmCarico->spdAnnulla->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    QCOMPARE(valore("select count(*) from fattura where ID = " + f).toInt(), 0);
    for (const QString &t : {QStringLiteral("Movimenti"), QStringLiteral("FatturaScadenze"), QStringLiteral("finanzia")})
        QCOMPARE(conta(t, id), 0);
    // The other invoice keeps all it had.
    QCOMPARE(conta("FatturaScadenze", altra), 3);
    QCOMPARE(conta("finanzia", altra), 1);
}

void TestCarico::pagamentoEScadenze()
{
    avvia();
    const qint64 id = nuova(true);
    const QString f = QString::number(id);
    const auto conta = [&](const QString &tabella) { return valore("select count(*) from " + tabella + " where Fattura_ID = " + f).toInt(); };
    // nuova(true) already made the three instalments and the cash-book row.
    QCOMPARE(conta("FatturaScadenze"), 3);
    QCOMPARE(conta("finanzia"), 1);
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // The bank goes to every instalment.
                  scegli(frmCarico->DBLookupComboBox4, QStringLiteral("Banca Prova"));
                  QCOMPARE(valore("select count(*) from FatturaScadenze where Banca_ID = 905 and Fattura_ID = " + f).toInt(), 3);
                  // No payment method: no instalments; the invoice's own cash-book row stays.
                  frmCarico->DBLookupComboBox6->setFocus();
                  // Backspace in the method combo clears the method: the header's ModPagamento_Id
                  // becomes NULL and the instalments are deleted at once, before any save.
                  QTest::keyClick(frmCarico->DBLookupComboBox6, Qt::Key_Backspace);
                  QCOMPARE(conta("FatturaScadenze"), 0);
                  QCOMPARE(conta("finanzia"), 1);
                  QCOMPARE(frmCarico->DBGrid3->model()->rowCount(), 0);
                  QVERIFY(valore("select ModPagamento_Id from fattura where ID = " + f).isNull());
                  // Choosing the method again rebuilds the three instalments, still with one
                  // cash-book row.
                  scegli(frmCarico->DBLookupComboBox6, QStringLiteral("Tre rate"));
                  QCOMPARE(frmCarico->DBGrid3->model()->rowCount(), 3);
                  QCOMPARE(conta("finanzia"), 1);
                  frmCarico->spdIndietro->click();
                  QVERIFY(!frmCarico->isVisible());
              });
    // The method chosen last is what Indietro saves.
    QCOMPARE(valore("select ModPagamento_Id from fattura where ID = " + f).toInt(), 903);
}

void TestCarico::rigaCalcoliEControlli()
{
    avvia();
    const qint64 id = nuova(true);
    const QString f = QString::number(id);
    // A row of 300 with VAT already stored.
    db::Connection &c = form_DB->Connessione;
    // nuovaRiga adds an article row; Um 3 at a net 81.9672 with 22% VAT is 99.999984 each,
    // 299.99995 for the row, which rounds to the 300 checked below.
    const qint64 riga = acquisti::nuovaRiga(c, id, acquisti::TipoRiga::Articolo);
    testing_support::preparaDati(c, "update Movimenti set Um = 3, ValoreUnitario = 81.9672 where ID = :id", {{":id", riga}});
    // Inside a transaction, as the row editor's save calls it.
    QVERIFY(db::inTransaction(c, [&] { return acquisti::aggiornaImportiRiga(c, riga); }));
    // salvaRighe then stores the header's totals, bringing TotFattura to 300.
    QVERIFY(acquisti::salvaRighe(c, id, {}).salvato);
    QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 300.0);
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // Leaving a changed withholding recomputes the totals and the instalments at once.
                  scrivi(frmCarico->DBEdit7, "30");
                  esci(frmCarico->DBEdit6);
                  // 300 less 30 withheld is 270, and the instalments are rebuilt to add up to it.
                  QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 270.0);
                  QCOMPARE(numero("select sum(Importo) from FatturaScadenze where Fattura_ID = " + f), 270.0);
                  QCOMPARE(frmCarico->DBEdit1->text(), QString("270,00"));
                  frmCarico->PageControl1->setCurrentIndex(1);
                  conModaleCarico([] { frmCarico->spdInserisciDett->click(); },
                            [&](QWidget *) {
                                TfrmModificaCaricoRighe *r = frmModificaCaricoRighe;
                                // Back from a final price of 100 at 22%.
                                scrivi(r->DBEdit4, "");
                                dialoghi().expectMessage("Attenzione Inserire il Prezzo finale");
                                // BitBtn1 works the net price back from the final one and refuses
                                // an empty final price.
                                r->BitBtn1->click();
                                scrivi(r->DBEdit4, "100");
                                r->BitBtn1->click();
                                // 100 / 1.22 = 81.967213…, shown to four decimals.
                                QCOMPARE(r->DBEdit6->text(), QString("81,9672"));
                                // An empty quantity is the one refusal: the row stays as typed.
                                scrivi(r->DBEdit2, "");
                                dialoghi().expectMessage("Attenzione manca la quantità");
                                r->spdIndietro->click();
                                QVERIFY(r->isVisible());
                                // Movimenti still holds quantity 1 for the new row, not the
                                // emptied field.
                                QCOMPARE(numero("select Um from Movimenti where NumeroRiga = 2 and Fattura_ID = " + f), 1.0);
                                scrivi(r->DBEdit2, "1");
                                r->spdIndietro->click();
                                QVERIFY(!r->isVisible());
                            });
                  const QString nuovaRiga = " from Movimenti where NumeroRiga = 2 and Fattura_ID = " + f;
                  QCOMPARE(numero("select ValoreUnitario" + nuovaRiga), 81.9672);
                  QCOMPARE(numero("select TotaleImponibile" + nuovaRiga), 81.9672);
                  QCOMPARE(numero("select PrezzoCompleto" + nuovaRiga), 100.0);
                  // 300 + 100 less the 30 withheld gives 370.
                  QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 370.0);
                  // A row deleted takes its share of the totals with it.
                  dialoghi().expectMessage("Sei sicuro di voler eliminare il record ?", QMessageBox::Yes);
                  // The current row is the one just added, so deleting it leaves one row and
                  // brings the total back to 270.
                  frmCarico->spdEliminaDett->click();
                  QCOMPARE(valore("select count(*) from Movimenti where Fattura_ID = " + f).toInt(), 1);
                  QCOMPARE(numero("select TotFattura from fattura where ID = " + f), 270.0);
                  frmCarico->spdIndietro->click();
              });
}

// The row a supplier's file adds for the VAT it declares beyond its lines' (a cent here) shows
// what it adds in the rows grid's "Prezzo Finale" and the row editor's "Valore Totale", also
// after the row editor recomputes it, so that the column adds up to "Totale Fattura".
void TestCarico::rigaDifferenzaIva()
{
    avvia();
    db::Connection &c = form_DB->Connessione;
    // Set on the company before the import; the callback passed to importaFile returns true for
    // whatever it is asked.
    testing_support::preparaDati(c, "update ditta set PIva = '09876543210'");
    const auto r = importazione_fatturapa::importaFile(c, QStringLiteral(PELLA_FIXTURE_FATTURAPA "/acquisti/iva_un_centesimo.xml"),
                                                       [](const QString &) { return true; });
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 id = r.documentiCreati.value(0);
    form_DB->TableMovimentiCaricoTestata->requery();
    // Collects the cells of the column headed Prezzo Finale, found by its heading so the column
    // order does not matter.
    const auto prezziFinali = [] {
        QStringList celle;
        const QAbstractItemModel *m = frmCarico->DBGrid1->model();
        for (int k = 0; k < m->columnCount(); ++k) {
            if (m->headerData(k, Qt::Horizontal).toString() != QLatin1String("Prezzo Finale")) continue;
            for (int riga = 0; riga < m->rowCount(); ++riga) celle << m->index(riga, k).data().toString();
        }
        return celle;
    };
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  frmCarico->PageControl1->setCurrentIndex(1);
                  // 15,01 + 15,49 + 0,01 = 30,51, the invoice total shown in DBEdit1.
                  QCOMPARE(prezziFinali(), (QStringList{"15,01", "15,49", "0,01"}));
                  QCOMPARE(frmCarico->DBEdit1->text(), QString("30,51"));
                  // last() puts the dataset on the difference row, which spdAvantiDettClick then
                  // opens in the row editor.
                  frmCarico->datasetRighe()->last();
                  QCOMPARE(frmCarico->datasetRighe()->fieldByName("Descrizione").asString(),
                           QString("Differenza IVA dal riepilogo del file: 0,01"));
                  conModaleCarico([] { frmCarico->spdAvantiDettClick(); },
                            [&](QWidget *w) {
                                TfrmModificaCaricoRighe *riga = frmModificaCaricoRighe;
                                QCOMPARE(w, static_cast<QWidget *>(riga));
                                QCOMPARE(riga->DBEdit4->text(), QString("0,01"));
                                // Recomputed from its quantity, price and rate, it still adds its cent.
                                scrivi(riga->DBEdit2, "1");
                                esci(riga->DBEdit6);
                                QCOMPARE(riga->DBEdit4->text(), QString("0,01"));
                                riga->spdIndietro->click();
                                QVERIFY(!riga->isVisible());
                            });
                  QCOMPARE(prezziFinali(), (QStringList{"15,01", "15,49", "0,01"}));
                  QCOMPARE(frmCarico->DBEdit1->text(), QString("30,51"));
                  frmCarico->spdIndietro->click();
              });
    // Only the difference row has RettificaIva set, and it keeps its cent after the row editor's
    // save.
    QCOMPARE(numero("select PrezzoCompleto from Movimenti where RettificaIva <> 0 and Fattura_ID = " + QString::number(id)), 0.01);
    QCOMPARE(numero("select TotFattura from fattura where ID = " + QString::number(id)), 30.51);
}

void TestCarico::primaNota()
{
    // CassaDettaglio is added to the bench's forms so the cash-book button has a window to open.
    avvia({"CassaDettaglio"});
    const qint64 id = nuova(true);
    const QString f = QString::number(id);
    auto *cassa = qobject_cast<forms::DetailForm *>(forms::creata("CassaDettaglio"));
    QVERIFY(cassa);
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  bool aperta = false;
                  // spdPrimaNota opens the cash detail as a modal over Table2, positioned on the
                  // invoice's own row.
                  conModaleCarico([] { frmCarico->spdPrimaNota->click(); },
                            [&](QWidget *w) {
                                aperta = true;
                                QCOMPARE(w, static_cast<QWidget *>(cassa));
                                // On the invoice's own cash-book row.
                                QCOMPARE(form_DB->Table2->fieldByName("Tipo").asString(), QString("3"));
                                QCOMPARE(form_DB->Table2->fieldByName("Fattura_ID").asLargeInt(), id);
                                // Cleared so Indietro finds nothing to save and closes the detail.
                                cassa->DatiModificati = false;
                                cassa->spdIndietro->click();
                            });
                  QVERIFY(aperta);
                  frmCarico->spdIndietro->click();
              });
    // Without the cash-book mirror the button does nothing.
    g_banco->esegui("update opzioni set DuplicaFatturazioneInPrimaNota = false");
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  frmCarico->spdPrimaNota->click();
                  // No window opened: the editor is still the active modal.
                  QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(frmCarico));
                  frmCarico->spdIndietro->click();
              });
}

// A purchase with split VAT shows it in its header, read-only, with what the supplier is owed;
// one without shows neither. The row editor tells a row whose VAT is split, which a supplier's
// file decided and the user does not change.
void TestCarico::ivaInScissione()
{
    avvia();
    db::Connection &c = form_DB->Connessione;
    testing_support::preparaDati(c, "update ditta set PIva = '09876543210'");
    // An imported invoice with split VAT on some rows, then an ordinary one to compare against.
    const auto r = importazione_fatturapa::importaFile(c, QStringLiteral(PELLA_FIXTURE_FATTURAPA "/acquisti/scissione_mista.xml"),
                                                       [](const QString &) { return true; });
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 id = r.documentiCreati.value(0);
    const auto ordinaria = importazione_fatturapa::importaFile(c, QStringLiteral(PELLA_FIXTURE_FATTURAPA "/acquisti/iva_un_centesimo.xml"),
                                                               [](const QString &) { return true; });
    QVERIFY2(ordinaria.riuscito, qPrintable(ordinaria.messaggio));
    form_DB->TableMovimentiCaricoTestata->requery();
    conModaleCarico([id] { frmCarico->apri(id); },
              [&](QWidget *) {
                  // What the supplier is owed is the total less the split VAT: 2.471,80 - 147,40 =
                  // 2.324,40.
                  QCOMPARE(frmCarico->DBEdit1->text(), QString("2.471,80"));
                  QVERIFY(frmCarico->DBEditIvaScissione->isVisible());
                  QVERIFY(frmCarico->DBEditIvaScissione->isReadOnly());
                  QCOMPARE(frmCarico->DBEditIvaScissione->text(), QString("147,40"));
                  QVERIFY(frmCarico->EditNettoAPagare->isVisible());
                  QVERIFY(frmCarico->EditNettoAPagare->isReadOnly());
                  QCOMPARE(frmCarico->EditNettoAPagare->text(), QString("2.324,40"));
                  // With the two boxes shown the editor still fits a 1024x768 screen, frame and title bar apart.
                  const QSize minimo = frmCarico->minimumSizeHint().expandedTo(frmCarico->minimumSize());
                  QVERIFY2(minimo.width() <= 1016 && minimo.height() <= 736, qPrintable(QString("%1x%2").arg(minimo.width()).arg(minimo.height())));
                  frmCarico->PageControl1->setCurrentIndex(1);
                  // Row 1 has split VAT and row 2 not; each is opened in turn to see the checkbox
                  // shown, set as the file decided and disabled.
                  for (const auto &[numero, scissaRiga] : {std::pair{1, true}, std::pair{2, false}}) {
                      const bool scissa = scissaRiga;
                      QVERIFY(frmCarico->datasetRighe()->locate("NumeroRiga", numero));
                      conModaleCarico([] { frmCarico->spdAvantiDettClick(); },
                                [&](QWidget *) {
                                    TfrmModificaCaricoRighe *riga = frmModificaCaricoRighe;
                                    QVERIFY(riga->DBCheckBoxScissione->isVisible());
                                    QCOMPARE(riga->DBCheckBoxScissione->isChecked(), scissa);
                                    QVERIFY(!riga->DBCheckBoxScissione->isEnabled());
                                    riga->spdIndietro->click();
                                });
                  }
                  frmCarico->spdIndietro->click();
              });
    // The ordinary invoice hides both boxes.
    conModaleCarico([&] { frmCarico->apri(ordinaria.documentiCreati.value(0)); },
              [&](QWidget *) {
                  QVERIFY(!frmCarico->DBEditIvaScissione->isVisible());
                  QVERIFY(!frmCarico->EditNettoAPagare->isVisible());
                  frmCarico->spdIndietro->click();
              });
}

#include "moc_tst_carico.cpp"
