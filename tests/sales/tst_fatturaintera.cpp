/*
 * Follows one invoice through its whole life, one test per stage, all sharing one office built in
 * initTestCase. The first stage adds the invoice from the list and stores its ID in g_idIntera.
 * Each later stage opens that invoice through nellEditore or the list, acts in the editor or its
 * child forms, then checks the stored tables with direct queries. The stages depend on one
 * another's results: each starts by failing if g_idIntera is still 0, and the figures checked
 * later come from the rows entered in righeETotali. The last stage deletes the invoice and checks
 * that every linked table is emptied.
 */
#include "tst_fatturaintera.h"

#include "Ambiente.h"
#include "Banco.h"
#include "Program.h"
#include "support/ProgrammaDiStampa.h"
#include "data/DB.h"
#include "db/Query.h"
#include "mail/Email.h"
#include "masterdata/Tariffe.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/ModificaAllegati.h"
#include "sales/ModificaFatture.h"
#include "sales/ModificaOrdiniClienti.h"
#include "documenti/services/Totali.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing_support::ProgrammaDiStampa;
using testing_support::testoPdf;

using ambiente::conModale;

namespace {

// Lives for the whole class; pagineLaterali writes the attachment file into it.
std::unique_ptr<QTemporaryDir> g_cartellaIntera;
// The invoice the stages follow (0 until "Aggiungi" has stored it).
qint64 g_idIntera = 0;

// `sql` may name the invoice as :id.
QVariant valoreFattura(const QString &sql)
{
    // Queries without :id run unbound; otherwise :id is bound to the invoice followed by the
    // stages.
    if (!sql.contains(QLatin1String(":id"))) return form_DB->Connessione.scalar(sql);
    return form_DB->Connessione.scalar(sql, {{QStringLiteral(":id"), g_idIntera}});
}
// Meant for count(*) queries, whose result converts to a plain int.
int contaFattura(const QString &sql) { return valoreFattura(sql).toInt(); }

// The invoice's rows as stored, one text each, in row order.
QStringList righe()
{
    // Numeric fields go through asFloat and QString::number, so 12.40 shows as 12.4 and a missing
    // discount as 0, as the expected rows are written.
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select * from fattdett where NumFatt = :id order by NumeroRiga"));
    q.bind(QStringLiteral(":id"), g_idIntera);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList c{q.fieldByName("NumeroRiga").asString(), q.fieldByName("TipoRiga").asString(),
                      q.fieldByName("Descrizione").asString()};
        for (const char *n : {"Um", "ValoreUnitario", "Sconto", "AliquotaIva", "Iva_ID", "TotaleImponibile", "ValoreTotale"})
            c << QString::number(q.fieldByName(QLatin1String(n)).asFloat());
        r << c.join(u'|');
    }
    return r;
}

// The invoice's instalments as stored: "due date amount-in-cents", in due-date order.
QStringList rate()
{
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select * from FatturaScadenze where Fattura_ID = :id order by DataScadenza"));
    q.bind(QStringLiteral(":id"), g_idIntera);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next())
        r << q.fieldByName("DataScadenza").asDateTime().toString("dd/MM/yyyy") + u' '
                 + QString::number(qRound64(q.fieldByName("Importo").asFloat() * 100));
    return r;
}

// For example 165.05 gives 16505; comparing cents avoids exact floating-point equality.
QString centesimi(double v) { return QString::number(qRound64(v * 100)); }

void scegliIntera(ui::DBLookupComboBox *l, const QString &testo)
{
    // Fails with the missing text shown when the combo has no such entry.
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted by hand to run the handler a
    // user's choice would run.
    Q_EMIT l->activated(i);
}

// Types into a box as the user does, then leaves it.
void scriviIntera(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    // Deleting the selected text clears the box before typing, so old contents never merge with
    // the new value.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
    // Tab moves focus away, so whatever the editor does on leaving the box runs before the next
    // step.
    QTest::keyClick(e, Qt::Key_Tab);
}

void pagina(const QString &titolo)
{
    // Tab titles are matched after trimming, so padded titles still match.
    QTabWidget *p = Form7->PageControl1;
    for (int i = 0; i < p->count(); ++i)
        if (p->tabText(i).trimmed() == titolo) {
            p->setCurrentIndex(i);
            return;
        }
    QFAIL(qPrintable("nessuna pagina " + titolo));
}

