/*
 * Tests the invoicing-series chooser for invoices and credit notes and the series editor form by
 * driving their modal dialogs through conModale, whose first callable opens the dialog and whose
 * second acts inside it while it is modal. Each test starts from a fresh g_banco built in init
 * with the three forms and the two series A and B. Chooser tests append an unstored row numbered
 * 7, let the chooser write the picked series into it, then post it and read it back with SQL.
 * Editor tests check saving, refusal without a code, duplicates, apostrophes, deletion and leaving
 * without saving. Cleanup fails any test whose dialogs went unexpected or unmet.
 */
#include "tst_seriefatturazione.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "sales/SceltaFatturazioneNotaCr.h"
#include "sales/SceltaSerieFatturazione.h"
#include "sales/SerieFatturazione.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Replaces the whole text the way a user would, by focusing, selecting all, deleting and typing,
// so the edit's key handling and its data binding see real keystrokes rather than a setText.
void scrivi(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// Fails the test with the series name if the lookup does not offer it; activated is emitted by
// hand because setting the index in code is not a user pick, and whatever reacts to the pick
// listens for that signal.
void scegliSerie(ui::DBLookupComboBox *l, const QString &serie)
{
    const int i = l->findText(serie);
    QVERIFY2(i >= 0, qPrintable(serie));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// The chooser of a kind of document, with the dataset its new row is begun in.
struct Tipo {
    vendite::SceltaSerie *scelta;
    db::Query *documenti;
    // Written into FattNota of the new row, so both kinds of document can be read back from the
    // fattura table.
    bool notaCredito;
};
// Any name other than "fattura" yields the credit-note chooser and its dataset.
Tipo tipo(const QString &nome)
{
    if (nome == "fattura") return {frmSceltaSerieFatturazione, form_DB->Table3, false};
    return {frmSceltaFatturazioneNotaCr, form_DB->TableNotaCredito, true};
}

// The new document as its list begins it: appended, not stored yet.
void nuovoDocumento(const Tipo &t)
{
    // The row is appended and given Num 7 but not posted, so the test's later SQL with Num = 7
    // finds it only once the test itself posts it.
    t.documenti->append();
    t.documenti->fieldByName("FattNota").setAsBoolean(t.notaCredito);
    t.documenti->fieldByName("Num").setAsInteger(7);
}

} // namespace

void TestSerieFatturazione::init()
{
    // Two seeded series mean each chooser lookup must list exactly two entries and the editor
    // starts from a count of 2.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmSceltaSerieFatturazione", "frmSerieFatturazione", "frmSceltaFatturazioneNotaCr"},
        QStringList{"insert into SerieFatturazione (Serie, Descrizione) values ('A', 'Soccorso'), ('B', 'Rimozioni')"});
}

void TestSerieFatturazione::cleanup()
{
    // Read before g_banco is reset, and the verify comes last, because a failing QVERIFY returns
    // at once and would otherwise skip the teardown.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestSerieFatturazione::sceltaScriveLaSerie_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("titolo");
    // Each chooser has its own window title, so the title is checked per kind of document.
    QTest::newRow("invoice") << "fattura" << "Seleziona la Serie di Fatturazione";
    QTest::newRow("credit note") << "nota" << "Scegli la Serie Fatturazione";
}

void TestSerieFatturazione::sceltaScriveLaSerie()
{
    QFETCH(QString, documento);
    QFETCH(QString, titolo);
    const Tipo t = tipo(documento);
    nuovoDocumento(t);
    QString scelta;
    conModale([&] { scelta = t.scelta->scegli(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(t.scelta));
                  QCOMPARE(w->windowTitle(), titolo);
                  // The button named spdIndietro reads "Avanti", and clicking it closes the
                  // chooser keeping the pick.
                  QCOMPARE(t.scelta->spdIndietro->text(), QString("Avanti"));
                  QCOMPARE(t.scelta->Button1->text(), QString("....."));
                  QCOMPARE(t.scelta->DBLookupComboBox1->count(), 2);
                  scegliSerie(t.scelta->DBLookupComboBox1, "B");
                  // Written into the new row at the pick, before the chooser closes.
                  QCOMPARE(t.documenti->fieldByName("SerieFatturazione").asString(), QString("B"));
                  t.scelta->spdIndietro->click();
              });
    QVERIFY(!t.scelta->isVisible());
    QCOMPARE(scelta, QString("B"));
    // The caller stores its row with the series.
    QVERIFY(t.documenti->post());
    QCOMPARE(valore("select SerieFatturazione from fattura where Num = 7").toString(), QString("B"));
}

