/*
 * Exercises how a credit note records and uses the invoice it corrects, and how it edits its own
 * instalments. Each test builds a fresh banco::Banco from the forms it names and the seed
 * statements below, then drives the real forms. conModale runs a click that opens a modal window
 * and hands that window to a callback. The callback acts inside the window and must close it. The
 * helpers read the stored rows, instalments and reference back as joined strings, so each test
 * compares what the database holds rather than what the forms show.
 */
#include "tst_notacreditoriferimento.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/Registro.h"
#include "sales/EditorNotaCredito.h"
#include "sales/GrigliaNoteCredito.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Runs a one-value query with `id` bound to `:id`. The helpers below always pass SQL that names
// `:id`.
QVariant valoreRiferimento(const QString &sql, qint64 id)
{
    return form_DB->Connessione.scalar(sql, {{QStringLiteral(":id"), id}});
}
// Amounts are compared in whole cents so that floating-point noise cannot fail a check. For
// example, a stored 233.68 gives 23368.0, which rounds to "23368".
QString centesimiRiferimento(const QString &sql, qint64 id) { return QString::number(qRound64(valoreRiferimento(sql, id).toDouble() * 100)); }

// VAT 22% (Iva 1) and 10% (Iva 2); the customer's method 3 pays in two instalments at 30 and
// 60 days; the credit notes' accounts 51 (general), 52 (transport), 53 (collection).
// Customer 1 has invoice 10 (number 4 of 12/11/2025) and invoice 11 (number 7 of 27/02/2026,
// series A) with a towing row at 22% less 10%, a "D" storage row at 10% and an "s" collection
// row at 22%; customer 2 has invoice 12; credit note 6 (number 2 of 01/03/2026) is customer 1's.
QStringList archivioRiferimento()
{
    // The rate table is emptied first, so only the two rates inserted here exist. The date
    // literals are month/day/year: #2/27/2026# is 27 February and #11/12/2025# is 12 November.
    // Invoice 10 is flagged Storico, and row 6 is the credit note because its FattNota is true.
    return {
        "delete from Iva",
        "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10)",
        "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values "
        "(2, 'Rimessa diretta', 1, 0, 0), (3, 'Bonifico 30 60 gg', 2, 30, 60)",
        "insert into Bank (Id, Banca) values (1, 'Banca del Borgo')",
        "update opzioni set Bank_ID = 1, ModPagamento_Id = 2, AliquotaIva = 22, Iva_Id = 1, IncrementaNumeroRigaArticoli = true, "
        "DuplicaFatturazioneInPrimaNota = false, NumerazioneUnicaNoteCredito = false, "
        "conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 51, conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 52, "
        "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 53",
        "insert into Clienti (Id, Cognome, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID, ScissionePagamenti, "
        "PubblicaAmministrazione) values (1, 'Bianchi', 'Autofficina Bianchi Srl', 'Autofficina Bianchi Srl', 3, false, false), "
        "(2, 'Verdi', 'Carrozzeria Verdi', 'Carrozzeria Verdi', 2, false, false)",
        "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, ModPagamento_Id, SerieFatturazione, TotFattura, Carico, FattNota, "
        "Storico) values "
        "(10, 4, #11/12/2025#, 1, 'Autofficina Bianchi Srl', 2, 'A', 61, false, false, true), "
        "(11, 7, #2/27/2026#, 1, 'Autofficina Bianchi Srl', 2, 'A', 233.68, false, false, false), "
        "(12, 8, #2/28/2026#, 2, 'Carrozzeria Verdi', 2, 'A', 122, false, false, false), "
        "(6, 2, #3/1/2026#, 1, 'Autofficina Bianchi Srl', 3, 'A', 12.2, false, true, false)",
        "update fattura set Banca_ID = 1 where ID = 6",
        "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, TotaleImponibile, "
        "ValoreTotale, Descrizione) values (10, 1, 'A', 1, 50, 0, 22, 1, 50, 61, 'Soccorso stradale'), "
        "(11, 1, 'A', 2, 85.5, 10, 22, 1, 153.9, 187.76, 'Traino autostradale'), "
        "(11, 2, 'D', 3, 12.4, 0, 10, 2, 37.2, 40.92, 'Deposito veicolo'), "
        "(11, 3, 's', 1, 4.1, 0, 22, 1, 4.1, 5, 'Spese di incasso'), "
        "(12, 1, 'A', 1, 100, 0, 22, 1, 100, 122, 'Traino urbano')",
        "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, "
        "TotaleImponibile, ValoreTotale, Descrizione) values (6, 1, 'A', 1, 10, 0, 22, 1, 10, 12.2, 'Riga della nota')",
        "insert into FatturaScadenze (Fattura_ID, Numero, Operazione, DataScadenza, Importo, Tipo, Pagato, Cliente_id, "
        "ModPagamento_Id, Banca_ID) values (6, 1, 'Nota 2 rata 1', #3/31/2026#, 6.1, 'N', false, 1, 3, 1), "
        "(6, 2, 'Nota 2 rata 2', #4/30/2026#, 6.1, 'N', false, 1, 3, 1)",
    };
}

