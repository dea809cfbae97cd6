/*
 * Qt Test cases that drive the tariff list form (Form2), its detail form (Form3), the customer
 * detail dialog and the price-change dialog, all against seeded database rows. Before each test,
 * init resets the globals ListinoDaMenu, FiltroTariffe and TariffeScelte and builds a fresh
 * g_banco with the named forms and seed SQL; cleanup tears it down and fails if dialoghi() was
 * left unclean. Tests type into widgets through key events and open modal forms with conModale,
 * whose second lambda runs while the modal widget it receives is open. Expected message boxes are
 * queued with dialoghi().expectMessage before the action that raises them, and results are read
 * back with valore or through form_DB->Table1.
 */
#include "tst_tariffe.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/ClientiDett.h"
#include "masterdata/Tariffe.h"
#include "masterdata/TariffeCambiaPrezzi.h"
#include "masterdata/TariffeDett.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Caption expected on warning boxes, compared with the caption of the last message dialoghi()
// recorded.
const QString kAvviso = QStringLiteral("Messaggio di avviso");
// Caption expected on the detail form's validation errors in controlliDettaglio.
const QString kErroreTariffa = QStringLiteral("Messaggio di errore");

// Clears the box the way a user would: focus, select all, then Delete. It then types the text key
// by key, so handlers driven by typing run. An empty text leaves the box empty, which is how the
// tests blank a required field.
void scriviTariffa(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
}

// QVERIFY2 fails with the missing text as its message, and returns from this helper only, not from
// the caller. activated is emitted by hand because Qt emits it only on user interaction, and
// setCurrentIndex alone does not.
void scegliTariffa(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setFocus();
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// Selects the rows of Table1 whose descriptions are given, as Ctrl+click does.
void seleziona(const QStringList &descrizioni)
{
    // riga counts rows in the query's order, so it must match the grid's row numbering. The
    // selection is cleared first, so only the named rows end up selected. The loop leaves the
    // current record at eof.
    db::Query *q = form_DB->Table1;
    q->clearSelection();
    int riga = 0;
    for (q->first(); !q->eof(); q->next(), ++riga)
        if (descrizioni.contains(q->fieldByName("Descrizione").asString())) q->setRowSelected(riga, true);
}

// "Prezzo/PrezzoCompleto" in cents.
QString prezzi(const QString &descrizione)
{
    // Apostrophes are doubled for the SQL literal, so "Custodia d'auto" is matched as 'Custodia
    // d''auto'. Both prices are scaled to cents and rounded, so 109.8 becomes 10980 and the checks
    // compare strings, not floats.
    const QString w = QString(" from prezziar where Descrizione = '%1'").arg(QString(descrizione).replace("'", "''"));
    return QString("%1/%2")
        .arg(qRound64(valore("select Prezzo" + w).toDouble() * 100))
        .arg(qRound64(valore("select PrezzoCompleto" + w).toDouble() * 100));
}

// Returns the descriptions in the order Table1 yields them under its current filter. Callers
// compare ordered lists, so that order is part of every check.
QStringList descrizioniMostrate()
{
    QStringList r;
    db::Query *q = form_DB->Table1;
    for (q->first(); !q->eof(); q->next()) r << q->fieldByName("Descrizione").asString();
    return r;
}

} // namespace

