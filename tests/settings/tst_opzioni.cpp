/*
 * Exercises the options editor end to end: each test seeds a fresh bench whose database holds
 * payment methods and an export type, opens the editor as a modal through conModale, drives its
 * widgets as a user would, leaves with "Indietro" or Escape, and then reads the opzioni table and
 * the user's password file. The file-scope tab widget and configuration folder live from avvia to
 * cleanup, so every test must call avvia before touching frmOpzioni. Expected messages are queued
 * on dialoghi() before the click that raises them, and cleanup fails the test if any were left
 * unmet or unexpected.
 */
#include "tst_opzioni.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "settings/Opzioni.h"
#include "data/services/Posta.h"
#include "support/TestCore.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

std::unique_ptr<QTabWidget> g_schede;
// The SMTP password goes to the user's own file: each test has a configuration folder of its own.
std::unique_ptr<testing_support::CartellaConfigurazione> g_config;

// Extra SQL in `prima` is appended after the two seed inserts, so a test can empty or rewrite the
// options row before the editor reads it.
void avvia(const QStringList &prima = {})
{
    // A new configuration folder per test keeps the SMTP password file written by one test from
    // being read by the next.
    g_config = std::make_unique<testing_support::CartellaConfigurazione>();
    // The main window's tabs, which the start-tab list offers.
    g_schede = std::make_unique<QTabWidget>();
    // The object name lets the editor find these tabs; their three titles become the entries of
    // the start-tab combo box checked in ogniOpzioneScrittaERiletta.
    g_schede->setObjectName(QStringLiteral("pgcBarra"));
    for (const char *t : {"Archivio  ", "Attività  ", "Documenti Clienti  "}) g_schede->addTab(new QWidget, QString::fromUtf8(t));
    g_banco = std::make_unique<banco::Banco>(QStringList{QStringLiteral("frmOpzioni")},
                                             QStringList{QStringLiteral("insert into ModPagamento (id, Descrizione) values "
                                                                        "(1, 'Bonifico'), (2, 'Contanti'), (3, 'Ri.Ba.')"),
                                                         QStringLiteral("insert into TipoEsportazioniCrystalReport (Numero, "
                                                                        "Descrizione, Estensione, Attivo) values "
                                                                        "(7, 'Archivio PDF/A', 'pdfa', 1)")}
                                                 + prima);
}

testing_support::ScriptedLauncher &launcher() { return static_cast<testing_support::ScriptedLauncher &>(ui::Launcher::instance()); }

// Focus, select all, then type: the typed text replaces whatever the field held, and the field
// sees real key events rather than a programmatic setText.
void scrivi(ui::DBEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
}

// Fails the test, naming the text, if the lookup list does not offer it.
void scegli(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // Emitted by hand because setting the index from code does not raise activated, and the editor
    // may react only to that signal.
    Q_EMIT l->activated(i);
}

// The checks of the options page, in the order the test ticks them.
QList<QPair<ui::DBCheckBox *, const char *>> caselle(TfrmOpzioni *o)
{
    // Each pair ties a check box to the opzioni column it writes; the column name is put straight
    // into a select, so it must match the table exactly.
    return {{o->DBCheckBox11, "CostoAdOreDipendenti"},
            {o->DBCheckBox2, "PromemoriaScadenze"},
            {o->DBCheckBox6, "Inserimento_articoli_FiltraTuttiDocumenti_per_cliente"},
            {o->DBCheckBox8, "Inserimento_articoli_FiltraPreventivi_per_cliente"},
            {o->DBCheckBox16, "LavoraCisterne"},
            {o->DBCheckBox20, "IncrementaNumeroRigaArticoli"},
            {o->DBCheckBox1, "StampanteDefault"},
            {o->DBCheckBox5, "DocumentiRigaIvato"},
            {o->DBCheckBox4, "PrezzoPreventivo"},
            {o->DBCheckBox18, "SmtpAutenticazioneServer"},
            {o->DBCheckBox30, "SmtpCriptato"},
            {o->DBCheckBox21, "AggiornaAutomaticamenteInformazioniDaXml"},
            {o->DBCheckBox3, "PrimaNotaDescrizioneSemplificata"}};
}

} // namespace