// The list's "Modifica" on the invoice: the editor shown modally, `azione` run in it, then
// "Indietro", which checks and stores the invoice and must close the editor.
void nellEditore(const std::function<void()> &azione)
{
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // Run before Table3 is searched, as in every stage that starts from the list.
    l->BitBtn3Click();
    // The list must stand on the invoice for spdAvanti to open it.
    QVERIFY(form_DB->Table3->locate("ID", g_idIntera));
    bool chiuso = false;
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form7));
                  Form7->activateWindow();
                  QVERIFY(QTest::qWaitForWindowActive(Form7, testing_support::limiteAttesa()));
                  // Confirms the editor opened on the followed invoice and not on another row.
                  QCOMPARE(Form7->idDocumento(), g_idIntera);
                  azione();
                  Form7->spdIndietroClick();
                  // An editor still visible after Indietro means its save was refused.
                  chiuso = !Form7->isVisible();
                  if (!chiuso) {
                      // A refused save has been said: leave without it, and fail below.
                      Form7->DatiModificati = false;
                      // Both flags are cleared so the second Indietro leaves; the stage then fails
                      // on the QVERIFY2 below.
                      Form7->SalvataggioFallito = false;
                      Form7->spdIndietroClick();
                  }
              });
    QVERIFY2(chiuso, "l'editor della fattura non si è chiuso con Indietro");
}

} // namespace

void TestFatturaIntera::initTestCase()
{
    g_cartellaIntera = std::make_unique<QTemporaryDir>();
    // The office: VAT 22% (Iva 1) and 10% (Iva 2); the default payment method 2 pays at once,
    // method 3 in two instalments at 30 and 60 days; the customer pays with method 3 and has no
    // discount of its own, so the tariffs keep theirs; the invoices are mirrored in the cash
    // book; invoice number 7 of this year (progressive 12) came before.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaFatture", "Form7", "frmModificaFatture", "Form2", "frmModificaOrdiniClienti",
                    "frmModifica_Fattura_Allegati", "frmEmail"},
        QStringList{
            "delete from Iva",
            "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10)",
            "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values "
            "(2, 'Rimessa diretta', 1, 0, 0), (3, 'Bonifico 30 60 gg', 2, 30, 60)",
            "insert into Bank (Id, Banca, Iban) values (1, 'Banca del Borgo', 'IT60X0542811101000000123456')",
            "update opzioni set Bank_ID = 1, ModPagamento_Id = 2, AliquotaIva = 22, Iva_Id = 1, IncrementaNumeroRigaArticoli = true, "
            "DuplicaFatturazioneInPrimaNota = true",
            "insert into Clienti (Id, Cognome, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID, EMail, ScissionePagamenti, "
            "PubblicaAmministrazione, Sconto) values (1, 'Bianchi', 'Autofficina Bianchi Srl', 'Autofficina Bianchi Srl', 3, "
            "'bianchi@example.it', false, false, null)",
            "insert into prezziar (Codice, Descrizione, Prezzo, AliquotaIva, Iva_Id, Sconto, TipoTariffa_Id, Annullato) values "
            "('TRA', 'Traino autostradale', 85.5, 22, 1, 10, 2, false), ('CUS', 'Custodia giornaliera', 12.4, 10, 2, null, 2, false), "
            "('SUP', 'Supplemento festivo', 40, 22, 1, null, 2, false)",
            "insert into FatturaPorto (id, Codice, Descrizione) values (1, 'DEST', 'Franco destino')",
            "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, ModPagamento_Id, Carico, FattNota, Storico, "
            "DatiTrasmissione_NumeroInterno, DatiTrasmissione_ProgressivoInvio) values "
            "(5, 7, #2/27/2026#, 1, 'Autofficina Bianchi Srl', 2, false, false, false, 12, 12)",
        });
}

