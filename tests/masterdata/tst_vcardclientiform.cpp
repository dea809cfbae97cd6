/*
 * Tests exporting chosen customers to a vCard file and importing customers from one. Each case
 * gets a fresh banco::Banco database holding three customers and its own temporary folder, both
 * made in init. File dialogs are answered with queued paths, and message boxes with expected
 * texts. cleanup requires dialoghi().clean() and prints its report when that fails, then drops the
 * database and the folder and pops any override cursor still set. fileSchede writes input files
 * with the program's own vCard writer.
 */
#include "tst_vcardclientiform.h"

#include "Banco.h"
#include "common/TextUtils.h"
#include "common/VCard.h"
#include "data/DB.h"
#include "db/Query.h"
#include "masterdata/VCardClientiForm.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Made again in init and reset in cleanup, so each case writes into its own empty folder. percorso
// resolves names inside it and is only valid while a case runs.
std::unique_ptr<QTemporaryDir> g_cartella;
QString percorso(const QString &nome) { return QDir(g_cartella->path()).filePath(nome); }

// The question asked about a customer that is already in the archive; importa answers it.
const QString kDomanda = QStringLiteral("Il Cliente :Rossi Srl e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?");

// Customers 5 and 6 are active. Customer 7 is withdrawn (Annullato true) and has no telephone. The
// tests count 3 rows and 2 active ones from this.
const QStringList kFixture = {
    "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, Telefono, Annullato) values "
    "(5, 'Rossi Srl', 'Rossi Srl', 'Rossi Srl', '011 5', false), (6, 'Bianchi Spa', 'Bianchi Spa', 'Bianchi Spa', '011 6', false), "
    "(7, 'Vecchio Cliente', 'Vecchio Cliente', 'Vecchio Cliente', null, true)",
};

// A file of cards written by the program's own format.
QString fileSchede(const QString &nome, const QList<QList<std::pair<int, QString>>> &schede)
{
    QString testo;
    // Each inner list is one card, made of pairs of slot index and value set into campi; the cards
    // are joined in order.
    for (const auto &campi : schede) {
        common::Vcard4 s;
        for (const auto &[slot, valore] : campi) s.campi[slot] = valore;
        testo += common::ScriviVCard(s);
    }
    const QString p = percorso(nome);
    common::ScriviFileTesto(p, testo, false);
    return p;
}

// Checked after each operation: an override cursor still set fails the case.
bool senzaClessidra() { return QGuiApplication::overrideCursor() == nullptr; }

} // namespace

void TestVCardClientiForm::init()
{
    g_cartella = std::make_unique<QTemporaryDir>();
    g_banco = std::make_unique<banco::Banco>(QStringList{}, kFixture);
}