// Checks the dialog log only when a bench was made, then drops the bench before the tab widget and
// configuration folder it was built over.
void TestOpzioni::cleanup()
{
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
    g_schede.reset();
    g_config.reset();
}

// Every field is set to a non-default value, saved, checked in the table, and then shown again by
// a freshly built editor.
void TestOpzioni::ogniOpzioneScrittaERiletta()
{
    avvia();
    QTemporaryDir dir;
    const QString fe = dir.path() + "/fatture elettroniche";
    QVERIFY(QDir().mkpath(fe));
    // Queued before opening: SpeedButton9 later takes this folder as the electronic-invoice export
    // folder.
    dialoghi().queueFolder(fe);
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *w) {
                  TfrmOpzioni *o = frmOpzioni;
                  QCOMPARE(w, static_cast<QWidget *>(o));
                  QCOMPARE(o->PageControl1->currentIndex(), 0);
                  // The three main-window tabs, with their trailing spaces gone: item 1 reads
                  // "Attività", not "Attività  ".
                  QCOMPARE(o->ComboBox1->count(), 3);
                  QCOMPARE(o->ComboBox1->itemText(1), QString::fromUtf8("Attività"));
                  o->ComboBox1->setCurrentIndex(2);
                  // Each box must start unticked, so the saved value of 1 can only come from the
                  // click.
                  for (const auto &[c, campo] : caselle(o)) {
                      QVERIFY2(!c->isChecked(), campo);
                      c->click();
                  }
                  scrivi(o->DBEdit15, "12.5");
                  // A comma here and a point above: the stored values 12.5 and 3.2 show both
                  // separators are accepted.
                  scrivi(o->DBEdit16, "3,2");
                  // Leading and trailing spaces and a quote must survive into the table unchanged.
                  scrivi(o->DBEdit2, " Segreta'Xy ");
                  o->cmbAzioneImportazioneVCard->setCurrentIndex(2);
                  scegli(o->DBLookupComboBox19, "Ri.Ba.");
                  scegli(o->DBLookupComboBox3, "Contanti");
                  scrivi(o->DBEdit24, "smtp.example.it");
                  scrivi(o->DBEdit30, "465");
                  scrivi(o->DBEdit26, "ufficio@example.it");
                  scrivi(o->DBEdit29, "ufficio");
                  scrivi(o->DBEdit27, "p@ss word");
                  QCOMPARE(o->DBEdit27->echoMode(), QLineEdit::Password);
                  o->cmbSmtpCriptaggioTipo->setCurrentIndex(1);
                  o->DBMemo1->setFocus();
                  QTest::keyClicks(o->DBMemo1, "Cordiali saluti");
                  o->SpeedButton9->click();
                  scegli(o->DBLookupComboBox18, "Archivio PDF/A");
                  scrivi(o->DBEdit3, "/srv/documenti");
                  scrivi(o->DBEdit5, "/srv/sequestri/");
                  o->spdIndietro->click();
                  QVERIFY(!o->isVisible());
              });
    // Saving updates the single existing row rather than adding one.
    QCOMPARE(valore("select count(*) from opzioni").toInt(), 1);
    QCOMPARE(valore("select TabIniziale from opzioni").toInt(), 2);
    for (const auto &[c, campo] : caselle(frmOpzioni))
        QVERIFY2(valore(QStringLiteral("select %1 from opzioni").arg(QLatin1String(campo))).toInt() == 1, campo);
    QCOMPARE(valore("select Spese_di_Trasporto from opzioni").toDouble(), 12.5);
    QCOMPARE(valore("select Spese_di_Incasso from opzioni").toDouble(), 3.2);
    QCOMPARE(valore("select PasswordAmministratore from opzioni").toString(), QString(" Segreta'Xy "));
    QCOMPARE(valore("select AzioneImportazioneVCard from opzioni").toInt(), 2);
    QCOMPARE(valore("select ModPagamento_Id from opzioni").toInt(), 3);
    QCOMPARE(valore("select Carico_ModPagamento_Id from opzioni").toInt(), 2);
    QCOMPARE(valore("select SmtpHost from opzioni").toString(), QString("smtp.example.it"));
    QCOMPARE(valore("select SmtpPorta from opzioni").toInt(), 465);
    QCOMPARE(valore("select SmtpMittenteEmail from opzioni").toString(), QString("ufficio@example.it"));
    QCOMPARE(valore("select SmtpUserName from opzioni").toString(), QString("ufficio"));
    // The password is in the user's own file, readable by the user alone, not in the archive.
    QCOMPARE(valore("select SmtpPassword from opzioni").toString(), QString());
    QCOMPARE(posta::passwordSmtp("smtp.example.it", 465, "ufficio"), QString("p@ss word"));
    QCOMPARE(QFileInfo(posta::filePassword()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // The encryption combo's index is not the stored code: index 1 is saved as 3.
    QCOMPARE(valore("select SmtpCriptaggioTipo from opzioni").toInt(), 3);
    QCOMPARE(valore("select EmailTestoDefault from opzioni").toString(), QString("Cordiali saluti"));
    // The chosen folder is stored with a trailing slash, e.g. ".../fatture elettroniche/".
    QCOMPARE(valore("select CartellaEsportazioneFattureElettroniche from opzioni").toString(), fe + u'/');
    // Choosing "Archivio PDF/A" stores both its Numero (7) and its Estensione ("pdfa") from the
    // seeded row.
    QCOMPARE(valore("select TipoEsportazione from opzioni").toInt(), 7);
    QCOMPARE(valore("select EstensioneEsportazione from opzioni").toString(), QString("pdfa"));
    QCOMPARE(valore("select CartellaEsportazioneDocumenti from opzioni").toString(), QString("/srv/documenti"));
    QCOMPARE(valore("select CartellaPredefinitaSequestri from opzioni").toString(), QString("/srv/sequestri/"));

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
                  QCOMPARE(o->ComboBox1->currentIndex(), 2);
                  for (const auto &[c, campo] : caselle(o)) QVERIFY2(c->isChecked(), campo);
                  // Amounts come back formatted with a comma and two decimals: 12.5 shows as
                  // "12,50".
                  QCOMPARE(o->DBEdit15->text(), QString("12,50"));
                  QCOMPARE(o->DBEdit16->text(), QString("3,20"));
                  QCOMPARE(o->DBEdit2->text(), QString(" Segreta'Xy "));
                  QCOMPARE(o->cmbAzioneImportazioneVCard->currentText(), QString("Aggiorna automaticamente"));
                  QCOMPARE(o->DBLookupComboBox19->currentText(), QString("Ri.Ba."));
                  QCOMPARE(o->DBLookupComboBox3->currentText(), QString("Contanti"));
                  QCOMPARE(o->DBEdit24->text(), QString("smtp.example.it"));
                  QCOMPARE(o->DBEdit30->text(), QString("465"));
                  QCOMPARE(o->DBEdit26->text(), QString("ufficio@example.it"));
                  QCOMPARE(o->DBEdit29->text(), QString("ufficio"));
                  QCOMPARE(o->DBEdit27->text(), QString("p@ss word"));
                  QCOMPARE(o->cmbSmtpCriptaggioTipo->currentIndex(), 1);
                  QCOMPARE(o->DBMemo1->toPlainText(), QString("Cordiali saluti"));
                  QCOMPARE(o->DBEdit14->text(), fe + u'/');
                  QCOMPARE(o->DBLookupComboBox18->currentText(), QString("Archivio PDF/A"));
                  QCOMPARE(o->DBEdit3->text(), QString("/srv/documenti"));
                  QCOMPARE(o->DBEdit5->text(), QString("/srv/sequestri/"));
                  o->spdIndietro->click();
              });
}

