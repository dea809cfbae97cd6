/*
 * Drives the row editors of four document kinds on a fresh document 30: a new row is added from
 * the document editor, typed into, and left through Indietro or Annulla. The stored row, the
 * document's totals and its instalments are then checked in cents. kTipiRighe holds, for each
 * kind, the names that differ: editors, buttons, boxes, row table and columns. Each _data slot
 * makes one row per kind, and each test looks its kind up by name. init builds a bench with the
 * eight editors and a small archive, and cleanup fails the test if an expected dialog was left
 * unmet.
 */
#include "tst_righedocumento.h"

#include "Ambiente.h"
#include "Banco.h"
#include "TabellaTipi.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/EditorDocumento.h"
#include "forms/Registro.h"
#include "documenti/services/Scadenze.h"
#include "support/CompilaModuli.h"
#include "widgets/DBLookupComboBox.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace {

// Amounts are compared as whole cents, rounded to the nearest, so a stored 21.96 gives 2196
// despite binary floating-point error.
qint64 centesimiRighe(const QString &sql) { return std::llround(valore(sql).toDouble() * 100); }

// A kind: its document editor and the button that adds a row and opens the row editor on it,
// the row editor with its quantity, discount and final-price boxes, the rows (table, link) and
// their total column.
struct TipoRighe {
    const char *nome;
    const char *editor;
    const char *aggiungi;
    const char *editorRiga;
    const char *quantita;
    const char *sconto;
    const char *finale;
    const char *righe;
    const char *totale;
    const char *campoIva;
    // Purchase side: a supplier instead of a customer, and the value of the insert's Carico flag.
    bool carico;
    // Credit note: the value of the insert's FattNota flag.
    bool fattNota;
    // The kind passed to the schedule generation.
    documenti::Documento genere;
};
// Each righe is a FROM clause already filtered on document 30, so the tests append it after
// "from".
const TipoRighe kTipiRighe[] = {
    {"sales invoice", "Form7", "spdArticoloNonArchivio", "frmModificaFatture", "DBEdit4", "DBEdit7", "DBEdit8",
     "fattdett where NumFatt = 30", "ValoreTotale", "Iva_ID", false, false, documenti::Documento::FatturaVendita},
    {"sales credit note", "frmNotaCredito", "spdArticoloNonArchivio", "frmModificaNotaCreditoRighe", "DBEdit4", "DBEdit7", "DBEdit8",
     "NotaCreditoRighe where NotaCredito_ID = 30", "ValoreTotale", "Iva_Id", false, true, documenti::Documento::NotaCreditoVendita},
    {"purchase invoice", "frmCarico", "spdInserisciDett", "frmModificaCaricoRighe", "DBEdit2", "DBEdit5", "DBEdit4",
     "Movimenti where Fattura_ID = 30", "PrezzoCompleto", "Iva_ID", true, false, documenti::Documento::FatturaAcquisto},
    {"supplier credit note", "frmNotaCreditoFornitore", "spdInserisciDett", "frmModificaNotaCreditoFornitoreRighe", "DBEdit2",
     "DBEdit5", "DBEdit4", "NotaCreditoCaricoRighe where NotaCredito_ID = 30", "ValoreTotale", "Iva_ID", true, true,
     documenti::Documento::NotaCreditoAcquisto}};

// The entry whose nome matches the data row's "tipo".
const TipoRighe &tipoRighe(const QString &nome) { return tabella::perNome(kTipiRighe, nome); }
// One data row per kind, in a column named "tipo".
void righeDeiTipiRighe() { tabella::righe(kTipiRighe, "tipo"); }

