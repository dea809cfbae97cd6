/*
 * Tests the core that the document editors share, over the four kinds of kTipi and, where it
 * applies, the quote editor. init builds a bench with the editors, row editors, invoice finders,
 * lists and Form2, and an archive with VAT codes, payment methods 901 (two instalments) and 902
 * (three), customer 901, supplier 907, bank 905 and invoices 40 and 41. A test stores document 30
 * of its kind through documento or preventivo, opens the editor on it modally with nellEditore,
 * acts inside the modal callback, and compares the archive (through conta, valore and centesimi)
 * with what the editor shows. Writes refused on purpose with rifiutaScrittura check that a header,
 * its rows, totals and instalments are stored together or not at all, while what the user typed
 * stays on screen.
 */
#include "tst_nucleodocumenti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/EditorDocumento.h"
#include "forms/Registro.h"
#include "sales/EditorFattura.h"
#include "sales/services/PreventiFattura.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Documenti.h"
#include "db/Cifre.h"
#include "support/CompilaModuli.h"
#include "support/TestCore.h"
#include "masterdata/Tariffe.h"
#include "forms/ListaDocumenti.h"
#include "widgets/DBGrid.h"
#include "common/RecordHelpers.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace {

// Money is compared as whole cents to avoid comparing floats: 122.0 gives 12200. A null value,
// such as the sum over no instalments, converts to 0 and gives 0.
qint64 centesimi(const QString &sql) { return std::llround(valore(sql).toDouble() * 100); }

// The kinds with a payment method, their editor and list, how fattura tells them apart, their
// instalments' and own cash-book row's kind, and whether the editor opens a new one modified.
struct Tipo {
    const char *nome;
    const char *editor;
    // Carico and FattNota are the fattura flags that tell the four kinds apart; documento writes
    // them and aggiungiDallaLista counts by them.
    bool carico;
    bool fattNota;
    // Passed to generaScadenze to build the kind's schedule, and to tipoDocumento for its rows'
    // table.
    documenti::Documento genere;
    // The list form whose insert button opens this kind's editor in aggiungiDallaLista.
    const char *lista;
    // The Tipo stored on the instalments of a document just added from its list.
    const char *rata;
    // The Tipo of the document's own row in finanzia when the options duplicate billing into the
    // cash book.
    const char *primaNota;
    // What DatiModificati must be right after the list adds a document; only the sales invoice
    // expects false.
    bool nuovoModificato;
};
// The order matters: scadenzeDellEditoreInVista takes each kind's next one, wrapping from the last
// to the first.
const Tipo kTipi[] = {
    {"sales invoice", "Form7", false, false, documenti::Documento::FatturaVendita, "frmGrigliaFatture", "F", "1", false},
    {"sales credit note", "frmNotaCredito", false, true, documenti::Documento::NotaCreditoVendita, "frmGrigliaNoteCredito", "N", "2", true},
    {"purchase invoice", "frmCarico", true, false, documenti::Documento::FatturaAcquisto, "frmGrigliaCarico", "C", "3", true},
    {"supplier credit note", "frmNotaCreditoFornitore", true, true, documenti::Documento::NotaCreditoAcquisto,
     "frmGrigliaNoteCreditoFornitori", "B", "4", true}};

// One row per kind of kTipi, named by the kind, giving its editor.
void righeDeiTipi()
{
    QTest::addColumn<QString>("editor");
    // One row per kind, named by the kind, for example "purchase invoice".
    for (const Tipo &t : kTipi) QTest::newRow(t.nome) << QString::fromLatin1(t.editor);
}

// Two rows per kind of kTipi: the action as it goes, and with one of its writes refused
// (`rifiuto` names which in the row's name).
void righeDeiTipiConRifiuto(const char *rifiuto)
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("rifiutata");
    // For each kind, a plain row and a refused one, for example "purchase invoice" and "purchase
    // invoice, instalment refused".
    for (const Tipo &t : kTipi)
        for (bool rifiutata : {false, true})
            QTest::newRow(qPrintable(rifiutata ? QStringLiteral("%1, %2").arg(QLatin1String(t.nome), QLatin1String(rifiuto))
                                               : QString::fromLatin1(t.nome)))
                << QString::fromLatin1(t.editor) << rifiutata;
}

const Tipo &tipo(const QString &editor)
{
    for (const Tipo &t : kTipi)
        if (editor == QLatin1String(t.editor)) return t;
    // An editor not in kTipi, the quote's included, falls back to the sales invoice; callers that
    // may get a quote test for it first.
    return kTipi[0];
}

forms::EditorDocumento *editore(const QString &nome)
{
    // Null when the named form is missing or is not a document editor.
    return qobject_cast<forms::EditorDocumento *>(forms::creata(nome.toLatin1().constData()));
}

// Document 30 of the kind, dated 1 March 2026, paid in two instalments (method 901), its
// customer or supplier chosen, its schedule built.
void documento(const Tipo &t)
{
    // One insert serves every kind: sales kinds get customer 901 and no supplier, purchase kinds
    // supplier 907 and no customer. Method 901 and totals at 0 mean that the only amounts a test
    // sees are those its rows add.
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Num, NumeroCarico, ProgressivoCarico, Data, DataRegistrazione, Carico, "
                                   "FattNota, Storico, ModPagamento_Id, Cliente_ID, Cliente, Fornitore_ID, Fornitore, TotImponibile, "
                                   "TotImposta, TotFattura) values (30, 1, 'NC-1', 1, #3/1/2026#, #3/1/2026#, %1, %2, false, 901, %3, %4, "
                                   "%5, %6, 0, 0, 0)")
                        .arg(t.carico ? "true" : "false", t.fattNota ? "true" : "false", t.carico ? "null" : "901",
                             t.carico ? "null" : "'Rossi Srl'", t.carico ? "907" : "null", t.carico ? "'Ricambi Bianchi'" : "null"));
    // Method 901 gives two instalments. A failing QVERIFY here returns only from this helper; the
    // failure is recorded and the caller goes on.
    QVERIFY(scadenze::generaScadenze(form_DB->Connessione, 30, t.genere, false).eseguito);
}

// The quote: document 30 of PreventiTestata, customer 901, no rows, totals 0.
void preventivo()
{
    // A quote has no payment method, so no schedule is built.
    g_banco->esegui("insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Cliente, Storico, TotImponibile, TotImposta, "
                    "TotalePreventivo) values (30, 1, #3/1/2026#, 901, 'Rossi Srl', false, 0, 0, 0)");
}

// Document 30 of the kind whose editor is `editor` (a quote or one of kTipi).
void documentoDi(const QString &editor)
{
    // The quote is tested first because tipo would take its editor for a sales invoice.
    if (editor == QLatin1String("frmPreventivi")) preventivo();
    else documento(tipo(editor));
}

// The header table of the kind, and the SQL of document 30's total.
QString tabella(const QString &editor)
{
    // Every kind of kTipi keeps its header in fattura; only the quote has its own table.
    return editor == QLatin1String("frmPreventivi") ? QStringLiteral("PreventiTestata") : QStringLiteral("fattura");
}
QString sqlTotale(const QString &editor)
{
    return editor == QLatin1String("frmPreventivi") ? QStringLiteral("select TotalePreventivo from PreventiTestata where ID = 30")
                                                    : QStringLiteral("select TotFattura from fattura where ID = 30");
}