// The seed gives two customers the same name, with tariff TR1 pointing at the second (Cliente_ID
// 2). TR2 has a discount of 10, so its final price is 100 × 0.9 × 1.22 = 109.8. SO1 has no VAT
// rate and VE1 is withdrawn.
void TestTariffe::init()
{
    ListinoDaMenu = false;
    FiltroTariffe.clear();
    TariffeScelte.clear();
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"Form2", "frmCambiaValoreUnitario", "frmClienti"},
        QStringList{
            "delete from Iva", "delete from TipoTariffe", "delete from TipoFatturazione",
            "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22)",
            "insert into Iva (ID, Descrizione, Iva) values (2, 'Esente', 0)",
            "insert into TipoTariffe (Id, Descrizione) values (1, 'Urbano')",
            "insert into TipoFatturazione (Id, Descrizione) values (1, 'A corpo')",
            "update opzioni set AliquotaIva = 22, Iva_Id = 1",
            "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Annullato) values (1, 'Rossi Mario', 'Rossi Mario', False)",
            "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Annullato, Note) "
            "values (2, 'Rossi Mario', 'Rossi Mario', False, 'il secondo')",
            "insert into prezziar (Codice, Descrizione, Prezzo, PrezzoCompleto, AliquotaIva, Iva_Id, Sconto, Cliente, Cliente_ID, "
            "Reparto, Note, PartenzaCitta, FineCitta, Annullato, TipoTariffa_Id, TipoFatturazione_Id) "
            "values ('TR1', 'Traino urbano', 100, 122, 22, 1, 0, 'Rossi Mario', 2, 'Officina', 'giorno', 'Como', 'Milano', False, 1, 1)",
            "insert into prezziar (Codice, Descrizione, Prezzo, PrezzoCompleto, AliquotaIva, Iva_Id, Sconto, Reparto, Note, "
            "PartenzaCitta, FineCitta, Annullato, TipoTariffa_Id, TipoFatturazione_Id) "
            "values ('TR2', 'Traino notturno', 100, 109.8, 22, 1, 10, 'Officina', 'notte', 'Como', 'Lecco', False, 1, 1)",
            "insert into prezziar (Codice, Descrizione, Prezzo, PrezzoCompleto, AliquotaIva, Iva_Id, Annullato) "
            "values ('CU1', 'Custodia d''auto', 33.33, 40.66, 22, 1, False)",
            "insert into prezziar (Codice, Descrizione, Prezzo, PrezzoCompleto, AliquotaIva, Annullato) "
            "values ('SO1', 'Soccorso', 50, 61, Null, False)",
            "insert into prezziar (Codice, Descrizione, Prezzo, PrezzoCompleto, AliquotaIva, Annullato) "
            "values ('VE1', 'Vecchio traino', 80, 97.6, 22, True)"});
    // Starts every test with an unfiltered list, so rows left hidden by an earlier test cannot
    // leak in.
    form_DB->Table1->setFilter(QString());
}