void TestFatturaIntera::cleanupTestCase()
{
    // The dialog stub's verdict is taken before the office is released and checked last, as in the
    // export tests.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    g_cartellaIntera.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestFatturaIntera::aggiungiDallElenco()
{
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    // spdInserisci opens the editor modally on a new invoice, whose ID is taken while it is open.
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(Form7));
                  g_idIntera = Form7->idDocumento();
                  // Number 8 follows invoice 7, the latest of the year in the office.
                  QCOMPARE(Form7->DBEdit2->text(), QStringLiteral("8"));
                  QCOMPARE(Form7->DBEdit1->text(), QStringLiteral("15/03/2026"));
                  // Indietro with no changes still stores the new invoice, as the queries below
                  // find it.
                  Form7->spdIndietroClick();
              });
    // Above 5, the ID of the invoice already in the office.
    QVERIFY(g_idIntera > 5);
    QCOMPARE(l->ultimaAggiunta(), g_idIntera);
    // Numbered after invoice 7, the progressive after 12, the options' bank and method.
    QCOMPARE(valoreFattura("select Num from fattura where ID = :id").toInt(), 8);
    // Both the internal number and the progressive follow the 12 of invoice 5.
    QCOMPARE(valoreFattura("select DatiTrasmissione_NumeroInterno from fattura where ID = :id").toInt(), 13);
    QCOMPARE(valoreFattura("select DatiTrasmissione_ProgressivoInvio from fattura where ID = :id").toInt(), 13);
    QCOMPARE(valoreFattura("select ModPagamento_Id from fattura where ID = :id").toInt(), 2);
    QCOMPARE(valoreFattura("select Banca_ID from fattura where ID = :id").toInt(), 1);
    // "Rimessa diretta": one instalment, due on the invoice's date, nothing to pay yet.
    QCOMPARE(rate(), QStringList{"15/03/2026 0"});
    // After adding, the list stands on the new invoice.
    QCOMPARE(form_DB->Table3->fieldByName("ID").asLargeInt(), g_idIntera);
}

void TestFatturaIntera::sceltaDelCliente()
{
    QVERIFY2(g_idIntera != 0, "nessuna fattura aggiunta: il primo passo è fallito");
    nellEditore([] {
        // The customer is chosen through the lookup as a user would, which marks the editor as
        // changed.
        scegliIntera(Form7->DBLookupComboBox2, "Autofficina Bianchi Srl");
        QVERIFY(Form7->DatiModificati);
        // The schedule was rebuilt at once from the customer's method.
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
    });
    QCOMPARE(valoreFattura("select Cliente from fattura where ID = :id").toString(), QStringLiteral("Autofficina Bianchi Srl"));
    QCOMPARE(valoreFattura("select Cliente_ID from fattura where ID = :id").toInt(), 1);
    // The customer is not a public administration, and the test expects FPR12 as the format
    // stored.
    QCOMPARE(valoreFattura("select DatiTrasmissione_FormatoTrasmissione from fattura where ID = :id").toString(), QStringLiteral("FPR12"));
    QCOMPARE(valoreFattura("select ModPagamento_Id from fattura where ID = :id").toInt(), 3);
    // 30 and 60 days from 15/03/2026; no rows yet, nothing to pay.
    QCOMPARE(rate(), (QStringList{"14/04/2026 0", "14/05/2026 0"}));
    // Both instalments record method 3, the customer's method, not the options' method 2.
    QCOMPARE(contaFattura("select count(*) from FatturaScadenze where Fattura_ID = :id and ModPagamento_Id = 3"), 2);
}