// The credit note's rows as stored, one text each, in row order.
QStringList righeRiferimento(qint64 id)
{
    // Reads through its own query on the shared connection, so the forms' datasets are not moved.
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select * from NotaCreditoRighe where NotaCredito_ID = :id order by NumeroRiga"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList c{q.fieldByName("NumeroRiga").asString(), q.fieldByName("TipoRiga").asString(),
                      q.fieldByName("Descrizione").asString()};
        // QString::number prints the shortest form, so 85.50 reads "85.5" and a quantity of 2
        // reads "2". The expected strings are written that way.
        for (const char *n : {"Um", "ValoreUnitario", "Sconto", "AliquotaIva", "TotaleImponibile", "ValoreTotale"})
            c << QString::number(q.fieldByName(QLatin1String(n)).asFloat());
        // The account and the source invoice come last. This lets one string show both where the
        // row is posted and which invoice it came from.
        c << q.fieldByName("ContabilitaConti_ID").asString() << q.fieldByName("Fattura_ID").asString();
        r << c.join(u'|');
    }
    return r;
}

// The instalments as stored: "number due-date amount-in-cents type customer", in number order.
QStringList rateRiferimento(qint64 id)
{
    // Rows come in instalment-number order, so the position in the list is the instalment number.
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select * from FatturaScadenze where Fattura_ID = :id order by Numero"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    QStringList r;
    // Each amount is rounded to cents, like centesimiRiferimento, so 116.84 reads "11684".
    for (q.first(); !q.eof(); q.next())
        r << QStringList{q.fieldByName("Numero").asString(), q.fieldByName("DataScadenza").asDateTime().toString("dd/MM/yyyy"),
                         QString::number(qRound64(q.fieldByName("Importo").asFloat() * 100)), q.fieldByName("Tipo").asString(),
                         q.fieldByName("Cliente_id").asString()}
                 .join(u' ');
    return r;
}

// The credit note's reference as stored: "number date series invoice-id".
QString riferimento(qint64 id)
{
    // Reads the four reference columns of the document with ID `id` and joins them in the order
    // number, date, series, invoice ID.
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select NCFattNumRif, NCFattDataRif, NCFatSerieRif, NCFattIDRif from fattura where ID = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    return QStringList{q.fieldByName("NCFattNumRif").asString(), q.fieldByName("NCFattDataRif").asDateTime().toString("dd/MM/yyyy"),
                       q.fieldByName("NCFatSerieRif").asString(), q.fieldByName("NCFattIDRif").asString()}
        .join(u' ');
}

// If the text is not in the list, the check fails and names the missing text.
void scegliRiferimento(ui::DBLookupComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand. This runs the
    // same handlers a user's choice would.
    Q_EMIT l->activated(i);
}

// Types into a box as the user does, then leaves it.
void scriviRiferimento(QLineEdit *e, const QString &testo)
{
    // Focus first, so the key events reach the box as they would from the keyboard.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // Nothing is typed for an empty text, which leaves the box cleared by the Delete.
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
    // Tab moves focus away, so whatever the form does on leaving the box runs before the caller
    // checks anything.
    QTest::keyClick(e, Qt::Key_Tab);
}