void TestVCardClientiForm::cleanup()
{
    // Every dialog expectation must be met by the end of the case, and the report becomes the
    // failure text.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
    g_cartella.reset();
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void TestVCardClientiForm::esportaSenzaSelezione()
{
    dialoghi().expectMessage("Attenzione devi selezionare i contatti da Esportare");
    // With an empty id list the only dialog shown is one error message with just an OK button.
    esportaVCardClienti(g_banco->finestra(), {});
    QCOMPARE(dialoghi().messages().size(), 1);
    QCOMPARE(dialoghi().messages()[0].caption, QString("Messaggio di errore"));
    QCOMPARE(dialoghi().messages()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(senzaClessidra());
}

void TestVCardClientiForm::esportaFile_data()
{
    QTest::addColumn<QString>("scelto"); // relative to the test's folder; empty: cancelled
    QTest::addColumn<QString>("scritto"); // the file written; empty: none
    QTest::newRow("no extension: .vcf added") << "clienti" << "clienti.vcf";
    QTest::newRow("an extension of its own is kept") << "clienti.txt" << "clienti.txt";
    QTest::newRow("a point in the folder's name counts as one") << "cartella.nuova/clienti" << "cartella.nuova/clienti";
    QTest::newRow("cancelled") << "" << "";
}

void TestVCardClientiForm::esportaFile()
{
    QFETCH(QString, scelto);
    QFETCH(QString, scritto);
    // The folder of the third row must exist for its save to succeed. clienti.vcf is deleted so
    // that the cancelled row can show nothing was written.
    QDir(g_cartella->path()).mkdir("cartella.nuova");
    QFile::remove(percorso("clienti.vcf"));
    // A file already there is replaced.
    common::ScriviFileTesto(percorso("clienti.txt"), "vecchio", false);
    // An empty scelto queues a null answer, which is how a cancelled dialog is given.
    dialoghi().queueSaveFile(scelto.isEmpty() ? QString() : percorso(scelto));
    // Ids are passed as 6 then 5, and the cards come out in that order, Bianchi Spa first.
    esportaVCardClienti(g_banco->finestra(), {6, 5});
    QVERIFY(senzaClessidra());
    if (scritto.isEmpty()) {
        // Cancelled: clienti.vcf is not created and the old clienti.txt is untouched.
        QVERIFY(!QFile::exists(percorso("clienti.vcf")));
        QCOMPARE(common::LeggiFileTesto(percorso("clienti.txt"), false), QString("vecchio"));
        return;
    }
    // The written file is read back with the program's own reader.
    const QList<common::Vcard4> schede = common::LeggiVCard(percorso(scritto));
    QCOMPARE(schede.size(), 2);
    QCOMPARE(schede[0].campi[39], QString("PellavantoriaC6"));
    QCOMPARE(schede[0].campi[5], QString("Bianchi Spa"));
    QCOMPARE(schede[1].campi[39], QString("PellavantoriaC5"));
    QCOMPARE(schede[1].campi[8], QString("011 5"));
}

void TestVCardClientiForm::esportaInCartellaMancante()
{
    // The path lies in a folder that does not exist: the write fails, it is reported, and the file
    // does not appear.
    dialoghi().queueSaveFile(percorso("manca/clienti.vcf"));
    dialoghi().expectMessage("Attenzione il file Vcard non è stato scritto.");
    esportaVCardClienti(g_banco->finestra(), {5});
    QVERIFY(!QFile::exists(percorso("manca/clienti.vcf")));
    QVERIFY(senzaClessidra());
}

void TestVCardClientiForm::importa()
{
    db::Query *t7 = form_DB->Table7;
    // Table7 is filtered to active customers first, so the test can see the import drop that
    // filter: 2 rows before, 4 after.
    t7->setFilter("Annullato = false");
    QCOMPARE(t7->recordCount(), 2);
    // The first card matches Rossi Srl through slot 5 and carries a new telephone in slot 8. The
    // second is a new customer, built from slots 0 and 1.
    const QString file = fileSchede("importa.vcf", {{{5, "Rossi Srl"}, {8, "011 999"}}, {{0, "Gialli"}, {1, "Ugo"}}});
    dialoghi().queueOpenFile(file);
    dialoghi().expectMessage(kDomanda, QMessageBox::No); // option 0 asks; No updates
    // Option 0 is the fixture's setting, so the duplicate question is asked.
    QCOMPARE(valore("select AzioneImportazioneVCard from opzioni").toInt(), 0);
    importaVCardClienti(g_banco->finestra());
    QVERIFY(senzaClessidra());
    // One message in all, the duplicate question, with the warning caption.
    QCOMPARE(dialoghi().messages().size(), 1);
    QCOMPARE(dialoghi().messages()[0].caption, QString("Messaggio di avviso"));
    // Answering No updated Rossi Srl's telephone from the card.
    QCOMPARE(valore("select Telefono from Clienti where Id = 5").toString(), QString("011 999"));
    // The list is read again without its filter: the new customer and the withdrawn one show.
    QCOMPARE(t7->filter(), QString());
    // 4 = the 3 fixture rows + Gialli Ugo. The withdrawn customer 7 counts again because the
    // filter is gone.
    QCOMPARE(t7->recordCount(), 4);
    // The displayed name puts the family name first, then the given name.
    QVERIFY(t7->locate("NominativoVisualizzato", "Gialli Ugo"));
    QVERIFY(t7->locate("Id", 7));

    // Option 1: the same file again skips both without asking (Rossi by the organisation,
    // Gialli Ugo by family and given name).
    g_banco->esegui("update opzioni set AzioneImportazioneVCard = 1");
    dialoghi().queueOpenFile(file);
    importaVCardClienti(g_banco->finestra());
    // The message list still holds only the first import's question, so the second import showed
    // no dialog.
    QCOMPARE(dialoghi().messages().size(), 1);
    // Still 4: neither card added a customer.
    QCOMPARE(valore("select count(*) from Clienti").toInt(), 4);
}

void TestVCardClientiForm::importaAnnullato()
{
    form_DB->Table7->setFilter("Annullato = false");
    // A null open-file answer cancels: no customer is added and the filter set on Table7 stays.
    dialoghi().queueOpenFile(QString());
    importaVCardClienti(g_banco->finestra());
    QVERIFY(senzaClessidra());
    QCOMPARE(form_DB->Table7->filter(), QString("Annullato = false"));
    QCOMPARE(valore("select count(*) from Clienti").toInt(), 3);
}

void TestVCardClientiForm::importaFileSbagliato_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("missing") << "manca.vcf" << "Attenzione il file scelto non contiene contatti Vcard.";
    QTest::newRow("without cards") << "testo.vcf" << "Attenzione il file scelto non contiene contatti Vcard.";
    QTest::newRow("a folder, not a file") << "cartella.vcf" << "Attenzione il file Vcard non si può leggere";
}

void TestVCardClientiForm::importaFileSbagliato()
{
    QFETCH(QString, file);
    QFETCH(QString, messaggio);
    // testo.vcf opens a card and never ends it, so it yields no card. cartella.vcf is made as a
    // folder, so reading it fails. manca.vcf never exists.
    common::ScriviFileTesto(percorso("testo.vcf"), "BEGIN:VCARD senza fine\r\nFN:Nessuno\r\n", false);
    QDir(g_cartella->path()).mkdir("cartella.vcf");
    form_DB->Table7->setFilter("Annullato = false");
    dialoghi().queueOpenFile(percorso(file));
    dialoghi().expectMessage(messaggio);
    importaVCardClienti(g_banco->finestra());
    QVERIFY(senzaClessidra());
    // In every row nothing is imported and Table7 keeps its filter.
    QCOMPARE(valore("select count(*) from Clienti").toInt(), 3);
    QCOMPARE(form_DB->Table7->filter(), QString("Annullato = false"));
}

void TestVCardClientiForm::importaErroreNonScriveNulla()
{
    // Two customers with one telephone are refused, as any database error would stop the file.
    form_DB->Connessione.executeNative("CREATE UNIQUE INDEX ux_prova_telefono ON Clienti (Telefono)");
    // Under option 2 the only dialog expected is the failure message.
    g_banco->esegui("update opzioni set AzioneImportazioneVCard = 2");
    // The third card repeats Bianchi Spa's telephone '011 6', which breaks the unique index. By
    // then the first card has added a customer and a category and the second has updated Rossi
    // Srl's notes; the checks below show all three changes undone.
    const QString file = fileSchede("guasto.vcf", {{{5, "Nuovo Uno"}, {47, "Categoria nuova"}},
                                                   {{5, "Rossi Srl"}, {41, "aggiornato"}},
                                                   {{5, "Nuovo Due"}, {8, "011 6"}}});
    dialoghi().queueOpenFile(file);
    dialoghi().expectMessage("Attenzione l'importazione non è stata eseguita: nessun cliente è stato importato.");
    importaVCardClienti(g_banco->finestra());
    QVERIFY(senzaClessidra());
    // Still 3 customers, Note still null on 5 and no category row: nothing from the file stays.
    QCOMPARE(valore("select count(*) from Clienti").toInt(), 3);
    QVERIFY(valore("select Note from Clienti where Id = 5").isNull());
    QCOMPARE(valore("select count(*) from ClientiCategoria").toInt(), 0);
}

#include "moc_tst_vcardclientiform.cpp"