void TestFatturaIntera::righeETotali()
{
    QVERIFY2(g_idIntera != 0, "nessuna fattura aggiunta: il primo passo è fallito");
    nellEditore([] {
        pagina("Righe");
        // Two tariffs picked in the price list.
        conModale([] { Form7->spdInserisciDett->click(); },
                  [](QWidget *w) {
                      // spdInserisciDett opens the price list Form2, read through form_DB->Table1.
                      QCOMPARE(w, static_cast<QWidget *>(Form2));
                      db::Query *q = form_DB->Table1;
                      // Starts from no selection, so only the two codes below are picked.
                      q->clearSelection();
                      int riga = 0;
                      // riga counts rows alongside the query cursor, giving the row index that
                      // setRowSelected needs.
                      for (q->first(); !q->eof(); q->next(), ++riga)
                          if (QStringList{"TRA", "CUS"}.contains(q->fieldByName("Codice").asString())) q->setRowSelected(riga, true);
                      Form2->spdAvanti->click();
                  });
        // The free row, completed in the row editor.
        conModale([] { Form7->spdArticoloNonArchivio->click(); },
                  [](QWidget *w) {
                      // spdArticoloNonArchivio opens the row editor on a new row not taken from
                      // the price list.
                      TfrmModificaFatture *f = frmModificaFatture;
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                      f->DBMemo1->setFocus();
                      f->DBMemo1->selectAll();
                      QTest::keyClick(f->DBMemo1, Qt::Key_Delete);
                      QTest::keyClicks(f->DBMemo1, "Sostituzione pneumatico");
                      // Quantity 3, unit price 18.35 and discount 5 give the third stored row
                      // below.
                      scriviIntera(f->DBEdit4, "3");
                      scriviIntera(f->DBEdit6, "18.35");
                      scriviIntera(f->DBEdit7, "5");
                      scegliIntera(f->DBLookupComboBox1, "Iva 10%");
                      f->spdIndietro->click();
                      // A visible row editor after Indietro would mean the row was refused.
                      QVERIFY(!f->isVisible());
                  });
    });
    // The rows as stored: the tariffs in the price list's order (by description), the free row
    // after them; quantity, unit price, discount, rate, VAT row, net, gross.
    //   Custodia giornaliera   1 × 12.40           = 12.40     at 10%: gross 13.64
    //   Traino autostradale    1 × 85.50 less 10%  = 76.95     at 22%: gross 93.879 → 93.88
    //   Sostituzione pneumatico 3 × 18.35 = 55.05 less 5% = 52.2975 at 10%: gross 57.52725 → 57.53
    QCOMPARE(righe(), (QStringList{"1|N|Custodia giornaliera|1|12.4|0|10|2|12.4|13.64",
                                   "2|N|Traino autostradale|1|85.5|10|22|1|76.95|93.88",
                                   "3|A|Sostituzione pneumatico|3|18.35|5|10|2|52.2975|57.53"}));
    // The totals by hand, each rate's net rounded once to the cent and its VAT from it:
    //   22%: net 76.95,                          VAT 76.95 × 0.22 = 16.929 → 16.93
    //   10%: net 12.40 + 52.2975 = 64.6975 → 64.70, VAT 64.70 × 0.10 = 6.47
    //   TotImponibile 76.95 + 64.70 = 141.65, TotImposta 16.93 + 6.47 = 23.40, TotFattura 165.05
    QCOMPARE(centesimi(valoreFattura("select TotImponibile from fattura where ID = :id").toDouble()), QStringLiteral("14165"));
    QCOMPARE(centesimi(valoreFattura("select TotImposta from fattura where ID = :id").toDouble()), QStringLiteral("2340"));
    QCOMPARE(centesimi(valoreFattura("select TotFattura from fattura where ID = :id").toDouble()), QStringLiteral("16505"));
    // Recomputes the totals from the stored rows, independently of the totals written on the
    // invoice.
    const documenti::Totali t = documenti::calcolaTotaliFattura(form_DB->Connessione, g_idIntera);
    QStringList riepilogo;
    for (const documenti::RiepilogoIva &r : t.riepilogo)
        riepilogo << QStringLiteral("%1%/%2: %3 + %4").arg(r.aliquota).arg(r.ivaId).arg(centesimi(r.imponibile), centesimi(r.imposta));
    QCOMPARE(riepilogo, (QStringList{"10%/2: 6470 + 647", "22%/1: 7695 + 1693"}));
    // 165.05 in two: 82.525 → 82.53, the last the rest 82.52; together the total.
    QCOMPARE(rate(), (QStringList{"14/04/2026 8253", "14/05/2026 8252"}));
    // The cash book mirrors the invoice: its document row carries the total.
    QCOMPARE(centesimi(valoreFattura("select Uscita from finanzia where Tipo = '1' and Fattura_ID = :id").toDouble()), QStringLiteral("16505"));
}