void TestTariffe::cleanup()
{
    ListinoDaMenu = false;
    FiltroTariffe.clear();
    // The cleanliness flag and its report are read before g_banco is reset, and the check comes
    // last. That way the bench is always torn down, even when the check fails and returns early.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// daMenu feeds ListinoDaMenu and base feeds FiltroTariffe. caselle holds box=text pairs typed in
// order, filtro is the filter Table1 must end with, and mostrate is the rows it must show.
void TestTariffe::ricerca_data()
{
    QTest::addColumn<bool>("daMenu");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("caselle"); // "Edit4=TR;Edit1=Tra"
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("mostrate");
    // Opened as a picker, the filter gains "annullato = false", so the withdrawn "Vecchio traino"
    // is hidden. Typed text becomes a prefix match with *.
    QTest::newRow("picker: withdrawn hidden") << false << "" << "Edit1=Tra" << "Descrizione like 'Tra*' and annullato = false"
                                              << QStringList{"Traino notturno", "Traino urbano"};
    QTest::newRow("menu: withdrawn listed") << true << "" << "Edit3=no" << "Note like 'no*'" << QStringList{"Traino notturno"};
    // The lone * in Edit4 adds no clause, and from the menu no withdrawn clause is added, so
    // "Vecchio traino" is found.
    QTest::newRow("menu: withdrawn kept while searching")
        << true << "" << "Edit4=*;Edit1=V" << "Descrizione like 'V*'" << QStringList{"Vecchio traino"};
    QTest::newRow("a lone * adds nothing") << true << "" << "Edit1=*" << "" << QStringList{
        "Custodia d'auto", "Soccorso", "Traino notturno", "Traino urbano", "Vecchio traino"};
    // Typing an apostrophe must yield a doubled one inside the literal, so the filter stays valid
    // SQL.
    QTest::newRow("apostrophe doubled") << false << "" << "Edit1=Custodia d'"
                                        << "Descrizione like 'Custodia d''*' and annullato = false" << QStringList{"Custodia d'auto"};
    // The boxes are typed out of order, yet the clauses come out in a fixed order. Edit1 maps to
    // Descrizione, Edit4 to Codice, Edit6 to PartenzaCitta, Edit7 to FineCitta, Edit2 to Cliente,
    // Edit5 to Reparto and Edit3 to Note.
    QTest::newRow("filter order: Descrizione, Codice, Da, A, Cliente, Reparto, Note")
        << true << "" << "Edit3=g;Edit5=Off;Edit2=Ros;Edit7=Mi;Edit6=Co;Edit4=TR;Edit1=T"
        << "Descrizione like 'T*' and Codice like 'TR*' and PartenzaCitta like 'Co*' and FineCitta like 'Mi*' and "
           "Cliente like 'Ros*' and Reparto like 'Off*' and Note like 'g*'"
        << QStringList{"Traino urbano"};
    // The caller's base comes first, verbatim, even though the picker then repeats its own
    // annullato clause.
    QTest::newRow("the caller's base first, unchanged")
        << false << "annullato = false and Cliente_ID = 2" << "Edit1=T"
        << "annullato = false and Cliente_ID = 2 and Descrizione like 'T*' and annullato = false" << QStringList{"Traino urbano"};
}

void TestTariffe::ricerca()
{
    QFETCH(bool, daMenu);
    QFETCH(QString, base);
    QFETCH(QString, caselle);
    QFETCH(QString, filtro);
    QFETCH(QStringList, mostrate);
    // Both globals are set before any typing, because the expected filter depends on them.
    ListinoDaMenu = daMenu;
    FiltroTariffe = base;
    // Each pair is split at ';' and then at '='. Every box is typed in turn, so the final filter
    // reflects all of them.
    for (const QString &c : caselle.split(';')) scriviTariffa(Form2->casella(c.section('=', 0, 0)), c.section('=', 1));
    QCOMPARE(form_DB->Table1->filter(), filtro);
    QCOMPARE(descrizioniMostrate(), mostrate);
    // Aggiungi's emptying of four boxes searches again with what the others hold.
    Form2->svuotaCaselle();
    // Only these four boxes are checked as emptied; Edit3, Edit6 and Edit7 are not part of this
    // check.
    for (const char *n : {"Edit1", "Edit2", "Edit4", "Edit5"}) QCOMPARE(Form2->casella(n)->text(), QString());
}

void TestTariffe::sceltaTariffe()
{
    // A document's pick: only the customer's and the general tariffs, not withdrawn.
    FiltroTariffe = "annullato = false and Codice like 'T*'";
    form_DB->Table1->setFilter(FiltroTariffe);
    // Resetting the flag first proves that this exec is what set it.
    Form2->SceltaEffettuata = false;
    conModale([] { Form2->exec(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form2));
                  // Opened as a picker, the four list-editing buttons must be disabled.
                  for (QToolButton *b : {Form2->spdCopia, Form2->spdAumentaDiminuisci, Form2->spdInserisci, Form2->spdElimina})
                      QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
                  QCOMPARE(descrizioniMostrate(), (QStringList{"Traino notturno", "Traino urbano"}));
                  // Selecting both visible rows and pressing Avanti makes TariffeScelte a where
                  // clause listing their ids.
                  Form2->SelezionaTutti1->trigger();
                  QCOMPARE(form_DB->Table1->selectedCount(), 2);
                  Form2->spdAvanti->click();
              });
    QVERIFY(Form2->SceltaEffettuata);
    const QString scelte = TariffeScelte;
    // The first id is written as "prezziar.id = " and each later one as " or prezziar.id =". So
    // two rows give one of each form.
    QCOMPARE(scelte.count("prezziar.id = "), 1);
    QCOMPARE(scelte.count(" or prezziar.id ="), 1);
    db::Query q(&form_DB->Connessione);
    // The clause is run as real SQL to prove it selects exactly TR2 and TR1. Ordered by
    // description, "Traino notturno" comes before "Traino urbano".
    q.setSql("SELECT * FROM prezziar " + scelte + " order by Descrizione");
    q.open();
    QStringList lette;
    for (q.first(); !q.eof(); q.next()) lette << q.fieldByName("Codice").asString();
    QCOMPARE(lette, (QStringList{"TR2", "TR1"}));

    // Three rows chosen by hand; "Indietro" returns nothing even with rows selected.
    FiltroTariffe.clear();
    form_DB->Table1->setFilter("Annullato = false");
    // Three rows are chosen by hand under a filter that hides the withdrawn tariff.
    seleziona({"Traino urbano", "Soccorso", "Custodia d'auto"});
    conModale([] { Form2->exec(); }, [](QWidget *) { Form2->spdAvanti->click(); });
    QVERIFY(TariffeScelte.startsWith("where prezziar.id = "));
    QCOMPARE(TariffeScelte.count(" or prezziar.id ="), 2);
    // This confirms the spacing again: no later id uses "= " with a trailing space.
    QVERIFY(!TariffeScelte.contains("or prezziar.id = "));
    Form2->SceltaEffettuata = false;
    // Indietro must leave SceltaEffettuata false, even with rows still selected.
    conModale([] { Form2->exec(); }, [](QWidget *) { Form2->spdIndietro->click(); });
    QVERIFY(!Form2->SceltaEffettuata);
    // A confirmed pick without selection: nothing to add.
    form_DB->Table1->clearSelection();
    // A double click confirms the pick. With nothing selected, TariffeScelte comes back empty
    // while the choice still counts as made.
    conModale([] { Form2->exec(); }, [](QWidget *) { Form2->DBGrid1DblClick(); });
    QVERIFY(Form2->SceltaEffettuata);
    QCOMPARE(TariffeScelte, QString());

    // From the main menu the four buttons change the list.
    ListinoDaMenu = true;
    conModale([] { Form2->exec(); },
              [](QWidget *) {
                  for (QToolButton *b : {Form2->spdCopia, Form2->spdAumentaDiminuisci, Form2->spdInserisci, Form2->spdElimina})
                      QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
                  Form2->spdIndietro->click();
              });
}