// With authentication on and no user name or password, "Indietro" refuses to close twice, each
// time moving to the e-mail page and focusing the missing field.
void TestOpzioni::autenticazioneChiedeUtentePoiPassword()
{
    avvia();
    dialoghi().expectMessage(QStringLiteral("Attenzione inserire l'Username di autenticazione del Server !"));
    dialoghi().expectMessage(QStringLiteral("Attenzione inserire la password di autenticazione del Server !"));
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *w) {
                  // Waiting for activation makes the focus comparisons below meaningful.
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  TfrmOpzioni *o = frmOpzioni;
                  o->DBCheckBox18->click();
                  o->spdIndietro->click();
                  QVERIFY(o->isVisible());
                  QCOMPARE(o->PageControl1->currentIndex(), int(TfrmOpzioni::pagEmail));
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o->DBEdit29));
                  QTest::keyClicks(o->DBEdit29, "utente");
                  o->spdIndietro->click();
                  QVERIFY(o->isVisible());
                  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o->DBEdit27));
                  QTest::keyClicks(o->DBEdit27, "segreta");
                  o->spdIndietro->click();
                  QVERIFY(!o->isVisible());
              });
    // The refusals are shown as error messages, not mere notices.
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di errore"));
    QCOMPARE(valore("select SmtpUserName from opzioni").toString(), QString("utente"));
    QCOMPARE(valore("select SmtpPassword from opzioni").toString(), QString());
    // With no host typed, the password is keyed by an empty host and port 0.
    QCOMPARE(posta::passwordSmtp(QString(), 0, "utente"), QString("segreta"));
    QCOMPARE(valore("select SmtpAutenticazioneServer from opzioni").toInt(), 1);
}