// The ids the finder lists, in its order.
QList<qint64> elencate()
{
    // The finder's rows are read by position, so the list keeps the finder's own order.
    db::Query *q = form_DB->TableTrovaFattura;
    QList<qint64> r;
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("ID")).toLongLong();
    return r;
}

// Returns the current instance of the finder form held by the registry. qobject_cast gives null if
// it is not a QDialog.
QDialog *trovaFattura() { return qobject_cast<QDialog *>(forms::Registro::istanza().voce("frmTrovaFattura")->corrente()); }
forms::DetailForm *dettaglioScadenza()
{
    return qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("frmScadenziarioDettaglio")->corrente());
}

// The list's "Avanti" on the credit note `id`: `azione` in the editor, then "Indietro", which
// must close it.
void nellEditoreRiferimento(qint64 id, const std::function<void()> &azione)
{
    // The list is refreshed first so that a credit note written directly in the database can be
    // located.
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    l->spdAggiornaClick();
    QVERIFY(form_DB->TableNotaCredito->locate("ID", id));
    bool chiuso = false;
    // Avanti opens the editor modally, and the callback below runs while it is shown.
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmNotaCredito));
                  QCOMPARE(frmNotaCredito->idDocumento(), id);
                  azione();
                  frmNotaCredito->spdIndietroClick();
                  chiuso = !frmNotaCredito->isVisible();
                  // If the first Indietro left the editor open, the modified flag is cleared and
                  // Indietro is pressed again. This closes the modal so the test cannot hang,
                  // while `chiuso` still records the first try.
                  if (!chiuso) {
                      frmNotaCredito->DatiModificati = false;
                      frmNotaCredito->spdIndietroClick();
                  }
              });
    QVERIFY2(chiuso, "l'editor della nota di credito non si è chiuso con Indietro");
}

// The instalment editor as a supplier's document leaves it: the credit note must turn it back.
void lasciatoPerFornitore()
{
    // Puts the instalment editor in the state a supplier's document would leave: supplier label,
    // supplier lookup shown, customer lookup hidden.
    forms::DetailForm *d = dettaglioScadenza();
    d->findChild<QLabel *>("Label2")->setText(QStringLiteral("Fornitore"));
    d->findChild<QWidget *>("LookClienti")->setVisible(false);
    d->findChild<QWidget *>("LookFornitori")->setVisible(true);
}

// The instalment editor as the credit note shows it: for a customer, with the customer's name.
void verificaParteCliente(forms::DetailForm *d)
{
    QCOMPARE(d->findChild<QLabel *>("Label2")->text(), QStringLiteral("Cliente"));
    auto *clienti = d->findChild<ui::DBLookupComboBox *>("LookClienti");
    // isVisibleTo is checked against the form, so the result holds whether or not the form itself
    // is shown at this moment.
    QVERIFY(clienti->isVisibleTo(d));
    QVERIFY(!d->findChild<QWidget *>("LookFornitori")->isVisibleTo(d));
    QCOMPARE(clienti->currentText(), QStringLiteral("Autofficina Bianchi Srl"));
}

} // namespace

// A new banco::Banco is built for every test, so each test starts from the seed data again.
void TestNotaCreditoRiferimento::init()
{
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaNoteCredito", "frmNotaCredito", "frmModificaNotaCreditoRighe",
                                                         "frmTrovaFattura", "frmScadenziarioDettaglio"},
                                             archivioRiferimento());
}

