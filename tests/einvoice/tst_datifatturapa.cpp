/*
 * Tests two groups of forms on a banco::Banco bench that each init builds fresh and each cleanup
 * drops, after failing unless dialoghi() is clean. TestErroriScarto drives the list of rejection
 * codes in PA_Errori: the codes a new database ships, the code and title search boxes, and the
 * detail card opened by button or double click. TestSoggettiTerzi drives the two
 * ModificaSoggettoTerzo editors, for the fiscal representative and the third intermediary. It
 * checks which empty or short field refuses a save, where the focus lands, what reaches the ditta
 * table, and the field colors after a refusal. Modal windows are driven through conModale, which
 * takes an action that opens one and a callback given the window shown.
 */
#include "tst_datifatturapa.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "einvoice/ErroriFatturazioneElettronica.h"
#include "einvoice/ModificaRappresentanteFiscale.h"

#include <QApplication>
#include "einvoice/ModificaTerzoIntermediario.h"
#include "settings/Ditta.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/DBText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Walks the error table from first to eof, collecting Codice, so the list reflects whatever filter
// the search boxes have set.
QStringList codiciMostrati()
{
    QStringList r;
    db::Query *q = form_DB->TableErroriScartoFatturazioneElettronica;
    for (q->first(); !q->eof(); q->next()) r << q->fieldByName("Codice").asString();
    // Returns to the first row so the form's cursor is left where a fresh list would put it.
    q->first();
    return r;
}

} // namespace

void TestErroriScarto::init()
{
    // Adds two codes for the search cases: 90001, whose title has an apostrophe written as '' in
    // the SQL, and 91000, which has 00 inside.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaErroriFatturazioneElettronica", "frmDettaglioErroriFatturazioneElettronica"},
        QStringList{"insert into PA_Errori (Codice, Titolo, Descrizione, Suggerimenti) values "
                    "('90001', 'L''identificativo del trasmittente', 'Prova', 'Nessuno'), "
                    "('91000', 'Altro codice con 00 in mezzo', 'Prova', 'Nessuno')"});
}

void TestErroriScarto::cleanup()
{
    // A message left expected or unmet fails the test here, and its report is printed.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

// A new database comes with the exchange system's codes, in code order.
void TestErroriScarto::codiciDelDatabase()
{
    const QStringList codici = codiciMostrati();
    // Needs more than the two inserted codes. The whole list is printed on failure.
    QVERIFY2(codici.size() > 40, qPrintable(codici.join(' ')));
    QVERIFY(codici.contains("00404"));
    QCOMPARE(valore("select Titolo from PA_Errori where Codice = '00404'").toString(), QString("Fattura duplicata"));
    // No shipped code may lack a title, a description or suggestions.
    QCOMPARE(valore("select count(*) from PA_Errori where Titolo is null or Descrizione is null or Suggerimenti is null").toInt(), 0);
    QStringList ordinati = codici;
    ordinati.sort();
    QCOMPARE(codici, ordinati);
}

void TestErroriScarto::ricerca_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QStringList>("attesi"); // empty: every code
    QTest::newRow("both boxes empty") << "" << "" << QStringList();
    QTest::newRow("a lone * adds nothing") << "*" << "*" << QStringList();
    // The code box matches a prefix: 0040 gives five codes, and 91 finds 91000 but not 90001.
    QTest::newRow("codes that begin with 0040") << "0040" << "" << QStringList{"00400", "00401", "00403", "00404", "00409"};
    QTest::newRow("begins with, not contains") << "91" << "" << QStringList{"91000"};
    QTest::newRow("title") << "" << "fattura dup" << QStringList{"00404", "00409"};
    QTest::newRow("both boxes") << "0040" << "Fattura" << QStringList{"00404", "00409"};
    QTest::newRow("apostrophe") << "" << "L'identificativo" << QStringList{"90001"};
    // A `*` inside the code is a wildcard: 9*1 matches 90001 and 91000, each starting with 9 with
    // a 1 later on.
    QTest::newRow("* inside is a wildcard") << "9*1" << "" << QStringList{"90001", "91000"};
    // The list {"-"} marks an empty result, because an empty list already means every code.
    QTest::newRow("nothing found") << "ZZ" << "" << QStringList{"-"};
}

void TestErroriScarto::ricerca()
{
    QFETCH(QString, codice);
    QFETCH(QString, titolo);
    QFETCH(QStringList, attesi);
    auto *l = frmGrigliaErroriFatturazioneElettronica;
    const int tutti = codiciMostrati().size();
    // Only the text is set and no button is pressed, so typing alone must refilter the list.
    l->Edit2->setText(codice);
    l->Edit4->setText(titolo);
    const QStringList trovati = codiciMostrati();
    if (attesi.isEmpty()) QCOMPARE(trovati.size(), tutti);
    else if (attesi == QStringList{"-"}) QCOMPARE(trovati, QStringList());
    else QCOMPARE(trovati, attesi);
}