// With no options row, saving inserts exactly one rather than failing on an empty table.
void TestOpzioni::tabellaVuotaRicevePrimaRiga()
{
    avvia({QStringLiteral("delete from opzioni")});
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  QTest::keyClicks(frmOpzioni->DBEdit24, "posta.example.it");
                  frmOpzioni->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from opzioni").toInt(), 1);
    QCOMPARE(valore("select SmtpHost from opzioni").toString(), QString("posta.example.it"));
}

// Stored codes the combo boxes cannot represent are written back only if the user changes them.
void TestOpzioni::criptaggioLettoRestaSeNonCambiato()
{
    // The older methods are all STARTTLS to the mail service: their stored value stays.
    avvia({QStringLiteral("update opzioni set SmtpCriptaggioTipo = 2, AzioneImportazioneVCard = 9")});
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  QCOMPARE(frmOpzioni->cmbSmtpCriptaggioTipo->currentText(), QString("STARTTLS"));
                  // An index beyond the list shows an empty box.
                  QCOMPARE(frmOpzioni->cmbAzioneImportazioneVCard->currentText(), QString());
                  frmOpzioni->spdIndietro->click();
              });
    QCOMPARE(valore("select SmtpCriptaggioTipo from opzioni").toInt(), 2);
    // The out-of-range import action 9 is saved back as -1, unlike the encryption code, which
    // stays 2.
    QCOMPARE(valore("select AzioneImportazioneVCard from opzioni").toInt(), -1);
}