void TestNotaCreditoRiferimento::cleanup()
{
    // The dialog check and its report are taken before the reset. The reset comes before the
    // verification, so it happens even when the verification fails.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// Adds a credit note, picks customer 1, chooses invoice 11 in the finder, imports its rows and
// saves. It then checks the finder's list, the stored reference, the rows, the totals and the
// instalments.
void TestNotaCreditoRiferimento::dallaFatturaTrovata()
{
    TfrmGrigliaNoteCredito *l = frmGrigliaNoteCredito;
    qint64 id = 0;
    QList<qint64> elenco;
    QString riferimentoMostrato;
    bool finderAperto = false;
    bool chiusa = false;
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *w) {
                  TfrmNotaCredito *f = frmNotaCredito;
                  QCOMPARE(w, static_cast<QWidget *>(f));
                  id = f->idDocumento();
                  // Choosing the customer enables the finder button, which the next line checks.
                  scegliRiferimento(f->DBLookupComboBox3, "Autofficina Bianchi Srl");
                  QVERIFY(f->Button3->isEnabled());
                  conModale([f] { f->Button3->click(); },
                            [&](QWidget *t) {
                                // The window's identity is recorded rather than compared here, so
                                // the finder still gets closed by Avanti even if it is the wrong
                                // window.
                                finderAperto = t == trovaFattura();
                                elenco = elencate();
                                // The finder's current record is the invoice that Avanti chooses.
                                QVERIFY(form_DB->TableTrovaFattura->locate("ID", 11));
                                t->findChild<QToolButton *>("spdAvanti")->click();
                            });
                  // The three shown fields give the number, series and date of the chosen invoice.
                  riferimentoMostrato = f->DBText1->text() + u' ' + f->DBText2->text() + u' ' + f->DBText3->text();
                  // The expected message is registered before the click that raises it.
                  dialoghi().expectMessage("Importazione avvenuta con successo !");
                  f->btnImporta->click();
                  // Every check passes: "Indietro" saves and closes.
                  f->spdIndietroClick();
                  chiusa = !f->isVisible();
              });
    QVERIFY(finderAperto);
    QVERIFY(chiusa);
    // The seed IDs go up to 12, so a larger ID shows that a new document was stored.
    QVERIFY(id > 12);
    // Both years of this customer's invoices, neither the other customer's nor a credit note.
    QCOMPARE(elenco, (QList<qint64>{10, 11}));
    // Only the number, series and date shown in the editor are compared here. The stored reference
    // with the invoice ID is compared on the next line.
    QCOMPARE(riferimentoMostrato, QStringLiteral("7 A 27/02/2026"));
    QCOMPARE(riferimento(id), QStringLiteral("7 27/02/2026 A 11"));
    // The last message's caption shows that the import ended with a confirmation rather than an
    // error.
    QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di Conferma"));
    // "D" became "N", the lower-case collection row kept its type and got the collection account.
    QCOMPARE(righeRiferimento(id), (QStringList{"1|A|Traino autostradale|2|85.5|10|22|153.9|187.76|51|11",
                                     "2|N|Deposito veicolo|3|12.4|0|10|37.2|40.92|51|11",
                                     "3|s|Spese di incasso|1|4.1|0|22|4.1|5|53|11"}));
    // All three imported rows carry the same note naming the source invoice. Its text starts with
    // a space.
    QCOMPARE(form_DB->Connessione
                 .scalar("select count(*) from NotaCreditoRighe where NotaCredito_ID = :id and "
                         "Note = ' Fattura numero: 7 Serie: A Data: 27/02/2026'",
                         {{":id", id}})
                 .toInt(),
             3);
    // 22%: 2 x 85.50 less 10% = 153.90, + 4.10 = 158.00, VAT 34.76; 10%: 3 x 12.40 = 37.20, VAT 3.72.
    QCOMPARE(centesimiRiferimento("select TotImponibile from fattura where ID = :id", id), QStringLiteral("19520"));
    QCOMPARE(centesimiRiferimento("select TotImposta from fattura where ID = :id", id), QStringLiteral("3848"));
    // A total of 233.68 over two instalments gives 116.84 each. They fall due 30 and 60 days after
    // the new note's date of 15/03/2026, that is, on 14/04 and 14/05.
    QCOMPARE(centesimiRiferimento("select TotFattura from fattura where ID = :id", id), QStringLiteral("23368"));
    // The customer's method: two instalments at 30 and 60 days from the credit note's date.
    QCOMPARE(rateRiferimento(id), (QStringList{"1 14/04/2026 11684 N 1", "2 14/05/2026 11684 N 1"}));
    // The invoice keeps its rows.
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from fattdett where NumFatt = 11").toInt(), 3);
}

