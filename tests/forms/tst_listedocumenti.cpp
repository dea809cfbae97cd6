/*
 * Tests the delete, reload and date-filter behaviour shared by five document lists, once per list
 * through the table kListe. Each test stores documents 41 to 43 with treDocumenti, takes the
 * list's own dataset, and compares the ids it shows and its current record with what the archive
 * holds. Dialogs are scripted ahead through dialoghi(); cleanup fails any test that left an
 * expected dialog unused. init builds a fresh bench holding only the five list forms before each
 * test, so no state passes from one test to the next.
 */
#include "tst_listedocumenti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "TabellaTipi.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/ListaDocumenti.h"
#include "forms/Registro.h"
#include "support/CompilaModuli.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// A list: its form, how one of its documents `id` (the `n`th) is stored, its question before a
// delete and its number box.
struct Lista {
    // The key that lista() looks up and the start of each data row's name.
    const char *nome;
    const char *form;
    // The number is also the day of March, so document n is dated n March 2026: numbers 1 to 3
    // give 1, 2 and 3 March, which the date filter test counts on.
    const char *documento; // %1 the id, %2 the number
    // The table counted after a delete to see whether document 42 is still stored.
    const char *tabella;
    // The exact text of the confirmation the delete must ask, matched by expectMessage.
    const char *domanda;
    const char *ricerca; // the slot that searches by the boxes
};
// Sales and purchase documents share the fattura table and are told apart by Carico and FattNota.
// Purchase rows also fill the registration fields from the number.
const Lista kListe[] = {
    {"sales invoices", "frmGrigliaFatture",
     "insert into fattura (ID, Num, Data, Carico, FattNota, Storico) values (%1, %2, #3/%2/2026#, false, false, false)", "fattura",
     "Sei sicuro di voler eliminare la fattura?", "FiltraClick"},
    {"sales credit notes", "frmGrigliaNoteCredito",
     "insert into fattura (ID, Num, Data, Carico, FattNota, Storico) values (%1, %2, #3/%2/2026#, false, true, false)", "fattura",
     "Sei sicuro di voler eliminare la nota di credito?", "Edit2Change"},
    {"quotes", "frmGrigliaPreventivi", "insert into PreventiTestata (ID, Numero, Data, Storico) values (%1, %2, #3/%2/2026#, false)",
     "PreventiTestata", "Sei sicuro di voler eliminare il preventivo?", "Edit1Change"},
    {"purchase invoices", "frmGrigliaCarico",
     "insert into fattura (ID, Num, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
     "(%1, %2, 'F-%2', #3/%2/2026#, #3/%2/2026#, %2, true, false, false)",
     "fattura", "Sei sicuro di voler eliminare la fattura?", "Edit1Change"},
    {"supplier credit notes", "frmGrigliaNoteCreditoFornitori",
     "insert into fattura (ID, Num, NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Carico, FattNota, Storico) values "
     "(%1, %2, 'NC-%2', #3/%2/2026#, #3/%2/2026#, %2, true, true, false)",
     "fattura", "Sei sicuro di voler eliminare la nota di credito?", "Edit2Change"}};

const Lista &lista(const QString &nome) { return tabella::perNome(kListe, nome); }
void righeDelleListe() { tabella::righe(kListe, "lista"); }

// Fills the kind's template with the id as %1 and the number as %2, then stores the row directly,
// outside any form.
void documentoListe(const Lista &l, int id, int numero) { g_banco->esegui(QString::fromLatin1(l.documento).arg(id).arg(numero)); }

// Returns null with a warning when the form is missing or is not a document list; the callers
// dereference it without checking.
forms::ListaDocumenti *form(const Lista &l)
{
    auto *f = qobject_cast<forms::ListaDocumenti *>(forms::creata(l.form));
    if (!f) qWarning("lista %s mancante", l.form);
    return f;
}

// The ids the list shows, in its order.
QList<qint64> mostrati(db::Query *q)
{
    QList<qint64> r;
    // Walks every record the dataset holds, in its current order, reading ID by column index.
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex(QStringLiteral("ID"))).toLongLong();
    return r;
}

// The list with documents 41, 42 and 43 (numbers 1 to 3), standing on 42.
db::Query *treDocumenti(const Lista &l)
{
    // Ids 41, 42, 43 get numbers 1, 2, 3, and so dates 1, 2, 3 March.
    for (int n = 1; n <= 3; ++n) documentoListe(l, 40 + n, n);
    db::Query *q = form(l)->dataset();
    // The filter is cleared and the query read again, so all three documents show whatever filter
    // or read state the list was left in.
    q->setFilter(QString());
    q->requery();
    // Standing on the middle document lets a delete show the move to the row above, 41, and a
    // reload show that the position was kept.
    if (!q->locate(QStringLiteral("ID"), 42)) qWarning("documento 42 non mostrato");
    return q;
}

} // namespace

