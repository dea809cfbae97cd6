/*
 * Drives the quote row editor frmModificaPreventiviRighe as a user would and checks the row in
 * form_DB->Table11 while editing, the PreventiRighe table after it closes, and the quote's totals
 * in PreventiTestata. init builds a fixture holding quote 10 with row 50, points the forms at that
 * row and attaches a QSignalSpy to rigaSalvata, so each test can count how many saves the editor
 * reported. suRigaRighePreventivo opens the editor modally, either on an existing row or as a new
 * one with "Annulla", runs the test's steps and requires the editor to be closed afterwards.
 * Dialogs are queued on dialoghi() before the click that raises them; cleanup drops the spy, then
 * the fixture, and fails unless dialoghi() reports clean.
 */
#include "tst_modificapreventivirighe.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "sales/EditorPreventivo.h"
#include "sales/ModificaPreventiviRighe.h"
#include "sales/services/Preventivi.h"
#include "documenti/services/SalvaRighe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Counts rigaSalvata emissions; created in init once the form exists and dropped first in cleanup.
std::unique_ptr<QSignalSpy> g_salvataggi;
// Reads one column of a stored quote row, row 50 unless `id` is given; `c` is pasted into the SQL
// as a column name.
QVariant colonnaRighePreventivo(const char *c, qint64 id = 50)
{
    return g_banco->valore(QString("select %1 from PreventiRighe where Id = %2").arg(QLatin1String(c)).arg(id));
}
// Reads a field from the buffer of the row being edited, before anything is stored.
db::Field campoRighePreventivo(const char *nome) { return form_DB->Table11->fieldByName(QLatin1String(nome)); }

// Makes row `id` of quote 10 current, the rows pointed at the quote as the quote list does.
void puntaRighePreventivo(qint64 id = 50)
{
    // Requery first so that rows or quotes added by a test are found by locate.
    form_DB->Table16->requery();
    QVERIFY(form_DB->Table16->locate("ID", 10));
    form_DB->Table11->close();
    form_DB->Table11->setSql("select * from PreventiRighe where Prev_ID = 10 order by NumeroRiga");
    // The rows dataset is reopened on quote 10 only, sorted by row number, as the quote list shows
    // them.
    form_DB->Table11->open();
    QVERIFY(form_DB->Table11->locate("Id", id));
}

// The row editor on the current row, shown as the quote editor shows it ("Annulla" for a new
// row); `azione` runs while it is open and must leave it closed.
void suRigaRighePreventivo(const std::function<void()> &azione, bool nuova = false)
{
    // `nuova` is passed to mostra, and the check below requires "Annulla" to be visible exactly
    // when it is true.
    conModale([nuova] { frmModificaPreventiviRighe->mostra(nuova); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmModificaPreventiviRighe));
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  QCOMPARE(frmModificaPreventiviRighe->spdAnnulla->isVisible(), nuova);
                  azione();
              });
    QVERIFY(!frmModificaPreventiviRighe->isVisible());
}

// Types into a box as the user does; Enter hands the text to the row and moves on.
void scriviRighePreventivo(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

// Picks a lookup entry by its shown text and emits activated by hand, since setCurrentIndex alone
// does not send it.
void scegliRighePreventivo(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// Leaves without saving what a test left in the row.
void esciSenzaSalvareRighePreventivo()
{
    // Cancelling the edit and clearing DatiModificati before the click lets "Indietro" close
    // without saving or asking to abandon changes.
    form_DB->Table11->cancel();
    frmModificaPreventiviRighe->DatiModificati = false;
    frmModificaPreventiviRighe->spdIndietro->click();
}

} // namespace

void TestModificaPreventiviRighe::init()
{
    // The Iva table is emptied and refilled so IDs 1 to 3 hold 22%, 10% and 5.5%; row 50 starts at
    // quantity 1, unit price 1, 22% VAT and zero amounts, so a save is seen when the amounts
    // change.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmPreventivi", "frmModificaPreventiviRighe"},
        QStringList{"delete from Iva",
                    "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10), (3, 'Iva 5,5%', 5.5)",
                    "insert into UnitaMisura (Id, Descrizione) values (7, 'Ore')",
                    "insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Storico) values (10, 1, #3/10/2026#, 1, false)",
                    "insert into PreventiRighe (Id, Prev_ID, NumeroRiga, TipoRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, "
                    "AliquotaIva, Iva_ID, Um_ID, Reparto, TotaleImponibile, ValoreTotale) values "
                    "(50, 10, 1, 'N', 'TR1', 'Traino', 1, 1, 0, 22, 1, 7, 'Officina', 0, 0)"});
    puntaRighePreventivo();
    // The spy is attached after the row is pointed at, so the count starts at zero for each test.
    g_salvataggi = std::make_unique<QSignalSpy>(frmModificaPreventiviRighe, &TfrmModificaPreventiviRighe::rigaSalvata);
}

