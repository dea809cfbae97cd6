#include "tst_nucleodocumenti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/EditorDocumento.h"
#include "forms/Registro.h"
#include "sales/services/Scadenze.h"
#include "support/CompilaModuli.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<banco::Banco> g_banco;

testing_support::ScriptedDialogs &dialoghi() { return g_banco->dialoghi(); }
QVariant valore(const QString &sql) { return g_banco->valore(sql); }
int conta(const QString &sql) { return valore(sql).toInt(); }
qint64 centesimi(const QString &sql) { return std::llround(valore(sql).toDouble() * 100); }

// The kinds with a payment method, their editor and how fattura tells them apart.
struct Tipo {
    const char *nome;
    const char *editor;
    bool carico;
    bool fattNota;
    scadenze::Genere genere;
};
const Tipo kTipi[] = {{"sales invoice", "Form7", false, false, scadenze::Genere::FatturaVendita},
                      {"sales credit note", "frmNotaCredito", false, true, scadenze::Genere::NotaCreditoVendita},
                      {"purchase invoice", "frmCarico", true, false, scadenze::Genere::FatturaAcquisto},
                      {"supplier credit note", "frmNotaCreditoFornitore", true, true, scadenze::Genere::NotaCreditoAcquisto}};

const Tipo &tipo(const QString &editor)
{
    for (const Tipo &t : kTipi)
        if (editor == QLatin1String(t.editor)) return t;
    return kTipi[0];
}

forms::EditorDocumento *editore(const QString &nome)
{
    return qobject_cast<forms::EditorDocumento *>(forms::creata(nome.toLatin1().constData()));
}

// Document 30 of the kind, dated 1 March 2026, paid in two instalments (method 901), its
// customer or supplier chosen, its schedule built.
void documento(const Tipo &t)
{
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Num, NumeroCarico, ProgressivoCarico, Data, DataRegistrazione, Carico, "
                                   "FattNota, Storico, ModPagamento_Id, Cliente_ID, Cliente, Fornitore_ID, Fornitore, TotImponibile, "
                                   "TotImposta, TotFattura) values (30, 1, 'NC-1', 1, #3/1/2026#, #3/1/2026#, %1, %2, false, 901, %3, %4, "
                                   "%5, %6, 0, 0, 0)")
                        .arg(t.carico ? "true" : "false", t.fattNota ? "true" : "false", t.carico ? "null" : "901",
                             t.carico ? "null" : "'Rossi Srl'", t.carico ? "907" : "null", t.carico ? "'Ricambi Bianchi'" : "null"));
    QVERIFY(scadenze::generaScadenze(form_DB->Connessione, 30, t.genere, false).eseguito);
}

// The quote: document 30 of PreventiTestata, customer 901, no rows, totals 0.
void preventivo()
{
    g_banco->esegui("insert into PreventiTestata (ID, Numero, Data, Cliente_ID, Cliente, Storico, TotImponibile, TotImposta, "
                    "TotalePreventivo) values (30, 1, #3/1/2026#, 901, 'Rossi Srl', false, 0, 0, 0)");
}

// Document 30 of the kind whose editor is `editor` (a quote or one of kTipi).
void documentoDi(const QString &editor)
{
    if (editor == QLatin1String("frmPreventivi")) preventivo();
    else documento(tipo(editor));
}

// The header table of the kind, and the SQL of document 30's total.
QString tabella(const QString &editor)
{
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
    db::Query *q = e->dataset();
    q->setFilter(QString());
    q->close();
    q->setSql(QStringLiteral("select * from %1 where ID = %2").arg(tabella(e->objectName())).arg(id));
    q->open();
    e->righe->rileggi();
    if (e->scadenze) e->scadenze->rileggi();
    prova::conModaleAttiva([e] { e->mostra(false); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(e));
        QCOMPARE(e->idDocumento(), id);
        azione();
        e->DatiModificati = false;
        e->SalvataggioFallito = false;
        e->spdIndietroClick();
        QVERIFY(!e->isVisible());
    });
}

} // namespace

