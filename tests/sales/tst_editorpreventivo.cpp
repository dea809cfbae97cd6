/*
 * Tests the quote editor frmPreventivi on the quotes archivio builds. Each test gets a fresh bank
 * with the editor and the customer list open, and cleanup drops it and fails the test when
 * dialoghi() does not come out clean. suPreventivo sets form_DB->Table16 on a quote, opens the
 * editor modally as new or existing and runs the test's actions while it is shown. Afterwards it
 * cancels any pending edit, clears the flags and leaves with Indietro. Expected message boxes are
 * declared before the action that shows them. TestStampaPreventivo shares one bank, a print
 * program and a temporary folder across all its rows, and checks the text of the PDFs made from
 * the print request stored for each layout option.
 */
#include "tst_editorpreventivo.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixturePagine.h"
#include "Layout.h"
#include "Program.h"
#include "support/ProgrammaDiStampa.h"
#include "Request.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "sales/EditorPreventivo.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using testing_support::ProgrammaDiStampa;
using testing_support::testoPdf;

using ambiente::conModale;

namespace {

// A field of the quote row Table16 currently points at, which is the row the editor shows.
db::Field campoEditorPreventivo(const char *nome) { return form_DB->Table16->fieldByName(QLatin1String(nome)); }

// Customers 1 (document name apart from its name and its list text), 2 and 3 (withdrawn); a
// staff member; two billing types; quote 10 (n. 1, 10/03/2026, Verdi, staff member, billing
// type 1, tariff type 5, plate and dates) and quote 11 (n. 2, no customer).
QStringList archivio()
{
    // Iva and TipoFatturazione are emptied before their inserts, so these are the only rows they
    // hold; customer 3 is withdrawn to test the choice list.
    return {"delete from Iva",
            "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 5,5%', 5.5)",
            "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, Via, Citta) values "
            "(1, 'Rossi Mario', 'Rossi Mario (Milano)', 'Autofficina Rossi di Mario Rossi', false, 'Via Roma 5', 'Milano'), "
            "(2, 'Verdi Srl', 'Verdi Srl', 'Verdi Srl', false, null, null), (3, 'Neri Spa', 'Neri Spa', 'Neri Spa', true, null, null)",
            "insert into Personale (Id, Personale) values (1, 'Bianchi Luca')",
            "delete from TipoFatturazione",
            "insert into TipoFatturazione (Id, Descrizione) values (1, 'Privati'), (2, 'Enti')",
            "insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Cliente, Storico, Personale_ID, TipoFatturazione_Id, "
            "TipoTariffa_Id, Targa1, DataIngressoVeicolo, DataUscitaVeicolo, Giorni) values "
            "(10, 1, #3/10/2026#, 2, 'Verdi Srl', false, 1, 1, 5, 'AB123CD', #3/8/2026#, #3/10/2026#, 3)",
            "insert into PreventiTestata (ID, Numero, Data, Storico) values (11, 2, #3/11/2026#, false)"};
}

// Makes quote `id` current in Table16, as the quote list does before it shows the editor.
void punta(qint64 id)
{
    // Requery first, so quotes inserted by SQL after the table opened are found by locate.
    form_DB->Table16->requery();
    QVERIFY(form_DB->Table16->locate("ID", id));
}

// The editor shown on quote `id` as the list shows it (a new quote with "Annulla"); `azione`
// runs while it is open, and the editor is closed afterwards if it is still open.
void suPreventivo(qint64 id, const std::function<void()> &azione, bool nuovo = false)
{
    punta(id);
    // nuovo goes to mostra, and the tests below show it adds "Annulla" to the toolbar.
    conModale([nuovo] { frmPreventivi->mostra(nuovo); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmPreventivi));
        // Focus and leaving a field need the editor to be the active window.
        frmPreventivi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmPreventivi, testing_support::limiteAttesa()));
        azione();
        if (frmPreventivi->isVisible()) {
            // A pending edit is dropped before the flags are cleared, so nothing a test typed is
            // stored when the editor closes.
            if (form_DB->Table16->isEditing()) form_DB->Table16->cancel();
            frmPreventivi->DatiModificati = false;
            frmPreventivi->SalvataggioFallito = false;
            frmPreventivi->spdIndietroClick();
        }
    });
}