void TestErroriScarto::schedaDelCodice()
{
    auto *l = frmGrigliaErroriFatturazioneElettronica;
    auto *scheda = frmDettaglioErroriFatturazioneElettronica;
    QCOMPARE(l->windowTitle(), QString("Elenco Errori scarto fatturazione elettronica"));
    // Nothing to add or delete in the list.
    QCOMPARE(ambiente::didascalie(l->ToolBar2, true), (QStringList{"Aiuto", "Ricarica", "Indietro", "Avanti"}));
    l->Edit2->setText("00404");
    // With code 00404 typed, the forward button opens the card modally. The callback checks its
    // code, title and read-only description, then closes it with Indietro.
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(scheda));
                  QCOMPARE(w->windowTitle(), QString("Errore Fatturazione Elettronica"));
                  QCOMPARE(scheda->DBText1->text(), QString("00404"));
                  QCOMPARE(scheda->DBMemo1->toPlainText(), QString("Fattura duplicata"));
                  QVERIFY(scheda->DBMemo2->toPlainText().contains("già trasmessa"));
                  QVERIFY(!scheda->DBMemo3->toPlainText().isEmpty());
                  QVERIFY(scheda->DBMemo2->isReadOnly());
                  scheda->spdIndietro->click();
              });
    QVERIFY(!scheda->isVisible());
    // The double click opens it too.
    conModale([l] { l->DBGrid1DblClick(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(scheda));
        scheda->spdIndietro->click();
    });
    // On an empty result neither opens the card.
    l->Edit2->setText("ZZ");
    l->spdAvanti->click();
    l->DBGrid1DblClick();
    QVERIFY(!scheda->isVisible());
    // Opening and closing the card left the 00404 row in the table exactly once.
    QCOMPARE(valore("select count(*) from PA_Errori where Codice = '00404'").toInt(), 1);
}

namespace {

// These prefixes, joined with names such as IdCodice or Cognome, give the ditta columns for each
// editor's fields.
const char *const kRF = "RappresentanteFiscale_DatiAnagrafici_";
const char *const kTI = "TerzoIntermediarioOSoggettoEmittente_";

ModificaSoggettoTerzo *editor(bool rappresentante)
{
    if (rappresentante) return frmModificaRappresentanteFiscale;
    return frmModificaTerzoIntermediario;
}

// Types as a user would, with focus, select all, Delete and then key clicks, so the editor's key
// and edit handlers run. An empty text only clears the field.
void digita(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
}

// Reads one ditta column as text. The column name is joined straight into the SQL.
QString ditta(const QString &colonna) { return valore("select " + colonna + " from ditta").toString(); }

} // namespace

void TestSoggettiTerzi::init()
{
    // The company name is set so that the cases can check that saving an editor leaves RagSoc
    // alone.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmDitta", "frmModificaRappresentanteFiscale", "frmModificaTerzoIntermediario"},
                                             QStringList{"update ditta set RagSoc = 'Soccorso Srl'"});
    if (!form_DB->Table12->isActive()) form_DB->Table12->open();
}

