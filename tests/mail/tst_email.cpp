/*
 * Drives the compose window, the address window and the address preparation through the posta
 * functions as the user would. It checks what a local SMTP server received, which message boxes
 * appeared, the clipboard and the windows' contents. Each test builds a fresh bench over the three
 * email forms through apri, with the option statements it needs. Modal windows are driven through
 * conModale, whose action runs once the window is up and closes it with Indietro. cleanup checks
 * that every box was expected before dropping the bench.
 */
#include "tst_email.h"

#include "Ambiente.h"
#include "Banco.h"
#include "db/DbError.h"
#include "mail/Email.h"
#include "support/ServerSmtp.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QTextDocument>
#include <QThread>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Each call replaces the bench held in g_banco with a new one over the three email forms, handed
// the option statements the test needs; assigning it destroys the previous bench, if any.
void apri(const QStringList &opzioni)
{
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmEmail", "frmInsEmail", "frmIndirizziEmail"}, opzioni);
}

// The items' texts in row order, so a whole list is compared in one QCOMPARE.
QStringList righe(QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

} // namespace

void TestEmail::cleanup()
{
    // Checked before the reset, while the bench still exists; a test that never opened one skips
    // the check.
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestEmail::unMessaggioPerDestinatario()
{
    // The local server the options below point at through its port; a port of zero or less means
    // it did not start, so the test stops there.
    testing_support::ServerSmtp s(QStringLiteral("chiaro"), QString());
    QVERIFY(s.porta() > 0);
    apri({QStringLiteral("update opzioni set SmtpHost = 'localhost', SmtpPorta = %1, SmtpMittenteEmail = 'ufficio@soccorso.example', "
                         "SmtpCriptato = False, SmtpAutenticazioneServer = False").arg(s.porta())});
    QTemporaryDir d;
    const QString pdf = d.filePath("Fattura_7_2026.pdf");
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();

    // The server refuses one mailbox: its box names the server's reply, the others are served.
    dialoghi().expectMessage(QStringLiteral("Il server non ha accettato il messaggio.\nDettaglio: RCPT failed: 550\n"
                                            "Risposta del server: 550 5.1.1 Destinatario sconosciuto"));
    dialoghi().expectMessage(QStringLiteral("Messaggio Non inviato a : rifiutato@cliente.example"));
    dialoghi().expectMessage(QStringLiteral("Termine Invio Messaggi !"));
    bool visto = false;
    // Four addresses, one of them empty: the empty one is left out of the recipients' list, and
    // the server is set to refuse one mailbox.
    conModale([&] { posta::componiEmail({"rossi@cliente.example", "", "rifiutato@cliente.example", "verdi@cliente.example"}, {pdf},
                                        "Fattura numero 7", "In allegato la fattura."); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmEmail));
                  QCOMPARE(righe(frmEmail->txtDestinatario),
                           QStringList({"rossi@cliente.example", "rifiutato@cliente.example", "verdi@cliente.example"}));
                  // Sending runs inside the modal action, so the three expected boxes are met
                  // before Indietro closes the window.
                  frmEmail->spdEmail->click();
                  visto = true;
                  frmEmail->spdIndietro->click();
              });
    QVERIFY(visto);
    const QList<QJsonObject> r = s.ricevuti();
    // Two messages for three recipients: each is sent on its own with one RCPT, the refused one
    // gets none, and the second's To does not name the first recipient.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0]["rcpt_tos"].toArray().size(), 1);
    QCOMPARE(r[0]["rcpt_tos"].toArray()[0].toString(), QStringLiteral("rossi@cliente.example"));
    QCOMPARE(r[1]["rcpt_tos"].toArray()[0].toString(), QStringLiteral("verdi@cliente.example"));
    QVERIFY(!r[1]["to"].toString().contains("rossi"));
    QCOMPARE(r[1]["subject"].toString(), QStringLiteral("Fattura numero 7"));
    // The attachment keeps the file's name, and its type follows from the .pdf extension.
    QCOMPARE(r[1]["allegati"].toArray()[0].toObject()["nome"].toString(), QStringLiteral("Fattura_7_2026.pdf"));
    QCOMPARE(r[1]["allegati"].toArray()[0].toObject()["tipo"].toString(), QStringLiteral("application/pdf"));
}

