/*
 * Tests the quarterly and monthly VAT settlement lists and editors, and the yearly balance and
 * account statement prints, by driving them as a clerk would. Each test gets a fresh
 * `banco::Banco` that creates the named forms and runs the fixture SQL. The test queues each
 * expected dialog before the click that raises it, and `cleanup` fails if any dialog went
 * unmatched. `conModale` runs the click that opens a modal editor and hands the shown widget to a
 * callback, which checks the editor and must close it so that the click returns. The fixture sells
 * 100 at 22% (VAT 22) and buys 40 at 22% (VAT 8.8), and the tests trace these figures.
 */
#include "tst_chiusuraiva.h"

#include "Ambiente.h"
#include "Banco.h"
#include "Program.h"
#include "support/ProgrammaDiStampa.h"
#include "accounting/ContabilitaChiusuraIva.h"
#include "accounting/GrigliaContabilitaChiusuraIva.h"
#include "accounting/StampaContabilita.h"
#include "common/GridLayouts.h"
#include "data/DB.h"
#include "forms/Registro.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/MaskedDateEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Takes the year from the database connection's clock, not from the machine's.
int anno() { return form_DB->Connessione.now().date().year(); }

// Clears the editor with Delete and then types the text key by key, so the editor's edit handling
// sees typing, as it would from a clerk.
void scriviChiusura(ui::DBEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// This year: a sales invoice of 10 February (100.00 at 22%, on account 9001) and a purchase
// invoice registered on 1 March (40.00 at 22%, on account 9002).
QStringList fixture()
{
    // The fixture dates use the machine's year, and `init` checks that it matches `anno()`, so
    // both invoices fall in quarter 1 of the year the forms work with.
    const QString y = QString::number(QDate::currentDate().year());
    return {QStringLiteral("INSERT INTO Iva (ID, Descrizione, Iva) VALUES (901, 'Ordinaria prova', 22)"),
            QStringLiteral("INSERT INTO ContabilitaConti (ID, Descrizione) VALUES (9001, 'Soccorsi prova'), (9002, 'Ricambi prova')"),
            QStringLiteral("INSERT INTO fattura (ID, Num, Data, Carico, FattNota) VALUES (9101, 5, '%1-02-10 00:00:00', 0, 0)").arg(y),
            QStringLiteral("INSERT INTO fattura (ID, Data, DataRegistrazione, Carico, FattNota, NumeroCarico) VALUES (9102, '%1-02-27 "
                           "00:00:00', '%1-03-01 00:00:00', 1, 0, 'R-1')")
                .arg(y),
            QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, ContabilitaConti_ID) "
                           "VALUES (9101, 'Soccorso', 1, 100, 0, 22, 901, 9001)"),
            QStringLiteral("INSERT INTO Movimenti (Fattura_ID, Descrizione, TotaleImponibile, AliquotaIva, Iva_ID, Scarico, ContabilitaConti_ID) "
                           "VALUES (9102, 'Filtri', 40, 22, 901, 0, 9002)")};
}

} // namespace

void TestChiusuraIva::init()
{
    // The five names are the forms created for the test, and the fixture statements run on the new
    // archive.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaContabilitaChiusuraIva", "frmGrigliaContabilitaChiusuraIvaMensile", "frmGrigliaContabilitaConti",
                    "frmStampaContabilita", "frmStampaSituazioneConto"},
        fixture());
    // Guards the fixture: the year of the invoice dates must be the year the forms compute with.
    QCOMPARE(anno(), QDate::currentDate().year());
}

void TestChiusuraIva::cleanup()
{
    // Any dialog that appeared without being expected, or was expected but never appeared, fails
    // the test and lists the unexpected texts.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().unexpected().join('\n')));
    g_banco.reset();
}

