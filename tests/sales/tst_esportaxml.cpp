/*
 * Drives the sales-invoice editor's "Esporta xml" button on invoice 10 and checks three things:
 * the file written, the messages shown and the EsportatoXml mark stored. Each test gets a fresh
 * office from init, built from the invoice fixture plus the e-invoice identity rows, and a fresh
 * temporary folder; cleanup releases both. Tests queue the save-file answer and the expected
 * messages on dialoghi() before calling esporta(). esporta() opens the editor modally, presses the
 * button, reads the checkbox and leaves without storing. esportate() reads the mark from the
 * database, so each check sees what was stored rather than what the editor shows.
 */
#include "tst_esportaxml.h"

#include "Ambiente.h"
#include "Banco.h"
#include "FixtureFatture.h"
#include "data/DB.h"
#include "db/Query.h"
#include "sales/EditorFattura.h"
#include "widgets/DBGrid.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Replaced in every init, so the file listings the tests compare start from an empty folder.
std::unique_ptr<QTemporaryDir> g_cartellaEsporta;
// Counts every invoice in the office, not only invoice 10, so the expected 1 means exactly one
// invoice was marked.
int esportate() { return g_banco->valore("select count(*) from fattura where EsportatoXml = true").toInt(); }

// The office of the invoice tests with what an e-invoice needs: the company's identity and
// the customer's address, SdI code and VAT number; invoice 10 has progressive 1.
QStringList archivioEsporta()
{
    // The shared fixture's rows run first; the updates appended below run after them and override
    // their values.
    QStringList r = fixture_fatture::righe();
    // The file name the tests expect, IT01234567897_00001.xml, matches this IdPaese and PIva
    // joined to progressive 1 in five digits.
    r << "update ditta set IdPaese = 'IT', PIva = '01234567897', RagSoc = 'Soccorso Srl', Via = 'Via Roma', Cap = '20100', "
         "Comune = 'Milano', RegimeFiscale = 'RF01'"
      << "update Clienti set Cliente = 'Rossi Srl', Iva = '01879020517', IdPaese = 'IT', Codice = 'ABC1234', Via = 'Via Po', "
         "Cap = '00100', Citta = 'Roma' where Id = 1"
      << "update ModPagamento set PA_ModalitaPagamento_Codice = 'MP05'"
      << "update fattura set DatiTrasmissione_FormatoTrasmissione = 'FPR12' where ID = 10";
    return r;
}

// The editor on invoice 10, "Esporta xml" pressed; returns whether "Esp. Xml" shows it marked.
bool esporta()
{
    // Stays false if the modal body never runs, so a failure to open the editor reads as "not
    // marked".
    bool spuntata = false;
    fixture_fatture::punta(10);
    // The first lambda opens the editor without waiting; the second runs once it is the modal
    // window.
    conModale([] { Form7->mostra(false); }, [&](QWidget *) {
        Form7->spdFatturaXml->click();
        // Read while the editor is still open, right after the export has finished its own
        // messages.
        spuntata = Form7->DBCheckBox3->isChecked();
        // With no pending changes, Indietro leaves without storing, so only the export itself can
        // have marked the invoice.
        Form7->DatiModificati = false;
        Form7->spdIndietroClick();
    });
    return spuntata;
}

} // namespace

void TestEsportaXml::init()
{
    g_cartellaEsporta = std::make_unique<QTemporaryDir>();
    // Only Form7 is created, on the export office; stampaPoiEsportazione builds its own office
    // with one more form.
    g_banco = std::make_unique<banco::Banco>(QStringList{"Form7"}, archivioEsporta());
}

