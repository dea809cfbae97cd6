/*
 * Drives the supplier screens through their widgets and checks the outcome in the database. The
 * screens covered are the list, the search filters, picking from another form, the detail editor,
 * e-mail and invoice payment. Each test starts with `avvia()` and ends with `chiudi()`. Most tests
 * load the same four suppliers with `archivioFornitori`, then open the list or the detail as a
 * modal. `conModale` takes two callbacks: the first opens the dialog, the second acts on it while
 * it is shown. Assertions read the shared `form_DB` tables or query the database directly, so they
 * check both the visible filter and what was stored.
 */
#include "tst_fornitori.h"

#include "Ambiente.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "mail/Email.h"
#include "masterdata/Fornitori.h"
#include "masterdata/FornitoriDett.h"
#include "accounting/PagaFatture.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace ambiente;

namespace {

// Suppliers of several towns and categories, one withdrawn, and documents of the first.
void archivioFornitori()
{
    // Categories 4 and 5 are referenced by the suppliers below and by the category combo in
    // `ricerca`.
    esegui("insert into FornitorCategoria (ID, Descrizione) values (4, 'Ricambi'), (5, 'Gomme')");
    // Supplier 201 shares its VAT number with 202 and 204, so another supplier that takes that
    // number finds two others; 204 counts even though it is withdrawn. 202 has an empty e-mail and
    // 204 is withdrawn, which the e-mail and picking tests rely on.
    esegui("insert into Fornitor (Id, Fornitore, Comune, Cellulare, Provincia, Note, Categoria_ID, Email, Annullato, IdPaese, "
           "Iva) values "
           "(201, 'Rossi Ricambi', 'Roma', '333111', 'RM', 'marmitte', 4, 'rossi@example.it', False, 'IT', '01234567897'), "
           "(202, 'O''Brien Gomme', 'Rovigo', '347222', 'RO', 'gomme', 5, '', False, 'IT', '01234567897'), "
           "(203, 'Rosa Trasporti', 'Milano', '333999', 'MI', 'martedì', 4, 'rosa@example.it', False, 'IT', null), "
           "(204, 'Zeta Annullato', 'Como', '', 'CO', '', 4, 'zeta@example.it', True, 'IT', '01234567897')");
    // Requeries the shared tables so the forms see the rows just inserted.
    form_DB->Table9->requery();
    form_DB->TableCategorieFornitori->requery();
}

// Names of every record in the supplier table under its current filter, in table order, read by
// column index.
QStringList nomiMostratiFornitore()
{
    QStringList r;
    db::Query *q = form_DB->Table9;
    const int col = q->fieldIndex("Fornitore");
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, col).toString();
    return r;
}

// Tests type into the window with key events, so it must be the active one first.
void attivaFornitore(QWidget *w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
}

// Opens the detail on supplier `id` and runs `azione` in it.
void dettaglioFornitore(qint64 id, const std::function<void()> &azione)
{
    // Clears any filter so that `locate` can reach any supplier, withdrawn ones included.
    form_DB->Table9->setFilter(QString());
    QVERIFY(form_DB->Table9->locate("Id", id));
    // `spdAvantiClick` opens the detail as a modal on the current supplier. The checks run inside
    // the modal, so `azione` must close the detail itself, usually with `spdIndietro`.
    conModale([] { Fornitori->spdAvantiClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmFornitDett));
                  attivaFornitore(w);
                  azione();
              });
}

// Names stored on the documents of one supplier, in ID order, read straight from the database
// rather than through the form tables.
QStringList nomiDocumenti(qint64 fornitore)
{
    QStringList r;
    db::Query q(&form_DB->Connessione);
    q.setSql("select Fornitore from fattura where Fornitore_ID = :f order by ID");
    q.bind(":f", fornitore);
    q.open();
    for (q.first(); !q.eof(); q.next()) r << q.field(0).asString();
    return r;
}

} // namespace

void TestFornitori::init() { avvia(); }
void TestFornitori::cleanup() { chiudi(); }