void TestEmail::impostazioniMancanti_data()
{
    QTest::addColumn<QString>("opzioni");
    QTest::addColumn<QStringList>("attesi");
    // Each row leaves one setting missing and lists its boxes in the order shown: the missing
    // setting, the recipient not served, the end of sending.
    QTest::newRow("no host") << "update opzioni set SmtpHost = Null, SmtpMittenteEmail = 'a@b.example'"
                             << QStringList{"Per inviare email è necessario impostare l' Host SMTP tra le opzioni del programma !",
                                            "Messaggio Non inviato a : rossi@cliente.example", "Termine Invio Messaggi !"};
    QTest::newRow("no sender") << "update opzioni set SmtpHost = 'localhost', SmtpMittenteEmail = ''"
                               << QStringList{"Per inviare email è necessario impostare il mittente delle email tra le opzioni del programma !",
                                              "Messaggio Non inviato a : rossi@cliente.example", "Termine Invio Messaggi !"};
}

void TestEmail::impostazioniMancanti()
{
    QFETCH(QString, opzioni);
    QFETCH(QStringList, attesi);
    apri({opzioni});
    for (const QString &m : attesi) dialoghi().expectMessage(m);
    conModale([] { posta::componiEmail({"rossi@cliente.example"}); },
              [](QWidget *) {
                  frmEmail->spdEmail->click();
                  frmEmail->spdIndietro->click();
              });
    QVERIFY(!dialoghi().messages().isEmpty());
    // The first box, the one naming the missing setting, is a warning.
    QCOMPARE(dialoghi().messages().first().caption, QStringLiteral("Messaggio di Avviso"));
}

void TestEmail::comandiDellaFinestra()
{
    apri({QStringLiteral("update opzioni set EmailTestoDefault = 'Cordiali saluti.'")});
    QTemporaryDir d;
    // The file dialog's next answer, taken by the attach button below.
    dialoghi().queueOpenFile(d.filePath("fattura.xml"));
    dialoghi().expectMessage(QStringLiteral("Manca il destinatario"));
    conModale([] { posta::componiEmail({"rossi@cliente.example", "verdi@cliente.example"}, {"/a/uno.pdf"}, "Oggetto", "Testo. "); },
              [&](QWidget *) {
                  // Each click appends the default text from the options to the body with no
                  // separator, so two clicks give "Testo. Cordiali saluti.Cordiali saluti.".
                  frmEmail->SpeedButton1->click();
                  frmEmail->SpeedButton1->click();
                  QCOMPARE(frmEmail->txtTesto->toPlainText(), QStringLiteral("Testo. Cordiali saluti.Cordiali saluti."));
                  // Adds the queued file after the attachment passed in.
                  frmEmail->SpeedButton5->click();
                  QCOMPARE(righe(frmEmail->txtAllegati), QStringList({"/a/uno.pdf", d.filePath("fattura.xml")}));
                  frmEmail->SpeedButton4->click(); // nothing selected: nothing removed
                  QCOMPARE(frmEmail->txtAllegati->count(), 2);
                  frmEmail->txtAllegati->setCurrentRow(0);
                  frmEmail->SpeedButton4->click();
                  QCOMPARE(righe(frmEmail->txtAllegati), QStringList({d.filePath("fattura.xml")}));
                  // Row 1 selected, so the removal takes the second recipient and leaves only the
                  // first.
                  frmEmail->txtDestinatario->setCurrentRow(1);
                  frmEmail->spdEliminaPiccolo->click();
                  QCOMPARE(righe(frmEmail->txtDestinatario), QStringList({"rossi@cliente.example"}));
                  // Empties recipients, attachments, subject and body together, which the two
                  // checks below confirm.
                  frmEmail->BitBtn1->click();
                  QCOMPARE(frmEmail->txtDestinatario->count() + frmEmail->txtAllegati->count(), 0);
                  QVERIFY(frmEmail->txtOggetto->text().isEmpty() && frmEmail->txtTesto->toPlainText().isEmpty());
                  frmEmail->spdEmail->click(); // no recipient
                  frmEmail->spdIndietro->click();
              });
}

void TestEmail::indirizziDaCopiare()
{
    apri({});
    conModale([] { posta::mostraIndirizzi({"rossi@cliente.example", "", "verdi@cliente.example"}); },
              [](QWidget *w) {
                  QCOMPARE(w->windowTitle(), QStringLiteral("Indirizzi Email"));
                  frmIndirizziEmail->copiaTutto();
                  frmIndirizziEmail->spdIndietro->click();
              });
    // Each address is followed by ", ", the addresses are joined by a newline, and the empty
    // address is left out.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("rossi@cliente.example, \nverdi@cliente.example, "));
}