void TestNotaCreditoRiferimento::trovaFatturaIndietro()
{
    // Gives credit note 6 a reference to invoice 10, so that going back from the finder can be
    // seen to keep it.
    g_banco->esegui("update fattura set NCFattIDRif = 10, NCFattNumRif = 4, NCFatSerieRif = 'A', NCFattDataRif = #11/12/2025# "
                    "where ID = 6");
    QString mostrato;
    nellEditoreRiferimento(6, [&] {
        conModale([] { frmNotaCredito->Button3->click(); },
                  [&](QWidget *t) {
                      QCOMPARE(t, static_cast<QWidget *>(trovaFattura()));
                      // Standing on another invoice, the user goes back.
                      QVERIFY(form_DB->TableTrovaFattura->locate("ID", 11));
                      // Indietro is pressed while invoice 11 is current, so a reference that
                      // changed here would show invoice 11.
                      t->findChild<QToolButton *>("spdIndietro")->click();
                  });
        // The editor's shown number must still be invoice 10's number, 4.
        mostrato = frmNotaCredito->DBText1->text();
    });
    QCOMPARE(mostrato, QStringLiteral("4"));
    QCOMPARE(riferimento(6), QStringLiteral("4 12/11/2025 A 10"));
    // The single seeded row is still the only one, so nothing was imported.
    QCOMPARE(form_DB->Connessione.scalar("select count(*) from NotaCreditoRighe where NotaCredito_ID = 6").toInt(), 1);
}

// Changes the amount of the second instalment through the instalment editor and checks that only
// that amount changes.
void TestNotaCreditoRiferimento::modificaScadenza()
{
    bool aperto = false;
    nellEditoreRiferimento(6, [&] {
        QVERIFY(frmNotaCredito->spdModificaPiccolo->isEnabled());
        // Makes instalment 2 the current record, so the edit button opens that instalment.
        QVERIFY(form_DB->TableFatturaScadenze->locate("Numero", 2));
        // Puts the instalment editor in the supplier state first, so the check inside the window
        // proves that the credit note switches it to the customer.
        lasciatoPerFornitore();
        conModale([] { frmNotaCredito->spdModificaPiccolo->click(); },
                  [&](QWidget *w) {
                      forms::DetailForm *d = dettaglioScadenza();
                      aperto = w == d;
                      verificaParteCliente(d);
                      // The amount is typed with a decimal comma. The check below expects 7.35,
                      // that is "735" cents.
                      scriviRiferimento(d->findChild<QLineEdit *>("DBEdit4"), "7,35");
                      d->spdIndietro->click();
                      QVERIFY(!d->isVisible());
                  });
    });
    QVERIFY(aperto);
    QCOMPARE(rateRiferimento(6), (QStringList{"1 31/03/2026 610 N 1", "2 30/04/2026 735 N 1"}));
}

// Adds a third instalment through the instalment editor and checks its stored date, amount,
// customer, payment method, bank and unpaid state.
void TestNotaCreditoRiferimento::aggiungiScadenza()
{
    bool aperto = false;
    nellEditoreRiferimento(6, [&] {
        // The insert button must already be enabled on an existing credit note.
        QVERIFY(frmNotaCredito->spdInserisciPiccolo->isEnabled());
        lasciatoPerFornitore();
        conModale([] { frmNotaCredito->spdInserisciPiccolo->click(); },
                  [&](QWidget *w) {
                      forms::DetailForm *d = dettaglioScadenza();
                      aperto = w == d;
                      verificaParteCliente(d);
                      scriviRiferimento(d->findChild<QLineEdit *>("DBEdit1"), "Nota 2 rata 3");
                      // A typed 2,50 is expected back as 250 cents. The new instalment's date,
                      // 15/03/2026, is the same date the other tests see as today's.
                      scriviRiferimento(d->findChild<QLineEdit *>("DBEdit4"), "2,50");
                      d->spdIndietro->click();
                      QVERIFY(!d->isVisible());
                  });
    });
    QVERIFY(aperto);
    // Dated today, for the credit note's customer, with its method and bank.
    QCOMPARE(rateRiferimento(6), (QStringList{"1 31/03/2026 610 N 1", "2 30/04/2026 610 N 1", "3 15/03/2026 250 N 1"}));
    QCOMPARE(form_DB->Connessione
                 .scalar("select count(*) from FatturaScadenze where Fattura_ID = 6 and Numero = 3 and ModPagamento_Id = 3 "
                         "and Banca_ID = 1 and Operazione = 'Nota 2 rata 3' and Pagato = false")
                 .toInt(),
             1);
}

#include "moc_tst_notacreditoriferimento.cpp"