void TestSerieFatturazione::sceltaSenzaSerie_data()
{
    QTest::addColumn<QString>("documento");
    QTest::newRow("invoice") << "fattura";
    QTest::newRow("credit note") << "nota";
}

void TestSerieFatturazione::sceltaSenzaSerie()
{
    QFETCH(QString, documento);
    const Tipo t = tipo(documento);
    nuovoDocumento(t);
    // Starts non-empty, so the comparison proves scegli returned an empty string and did not just
    // leave the variable alone.
    QString scelta = "x";
    conModale([&] { scelta = t.scelta->scegli(); }, [&](QWidget *) { t.scelta->spdIndietro->click(); });
    QCOMPARE(scelta, QString());
    QVERIFY(t.documenti->post());
    // Closing without a pick leaves the column NULL, not an empty string.
    QVERIFY(valore("select SerieFatturazione from fattura where Num = 7").isNull());
}

void TestSerieFatturazione::serieAggiuntaDallaScelta()
{
    const Tipo t = tipo("fattura");
    nuovoDocumento(t);
    QString scelta;
    conModale([&] { scelta = t.scelta->scegli(); },
              [&](QWidget *) {
                  // A second conModale nests inside the chooser's modal loop: Button1 opens the
                  // series editor, Button4 begins a new series, bitSalva stores it and spdIndietro
                  // closes the editor back to the chooser.
                  conModale([&] { t.scelta->Button1->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, frmSerieFatturazione);
                                QCOMPARE(w->windowTitle(), QString("Serie di Fatturazione"));
                                frmSerieFatturazione->Button4->click();
                                scrivi(frmSerieFatturazione->DBEdit1, "C");
                                scrivi(frmSerieFatturazione->DBEdit2, "Custodia");
                                frmSerieFatturazione->bitSalva->click();
                                frmSerieFatturazione->spdIndietro->click();
                            });
                  // Offered as soon as the editor closes.
                  scegliSerie(t.scelta->DBLookupComboBox1, "C");
                  t.scelta->spdIndietro->click();
              });
    QCOMPARE(scelta, QString("C"));
    QCOMPARE(valore("select Descrizione from SerieFatturazione where Serie = 'C'").toString(), QString("Custodia"));
}

void TestSerieFatturazione::salvaRichiedeLaSerie()
{
    // The expected warning is registered before the action that raises it, so the dialog recorder
    // answers it instead of reporting it.
    dialoghi().expectMessage("Attenzione manca la Serie");
    conModale([] { frmSerieFatturazione->exec(); },
              [&](QWidget *w) {
                  // The window must be active before typing, because the focus check below
                  // compares against the application's focus widget.
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  TfrmSerieFatturazione *f = frmSerieFatturazione;
                  f->Button4->click();
                  scrivi(f->DBEdit2, "Senza codice");
                  f->bitSalva->click();
                  QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
                  // The refusal puts the focus on the empty code box and keeps the description
                  // already typed.
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit1));
                  QCOMPARE(f->DBEdit2->text(), QString("Senza codice"));
                  f->spdIndietro->click();
              });
    // Still only the two seeded series, so the refused save stored nothing.
    QCOMPARE(valore("select count(*) from SerieFatturazione").toInt(), 2);
}