// "Aggiungi" stores quarter 1 of this year and opens it; "Calcola" asks first and, answered
// No, changes nothing; answered Yes, fills the rows and totals, which the pages show.
void TestChiusuraIva::aggiungiCalcolaEIndietro()
{
    frmGrigliaContabilitaChiusuraIva->apri();
    // "Aggiungi" stores the new quarter and opens the editor on it modally. `spdAnnulla` shows
    // only for a new record, and the year defaults to `anno()`.
    conModale([] { frmGrigliaContabilitaChiusuraIva->spdInserisciClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmContabilitaChiusuraIva);
                  QVERIFY(frmContabilitaChiusuraIva->spdAnnulla->isVisible());
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit2->text(), QString::number(anno()));
                  QVERIFY(!frmContabilitaChiusuraIva->DBLookupComboBox10->currentText().isEmpty());
                  dialoghi().expectMessage("Sei sicuro di voler ricalcolare questo Trimestre ?", QMessageBox::No);
                  frmContabilitaChiusuraIva->SpeedButton3->click();
                  // Answering No leaves the rows table empty.
                  QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestreRighe").toInt(), 0);
                  dialoghi().expectMessage("Sei sicuro di voler ricalcolare questo Trimestre ?", QMessageBox::Yes);
                  frmContabilitaChiusuraIva->SpeedButton3->click();
                  // Answering Yes writes one row for the sale and one for the purchase, both on
                  // VAT code 901.
                  QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestreRighe").toInt(), 2);
                  // Output VAT on the sale is 100 × 22% = 22, shown with two decimals.
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit8->text(), QStringLiteral("22,00"));
                  // Switching page filters the rows table to that side, so the sales page holds
                  // the single row with taxable amount 100.
                  frmContabilitaChiusuraIva->PageControl1->setCurrentIndex(2); // "  Vendite  "
                  QCOMPARE(frmContabilitaChiusuraIva->PageControl1->tabText(2), QStringLiteral("  Vendite  "));
                  QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestreRighe->recordCount(), 1);
                  QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestreRighe->fieldByName("TotaleImponibile").asFloat(), 100.0);
                  frmContabilitaChiusuraIva->PageControl1->setCurrentIndex(1); // "  Acquisti  "
                  // On the purchases page the row's VAT is 40 × 22% = 8.8.
                  QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestreRighe->fieldByName("TotaleIva").asFloat(), 8.8);
                  frmContabilitaChiusuraIva->spdIndietro->click();
              });
    // Closing the editor saves the quarter: one record for quarter 1, with the output and input
    // VAT computed above.
    QVERIFY(!frmContabilitaChiusuraIva->isVisible());
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
    QCOMPARE(valore("select Trimestre from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
    QCOMPARE(valore("select TotaleIvaDebito from ContabilitaChiusuraIvaTrimestre").toDouble(), 22.0);
    QCOMPARE(valore("select TotaleIvaCredito from ContabilitaChiusuraIvaTrimestre").toDouble(), 8.8);
}

// With the list filtered on another year, "Calcola" on a year typed in the editor keeps the
// editor on the settlement it computed; a row without a VAT code is named, not counted; the
// list shows its amounts with two decimals and the general page heads the totals.
void TestChiusuraIva::calcolaAnnoCambiatoEDueDecimali()
{
    // Two 2030 quarters give the list something to show once it is filtered on a year with no
    // invoices.
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) VALUES (81, 2030, 1), (82, 2030, 2)");
    // This sale line has no VAT code, so the calculation must report the invoice rather than add
    // its 50.
    g_banco->esegui("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) "
                    "VALUES (9101, 'Senza codice', 1, 50, 0, 22, NULL)");
    frmGrigliaContabilitaChiusuraIva->apri();
    frmGrigliaContabilitaChiusuraIva->spdAggiorna->click();
    // Filters the list on 2030, and `locate` makes quarter 81 current so that "Avanti" opens it.
    frmGrigliaContabilitaChiusuraIva->casella("Edit1")->setText("2030");
    QVERIFY(form_DB->TableContabilitaChiusuraIvaTrimestre->locate("Id", 81));
    conModale([] { frmGrigliaContabilitaChiusuraIva->spdAvantiClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmContabilitaChiusuraIva);
                  // The totals caption is found by scanning the labels of the general page, page
                  // 0.
                  bool totali = false;
                  for (QLabel *l : frmContabilitaChiusuraIva->PageControl1->widget(0)->findChildren<QLabel *>())
                      totali = totali || l->text() == QLatin1String("Totali");
                  QVERIFY(totali);
                  // Moves record 81 to this year before calculating, so the calculation finds the
                  // fixture's invoices.
                  scriviChiusura(frmContabilitaChiusuraIva->DBEdit2, QString::number(anno()));
                  dialoghi().expectMessage("Sei sicuro di voler ricalcolare questo Trimestre ?", QMessageBox::Yes);
                  // After the confirmation, a second message names the invoice of the uncoded line
                  // by number and date.
                  dialoghi().expectMessage(QStringLiteral("non sono state conteggiate:\nFattura n. 5 del 10/02/%1\n").arg(anno()));
                  frmContabilitaChiusuraIva->SpeedButton3->click();
                  // The editor stays on record 81 even though the list is filtered on 2030.
                  QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestre->fieldByName("Id").asInteger(), 81);
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit2->text(), QString::number(anno()));
                  // The totals match the first test, 22,00 and 8,80, so the uncoded 50 was left
                  // out (it would have made 33,00).
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit8->text(), QStringLiteral("22,00"));
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit9->text(), QStringLiteral("8,80"));
                  frmContabilitaChiusuraIva->spdIndietro->click();
              });
    QCOMPARE(valore("select Anno from ContabilitaChiusuraIvaTrimestre where Id = 81").toInt(), anno());
    QCOMPARE(valore("select VenditaImponibile from ContabilitaChiusuraIvaTrimestre where Id = 81").toDouble(), 100.0);
    // The list's cells are read at the row the query holds as current after locating 81.
    db::Query *q = form_DB->TableContabilitaChiusuraIvaTrimestre;
    QVERIFY(q->locate("Id", 81));
    const QAbstractItemModel *m = frmGrigliaContabilitaChiusuraIva->DBGrid1->model();
    QStringList celle;
    for (int c = 0; c < m->columnCount(); ++c) celle << m->index(q->currentIndex(), c).data().toString();
    // `mid(2)` skips the first two columns. The remaining amounts come out with two decimals, e.g.
    // 8.8 as "8,80".
    QCOMPARE(celle.mid(2), (QStringList{"40,00", "100,00", "0,00", "8,80", "22,00", "0,00"}));
}