void TestFornitori::menuElenco()
{
    archivioFornitori();
    QToolButton *pulsante = Form1->menuButton(TForm1::tabArchivio, "Fornitori");
    QVERIFY(pulsante && pulsante->isEnabled());
    // The filter is set before opening, so the count of 4 inside proves that opening the list
    // drops it.
    form_DB->Table9->setFilter("Fornitore like 'Rossi*'");
    conModale([pulsante] { pulsante->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Fornitori));
                  QVERIFY(Fornitori->isMaximized());
                  QCOMPARE(Fornitori->windowTitle(), QString("Fornitori"));
                  QCOMPARE(QString(Fornitori->metaObject()->className()), QString("TFornitori"));
                  QCOMPARE(didascalie(Fornitori->ToolBar2, true),
                           QStringList({"Aiuto", "Ricarica", "Importa Vcard", "Esporta Vcard", "Copia Email", "Invia Email",
                                        "Indietro", "Elimina", "Aggiungi", "Avanti"}));
                  // The reset shows every supplier, withdrawn ones included.
                  QCOMPARE(form_DB->Table9->recordCount(), 4);
                  QCOMPARE(Fornitori->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("Fornitore"));
                  QVERIFY(form_DB->Table9->locate("Id", 203));
                  // The first confirmation is answered No and the row must remain; the second is
                  // answered Yes and it must be gone.
                  dialoghi().expectMessage("Sei sicuro di voler eliminare il Fornitore?", QMessageBox::No);
                  Fornitori->spdElimina->click();
                  QCOMPARE(valore("select count(*) from Fornitor where Id = 203").toInt(), 1);
                  dialoghi().expectMessage("Sei sicuro di voler eliminare il Fornitore?", QMessageBox::Yes);
                  Fornitori->spdElimina->click();
                  QCOMPARE(valore("select count(*) from Fornitor where Id = 203").toInt(), 0);
                  Fornitori->spdIndietro->click();
              });
    // Other forms see only the suppliers not withdrawn.
    QCOMPARE(form_DB->Table9->filter(), QString("Annullato = 0"));
}

