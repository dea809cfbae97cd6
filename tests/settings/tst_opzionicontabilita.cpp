/*
 * Tests the options editor's accounting page inside a `Banco` environment that `avviaContabilita`
 * seeds fresh for each test. Each test opens `frmOpzioni` through `conModale`, drives its widgets,
 * leaves it with `spdIndietro`, and then reads the stored values back with `valore`. `scegliConto`
 * picks an account through the account grid in pick mode, while `scegliContabilita` selects a
 * lookup entry by its text. `cleanup` fails a test if any dialog expected through `dialoghi()` was
 * left unmet, so every `expectMessage` must match a message the code really shows. `tariffa`
 * flattens a tariff's rate, rate key and full price into one string so they can be compared.
 */
#include "tst_opzionicontabilita.h"

#include "Ambiente.h"
#include "Banco.h"
#include "accounting/GrigliaContabilitaConti.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "sales/SerieFatturazione.h"
#include "settings/Opzioni.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Thirteen accounts (ids 101 to 113, "Conto 1" to "Conto 13") in one grouping, two banks, and
// tariffs: 100 less 10%, a free one, 50, and a withdrawn one the price list does not show.
void avviaContabilita()
{
    // The full prices match a 10% rate: tariff 1 is 100 less 10% = 90, and 90 × 1.10 = 99; tariff
    // 3 is 50 × 1.10 = 55.
    QStringList righe{"insert into ContabilitaClassi (Id, Descrizione) values (1, 'Costi')",
                      "insert into ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) values (10, 'Vari', 1)",
                      "insert into Bank (Id, Banca, Annullato) values (1, 'Banca Uno', False), (2, 'Banca Due', False)",
                      "insert into prezziar (Id, Descrizione, Prezzo, Sconto, AliquotaIva, Iva_Id, PrezzoCompleto, Annullato) values "
                      "(1, 'Traino', 100, 10, 10, 2, 99, False), (2, 'Fermo', 0, 0, 10, 2, 0, False), "
                      "(3, 'Custodia', 50, 0, 10, 2, 55, False), (4, 'Vecchia', 80, 0, 10, 2, 88, True)"};
    // With i running from 1 to 13, the accounts get ids 101 to 113 and descriptions "Conto 1" to
    // "Conto 13", so account id = 100 + i.
    for (int i = 1; i <= 13; ++i)
        righe << QStringLiteral("insert into ContabilitaConti (ID, Descrizione, Raggruppamento_ID) values (%1, 'Conto %2', 10)")
                     .arg(100 + i)
                     .arg(i);
    // Assigning a new `Banco` drops any earlier one, so each test starts from this seed alone,
    // with only these three forms created.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmOpzioni", "frmGrigliaContabilitaConti", "frmSerieFatturazione"},
                                             righe);
}

// A failing `QVERIFY2` returns only from this helper, so the caller carries on with the lookup
// left unchanged.
void scegliContabilita(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // `setCurrentIndex` does not emit `activated` on its own, so it is emitted here to run the
    // handling that a user's choice would trigger.
    Q_EMIT l->activated(i);
}

// Picks the account `id` through the search button; with `conferma` false the list is left
// with "Indietro" after a search has been typed.
void scegliConto(QToolButton *cerca, qint64 id, bool conferma = true)
{
    // The second lambda handles the modal window that the click opens. It captures by reference,
    // so `id` and `conferma` are read while the list is shown.
    conModale([cerca] { cerca->click(); },
              [&](QWidget *w) {
                  TfrmGrigliaContabilitaConti *lista = frmGrigliaContabilitaConti;
                  QCOMPARE(w, static_cast<QWidget *>(lista));
                  QVERIFY(lista->ModalitaScelta);
                  // "Conto" matches every seeded account, so the `locate` on `id` finds its row
                  // within the filtered list.
                  QTest::keyClicks(lista->casella("Edit3"), "Conto");
                  QVERIFY(lista->dataset()->locate("ID", id));
                  if (conferma) lista->spdAvanti->click();
                  else lista->spdIndietro->click();
              });
    // The list is left unfiltered, with empty search boxes and out of pick mode.
    TfrmGrigliaContabilitaConti *lista = frmGrigliaContabilitaConti;
    QVERIFY(!lista->ModalitaScelta);
    for (const char *casella : {"Edit1", "Edit2", "Edit3"})
        if (QLineEdit *e = lista->casella(casella)) QVERIFY2(e->text().isEmpty(), casella);
    // 13 is the count of accounts seeded by `avviaContabilita`, which proves the search filter was
    // removed.
    QCOMPARE(lista->dataset()->recordCount(), 13);
}

QString tariffa(int id)
{
    auto testo = [id](const char *campo) {
        const QVariant v = valore(QStringLiteral("select %1 from prezziar where Id = %2").arg(QLatin1String(campo)).arg(id));
        // A NULL field becomes "-", and a number is printed in its shortest form, so tariff 1
        // gives "10|2|99".
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble());
    };
    return testo("AliquotaIva") + u'|' + testo("Iva_Id") + u'|' + testo("PrezzoCompleto");
}

} // namespace