void TestChiusuraIva::annullaEliminaIlNuovo()
{
    frmGrigliaContabilitaChiusuraIva->apri();
    // Queued before `conModale` because the confirmation appears inside the callback, when
    // `spdAnnulla` is clicked.
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([] { frmGrigliaContabilitaChiusuraIva->spdInserisciClick(); },
              [](QWidget *) {
                  // The new quarter is already in the table while the editor is open.
                  QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
                  frmContabilitaChiusuraIva->spdAnnulla->click();
              });
    // Cancelling with Yes deletes the stored new record, leaving the table empty.
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 0);
}

// In the monthly editor a typed year marks the settlement modified and is saved; a year of
// three digits is refused on save, one of five by "Calcola".
void TestChiusuraIva::mensileAnnoDigitatoESalvato()
{
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese) VALUES (2031, 5)");
    frmGrigliaContabilitaChiusuraIvaMensile->apri();
    frmGrigliaContabilitaChiusuraIvaMensile->spdAggiorna->click();
    conModale([] { frmGrigliaContabilitaChiusuraIvaMensile->spdAvantiClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmContabilitaChiusuraIvaMensile);
                  // The monthly record already exists, so the editor opens without `spdAnnulla`.
                  QVERIFY(!frmContabilitaChiusuraIvaMensile->spdAnnulla->isVisible());
                  // Five digits pass the confirmation, but the calculation then refuses the year.
                  scriviChiusura(frmContabilitaChiusuraIvaMensile->DBEdit2, "20311");
                  dialoghi().expectMessage("Sei sicuro di voler ricalcolare questo mese ?", QMessageBox::Yes);
                  dialoghi().expectMessage("Attenzione E' necessario definire correttamente l'anno di calcolo...");
                  frmContabilitaChiusuraIvaMensile->SpeedButton3->click();
                  // Three digits make "Indietro" refuse to save, and the editor stays open.
                  scriviChiusura(frmContabilitaChiusuraIvaMensile->DBEdit2, "203");
                  dialoghi().expectMessage("Attenzione manca l' Anno");
                  frmContabilitaChiusuraIvaMensile->spdIndietro->click();
                  QVERIFY(frmContabilitaChiusuraIvaMensile->isVisible());
                  // A four-digit year saves, and "Indietro" closes the editor.
                  scriviChiusura(frmContabilitaChiusuraIvaMensile->DBEdit2, "2032");
                  frmContabilitaChiusuraIvaMensile->spdIndietro->click();
              });
    QVERIFY(!frmContabilitaChiusuraIvaMensile->isVisible());
    QCOMPARE(valore("select Anno from ContabilitaChiusuraIvaMensile").toInt(), 2032);
    // Saving stores the month's name as it appears in `Mesi` for month 5.
    QCOMPARE(valore("select DescrizioneMese from ContabilitaChiusuraIvaMensile").toString(),
             valore("select Mese from Mesi where numero = 5").toString());
}