// The editor shown on document `id` as its list shows it; `azione` runs while it is open, and
// the editor is closed afterwards.
void nellEditore(forms::EditorDocumento *e, qint64 id, const std::function<void()> &azione)
{
    // The editor's dataset is pointed at the single document. The filter is cleared first so that
    // one left by an earlier test cannot hide it, and the query is closed before its SQL changes.
    db::Query *q = e->dataset();
    q->setFilter(QString());
    q->close();
    q->setSql(QStringLiteral("select * from %1 where ID = %2").arg(tabella(e->objectName())).arg(id));
    q->open();
    // Rows and instalments are reread to follow the new header; a quote has no instalments, so
    // scadenze may be null.
    e->righe->rileggi();
    if (e->scadenze) e->scadenze->rileggi();
    // mostra(false) shows a stored document, not a new one; the callback runs while the editor is
    // modal.
    prova::conModaleAttiva([e] { e->mostra(false); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(e));
        QCOMPARE(e->idDocumento(), id);
        azione();
        // Both flags are cleared so that leaving raises no save attempt and no question the test
        // did not script.
        e->DatiModificati = false;
        e->SalvataggioFallito = false;
        e->spdIndietroClick();
        // A QVERIFY inside the callback returns only from the callback.
        QVERIFY(!e->isVisible());
    });
}

} // namespace

void TestNucleoDocumenti::init()
{
    // The forms list holds every window the tests open: editors, row editors, finders, lists and
    // Form2. The SQL seeds the archive: VAT 901 at 22% and exempt 903 with nature N4, method 901
    // at 30 and 60 days and 902 at 30, 60 and 90, the options' defaults (method 901 for sales and
    // purchases, cash-book duplication off), and the invoices a credit note can refer to.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"Form7", "frmNotaCredito", "frmCarico", "frmNotaCreditoFornitore", "frmPreventivi", "frmModificaFatture",
                    "frmModificaNotaCreditoRighe", "frmModificaCaricoRighe", "frmModificaNotaCreditoFornitoreRighe",
                    "frmModificaPreventiviRighe", "frmTrovaFattura", "frmTrovaFatturaAcquisto", "frmGrigliaFatture",
                    "frmGrigliaNoteCredito", "frmGrigliaCarico", "frmGrigliaNoteCreditoFornitori", "Form2"},
        QStringList{"insert into Iva (Id, Descrizione, Iva, Pa_Natura_Codice) values (901, 'Iva 22', 22, null), "
                    "(903, 'Esente art. 10', 0, 'N4')",
                    "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) values "
                    "(901, 'Due rate', 2, 30, 60, 0), (902, 'Tre rate', 3, 30, 60, 90)",
                    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID) values "
                    "(901, 'Rossi Srl', 'Rossi Srl', 0)",
                    "insert into Fornitor (Id, Fornitore) values (907, 'Ricambi Bianchi')",
                    "insert into Bank (Id, Banca) values (905, 'Banca Prova')",
                    "update opzioni set AliquotaIva = 22, Iva_ID = 901, Spese_di_Trasporto = 24.4, Spese_di_Incasso = 12.2, "
                    "DuplicaFatturazioneInPrimaNota = false, NumerazioneUnicaNoteCredito = false, ModPagamento_Id = 901, "
                    "Carico_ModPagamento_Id = 901",
                    // The invoices a credit note may correct: sales invoice 40, purchase invoice 41.
                    "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, Carico, FattNota, Storico) values "
                    "(40, 7, #2/5/2026#, 901, 'Rossi Srl', false, false, false)",
                    "insert into fattura (ID, Num, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, Fornitore, "
                    "Carico, FattNota, Storico) values (41, 1, 'F-9', #2/6/2026#, #2/6/2026#, 3, 907, 'Ricambi Bianchi', true, false, "
                    "false)"});
}

void TestNucleoDocumenti::cleanup()
{
    // Read before the reset and checked after it, because a failing QVERIFY2 returns at once and
    // would otherwise skip the reset.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestNucleoDocumenti::pagamentoConScadenzaPagata_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("svuota"); // Backspace on the method instead of another method picked
    QTest::addColumn<bool>("scarta"); // the answer to the question
    // Four kinds, two ways of changing the method and two answers: 16 rows.
    for (const Tipo &t : kTipi)
        for (bool svuota : {false, true})
            for (bool scarta : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(t.nome), svuota ? "method cleared" : "method changed",
                                                  scarta ? "Si" : "No")))
                    << QString::fromLatin1(t.editor) << svuota << scarta;
}

void TestNucleoDocumenti::pagamentoConScadenzaPagata()
{
    QFETCH(QString, editor);
    QFETCH(bool, svuota);
    QFETCH(bool, scarta);
    // Document 30 with method 901 and its two unpaid instalments.
    documento(tipo(editor));
    // The first instalment has been paid.
    g_banco->esegui("update FatturaScadenze set Pagato = true, DataPagamento = #3/20/2026# where Fattura_ID = 30 and Numero = 1");
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *pagamento = e->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox6"));
        QVERIFY(pagamento);
        // Method 901 is shown by its description.
        QCOMPARE(pagamento->currentText(), QStringLiteral("Due rate"));
        // A change of the header not yet stored goes with the method, or stays on screen.
        e->dataset()->edit();
        e->dataset()->fieldByName("Note").setAsString("da controllare");
        // Sì discards the schedule and follows the new method; No keeps everything as stored.
        dialoghi().expectMessage("scadenze già pagate", scarta ? QMessageBox::Yes : QMessageBox::No);
        if (svuota) {
            pagamento->setFocus();
            // Backspace on the lookup clears the method rather than picking another.
            QTest::keyClick(pagamento, Qt::Key_Backspace);
        } else {
            prova::scegli(pagamento, QStringLiteral("Tre rate"));
        }
        // The question is asked once, and nothing else is shown.
        QCOMPARE(dialoghi().messages().size(), 1);
        const QVariant metodo = valore("select ModPagamento_Id from fattura where ID = 30");
        const int rate = conta("select count(*) from FatturaScadenze where Fattura_ID = 30");
        const int pagate = conta("select count(*) from FatturaScadenze where Fattura_ID = 30 and Pagato = true");
        const QVariant note = valore("select Note from fattura where ID = 30");
        QCOMPARE(e->dataset()->fieldByName("Note").asString(), QStringLiteral("da controllare"));
        // No: method 901, both instalments and the payment of 20 March stay in the archive, the
        // lookup goes back to "Due rate", the note is not stored, and the document stays marked
        // modified.
        if (!scarta) {
            // Nothing stored: the method its instalments follow, shown again, and the payment kept.
            QCOMPARE(metodo.toInt(), 901);
            QCOMPARE(rate, 2);
            QCOMPARE(pagate, 1);
            QCOMPARE(valore("select DataPagamento from FatturaScadenze where Fattura_ID = 30 and Pagato = true").toDateTime().date(),
                     QDate(2026, 3, 20));
            QCOMPARE(pagamento->currentText(), QStringLiteral("Due rate"));
            QVERIFY2(note.isNull(), qPrintable(note.toString()));
            QVERIFY(e->DatiModificati);
        } else if (svuota) {
            // A cleared method may be stored as null or 0, and it leaves no instalments, the paid
            // one included.
            QVERIFY(metodo.isNull() || metodo.toInt() == 0);
            QCOMPARE(rate, 0);
        } else {
            // Method 902 rebuilds three instalments, none of them paid, so the old payment is
            // gone.
            QCOMPARE(metodo.toInt(), 902);
            QCOMPARE(rate, 3);
            QCOMPARE(pagate, 0);
        }
        // On Sì the pending note is stored along with the method.
        if (scarta) QCOMPARE(note.toString(), QStringLiteral("da controllare"));
        // The instalments shown are those stored.
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), rate);
    });
}