void TestModificaPreventiviRighe::cleanup()
{
    g_salvataggi.reset();
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestModificaPreventiviRighe::campi()
{
    TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
    // Title and help context are checked before the form is shown.
    QCOMPARE(f->windowTitle(), QString("Modifica Righe Preventivi"));
    QCOMPARE(f->property("helpContext").toInt(), 4800);
    suRigaRighePreventivo([f] {
        // Only "Indietro" is offered for an existing row.
        QCOMPARE(ambiente::didascalie(f->ToolBar2, true), QStringList{"Indietro"});
        QVERIFY(!f->Calcolo->isVisible());
        QCOMPARE(f->Calcolo->text(), QString("calcolo_prezzoIvato"));
        QCOMPARE(f->BitBtn1->toolTip(), QString("Calcola il Valore Unitario"));
        // The units come with forms this test does not create.
        QVERIFY(!f->SpeedButton16->isEnabled());
        QVERIFY(!f->SpeedButton17->isEnabled());
        // The row as the fields show it, in tab order; each aqua while focused, white once left.
        const QList<QWidget *> campi = {f->DBEdit8, f->DBEdit7, f->DBMemo1, f->DBEdit2, f->DBLookupComboBox3, f->DBEdit6, f->DBEdit5,
                                        f->DBLookupComboBox1, f->DBEdit4, f->DBEdit3, f->DBEdit1, f->DBEdit9, f->DBEdit10};
        // The editor opens with focus on the code box, the first of the tab order.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit8));
        QStringList mostrati;
        QWidget *prima = nullptr;
        // Each Tab must land on the next field of the list; the new field is aqua and the one just
        // left white again.
        for (int i = 0; i < campi.size(); ++i) {
            QWidget *w = QApplication::focusWidget();
            QCOMPARE(w, campi[i]);
            QCOMPARE(w->palette().color(QPalette::Base), QColor(0, 255, 255));
            if (prima) QCOMPARE(prima->palette().color(QPalette::Base), QColor(Qt::white));
            // Text boxes and lookups give their shown text; the memo is the only other kind in the
            // list.
            if (auto *e = qobject_cast<QLineEdit *>(w)) mostrati << e->text();
            else if (auto *c = qobject_cast<QComboBox *>(w)) mostrati << c->currentText();
            else mostrati << f->DBMemo1->toPlainText();
            prima = w;
            QTest::keyClick(w, Qt::Key_Tab);
        }
        // Leaving the quantity computed the final price (1 at 22%).
        QCOMPARE(mostrati, (QStringList{"TR1", "1", "Traino", "1", "Ore", "1,00", "0", "Iva 22%", "1,22", "Officina", "", "", ""}));
        // Tabbing through the fields alone does not mark the row modified.
        QVERIFY(!f->DatiModificati);
        // Enter moves on from a text box; in the description it starts a line, in a lookup it
        // stays.
        f->DBEdit2->setFocus();
        QTest::keyClick(f->DBEdit2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBLookupComboBox3));
        // In a lookup, Enter leaves the focus where it is.
        QTest::keyClick(f->DBLookupComboBox3, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBLookupComboBox3));
        f->DBMemo1->setFocus();
        f->DBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClick(f->DBMemo1, Qt::Key_Return);
        QTest::keyClicks(f->DBMemo1, "notturno");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBMemo1));
        QCOMPARE(f->DBMemo1->toPlainText(), QString("Traino\nnotturno"));
        QVERIFY(f->DatiModificati);
        // A unit picked marks the row modified; the period and reference are stored with it.
        f->DatiModificati = false;
        scegliRighePreventivo(f->DBLookupComboBox3, "Ore");
        QVERIFY(f->DatiModificati);
        // DBEdit1, DBEdit9 and DBEdit10 hold the period start, the period end and the reference;
        // the dates are typed day first, while the check below reads them with month-first
        // literals.
        scriviRighePreventivo(f->DBEdit1, "01/03/2026");
        scriviRighePreventivo(f->DBEdit9, "31/03/2026");
        scriviRighePreventivo(f->DBEdit10, "Rif. 12");
        f->spdIndietro->click();
    });
    QCOMPARE(colonnaRighePreventivo("Descrizione").toString(), QString("Traino\nnotturno"));
    QCOMPARE(g_banco->valore("select count(*) from PreventiRighe where Id = 50 and DataInizioPeriodo = #3/1/2026# and "
                             "DataFinePeriodo = #3/31/2026# and RiferimentoAmministrazione = 'Rif. 12'")
                 .toInt(),
             1);
}