void TestChiusuraIva::eliminaChiedeEToglieLeRighe()
{
    // Quarter 71 has rows in both child tables and 72 has one VAT row, so the deletion can be seen
    // to touch only 71's rows.
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre) VALUES (71, 2030, 1), (72, 2030, 2)");
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaTrimestreRighe (ContabilitaChiusuraIvaTrimestre_ID, Iva_ID) VALUES (71, 901), (72, 901)");
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaTrimestreRigheNonSoggetta (ContabilitaChiusuraIvaTrimestre_ID, Iva_ID) VALUES (71, 901)");
    frmGrigliaContabilitaChiusuraIva->apri();
    frmGrigliaContabilitaChiusuraIva->spdAggiorna->click();
    QVERIFY(form_DB->TableContabilitaChiusuraIvaTrimestre->locate("Id", 71));
    dialoghi().expectMessage("Sei sicuro di voler eliminare questo Trimestre ?", QMessageBox::No);
    // Answering No deletes nothing.
    frmGrigliaContabilitaChiusuraIva->spdElimina->click();
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 2);
    dialoghi().expectMessage("Sei sicuro di voler eliminare questo Trimestre ?", QMessageBox::Yes);
    frmGrigliaContabilitaChiusuraIva->spdElimina->click();
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre where Id = 71").toInt(), 0);
    // Answering Yes removes quarter 71 and its rows in both child tables. Only quarter 72's row is
    // left, and the list moves on to 72.
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestreRighe").toInt(), 1);
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestreRigheNonSoggetta").toInt(), 0);
    QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestre->fieldByName("Id").asInteger(), 72);
}

void TestChiusuraIva::filtroPerAnno()
{
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) VALUES (2029, 1), (2030, 1), (2030, 2)");
    frmGrigliaContabilitaChiusuraIva->apri();
    frmGrigliaContabilitaChiusuraIva->spdAggiorna->click();
    QLineEdit *anno = frmGrigliaContabilitaChiusuraIva->casella("Edit1");
    QVERIFY(anno);
    // An exact year counts its quarters. Both "*" and empty show all three. A text with a letter
    // and a quote matches nothing and raises no dialog, which `cleanup` would catch.
    const QList<std::pair<QString, int>> casi = {{"2030", 2}, {"2029", 1}, {"*", 3}, {"", 3}, {"20a'", 0}};
    for (const auto &[testo, righe] : casi) {
        anno->setText(testo);
        QCOMPARE(form_DB->TableContabilitaChiusuraIvaTrimestre->recordCount(), righe);
    }
}