void TestNucleoDocumenti::rigaSpecialeNeiTotali_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("editorRiga");
    // Each row gives the editor, the button that adds a special row, and the row editor that
    // button opens.
    QTest::newRow("quote, article not in the archive") << "frmPreventivi" << "spdArticoloNonArchivio" << "frmModificaPreventiviRighe";
    QTest::newRow("sales invoice, transport") << "Form7" << "SpeedButton1" << "frmModificaFatture";
    QTest::newRow("sales invoice, collection") << "Form7" << "SpeedButton25" << "frmModificaFatture";
    QTest::newRow("sales invoice, article not in the archive") << "Form7" << "spdArticoloNonArchivio" << "frmModificaFatture";
    QTest::newRow("sales credit note, transport") << "frmNotaCredito" << "SpeedButton11" << "frmModificaNotaCreditoRighe";
    QTest::newRow("sales credit note, collection") << "frmNotaCredito" << "SpeedButton25" << "frmModificaNotaCreditoRighe";
    QTest::newRow("sales credit note, article not in the archive")
        << "frmNotaCredito" << "spdArticoloNonArchivio" << "frmModificaNotaCreditoRighe";
    QTest::newRow("purchase invoice, transport") << "frmCarico" << "SpeedButton9" << "frmModificaCaricoRighe";
    QTest::newRow("purchase invoice, collection") << "frmCarico" << "SpeedButton3" << "frmModificaCaricoRighe";
    QTest::newRow("supplier credit note, transport")
        << "frmNotaCreditoFornitore" << "SpeedButton9" << "frmModificaNotaCreditoFornitoreRighe";
    QTest::newRow("supplier credit note, collection")
        << "frmNotaCreditoFornitore" << "SpeedButton3" << "frmModificaNotaCreditoFornitoreRighe";
}

void TestNucleoDocumenti::rigaSpecialeNeiTotali()
{
    QFETCH(QString, editor);
    QFETCH(QString, pulsante);
    QFETCH(QString, editorRiga);
    documentoDi(editor);
    // A quote has no instalments; the other kinds' two share the totals.
    const int rate = editor == QLatin1String("frmPreventivi") ? 0 : 2;
    // The header total must equal its taxable amount plus its tax.
    const QString totali = editor == QLatin1String("frmPreventivi")
                               ? QStringLiteral("select TotImponibile + TotImposta from PreventiTestata where ID = 30")
                               : QStringLiteral("select TotImponibile + TotImposta from fattura where ID = 30");
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *b = e->findChild<QToolButton *>(pulsante);
        QVERIFY(b);
        // Before the click the document totals 0.
        QCOMPARE(centesimi(sqlTotale(editor)), 0);
        bool aperto = false;
        // The click opens the row editor modally; the callback runs while it is open.
        prova::conModaleAttiva([b] { b->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), editorRiga);
            aperto = true;
            // While the row editor is open the row is in the totals and the instalments share them.
            const qint64 totale = centesimi(sqlTotale(editor));
            // Totals and instalments are already updated while the row editor is still open,
            // before anything is confirmed.
            QVERIFY2(totale > 0, qPrintable(QString::number(totale)));
            QCOMPARE(centesimi(totali), totale);
            QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 30"), rate);
            // The two instalments add up to the total to the cent.
            if (rate > 0) QCOMPARE(centesimi("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), totale);
            // "Annulla" takes the row away with what it made.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
            // Annulla, confirmed with Sì, must close the row editor.
            w->findChild<QToolButton *>(QStringLiteral("spdAnnulla"))->click();
            QVERIFY(!w->isVisible());
        });
        // Proves that the row editor actually opened, so the checks inside the callback ran.
        QVERIFY(aperto);
    });
    // After the undo the document totals 0 again; for a quote the sum over no instalments is null
    // and counts as 0.
    QCOMPARE(centesimi(sqlTotale(editor)), 0);
    QCOMPARE(centesimi("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), 0);
}

void TestNucleoDocumenti::righeDellaPagina_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("righe");      // the rows' table and their link to the document
    QTest::addColumn<QString>("domanda");    // the question of "Elimina"
    QTest::addColumn<bool>("perDescrizione"); // a click on "Descrizione" sorts
    QTest::addColumn<bool>("perInserimento"); // the grid's menu has "Ordina per Inserimento"
    QTest::addColumn<bool>("testataAperta");  // the header left in edit after the rows changed
    const QString record = QStringLiteral("Sei sicuro di voler eliminare il record ?");
    // The quote differs from the other kinds: its own delete question, and a header not left in
    // edit.
    QTest::newRow("quote") << "frmPreventivi" << "PreventiRighe (Prev_ID" << "Sei sicuro di voler eliminare la riga?" << false << false
                           << false;
    QTest::newRow("sales invoice") << "Form7" << "fattdett (NumFatt" << record << false << false << true;
    QTest::newRow("sales credit note") << "frmNotaCredito" << "NotaCreditoRighe (NotaCredito_ID" << record << false << false << false;
    // Only the purchase invoice sorts by Descrizione and offers "Ordina per Inserimento" in the
    // grid's menu.
    QTest::newRow("purchase invoice") << "frmCarico" << "Movimenti (Fattura_ID" << record << true << true << true;
    QTest::newRow("supplier credit note") << "frmNotaCreditoFornitore" << "NotaCreditoCaricoRighe (NotaCredito_ID" << record << false
                                          << false << true;
}

void TestNucleoDocumenti::righeDellaPagina()
{
    QFETCH(QString, editor);
    QFETCH(QString, righe);
    QFETCH(QString, domanda);
    QFETCH(bool, perDescrizione);
    QFETCH(bool, perInserimento);
    QFETCH(bool, testataAperta);
    documentoDi(editor);
    // Row "B" is the first stored and numbered, "A" the second.
    g_banco->esegui(QStringLiteral("insert into %1, NumeroRiga, Descrizione) values (30, 1, 'B')").arg(righe));
    g_banco->esegui(QStringLiteral("insert into %1, NumeroRiga, Descrizione) values (30, 2, 'A')").arg(righe));
    // "PreventiRighe (Prev_ID" splits into the table "PreventiRighe" and the link "Prev_ID".
    const QString tabellaRighe = righe.section(QLatin1Char(' '), 0, 0);
    const QString legame = righe.section(QLatin1Char('('), 1);
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        ui::DBGrid *g = e->grigliaRighe;
        QVERIFY(g);
        int descrizione = -1;
        // The description column is found by its field name, as its position differs from kind to
        // kind.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->columns().value(c).fieldName == QLatin1String("Descrizione")) descrizione = c;
        QVERIFY(descrizione >= 0);
        auto prima = [&] { return g->model()->index(0, descrizione).data().toString(); };
        QCOMPARE(prima(), QStringLiteral("B"));
        // The signal is emitted as a click on the column's title would emit it.
        Q_EMIT g->titleClicked(QStringLiteral("Descrizione"));
        QCOMPARE(prima(), perDescrizione ? QStringLiteral("A") : QStringLiteral("B"));
        // The number sorts in every kind, ascending and then descending.
        Q_EMIT g->titleClicked(QStringLiteral("NumeroRiga"));
        Q_EMIT g->titleClicked(QStringLiteral("NumeroRiga"));
        const QString dopoDue = prima();
        Q_EMIT g->titleClicked(QStringLiteral("NumeroRiga"));
        QCOMPARE(QStringList({dopoDue, prima()}).join(QLatin1Char(',')),
                 dopoDue == QLatin1String("A") ? QStringLiteral("A,B") : QStringLiteral("B,A"));
        QStringList voci;
        // The menu's texts, in their order.
        for (QAction *a : e->PopupMenu1->actions()) voci << a->text();
        QStringList attese{"Salva Griglia", "Elimina Colonna", "Reset Griglia"};
        if (perInserimento) attese.prepend(QStringLiteral("Ordina per Inserimento"));
        QCOMPARE(voci, attese);
        // "Elimina": the kind's question, then the current row goes.
        QVERIFY(e->datasetRighe()->locate(QStringLiteral("Descrizione"), QStringLiteral("A")));
        dialoghi().expectMessage(domanda, QMessageBox::Yes);
        e->spdEliminaDett->click();
        // The only message is the kind's own question.
        QCOMPARE(dialoghi().messages().size(), 1);
        QCOMPARE(valore(QStringLiteral("select Descrizione from %1 where %2 = 30").arg(tabellaRighe, legame)).toString(),
                 QStringLiteral("B"));
        QCOMPARE(conta(QStringLiteral("select count(*) from %1 where %2 = 30").arg(tabellaRighe, legame)), 1);
        QCOMPARE(g->model()->rowCount(), 1);
        // Whether the header is left in edit after a row goes depends on the kind, as the data
        // rows say.
        QCOMPARE(e->dataset()->isEditing(), testataAperta);
    });
}