void TestModificaPreventiviRighe::salvaRiga()
{
    suRigaRighePreventivo([] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        // DBEdit2 is the quantity box here.
        scriviRighePreventivo(f->DBEdit2, "3");
        // A typed point is the decimal comma.
        scriviRighePreventivo(f->DBEdit6, "10.00");
        QCOMPARE(campoRighePreventivo("ValoreUnitario").asFloat(), 10.0);
        // DBEdit5 is the discount: 3 × 10 less 10% gives 27 taxable, plus 22% gives 32.94.
        scriviRighePreventivo(f->DBEdit5, "10");
        // Leaving the discount computed the final price.
        QCOMPARE(campoRighePreventivo("ValoreTotale").asFloat(), 32.94);
        QCOMPARE(f->DBEdit4->text(), QString("32,94"));
        QVERIFY(f->DatiModificati);
        // Nothing is reported as saved while the editor is still open.
        QCOMPARE(g_salvataggi->count(), 0);
        f->spdIndietro->click();
    });
    QCOMPARE(colonnaRighePreventivo("Um").toDouble(), 3.0);
    QCOMPARE(colonnaRighePreventivo("ValoreUnitario").toDouble(), 10.0);
    QCOMPARE(colonnaRighePreventivo("Sconto").toDouble(), 10.0);
    QCOMPARE(colonnaRighePreventivo("TotaleImponibile").toDouble(), 27.0);
    QCOMPARE(colonnaRighePreventivo("ValoreTotale").toDouble(), 32.94);
    // The save made the quote's totals follow, once.
    QCOMPARE(g_salvataggi->count(), 1);
    QCOMPARE(g_banco->valore("select TotalePreventivo from PreventiTestata where ID = 10").toDouble(), 32.94);
    QCOMPARE(g_banco->valore("select TotImponibile from PreventiTestata where ID = 10").toDouble(), 27.0);
    QVERIFY(!frmModificaPreventiviRighe->DatiModificati);
}

void TestModificaPreventiviRighe::preventivoEliminatoAltrove()
{
    suRigaRighePreventivo([] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        scriviRighePreventivo(f->DBEdit2, "3");
        // Another workstation deletes the quote while the row is being edited.
        db::Connection b;
        QVERIFY(b.open(form_DB->Connessione.path()));
        QVERIFY(vendite::eliminaPreventivo(b, 10).eliminato);
        b.close();
        // Queued in order: the refusal for the missing quote, then the abandon prompt, answered
        // No.
        dialoghi().expectMessage(documenti::messaggioDocumentoMancante());
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
        f->spdIndietro->click();
        // Said once, then the way out; kept, the editor stays open with what was typed.
        QCOMPARE(dialoghi().messages().size(), 2);
        QVERIFY(f->isVisible());
        QCOMPARE(f->DBEdit2->text(), QString("3"));
        QCOMPARE(campoRighePreventivo("Um").asFloat(), 3.0);
        esciSenzaSalvareRighePreventivo();
    });
    QCOMPARE(g_salvataggi->count(), 0);
    // The deletion took the quote's rows, and the refused save put none back.
    QCOMPARE(g_banco->valore("select count(*) from PreventiRighe where Prev_ID = 10").toInt(), 0);
}

void TestModificaPreventiviRighe::aliquotaConDecimali()
{
    suRigaRighePreventivo([] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        scriviRighePreventivo(f->DBEdit6, "10");
        // Cleared so that choosing the rate is shown to mark the row.
        f->DatiModificati = false;
        scegliRighePreventivo(f->DBLookupComboBox1, "Iva 5,5%");
        QVERIFY(f->DatiModificati);
        QCOMPARE(campoRighePreventivo("AliquotaIva").asFloat(), 5.5);
        QCOMPARE(campoRighePreventivo("Iva_ID").asInteger(), 3);
        // 5.5 is 5.5%, while typing as in the stored row.
        QCOMPARE(campoRighePreventivo("ValoreTotale").asFloat(), 10.55);
        f->spdIndietro->click();
    });
    QCOMPARE(colonnaRighePreventivo("AliquotaIva").toDouble(), 5.5);
    QCOMPARE(colonnaRighePreventivo("TotaleImponibile").toDouble(), 10.0);
    QCOMPARE(colonnaRighePreventivo("ValoreTotale").toDouble(), 10.55);
}