void TestEsportaXml::cleanup()
{
    // The verdict and report are taken first and checked last, so a failing check still releases
    // the office and the folder.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    g_cartellaEsporta.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestEsportaXml::esportata()
{
    // With the full identity of archivioEsporta the button is expected to be usable before
    // anything is pressed.
    QVERIFY(Form7->spdFatturaXml->isEnabled());
    const QString percorso = g_cartellaEsporta->filePath("IT01234567897_00001.xml");
    // The chooser's answer must be queued before the button is pressed, since the save dialog
    // opens during the click.
    dialoghi().queueSaveFile(percorso);
    dialoghi().expectMessage("Fattura esportata con successo !");
    QVERIFY(esporta());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The versione attribute carries the FPR12 format set on invoice 10 in archivioEsporta.
    QVERIFY(xml.contains(R"(<p:FatturaElettronica versione="FPR12")"));
    // The customer's Codice, ABC1234 in archivioEsporta, is expected as the recipient code.
    QVERIFY(xml.contains("<CodiceDestinatario>ABC1234</CodiceDestinatario>"));
    QCOMPARE(esportate(), 1);
}

void TestEsportaXml::senzaProgressivo()
{
    g_banco->esegui("update fattura set DatiTrasmissione_ProgressivoInvio = null where ID = 10");
    // Table3 is read again so the editor, opened on it through punta, sees the null progressive.
    form_DB->Table3->requery();
    dialoghi().expectMessage("Attenzione manca il numero progressivo di trasmissione");
    int pagina = -1;
    bool fuoco = false;
    fixture_fatture::punta(10);
    conModale([] { Form7->mostra(false); }, [&](QWidget *) {
        Form7->activateWindow();
        // The focus check below only means something once the editor window is really active.
        QVERIFY(QTest::qWaitForWindowActive(Form7, testing_support::limiteAttesa()));
        // Starting on the second page shows that the refusal brings the user back to page 0.
        Form7->PageControl1->setCurrentIndex(1);
        Form7->spdFatturaXml->click();
        pagina = Form7->PageControl1->currentIndex();
        // The test expects the cursor to be left in DBEdit12 for the missing value.
        fuoco = Form7->DBEdit12->hasFocus();
        Form7->DatiModificati = false;
        Form7->spdIndietroClick();
    });
    QCOMPARE(pagina, 0);
    QVERIFY(fuoco);
    QCOMPARE(esportate(), 0);
}

void TestEsportaXml::rifiutata()
{
    // An empty customer street makes the export refuse with the path of the element in the
    // message.
    g_banco->esegui("update Clienti set Via = '' where Id = 1");
    dialoghi().queueSaveFile(g_cartellaEsporta->filePath("IT01234567897_00001.xml"));
    dialoghi().expectMessage("FatturaElettronicaHeader/CessionarioCommittente/Sede/Indirizzo");
    QVERIFY(!esporta());
    // The refusal also names the invoice by its number and date.
    QVERIFY(dialoghi().messages().last().text.contains("la fattura numero 1 del 01/03/2026"));
    // Nothing is left in the folder even though a save path had been answered.
    QCOMPARE(QDir(g_cartellaEsporta->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(esportate(), 0);
}

void TestEsportaXml::sovrascritturaRifiutata()
{
    const QString percorso = g_cartellaEsporta->filePath("IT01234567897_00001.xml");
    QFile f(percorso);
    // A previous file with known contents, so a refused overwrite can be proved by reading it
    // back.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precedente");
    f.close();
    dialoghi().queueSaveFile(percorso);
    // Answering No to the program's overwrite question must stop the export.
    dialoghi().expectMessage("Il file e' gia' presente ! Sovrascriverlo ?", QMessageBox::No);
    QVERIFY(!esporta());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precedente"));
    QCOMPARE(esportate(), 0);
}

void TestEsportaXml::allegatoMancante()
{
    // An attachment whose full path does not exist on disk.
    g_banco->esegui("insert into Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) values (10, 'verbale.pdf', "
                    "'/non/esiste/verbale.pdf')");
    dialoghi().queueSaveFile(g_cartellaEsporta->filePath("IT01234567897_00001.xml"));
    dialoghi().expectMessage("Attenzione non è più presente il file allegato : /non/esiste/verbale.pdf");
    QVERIFY(!esporta());
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    // Hidden files are listed too, so even a hidden leftover of a partial write would fail the
    // check.
    QCOMPARE(QDir(g_cartellaEsporta->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(esportate(), 0);
}

// The real chooser on an existing file: the program's own question is the only one asked.
void TestEsportaXml::sovrascritturaUnaDomanda()
{
    const QString percorso = g_cartellaEsporta->filePath("IT01234567897_00001.xml");
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precedente");
    f.close();
    QStringList domande;
    bool sceltoFile = false;
    // Real dialogs block inside their own loops, so a timer polls the active modal widget every 20
    // ms and answers it.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // The flag lets the chooser be answered once; any later chooser is left alone and would
        // keep the test waiting.
        if (auto *scelta = qobject_cast<QFileDialog *>(w); scelta && !sceltoFile) {
            sceltoFile = true;
            scelta->selectFile(percorso);
            // Queued so accept runs after this timeout handler returns, inside the dialog's own
            // loop.
            QMetaObject::invokeMethod(scelta, "accept", Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // Every question's text is recorded, so the test can prove that exactly one was asked.
            domande << box->text();
            // Qt's own question would be answered Yes (the chooser then closes), the program's No.
            const bool delProgramma = box->text().contains("Sovrascriverlo");
            box->button(delProgramma ? QMessageBox::No : QMessageBox::Yes)->click();
        }
    });
    guardia.start(20);
    // With no instance set, the program shows the real dialogs that the timer answers.
    ui::Dialogs::setInstance(nullptr);
    const bool esportata = esporta();
    // The stub is restored before any check, so cleanup and later tests use it again.
    ui::Dialogs::setInstance(&dialoghi());
    guardia.stop();
    QVERIFY(sceltoFile);
    QCOMPARE(domande, QStringList{"Il file e' gia' presente ! Sovrascriverlo ?"});
    QVERIFY(!esportata);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precedente"));
    QCOMPARE(esportate(), 0);
}

// A VAT number that would put "../" in the file's name is refused before the save dialog, the
// message naming the field; nothing is written or marked.
void TestEsportaXml::nomeFuoriStandard()
{
    g_banco->esegui("update ditta set PIva = '../fuori'");
    dialoghi().expectMessage("la partita IVA della ditta (\"../fuori\")");
    QVERIFY(!esporta());
    QVERIFY(dialoghi().messages().last().text.contains("nella scheda \"Ditta\""));
    // Directories are listed too, so a folder created by the "../" name would also fail the check.
    QCOMPARE(QDir(g_cartellaEsporta->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(esportate(), 0);
}

namespace {

// The texts of a grid's cells as shown, row by row, columns joined by " | ".
QStringList celle(ui::DBGrid *g)
{
    // Reads the model's display text for each cell, so the figures are compared exactly as the
    // grid shows them.
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        QStringList riga;
        for (int c = 0; c < g->model()->columnCount(); ++c) riga << g->model()->index(r, c).data().toString();
        out << riga.join(QStringLiteral(" | "));
    }
    return out;
}

} // namespace

void TestEsportaXml::stampaPoiEsportazione()
{
    // The credit-note editor created as the program does; a credit note of two instalments
    // made later in the day, and its list closed (its rows read again at their next use).
    g_banco.reset();
    g_banco = std::make_unique<banco::Banco>(QStringList{"Form7", "frmNotaCredito"}, archivioEsporta());
    // Credit note 20 for the same customer, with two instalments of 150.13 that must never show in
    // invoice 10's grid.
    g_banco->esegui("insert into fattura (ID, Num, Data, Cliente_ID, Cliente, FattNota, Carico, ModPagamento_Id) values "
                    "(20, 1, #3/2/2026#, 1, 'Rossi Srl', true, false, 3)");
    g_banco->esegui("insert into FatturaScadenze (Fattura_ID, Numero, Importo, DataScadenza, Tipo, Operazione) values "
                    "(20, 1, 150.13, #4/1/2026#, 'N', '1° Rata Nota di credito N° 1'), "
                    "(20, 2, 150.13, #5/1/2026#, 'N', '2° Rata Nota di credito N° 1')");
    if (form_DB->TableNotaCredito->isArmed()) form_DB->TableNotaCredito->requery();
    else form_DB->TableNotaCredito->riarma();
    const QString percorso = g_cartellaEsporta->filePath("IT01234567897_00001.xml");
    dialoghi().queueSaveFile(percorso);
    dialoghi().expectMessage("Fattura esportata con successo !");
    QStringList dopoStampa, dopoEsportazione;
    fixture_fatture::punta(10);
    conModale([] { Form7->mostra(false); }, [&](QWidget *) {
        Form7->spdStampa->click();
        dopoStampa = celle(Form7->DBGrid3);
        Form7->spdFatturaXml->click();
        dopoEsportazione = celle(Form7->DBGrid3);
        Form7->DatiModificati = false;
        Form7->spdIndietroClick();
    });
    QCOMPARE(esportate(), 1);
    // Both reads, after the print and after the export, must show invoice 10's two instalments of
    // 61,00 and none of the credit note's.
    for (const QStringList &griglia : {dopoStampa, dopoEsportazione}) {
        QCOMPARE(griglia.size(), 2);
        QVERIFY2(griglia.join(u'\n').count(QStringLiteral("61,00")) == 2, qPrintable(griglia.join(u'\n')));
        QVERIFY2(!griglia.join(u'\n').contains(QStringLiteral("150,13")), qPrintable(griglia.join(u'\n')));
    }
    // The buttons of the grid act on the invoice's own instalments.
    QCOMPARE(form_DB->TableFatturaScadenze->fieldByName("Fattura_ID").asLargeInt(), 10);
}

#include "moc_tst_esportaxml.cpp"