// Picks an entry by its shown text; activated is emitted by hand because setCurrentIndex does not
// emit it, and the editor's handler listens to it.
void scegliEditorPreventivo(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// Types into a box as the user does, staying in it.
void scriviEditorPreventivo(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// QSignalBlocker stops the page control's signals until it goes out of scope, so the page changes
// without running the editor's page-change handling.
void paginaSenzaSegnali(int i)
{
    const QSignalBlocker quiet(frmPreventivi->PageControl1);
    frmPreventivi->PageControl1->setCurrentIndex(i);
}

} // namespace

// A new bank for each test, with the quote editor and the customers' list open.
void TestEditorPreventivo::init() { g_banco = std::make_unique<banco::Banco>(QStringList{"frmPreventivi", "frmClienti"}, archivio()); }

// The dialog state is read before the bank goes and checked after, because a failing QVERIFY
// returns at once and would skip the reset.
void TestEditorPreventivo::cleanup()
{
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestEditorPreventivo::aspetto()
{
    TfrmPreventivi *f = frmPreventivi;
    QCOMPARE(f->windowTitle(), QString("Preventivi"));
    QCOMPARE(f->property("helpContext").toInt(), 4700);
    QCOMPARE(f->PageControl1->tabText(0), QString("   Testata   "));
    QCOMPARE(f->PageControl1->tabText(1), QString("   Righe   "));
    QCOMPARE(f->spdSalva->text(), QString("salva"));
    QCOMPARE(f->spdSalva->toolTip(), QString("Sava le modifiche effettuate"));
    QCOMPARE(f->SpeedButton3->toolTip(), QString("Visualizza l'anteprima di Stampa del Documento"));
    suPreventivo(10, [f] {
        // An existing quote has no "Annulla" on its toolbar.
        QCOMPARE(ambiente::didascalie(f->ToolBar2, true), (QStringList{"Aiuto", "Stampa", "Indietro"}));
        // The seizures and the staff come with forms this test does not create.
        for (QToolButton *b : {f->btnSequestri, f->SpeedButton1, f->SpeedButton5}) QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QToolButton *b : {f->SpeedButton7, f->SpeedButton8, f->SpeedButton9}) QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // The stored quote as the header shows it.
        QCOMPARE(f->DBEdit2->text(), QString("1"));
        QCOMPARE(f->DBEdit3->text(), QString("10/03/2026"));
        QCOMPARE(f->DBLookupComboBox2->currentText(), QString("Verdi Srl"));
        QCOMPARE(f->DBLookupComboBox8->currentText(), QString("Privati"));
        QCOMPARE(f->DBLookupComboBox3->currentText(), QString("Supplementi"));
        QCOMPARE(f->DBLookupComboBox1->currentText(), QString("Bianchi Luca"));
        QCOMPARE(f->DBEdit7->text(), QString("AB123CD"));
        QCOMPARE(f->DBEdit10->text(), QString("3"));
        // The editor opens with the focus on the number.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit2));
    });
    // Opened as new, the toolbar gains "Annulla"; after leaving, it is back to three buttons, so
    // the button does not carry over to the next opening.
    suPreventivo(11, [f] { QCOMPARE(ambiente::didascalie(f->ToolBar2, true), (QStringList{"Annulla", "Aiuto", "Stampa", "Indietro"})); },
                 true);
    QCOMPARE(ambiente::didascalie(f->ToolBar2, true), (QStringList{"Aiuto", "Stampa", "Indietro"}));
}

void TestEditorPreventivo::controlliInOrdine_data()
{
    // Rows with an empty casella test missing columns; the others type a text that is not a real
    // date. 31/02 does not exist and 5/13 has month 13.
    QTest::addColumn<QStringList>("vuoti");  // columns the quote lacks
    QTest::addColumn<QString>("casella");    // a box typed into ...
    QTest::addColumn<QString>("testo");      // ... with this text
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");
    // The "no date" row also lacks the number and the customer, and the "no number" row also lacks
    // the customer. Only the first message is expected, which fixes the order date, number,
    // customer.
    QTest::newRow("no date") << QStringList{"Data", "Numero", "Cliente_ID"} << "" << "" << "Attenzione manca la data" << "DBEdit3";
    QTest::newRow("no number") << QStringList{"Numero", "Cliente_ID"} << "" << "" << "Attenzione manca il numero di preventivo"
                               << "DBEdit2";
    QTest::newRow("no customer") << QStringList{"Cliente_ID"} << "" << "" << "Attenzione manca il cliente del preventivo"
                                 << "DBLookupComboBox2";
    QTest::newRow("date not a date") << QStringList{} << "DBEdit3" << "31/02/2026" << "Attenzione data non valida: 31/02/2026"
                                     << "DBEdit3";
    QTest::newRow("exit date not a date") << QStringList{} << "DBEdit9" << "5/13/2026" << "Attenzione data non valida: 5/13/2026"
                                          << "DBEdit9";
}

void TestEditorPreventivo::controlliInOrdine()
{
    QFETCH(QStringList, vuoti);
    QFETCH(QString, casella);
    QFETCH(QString, testo);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        form_DB->Table16->edit();
        for (const QString &c : vuoti) form_DB->Table16->fieldByName(c).clear();
        // For the missing-column rows the rows page is made current without signals, so the check
        // itself must bring the header page back.
        if (casella.isEmpty()) {
            // The check brings the header page back.
            paginaSenzaSegnali(1);
        } else {
            // The bad date is typed and the focus is left in its box, so the save must read what
            // the box shows rather than the stored field.
            scriviEditorPreventivo(f->findChild<QLineEdit *>(casella), testo);
        }
        f->DatiModificati = true;
        dialoghi().expectMessage(messaggio);
        f->spdIndietroClick();
        // Exactly one message: the first failed check stops the save, and no later check adds a
        // second.
        QCOMPARE(dialoghi().messages().size(), 1);
        QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
        QVERIFY(f->isVisible());
        QVERIFY(f->SalvataggioFallito);
        QVERIFY(f->DatiModificati);
        QCOMPARE(f->PageControl1->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), f->findChild<QWidget *>(fuoco));
    });
    // Nothing was stored.
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Numero = 1 and Cliente_ID = 2 and "
                    "Data = #3/10/2026# and DataIngressoVeicolo = #3/8/2026# and DataUscitaVeicolo = #3/10/2026#")
                 .toInt(),
             1);
}