void TestTariffe::copiaEConta()
{
    // The copy, count, change and delete actions are exercised as the main-menu list.
    ListinoDaMenu = true;
    db::Query *q = form_DB->Table1;
    QVERIFY(q->locate("Descrizione", "Traino notturno"));
    // The copy becomes the current row, with "(COPIA)" appended to the description and the
    // discount and both prices kept.
    Form2->spdCopiaClick();
    QCOMPARE(q->fieldByName("Descrizione").asString(), QString("Traino notturno(COPIA)"));
    QCOMPARE(q->fieldByName("Sconto").asFloat(), 10.0);
    QCOMPARE(prezzi("Traino notturno(COPIA)"), QString("10000/10980"));
    // "Conta record" counts what the filter lets through.
    scriviTariffa(Form2->Edit1, "Traino n");
    dialoghi().expectMessage("2");
    Form2->ContaRecord1->trigger();
    QCOMPARE(dialoghi().messages().last().caption, QString("Numero dei records"));
    // "Cambia prezzi" without selection refuses.
    q->clearSelection();
    // With no row selected, the price change refuses with a warning instead of opening its dialog.
    dialoghi().expectMessage("Seleziona uno o più articoli per poterne aumentare o diminuire il valore Unitario.");
    Form2->spdAumentaDiminuisciClick();
    QCOMPARE(dialoghi().messages().last().caption, kAvviso);
    // "Elimina" asks, then deletes the current row.
    QVERIFY(q->locate("Descrizione", "Traino notturno(COPIA)"));
    // The confirmation is answered Yes. The check below then counts the copy's rows in the
    // database itself.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la tariffa ?", QMessageBox::Yes);
    Form2->spdEliminaClick();
    QCOMPARE(valore("select count(*) from prezziar where Descrizione like 'Traino notturno(COPIA)'").toInt(), 0);
}

// Each row leaves one required value empty and names the error expected and the widget that must
// get focus. The last row fills everything and must store the new tariff.
void TestTariffe::controlliDettaglio_data()
{
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("fatturazione");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");
    QTest::newRow("VAT cleared") << "" << "Urbano" << "A corpo" << "10" << "X" << "Attenzione manca l'IVA" << "DBLookupComboBox2";
    QTest::newRow("no tariff type") << "Iva 22%" << "" << "A corpo" << "10" << "X" << "Attenzione manca il tipo di tariffa"
                                    << "DBLookupComboBox9";
    QTest::newRow("no billing type") << "Iva 22%" << "Urbano" << "" << "10" << "X"
                                     << "Attenzione manca la tipologia di Fatturazione" << "DBLookupComboBox10";
    QTest::newRow("no unit price") << "Iva 22%" << "Urbano" << "A corpo" << "" << "X" << "Attenzione manca il Valore unitario"
                                   << "DBEdit3";
    QTest::newRow("no description") << "Iva 22%" << "Urbano" << "A corpo" << "10" << "" << "Attenzione manca la Descrizione"
                                     << "DBEdit2";
    QTest::newRow("stored") << "Iva 22%" << "Urbano" << "A corpo" << "10" << "Nuova" << "" << "";
}