void TestFornitori::ricerca()
{
    archivioFornitori();
    // Resets the search fields so state from earlier actions cannot leak into the filter.
    Fornitori->BitBtn3Click();
    conModale([] { Fornitori->exec(); },
              [](QWidget *w) {
                  attivaFornitore(w);
                  db::Query *q = form_DB->Table9;
                  QTest::keyClicks(Fornitori->Edit2, "Ro");
                  Fornitori->Edit1->setFocus();
                  QTest::keyClicks(Fornitori->Edit1, "ros");
                  // Typing alone leaves all four rows; the filter is applied only on Enter or
                  // `Filtra`.
                  QCOMPARE(q->recordCount(), 4); // nothing filters before "cerca" or Enter
                  QTest::keyClick(Fornitori->Edit1, Qt::Key_Return);
                  // Name and town conditions are joined with `and`, each matching the start of the
                  // field. Of the four suppliers, only Rossi Ricambi (Roma) matches both: O'Brien
                  // is in Rovigo but its name does not start with "ros", and Rosa is in Milano.
                  QCOMPARE(q->filter(), QString("Fornitore like 'ros*' and Comune like 'Ro*'"));
                  QCOMPARE(nomiMostratiFornitore(), QStringList({"Rossi Ricambi"}));
                  // Enter in the name field moves focus to the town field.
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Fornitori->Edit2));
                  // With a category too: the example of the filter.
                  Fornitori->cboCategorie->setCurrentIndex(Fornitori->cboCategorie->findText("Ricambi"));
                  // Choosing a category appends its id, not its description: "Ricambi" becomes
                  // `Categoria_ID = 4`.
                  QCOMPARE(q->filter(), QString("Fornitore like 'ros*' and Comune like 'Ro*' and Categoria_ID = 4"));
                  Fornitori->BitBtn3->click();
                  // `BitBtn3` clears the filter and the category box.
                  QCOMPARE(q->filter(), QString());
                  QCOMPARE(Fornitori->cboCategorie->currentText(), QString());
                  // The apostrophe doubled inside the condition.
                  Fornitori->Edit1->setText("o'b");
                  Fornitori->Filtra->click();
                  // The apostrophe is doubled inside the quoted literal, so "o'b" matches O'Brien
                  // Gomme.
                  QCOMPARE(q->filter(), QString("Fornitore like 'o''b*'"));
                  QCOMPARE(nomiMostratiFornitore(), QStringList({"O'Brien Gomme"}));
                  // "*" adds nothing; notes are searched by their start.
                  Fornitori->Edit1->setText("*");
                  Fornitori->Edit5->setText("mar");
                  Fornitori->Filtra->click();
                  // A lone "*" for the name adds no condition. The notes "marmitte" (201) and
                  // "martedì" (203) both start with "mar".
                  QCOMPARE(q->filter(), QString("Note like 'mar*'"));
                  // The expected order is alphabetical by name: Rosa before Rossi.
                  QCOMPARE(nomiMostratiFornitore(), QStringList({"Rosa Trasporti", "Rossi Ricambi"}));
                  // Backspace in the category box empties it and filters without it.
                  Fornitori->cboCategorie->setEditText("Gomme");
                  // Editing the category text filters at once. No supplier has category 5 and a
                  // note starting with "mar", so the list is empty.
                  QCOMPARE(q->filter(), QString("Note like 'mar*' and Categoria_ID = 5"));
                  QVERIFY(nomiMostratiFornitore().isEmpty());
                  Fornitori->cboCategorie->setFocus();
                  QTest::keyClick(Fornitori->cboCategorie, Qt::Key_Backspace);
                  QCOMPARE(Fornitori->cboCategorie->currentText(), QString());
                  QCOMPARE(q->filter(), QString("Note like 'mar*'"));
                  // A category typed that no description matches adds nothing.
                  Fornitori->cboCategorie->setEditText("Gom");
                  // "Gom" is only the start of "Gomme" and matches no description exactly, so no
                  // category condition is added.
                  QCOMPARE(q->filter(), QString("Note like 'mar*'"));
                  Fornitori->spdIndietro->click();
              });
}

void TestFornitori::sceltaDaAltroForm()
{
    archivioFornitori();
    std::optional<qint64> scelto;
    // `scegli` shows the list restricted to the given condition and returns the chosen id, or
    // nothing.
    conModale([&] { scelto = Fornitori->scegli("Annullato = 0"); },
              [](QWidget *) {
                  // Three rows remain, because 204 is withdrawn.
                  QCOMPARE(form_DB->Table9->recordCount(), 3);
                  // While picking, the import, export, e-mail, delete and insert buttons are all
                  // disabled; after the pick they are enabled again.
                  for (QToolButton *b : {Fornitori->btImportaVCard, Fornitori->btEsportaVCard, Fornitori->spdCopyEmail,
                                         Fornitori->spdEmail, Fornitori->spdElimina, Fornitori->spdInserisci})
                      QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
                  QVERIFY(form_DB->Table9->locate("Id", 202));
                  Fornitori->spdAvanti->click();
              });
    QCOMPARE(scelto.value_or(0), 202);
    QVERIFY(Fornitori->spdEmail->isEnabled());
    QVERIFY(Fornitori->btImportaVCard->isEnabled());
    // Once the pick is done the restriction is removed from the shared table.
    QCOMPARE(form_DB->Table9->filter(), QString());
    // With a condition no row meets, pressing `spdAvanti` on the empty list returns no id.
    conModale([&] { scelto = Fornitori->scegli("Annullato = 0 and Id = 999"); },
              [](QWidget *) { Fornitori->spdAvanti->click(); });
    QVERIFY(!scelto);
}