void TestEditorPreventivo::salvaEChiude()
{
    bool chiuso = false;
    suPreventivo(10, [&] {
        // Three boxes typed; the dates are typed day first.
        scriviEditorPreventivo(frmPreventivi->DBEdit6, "Urgente");
        scriviEditorPreventivo(frmPreventivi->DBEdit11, "RG 45/2026");
        scriviEditorPreventivo(frmPreventivi->DBEdit8, "09/03/2026");
        // Tab leaves the entry-date box, so its text is posted to the field before Indietro saves.
        QTest::keyClick(frmPreventivi->DBEdit8, Qt::Key_Tab);
        QVERIFY(frmPreventivi->DatiModificati);
        frmPreventivi->spdIndietroClick();
        chiuso = !frmPreventivi->isVisible();
    });
    QVERIFY(chiuso);
    QVERIFY(!frmPreventivi->DatiModificati);
    // 09/03/2026 typed day first is stored as 9 March, which is #3/9/2026# in the SQL literal's
    // month-first form.
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Note = 'Urgente' and ProcPen = 'RG 45/2026' and "
                    "DataIngressoVeicolo = #3/9/2026#")
                 .toInt(),
             1);
}

void TestEditorPreventivo::indietroSenzaModifiche()
{
    // Quote 11 has no customer: unchanged, it is left without the checks.
    bool chiuso = false;
    suPreventivo(11, [&] {
        frmPreventivi->spdIndietroClick();
        chiuso = !frmPreventivi->isVisible();
    });
    QVERIFY(chiuso);
}

void TestEditorPreventivo::sceltaCliente_data()
{
    QTest::addColumn<bool>("dallElenco");
    QTest::newRow("in the lookup") << false;
    QTest::newRow("in the customers' list") << true;
}

// The same customer is chosen either in the lookup or through the customers' list in choice mode,
// and both must give the same stored result.
void TestEditorPreventivo::sceltaCliente()
{
    QFETCH(bool, dallElenco);
    suPreventivo(11, [&] {
        TfrmPreventivi *f = frmPreventivi;
        QVERIFY(!f->DatiModificati);
        if (dallElenco) {
            // SpeedButton7 opens the customers' list modally in choice mode; spdAvanti confirms
            // the row the dataset points at.
            conModale([f] { f->SpeedButton7->click(); }, [](QWidget *w) {
                auto *lista = qobject_cast<forms::ListForm *>(w);
                QVERIFY(lista);
                QVERIFY(lista->ModalitaScelta);
                // Withdrawn customers are not offered.
                QVERIFY(!lista->dataset()->locate("Id", 3));
                // The current row is moved to customer 1 before confirming, so it becomes the
                // choice.
                QVERIFY(lista->dataset()->locate("Id", 1));
                lista->spdAvanti->click();
            });
        } else {
            scegliEditorPreventivo(f->DBLookupComboBox2, "Rossi Mario (Milano)");
        }
        QVERIFY(f->DatiModificati);
        // Either way the quote names the customer as its documents do.
        QCOMPARE(campoEditorPreventivo("Cliente_ID").asInteger(), 1);
        // The field gets the customer's name for documents, while the lookup shows the name for
        // display, which here is a different text.
        QCOMPARE(campoEditorPreventivo("Cliente").asString(), QString("Autofficina Rossi di Mario Rossi"));
        QCOMPARE(f->DBLookupComboBox2->currentText(), QString("Rossi Mario (Milano)"));
        // The choice marked the quote modified, so Indietro saves it and then closes.
        f->spdIndietroClick();
        QVERIFY(!f->isVisible());
    });
    QCOMPARE(valore("select Cliente from PreventiTestata where ID = 11").toString(), QString("Autofficina Rossi di Mario Rossi"));
    QCOMPARE(valore("select Cliente_ID from PreventiTestata where ID = 11").toInt(), 1);
    // After the choice, the list is out of choice mode and holds no pending choice for the next
    // time it opens.
    auto *lista = qobject_cast<forms::ListForm *>(forms::Registro::istanza().voce("frmClienti")->corrente());
    QVERIFY(!lista->ModalitaScelta);
    QVERIFY(!lista->SceltaEffettuata);
}