void TestTariffe::controlliDettaglio()
{
    QFETCH(QString, iva);
    QFETCH(QString, tipo);
    QFETCH(QString, fatturazione);
    QFETCH(QString, valore);
    QFETCH(QString, descrizione);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    ListinoDaMenu = true;
    // The row count is taken before the insert, to prove afterwards whether a row was added.
    const int prima = g_banco->valore("select count(*) from prezziar").toInt();
    if (!messaggio.isEmpty()) {
        // Two messages are queued in order: the validation error, then the cancel confirmation
        // answered Yes.
        dialoghi().expectMessage(messaggio);
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    }
    conModale([] { Form2->spdInserisciClick(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form3));
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  QVERIFY(Form3->spdAnnulla->isVisible());
                  // A new tariff takes the options' VAT.
                  QCOMPARE(Form3->DBLookupComboBox2->currentText(), QString("Iva 22%"));
                  // Delete on the VAT combo clears the VAT that a new tariff takes by default.
                  if (iva.isEmpty()) {
                      Form3->DBLookupComboBox2->setFocus();
                      QTest::keyClick(Form3->DBLookupComboBox2, Qt::Key_Delete);
                  }
                  if (!tipo.isEmpty()) scegliTariffa(Form3->DBLookupComboBox9, tipo);
                  if (!fatturazione.isEmpty()) scegliTariffa(Form3->DBLookupComboBox10, fatturazione);
                  scriviTariffa(Form3->DBEdit2, descrizione);
                  scriviTariffa(Form3->DBEdit3, valore);
                  QTest::keyClick(Form3->DBEdit3, Qt::Key_Return); // leaving it computes the final price
                  // Moving to the second page first lets the check below show that a failed save
                  // returns to page 0.
                  Form3->PageControl1->setCurrentIndex(1);
                  // Indietro tries to save. On failure the form stays open, sets
                  // SalvataggioFallito and focuses the missing field.
                  Form3->spdIndietro->click();
                  if (messaggio.isEmpty()) return;
                  QVERIFY(Form3->isVisible());
                  QVERIFY(Form3->SalvataggioFallito);
                  QCOMPARE(dialoghi().messages().last().caption, kErroreTariffa);
                  QCOMPARE(Form3->PageControl1->currentIndex(), 0);
                  QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), fuoco);
                  // Annulla raises the queued confirmation. The Yes answer discards the insert, so
                  // the row count stays unchanged.
                  Form3->spdAnnulla->click();
              });
    QVERIFY(!Form3->isVisible());
    if (!messaggio.isEmpty()) {
        QCOMPARE(g_banco->valore("select count(*) from prezziar").toInt(), prima);
        return;
    }
    QCOMPARE(g_banco->valore("select count(*) from prezziar").toInt(), prima + 1);
    // A unit price of 10 at 22% VAT gives 12.20, so "1000/1220". Tariffa holds the type's
    // description, PrezzoFornitore is 0 and Iva_Id is 1.
    QCOMPARE(prezzi("Nuova"), QString("1000/1220"));
    QCOMPARE(g_banco->valore("select Tariffa from prezziar where Descrizione = 'Nuova'").toString(), QString("Urbano"));
    QCOMPARE(g_banco->valore("select PrezzoFornitore from prezziar where Descrizione = 'Nuova'").toDouble(), 0.0);
    QCOMPARE(g_banco->valore("select Iva_Id from prezziar where Descrizione = 'Nuova'").toInt(), 1);
}