// Document 30 of the kind, without rows, and its schedule of two instalments.
void documentoRighe(const TipoRighe &t)
{
    // The customer of a sale, the supplier of a purchase.
    const char *parte = t.carico ? "Fornitore_ID, Fornitore" : "Cliente_ID, Cliente";
    // IDs 907 and 901 are the supplier and the customer that init inserts.
    const char *nome = t.carico ? "907, 'Ricambi Bianchi'" : "901, 'Rossi Srl'";
    // ModPagamento_Id 901 is init's "Due rate" method, so the schedule below gets two instalments.
    g_banco->esegui(QStringLiteral("insert into fattura (ID, Num, ProgressivoCarico, Data, DataRegistrazione, Carico, FattNota, "
                                   "Storico, ModPagamento_Id, %1) values (30, 1, 1, #4/1/2026#, #4/1/2026#, %2, %3, false, 901, %4)")
                        .arg(QLatin1String(parte), t.carico ? "true" : "false", t.fattNota ? "true" : "false", QLatin1String(nome)));
    // The schedule is generated while the document has no rows, so it starts at zero.
    QVERIFY(scadenze::generaScadenze(form_DB->Connessione, 30, t.genere, false).eseguito);
}

// The kind's document 30 in its editor and a new row added there; `azione` runs in the row
// editor, which it leaves closed.
void nellaRigaNuova(const TipoRighe &t, const std::function<void(QWidget *)> &azione)
{
    documentoRighe(t);
    auto *e = qobject_cast<forms::EditorDocumento *>(forms::creata(t.editor));
    // A QVERIFY that fails in this helper returns from the helper only, and the caller goes on.
    QVERIFY(e);
    db::Query *q = e->dataset();
    // The filter is cleared and the query reopened on document 30 alone before the rows and the
    // schedule are read again, so they follow that document.
    q->setFilter(QString());
    q->close();
    q->setSql(QStringLiteral("select * from fattura where ID = 30"));
    q->open();
    e->righe->rileggi();
    // Only an editor that has an instalments part reads it again.
    if (e->scadenze) e->scadenze->rileggi();
    bool aperta = false;
    // The document editor is shown modally; inside it, the add button opens the row editor as a
    // second modal window.
    prova::conModaleAttiva([e] { e->mostra(false); }, [&](QWidget *) {
        auto *aggiungi = e->findChild<QToolButton *>(QLatin1String(t.aggiungi));
        QVERIFY(aggiungi);
        prova::conModaleAttiva([aggiungi] { aggiungi->click(); }, [&](QWidget *w) {
            QCOMPARE(w->objectName(), QLatin1String(t.editorRiga));
            aperta = true;
            azione(w);
            // azione must leave the row editor closed; one still visible fails the test here.
            QVERIFY(!w->isVisible());
        });
        // The modified and failed-save flags are cleared before Indietro, so the document editor
        // is left without the checks those flags lead to.
        e->DatiModificati = false;
        e->SalvataggioFallito = false;
        e->spdIndietroClick();
    });
    // aperta stays false if the add button is missing or no row editor opened, because a failing
    // check inside the lambdas returns only from them.
    QVERIFY(aperta);
}

QLineEdit *casella(QWidget *w, const char *nome)
{
    auto *e = w->findChild<QLineEdit *>(QLatin1String(nome));
    // A missing box only gives a warning, and null is returned to the caller.
    if (!e) qWarning("casella %s mancante", nome);
    return e;
}

// Quantity and unit price typed into the row editor `w` of the kind, the VAT code `iva` picked.
void compila(QWidget *w, const TipoRighe &t, const QString &quantita, const QString &prezzo,
             const QString &iva = QStringLiteral("Iva 22"))
{
    prova::scrivi(casella(w, t.quantita), quantita);
    // An empty price leaves the unit-price box untouched; prezzoDaFinale relies on this to derive
    // the price.
    if (!prezzo.isEmpty()) prova::scrivi(casella(w, "DBEdit6"), prezzo);
    // The VAT code is picked by its description. The default "Iva 22" is code 901.
    prova::scegli(w->findChild<ui::DBLookupComboBox *>(QStringLiteral("DBLookupComboBox1")), iva);
}

} // namespace