void TestNucleoDocumenti::fatturaDiRiferimento_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("ricerca");
    QTest::addColumn<qint64>("fattura");
    QTest::addColumn<bool>("sparita");   // deleted by another workstation while the finder is open
    QTest::addColumn<bool>("annullata"); // the finder left with "Indietro"
    const struct {
        const char *nome;
        bool sparita, annullata;
    } casi[] = {{"", false, false}, {", invoice deleted meanwhile", true, false}, {", finder left without a choice", false, true}};
    for (const auto &c : casi) {
        QTest::newRow(qPrintable(QStringLiteral("sales credit note%1").arg(QLatin1String(c.nome))))
            << "frmNotaCredito" << "Button3" << "frmTrovaFattura" << qint64(40) << c.sparita << c.annullata;
        QTest::newRow(qPrintable(QStringLiteral("supplier credit note%1").arg(QLatin1String(c.nome))))
            << "frmNotaCreditoFornitore" << "btnTrovaFattura" << "frmTrovaFatturaAcquisto" << qint64(41) << c.sparita << c.annullata;
    }
}

void TestNucleoDocumenti::fatturaDiRiferimento()
{
    QFETCH(QString, editor);
    QFETCH(QString, pulsante);
    QFETCH(QString, ricerca);
    QFETCH(qint64, fattura);
    QFETCH(bool, sparita);
    QFETCH(bool, annullata);
    const Tipo &t = tipo(editor);
    documento(t);
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    // Sales credit notes pick from the sales finder's dataset, supplier credit notes from the
    // purchase one.
    db::Query *trovate = t.carico ? form_DB->TableCercaFattureAcquisto : form_DB->TableTrovaFattura;
    nellEditore(e, 30, [&] {
        auto *trova = e->findChild<QPushButton *>(pulsante);
        QVERIFY(trova);
        // A change of the header not yet stored goes with the pick, or stays on screen.
        e->dataset()->edit();
        e->dataset()->fieldByName("Note").setAsString("da controllare");
        // The vanished invoice is reported once, when the choice is confirmed.
        if (sparita) dialoghi().expectMessage("La fattura scelta non esiste più nell'archivio");
        prova::conModaleAttiva([trova] { trova->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), ricerca);
            // The invoice is made current in the finder, so confirming picks it.
            QVERIFY(trovate->locate("ID", fattura));
            // Deleted after the finder listed it and before the choice, as another workstation
            // would.
            if (sparita) g_banco->esegui(QStringLiteral("delete from fattura where ID = %1").arg(fattura));
            if (annullata) w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
            else QMetaObject::invokeMethod(w, "spdAvantiClick");
            QVERIFY(!w->isVisible());
        });
        // Only a confirmed pick of an existing invoice stores the reference and the pending note
        // together; otherwise neither is stored. The comparison gives 0 when the reference is
        // null.
        const bool salvata = !sparita && !annullata;
        QCOMPARE(dialoghi().messages().size(), sparita ? 1 : 0);
        QCOMPARE(conta("select NCFattIDRif from fattura where ID = 30"), salvata ? int(fattura) : 0);
        QCOMPARE(valore("select Note from fattura where ID = 30").toString(), salvata ? QStringLiteral("da controllare") : QString());
        // The typed note stays on screen in every case.
        QCOMPARE(e->dataset()->fieldByName("Note").asString(), QStringLiteral("da controllare"));
        // A choice marks the document modified; a finder left without one does not.
        QCOMPARE(e->DatiModificati, !annullata);
    });
}

void TestNucleoDocumenti::progressivoNellAnno_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("titolo"); // the warning's caption, the kind's own
    QTest::addColumn<QString>("altra");  // the registration of the other document with progressive 1
    QTest::addColumn<bool>("avviso");
    const struct {
        const char *nome, *editor, *titolo;
    } tipi[] = {{"purchase invoice", "frmCarico", "Attenzione si è inserito un numero progressivo già presente in archivio"},
                {"supplier credit note", "frmNotaCreditoFornitore", "Attenzione si è caricato un articolo già presente in archivio"}};
    const struct {
        const char *nome, *data;
        // The registration date of the other document with progressive 1. Document 30 is
        // registered on 1 January 2026, so the warning is due only inside 2026, and both ends of
        // the year are tried: midnight on 1 January and 23:59 on 31 December.
        bool avviso;
    } date[] = {{"31 December before, late", "#12/31/2025 23:59:00#", false},
                {"1 January, midnight", "#1/1/2026#", true},
                {"31 December, late", "#12/31/2026 23:59:00#", true},
                {"1 January after", "#1/1/2027#", false}};
    // Two kinds times four dates: eight rows.
    for (const auto &t : tipi)
        for (const auto &d : date)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(t.nome), QLatin1String(d.nome))))
                << QString::fromLatin1(t.editor) << QString::fromUtf8(t.titolo) << QString::fromLatin1(d.data) << d.avviso;
}

void TestNucleoDocumenti::progressivoNellAnno()
{
    QFETCH(QString, editor);
    QFETCH(QString, titolo);
    QFETCH(QString, altra);
    QFETCH(bool, avviso);
    const Tipo &t = tipo(editor);
    documento(t);
    // Document 30 registered on 1 January 2026 with progressive 1; another of its kind too.
    g_banco->esegui("update fattura set DataRegistrazione = #1/1/2026#, ProgressivoCarico = 1 where ID = 30");
    // Document 31 is of the same kind as document 30 (purchase and with the same FattNota) and
    // reuses progressive 1 on the row's date.
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Carico, FattNota, Storico, ProgressivoCarico, DataRegistrazione, "
                                   "NumeroCarico) values (31, true, %1, false, 1, %2, 'X-1')")
                        .arg(t.fattNota ? "true" : "false", altra));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *progressivo = e->findChild<QLineEdit *>(QStringLiteral("DBEdit9"));
        auto *note = e->findChild<QLineEdit *>(QStringLiteral("DBEdit6"));
        QVERIFY(progressivo && note);
        // The message counts the one other document with progressive 1.
        if (avviso) dialoghi().expectMessage("Attenzione il Numero Progressivo (Numero:1) è già presente in altri 1 Record.");
        progressivo->setFocus();
        // Focus moves to the progressive and then leaves it with a Tab reason; the check runs as
        // the box is left.
        note->setFocus(Qt::TabFocusReason);
        QCOMPARE(dialoghi().messages().size(), avviso ? 1 : 0);
        // The caption differs from kind to kind, as the data rows give it.
        if (avviso) QCOMPARE(dialoghi().messages().constFirst().caption, titolo);
    });
}