void TestNucleoDocumenti::init()
{
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"Form7", "frmNotaCredito", "frmCarico", "frmNotaCreditoFornitore", "frmPreventivi", "frmModificaFatture",
                    "frmModificaNotaCreditoRighe", "frmModificaCaricoRighe", "frmModificaNotaCreditoFornitoreRighe",
                    "frmModificaPreventiviRighe", "frmTrovaFattura", "frmTrovaFatturaAcquisto"},
        QStringList{"insert into Iva (Id, Descrizione, Iva, Pa_Natura_Codice) values (901, 'Iva 22', 22, null), "
                    "(903, 'Esente art. 10', 0, 'N4')",
                    "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) values "
                    "(901, 'Due rate', 2, 30, 60, 0), (902, 'Tre rate', 3, 30, 60, 90)",
                    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID) values "
                    "(901, 'Rossi Srl', 'Rossi Srl', 0)",
                    "insert into Fornitor (Id, Fornitore) values (907, 'Ricambi Bianchi')",
                    "update opzioni set AliquotaIva = 22, Iva_ID = 901, Spese_di_Trasporto = 24.4, Spese_di_Incasso = 12.2, "
                    "DuplicaFatturazioneInPrimaNota = false, NumerazioneUnicaNoteCredito = false",
                    // The invoices a credit note may correct: sales invoice 40, purchase invoice 41.
                    "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, Carico, FattNota, Storico) values "
                    "(40, 7, #2/5/2026#, 901, 'Rossi Srl', false, false, false)",
                    "insert into fattura (ID, Num, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, Fornitore, "
                    "Carico, FattNota, Storico) values (41, 1, 'F-9', #2/6/2026#, #2/6/2026#, 3, 907, 'Ricambi Bianchi', true, false, "
                    "false)"});
}

void TestNucleoDocumenti::cleanup()
{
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
    documento(tipo(editor));
    // The first instalment has been paid.
    g_banco->esegui("update FatturaScadenze set Pagato = true, DataPagamento = #3/20/2026# where Fattura_ID = 30 and Numero = 1");
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *pagamento = e->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox6"));
        QVERIFY(pagamento);
        QCOMPARE(pagamento->currentText(), QStringLiteral("Due rate"));
        dialoghi().expectMessage("scadenze già pagate", scarta ? QMessageBox::Yes : QMessageBox::No);
        if (svuota) {
            pagamento->setFocus();
            QTest::keyClick(pagamento, Qt::Key_Backspace);
        } else {
            prova::scegli(pagamento, QStringLiteral("Tre rate"));
        }
        QCOMPARE(dialoghi().messages().size(), 1);
        const QVariant metodo = valore("select ModPagamento_Id from fattura where ID = 30");
        const int rate = conta("select count(*) from FatturaScadenze where Fattura_ID = 30");
        const int pagate = conta("select count(*) from FatturaScadenze where Fattura_ID = 30 and Pagato = true");
        if (!scarta) {
            // Nothing stored: the method its instalments follow, shown again, and the payment kept.
            QCOMPARE(metodo.toInt(), 901);
            QCOMPARE(rate, 2);
            QCOMPARE(pagate, 1);
            QCOMPARE(pagamento->currentText(), QStringLiteral("Due rate"));
        } else if (svuota) {
            QVERIFY(metodo.isNull() || metodo.toInt() == 0);
            QCOMPARE(rate, 0);
        } else {
            QCOMPARE(metodo.toInt(), 902);
            QCOMPARE(rate, 3);
            QCOMPARE(pagate, 0);
        }
        // The instalments shown are those stored.
        QCOMPARE(form_DB->TableFatturaScadenze->recordCount(), rate);
    });
}