void TestEditorPreventivo::sceltaDallElencoAnnullata()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        // A first pick, then the list left with "Indietro": the first pick stays.
        conModale([f] { f->SpeedButton7->click(); }, [](QWidget *w) {
            auto *lista = qobject_cast<forms::ListForm *>(w);
            QVERIFY(lista->dataset()->locate("Id", 1));
            lista->spdAvanti->click();
        });
        QCOMPARE(campoEditorPreventivo("Cliente_ID").asInteger(), 1);
        f->DatiModificati = false;
        // The flag is cleared after the first pick, so the test can see that a list left with
        // Indietro marks nothing.
        conModale([f] { f->SpeedButton7->click(); }, [](QWidget *w) {
            auto *lista = qobject_cast<forms::ListForm *>(w);
            QVERIFY(lista->dataset()->locate("Id", 2));
            lista->spdIndietro->click();
        });
        QCOMPARE(campoEditorPreventivo("Cliente_ID").asInteger(), 1);
        QCOMPARE(campoEditorPreventivo("Cliente").asString(), QString("Autofficina Rossi di Mario Rossi"));
        QVERIFY(!f->DatiModificati);
    });
}

void TestEditorPreventivo::svuotaLookup()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        // The customer takes its name with it.
        f->DBLookupComboBox2->setFocus();
        // Backspace in the customer lookup empties both the id and the stored name.
        QTest::keyClick(f->DBLookupComboBox2, Qt::Key_Backspace);
        QVERIFY(f->DatiModificati);
        QVERIFY(campoEditorPreventivo("Cliente_ID").isNull());
        QVERIFY(campoEditorPreventivo("Cliente").isNull());
        // Enter moves on from the customer, not from the billing or tariff type.
        QTest::keyClick(f->DBLookupComboBox2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBLookupComboBox8));
        QTest::keyClick(f->DBLookupComboBox8, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBLookupComboBox8));
        // The three other lookups, each with the column it writes.
        const std::pair<ui::DBLookupComboBox *, const char *> altri[] = {
            {f->DBLookupComboBox8, "TipoFatturazione_Id"}, {f->DBLookupComboBox3, "TipoTariffa_Id"}, {f->DBLookupComboBox1, "Personale_ID"}};
        for (const auto &[l, colonna] : altri) {
            // Cleared on each pass, so every lookup must mark the quote modified on its own.
            f->DatiModificati = false;
            l->setFocus();
            QTest::keyClick(l, Qt::Key_Delete);
            QVERIFY2(f->DatiModificati, colonna);
            // An emptied lookup may leave its column null or 0; either counts as empty.
            QVERIFY2(campoEditorPreventivo(colonna).isNull() || campoEditorPreventivo(colonna).asInteger() == 0, colonna);
            QCOMPARE(l->currentText(), QString());
        }
        // The customer was emptied above, so Indietro's save stops on the customer check and the
        // editor stays open.
        dialoghi().expectMessage("Attenzione manca il cliente del preventivo");
        f->spdIndietroClick();
        QVERIFY(f->isVisible());
    });
    // Quote 10 still has customer 2 stored, so neither the emptied lookups nor the failed save
    // wrote anything.
    QCOMPARE(valore("select Cliente_ID from PreventiTestata where ID = 10").toInt(), 2);
}

void TestEditorPreventivo::targaDaSequestro_data()
{
    // Seizure 1 has a release date and seizure 2 has none; 0 leaves the list with Indietro, and
    // the quote keeps its archivio plate and dates.
    QTest::addColumn<int>("sequestro"); // 0: the list closed without a choice
    QTest::addColumn<QString>("targa");
    QTest::addColumn<QString>("ingresso");
    QTest::addColumn<QString>("uscita");
    QTest::newRow("a released vehicle") << 1 << "ZX111AA" << "01/02/2026" << "05/03/2026";
    QTest::newRow("not released yet: no exit date") << 2 << "ZZ999ZZ" << "02/02/2026" << "";
    QTest::newRow("closed without a choice: nothing changes") << 0 << "AB123CD" << "08/03/2026" << "10/03/2026";
}

void TestEditorPreventivo::targaDaSequestro()
{
    QFETCH(int, sequestro);
    QFETCH(QString, targa);
    QFETCH(QString, ingresso);
    QFETCH(QString, uscita);
    // The seizures' grid is registered so the bank below can open it.
    fixture_pagine::registraGrigliaSequestri();
    // The bank from init is released before the new one is built, so only one exists at a time.
    g_banco.reset();
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmPreventivi", "frmClienti", "frmGrigliaSequestri"},
        archivio() + QStringList{"insert into Sequestri (Id, Numero, AutoTarga, Data, DataDissequestro) values "
                                 "(1, 31, 'ZX111AA', #2/1/2026#, #3/5/2026#), (2, 32, 'ZZ999ZZ', #2/2/2026#, null)"});
    auto *lista = qobject_cast<forms::ListForm *>(forms::Registro::istanza().voce("frmGrigliaSequestri")->corrente());
    QVERIFY(lista);
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        QVERIFY(f->btnSequestri->isEnabled());
        f->DatiModificati = false;
        // The seizures button opens the seizures' grid modally in choice mode; the row chosen is
        // the one TableSequestri points at.
        conModale([f] { f->btnSequestri->click(); }, [&](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(lista));
            QVERIFY(lista->ModalitaScelta);
            if (sequestro > 0) {
                QVERIFY(form_DB->TableSequestri->locate("Id", sequestro));
                lista->spdAvanti->click();
            } else {
                lista->spdIndietro->click();
            }
        });
        // The grid leaves choice mode whether a seizure was picked or not.
        QVERIFY(!lista->ModalitaScelta);
        QCOMPARE(f->DatiModificati, sequestro > 0);
        QCOMPARE(f->DBEdit7->text(), targa);
        // Only the first ten characters, the dd/mm/yyyy date, are compared; with no release date
        // the exit box is empty.
        QCOMPARE(f->DBEdit8->text().left(10), ingresso);
        QCOMPARE(f->DBEdit9->text().left(10), uscita);
    });
    // Only the values are copied: the seizure names no quote.
    QCOMPARE(valore("select count(*) from Sequestri where Preventivo_Id = 10").toInt(), 0);
}