void TestNucleoDocumenti::rigaConNaturaIva_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("editorRiga");
    QTest::addColumn<QString>("righe"); // the rows' table and their link to the document
    // The text follows "from" in the queries below, naming the rows' table and filtering on
    // document 30.
    QTest::newRow("purchase invoice") << "frmCarico" << "frmModificaCaricoRighe" << "Movimenti where Fattura_ID = 30";
    QTest::newRow("supplier credit note") << "frmNotaCreditoFornitore" << "frmModificaNotaCreditoFornitoreRighe"
                                          << "NotaCreditoCaricoRighe where NotaCredito_ID = 30";
}

void TestNucleoDocumenti::rigaConNaturaIva()
{
    QFETCH(QString, editor);
    QFETCH(QString, editorRiga);
    QFETCH(QString, righe);
    documento(tipo(editor));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *aggiungi = e->findChild<QToolButton *>(QStringLiteral("spdInserisciDett"));
        QVERIFY(aggiungi);
        // A new row is added through its row editor, opened modally.
        prova::conModaleAttiva([aggiungi] { aggiungi->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), editorRiga);
            // 2 and 25 are typed into the two boxes, whose product, 50,00, is the taxable amount
            // checked below.
            prova::scrivi(w->findChild<QLineEdit *>(QStringLiteral("DBEdit2")), QStringLiteral("2"));
            prova::scrivi(w->findChild<QLineEdit *>(QStringLiteral("DBEdit6")), QStringLiteral("25"));
            // The exempt code 903, whose rate is 0.
            prova::scegli(w->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Esente art. 10"));
            // Indietro leaves the row editor, and the row is stored, as the checks after the
            // editor show.
            w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
            QVERIFY(!w->isVisible());
        });
    });
    QCOMPARE(conta("select count(*) from " + righe), 1);
    // One row with code 903 and rate 0: taxable 50,00, no tax, a header total of 50,00, and
    // instalments that share exactly 50,00.
    QCOMPARE(conta("select Iva_ID from " + righe), 903);
    QCOMPARE(centesimi("select AliquotaIva from " + righe), 0);
    QCOMPARE(centesimi("select TotaleImponibile from " + righe), 5000);
    QCOMPARE(centesimi("select TotImponibile from fattura where ID = 30"), 5000);
    QCOMPARE(centesimi("select TotImposta from fattura where ID = 30"), 0);
    QCOMPARE(centesimi("select TotFattura from fattura where ID = 30"), 5000);
    QCOMPARE(centesimi("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), 5000);
}

void TestNucleoDocumenti::aggiungiDallaLista_data() { righeDeiTipiConRifiuto("instalment refused"); }

void TestNucleoDocumenti::aggiungiDallaLista()
{
    QFETCH(QString, editor);
    QFETCH(bool, rifiutata);
    const Tipo &t = tipo(editor);
    // Restricts a count to this kind's documents in fattura by its two flags.
    const QString delTipo = QStringLiteral("from fattura where Carico = %1 and FattNota = %2")
                                .arg(t.carico ? "true" : "false", t.fattNota ? "true" : "false");
    // Taken before, so the checks can tell whether the list added a document.
    const int prima = conta("select count(*) " + delTipo);
    auto *lista = qobject_cast<forms::ListaDocumenti *>(forms::creata(t.lista));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(lista && e);
    bool aperto = false;
    // finished is emitted only when the editor was shown and then closed; lista is the context, so
    // the connection ends with the list.
    QObject::connect(e, &QDialog::finished, lista, [&aperto] { aperto = true; });
    if (rifiutata) {
        // The insert of the instalments is refused with this message text.
        testing_support::rifiutaScrittura(form_DB->Connessione, "FatturaScadenze", "insert", "scadenza rifiutata");
        dialoghi().expectMessage("scadenza rifiutata");
        // An editor opened on a half document would be closed by force, and seen.
        prova::conModali([lista] { lista->spdInserisci->click(); }, {});
        QCOMPARE(dialoghi().messages().size(), 1);
        // No editor was shown, and neither the document nor any instalment stayed: the new
        // document and its schedule go together.
        QVERIFY(!aperto);
        QCOMPARE(conta("select count(*) " + delTipo), prima);
        QCOMPARE(conta("select count(*) from FatturaScadenze"), 0);
        return;
    }
    prova::conModaleAttiva([lista] { lista->spdInserisci->click(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(e));
        // The new document is stored with the options' method and its two instalments already.
        QCOMPARE(conta("select count(*) " + delTipo), prima + 1);
        // The largest id of the kind is taken as the one just added.
        const qint64 id = valore("select max(ID) " + delTipo).toLongLong();
        QCOMPARE(e->idDocumento(), id);
        // The new document takes the options' method, 901, so its two instalments carry the kind's
        // letter.
        QCOMPARE(conta(QStringLiteral("select ModPagamento_Id from fattura where ID = %1").arg(id)), 901);
        QCOMPARE(conta(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1 and Tipo = '%2'").arg(id).arg(t.rata)), 2);
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 2);
        // The sales invoice opens unmodified, the other kinds modified.
        QCOMPARE(e->DatiModificati, t.nuovoModificato);
        QVERIFY(e->spdAnnulla->isVisible());
        // Cleared so that Indietro closes without asking.
        e->DatiModificati = false;
        e->spdIndietroClick();
        QVERIFY(!e->isVisible());
    });
    QVERIFY(aperto);
}

void TestNucleoDocumenti::bancaConLaTestata_data() { righeDeiTipiConRifiuto("instalments refused"); }

void TestNucleoDocumenti::bancaConLaTestata()
{
    QFETCH(QString, editor);
    QFETCH(bool, rifiutata);
    documento(tipo(editor));
    // Updates of instalments are refused; the bank reaches them through an update.
    if (rifiutata) testing_support::rifiutaScrittura(form_DB->Connessione, "FatturaScadenze", "update", "scadenza rifiutata");
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *banca = e->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox4"));
        QVERIFY(banca);
        e->dataset()->edit();
        e->dataset()->fieldByName("Note").setAsString("da controllare");
        if (rifiutata) dialoghi().expectMessage("scadenza rifiutata");
        // Picking the bank stores it at once, in the header and its instalments alike.
        prova::scegli(banca, QStringLiteral("Banca Prova"));
        QCOMPARE(dialoghi().messages().size(), rifiutata ? 1 : 0);
        // The header and its instalments name the same bank, stored or not.
        QCOMPARE(conta("select count(*) from fattura where ID = 30 and Banca_ID = 905"), rifiutata ? 0 : 1);
        QCOMPARE(valore("select Note from fattura where ID = 30").toString(), rifiutata ? QString() : QStringLiteral("da controllare"));
        QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 30 and Banca_ID = 905"), rifiutata ? 0 : 2);
        // The instalments stay two either way.
        QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 30"), 2);
        // What the user chose stays on screen.
        QCOMPARE(banca->currentText(), QStringLiteral("Banca Prova"));
        QCOMPARE(e->dataset()->fieldByName("Note").asString(), QStringLiteral("da controllare"));
        QVERIFY(e->DatiModificati);
    });
}