void TestFornitori::aggiungiEAnnulla()
{
    archivioFornitori();
    // A name filter is set first so the test can check that inserting clears it.
    Fornitori->Edit1->setText("Rossi");
    Fornitori->FiltraClick();
    const int prima = valore("select count(*) from Fornitor").toInt();
    conModale([] { Fornitori->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmFornitDett));
                  attivaFornitore(w);
                  QCOMPARE(Fornitori->Edit1->text(), QString());
                  QCOMPARE(form_DB->Table9->filter(), QString());
                  // The new row is written as soon as the detail opens, with country `IT`, which
                  // is why cancelling must delete it.
                  QCOMPARE(valore("select count(*) from Fornitor").toInt(), prima + 1);
                  QCOMPARE(valore("select IdPaese from Fornitor where Id = (select max(Id) from Fornitor)").toString(), QString("IT"));
                  QVERIFY(frmFornitDett->spdAnnulla->isVisible());
                  QVERIFY(frmFornitDett->DatiModificati);
                  // No name: "Indietro" stays.
                  dialoghi().expectMessage("Attenzione manca la denominazione del fornitore");
                  frmFornitDett->spdIndietro->click();
                  QVERIFY(frmFornitDett->isVisible());
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(frmFornitDett->DBEdit1));
                  QTest::keyClicks(frmFornitDett->DBEdit1, "Mai Salvato");
                  QVERIFY(frmFornitDett->NomeFornitoreModificato);
                  // Answering No to the cancel prompt keeps the detail open; answering Yes closes
                  // it.
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::No);
                  frmFornitDett->spdAnnulla->click();
                  QVERIFY(frmFornitDett->isVisible());
                  dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
                  frmFornitDett->spdAnnulla->click();
              });
    QVERIFY(!frmFornitDett->isVisible());
    QVERIFY(!frmFornitDett->spdAnnulla->isVisible());
    // After the cancel the inserted row is gone, the cancel button is hidden again and the
    // name-changed flag is reset.
    QCOMPARE(valore("select count(*) from Fornitor").toInt(), prima);
    QVERIFY(!frmFornitDett->NomeFornitoreModificato);
}

void TestFornitori::nomeRichiesto_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("salvato");
    // Only an empty name is refused: a single blank is saved as it is, and an apostrophe in the
    // name is also saved.
    QTest::newRow("vuoto") << "" << false;
    QTest::newRow("un blank") << " " << true;
    QTest::newRow("con apostrofo") << "D'Angelo Srl" << true;
}

void TestFornitori::nomeRichiesto()
{
    QFETCH(QString, nome);
    QFETCH(bool, salvato);
    archivioFornitori();
    dettaglioFornitore(203, [&] {
        auto *d = frmFornitDett;
        d->DBEdit1->setFocus();
        // Selecting all and pressing Delete empties the field through key events, as a user would.
        d->DBEdit1->selectAll();
        QTest::keyClick(d->DBEdit1, Qt::Key_Delete);
        QTest::keyClicks(d->DBEdit1, nome);
        if (!salvato) dialoghi().expectMessage("Attenzione manca la denominazione del fornitore");
        d->spdIndietro->click();
        QCOMPARE(d->isVisible(), !salvato);
        // `SalvataggioFallito` follows the outcome: it is set only when the save is refused.
        QCOMPARE(d->SalvataggioFallito, !salvato);
        if (d->isVisible()) {
            // When the save is refused, typing "Rosa" into the emptied field and leaving again
            // must succeed; the final check expects "Rosa" in that case.
            QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
            QTest::keyClicks(d->DBEdit1, "Rosa");
            d->spdIndietro->click();
        }
    });
    QCOMPARE(valore("select Fornitore from Fornitor where Id = 203").toString(), salvato ? nome : QString("Rosa"));
}