void TestChiusuraIva::didascalieListe()
{
    // The monthly list is handled through the quarterly list's type, and both must share the
    // refresh caption and the delete tooltip.
    for (TfrmGrigliaContabilitaChiusuraIva *l : {frmGrigliaContabilitaChiusuraIva, static_cast<TfrmGrigliaContabilitaChiusuraIva *>(frmGrigliaContabilitaChiusuraIvaMensile)}) {
        QCOMPARE(l->spdAggiorna->text(), QString("Ricarica"));
        QCOMPARE(l->spdAggiorna->toolTip(), QString("Aggiorna l'elenco"));
        QCOMPARE(l->spdElimina->toolTip(), QString("Elimina il record corrente "));
    }
    // The delete button's text is compared list by list, since the two lists show different texts.
    QCOMPARE(frmGrigliaContabilitaChiusuraIva->spdElimina->text(), QString("Elimina"));
    QCOMPARE(frmGrigliaContabilitaChiusuraIvaMensile->spdElimina->text(), QString("Elmina"));
    QCOMPARE(frmGrigliaContabilitaChiusuraIvaMensile->windowTitle(), QString("Chiusura iva mensile"));
}

// "Aggiungi" fills the new quarter with the stored default values of its table, stored with it.
void TestChiusuraIva::aggiungiConValoriPredefiniti()
{
    // Default values are stored by table and field, with a comma decimal. The monthly table's
    // default of 99 must not reach a quarter.
    g_banco->esegui("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES"
                    " ('ContabilitaChiusuraIvaTrimestre', 'CreditoResiduoTrimestrePassato', 'f', '7,5'),"
                    " ('ContabilitaChiusuraIvaMensile', 'CreditoResiduoMesePassato', 'f', '99')");
    // Requeries the preferences table so that the forms see the defaults just inserted.
    form_DB->TablePersonalizzazioni->requery();
    frmGrigliaContabilitaChiusuraIva->apri();
    conModale([] { frmGrigliaContabilitaChiusuraIva->spdInserisciClick(); },
              [](QWidget *) {
                  QCOMPARE(valore("select CreditoResiduoTrimestrePassato from ContabilitaChiusuraIvaTrimestre").toDouble(), 7.5);
                  // The editor shows the default of 7.5 as "7,50".
                  QCOMPARE(frmContabilitaChiusuraIva->DBEdit11->text(), QString("7,50"));
                  frmContabilitaChiusuraIva->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
    QCOMPARE(valore("select Trimestre from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
    QCOMPARE(valore("select CreditoResiduoTrimestrePassato from ContabilitaChiusuraIvaTrimestre").toDouble(), 7.5);
}

// The editor's grid menus keep each grid's layout for this workstation under its own name; the
// non-subject grids show DBGrid1's menu.
void TestChiusuraIva::menuGriglieEditor()
{
    // The monthly editor, used through the quarterly editor's type.
    TfrmContabilitaChiusuraIva *f = frmContabilitaChiusuraIvaMensile;
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese) VALUES (81, 2030, 1)");
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaMensileRighe (ContabilitaChiusuraIvaMensile_ID, Iva_ID, Carico) VALUES (81, 901, 1)");
    g_banco->esegui("INSERT INTO ContabilitaChiusuraIvaMensileRigheNonSoggetta (ContabilitaChiusuraIvaMensile_ID, Iva_ID) VALUES (81, 901)");
    // Loads record 81's rows, so each grid has a first row on which to set the current cell.
    caricaRigheChiusura(contabilita::Periodicita::Mensile, 81);
    // Start-up restores the layouts the editor declared.
    int dichiarate = 0;
    // Reloads the layout of each grid the registry recorded for this editor, as start-up does, and
    // counts them: two.
    for (const forms::Registro::Griglia &g : forms::Registro::istanza().griglieCreate())
        if (g.form == f) {
            common::CaricaGriglia(g.chiave, *qobject_cast<ui::DBGrid *>(g.griglia), *form_DB->TableGriglie, false, false, NomeComputerLocale);
            ++dichiarate;
        }
    QCOMPARE(dichiarate, 2);
    // Reads the column list stored for a grid key on this workstation.
    auto salvato = [](const QString &chiave) {
        return valore(QStringLiteral("select CampiUtente from griglie where NomeGriglia = '%1' and NomeComputer = '%2'")
                          .arg(chiave, NomeComputerLocale))
            .toString();
    };
    auto campi = [](ui::DBGrid *g) {
        QStringList c;
        for (const ui::DBGrid::Column &col : g->columns()) c << col.fieldName;
        return c;
    };
    // A right click on each grid opens its menu.
    const QList<std::pair<ui::DBGrid *, QMenu *>> menu = {
        {f->DBGrid1, f->PopupMenu1}, {f->DBGrid2, f->PopupMenu2}, {f->DBGrid3, f->PopupMenu1}, {f->DBGrid4, f->PopupMenu1}};
    for (const auto &[griglia, atteso] : menu) {
        // Emitting the signal stands in for a right click at a point inside the grid.
        Q_EMIT griglia->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(atteso->isVisible());
        atteso->hide();
    }
    for (QMenu *m : {f->PopupMenu1, f->PopupMenu2}) {
        QStringList voci;
        for (QAction *a : m->actions()) voci << a->text();
        QCOMPARE(voci, (QStringList{"Salva Griglia", "Elimina Colonna", "Reset Griglia"}));
    }
    const QList<std::tuple<ui::DBGrid *, QAction *, QAction *, QAction *, QString>> casi = {
        {f->DBGrid1, f->SalvaGriglia1, f->EliminaColonna1, f->ResetGriglia1, "frmContabilitaChiusuraIvaMensile_DBGrid1"},
        {f->DBGrid2, f->MenuItem1, f->MenuItem2, f->MenuItem3, "frmContabilitaChiusuraIvaMensile_DBGrid2"}};
    for (const auto &[griglia, salva, elimina, reset, chiave] : casi) {
        // Column 1 is `TotaleImponibile`, so "Elimina Colonna" drops it and leaves two fields.
        griglia->setCurrentIndex(griglia->model()->index(0, 1));
        elimina->trigger();
        QCOMPARE(campi(griglia), (QStringList{"IvaDescrizione", "TotaleIva"}));
        salva->trigger();
        // The stored layout lists the fields separated by `|`, each followed by one, including the
        // last.
        QCOMPARE(salvato(chiave), QString("IvaDescrizione|TotaleIva|"));
        reset->trigger();
        QCOMPARE(campi(griglia), (QStringList{"IvaDescrizione", "TotaleImponibile", "TotaleIva"}));
        // "Reset Griglia" brings back all three columns and also overwrites the stored layout with
        // them.
        QCOMPARE(salvato(chiave), QString("IvaDescrizione|TotaleImponibile|TotaleIva|"));
    }
    // One stored layout per grid key, two in all, so the two grids keep separate layouts.
    QCOMPARE(valore("select count(*) from griglie where NomeGriglia like 'frmContabilitaChiusuraIvaMensile_DBGrid%'").toInt(), 2);
}

// The balance and the statement of the year, printed by the report program as the clerk asks.
// A new archive has no accounts: both prints say so and where to add them, and print nothing.
void TestChiusuraIva::pianoDeiContiVuoto()
{
    // Leaves the chart of accounts empty.
    g_banco->esegui("DELETE FROM ContabilitaConti");
    frmStampaContabilita->apri(anno());
    for (QPushButton *b : {frmStampaContabilita->btnContabilita, frmStampaContabilita->btnStampaSituazioneConto}) {
        dialoghi().expectMessage("il piano dei conti è vuoto: non ci sono conti su cui riportare i movimenti.\nInserire classi, "
                                 "raggruppamenti e conti dalla scheda Archivio, pulsante \"Contabilità\"");
        // Clears `CodiceStampa` so that, if it is still 0 after the click, no print was started.
        CodiceStampa = 0;
        b->click();
        QCOMPARE(CodiceStampa, 0);
    }
    // Neither print filled `TempBilancio`.
    QCOMPARE(valore("select count(*) from TempBilancio").toInt(), 0);
    frmStampaContabilita->spdIndietro->click();
}

void TestChiusuraIva::stampaBilancioESituazioneConto()
{
    // The helper stands in for the report program with the two report file patterns, and provides
    // the folder that receives the exported files.
    testing_support::ProgrammaDiStampa programma({"Bilancio*.rpt", "ContabilitaSituazioneConto*.rpt"});
    frmStampaContabilita->apri(anno());
    // Clearing the start date must stop the balance before it fills `TempBilancio`.
    frmStampaContabilita->maskDa->setDate(QDate());
    dialoghi().expectMessage("Attenzione E' necessario definire la data di inizio...");
    frmStampaContabilita->btnContabilita->click();
    QCOMPARE(valore("select count(*) from TempBilancio").toInt(), 0);
    // Reopening the form resets the dates to the whole year, which the period line checked below
    // relies on.
    frmStampaContabilita->apri(anno());
    // Sends the print to a PDF in the helper's folder, so the printed text can be read back.
    EsportaStampa = true;
    FileEsportazioneStampa = programma.cartella.filePath("bilancio.pdf");
    frmStampaContabilita->btnContabilita->click();
    QCOMPARE(CodiceStampa, 15);
    QString t = testing_support::testoPdf(programma.cartella.filePath("bilancio.pdf"));
    const QString periodo = QStringLiteral("Dal 01/01/%1 al 31/12/%1").arg(anno());
    QVERIFY2(t.contains(periodo), qPrintable(t));
    // In order: the revenues' section with the sale (net and VAT), the costs' section with the
    // purchase as a cost (40,00, not -40,00), and the result box: 100,00 - 40,00 = 60,00.
    qsizetype dove = 0;
    // Each pattern is searched from where the previous one ended, so the lines must appear in this
    // order, not merely appear.
    for (const char *riga : {R"(^\s*Ricavi\s*$)", R"(Soccorsi prova\s+100,00\s+22,00)", R"(^\s*Costi\s*$)",
                             R"(Ricambi prova\s+40,00\s+8,80)", R"(Ricavi\s+100,00)", R"(Costi\s+40,00)",
                             R"(Utile \(perdita\) €\s+60,00)"}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromUtf8(riga), QRegularExpression::MultilineOption).match(t, dove);
        QVERIFY2(m.hasMatch(), qPrintable(QString::fromUtf8(riga) + "\n" + t));
        dove = m.capturedEnd();
    }
    // The purchase must appear as a positive cost everywhere in the balance.
    QVERIFY2(!t.contains(QStringLiteral("-40,00")), qPrintable(t));

    FileEsportazioneStampa = programma.cartella.filePath("conto.pdf");
    conModale([] { frmStampaContabilita->btnStampaSituazioneConto->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmStampaSituazioneConto);
                  // Clearing the account choice must raise the warning instead of printing.
                  frmStampaSituazioneConto->DBLookupComboBox2->setCurrentIndex(-1);
                  dialoghi().expectMessage("Attenzione manca il conto da esaminare");
                  frmStampaSituazioneConto->btnStampaSituazioneConto->click();
                  // Looks up account 9002, where the purchase was recorded, by its id.
                  const int i = frmStampaSituazioneConto->DBLookupComboBox2->findData(9002);
                  QVERIFY(i >= 0);
                  frmStampaSituazioneConto->DBLookupComboBox2->setCurrentIndex(i);
                  frmStampaSituazioneConto->btnStampaSituazioneConto->click();
                  frmStampaSituazioneConto->spdIndietro->click();
              });
    // Switches export off again, since the flag and file name are globals read by the next print.
    EsportaStampa = false;
    QCOMPARE(CodiceStampa, 28);
    t = testing_support::testoPdf(programma.cartella.filePath("conto.pdf"));
    // The statement of account 9002 must show the account, the purchase register, the registration
    // number R-1, the line and its amount.
    for (const QString &atteso : {QStringLiteral("Ricambi prova"), QStringLiteral("Fatture di Acquisto"), QStringLiteral("R-1"),
                                  QStringLiteral("Filtri"), QStringLiteral("40,00")})
        QVERIFY2(t.contains(atteso), qPrintable(atteso + "\n" + t));
    // The sale, on account 9001, must not appear in account 9002's statement.
    QVERIFY(!t.contains(QStringLiteral("Soccorso ")));
}

#include "moc_tst_chiusuraiva.cpp"