void TestTariffe::prezzoFinale()
{
    ListinoDaMenu = true;
    QVERIFY(form_DB->Table1->locate("Descrizione", "Traino notturno")); // discount 10
    // The warning is raised by the second press of BitBtn1, made with an empty final price.
    dialoghi().expectMessage("Attenzione Inserire il Prezzo finale");
    conModale([] { Form3->mostra(); },
              [](QWidget *w) {
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  // Leaving the unit price recomputes the final price: VAT only, no discount.
                  scriviTariffa(Form3->DBEdit3, "10.125");
                  QCOMPARE(Form3->DBEdit3->text(), QString("10,125")); // the point typed is the decimal comma
                  Form3->DBEdit4->setFocus();
                  // Computed from the unit price, the final price ignores the 10 discount: 10.125
                  // × 1.22 = 12.3525, stored as 12.35.
                  QCOMPARE(form_DB->Table1->fieldByName("PrezzoCompleto").asFloat(), 12.35); // 12.3525
                  // Another VAT rate: rounding only.
                  scegliTariffa(Form3->DBLookupComboBox2, "Esente");
                  // At the exempt rate only rounding applies, so 10.125 is stored as 10.13.
                  QCOMPARE(form_DB->Table1->fieldByName("PrezzoCompleto").asFloat(), 10.13);
                  scegliTariffa(Form3->DBLookupComboBox2, "Iva 22%");
                  scriviTariffa(Form3->DBEdit4, "122");
                  Form3->BitBtn1->click();
                  // Final 122 less VAT 22 less the discount 10: 111.1111, to 4 decimals.
                  QCOMPARE(form_DB->Table1->fieldByName("Prezzo").asFloat(), 111.1111);
                  // An empty final price raises the queued warning and leaves Prezzo at 111.1111.
                  // That value then survives the save checked below.
                  scriviTariffa(Form3->DBEdit4, "");
                  Form3->BitBtn1->click();
                  Form3->spdIndietro->click();
              });
    QVERIFY(!Form3->isVisible());
    QCOMPARE(valore("select Prezzo from prezziar where Descrizione = 'Traino notturno'").toDouble(), 111.1111);
}

void TestTariffe::clienteAperto()
{
    ListinoDaMenu = true;
    // Two customers share the name: the tariff's is the second.
    QVERIFY(form_DB->Table1->locate("Descrizione", "Traino urbano"));
    conModale([] { Form3->mostra(); },
              [](QWidget *) {
                  // The customer is found by Cliente_ID, not by name. So Table7 must land on Id 2
                  // with the note "il secondo", not on the first "Rossi Mario".
                  conModale([] { Form3->SpeedButton1->click(); },
                            [](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmClientiDett));
                                QCOMPARE(form_DB->Table7->fieldByName("Id").asInteger(), 2);
                                QCOMPARE(form_DB->Table7->fieldByName("Note").asString(), QString("il secondo"));
                                frmClientiDett->spdIndietro->click();
                            });
                  Form3->spdIndietro->click();
              });
    // Without customer the button opens nothing.
    QVERIFY(form_DB->Table1->locate("Descrizione", "Soccorso"));
    conModale([] { Form3->mostra(); },
              [](QWidget *) {
                  // "Soccorso" has no customer, so the button must not open the customer detail.
                  Form3->SpeedButton1->click();
                  QVERIFY(!frmClientiDett->isVisible());
                  Form3->spdIndietro->click();
              });
}