void TestModificaPreventiviRighe::importoNegativo()
{
    suRigaRighePreventivo([] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        // DBEdit6 is the unit price.
        scriviRighePreventivo(f->DBEdit6, "-50");
        // While typing a negative amount gets no VAT ...
        QCOMPARE(campoRighePreventivo("ValoreTotale").asFloat(), -50.0);
        f->spdIndietro->click();
    });
    // ... the stored row has it.
    QCOMPARE(colonnaRighePreventivo("TotaleImponibile").toDouble(), -50.0);
    // The stored total adds 22%: -50 × 1.22 = -61.
    QCOMPARE(colonnaRighePreventivo("ValoreTotale").toDouble(), -61.0);
}

void TestModificaPreventiviRighe::prezzoDaTotale_data()
{
    QTest::addColumn<QString>("quantita");
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<QString>("iva");
    QTest::addColumn<double>("prezzo");
    // A final price of 122 at 22% is 100 before VAT; for two at 20% discount it is 100 / 0.8 / 2 =
    // 62.5, and at 5.5% it is 122 / 1.055 ≈ 115.6398.
    QTest::newRow("one, no discount") << "1" << "0" << "Iva 22%" << 100.0;
    QTest::newRow("two, discount 20") << "2" << "20" << "Iva 22%" << 62.5;
    QTest::newRow("rate with decimals") << "1" << "0" << "Iva 5,5%" << 115.6398;
}

void TestModificaPreventiviRighe::prezzoDaTotale()
{
    QFETCH(QString, quantita);
    QFETCH(QString, sconto);
    QFETCH(QString, iva);
    QFETCH(double, prezzo);
    suRigaRighePreventivo([&] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        // The rate is picked first so the quantity, discount and final price typed after it are
        // worked out on that rate.
        scegliRighePreventivo(f->DBLookupComboBox1, iva);
        scriviRighePreventivo(f->DBEdit2, quantita);
        scriviRighePreventivo(f->DBEdit5, sconto);
        scriviRighePreventivo(f->DBEdit4, "122");
        // Cleared so the check below proves BitBtn1 marks the row.
        f->DatiModificati = false;
        f->BitBtn1->click();
        QCOMPARE(campoRighePreventivo("ValoreUnitario").asFloat(), prezzo);
        QVERIFY(f->DatiModificati);
        // The final price stays as typed until it is computed again.
        QCOMPARE(campoRighePreventivo("ValoreTotale").asFloat(), 122.0);
        esciSenzaSalvareRighePreventivo();
    });
    // Leaving without saving keeps the stored unit price at its fixture value.
    QCOMPARE(colonnaRighePreventivo("ValoreUnitario").toDouble(), 1.0);
}

void TestModificaPreventiviRighe::prezzoFinaleMancante()
{
    suRigaRighePreventivo([] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        scriviRighePreventivo(f->DBEdit4, "");
        dialoghi().expectMessage("Attenzione Inserire il Prezzo finale");
        f->BitBtn1->click();
        // The warning leaves the unit price untouched at 1.
        QCOMPARE(campoRighePreventivo("ValoreUnitario").asFloat(), 1.0);
        esciSenzaSalvareRighePreventivo();
    });
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
}

void TestModificaPreventiviRighe::controlli_data()
{
    QTest::addColumn<QStringList>("vuoti");
    QTest::addColumn<QString>("messaggio");
    // `fuoco` is the object name of the widget that must hold the focus after the refused save.
    QTest::addColumn<QString>("fuoco");
    QTest::newRow("quantity") << QStringList{"Um"} << "Attenzione manca la quantità" << "DBEdit2";
    QTest::newRow("unit price") << QStringList{"ValoreUnitario"} << "Attenzione manca il Valore Unitario" << "DBEdit6";
    QTest::newRow("VAT rate") << QStringList{"Iva"} << "Attenzione manca l'Aliquota Iva" << "DBLookupComboBox1";
    // With quantity, price and rate all empty, the quantity warning comes first.
    QTest::newRow("in order") << QStringList{"Iva", "ValoreUnitario", "Um"} << "Attenzione manca la quantità" << "DBEdit2";
    // 31/02 is not a real date, so the period start is refused.
    QTest::newRow("period start not a date") << QStringList{"DataInizio"} << "Attenzione data non valida: 31/02/2026" << "DBEdit1";
}