void TestOpzioniContabilita::cleanup()
{
    // This runs only after a test has built a `Banco`, and it reports any expected dialog that
    // never appeared before the environment is destroyed.
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestOpzioniContabilita::contiEAliquotaScrittiERiletti()
{
    avviaContabilita();
    // The rate's key is looked up by its description because the seed does not fix the ids of the
    // Iva rows.
    const int iva10 = valore("select ID from Iva where Descrizione = 'Iva 10%'").toInt();
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  QVERIFY(o->PageControl1->isTabEnabled(TfrmOpzioni::pagContabilita));
                  o->PageControl1->setCurrentIndex(TfrmOpzioni::pagContabilita);
                  const auto conti = o->contiPredefiniti();
                  QCOMPARE(conti.size(), 13);
                  for (int i = 0; i < conti.size(); ++i) {
                      QCOMPARE(conti[i].cerca->toolTip(), QString("Cerca il tipo di Conto"));
                      // The i-th default account gets id 101 + i, so it should then show "Conto
                      // i+1".
                      scegliConto(conti[i].cerca, 101 + i);
                      QCOMPARE(conti[i].lookup->currentText(), QStringLiteral("Conto %1").arg(i + 1));
                  }
                  // Delete in a lookup clears its account.
                  o->DBLookupComboBox2->setFocus();
                  // This empties the account of `DBLookupComboBox2`, which is why its field is
                  // expected to be NULL when read back.
                  QTest::keyClick(o->DBLookupComboBox2, Qt::Key_Delete);
                  scegliContabilita(o->DBLookupComboBox21, "Iva 10%");
                  scegliContabilita(o->DBLookupComboBox6, "Banca Due");
                  o->DBEdit4->setFocus();
                  o->DBEdit4->selectAll();
                  // The comma is the decimal separator here: "1250,5" is stored as 1250.5 and
                  // later shown as "1.250,50".
                  QTest::keyClicks(o->DBEdit4, "1250,5");
                  for (ui::DBCheckBox *c : {o->DBCheckBox13, o->DBCheckBox14, o->DBCheckBox7, o->DBCheckBox9, o->DBCheckBox10})
                      c->click();
                  // "Indietro" both closes the editor and writes the page's values, as the reads
                  // after this call show.
                  o->spdIndietro->click();
                  QVERIFY(!o->isVisible());
              });
    const auto conti = frmOpzioni->contiPredefiniti();
    for (int i = 0; i < conti.size(); ++i) {
        const QVariant v = valore(QStringLiteral("select %1 from opzioni").arg(QLatin1String(conti[i].campo)));
        if (conti[i].lookup == frmOpzioni->DBLookupComboBox2) QVERIFY2(v.isNull(), conti[i].campo);
        else QVERIFY2(v.toInt() == 101 + i, conti[i].campo);
    }
    QCOMPARE(valore("select AliquotaIva from opzioni").toDouble(), 10.0);
    QCOMPARE(valore("select Iva_Id from opzioni").toInt(), iva10);
    QCOMPARE(valore("select Bank_ID from opzioni").toInt(), 2);
    QCOMPARE(valore("select SaldoInizialePrimaNota from opzioni").toDouble(), 1250.5);
    for (const char *campo : {"NumerazioneUnicaNoteCredito", "DuplicaFatturazioneInPrimaNota", "ChiusuraIvaMensile",
                              "VerificaCoerenza_FattureElett_PrimaEsportazione"})
        QVERIFY2(valore(QStringLiteral("select %1 from opzioni").arg(QLatin1String(campo))).toInt() == 1, campo);
    QCOMPARE(valore("select FatturazioneMultipla from ditta").toInt(), 1);

    // The editor made again over the options read again shows every value.
    delete frmOpzioni;
    frmOpzioni = nullptr;
    form_DB->TableOpzioni->close();
    form_DB->TableOpzioni->open();
    forms::Registro::istanza().crea({QStringLiteral("frmOpzioni")}, g_banco->finestra());
    QVERIFY(frmOpzioni);
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  // What the page shows once the user opens it.
                  o->PageControl1->setCurrentIndex(TfrmOpzioni::pagContabilita);
                  const auto conti = o->contiPredefiniti();
                  for (int i = 0; i < conti.size(); ++i)
                      QCOMPARE(conti[i].lookup->currentText(),
                               conti[i].lookup == o->DBLookupComboBox2 ? QString() : QStringLiteral("Conto %1").arg(i + 1));
                  QCOMPARE(o->DBLookupComboBox21->currentText(), QString("Iva 10%"));
                  QCOMPARE(o->DBLookupComboBox6->currentText(), QString("Banca Due"));
                  QCOMPARE(o->DBEdit4->text(), QString("1.250,50"));
                  QVERIFY(o->DBCheckBox13->isChecked());
                  // Backspace in the rate clears the rate and its key.
                  o->PageControl1->setCurrentIndex(TfrmOpzioni::pagContabilita);
                  o->DBLookupComboBox21->setFocus();
                  QTest::keyClick(o->DBLookupComboBox21, Qt::Key_Backspace);
                  o->spdIndietro->click();
              });
    // A Backspace on the rate lookup clears both `AliquotaIva` and `Iva_Id`.
    QVERIFY(valore("select AliquotaIva from opzioni").isNull());
    QVERIFY(valore("select Iva_Id from opzioni").isNull());
}