void TestEditorPreventivo::calcolaGiorni_data()
{
    QTest::addColumn<QString>("ingresso");
    QTest::addColumn<QString>("uscita");
    // Inclusive day count in either direction, worked out as in the invoice editor; with either
    // date empty, the 99 set below stays.
    QTest::addColumn<int>("giorni"); // -1: unchanged
    QTest::newRow("3 to 5 March") << "03/03/2026" << "05/03/2026" << 3;
    QTest::newRow("the same day") << "03/03/2026" << "03/03/2026" << 1;
    QTest::newRow("dates swapped") << "05/03/2026" << "03/03/2026" << 3;
    QTest::newRow("across the year") << "30/12/2025" << "02/01/2026" << 4;
    QTest::newRow("no exit date") << "03/03/2026" << "" << -1;
    QTest::newRow("no entry date") << "" << "05/03/2026" << -1;
}

void TestEditorPreventivo::calcolaGiorni()
{
    QFETCH(QString, ingresso);
    QFETCH(QString, uscita);
    QFETCH(int, giorni);
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        form_DB->Table16->edit();
        // 99 is a value no row expects, so it shows whether Calcola wrote the days.
        campoEditorPreventivo("Giorni").setAsInteger(99);
        // Typed and not yet left: "Calcola" takes what the boxes show.
        scriviEditorPreventivo(f->DBEdit8, ingresso);
        scriviEditorPreventivo(f->DBEdit9, uscita);
        f->DatiModificati = false;
        // Cleared just before, so the flag shows whether Calcola itself marks the quote modified.
        f->Button1->click();
        QCOMPARE(campoEditorPreventivo("Giorni").asInteger(), giorni < 0 ? 99 : giorni);
        QCOMPARE(f->DatiModificati, giorni >= 0);
        QCOMPARE(f->DBEdit10->text(), QString::number(giorni < 0 ? 99 : giorni));
    });
}

void TestEditorPreventivo::paginaRighe_data()
{
    // Each row also sets the customer and the number typed; the message is the first one the rows
    // page's check gives.
    QTest::addColumn<bool>("nonSalvato"); // a header row never stored
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("messaggio"); // empty: the rows page opens
    QTest::newRow("header not stored") << true << 2 << "1" << "Attenzione: Prima di inserire le righe è necessario salvare la Testata!!!";
    QTest::newRow("no customer") << false << 0 << "1" << "Attenzione: Prima di inserire le righe è necessario salvare il Cliente!!!";
    // With both missing, the customer message comes, so the customer is checked before the number.
    QTest::newRow("no customer nor number") << false << 0 << ""
                                            << "Attenzione: Prima di inserire le righe è necessario salvare il Cliente!!!";
    QTest::newRow("no number") << false << 2 << ""
                               << "Attenzione: Prima di inserire le righe è necessario salvare il numero di Preventivo!!!";
    QTest::newRow("a customer just chosen") << false << 1 << "1" << "";
}

void TestEditorPreventivo::paginaRighe()
{
    QFETCH(bool, nonSalvato);
    QFETCH(int, cliente);
    QFETCH(QString, numero);
    QFETCH(QString, messaggio);
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        QWidget *pagina = f->PageControl1->widget(1);
        // The rows page's group (laid by the rows page; a stand-in while it has none).
        QWidget *gruppo = pagina->findChild<QWidget *>("GroupBox1");
        if (!gruppo) {
            gruppo = new QGroupBox(pagina);
            gruppo->setObjectName("GroupBox1");
        }
        // An appended row is a header never stored, which the rows page refuses before it looks at
        // the customer or the number.
        if (nonSalvato) {
            form_DB->Table16->append();
            campoEditorPreventivo("Numero").setAsInteger(9);
        } else {
            form_DB->Table16->edit();
        }
        if (cliente) campoEditorPreventivo("Cliente_ID").setAsInteger(cliente);
        else campoEditorPreventivo("Cliente_ID").clear();
        // The number is typed and not left, so the check reads the box; an empty text means no
        // number.
        scriviEditorPreventivo(f->DBEdit2, numero);
        if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
        // The page still changes to the rows page, but with a message its group is hidden so no
        // rows can be entered.
        f->PageControl1->setCurrentIndex(1);
        QCOMPARE(dialoghi().messages().size(), messaggio.isEmpty() ? 0 : 1);
        if (!messaggio.isEmpty()) QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di Avviso!!"));
        QCOMPARE(f->PageControl1->currentIndex(), 1);
        QCOMPARE(gruppo->isVisibleTo(pagina), messaggio.isEmpty());
        // Any change of page shows the group again.
        f->PageControl1->setCurrentIndex(0);
        // Going back to the header shows the group again, so a refusal does not last past the next
        // change of page.
        QVERIFY(gruppo->isVisibleTo(pagina));
    });
    // Changing page saved nothing.
    QCOMPARE(valore("select Cliente_ID from PreventiTestata where ID = 10").toInt(), 2);
    // Still the two archivio quotes: the appended row was never stored by changing page.
    QCOMPARE(valore("select count(*) from PreventiTestata").toInt(), 2);
}