void TestNucleoDocumenti::rigaSpecialeNeiTotali_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("editorRiga");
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
    const QString totali = editor == QLatin1String("frmPreventivi")
                               ? QStringLiteral("select TotImponibile + TotImposta from PreventiTestata where ID = 30")
                               : QStringLiteral("select TotImponibile + TotImposta from fattura where ID = 30");
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *b = e->findChild<QToolButton *>(pulsante);
        QVERIFY(b);
        QCOMPARE(centesimi(sqlTotale(editor)), 0);
        bool aperto = false;
        prova::conModaleAttiva([b] { b->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), editorRiga);
            aperto = true;
            // While the row editor is open the row is in the totals and the instalments share them.
            const qint64 totale = centesimi(sqlTotale(editor));
            QVERIFY2(totale > 0, qPrintable(QString::number(totale)));
            QCOMPARE(centesimi(totali), totale);
            QCOMPARE(conta("select count(*) from FatturaScadenze where Fattura_ID = 30"), rate);
            if (rate > 0) QCOMPARE(centesimi("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), totale);
            // "Annulla" takes the row away with what it made.
            dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
            w->findChild<QToolButton *>(QStringLiteral("spdAnnulla"))->click();
            QVERIFY(!w->isVisible());
        });
        QVERIFY(aperto);
    });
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
    QTest::newRow("quote") << "frmPreventivi" << "PreventiRighe (Prev_ID" << "Sei sicuro di voler eliminare la riga?" << false << false
                           << false;
    QTest::newRow("sales invoice") << "Form7" << "fattdett (NumFatt" << record << false << false << true;
    QTest::newRow("sales credit note") << "frmNotaCredito" << "NotaCreditoRighe (NotaCredito_ID" << record << false << false << false;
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
    const QString tabellaRighe = righe.section(QLatin1Char(' '), 0, 0);
    const QString legame = righe.section(QLatin1Char('('), 1);
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        ui::DBGrid *g = e->grigliaRighe;
        QVERIFY(g);
        int descrizione = -1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->columns().value(c).fieldName == QLatin1String("Descrizione")) descrizione = c;
        QVERIFY(descrizione >= 0);
        auto prima = [&] { return g->model()->index(0, descrizione).data().toString(); };
        QCOMPARE(prima(), QStringLiteral("B"));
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
        for (QAction *a : e->PopupMenu1->actions()) voci << a->text();
        QStringList attese{"Salva Griglia", "Elimina Colonna", "Reset Griglia"};
        if (perInserimento) attese.prepend(QStringLiteral("Ordina per Inserimento"));
        QCOMPARE(voci, attese);
        // "Elimina": the kind's question, then the current row goes.
        QVERIFY(e->datasetRighe()->locate(QStringLiteral("Descrizione"), QStringLiteral("A")));
        dialoghi().expectMessage(domanda, QMessageBox::Yes);
        e->spdEliminaDett->click();
        QCOMPARE(dialoghi().messages().size(), 1);
        QCOMPARE(valore(QStringLiteral("select Descrizione from %1 where %2 = 30").arg(tabellaRighe, legame)).toString(),
                 QStringLiteral("B"));
        QCOMPARE(conta(QStringLiteral("select count(*) from %1 where %2 = 30").arg(tabellaRighe, legame)), 1);
        QCOMPARE(g->model()->rowCount(), 1);
        QCOMPARE(e->dataset()->isEditing(), testataAperta);
    });
}

void TestNucleoDocumenti::fatturaDiRiferimento_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("ricerca");
    QTest::addColumn<qint64>("fattura");
    QTest::addColumn<bool>("sparita"); // deleted by another workstation while the finder is open
    for (bool sparita : {false, true}) {
        QTest::newRow(sparita ? "sales credit note, invoice deleted meanwhile" : "sales credit note")
            << "frmNotaCredito" << "Button3" << "frmTrovaFattura" << qint64(40) << sparita;
        QTest::newRow(sparita ? "supplier credit note, invoice deleted meanwhile" : "supplier credit note")
            << "frmNotaCreditoFornitore" << "btnTrovaFattura" << "frmTrovaFatturaAcquisto" << qint64(41) << sparita;
    }
}