void TestRigheDocumento::init()
{
    // Eight forms: the four document editors and their four row editors.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"Form7", "frmNotaCredito", "frmCarico", "frmNotaCreditoFornitore", "frmModificaFatture",
                    "frmModificaNotaCreditoRighe", "frmModificaCaricoRighe", "frmModificaNotaCreditoFornitoreRighe"},
        QStringList{"insert into Iva (Id, Descrizione, Iva, Pa_Natura_Codice) values (901, 'Iva 22', 22, null), "
                    "(903, 'Esente art. 10', 0, 'N4')",
                    "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) values "
                    "(901, 'Due rate', 2, 30, 60, 0)",
                    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Pagamento_ID) values "
                    "(901, 'Rossi Srl', 'Rossi Srl', 0)",
                    "insert into Fornitor (Id, Fornitore) values (907, 'Ricambi Bianchi')",
                    "update opzioni set AliquotaIva = 22, Iva_ID = 901, DuplicaFatturazioneInPrimaNota = false"});
}

void TestRigheDocumento::cleanup()
{
    // The dialog state is read before the bench goes, and the bench is reset before QVERIFY2, so a
    // failing test still tears it down before the next init.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestRigheDocumento::rigaSalvataConDocumento_data() { righeDeiTipiRighe(); }

void TestRigheDocumento::rigaSalvataConDocumento()
{
    QFETCH(QString, tipo);
    const TipoRighe &t = ::tipoRighe(tipo);
    nellaRigaNuova(t, [&](QWidget *w) {
        prova::scrivi(casella(w, t.sconto), QStringLiteral("10"));
        compila(w, t, QStringLiteral("2"), QStringLiteral("10"));
        w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
    });
    const QString righe = QString::fromLatin1(t.righe);
    QCOMPARE(valore("select count(*) from " + righe).toInt(), 1);
    // 2 at 10 with a 10% discount gives a net of 2 × 10 × 0.9 = 18.00 (1800) and a total of 18 ×
    // 1.22 = 21.96 (2196). The two instalments share that total.
    QCOMPARE(centesimiRighe("select TotaleImponibile from " + righe), 1800);
    QCOMPARE(centesimiRighe(QStringLiteral("select %1 from ").arg(QLatin1String(t.totale)) + righe), 2196);
    QCOMPARE(centesimiRighe("select Sconto from " + righe), 1000);
    QCOMPARE(centesimiRighe("select TotImponibile from fattura where ID = 30"), 1800);
    QCOMPARE(centesimiRighe("select TotFattura from fattura where ID = 30"), 2196);
    QCOMPARE(centesimiRighe("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), 2196);
}

void TestRigheDocumento::rigaConNaturaIva_data() { righeDeiTipiRighe(); }

void TestRigheDocumento::rigaConNaturaIva()
{
    QFETCH(QString, tipo);
    const TipoRighe &t = ::tipoRighe(tipo);
    nellaRigaNuova(t, [&](QWidget *w) {
        compila(w, t, QStringLiteral("2"), QStringLiteral("25"), QStringLiteral("Esente art. 10"));
        w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
    });
    const QString righe = QString::fromLatin1(t.righe);
    // The row keeps code 903 in the kind's VAT column, whose name differs in letter case between
    // kinds.
    QCOMPARE(valore(QStringLiteral("select %1 from ").arg(QLatin1String(t.campoIva)) + righe).toInt(), 903);
    QCOMPARE(centesimiRighe("select AliquotaIva from " + righe), 0);
    // 2 × 25 = 50.00 net. At rate 0 the row total and the document total equal it, and so does the
    // instalments' sum.
    QCOMPARE(centesimiRighe("select TotaleImponibile from " + righe), 5000);
    QCOMPARE(centesimiRighe(QStringLiteral("select %1 from ").arg(QLatin1String(t.totale)) + righe), 5000);
    QCOMPARE(centesimiRighe("select TotImposta from fattura where ID = 30"), 0);
    QCOMPARE(centesimiRighe("select TotFattura from fattura where ID = 30"), 5000);
    QCOMPARE(centesimiRighe("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), 5000);
}

void TestRigheDocumento::rigaFuoriMisura_data() { righeDeiTipiRighe(); }

void TestRigheDocumento::rigaFuoriMisura()
{
    QFETCH(QString, tipo);
    const TipoRighe &t = ::tipoRighe(tipo);
    const QString righe = QString::fromLatin1(t.righe);
    qint64 prima = -1;
    nellaRigaNuova(t, [&](QWidget *w) {
        // The total is read inside the row editor, after the new row is added but before anything
        // is typed.
        prima = centesimiRighe("select TotFattura from fattura where ID = 30");
        // 999999999 × 999999999 is about 10^18, beyond the amounts the program keeps.
        compila(w, t, QStringLiteral("999999999"), QStringLiteral("999999999"));
        dialoghi().expectMessage("supera il massimo ammesso");
        // Kept: the row stays on screen to be corrected or given up.
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
        w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        QVERIFY(w->isVisible());
        // No price of 1000.00 or more (100000 cents) reached a stored row.
        QVERIFY(centesimiRighe("select max(ValoreUnitario) from " + righe) < 100000);
        QCOMPARE(centesimiRighe("select TotFattura from fattura where ID = 30"), prima);
        QCOMPARE(centesimiRighe("select sum(Importo) from FatturaScadenze where Fattura_ID = 30"), prima);
        // The row given up.
        dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
        // Annulla asks for confirmation; "Yes" drops the new row, which leaves no row and a total
        // of 0.
        w->findChild<QToolButton *>(QStringLiteral("spdAnnulla"))->click();
    });
    QCOMPARE(valore("select count(*) from " + righe).toInt(), 0);
    QCOMPARE(centesimiRighe("select TotFattura from fattura where ID = 30"), 0);
}

void TestRigheDocumento::prezzoDaFinale_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("messaggio"); // an empty final price
    // Only the supplier credit note, with both carico and fattNota set, has its own wording for
    // the empty final price.
    for (const TipoRighe &t : kTipiRighe)
        QTest::newRow(t.nome) << QString::fromLatin1(t.nome)
                              << (t.carico && t.fattNota ? QStringLiteral("Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario")
                                                         : QStringLiteral("Attenzione Inserire il Prezzo finale"));
}

void TestRigheDocumento::prezzoDaFinale()
{
    QFETCH(QString, tipo);
    QFETCH(QString, messaggio);
    const TipoRighe &t = ::tipoRighe(tipo);
    nellaRigaNuova(t, [&](QWidget *w) {
        compila(w, t, QStringLiteral("2"), QString());
        auto *uguale = w->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QVERIFY(uguale);
        // The final-price box is cleared, so "=" meets an empty value.
        prova::scrivi(casella(w, t.finale), QString());
        dialoghi().expectMessage(messaggio);
        uguale->click();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        // 48.80 for two at 22%: 20 each.
        prova::scrivi(casella(w, t.finale), QStringLiteral("48,8"));
        uguale->click();
        // The unit price is derived: 48.80 / 1.22 = 40.00 for two, shown as 20,00 with the comma
        // as decimal separator.
        QCOMPARE(casella(w, "DBEdit6")->text(), QStringLiteral("20,00"));
        w->findChild<QToolButton *>(QStringLiteral("spdIndietro"))->click();
    });
    const QString righe = QString::fromLatin1(t.righe);
    QCOMPARE(centesimiRighe("select ValoreUnitario from " + righe), 2000);
    QCOMPARE(centesimiRighe("select TotaleImponibile from " + righe), 4000);
    // Stored: unit price 20.00, net 40.00, and a document total of 40 × 1.22 = 48.80.
    QCOMPARE(centesimiRighe("select TotFattura from fattura where ID = 30"), 4880);
}

#include "moc_tst_righedocumento.cpp"