// A whole archive's addresses go into the box a part at a time: the windows keep painting under the
// busy pointer while it fills, the text is the same, and "Annulla" on the note leaves the box empty
// with the user told that nothing was copied.
void TestEmail::indirizziAParti()
{
    apri({});
    // Installed for this test alone; the scope guard removes it even when a check returns early.
    ui::installaAttesaVisibile();
    const auto togli = qScopeGuard([] { ui::rimuoviAttesaVisibile(); });
    QStringList indirizzi;
    for (int i = 0; i < 60000; ++i) indirizzi << QStringLiteral("cliente%1@esempio.example").arg(i);
    // The window whose counters dipintiInAttesa and premuto the checks read; it must be exposed
    // before the filling starts, or no paint could be counted.
    testing_support::SondaAttesa sonda;
    sonda.resize(50, 50);
    sonda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sonda));
    // The first part slow to go in, whatever the machine's pace: the filling is a wait the window shows.
    bool rallentata = false;
    QObject::connect(frmIndirizziEmail->RichEdit1->document(), &QTextDocument::contentsChange, &sonda, [&] {
        // std::exchange slows only the first change, by twice kPrimoIstanteMs, so the filling
        // outlasts the first instant of the wait; rallentata is reset below so the second filling
        // is slowed too.
        if (!std::exchange(rallentata, true)) QThread::msleep(2 * db::Attesa::kPrimoIstanteMs);
    });
    posta::preparaIndirizzi(indirizzi);
    const QString testo = frmIndirizziEmail->RichEdit1->toPlainText();
    // One separator per address: 60,000 separators means every address went in.
    QCOMPARE(testo.count(QStringLiteral(", ")), 60000);
    QVERIFY(testo.startsWith(QStringLiteral("cliente0@esempio.example, \ncliente1@esempio.example, \n")));
    QVERIFY(testo.endsWith(QStringLiteral("cliente59999@esempio.example, ")));
    QVERIFY2(sonda.dipintiInAttesa > 0, "the windows did not paint while the box was filled");
    QVERIFY(!QApplication::overrideCursor());
    // "Annulla" while it fills: nothing copied, the user told, the window not opened.
    sonda.premiAnnulla = true;
    sonda.dipintiInAttesa = 0;
    rallentata = false;
    dialoghi().expectMessage(QStringLiteral("nessun indirizzo è stato copiato"));
    {
        // While it lives, aperta records whether frmIndirizziEmail was opened; the scope ends it
        // before the checks on the box below.
        testing_support::FinestraVietata finestra(frmIndirizziEmail);
        posta::mostraIndirizzi(indirizzi);
        QVERIFY2(!finestra.aperta, "the addresses' window opened after \"Annulla\"");
    }
    QVERIFY2(sonda.premuto, "no \"Annulla\" on the note while the box was filled");
    QVERIFY(frmIndirizziEmail->RichEdit1->toPlainText().isEmpty());
    QVERIFY(!frmIndirizziEmail->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
}

// Closed, the address window and the compose window keep none of a whole list's lines: what was
// copied is on the clipboard, and the next opening fills them anew.
void TestEmail::righeLasciateAllaChiusura()
{
    apri({});
    QStringList indirizzi;
    for (int i = 0; i < 5000; ++i) indirizzi << QStringLiteral("cliente%1@esempio.example").arg(i);
    qsizetype mostrate = 0;
    conModale([&] { posta::mostraIndirizzi(indirizzi); },
              [&](QWidget *) {
                  // Read while the window is up, before Indietro clears it.
                  mostrate = frmIndirizziEmail->RichEdit1->toPlainText().count(QStringLiteral(", "));
                  frmIndirizziEmail->spdIndietro->click();
              });
    QCOMPARE(mostrate, 5000);
    // A document with one block and no text: the lines were removed on closing, not only hidden.
    QCOMPARE(frmIndirizziEmail->RichEdit1->document()->blockCount(), 1);
    QVERIFY2(frmIndirizziEmail->RichEdit1->toPlainText().isEmpty(), "the address window kept its lines once closed");
    int destinatari = 0;
    conModale([&] { posta::componiEmail(indirizzi); },
              [&](QWidget *) {
                  destinatari = frmEmail->txtDestinatario->count();
                  frmEmail->spdIndietro->click();
              });
    QCOMPARE(destinatari, 5000);
    // The compose window likewise drops its recipients on closing.
    QVERIFY2(frmEmail->txtDestinatario->count() == 0, "the compose window kept its recipients once closed");
}

#include "moc_tst_email.cpp"