void TestFornitori::salvaNome()
{
    archivioFornitori();
    // Documents 10, 11 and 12 belong to 201; 11 is historical and 12 is a credit note. Document 13
    // belongs to 202 and must stay unchanged.
    esegui("insert into fattura (ID, Fornitore_ID, Fornitore, Num, Storico, Carico, FattNota) values "
           "(10, 201, 'Rossi Ricambi', 1, False, True, False), (11, 201, 'Rossi Ricambi', 5, True, True, False), "
           "(12, 201, 'Rossi Ricambi', 6, False, True, True), (13, 202, 'O''Brien Gomme', 2, False, True, False)");
    // Only the telephone: the documents keep their name.
    esegui("update fattura set Fornitore = 'a mano' where ID = 10");
    dettaglioFornitore(201, [] {
        auto *d = frmFornitDett;
        QCOMPARE(d->windowTitle(), QString("Fornitori"));
        auto *telefono = d->findChild<ui::DBEdit *>("DBEdit13");
        telefono->setFocus();
        QTest::keyClicks(telefono, "011");
        d->spdIndietro->click();
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(valore("select Telefono from Fornitor where Id = 201").toString(), QString("011"));
    // Changing only the telephone leaves the document names as they were.
    QCOMPARE(nomiDocumenti(201).first(), QString("a mano"));
    // The name: every document of the supplier, history and credit notes included.
    dettaglioFornitore(201, [] {
        auto *d = frmFornitDett;
        d->DBEdit1->setFocus();
        // Moves the cursor to the end so the typed text is appended to the existing name.
        d->DBEdit1->end(false);
        QTest::keyClicks(d->DBEdit1, " d'Italia");
        d->spdIndietro->click();
        QVERIFY(!d->isVisible());
    });
    const QString nuovo = "Rossi Ricambi d'Italia";
    // Changing the name rewrites all three of 201's documents, including the hand-edited,
    // historical and credit-note ones.
    QCOMPARE(nomiDocumenti(201), QStringList({nuovo, nuovo, nuovo}));
    QCOMPARE(nomiDocumenti(202), QStringList({"O'Brien Gomme"}));
    // The name-changed flag is cleared after the save.
    QVERIFY(!frmFornitDett->NomeFornitoreModificato);
}

void TestFornitori::partitaIvaECodiceFiscale_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("messaggio");
    // 01234567890 is expected to be refused as invalid. 01234567897 is already held by 202 and
    // 204, so the message reports two other records. 12345678903 belongs to no one, and no message
    // is expected.
    QTest::newRow("iva non valida") << "DBEdit9" << "01234567890"
                                    << "Attenzione la partita Iva appena inserita non è valida!!!";
    QTest::newRow("iva di altri due")
        << "DBEdit9" << "01234567897" << "Attenzione la partita Iva 01234567897 è già presente in altri 2 Record.";
    QTest::newRow("iva di nessuno") << "DBEdit9" << "12345678903" << "";
    // 202 is given this tax code by the test, so entering it on 201 finds one other record; the
    // apostrophe must not break the lookup.
    QTest::newRow("codice fiscale con apostrofo")
        << "DBEdit10" << "L'AQUILA1" << "Attenzione il Codice fiscale L'AQUILA1 è già presente in altri 1 Record.";
    QTest::newRow("codice fiscale di nessuno") << "DBEdit10" << "NESSUNO" << "";
}

void TestFornitori::partitaIvaECodiceFiscale()
{
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, messaggio);
    // Keeps the typed value for the final check; the column name is derived from `campo` later.
    const QString scritto = valore;
    archivioFornitori();
    esegui("update Fornitor set CodFiscale = 'L''AQUILA1' where Id = 202");
    form_DB->Table9->requery();
    dettaglioFornitore(201, [&] {
        auto *d = frmFornitDett;
        auto *edit = d->findChild<ui::DBEdit *>(campo);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, valore);
        if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
        // Counts the messages before Tab, so the check after it sees exactly one new message, or
        // none when no message is expected.
        const int prima = dialoghi().messages().size();
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(dialoghi().messages().size(), prima + (messaggio.isEmpty() ? 0 : 1));
        // Duplicates come with a caption about a supplier already in the archive. The invalid VAT
        // message is only checked by its text.
        if (!messaggio.isEmpty() && !messaggio.contains("non è valida"))
            QCOMPARE(dialoghi().messages().last().caption,
                     QString("Attenzione si è caricato un fornitore già presente in archivio"));
        // A warning only: the value is saved.
        d->spdIndietro->click();
        QVERIFY(!d->isVisible());
    });
    const QString colonna = campo == "DBEdit9" ? "Iva" : "CodFiscale";
    // The `valore` parameter hides the helper function of the same name, hence the namespace
    // qualifier. The value typed is saved in every case, warning or not.
    QCOMPARE(ambiente::valore("select " + colonna + " from Fornitor where Id = 201").toString(), scritto);
}

