/*
 * Drives the invoice row editor frmModificaFatture through keys and buttons as a user would, then
 * checks both the row being edited in form_DB->Table4 and what reached the fattdett and fattura
 * tables. Each test gets a fresh fixture from init, which stores one row on a new invoice and
 * points the forms at it; the invoice id is kept in g_idModifica so colonna can read the stored
 * row back. suRiga opens the editor modally from Form7 and runs a test's steps inside it, and
 * those steps must close it, either by saving through spdIndietro or through esciSenzaSalvare.
 * Expected dialogs are queued on dialoghi() before the click that raises them, and cleanup fails
 * the test unless dialoghi() reports clean.
 */
#include "tst_modificafatture.h"

#include "Ambiente.h"
#include "FixtureRighe.h"
#include "data/DB.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "sales/EditorFattura.h"
#include "sales/ModificaFatture.h"
#include "sales/services/Fatture.h"
#include "documenti/services/SalvaRighe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Id of the invoice that init creates; set once per test and read by colonna and the tests' SQL.
qint64 g_idModifica = 0;

// Reads one column of the stored row of the invoice under test, so the assertions after the editor
// closes see the database and not the form's buffer; `c` is pasted into the SQL as a column name.
QVariant colonna(const char *c) { return valore(QString("select %1 from fattdett where NumFatt = %2").arg(c).arg(g_idModifica)); }

// Types into a box as the user does; Enter hands the text to the row and moves on.
void scriviModifica(QLineEdit *e, const QString &testo)
{
    // Select-all then Delete clears the box first, so the typed text replaces the old value
    // instead of being appended to it.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

// Picks an entry of a lookup by its shown text; the test fails with that text as its message if no
// entry matches.
void scegli(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt only sends on user interaction, so
    // it is raised by hand for the editor to react as it would to a click.
    Q_EMIT l->activated(i);
}

// The row editor on the invoice's only row, opened as "Modifica" opens it.
void suRiga(const std::function<void()> &azione)
{
    // The first lambda opens the modal editor as the grid's forward button does; the second runs
    // once the modal window is up, so `azione` can act on it while it is open.
    conModale([] { Form7->spdAvantiDettClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmModificaFatture));
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  // "Annulla" is hidden because this is an existing row; it would be shown only
                  // for a row just added.
                  QVERIFY(!frmModificaFatture->spdAnnulla->isVisible());
                  azione();
              });
    // Each `azione` is required to close the editor; a form left open here fails the test.
    QVERIFY(!frmModificaFatture->isVisible());
}

// Leaves without saving what a test left in the row.
void esciSenzaSalvare()
{
    // Cancelling the dataset edit and clearing DatiModificati before the click makes "Indietro"
    // close without saving or asking whether to abandon changes, as senzaModifiche shows for an
    // untouched row.
    form_DB->Table4->cancel();
    frmModificaFatture->DatiModificati = false;
    frmModificaFatture->spdIndietro->click();
}

} // namespace

void TestModificaFatture::init()
{
    // Accounts 41 and 42 are added for sceltaConto, which picks 42 from the list.
    g_banco = fixture_righe::crea({"frmGrigliaContabilitaConti"},
                                  {"insert into ContabilitaConti (ID, Descrizione) values (41, 'Ricavi traini'), (42, 'Ricavi custodie')"});
    g_idModifica = fixture_righe::idFattura();
    // The single row starts at quantity 1, unit price 1, no discount, 22% VAT on Iva_ID 1 and
    // article 7; later tests compute their expected amounts from these values, and ultimoPrezzo
    // looks up other invoices of article 7.
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, "
                            "Articolo_ID) values (%1, 'Traino', 1, 1, 1, 0, 22, 1, 7)").arg(g_idModifica));
    fixture_righe::puntaFattura(g_idModifica);
}