void TestFatturaIntera::pagineLaterali()
{
    QVERIFY2(g_idIntera != 0, "nessuna fattura aggiunta: il primo passo è fallito");
    // A small file with a PDF header, so the attachment's path exists on disk.
    const QString verbale = g_cartellaIntera->filePath("verbale.pdf");
    {
        // The block closes the file before the editor picks it.
        QFile f(verbale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    nellEditore([&] {
        pagina("Ordini");
        // SpeedButton18 on the "Ordini" page opens the customer-order editor modally.
        conModale([] { Form7->SpeedButton18->click(); },
                  [](QWidget *w) {
                      TfrmModificaOrdiniClienti *f = frmModificaOrdiniClienti;
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                      scriviIntera(f->DBNumero, "ORD-2026/15");
                      scriviIntera(f->DBData, "12/03/2026");
                      f->spdIndietro->click();
                      QVERIFY(!f->isVisible());
                  });
        pagina("Accompagnatoria");
        // Franco destino is FatturaPorto 1, checked below as Porto_ID.
        scegliIntera(Form7->DBLookupComboBox7, "Franco destino");
        pagina("Allegati");
        conModale([] { Form7->spdInserisciAllegato->click(); },
                  [&](QWidget *w) {
                      TfrmModifica_Fattura_Allegati *f = frmModifica_Fattura_Allegati;
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                      scriviIntera(f->DBNomeAttachment, "Verbale di recupero");
                      // Queued before Cerca, whose file chooser then returns the written file.
                      dialoghi().queueOpenFile(verbale);
                      f->Cerca->click();
                      f->spdIndietro->click();
                      QVERIFY(!f->isVisible());
                  });
    });
    QCOMPARE(contaFattura("select count(*) from OrdiniClienti where Fattura_ID = :id"), 1);
    QCOMPARE(valoreFattura("select Numero from OrdiniClienti where Fattura_ID = :id").toString(), QStringLiteral("ORD-2026/15"));
    QCOMPARE(valoreFattura("select Data from OrdiniClienti where Fattura_ID = :id").toDateTime().date(), QDate(2026, 3, 12));
    QCOMPARE(valoreFattura("select Porto_ID from fattura where ID = :id").toInt(), 1);
    QCOMPARE(contaFattura("select count(*) from Fattura_Allegati where Fattura_Id = :id"), 1);
    QCOMPARE(valoreFattura("select NomeAttachment from Fattura_Allegati where Fattura_Id = :id").toString(), QStringLiteral("Verbale di recupero"));
    // The full path chosen is stored, not only the name.
    QCOMPARE(valoreFattura("select PercorsoCompleto from Fattura_Allegati where Fattura_Id = :id").toString(), verbale);
    // The side pages left the rows and the totals alone.
    QCOMPARE(centesimi(valoreFattura("select TotFattura from fattura where ID = :id").toDouble()), QStringLiteral("16505"));
    QCOMPARE(rate(), (QStringList{"14/04/2026 8253", "14/05/2026 8252"}));
}

void TestFatturaIntera::esportazioneStampata()
{
    QVERIFY2(g_idIntera != 0, "nessuna fattura aggiunta: il primo passo è fallito");
    // Records each start of the report program, counted below.
    ProgrammaDiStampa programma;
    QTemporaryDir esportazione;
    // The export writes PDFs into the temporary folder; options are read again so the editor and
    // list see the change.
    g_banco->esegui("update opzioni set EstensioneEsportazione = 'pdf', CartellaEsportazioneDocumenti = '" + esportazione.path() + "/'");
    form_DB->TableOpzioni->requery();
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    l->BitBtn3Click();
    QVERIFY(form_DB->Table3->locate("ID", g_idIntera));
    QStringList destinatari, allegati;
    // spdEsportaDocumento ends in the e-mail form, from which the recipients and attachments are
    // collected before leaving.
    conModale([l] { l->spdEsportaDocumento->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmEmail));
                  for (int i = 0; i < frmEmail->txtDestinatario->count(); ++i) destinatari << frmEmail->txtDestinatario->item(i)->text();
                  for (int i = 0; i < frmEmail->txtAllegati->count(); ++i) allegati << frmEmail->txtAllegati->item(i)->text();
                  frmEmail->spdIndietro->click();
              });
    // The report program ran once, on code 8 (the invoice).
    QCOMPARE(programma.avvio.started.size(), 1);
    QCOMPARE(CodiceStampa, 8);
    // The expected name joins the invoice's number 8 and its year 2026.
    const QString file = QDir(esportazione.path()).filePath("Fattura_8_2026.pdf");
    QCOMPARE(destinatari, QStringList{"bianchi@example.it"});
    QCOMPARE(allegati, QStringList{file});
    // The PDF's text is searched for the stored figures in the form the print shows them.
    const QString testo = testoPdf(file);
    // The customer, each row with its net, the totals, the instalments' dates and amounts, the order.
    for (const char *atteso : {"Autofficina Bianchi Srl", "Custodia giornaliera", "Traino autostradale", "Sostituzione pneumatico",
                               "12,40", "76,95", "52,2975", "141,65", "23,40", "165,05", "14/04/2026", "14/05/2026", "82,53",
                               "82,52", "ORD-2026/15"})
        QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(QString::fromUtf8(atteso) + " in:\n" + testo));
    // The VAT summary: one line per rate with the hand figures, the rows of 10% (not next to
    // each other) together.
    QStringList riepilogo;
    // A summary line: "Iva", the rate, the net and the VAT, with the row's spaces trimmed.
    static const QRegularExpression rigaIva(QStringLiteral("^Iva (\\d+)%\\s+([\\d.,]+)\\s+([\\d.,]+)$"));
    for (const QString &riga : testo.split(u'\n')) {
        const QRegularExpressionMatch m = rigaIva.match(riga.trimmed());
        if (m.hasMatch()) riepilogo << m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3);
    }
    // Rows 1 and 3 at 10% are summed into one line: 12.40 + 52.2975 shows as 64,70.
    QCOMPARE(riepilogo, (QStringList{"10 64,70 6,47", "22 76,95 16,93"}));
}