void TestFornitori::comuneECap()
{
    archivioFornitori();
    // A town with exactly one postcode and an apostrophe in its name, together with its address
    // row.
    esegui("insert into Comuni (ID, Comune, Provincia, Cap) values (900011, 'Borgo D''Oro', 'RM', '00060')");
    esegui("insert into Indirizzi (Comune_ID, Cap, Frazione) values (900011, '00060', '')");
    form_DB->Table8->requery();
    dettaglioFornitore(201, [] {
        auto *d = frmFornitDett;
        const int i = d->DBLookupComboBox3->findText("Borgo D'Oro");
        QVERIFY(i >= 0);
        d->DBLookupComboBox3->setCurrentIndex(i);
        // `setCurrentIndex` alone does not emit `activated`, so the signal is sent by hand to run
        // the form's handler, which copies the town id and province into the supplier.
        Q_EMIT d->DBLookupComboBox3->activated(i);
        QCOMPARE(form_DB->Table9->fieldByName("Comune_id").asLargeInt(), 900011);
        QCOMPARE(form_DB->Table9->fieldByName("Provincia").asString(), QString("RM"));
        // Puts a dummy postcode in place so the check below proves the button overwrote it.
        form_DB->Table9->fieldByName("Cap").setAsString("x");
        // One postcode: filled without the finder, apostrophe in the town's name and all.
        d->SpeedButton23->click();
        QCOMPARE(form_DB->Table9->fieldByName("Cap").asString(), QString("00060"));
        // Backspace empties town, postcode, province and town id together.
        d->DBLookupComboBox3->setFocus();
        QTest::keyClick(d->DBLookupComboBox3, Qt::Key_Backspace);
        for (const char *c : {"Comune", "Cap", "Provincia", "Comune_id"})
            QVERIFY2(form_DB->Table9->fieldByName(c).isNull(), c);
        // With no town chosen, the postcode button shows this message instead of filling anything.
        dialoghi().expectMessage("Prima devi selezionare la Città !");
        d->SpeedButton23->click();
        QVERIFY(d->DatiModificati);
        d->spdIndietro->click();
        QVERIFY(!d->isVisible());
    });
    // The emptied town is what gets saved.
    QVERIFY(valore("select Comune from Fornitor where Id = 201").isNull());
}

void TestFornitori::email()
{
    archivioFornitori();
    Fornitori->BitBtn3Click();
    conModale([] { Fornitori->exec(); },
              [](QWidget *) {
                  // With no rows selected, copying e-mails is refused with an error caption.
                  dialoghi().expectMessage("Attenzione devi selezionare i contatti da copiare le email");
                  Fornitori->spdCopyEmail->click();
                  QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
                  db::Query *q = form_DB->Table9;
                  // Selects 201, 202 and 204. 202 has an empty e-mail and withdrawn 204 still
                  // counts, so two recipients are expected.
                  for (qint64 id : {201, 202, 204}) {
                      QVERIFY(q->locate("Id", id));
                      q->setRowSelected(q->currentIndex(), true);
                  }
                  QStringList destinatari;
                  conModale([] { Fornitori->spdEmail->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmEmail));
                                for (int i = 0; i < frmEmail->txtDestinatario->count(); ++i)
                                    destinatari << frmEmail->txtDestinatario->item(i)->text();
                                frmEmail->reject();
                            });
                  // Sorted before comparing, since the order the recipients are listed in is not
                  // what is being tested.
                  destinatari.sort();
                  QCOMPARE(destinatari, QStringList({"rossi@example.it", "zeta@example.it"}));
                  QString copiati;
                  conModale([] { Fornitori->spdCopyEmail->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmIndirizziEmail));
                                copiati = frmIndirizziEmail->RichEdit1->toPlainText();
                                frmIndirizziEmail->reject();
                            });
                  // The copied text holds two addresses separated by a comma and a space.
                  QCOMPARE(copiati.count("@"), 2);
                  QVERIFY(copiati.contains("rossi@example.it, "));
                  Fornitori->spdIndietro->click();
              });
}