void TestModificaFatture::cleanup()
{
    // The dialog state is read before the fixture is torn down, and the check comes last, so a
    // failing QVERIFY still leaves g_banco reset for the next test.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestModificaFatture::salvaRiga()
{
    suRiga([] {
        QCOMPARE(frmModificaFatture->windowTitle(), QString("Modifica righe Fattura"));
        // DBEdit4 is the quantity box, set to 2.
        scriviModifica(frmModificaFatture->DBEdit4, "2");
        // A typed point is the decimal comma.
        scriviModifica(frmModificaFatture->DBEdit6, "10.00");
        QCOMPARE(form_DB->Table4->fieldByName("ValoreUnitario").asFloat(), 10.0);
        // DBEdit7 is the discount: 2 × 10 less 10% is 18 taxable, plus 22% VAT of 3.96 gives the
        // 21.96 gross.
        scriviModifica(frmModificaFatture->DBEdit7, "10");
        // Leaving the discount computed the gross.
        QCOMPARE(form_DB->Table4->fieldByName("ValoreTotale").asFloat(), 21.96);
        QVERIFY(frmModificaFatture->DatiModificati);
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("Um").toDouble(), 2.0);
    QCOMPARE(colonna("ValoreUnitario").toDouble(), 10.0);
    QCOMPARE(colonna("TotaleImponibile").toDouble(), 18.0);
    QCOMPARE(colonna("ValoreTotale").toDouble(), 21.96);
    // The invoice's totals and instalments followed the row.
    QCOMPARE(fixture_righe::totali(g_idModifica), QString("1800/396/2196"));
    // The 2196 total is split into two equal instalments of 1098.
    QCOMPARE(fixture_righe::rate(g_idModifica), (QList<qint64>{1098, 1098}));
    // A successful save clears the modified flag.
    QVERIFY(!frmModificaFatture->DatiModificati);
}

void TestModificaFatture::fatturaEliminataAltrove()
{
    suRiga([] {
        scriviModifica(frmModificaFatture->DBEdit4, "7");
        // Another workstation deletes the invoice while the row is being edited.
        db::Connection b;
        QVERIFY(b.open(form_DB->Connessione.path()));
        QVERIFY(vendite::eliminaFattura(b, g_idModifica).eliminata);
        b.close();
        // Queued in order: first the refusal because the document is gone, then the abandon
        // prompt, answered No so the editor stays open.
        dialoghi().expectMessage(documenti::messaggioDocumentoMancante());
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
        frmModificaFatture->spdIndietro->click();
        // One refusal, said after the transaction, then the way out; kept, the editor stays open
        // with what was typed.
        QCOMPARE(dialoghi().messages().size(), 2);
        QCOMPARE(dialoghi().messages().first().caption, QString("Messaggio di errore"));
        QVERIFY(frmModificaFatture->isVisible());
        QCOMPARE(frmModificaFatture->DBEdit4->text(), QString("7"));
        // The typed quantity is still in the dataset buffer, which is left in edit mode after the
        // failed save.
        QCOMPARE(form_DB->Table4->fieldByName("Um").asFloat(), 7.0);
        QVERIFY(form_DB->Table4->isEditing());
        esciSenzaSalvare();
    });
    // Nothing of the row's save was stored: no row of a missing invoice.
    QCOMPARE(g_banco->valore(QString("select count(*) from fattdett where NumFatt = %1").arg(g_idModifica)).toInt(), 0);
}

void TestModificaFatture::aliquotaConDecimali()
{
    suRiga([] {
        scriviModifica(frmModificaFatture->DBEdit6, "10");
        // Entry ID 3 in the VAT list carries a rate with decimals.
        scegli(frmModificaFatture->DBLookupComboBox1, "Iva 5,5%");
        QCOMPARE(form_DB->Table4->fieldByName("AliquotaIva").asFloat(), 5.5);
        QCOMPARE(form_DB->Table4->fieldByName("Iva_ID").asInteger(), 3);
        // Unit price 10 at 5.5% gives 10 + 0.55 = 10.55.
        QCOMPARE(form_DB->Table4->fieldByName("ValoreTotale").asFloat(), 10.55);
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("ValoreTotale").toDouble(), 10.55);
    // In hundredths: 10.00 taxable, 0.55 VAT, 10.55 total.
    QCOMPARE(fixture_righe::totali(g_idModifica), QString("1000/55/1055"));
}

void TestModificaFatture::prezzoDaTotale_data()
{
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<double>("prezzo");
    QTest::newRow("no discount") << "0" << 100.0;
    // A final price of 122 at 22% is 100 before VAT; with a 10% discount the unit price has to be
    // 100 / 0.9 ≈ 111.1111.
    QTest::newRow("discount 10") << "10" << 111.1111;
}

void TestModificaFatture::prezzoDaTotale()
{
    QFETCH(QString, sconto);
    QFETCH(double, prezzo);
    suRiga([&] {
        scriviModifica(frmModificaFatture->DBEdit7, sconto);
        // DBEdit8 is the final price, from which BitBtn1 works back to the unit price.
        scriviModifica(frmModificaFatture->DBEdit8, "122");
        // Cleared before the button so that the check below proves the button itself marks the row
        // modified.
        frmModificaFatture->DatiModificati = false;
        frmModificaFatture->BitBtn1->click();
        QCOMPARE(form_DB->Table4->fieldByName("ValoreUnitario").asFloat(), prezzo);
        QVERIFY(frmModificaFatture->DatiModificati);
        // The final price stays as typed until the gross is computed again.
        QCOMPARE(form_DB->Table4->fieldByName("ValoreTotale").asFloat(), 122.0);
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("ValoreUnitario").toDouble(), prezzo);
    QCOMPARE(colonna("ValoreTotale").toDouble(), 122.0);
}

void TestModificaFatture::prezzoFinaleMancante()
{
    suRiga([] {
        // An empty final price makes BitBtn1 warn instead of computing.
        scriviModifica(frmModificaFatture->DBEdit8, "");
        dialoghi().expectMessage("Attenzione Inserire il Prezzo finale");
        frmModificaFatture->BitBtn1->click();
        // The unit price keeps its fixture value of 1.
        QCOMPARE(form_DB->Table4->fieldByName("ValoreUnitario").asFloat(), 1.0);
        esciSenzaSalvare();
    });
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
}

void TestModificaFatture::controlli_data()
{
    QTest::addColumn<QStringList>("vuoti");
    QTest::addColumn<QString>("messaggio");
    // Each entry lists the fields to empty and the single warning the save must give; "Zero" types
    // 0 as the quantity instead of emptying it.
    QTest::newRow("quantity") << QStringList{"Um"} << "Attenzione manca la quantità";
    QTest::newRow("unit price") << QStringList{"ValoreUnitario"} << "Attenzione manca il Valore Unitario";
    QTest::newRow("VAT rate") << QStringList{"Iva"} << "Attenzione manca l'Aliquota Iva";
    QTest::newRow("description") << QStringList{"Descrizione"} << "Attenzione manca la descrizione";
    // With every field empty the quantity warning comes first, so the quantity is checked before
    // the others.
    QTest::newRow("in order") << QStringList{"Descrizione", "Iva", "ValoreUnitario", "Um"} << "Attenzione manca la quantità";
    // A quantity of 0 passes its check, so the empty description is what gets reported.
    QTest::newRow("0 is a quantity") << QStringList{"Descrizione", "Zero"} << "Attenzione manca la descrizione";
}

void TestModificaFatture::controlli()
{
    QFETCH(QStringList, vuoti);
    QFETCH(QString, messaggio);
    suRiga([&] {
        TfrmModificaFatture *f = frmModificaFatture;
        for (const QString &v : vuoti) {
            if (v == "Um") scriviModifica(f->DBEdit4, "");
            if (v == "Zero") scriviModifica(f->DBEdit4, "0");
            if (v == "ValoreUnitario") scriviModifica(f->DBEdit6, "");
            if (v == "Descrizione") {
                // Select-all and Delete empty the memo; focus then moves on because Enter in a
                // memo would start a new line rather than leave it.
                f->DBMemo1->setFocus();
                f->DBMemo1->selectAll();
                QTest::keyClick(f->DBMemo1, Qt::Key_Delete);
                f->DBEdit7->setFocus();
            }
            if (v == "Iva") {
                f->DBLookupComboBox1->setFocus();
                QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Backspace);
                // Backspace on the VAT lookup empties the rate in the row.
                QVERIFY(form_DB->Table4->fieldByName("AliquotaIva").isNull());
            }
        }
        QVERIFY(f->DatiModificati);
        dialoghi().expectMessage(messaggio);
        f->spdIndietro->click();
        // The form stays open on a failed check; nothing was stored.
        QVERIFY(f->isVisible());
        // SalvataggioFallito records that the last save attempt was refused.
        QVERIFY(f->SalvataggioFallito);
        // Only the description case checks focus, which goes back to the memo.
        if (messaggio.contains("descrizione")) QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->DBMemo1));
        // The stored row still has its fixture description and quantity.
        QCOMPARE(colonna("Descrizione").toString(), QString("Traino"));
        QCOMPARE(colonna("Um").toDouble(), 1.0);
        esciSenzaSalvare();
    });
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
}

void TestModificaFatture::chilometri_data()
{
    QTest::addColumn<int>("kmFattura");
    QTest::addColumn<double>("quantita");
    // Expected quantity for each invoice Km; in the second case the row keeps the 1 it started
    // with.
    QTest::newRow("beyond the customer's") << 150 << 50.0;
    QTest::newRow("within the customer's") << 80 << 1.0;
}

void TestModificaFatture::chilometri()
{
    QFETCH(int, kmFattura);
    QFETCH(double, quantita);
    // The invoice is tied to customer 1 and given a Km value, then pointed at again so the forms
    // see the change.
    g_banco->esegui(QString("update fattura set Cliente_ID = 1, Km = %1 where ID = %2").arg(kmFattura).arg(g_idModifica));
    fixture_righe::puntaFattura(g_idModifica);
    suRiga([&] {
        // Button1 sets the quantity from the kilometres.
        frmModificaFatture->Button1->click();
        QCOMPARE(form_DB->Table4->fieldByName("Um").asFloat(), quantita);
        QVERIFY(frmModificaFatture->DatiModificati);
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("Um").toDouble(), quantita);
}

void TestModificaFatture::ultimoPrezzo()
{
    g_banco->esegui(QString("update fattura set Cliente_ID = 1 where ID = %1").arg(g_idModifica));
    fixture_righe::puntaFattura(g_idModifica);
    // The invoice being edited holds the article, but only other invoices count.
    suRiga([] {
        // F12 on the unit price shows the last price of this article for this customer from a
        // different invoice; the invoice under test is left out, so with no other invoice this
        // notice appears.
        dialoghi().expectMessage("Non sono presenti fatture per questo articolo e per questo Cliente!");
        frmModificaFatture->DBEdit6->setFocus();
        QTest::keyClick(frmModificaFatture->DBEdit6, Qt::Key_F12);
        esciSenzaSalvare();
    });
    // Another invoice for customer 1 with article 7 at 1280.5 and 5% discount; its date literal is
    // written month first, while the message shows it day first.
    g_banco->esegui("insert into fattura (Num, Data, Cliente_ID, Carico, FattNota, Storico) values (2, #3/1/2026#, 1, false, false, false)");
    g_banco->esegui("insert into fattdett (NumFatt, Articolo_ID, ValoreUnitario, Sconto) select ID, 7, 1280.5, 5 from fattura where Num = 2");
    suRiga([] {
        dialoghi().expectMessage("Ultima fattura: 01/03/2026\n Valore Unitario: 1.280,50\n Sconto: 5");
        frmModificaFatture->DBEdit6->setFocus();
        // The message text is queued above, so the numbers are checked in their displayed format.
        QTest::keyClick(frmModificaFatture->DBEdit6, Qt::Key_F12);
        // Nothing is copied into the row.
        QCOMPARE(form_DB->Table4->fieldByName("ValoreUnitario").asFloat(), 1.0);
        esciSenzaSalvare();
    });
    QCOMPARE(dialoghi().messages().last().text, QString("Ultima fattura: 01/03/2026\n Valore Unitario: 1.280,50\n Sconto: 5"));
}

void TestModificaFatture::sceltaConto()
{
    suRiga([] {
        // SpeedButton14 opens the account list in its own modal window.
        QVERIFY(frmModificaFatture->SpeedButton14->isEnabled());
        // Left with "Indietro": nothing is copied.
        conModale([] { frmModificaFatture->SpeedButton14->click(); },
                  [](QWidget *w) {
                      auto *lista = qobject_cast<forms::ListForm *>(w);
                      QVERIFY(lista);
                      lista->spdIndietro->click();
                  });
        QVERIFY(form_DB->Table4->fieldByName("ContabilitaConti_ID").asInteger() == 0);
        conModale([] { frmModificaFatture->SpeedButton14->click(); },
                  [](QWidget *w) {
                      auto *lista = qobject_cast<forms::ListForm *>(w);
                      // Account 42 is made current in the list before the forward button copies it
                      // into the row.
                      QVERIFY(lista->dataset()->locate("ID", 42));
                      lista->spdAvanti->click();
                  });
        QCOMPARE(form_DB->Table4->fieldByName("ContabilitaConti_ID").asInteger(), 42);
        QVERIFY(frmModificaFatture->DatiModificati);
        QCOMPARE(frmModificaFatture->DBLookupComboBox5->currentText(), QString("Ricavi custodie"));
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("ContabilitaConti_ID").toInt(), 42);
}

void TestModificaFatture::senzaModifiche()
{
    // TotFattura is set to 999 so that any recomputation of the totals would show as a changed
    // value.
    g_banco->esegui(QString("update fattura set TotFattura = 999 where ID = %1").arg(g_idModifica));
    fixture_righe::puntaFattura(g_idModifica);
    // The editor is opened and closed without a single edit.
    suRiga([] { frmModificaFatture->spdIndietro->click(); });
    // Nothing was saved, so the totals were not recomputed either.
    QCOMPARE(valore(QString("select TotFattura from fattura where ID = %1").arg(g_idModifica)).toDouble(), 999.0);
    QCOMPARE(colonna("ValoreTotale").toDouble(), 0.0);
}

void TestModificaFatture::pulsantiDiFormNonPresenti()
{
    suRiga([] {
        // Staff and vehicles come with forms this program does not have yet.
        for (QToolButton *b : {frmModificaFatture->SpeedButton3, frmModificaFatture->SpeedButton4, frmModificaFatture->SpeedButton5,
                               frmModificaFatture->SpeedButton6})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // The help context id this form reports.
        QCOMPARE(frmModificaFatture->property("helpContext").toInt(), 5300);
        QVERIFY(!frmModificaFatture->Calcolo->isVisible());
        frmModificaFatture->spdIndietro->click();
    });
}

void TestModificaFatture::descrizioneIntera()
{
    // 32 characters repeated 5 times gives 160, longer than the 100 the grid shows.
    const QString lunga = QString("Traino dal casello all'officina ").repeated(5); // 160 characters
    // Apostrophes are doubled so the text fits in the SQL string literal.
    g_banco->esegui(QString("update fattdett set Descrizione = '%1'").arg(QString(lunga).replace("'", "''")));
    fixture_righe::puntaFattura(g_idModifica);
    // The editor's showing makes the grid show the first 100 characters.
    QEvent mostra(QEvent::Show);
    // Sending the Show event straight to Form7 runs its show handling, which limits the grid's
    // display to 100 characters.
    QApplication::sendEvent(Form7, &mostra);
    QCOMPARE(form_DB->Table4->fieldByName("Descrizione").displayText(), lunga.left(100));
    suRiga([&] {
        // The row editor edits it whole; saving keeps every character.
        QCOMPARE(frmModificaFatture->DBMemo1->toPlainText(), lunga);
        // Forced so that "Indietro" saves the row even though nothing was typed.
        frmModificaFatture->DatiModificati = true;
        frmModificaFatture->spdIndietro->click();
    });
    QCOMPARE(colonna("Descrizione").toString(), lunga);
    // After the save the grid still shows only the first 100 characters.
    QCOMPARE(form_DB->Table4->fieldByName("Descrizione").displayText(), lunga.left(100));
}

#include "moc_tst_modificafatture.cpp"