void TestOpzioniContabilita::sceltaAnnullataLasciaIlConto()
{
    avviaContabilita();
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  scegliConto(o->SpeedButton1, 105);
                  // An earlier confirmed pick does not answer for a cancelled one.
                  scegliConto(o->SpeedButton1, 107, false);
                  QCOMPARE(o->DBLookupComboBox1->currentText(), QString("Conto 5"));
                  o->spdIndietro->click();
              });
    QCOMPARE(valore("select conto_ID_Predefinito_su_FattureVendita_Generale from opzioni").toInt(), 105);
}

void TestOpzioniContabilita::cambiaTutteLeTariffe()
{
    avviaContabilita();
    const int iva22 = valore("select ID from Iva where Descrizione = 'Iva 22%'").toInt();
    // The price list as the program starts it: withdrawn tariffs hidden.
    form_DB->cmdFiltriClick();
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  o->PageControl1->setCurrentIndex(TfrmOpzioni::pagContabilita);
                  scegliContabilita(o->DBLookupComboBox21, "Iva 22%");
                  // Answering No writes nothing, so tariff 1 is still "10|2|99".
                  dialoghi().expectMessage("Sei sicuro di voler aggiornare l'iva di tutte le tariffe ?", QMessageBox::No);
                  o->Button1->click();
                  QCOMPARE(tariffa(1), QString("10|2|99"));
                  dialoghi().expectMessage("Sei sicuro di voler aggiornare l'iva di tutte le tariffe ?", QMessageBox::Yes);
                  dialoghi().expectMessage("Articoli cambiati con successo !");
                  o->Button1->click();
                  // At 22%, tariff 1 becomes 90 × 1.22 = 109.8, tariff 2 stays at 0, and tariff 3
                  // becomes 50 × 1.22 = 61. Each also takes the key of the 22% rate.
                  QCOMPARE(tariffa(1), QString("22|%1|109.8").arg(iva22));
                  QCOMPARE(tariffa(2), QString("22|%1|0").arg(iva22));
                  QCOMPARE(tariffa(3), QString("22|%1|61").arg(iva22));
                  // The price list shows the new values and holds no pending row.
                  QVERIFY(!form_DB->Table1->isEditing());
                  QVERIFY(form_DB->Table1->locate("Id", 1));
                  QCOMPARE(form_DB->Table1->fieldByName("PrezzoCompleto").asFloat(), 109.8);
                  o->spdIndietro->click();
              });
    // The first and last messages are the confirmation and the success message, and both carry the
    // warning caption.
    QCOMPARE(dialoghi().messages().first().caption, QString("Messaggio di avviso"));
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    // The withdrawn tariff is not in the price list and keeps its rate.
    QCOMPARE(tariffa(4), QString("10|2|88"));
    // The chosen 22% rate is also saved to the options when the editor is left.
    QCOMPARE(valore("select AliquotaIva from opzioni").toDouble(), 22.0);
}

void TestOpzioniContabilita::tariffaRifiutataNonCambiaNulla()
{
    avviaContabilita();
    // "Traino", last in the price list's order, is refused after the other two have been written.
    form_DB->Connessione.executeNative(
        "CREATE TRIGGER rifiuta BEFORE UPDATE ON prezziar WHEN NEW.Id = 1 BEGIN SELECT RAISE(ABORT, 'tariffa rifiutata'); END");
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  scegliContabilita(o->DBLookupComboBox21, "Iva 22%");
                  dialoghi().expectMessage("Sei sicuro di voler aggiornare l'iva di tutte le tariffe ?", QMessageBox::Yes);
                  dialoghi().expectMessage("tariffa rifiutata");
                  o->Button1->click();
                  QVERIFY(!form_DB->Table1->isEditing());
                  o->spdIndietro->click();
              });
    // Only the confirmation and the error are shown; no success message appears.
    QCOMPARE(dialoghi().messages().size(), 2);
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
    // Although tariffs 2 and 3 are written before the refused one, none of the three keeps its
    // change, so the update is all or nothing.
    for (int id : {1, 2, 3}) QCOMPARE(tariffa(id).section(u'|', 0, 1), QString("10|2"));
    QCOMPARE(tariffa(1), QString("10|2|99"));
}

void TestOpzioniContabilita::serieFatturazioni()
{
    avviaContabilita();
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  bool aperta = false;
                  // The series editor opens as its own modal window from the options editor, and
                  // `aperta` records that the window shown really is `frmSerieFatturazione`.
                  conModale([o] { o->Button3->click(); },
                            [&](QWidget *w) {
                                aperta = w == static_cast<QWidget *>(frmSerieFatturazione);
                                frmSerieFatturazione->spdIndietro->click();
                            });
                  QVERIFY(aperta);
                  // Closing the series editor returns control to the options editor, which is
                  // still visible.
                  QVERIFY(o->isVisible());
                  o->spdIndietro->click();
              });
}

#include "moc_tst_opzionicontabilita.cpp"