void TestEditorPreventivo::fatturatoNonModifica()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        QVERIFY(!f->DBCheckBox1->isChecked());
        // Clicking "Fatturato" writes the field at once but does not mark the quote modified.
        QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
        QVERIFY(f->DBCheckBox1->isChecked());
        QVERIFY(campoEditorPreventivo("Fatturato").asBoolean());
        QVERIFY(!f->DatiModificati);
    });
}

void TestEditorPreventivo::coloriEOrdine()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        const QList<QWidget *> campi = {f->DBEdit2,  f->DBEdit3,  f->DBLookupComboBox2, f->DBLookupComboBox8, f->DBLookupComboBox3,
                                        f->DBEdit7,  f->DBEdit8,  f->DBEdit9,           f->DBEdit10,          f->DBEdit11,
                                        f->DBEdit12, f->DBLookupComboBox1, f->DBEdit5,  f->DBEdit4,           f->DBEdit1,
                                        f->DBEdit6};
        // Tab walks the fields in their order, then the seizure button (off here), "Fatturato"
        // and "Calcola"; every field is aqua while it has the focus and white once left.
        f->DBEdit2->setFocus();
        QStringList ordine;
        QWidget *prima = nullptr;
        // Two passes more than the fields, so Tab reaches "Fatturato" and "Calcola" after the last
        // field; the disabled seizure button is skipped.
        for (int i = 0; i < campi.size() + 2; ++i) {
            QWidget *w = QApplication::focusWidget();
            ordine << w->objectName();
            // Aqua is the colour (0, 255, 255).
            if (campi.contains(w)) QCOMPARE(w->palette().color(QPalette::Base), QColor(0, 255, 255));
            if (prima) QCOMPARE(prima->palette().color(QPalette::Base), QColor(Qt::white));
            // Only a field is remembered, so the white check on the next pass skips the checkbox
            // and the button, which do not change colour.
            prima = campi.contains(w) ? w : nullptr;
            QTest::keyClick(w, Qt::Key_Tab);
        }
        QStringList atteso;
        for (QWidget *w : campi) atteso << w->objectName();
        atteso << "DBCheckBox1" << "Button1";
        QCOMPARE(ordine, atteso);
        QVERIFY(!f->DatiModificati);
    });
}

void TestEditorPreventivo::stampaDiPreventivoModificato()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        // The number is emptied and Tab leaves the box, so the field is posted empty and the quote
        // is marked modified.
        scriviEditorPreventivo(f->DBEdit2, "");
        QTest::keyClick(f->DBEdit2, Qt::Key_Tab);
        QVERIFY(f->DatiModificati);
        // Printing stores the header first without the save's checks, so a quote with no number is
        // written before the print request.
        f->SpeedButton3->click();
        // Stored without the checks, and still marked modified for "Indietro".
        QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Numero is null").toInt(), 1);
        QVERIFY(f->DatiModificati);
        // The print code these tests expect from the quote editor; the request names a Preventivi
        // layout in TempStampa.
        QCOMPARE(CodiceStampa, 5);
        QCOMPARE(valore("select count(*) from TempStampa where NomeReport like '%Preventivi%.rpt'").toInt(), 1);
        dialoghi().expectMessage("Attenzione manca il numero di preventivo");
        f->spdIndietroClick();
        QVERIFY(f->isVisible());
        // A date typed wrong is said before anything is stored or printed.
        scriviEditorPreventivo(f->DBEdit2, "1");
        // 30/02/2026 is no real date, so the date check runs before the store and before the print
        // request.
        scriviEditorPreventivo(f->DBEdit3, "30/02/2026");
        g_banco->esegui("delete from TempStampa");
        dialoghi().expectMessage("Attenzione data non valida: 30/02/2026");
        f->SpeedButton3->click();
        QCOMPARE(valore("select count(*) from TempStampa").toInt(), 0);
        // The number typed back ("1") was not stored, because the date check stopped the print
        // before storing.
        QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Numero is null").toInt(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit3));
    });
}