void TestNucleoDocumenti::fatturaDiRiferimento()
{
    QFETCH(QString, editor);
    QFETCH(QString, pulsante);
    QFETCH(QString, ricerca);
    QFETCH(qint64, fattura);
    QFETCH(bool, sparita);
    const Tipo &t = tipo(editor);
    documento(t);
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    db::Query *trovate = t.carico ? form_DB->TableCercaFattureAcquisto : form_DB->TableTrovaFattura;
    nellEditore(e, 30, [&] {
        auto *trova = e->findChild<QPushButton *>(pulsante);
        QVERIFY(trova);
        // A change of the header not yet stored goes with the pick, or stays on screen.
        e->dataset()->edit();
        e->dataset()->fieldByName("Note").setAsString("da controllare");
        if (sparita) dialoghi().expectMessage("La fattura scelta non esiste più nell'archivio");
        prova::conModaleAttiva([trova] { trova->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), ricerca);
            QVERIFY(trovate->locate("ID", fattura));
            if (sparita) g_banco->esegui(QStringLiteral("delete from fattura where ID = %1").arg(fattura));
            QMetaObject::invokeMethod(w, "spdAvantiClick");
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(dialoghi().messages().size(), sparita ? 1 : 0);
        QCOMPARE(conta("select NCFattIDRif from fattura where ID = 30"), sparita ? 0 : int(fattura));
        QCOMPARE(valore("select Note from fattura where ID = 30").toString(), sparita ? QString() : QStringLiteral("da controllare"));
        QCOMPARE(e->dataset()->fieldByName("Note").asString(), QStringLiteral("da controllare"));
        QVERIFY(e->DatiModificati);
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
        bool avviso;
    } date[] = {{"31 December before, late", "#12/31/2025 23:59:00#", false},
                {"1 January, midnight", "#1/1/2026#", true},
                {"31 December, late", "#12/31/2026 23:59:00#", true},
                {"1 January after", "#1/1/2027#", false}};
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
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Carico, FattNota, Storico, ProgressivoCarico, DataRegistrazione, "
                                   "NumeroCarico) values (31, true, %1, false, 1, %2, 'X-1')")
                        .arg(t.fattNota ? "true" : "false", altra));
    forms::EditorDocumento *e = editore(editor);
    QVERIFY(e);
    nellEditore(e, 30, [&] {
        auto *progressivo = e->findChild<QLineEdit *>(QStringLiteral("DBEdit9"));
        auto *note = e->findChild<QLineEdit *>(QStringLiteral("DBEdit6"));
        QVERIFY(progressivo && note);
        if (avviso) dialoghi().expectMessage("Attenzione il Numero Progressivo (Numero:1) è già presente in altri 1 Record.");
        progressivo->setFocus();
        note->setFocus(Qt::TabFocusReason);
        QCOMPARE(dialoghi().messages().size(), avviso ? 1 : 0);
        if (avviso) QCOMPARE(dialoghi().messages().constFirst().caption, titolo);
    });
}

void TestNucleoDocumenti::rigaConNaturaIva_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("editorRiga");
    QTest::addColumn<QString>("righe"); // the rows' table and their link to the document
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
        prova::conModaleAttiva([aggiungi] { aggiungi->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), editorRiga);
            prova::scrivi(w->findChild<QLineEdit *>(QStringLiteral("DBEdit2")), QStringLiteral("2"));
            prova::scrivi(w->findChild<QLineEdit *>(QStringLiteral("DBEdit6")), QStringLiteral("25"));
            prova::scegli(w->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Esente art. 10"));
            w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
            QVERIFY(!w->isVisible());
        });
    });
    QCOMPARE(conta("select count(*) from " + righe), 1);
    QCOMPARE(conta("select Iva_ID from " + righe), 903);
    QCOMPARE(centesimi("select AliquotaIva from " + righe), 0);
    QCOMPARE(centesimi("select TotaleImponibile from " + righe), 5000);
    QCOMPARE(centesimi("select TotImponibile from fattura where ID = 30"), 5000);
    QCOMPARE(centesimi("select TotImposta from fattura where ID = 30"), 0);
    QCOMPARE(centesimi("select TotFattura from fattura where ID = 30"), 5000);
    QCOMPARE(centesimi("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), 5000);
}