void TestListeDocumenti::init()
{
    QStringList forms;
    for (const Lista &l : kListe) forms << QString::fromLatin1(l.form);
    g_banco = std::make_unique<banco::Banco>(forms);
    // With this off, the delete button asks its question, which elimina expects and answers.
    EliminaSenzaConferma = false;
}

void TestListeDocumenti::cleanup()
{
    // The verdict is taken before the bench goes and checked after it, because a failing QVERIFY2
    // returns at once and would otherwise skip the reset.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestListeDocumenti::elimina_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("conferma");
    // Two rows per list, one per answer, for example "quotes, Si" and "quotes, No": ten rows in
    // all.
    for (const Lista &l : kListe)
        for (bool conferma : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(l.nome), conferma ? "Si" : "No")))
                << QString::fromLatin1(l.nome) << conferma;
}

void TestListeDocumenti::elimina()
{
    QFETCH(QString, lista);
    QFETCH(bool, conferma);
    const Lista &l = ::lista(lista);
    db::Query *q = treDocumenti(l);
    // Sì confirms the delete; No must leave the archive and the list untouched.
    dialoghi().expectMessage(QString::fromLatin1(l.domanda), conferma ? QMessageBox::Yes : QMessageBox::No);
    form(l)->spdElimina->click();
    QCOMPARE(conta(QStringLiteral("select count(*) from %1 where ID = 42").arg(QLatin1String(l.tabella))), conferma ? 0 : 1);
    QCOMPARE(mostrati(q), conferma ? (QList<qint64>{41, 43}) : (QList<qint64>{41, 42, 43}));
    // After a confirmed delete of 42 the current record is 41, the one above; after a refusal it
    // is still 42.
    QCOMPARE(q->fieldByName(QStringLiteral("ID")).asLargeInt(), conferma ? 41 : 42);
}

void TestListeDocumenti::ricarica_data() { righeDelleListe(); }

void TestListeDocumenti::ricarica()
{
    QFETCH(QString, lista);
    const Lista &l = ::lista(lista);
    db::Query *q = treDocumenti(l);
    // Another workstation stores a fourth document.
    documentoListe(l, 44, 4);
    // Until "Ricarica", the list still shows only the three it read.
    QCOMPARE(mostrati(q), (QList<qint64>{41, 42, 43}));
    form(l)->spdAggiorna->click();
    QCOMPARE(mostrati(q), (QList<qint64>{41, 42, 43, 44}));
    // The reread list still stands on 42, not on the first row.
    QCOMPARE(q->fieldByName(QStringLiteral("ID")).asLargeInt(), 42);
}

void TestListeDocumenti::filtroNonValido_data() { righeDelleListe(); }

void TestListeDocumenti::filtroNonValido()
{
    QFETCH(QString, lista);
    const Lista &l = ::lista(lista);
    db::Query *q = treDocumenti(l);
    forms::ListaDocumenti *f = form(l);
    auto *da = f->findChild<QLineEdit *>(QStringLiteral("maskDaData"));
    auto *a = f->findChild<QLineEdit *>(QStringLiteral("maskAData"));
    QVERIFY(da && a);
    // The callback runs while the list is modal; exec returns only after done() below.
    prova::conModaleAttiva([f] { f->exec(); }, [&](QWidget *) {
        // From 2 March on: two documents.
        const auto scrivi = [da](const char *testo) {
            // Typed all at once: the search runs once, below.
            const QSignalBlocker quiet(da);
            da->setText(QLatin1String(testo));
        };
        scrivi("02/03/2026");
        // The search slot differs per list and is called by its name; invokeMethod returns false
        // if the list has no such slot.
        QVERIFY(QMetaObject::invokeMethod(f, l.ricerca));
        // From 2 March on, only 42 (2 March) and 43 (3 March) pass the filter.
        QCOMPARE(mostrati(q), (QList<qint64>{42, 43}));
        // A day that does not exist, the search started from another box: said, the focus put
        // in the wrong box, the filter in force kept.
        a->setFocus();
        dialoghi().expectMessage("Attenzione data non valida: 31/02/2026");
        scrivi("31/02/2026");
        QVERIFY(QMetaObject::invokeMethod(f, l.ricerca));
        // Checked here, inside the modal, so the date message is known to have come from this
        // search.
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(da));
        QCOMPARE(mostrati(q), (QList<qint64>{42, 43}));
        // Ends the list's exec loop, which lets conModaleAttiva return.
        static_cast<QDialog *>(f)->done(QDialog::Rejected);
    });
}

#include "moc_tst_listedocumenti.cpp"