void TestEditorPreventivo::stampaSenzaModificheNonSalva()
{
    suPreventivo(10, [&] {
        TfrmPreventivi *f = frmPreventivi;
        db::Query *q = form_DB->Table16;
        // A value in the header being edited that no edit of the user marked (a column no box
        // shows): the print of an unmodified quote leaves it unstored.
        QVERIFY(!f->DatiModificati);
        // The header may already be in edit from opening; edit is called only when it is not.
        if (!q->isEditing()) q->edit();
        // Storico has no box in the editor, so setting it leaves DatiModificati false.
        q->fieldByName("Storico").setValue(true);
        f->SpeedButton3->click();
        QCOMPARE(CodiceStampa, 5);
        QCOMPARE(valore("select count(*) from TempStampa where NomeReport like '%Preventivi%.rpt'").toInt(), 1);
        // The print went ahead, yet Storico was not stored, because an unmarked quote is printed
        // without a save.
        QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Storico <> 0").toInt(), 0);
        // Modified, it is stored first; refused, the user is told and nothing is printed.
        g_banco->esegui("delete from TempStampa");
        // From here, writes of type update on PreventiTestata fail with the given text, which the
        // user must see.
        testing_support::rifiutaScrittura(form_DB->Connessione, "PreventiTestata", "update", "preventivo rifiutato");
        f->DatiModificati = true;
        dialoghi().expectMessage("preventivo rifiutato");
        f->SpeedButton3->click();
        // With the store refused, no print request is written and Storico is still unstored.
        QCOMPARE(valore("select count(*) from TempStampa").toInt(), 0);
        QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10 and Storico <> 0").toInt(), 0);
    });
}

void TestEditorPreventivo::annullaNuovo()
{
    // Quote 11 as the list hands a new quote over: stored, marked modified, with "Annulla".
    suPreventivo(
        11,
        [&] {
            TfrmPreventivi *f = frmPreventivi;
            // Marked as modified, as a new quote handed over by the list is.
            f->DatiModificati = true;
            QVERIFY(f->spdAnnulla->isVisible());
            // Answered No: the editor stays open and quote 11 stays stored.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
            f->spdAnnulla->click();
            QVERIFY(f->isVisible());
            QCOMPARE(valore("select count(*) from PreventiTestata where ID = 11").toInt(), 1);
            scriviEditorPreventivo(f->DBEdit6, "da togliere");
            // Answered Yes: quote 11 is deleted and the editor closes with a notice whose caption
            // is checked below.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
            f->spdAnnulla->click();
            QVERIFY(!f->isVisible());
            QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
        },
        true);
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = 11").toInt(), 0);
    QCOMPARE(valore("select count(*) from PreventiTestata where ID = 10").toInt(), 1);
    QVERIFY(!frmPreventivi->DatiModificati);
    // The deletion leaves the editor unmarked and EliminaSenzaConferma false.
    QVERIFY(!EliminaSenzaConferma);
}

// ---------------------------------------------------------------- prints

namespace {

// The folder the PDFs are written to; it is removed in cleanupTestCase.
std::unique_ptr<QTemporaryDir> g_esportazione;

// The print program that the layout files are read from.
std::unique_ptr<ProgrammaDiStampa> g_programma;

} // namespace

// Runs once for the class, so every row of modelli prints quote 20 from the same bank and folder.
void TestStampaPreventivo::initTestCase()
{
    // Quote 7 of customer 1 with its seizure, two rows at 22% (discount 10) and at 5.5%, and its
    // totals: 90 + 19.80 and 20 + 1.10.
    QStringList sql = archivio();
    // Row 1 is 100 less 10% = 90 plus 22% VAT = 109.80; row 2 is 2 × 10 = 20 plus 5.5% = 21.10;
    // their sums give 110, 20.9 and 130.9 in the header.
    sql << "insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Cliente, Storico, Targa1, DataIngressoVeicolo, "
           "DataUscitaVeicolo, Giorni, ProcPen, Gip, TotImponibile, TotImposta, TotalePreventivo) values (20, 7, #3/10/2026#, 1, "
           "'Autofficina Rossi di Mario Rossi', false, 'AB123CD', #3/8/2026#, #3/10/2026#, 3, 'RG 45/2026', 'Dott. Gialli', 110, "
           "20.9, 130.9)"
        << "insert into Sequestri (Id, Numero, Preventivo_Id, AutoTarga, AutoModello, Proprietario) values "
           "(30, 1, 20, 'AB123CD', 'Fiat Panda', 'Sig. Neri')"
        << "insert into PreventiRighe (Prev_ID, NumeroRiga, TipoRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
           "Iva_ID, TotaleImponibile, ValoreTotale) values "
           "(20, 1, 'N', 'TR1', 'Traino autostradale', 1, 100, 10, 22, 1, 90, 109.8), "
           "(20, 2, 'A', '00000', 'Custodia giornaliera', 2, 10, 0, 5.5, 2, 20, 21.1)";
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmPreventivi"}, sql);
    g_programma = std::make_unique<ProgrammaDiStampa>(QStringList{"Preventivi*.rpt"});
    g_esportazione = std::make_unique<QTemporaryDir>();
}