// SpeedButton2 opens the document export folder, SpeedButton7 opens the seizure folder,
// SpeedButton6 chooses the seizure folder.
void TestOpzioni::cartelle()
{
    avvia();
    QTemporaryDir dir;
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  // Empty: the messages; a folder gone: its message; an existing one opens.
                  dialoghi().expectMessage(QStringLiteral("Attenzione manca la Cartella di Lavoro"));
                  o->SpeedButton2->click();
                  dialoghi().expectMessage(QStringLiteral("Attenzione manca la Cartella predefinita dei Sequestri"));
                  o->SpeedButton7->click();
                  // A folder that no longer exists when confirmed is not stored.
                  dialoghi().queueFolder(dir.path() + "/sparita");
                  // The chosen folder does not exist, so the field stays empty.
                  o->SpeedButton6->click();
                  QCOMPARE(o->DBEdit5->text(), QString());
                  dialoghi().queueFolder(dir.path());
                  o->SpeedButton6->click();
                  QCOMPARE(o->DBEdit5->text(), dir.path() + u'/');
                  o->SpeedButton7->click();
                  // Still only the two "missing" messages: opening an existing folder asks nothing
                  // and hands it to the launcher, slash included.
                  QCOMPARE(dialoghi().messages().size(), 2);
                  QCOMPARE(launcher().opened, QStringList{dir.path() + u'/'});
                  // A folder typed into the box is stored as typed.
                  scrivi(o->DBEdit3, dir.path() + "/sparita");
                  // Return commits the typed text to the field without checking the folder exists;
                  // the check happens only when SpeedButton2 tries to open it.
                  QTest::keyClick(o->DBEdit3, Qt::Key_Return);
                  dialoghi().expectMessage(
                      QString::fromUtf8("la Cartella: %1/sparita non esiste più o non è raggiungibile!!!").arg(dir.path()));
                  o->SpeedButton2->click();
                  QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
                  o->spdIndietro->click();
              });
    QCOMPARE(valore("select CartellaPredefinitaSequestri from opzioni").toString(), dir.path() + u'/');
    // Stored exactly as typed, with no trailing slash added, unlike folders chosen through the
    // dialog.
    QCOMPARE(valore("select CartellaEsportazioneDocumenti from opzioni").toString(), dir.path() + "/sparita");
}

// Opening shows the archive's password and saving clears the column, writing the password to the
// file keyed by the stored host, port and user.
void TestOpzioni::passwordDellArchivioSpostataNelFile()
{
    // An archive of an older version keeps the password: the editor moves it to the user's file.
    avvia({QStringLiteral("delete from opzioni"),
           QStringLiteral("insert into opzioni (id, SmtpHost, SmtpPorta, SmtpUserName, SmtpPassword) values "
                          "(1, 'smtp.example.it', 587, 'ufficio', 'vecchia')")});
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  QCOMPARE(frmOpzioni->DBEdit27->text(), QString("vecchia"));
                  frmOpzioni->spdIndietro->click();
              });
    QCOMPARE(valore("select SmtpPassword from opzioni").toString(), QString());
    QCOMPARE(valore("select SmtpUserName from opzioni").toString(), QString("ufficio"));
    QCOMPARE(posta::passwordSmtp("smtp.example.it", 587, "ufficio"), QString("vecchia"));
}

void TestOpzioni::salvataggioRifiutatoSiLascia()
{
    avvia({QStringLiteral("update opzioni set Spese_di_Trasporto = 10")});
    // Every update of opzioni now fails with the message "opzioni rifiutate".
    testing_support::rifiutaScrittura(form_DB->Connessione, "opzioni", "update", "opzioni rifiutate");
    // Set inside the modal lambda, then checked after conModale returns, when the editor has
    // already closed.
    bool chiusoAlPrimo = true;
    conModale([] { frmOpzioni->apri(); },
              [&](QWidget *) {
                  TfrmOpzioni *o = frmOpzioni;
                  scrivi(o->DBEdit15, "12,5");
                  dialoghi().expectMessage("opzioni rifiutate");
                  // Answering No keeps the editor open with the edit still in it.
                  dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
                  o->spdIndietro->click();
                  QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
                  chiusoAlPrimo = !o->isVisible();
                  // The typed "12,5" is still shown, reformatted, even though saving failed.
                  QCOMPARE(o->DBEdit15->text(), QStringLiteral("12,50"));
                  dialoghi().expectMessage("opzioni rifiutate");
                  dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::Yes);
                  // Escape goes through the same save attempt; this time Yes abandons the changes
                  // and closes.
                  QTest::keyClick(o, Qt::Key_Escape);
              });
    QVERIFY(!chiusoAlPrimo);
    QVERIFY(!frmOpzioni->isVisible());
    // Nothing reached the table, and the in-memory record is back out of editing with its old
    // value of 10.
    QCOMPARE(valore("select Spese_di_Trasporto from opzioni").toDouble(), 10.0);
    QVERIFY(!form_DB->TableOpzioni->isEditing());
    QCOMPARE(form_DB->TableOpzioni->fieldByName("Spese_di_Trasporto").asFloat(), 10.0);
}

#include "moc_tst_opzioni.cpp"