void TestNucleoDocumenti::pagamentoSvuotatoTieneLaPrimaNota_data() { righeDeiTipi(); }

void TestNucleoDocumenti::pagamentoSvuotatoTieneLaPrimaNota()
{
    QFETCH(QString, editor);
    const Tipo &t = tipo(editor);
    // With duplication on, building the schedule in documento also stores the document's own
    // cash-book row and links it from fattura.
    g_banco->esegui("update opzioni set DuplicaFatturazioneInPrimaNota = true");
    documento(t);
    const QString rigaPropria = QStringLiteral("select count(*) from finanzia where Fattura_ID = 30 and Tipo = '%1'").arg(t.primaNota);
    // The cash-book row's id, kept to prove the link still names the same row afterwards.
    const qint64 cassa = valore("select Finanzia_id from fattura where ID = 30").toLongLong();
    QVERIFY(cassa > 0);
    QCOMPARE(conta(rigaPropria), 1);
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *pagamento = e->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox6"));
        QVERIFY(pagamento);
        pagamento->setFocus();
        // Backspace clears the payment method.
        QTest::keyClick(pagamento, Qt::Key_Backspace);
        // The instalments go, both in the archive and in the editor's shared dataset.
        QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 30"), 0);
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), 0);
        // The document's own cash-book row and its link stay.
        QCOMPARE(conta(rigaPropria), 1);
        QCOMPARE(valore("select Finanzia_id from fattura where ID = 30").toLongLong(), cassa);
        QCOMPARE(conta(QStringLiteral("select count(*) from finanzia where ID = %1").arg(cassa)), 1);
    });
}

void TestNucleoDocumenti::preventivoInFattura_data()
{
    QTest::addColumn<bool>("annulla");   // "Elimina Riga" on an import made before (else a quote picked)
    QTest::addColumn<bool>("rifiutata"); // the invoice's totals refused
    QTest::newRow("quote imported") << false << false;
    QTest::newRow("quote imported, totals refused") << false << true;
    QTest::newRow("import undone") << true << false;
    QTest::newRow("import undone, totals refused") << true << true;
}

void TestNucleoDocumenti::preventivoInFattura()
{
    QFETCH(bool, annulla);
    QFETCH(bool, rifiutata);
    // Sales invoice 30 of customer 901, who is also the quote's customer.
    documento(tipo(QStringLiteral("Form7")));
    // Quote 50 of the invoice's customer: 2 x 50 at 22% = 100 + 22, two instalments of 61.
    g_banco->esegui("insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Cliente, Storico, Fatturato) values "
                    "(50, 7, #2/20/2026#, 901, 'Rossi Srl', false, false)");
    g_banco->esegui("insert into PreventiRighe (Prev_ID, NumeroRiga, TipoRiga, Descrizione, Um, ValoreUnitario, AliquotaIva, Iva_ID) "
                    "values (50, 1, 'N', 'Traino', 2, 50, 22, 901)");
    if (annulla) {
        // The undo case needs an import already made: the quote is imported through salvaRighe
        // before the editor opens, and the callback returns true so the save goes ahead.
        QVERIFY(documenti::salvaRighe(form_DB->Connessione, documenti::Documento::FatturaVendita, 30, [] {
                    vendite::importaPreventivo(form_DB->Connessione, 30, 50, false);
                    return true;
                }).salvato);
    }
    // Updates of fattura are refused, so the invoice's new totals cannot be stored.
    if (rifiutata) testing_support::rifiutaScrittura(form_DB->Connessione, "fattura", "update", "totali rifiutati");
    // The link dataset is narrowed to document 30's links, so the editor's count can be compared
    // with the archive's.
    db::Query *collegamenti = form_DB->TableFatturaPreventiviRighe;
    collegamenti->setFilter(QString());
    collegamenti->close();
    collegamenti->setSql("select * from FatturaPreventiviRighe where Fattura_ID = 30 order by Data");
    collegamenti->open();
    auto *e = qobject_cast<TForm7 *>(editore(QStringLiteral("Form7")));
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        if (rifiutata) dialoghi().expectMessage("totali rifiutati");
        if (annulla) {
            QCOMPARE(collegamenti->recordCount(), 1);
            // BitBtn1 undoes the import made before.
            e->BitBtn1->click();
        } else {
            // Page 4 holds the quote lookup, which offers only quote 50.
            e->PageControl1->setCurrentIndex(4);
            QCOMPARE(e->DBLookupComboBox3->count(), 1);
            prova::scegli(e->DBLookupComboBox3, e->DBLookupComboBox3->itemText(0));
        }
        QCOMPARE(dialoghi().messages().size(), rifiutata ? 1 : 0);
        // Rows, the quote's mark, totals and instalments together, or as they were.
        const bool importato = annulla == rifiutata;
        QCOMPARE(conta("select count(*) from fattdett where NumFatt = 30 and Prev_ID = 50"), importato ? 1 : 0);
        QCOMPARE(conta("select Fatturato from PreventiTestata where ID = 50"), importato ? 1 : 0);
        QCOMPARE(conta("select count(*) from FatturaPreventiviRighe where Fattura_ID = 30"), importato ? 1 : 0);
        // Two at 50 give 100,00 taxable, 22,00 tax and a total of 122,00: 10000, 2200 and 12200
        // cents.
        QCOMPARE(centesimi("select TotImponibile from fattura where ID = 30"), importato ? 10000 : 0);
        QCOMPARE(centesimi("select TotImposta from fattura where ID = 30"), importato ? 2200 : 0);
        QCOMPARE(centesimi("select TotFattura from fattura where ID = 30"), importato ? 12200 : 0);
        // Both instalments stay, each 61 or each 0, matching the total.
        QCOMPARE(conta(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = 30 and Importo = %1")
                           .arg(importato ? "61" : "0")),
                 2);
        // The editor shows what is stored.
        QCOMPARE(e->datasetRighe()->recordCount(), importato ? 1 : 0);
        QCOMPARE(collegamenti->recordCount(), importato ? 1 : 0);
        // The header shown matches the header stored.
        QCOMPARE(qRound64(e->dataset()->fieldByName("TotFattura").asFloat() * 100), importato ? 12200 : 0);
    });
}

void TestNucleoDocumenti::caselleDelListino_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("restano"); // the boxes that keep their text
    QTest::newRow("sales invoice") << "Form7" << QStringList{"Edit3", "Edit6", "Edit7"};
    QTest::newRow("sales credit note") << "frmNotaCredito" << QStringList{};
}

void TestNucleoDocumenti::caselleDelListino()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, restano);
    documento(tipo(editor));
    forms::EditorDocumento *e = editore(editor);
    // Form2 is the window a new row opens for these kinds.
    QVERIFY(e && Form2);
    const QStringList caselle{"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
    nellEditore(e, 30, [&] {
        bool aperto = false;
        prova::conModaleAttiva([e] { e->spdInserisciDett->click(); }, [&](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(Form2));
            aperto = true;
            // All seven boxes are filled with "zz", then Indietro closes the window without adding
            // a row.
            for (const QString &nome : caselle) Form2->findChild<QLineEdit *>(nome)->setText(QStringLiteral("zz"));
            Form2->spdIndietro->click();
        });
        QVERIFY(aperto);
        QStringList piene;
        // The boxes that still show text after closing, in the order of caselle.
        for (const QString &nome : caselle)
            if (!Form2->findChild<QLineEdit *>(nome)->text().isEmpty()) piene << nome;
        QCOMPARE(piene, restano);
        // No row was stored.
        QCOMPARE(e->datasetRighe()->recordCount(), 0);
    });
}