// The print program and folder go first, then the dialog state is read before the bank is dropped,
// so a failing QVERIFY cannot skip the reset.
void TestStampaPreventivo::cleanupTestCase()
{
    g_programma.reset();
    g_esportazione.reset();
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestStampaPreventivo::modelli_data()
{
    // The two options pick the layout: without prices it is Preventivi2 whichever rows are chosen,
    // and with prices the net rows use PreventiviNoRigaIva.
    QTest::addColumn<bool>("prezzo");    // opzioni.PrezzoPreventivo
    QTest::addColumn<bool>("rigaIvato"); // opzioni.DocumentiRigaIvato
    QTest::addColumn<QString>("modello");
    QTest::addColumn<QStringList>("righe");  // what the rows show besides code and description
    QTest::addColumn<QStringList>("assenti"); // what the layout must not show
    // The unit price of row 1, printed only by the layouts with prices.
    const QStringList prezzi = {"100,00"};
    QTest::newRow("prices, rows with VAT") << true << true << "Preventivi" << (prezzi + QStringList{"109,80", "21,10"}) << QStringList{};
    // Net rows show 90,00 and 20,00 where the rows with VAT show 109,80 and 21,10.
    QTest::newRow("prices, net rows") << true << false << "PreventiviNoRigaIva" << (prezzi + QStringList{"90,00", "20,00"})
                                      << QStringList{"109,80", "21,10"};
    QTest::newRow("no prices") << false << true << "Preventivi2" << QStringList{} << QStringList{"100,00", "109,80", "21,10"};
    QTest::newRow("no prices, net rows") << false << false << "Preventivi2" << QStringList{} << QStringList{"100,00", "109,80"};
}

void TestStampaPreventivo::modelli()
{
    QFETCH(bool, prezzo);
    QFETCH(bool, rigaIvato);
    QFETCH(QString, modello);
    QFETCH(QStringList, righe);
    QFETCH(QStringList, assenti);
    g_banco->esegui(QString("update opzioni set PrezzoPreventivo = %1, DocumentiRigaIvato = %2")
                        .arg(prezzo ? "true" : "false", rigaIvato ? "true" : "false"));
    // The options table is reread so the editor sees the values just stored.
    form_DB->TableOpzioni->requery();
    const QString file = QDir(g_esportazione->path()).filePath(modello + ".pdf");
    suPreventivo(20, [&] {
        // EsportaStampa and FileEsportazioneStampa send the print to this PDF file, and the flag
        // is turned off again before the editor closes.
        EsportaStampa = true;
        FileEsportazioneStampa = file;
        frmPreventivi->SpeedButton3->click();
        EsportaStampa = false;
    });
    QCOMPARE(CodiceStampa, 5);
    // The print request stored for this computer names the portrait and landscape layouts the
    // print chose.
    const stampa::Request richiesta = stampa::readRequest(form_DB->Connessione, NomeComputerLocale);
    QCOMPARE(QFileInfo(richiesta.report).fileName(), modello + ".rpt");
    // "Lan" goes before a trailing 2 and otherwise at the end: Preventivi2 gives
    // PreventiviLan2.rpt, while Preventivi gives PreventiviLan.rpt.
    QCOMPARE(QFileInfo(richiesta.reportLandscape).fileName(), QString(modello).insert(modello.endsWith('2') ? modello.size() - 1 : modello.size(), "Lan") + ".rpt");

    // The landscape layout, rendered from the same request.
    const QString orizzontale = QDir(g_esportazione->path()).filePath(modello + "Lan.pdf");
    // Loading, finding and reading can throw ReportError; it is caught so the test fails with its
    // message.
    try {
        // The landscape layout is found by name in the print program's folder and rendered with
        // the data of the same stored request.
        const stampa::Template t = stampa::loadTemplate(stampa::findTemplate(richiesta.reportLandscape, g_programma->cartella.path()));
        QString errore;
        QVERIFY2(stampa::writePdf(t, stampa::fetchData(form_DB->Connessione, richiesta), orizzontale, &errore), qPrintable(errore));
    } catch (const stampa::ReportError &e) {
        QFAIL(qPrintable(e.message()));
    }

    // Text both layouts must show: header, customer and address, the seizure's vehicle and owner,
    // entry date, procedure data, row descriptions, the row 1 code and the totals with a decimal
    // comma.
    const QStringList comuni = {"Preventivo n. 7 del 10/03/2026", "Autofficina Rossi di Mario Rossi", "Via Roma 5", "Milano",
                                "AB123CD", "Fiat Panda", "Sig. Neri", "08/03/2026", "RG 45/2026", "Dott. Gialli",
                                "Traino autostradale", "Custodia giornaliera", "TR1", "110,00", "20,90", "130,90"};
    // The portrait PDF from the editor and the landscape PDF made above are checked against the
    // same lists.
    for (const QString &pdf : {file, orizzontale}) {
        const QString testo = testoPdf(pdf);
        for (const QString &atteso : comuni + righe) QVERIFY2(testo.contains(atteso), qPrintable(pdf + ": " + atteso + " in:\n" + testo));
        for (const QString &assente : assenti) QVERIFY2(!testo.contains(assente), qPrintable(pdf + ": " + assente + " in:\n" + testo));
        // The rows in their order.
        QVERIFY(testo.indexOf("Traino autostradale") < testo.indexOf("Custodia giornaliera"));
    }
}

#include "moc_tst_editorpreventivo.cpp"