void TestSoggettiTerzi::cleanup()
{
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestSoggettiTerzi::controlli_data()
{
    QTest::addColumn<bool>("rappresentante");
    QTest::addColumn<bool>("includi");
    QTest::addColumn<QStringList>("campi"); // P.Iva, Codice Fiscale, Rag. Sociale, Cognome, Nome, Titolo, Cod. Eori
    QTest::addColumn<QString>("nazione");
    QTest::addColumn<QString>("messaggio"); // empty: saved
    // objectName of the widget that must hold the focus after a refusal. An empty value skips the
    // check.
    QTest::addColumn<QString>("fuoco");
    // A VAT number and a company name with no country: enough to pass every check except the
    // country.
    const QStringList completo{"01234567890", "", "Rappresentanze Srl", "", "", "", ""};
    // For the representative, the rows show the order of the checks: VAT number first, then
    // country, then a company name or a surname.
    QTest::newRow("representative, everything empty")
        << true << true << QStringList{"", "", "", "", "", "", ""} << "" << "Attenzione manca la Partita Iva" << "DBEdit1";
    QTest::newRow("representative without country")
        << true << true << completo << "" << "Attenzione manca la Nazione" << "DBLookupComboBox3";
    QTest::newRow("representative complete") << true << true << completo << "Italia" << "" << "";
    QTest::newRow("representative without name")
        << true << true << QStringList{"01234567890", "", "", "", "", "", ""} << "Italia"
        << "Attenzione manca la Ragione sociale oppure Nome e Cognome" << "";
    QTest::newRow("a surname alone is a name")
        << true << true << QStringList{"01234567890", "", "", "Rossi", "", "", ""} << "Italia" << "" << "";
    // An intermediary without a VAT number saves with no country, while one with a VAT number must
    // have a country.
    QTest::newRow("intermediary, company name only") << false << true << QStringList{"", "", "Intermedia Srl", "", "", "", ""}
                                                     << "" << "" << "";
    QTest::newRow("intermediary with VAT number, no country")
        << false << true << QStringList{"01234567890", "", "Intermedia Srl", "", "", "", ""} << ""
        << "Attenzione manca la Nazione" << "DBLookupComboBox3";
    // A tax code shorter than 11 characters is refused, and codes of 11 and 16 pass. Below, a
    // title needs 2 characters and an EORI code 13.
    QTest::newRow("tax code of 10") << false << true << QStringList{"", "ABCDEFGHIL", "X", "", "", "", ""} << ""
                                    << "Attenzione il Codice fiscale deve essere di almeno 11 caratteri" << "DBEdit2";
    QTest::newRow("tax code of 11") << false << true << QStringList{"", "ABCDEFGHILM", "X", "", "", "", ""} << "" << "" << "";
    QTest::newRow("tax code of 16") << true << true << QStringList{"01234567890", "RSSMRA80A01H501U", "X", "", "", "", ""}
                                    << "Italia" << "" << "";
    QTest::newRow("title of one character") << false << true << QStringList{"", "", "", "Rossi", "", "D", ""} << ""
                                            << "Attenzione il Titolo deve essere di almeno 2 caratteri" << "DBEdit4";
    QTest::newRow("EORI of 12") << true << true << QStringList{"01234567890", "", "", "Rossi", "Mario", "Dr", "IT1234567890"}
                                << "Italia" << "Attenzione il codice EORI deve essere di almeno 13 caratteri" << "DBEdit6";
    QTest::newRow("EORI of 13") << true << true << QStringList{"01234567890", "", "", "Rossi", "Mario", "Dr", "IT12345678901"}
                                << "Italia" << "" << "";
    // With Includi unticked, a 3-character tax code and an empty VAT number still save.
    QTest::newRow("switched off: nothing checked")
        << true << false << QStringList{"", "ABC", "", "", "", "", ""} << "" << "" << "";
}

void TestSoggettiTerzi::controlli()
{
    QFETCH(bool, rappresentante);
    QFETCH(bool, includi);
    QFETCH(QStringList, campi);
    QFETCH(QString, nazione);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    ModificaSoggettoTerzo *f = editor(rappresentante);
    const QString p = QString::fromLatin1(rappresentante ? kRF : kTI);
    const QString flag = rappresentante ? QString("RappresentanteFiscale") : QString("TerzoIntermediarioOSoggettoEmittente");
    conModale([f] { f->exec(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  // The checkbox is clicked only when it differs from includi, so its click
                  // handler runs instead of a bare setChecked.
                  if (f->DBCheckBox2->isChecked() != includi) f->DBCheckBox2->click();
                  // The field order matches the columns of campi: VAT number, tax code, company
                  // name, surname, name, title, EORI.
                  const QList<ui::DBEdit *> edit{f->DBEdit1, f->DBEdit2, f->DBEdit5, f->DBEdit11, f->DBEdit3, f->DBEdit4, f->DBEdit6};
                  for (int i = 0; i < edit.size(); ++i) digita(edit[i], campi[i]);
                  if (!nazione.isEmpty()) {
                      const int i = f->DBLookupComboBox3->findText(nazione);
                      QVERIFY2(i >= 0, qPrintable(nazione));
                      f->DBLookupComboBox3->setCurrentIndex(i);
                      // setCurrentIndex does not emit activated, which Qt emits only for a user's
                      // choice, so it is emitted here for the form's handler to run.
                      Q_EMIT f->DBLookupComboBox3->activated(i);
                  }
                  if (!messaggio.isEmpty()) {
                      // The message is expected before the click that raises it.
                      dialoghi().expectMessage(messaggio);
                      f->spdIndietro->click();
                      QVERIFY(!dialoghi().messages().isEmpty());
                      QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
                      // The editor stays open, the focus where the check says, nothing stored.
                      QVERIFY(f->isVisible());
                      QVERIFY(f->SalvataggioFallito);
                      if (!fuoco.isEmpty()) {
                          QVERIFY(f->focusWidget());
                          QCOMPARE(f->focusWidget()->objectName(), fuoco);
                      }
                      QVERIFY(!valore("select " + flag + " from ditta").toBool());
                      // Unticking "Includi" lets the user leave, saving without checks.
                      f->DBCheckBox2->click();
                  }
                  // In the refused case this Indietro leaves without checks. Otherwise it saves
                  // what was typed.
                  f->spdIndietro->click();
                  QVERIFY(!f->isVisible());
              });
    if (!messaggio.isEmpty()) {
        // The flag stays false even though Includi was ticked, yet IdCodice holds what was typed,
        // since leaving unticked still stores the fields.
        QVERIFY(!valore("select " + flag + " from ditta").toBool());
        QCOMPARE(ditta(p + "IdCodice"), campi[0]);
        return;
    }
    // The stored flag follows includi, and each typed field reaches its own column.
    QCOMPARE(valore("select " + flag + " from ditta").toBool(), includi);
    QCOMPARE(ditta(p + "IdCodice"), campi[0]);
    QCOMPARE(ditta(p + "CodiceFiscale"), campi[1]);
    QCOMPARE(ditta(p + "Denominazione"), campi[2]);
    QCOMPARE(ditta(p + "Cognome"), campi[3]);
    QCOMPARE(ditta(p + "Nome"), campi[4]);
    QCOMPARE(ditta(p + "Titolo"), campi[5]);
    QCOMPARE(ditta(p + "CodEORI"), campi[6]);
    // The country chosen as Italia is stored as IT in IdPaese.
    if (!nazione.isEmpty()) QCOMPARE(ditta(p + "IdPaese"), QString("IT"));
    QCOMPARE(ditta("RagSoc"), QString("Soccorso Srl"));
}

void TestSoggettiTerzi::indietroSenzaModificheNonSalva()
{
    ModificaSoggettoTerzo *f = editor(true);
    // Stored otherwise, incomplete: leaving untouched neither checks nor saves.
    g_banco->esegui("update ditta set RappresentanteFiscale = true");
    form_DB->Table12->requery();
    conModale([f] { f->exec(); }, [&](QWidget *) {
        QVERIFY(f->DBCheckBox2->isChecked());
        QCOMPARE(f->windowTitle(), QString("Rappresentante Fiscale"));
        f->spdIndietro->click();
        QVERIFY(!f->isVisible());
    });
    // No message at all: leaving without changes runs no checks.
    QVERIFY(dialoghi().messages().isEmpty());
}

// The company editor's two labels open the editors.
void TestSoggettiTerzi::apertiDallaDitta()
{
    for (bool rappresentante : {true, false}) {
        bool aperto = false;
        // Label26Click opens the representative editor, and Label29Click opens the intermediary.
        conModale([&] { rappresentante ? frmDitta->Label26Click() : frmDitta->Label29Click(); },
                  [&](QWidget *w) {
                      aperto = w == static_cast<QWidget *>(editor(rappresentante));
                      QCOMPARE(w->windowTitle(), rappresentante ? QString("Rappresentante Fiscale") : QString("Terzo Intermediario"));
                      editor(rappresentante)->spdIndietro->click();
                  });
        QVERIFY(aperto);
    }
}

// A refused save while the message box holds the window: the field the user was in goes back to
// white when the focus comes to the field to mend, which alone is aqua.
void TestSoggettiTerzi::biancoDopoIlRifiuto()
{
    ModificaSoggettoTerzo *f = editor(true);
    // The Base role of the palette is the field's background color.
    auto colore = [](QWidget *w) { return w->palette().color(QPalette::Base); };
    const QColor aqua(0, 255, 255);
    conModale([f] { f->exec(); }, [&](QWidget *) {
        f->activateWindow();
        // The window must be active before typing, so that focus and its color reach the fields.
        QVERIFY(QTest::qWaitForWindowActive(f, testing_support::limiteAttesa()));
        if (!f->DBCheckBox2->isChecked()) f->DBCheckBox2->click();
        digita(f->DBEdit5, "Rappresentanze Srl");
        QCOMPARE(colore(f->DBEdit5), aqua);
        // The message box takes the window's activation, as a real one does, while it is up.
        QWidget scatola;
        dialoghi().setOnMessage([&](const QString &) {
            scatola.show();
            QApplication::setActiveWindow(&scatola);
        });
        dialoghi().expectMessage("Attenzione manca la Partita Iva");
        f->spdIndietro->click();
        scatola.hide();
        // The hook is cleared and f is activated again, as happens when a message box closes.
        dialoghi().setOnMessage({});
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f, testing_support::limiteAttesa()));
        // The focus goes to DBEdit1, the VAT number whose absence refused the save. Only that
        // field is aqua, and DBEdit5 is white again.
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->DBEdit1));
        QCOMPARE(colore(f->DBEdit1), aqua);
        QCOMPARE(colore(f->DBEdit5), QColor(Qt::white));
        // Includi is unticked so that the last Indietro leaves without checks.
        f->DBCheckBox2->click();
        f->spdIndietro->click();
    });
}

#include "moc_tst_datifatturapa.cpp"