void TestNucleoDocumenti::calcolatoreDellaRiga_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("righe");  // the rows' table and their link to the document
    QTest::addColumn<QString>("totale"); // the row's total with VAT
    QTest::newRow("purchase invoice") << "frmCarico" << "Movimenti (Fattura_ID" << "PrezzoCompleto";
    QTest::newRow("supplier credit note") << "frmNotaCreditoFornitore" << "NotaCreditoCaricoRighe (NotaCredito_ID" << "ValoreTotale";
}

void TestNucleoDocumenti::calcolatoreDellaRiga()
{
    QFETCH(QString, editor);
    QFETCH(QString, righe);
    QFETCH(QString, totale);
    documento(tipo(editor));
    // A row of 1 x 20 without a VAT code, its total with VAT typed as 99.
    g_banco->esegui(QStringLiteral("insert into %1, NumeroRiga, Descrizione, Um, ValoreUnitario, TotaleImponibile, %2) values "
                                   "(30, 1, 'Ricambio', 1, 20, 20, 99)")
                        .arg(righe, totale));
    // For example "select PrezzoCompleto from Movimenti where Fattura_ID = 30".
    const QString riga = QStringLiteral("select %1 from %2 where %3 = 30")
                             .arg(totale, righe.section(QLatin1Char(' '), 0, 0), righe.section(QLatin1Char('('), 1));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        // The row editor opens modally on the stored row.
        prova::conModaleAttiva([e] { e->spdAvantiDett->click(); }, [&](QWidget *w) {
            auto *r = qobject_cast<forms::DetailForm *>(w);
            QVERIFY(r);
            auto *prezzo = w->findChild<QLineEdit *>(QStringLiteral("DBEdit6"));
            auto *iva = w->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
            QVERIFY(prezzo && iva);
            db::Query *q = e->datasetRighe();
            // Leaving a field as Tab does (the nested window need not hold the keyboard).
            const auto lascia = [](QWidget *campo) {
                QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(campo, &uscita);
            };
            // Tabbing through the price without a rate: nothing computed, nothing marked.
            lascia(prezzo);
            // Without a rate the typed 99,00 stays and the row is not marked modified.
            QCOMPARE(qRound64(q->fieldByName(totale).asFloat() * 100), 9900);
            QVERIFY(!r->DatiModificati);
            // With a rate the calculator runs as the price is left, and marks the row.
            prova::scegli(iva, QStringLiteral("Iva 22"));
            // Picking 22% computes at once: 20 at 22% gives 24,40.
            QCOMPARE(qRound64(q->fieldByName(totale).asFloat() * 100), 2440);
            q->edit();
            q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(25);
            // Cleared so the check below proves that leaving the price marked the row.
            r->DatiModificati = false;
            lascia(prezzo);
            // 25 at 22% gives 30,50.
            QCOMPARE(qRound64(q->fieldByName(totale).asFloat() * 100), 3050);
            QVERIFY(r->DatiModificati);
            w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
            QVERIFY(!w->isVisible());
        });
    });
    // Indietro stores the row, and the header total follows it.
    QCOMPARE(centesimi(riga), 3050);
    QCOMPARE(centesimi("select TotFattura from fattura where ID = 30"), 3050);
}

void TestNucleoDocumenti::importiInteri_data()
{
    righeDeiTipi();
    // The four kinds and the quote: five rows.
    QTest::newRow("quote") << QStringLiteral("frmPreventivi");
}

void TestNucleoDocumenti::importiInteri()
{
    QFETCH(QString, editor);
    documentoDi(editor);
    // The document kind gives the rows' table and its link to the header.
    const documenti::TipoDocumento &doc = editor == QLatin1String("frmPreventivi")
                                             ? documenti::tipoDocumento(documenti::Documento::Preventivo)
                                             : documenti::tipoDocumento(tipo(editor).genere);
    // One row of the document with every amount and price at the largest amount, and so every
    // instalment.
    g_banco->esegui(QStringLiteral("insert into %1 (%2, Descrizione) values (30, 'Traino')").arg(doc.righe.tabella, doc.righe.legame));
    QStringList colonne;
    // Each declared column is "table.column". Those of the rows' table, matched without regard to
    // case, become assignments: an entry T.C gives "C = 999999999.99".
    for (db::Cifre cifre : {db::Cifre::Importo, db::Cifre::Prezzo})
        for (const QString &c : db::colonneDichiarate(cifre))
            if (c.section(u'.', 0, 0).compare(doc.righe.tabella, Qt::CaseInsensitive) == 0)
                colonne << c.section(u'.', 1) + QStringLiteral(" = 999999999.99");
    // At least one amount or price column must be declared, or nothing would be measured.
    QVERIFY(!colonne.isEmpty());
    g_banco->esegui(QStringLiteral("update %1 set %2 where %3 = 30").arg(doc.righe.tabella, colonne.join(u','), doc.righe.legame));
    // The instalments get the same largest amount.
    g_banco->esegui("update FatturaScadenze set Importo = 999999999.99 where Fattura_ID = 30");
    // The largest amount as a cell shows it: dots between thousands and a decimal comma.
    const QString grande = QStringLiteral("999.999.999,99");
    forms::EditorDocumento *e = editore(editor);
    QStringList conImporto;
    nellEditore(e, 30, [&] {
        for (ui::DBGrid *g : e->findChildren<ui::DBGrid *>()) {
            // Only grids reading an open dataset are measured.
            if (!g->query() || g->query()->isArmed() || !g->query()->isActive()) continue;
            // The text is drawn inside the focus frame's margin on both sides of the cell.
            const int margine = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
            for (int r = 0; r < g->model()->rowCount(); ++r)
                for (int c = 0; c < g->model()->columnCount(); ++c) {
                    const QString testo = g->model()->index(r, c).data().toString();
                    // Only visible cells showing exactly the largest amount count.
                    if (testo != grande || g->isColumnHidden(c)) continue;
                    if (!conImporto.contains(g->objectName())) conImporto << g->objectName();
                    // The text must fit in the column less the margin. A failure names the grid,
                    // the column's title, and both widths in pixels.
                    QVERIFY2(g->columnWidth(c) - margine >= g->fontMetrics().horizontalAdvance(testo),
                             qPrintable(QStringLiteral("%1, column %2: %3 px for %4 px of text")
                                            .arg(g->objectName())
                                            .arg(g->model()->headerData(c, Qt::Horizontal).toString())
                                            .arg(g->columnWidth(c) - margine)
                                            .arg(g->fontMetrics().horizontalAdvance(testo))));
                }
        }
    });
    // The rows' grid and, for a kind with a schedule, the instalments' grid showed it.
    QVERIFY2(conImporto.contains(e->grigliaRighe->objectName()), qPrintable(conImporto.join(u',')));
    // DBGrid3 is the instalments grid.
    if (e->scadenze) QVERIFY2(conImporto.contains(QStringLiteral("DBGrid3")), qPrintable(conImporto.join(u',')));
}

void TestNucleoDocumenti::scadenzeDellEditoreInVista_data() { righeDeiTipi(); }