void TestSerieFatturazione::serieUgualiEApostrofo()
{
    conModale([] { frmSerieFatturazione->exec(); },
              [&](QWidget *) {
                  TfrmSerieFatturazione *f = frmSerieFatturazione;
                  // "A" repeats a seeded code and "D'A" holds an apostrophe, with a note that also
                  // holds one.
                  for (const QString &codice : {QString("A"), QString("D'A")}) {
                      f->Button4->click();
                      scrivi(f->DBEdit1, codice);
                      scrivi(f->DBEdit3, "nota d'uso");
                      f->bitSalva->click();
                  }
                  f->spdIndietro->click();
              });
    // A duplicate code is accepted, so the table now holds two rows with Serie A.
    QCOMPARE(valore("select count(*) from SerieFatturazione where Serie = 'A'").toInt(), 2);
    // The apostrophe in the code is stored as the acute accent U+00B4.
    QCOMPARE(valore("select count(*) from SerieFatturazione where Serie = 'D" + QString(QChar(0x00B4)) + "A'").toInt(), 1);
    // No straight apostrophe survives in any code or note, so the note "nota d'uso" was converted
    // the same way.
    QCOMPARE(valore("select count(*) from SerieFatturazione where Serie like '%''%' or Note like '%''%'").toInt(), 0);
}

void TestSerieFatturazione::eliminazione_data()
{
    QTest::addColumn<int>("risposta");
    QTest::addColumn<int>("restano");
    // The reply to the confirmation: Yes removes B and leaves 1 series, No keeps both.
    QTest::newRow("Yes deletes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("No keeps") << int(QMessageBox::No) << 2;
}

void TestSerieFatturazione::eliminazione()
{
    QFETCH(int, risposta);
    QFETCH(int, restano);
    // A document carrying series B checks that deleting the series does not touch documents.
    g_banco->esegui("insert into fattura (Num, SerieFatturazione) values (3, 'B')");
    dialoghi().expectMessage("Sei sicuro di voler eliminare la Serie di Fatturazione?", QMessageBox::StandardButton(risposta));
    conModale([] { frmSerieFatturazione->exec(); },
              [&](QWidget *) {
                  // Button3 deletes the current row of the shared series dataset, so B is located
                  // first.
                  QVERIFY(form_DB->TableSerieFatturazione->locate("Serie", "B"));
                  frmSerieFatturazione->Button3->click();
                  frmSerieFatturazione->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from SerieFatturazione").toInt(), restano);
    // The document keeps the code it carries.
    QCOMPARE(valore("select SerieFatturazione from fattura where Num = 3").toString(), QString("B"));
    // "-" on an empty table asks nothing.
    g_banco->esegui("delete from SerieFatturazione");
    // Requery makes the form's dataset see the emptied table; no message is expected this time, so
    // any confirmation shown would make cleanup fail.
    form_DB->TableSerieFatturazione->requery();
    conModale([] { frmSerieFatturazione->exec(); },
              [&](QWidget *) {
                  frmSerieFatturazione->Button3->click();
                  frmSerieFatturazione->spdIndietro->click();
              });
}

void TestSerieFatturazione::indietroNonSalva()
{
    // A change not stored with "salva", and a series begun and not stored, are dropped.
    for (bool nuova : {false, true}) {
        conModale([] { frmSerieFatturazione->exec(); },
                  [&](QWidget *) {
                      TfrmSerieFatturazione *f = frmSerieFatturazione;
                      QVERIFY(form_DB->TableSerieFatturazione->locate("Serie", "A"));
                      if (nuova) f->Button4->click();
                      scrivi(f->DBEdit1, "Z");
                      scrivi(f->DBEdit2, "Cambiata");
                      f->spdIndietro->click();
                  });
        QVERIFY(!frmSerieFatturazione->isVisible());
        // Leaving must cancel the edit or insert, not merely close, or the dataset would still be
        // editing.
        QVERIFY(!form_DB->TableSerieFatturazione->isEditing());
        QCOMPARE(valore("select count(*) from SerieFatturazione where Serie = 'Z' or Descrizione = 'Cambiata'").toInt(), 0);
        // The dataset still holds the two seeded rows, so the unsaved new series was dropped
        // rather than kept in memory.
        QCOMPARE(form_DB->TableSerieFatturazione->recordCount(), 2);
        // Nothing is left to be stored by a later move of the shared dataset.
        form_DB->TableSerieFatturazione->last();
        form_DB->TableSerieFatturazione->first();
        QCOMPARE(valore("select count(*) from SerieFatturazione where Serie = 'Z' or Descrizione = 'Cambiata'").toInt(), 0);
    }
}

#include "moc_tst_seriefatturazione.cpp"