void TestModificaPreventiviRighe::controlli()
{
    QFETCH(QStringList, vuoti);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    suRigaRighePreventivo([&] {
        TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
        // A quantity of 0 is a quantity.
        if (!vuoti.contains("Um")) scriviRighePreventivo(f->DBEdit2, "0");
        for (const QString &v : vuoti) {
            if (v == "Um") scriviRighePreventivo(f->DBEdit2, "");
            if (v == "ValoreUnitario") scriviRighePreventivo(f->DBEdit6, "");
            if (v == "Iva") {
                f->DBLookupComboBox1->setFocus();
                // Cleared so that the check below proves emptying the lookup marks the row.
                f->DatiModificati = false;
                QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Backspace);
                // The rate goes with its VAT row.
                QVERIFY(campoRighePreventivo("AliquotaIva").isNull());
                // The VAT id may read as null or 0 once the lookup is emptied; either is accepted.
                QVERIFY(campoRighePreventivo("Iva_ID").isNull() || campoRighePreventivo("Iva_ID").asInteger() == 0);
                QVERIFY(f->DatiModificati);
            }
        }
        if (vuoti.contains("DataInizio")) {
            // Typed, and "Indietro" pressed while still in the box.
            f->DBEdit1->setFocus();
            // No Enter is pressed, so the date is still only in the box when "Indietro" is
            // clicked.
            QTest::keyClicks(f->DBEdit1, "31/02/2026");
        } else {
            // Focus moves off the last box typed into.
            f->DBEdit8->setFocus();
        }
        QVERIFY(f->DatiModificati);
        dialoghi().expectMessage(messaggio);
        f->spdIndietro->click();
        // The form stays open on a failed check, the focus on the field; nothing was stored.
        QCOMPARE(dialoghi().messages().size(), 1);
        QVERIFY(f->isVisible());
        QVERIFY(f->SalvataggioFallito);
        // Focus is found by object name, so the data column names the field.
        QCOMPARE(QApplication::focusWidget(), f->findChild<QWidget *>(fuoco));
        esciSenzaSalvareRighePreventivo();
    });
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    // The stored row keeps its fixture quantity and VAT id, and no save was reported.
    QCOMPARE(colonnaRighePreventivo("Um").toDouble(), 1.0);
    QCOMPARE(colonnaRighePreventivo("Iva_ID").toInt(), 1);
    QCOMPARE(g_salvataggi->count(), 0);
}

void TestModificaPreventiviRighe::senzaModifiche()
{
    suRigaRighePreventivo([] { frmModificaPreventiviRighe->spdIndietro->click(); });
    // Nothing was saved: the amounts were not computed, the totals not recomputed.
    QCOMPARE(colonnaRighePreventivo("ValoreTotale").toDouble(), 0.0);
    QCOMPARE(g_salvataggi->count(), 0);
}

void TestModificaPreventiviRighe::annullaNuovaRiga()
{
    // A free row as the quote editor adds it: stored, then shown with "Annulla".
    g_banco->esegui("insert into PreventiRighe (Id, Prev_ID, NumeroRiga, TipoRiga, Codice, Descrizione, Um, ValoreUnitario, "
                    "AliquotaIva, Iva_ID, TotaleImponibile, ValoreTotale) values "
                    "(51, 10, 2, 'A', '00000', 'Articolo da inserire', 1, 1, 22, 1, 1, 1.22)");
    puntaRighePreventivo(51);
    // Set before showing; the check after the cancel requires it to read false.
    frmModificaPreventiviRighe->DatiModificati = true;
    suRigaRighePreventivo(
        [] {
            TfrmModificaPreventiviRighe *f = frmModificaPreventiviRighe;
            // Answering No keeps the editor open and row 51 in the table.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
            f->spdAnnulla->click();
            QVERIFY(f->isVisible());
            QCOMPARE(g_banco->valore("select count(*) from PreventiRighe where Id = 51").toInt(), 1);
            scriviRighePreventivo(f->DBEdit6, "80");
            // Answering Yes after an edit removes the row even though it was changed.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
            f->spdAnnulla->click();
        },
        true);
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QCOMPARE(g_banco->valore("select count(*) from PreventiRighe where Id = 51").toInt(), 0);
    // Only the new row goes; row 50 is left in place.
    QCOMPARE(g_banco->valore("select count(*) from PreventiRighe where Id = 50").toInt(), 1);
    QVERIFY(!frmModificaPreventiviRighe->DatiModificati);
    // The quote's totals never counted the new row.
    QCOMPARE(g_salvataggi->count(), 0);
    // Once closed, the toolbar offers only "Indietro" again.
    QCOMPARE(ambiente::didascalie(frmModificaPreventiviRighe->ToolBar2, true), QStringList{"Indietro"});
}

#include "moc_tst_modificapreventivirighe.cpp"