void TestNucleoDocumenti::scadenzeDellEditoreInVista()
{
    QFETCH(QString, editor);
    const Tipo &t = tipo(editor);
    documento(t);
    // Another kind's document 77 with one instalment of 150,13.
    const Tipo &a = kTipi[(&t - kTipi + 1) % std::size(kTipi)];
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Num, Data, Carico, FattNota, Storico) values (77, 9, #3/2/2026#, %1, %2, "
                                   "false)")
                        .arg(a.carico ? "true" : "false", a.fattNota ? "true" : "false"));
    // Document 77 has a single instalment; DBGrid3 of a document other than 77 must never show it.
    g_banco->esegui("insert into FatturaScadenze (Fattura_ID, Numero, Importo, DataScadenza, Tipo) values (77, 1, 150.13, #4/1/2026#, 'N')");
    forms::EditorDocumento *e = editore(editor);
    forms::EditorDocumento *altro = editore(a.editor);
    // Reads the texts of the Importo column of an editor's instalments grid, found by its title.
    const auto importi = [](forms::EditorDocumento *ed) {
        QStringList out;
        QAbstractItemModel *m = ed->DBGrid3->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Importo")) out << m->index(r, c).data().toString();
        return out;
    };
    // Document 30's own amounts, formatted as the grid shows them and in the expected order: by
    // due date, then by number.
    const QStringList propri = [&] {
        QStringList out;
        db::Query q(&form_DB->Connessione);
        q.setSql("select Importo from FatturaScadenze where Fattura_ID = 30 order by DataScadenza, Numero");
        q.open();
        for (q.first(); !q.eof(); q.next()) out << db::testoImporto(q.fieldByName("Importo").asFloat());
        return out;
    }();
    // Method 901 gave two instalments.
    QCOMPARE(propri.size(), 2);
    QStringList dopoLAltro, dopoLaRilettura;
    nellEditore(e, 30, [&] {
        // The hidden editor's header comes to its document 77 (read at its next use, as after
        // its list closed), then the editor on screen is read again.
        db::Query *h = altro->dataset();
        h->close();
        h->setSql("select * from fattura where ID = 77");
        // The read is put off until the dataset is first used; isEmpty is that use.
        h->openOnFirstUse();
        QVERIFY(!h->isEmpty());
        // The editor on screen must still show its own instalments after the hidden editor moved
        // to document 77.
        dopoLAltro = importi(e);
        // The header is read again and kept on the same ID; the instalments shown must still be
        // document 30's.
        common::RicaricaDataset(*e->dataset(), QStringLiteral("ID"));
        dopoLaRilettura = importi(e);
    });
    QCOMPARE(dopoLAltro, propri);
    QCOMPARE(dopoLaRilettura, propri);
    // Shown, the other editor shows its own.
    QStringList dellAltro;
    prova::conModaleAttiva([altro] { altro->mostra(false); }, [&](QWidget *) {
        dellAltro = importi(altro);
        altro->DatiModificati = false;
        altro->SalvataggioFallito = false;
        altro->spdIndietroClick();
    });
    // The other editor shows only 77's instalment, written with a decimal comma.
    QCOMPARE(dellAltro, QStringList{QStringLiteral("150,13")});
}

void TestNucleoDocumenti::uscitaDopoSalvataggioRifiutato_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("nuovo");     // shown as the list shows a document just added
    QTest::addColumn<bool>("conflitto"); // changed elsewhere (else a trigger refuses the update)
    QTest::addColumn<QString>("uscita"); // "Indietro", "Esc" or "chiusura"
    QStringList editori;
    for (const Tipo &t : kTipi) editori << QString::fromLatin1(t.editor);
    editori << QStringLiteral("frmPreventivi");
    const struct {
        bool nuovo, conflitto;
        const char *uscita;
    } casi[] = {{false, true, "Indietro"}, {false, false, "Esc"}, {true, false, "chiusura"}, {true, true, "Indietro"}};
    for (const QString &editor : editori)
        for (const auto &c : casi)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3, %4")
                                         .arg(editor, c.nuovo ? "new" : "stored", c.conflitto ? "changed elsewhere" : "trigger",
                                              QLatin1String(c.uscita))))
                << editor << c.nuovo << c.conflitto << QString::fromLatin1(c.uscita);
}

void TestNucleoDocumenti::uscitaDopoSalvataggioRifiutato()
{
    QFETCH(QString, editor);
    QFETCH(bool, nuovo);
    QFETCH(bool, conflitto);
    QFETCH(QString, uscita);
    documentoDi(editor);
    const QString tab = tabella(editor);
    // The note marks the stored state, so the checks can tell it from the typed one and from the
    // other workstation's.
    g_banco->esegui(QStringLiteral("update %1 set Note = 'come salvata' where ID = 30").arg(tab));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    // The dataset is prepared as nellEditore does it, but shown here with mostra(nuovo), so a new
    // document can be tried too.
    db::Query *q = e->dataset();
    q->setFilter(QString());
    q->close();
    q->setSql(QStringLiteral("select * from %1 where ID = 30").arg(tab));
    q->open();
    e->righe->rileggi();
    if (e->scadenze) e->scadenze->rileggi();
    const QString note = QStringLiteral("select Note from %1 where ID = 30").arg(tab);
    // The message expected when saving fails: a conflict names another workstation, the trigger
    // gives its own text.
    const QString rifiuto = conflitto ? QStringLiteral("un'altra postazione") : QStringLiteral("testata rifiutata");
    // What the archive must hold after: the other workstation's note, or the one stored before.
    const QString attesa = conflitto ? QStringLiteral("altrove") : QStringLiteral("come salvata");
    // The header's update is refused only in the trigger case; in the conflict case the other
    // workstation's change makes the save fail.
    if (!conflitto) testing_support::rifiutaScrittura(form_DB->Connessione, tab, "update", "testata rifiutata");
    auto esci = [&] {
        if (uscita == QLatin1String("Esc")) QTest::keyClick(e, Qt::Key_Escape);
        else if (uscita == QLatin1String("chiusura")) e->close();
        else e->spdIndietro->click();
    };
    // Records whether the first exit closed the editor; it must not have.
    bool chiusoAlPrimo = true;
    prova::conModaleAttiva([&] { e->mostra(nuovo); }, [&](QWidget *) {
        QCOMPARE(e->idDocumento(), qint64(30));
        q->edit();
        q->fieldByName("Note").setAsString("scritta qui");
        // Marked modified so that leaving tries to save first.
        e->DatiModificati = true;
        // Another workstation changes the document after it was read here.
        if (conflitto) g_banco->esegui(QStringLiteral("update %1 set Note = 'altrove' where ID = 30").arg(tab));
        // "No": the editor stays open with what was typed, and nothing is stored.
        dialoghi().expectMessage(rifiuto);
        // First exit: the save fails, and the question is answered No.
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
        esci();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        chiusoAlPrimo = !e->isVisible();
        QVERIFY(e->DatiModificati);
        QCOMPARE(q->fieldByName("Note").asString(), QStringLiteral("scritta qui"));
        // Nothing typed here was stored.
        QCOMPARE(valore(note).toString(), attesa);
        // Every try asks again: "Sì" leaves the editor.
        dialoghi().expectMessage(rifiuto);
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::Yes);
        esci();
    });
    // The first exit kept the editor, and the second closed it with both flags cleared.
    QVERIFY(!chiusoAlPrimo);
    QVERIFY(!e->isVisible());
    QVERIFY(!e->DatiModificati);
    QVERIFY(!e->SalvataggioFallito);
    // The document as the archive holds it, on screen too; a new one stays as it was stored.
    QCOMPARE(conta(QStringLiteral("select count(*) from %1 where ID = 30").arg(tab)), 1);
    QCOMPARE(valore(note).toString(), attesa);
    // The dataset is out of edit and shows the archive's note, not the typed one.
    QVERIFY(!q->isEditing());
    QCOMPARE(q->fieldByName("Note").asString(), attesa);
}

#include "moc_tst_nucleodocumenti.cpp"