void TestTariffe::cambiaPrezzi()
{
    ListinoDaMenu = true;
    seleziona({"Traino urbano", "Traino notturno", "Custodia d'auto", "Soccorso"});
    dialoghi().expectMessage("Il valore degli articoli selezionati è stato aumentato con successo");
    conModale([] { Form2->spdAumentaDiminuisciClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmCambiaValoreUnitario));
                  auto *d = frmCambiaValoreUnitario;
                  // Typing a percentage empties the fixed amount, so the increase below is 10%
                  // only.
                  scriviTariffa(d->txtFisso, "3");
                  scriviTariffa(d->txtPercentuale, "10");
                  QCOMPARE(d->txtFisso->text(), QString()); // one way at a time
                  d->SpeedButton1->click();
              });
    // Prezzo 100 rises 10% to 110, and 110 × 1.22 = 134.20. For "Traino notturno", 110 × 0.9 ×
    // 1.22 = 120.78. For "Custodia d'auto", 33.33 becomes 36.66 with 44.73 final.
    QCOMPARE(prezzi("Traino urbano"), QString("11000/13420"));
    QCOMPARE(prezzi("Traino notturno"), QString("11000/12078"));
    QCOMPARE(prezzi("Custodia d'auto"), QString("3666/4473"));
    QCOMPARE(prezzi("Soccorso"), QString("5500/6100")); // no VAT rate: final price kept
    // "Vecchio traino" was not selected, so it keeps its prices.
    QCOMPARE(prezzi("Vecchio traino"), QString("8000/9760"));
    // Nothing left pending in the list, and it shows the new prices.
    QVERIFY(!form_DB->Table1->isEditing());
    QVERIFY(form_DB->Table1->locate("Descrizione", "Soccorso"));
    QCOMPARE(form_DB->Table1->fieldByName("Prezzo").asFloat(), 55.0);

    // Lower one tariff by the amount 5,50: the dialog keeps the typed text.
    seleziona({"Traino urbano"});
    dialoghi().expectMessage("Il valore degli articoli selezionati è stato diminuito con successo");
    conModale([] { Form2->spdAumentaDiminuisciClick(); },
              [](QWidget *) {
                  auto *d = frmCambiaValoreUnitario;
                  QCOMPARE(d->txtPercentuale->text(), QString("10"));
                  // The percentage box still shows 10 from the previous run. The result 110 - 5.50
                  // = 104.50, with 104.5 × 1.22 = 127.49, shows only the amount was applied.
                  scriviTariffa(d->txtFisso, "5.5");
                  d->SpeedButton2->click();
              });
    QCOMPARE(prezzi("Traino urbano"), QString("10450/12749"));
    QCOMPARE(prezzi("Traino notturno"), QString("11000/12078"));

    // No value typed: nothing changes.
    seleziona({"Traino urbano"});
    // With both boxes empty, the dialog warns, stays open and changes nothing.
    dialoghi().expectMessage("Inserisci un valore da aumentare");
    conModale([] { Form2->spdAumentaDiminuisciClick(); },
              [](QWidget *) {
                  auto *d = frmCambiaValoreUnitario;
                  d->txtFisso->clear();
                  d->txtPercentuale->clear();
                  d->SpeedButton1->click();
                  QVERIFY(d->isVisible());
                  d->spdIndietro->click();
              });
    QCOMPARE(prezzi("Traino urbano"), QString("10450/12749"));
}

void TestTariffe::cambiaPrezziErrore()
{
    // The trigger created below uses SQLite syntax.
    if (testing_support::suServer()) QSKIP("the refusing trigger is SQLite's; the service test covers the server");
    // The database refuses the last selected tariff (in the list's order): no tariff changes.
    g_banco->esegui("select 1"); // the connection is open
    // The trigger aborts any update of "Traino urbano", which comes last in the list's order. So
    // the other rows would already have been changed before the failure.
    form_DB->Connessione.executeNative("create trigger blocca before update on prezziar when new.Descrizione = 'Traino urbano' "
                                       "begin select raise(abort, 'tariffa bloccata'); end");
    ListinoDaMenu = true;
    seleziona({"Traino urbano", "Traino notturno", "Soccorso"});
    // The abort text reaches the user as a message.
    dialoghi().expectMessage("tariffa bloccata");
    conModale([] { Form2->spdAumentaDiminuisciClick(); },
              [](QWidget *) {
                  auto *d = frmCambiaValoreUnitario;
                  scriviTariffa(d->txtPercentuale, "10");
                  d->SpeedButton1->click();
                  QVERIFY(d->isVisible()); // the dialog stays open
                  d->spdIndietro->click();
              });
    // Every selected tariff keeps its old prices, so the failed batch left no partial change
    // behind.
    QCOMPARE(prezzi("Traino urbano"), QString("10000/12200"));
    QCOMPARE(prezzi("Traino notturno"), QString("10000/10980"));
    QCOMPARE(prezzi("Soccorso"), QString("5000/6100"));
    // After the failure, the list is not left in edit mode.
    QVERIFY(!form_DB->Table1->isEditing());
}

#include "moc_tst_tariffe.cpp"