void TestFatturaIntera::eliminazioneACascata()
{
    QVERIFY2(g_idIntera != 0, "nessuna fattura aggiunta: il primo passo è fallito");
    // A quote linked as the import page leaves it, for the deletion to free it.
    g_banco->esegui("insert into PreventiTestata (ID, Numero, Cliente_ID, Fatturato) values (20, 1, 1, true)");
    g_banco->esegui(QString("insert into FatturaPreventiviRighe (Fattura_ID, Preventivo_Id) values (%1, 20)").arg(g_idIntera));
    const QStringList tabelle = {"select count(*) from fattura where ID = :id", "select count(*) from fattdett where NumFatt = :id",
                                 "select count(*) from FatturaScadenze where Fattura_ID = :id",
                                 "select count(*) from finanzia where Fattura_ID = :id",
                                 "select count(*) from OrdiniClienti where Fattura_ID = :id",
                                 "select count(*) from Fattura_Allegati where Fattura_Id = :id",
                                 "select count(*) from FatturaPreventiviRighe where Fattura_ID = :id"};
    // Every linked table must have rows before the deletion, so the zeros checked after it prove
    // something.
    for (const QString &sql : tabelle) QVERIFY2(contaFattura(sql) > 0, qPrintable(sql));
    TfrmGrigliaFatture *l = frmGrigliaFatture;
    l->BitBtn3Click();
    QVERIFY(form_DB->Table3->locate("ID", g_idIntera));
    // The confirmation is answered Yes, so spdElimina goes on to delete.
    dialoghi().expectMessage("Sei sicuro di voler eliminare la fattura?", QMessageBox::Yes);
    l->spdElimina->click();
    for (const QString &sql : tabelle) QVERIFY2(contaFattura(sql) == 0, qPrintable(sql));
    // Deleting the invoice clears the quote's Fatturato mark.
    QCOMPARE(contaFattura("select count(*) from PreventiTestata where ID = 20 and Fatturato = true"), 0);
    // The invoice before it keeps its row; the list stands on it.
    QCOMPARE(contaFattura("select count(*) from fattura where ID = 5"), 1);
    // Only invoice 5 is left in the list, and the list stands on it.
    QCOMPARE(form_DB->Table3->recordCount(), 1);
    QCOMPARE(form_DB->Table3->fieldByName("ID").asLargeInt(), 5);
}

#include "moc_tst_fatturaintera.cpp"