// "Paga fatture" opens the payment of the supplier's purchase-invoice instalments; credit notes
// and sales documents are not offered, and a supplier without any gets the notice.
void TestFornitori::pagaFatture()
{
    archivioFornitori();
    // Invoice 10 is a purchase invoice; 12 is a credit note (`FattNota`). Each has one unpaid
    // instalment.
    esegui("insert into fattura (ID, Fornitore_ID, Num, Carico, FattNota) values (10, 201, 1, True, False), "
           "(12, 201, 2, True, True)");
    esegui("insert into FatturaScadenze (Id, Fattura_ID, Fornitore_id, Tipo, Importo, Pagato) values "
           "(31, 10, 201, 'C', 90.25, False), (32, 12, 201, 'B', 15, False)");
    dettaglioFornitore(201, [] {
        auto *d = frmFornitDett;
        QVERIFY(d->btnAssegnoFornitori->isEnabled());
        conModale([d] { d->btnAssegnoFornitori->click(); },
                  [](QWidget *w) {
                      QCOMPARE(w, frmPagaFatture);
                      // Only instalment 31, from invoice 10, is offered, so the total is its
                      // 90.25, shown with a decimal comma.
                      QCOMPARE(form_DB->TableScadenzeCumulative->recordCount(), 1);
                      QCOMPARE(form_DB->TableScadenzeCumulative->fieldByName("Id").asLargeInt(), 31);
                      QCOMPARE(frmPagaFatture->lblTotaleFatture->text(), QString("90,25"));
                      frmPagaFatture->spdIndietro->click();
                  });
        d->spdIndietro->click();
    });
    dettaglioFornitore(202, [] {
        // Supplier 202 has no unpaid instalments, so the button only shows this notice and opens
        // nothing.
        dialoghi().expectMessage("Non sono presenti scadenze non pagate");
        frmFornitDett->btnAssegnoFornitori->click();
        frmFornitDett->spdIndietro->click();
    });
}

void TestFornitori::comuniOmonimi()
{
    // Two towns named Castro: the pick stores the one picked, and "Modifica il comune" opens
    // that one, found by its id.
    archivioFornitori();
    // The test data must already hold a Castro in both provinces; the id check below fails
    // otherwise.
    for (const QString &provincia : {QStringLiteral("LE"), QStringLiteral("BG")}) {
        const qint64 id = valore("select ID from Comuni where Comune = 'Castro' and Provincia = '" + provincia + "'").toLongLong();
        QVERIFY(id > 0);
        dettaglioFornitore(201, [&] {
            auto *d = frmFornitDett;
            // The pick must store the id and province of the chosen Castro, not of its namesake.
            QVERIFY(scegliComune(d->DBLookupComboBox3, "Castro", provincia));
            QCOMPARE(form_DB->Table9->fieldByName("Comune_id").asLargeInt(), id);
            QCOMPARE(form_DB->Table9->fieldByName("Provincia").asString(), provincia);
            d->spdIndietro->click();
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(valore("select Provincia from Fornitor where Id = 201").toString(), provincia);
        QCOMPARE(valore("select Comune_id from Fornitor where Id = 201").toLongLong(), id);
        // The list of towns stands elsewhere before the button is pressed.
        QVERIFY(form_DB->Table8->locate("Comune", "Roma"));
        dettaglioFornitore(201, [&] {
            conModale([] { frmFornitDett->SpeedButton8->click(); },
                      [&](QWidget *w) {
                          QCOMPARE(form_DB->Table8->fieldByName("ID").asLargeInt(), id);
                          QCOMPARE(form_DB->Table8->fieldByName("Provincia").asString(), provincia);
                          // Closes the town editor without changes, then leaves the detail.
                          w->close();
                      });
            frmFornitDett->spdIndietro->click();
        });
    }
}

#include "moc_tst_fornitori.cpp"
