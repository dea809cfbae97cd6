/*
 * Checks that the list windows of a working day read only a few pages of rows per step, and that
 * each list's first rows match a whole read of the same SQL, parameters, filter and sort. init
 * starts the environment, fills every table with several pages and re-arms each active dataset
 * that is not armed. Each data row of sequenze names steps that passo carries out; a step's reads
 * are the change in db::Query::righeLetteInTutto less what the test's own whole reads add to
 * g_letteDalTest. Further tests check "Seleziona tutti", and rename the customers' table while a
 * list holds only part of its rows, to see a page that can't be read reported once and the held
 * rows kept.
 */
#include "tst_giornata.h"

#include "Ambiente.h"
#include "accounting/CassaPrimaNota.h"
#include "accounting/services/PrimaNota.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Cifre.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "masterdata/Clienti.h"
#include "purchases/GrigliaCarico.h"
#include "purchases/GrigliaNoteCreditoFornitori.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/GrigliaNoteCredito.h"
#include "sales/GrigliaPreventivi.h"
#include "sales/services/Fatture.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

using namespace ambiente;

namespace {

// A page is 200 rows; a step may read a few (its list's, a lookup's, the row it stands on).
constexpr quint64 kPochePagine = 800;
// Six pages of 200 customers, so an opened list never holds them all; the same count is the
// expected number of rows selected by "Seleziona tutti".
constexpr int kClienti = 1200;

// Many rows of one table in one statement each few hundred.
void inserisci(const QString &testa, int quante, const std::function<QString(int)> &riga)
{
    QStringList valori;
    for (int i = 0; i < quante; ++i) {
        valori << riga(i);
        // A batch is sent when it reaches 300 tuples or at the last row: 700 rows give statements
        // of 300, 300 and 100; a count of zero sends nothing.
        if (valori.size() == 300 || i + 1 == quante) {
            esegui(testa + QStringLiteral(" values ") + valori.join(u','));
            valori.clear();
        }
    }
}

// Several pages of each list: customers (every seventh withdrawn; the fax numbers in another
// order than the names), suppliers, invoices, credit notes, quotes, purchases, supplier credit
// notes and this year's cash book.
void archivio()
{
    // Names are zero-padded ("Cliente 0000" to "Cliente 1199"), so their text order is their
    // numeric order. The fax, (i*7919)%10007 padded to six digits, follows a different order.
    // There are 9 cities, and rows with i%7 == 3 (3, 10, 17, ...) are withdrawn.
    inserisci(QStringLiteral("insert into Clienti (NominativoVisualizzato, NominativoDocumenti, Cliente, Fax, Citta, Annullato, IdPaese, "
                             "Sede_Nazione)"),
              kClienti, [](int i) {
                  const QString nome = QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0'));
                  return QStringLiteral("('%1', '%1', '%1', '%2', 'Citta %3', %4, 'IT', 'IT')")
                      .arg(nome)
                      .arg((i * 7919) % 10007, 6, 10, QLatin1Char('0'))
                      .arg(i % 9)
                      .arg(i % 7 == 3 ? QStringLiteral("True") : QStringLiteral("False"));
              });
    inserisci(QStringLiteral("insert into Fornitor (Fornitore, Annullato)"), 300,
              [](int i) { return QStringLiteral("('Fornitore %1', False)").arg(i, 4, 10, QLatin1Char('0')); });
    // Sales invoices and credit notes, quotes: of this year, each of a customer.
    const auto documento = [](bool nota) {
        // For row i: number i+1, first date part i%3+1, second i%28+1. The Cliente_ID and the
        // name's number both count down: i=0 gives Cliente_ID 1200 and 'Cliente 1199'. Carico
        // False marks a sale, and the flag sets FattNota.
        return [nota](int i) {
            return QStringLiteral("(%1, #%2/%3/2026#, %4, 'Cliente %5', False, %6, False)")
                .arg(i + 1)
                .arg(i % 3 + 1)
                .arg(i % 28 + 1)
                .arg(kClienti - i % kClienti)
                .arg(kClienti - 1 - i % kClienti, 4, 10, QLatin1Char('0'))
                .arg(nota ? QStringLiteral("True") : QStringLiteral("False"));
        };
    };
    // 700 invoices and 500 credit notes from one generator; only FattNota differs.
    inserisci(QStringLiteral("insert into fattura (Num, Data, Cliente_ID, Cliente, Carico, FattNota, Storico)"), 700, documento(false));
    inserisci(QStringLiteral("insert into fattura (Num, Data, Cliente_ID, Cliente, Carico, FattNota, Storico)"), 500, documento(true));
    inserisci(QStringLiteral("insert into PreventiTestata (Numero, Data, Cliente_ID, Cliente, Storico)"), 500, [](int i) {
        return QStringLiteral("(%1, #%2/%3/2026#, %4, 'Cliente %4', False)").arg(i + 1).arg(i % 3 + 1).arg(i % 28 + 1).arg(i % kClienti + 1);
    });
    // Purchases and supplier credit notes, each registered on a day of its own.
    const auto acquisto = [](bool nota) {
        return [nota](int i) {
            // Each purchase falls on its own day from 1 January 2024, so the rows run into later
            // years: i=366 is 1 January 2025, 2024 having 366 days. The year is the seventh
            // argument.
            const QDate giorno = QDate(2024, 1, 1).addDays(i);
            // Data and DataRegistrazione get the same date; supplier i%300+1 bears the name with
            // number i%300, and Carico True marks a purchase.
            return QStringLiteral("('%1', #%2/%3/%7#, #%2/%3/%7#, %1, %4, 'Fornitore %5', True, %6, False)")
                .arg(i + 1)
                .arg(giorno.month())
                .arg(giorno.day())
                .arg(i % 300 + 1)
                .arg(i % 300, 4, 10, QLatin1Char('0'))
                .arg(nota ? QStringLiteral("True") : QStringLiteral("False"))
                .arg(giorno.year());
        };
    };
    const QString acquisti = QStringLiteral(
        "insert into fattura (NumeroCarico, Data, DataRegistrazione, ProgressivoCarico, Fornitore_ID, Fornitore, Carico, FattNota, Storico)");
    inserisci(acquisti, 700, acquisto(false));
    inserisci(acquisti, 500, acquisto(true));
    // The cash book of this year: whole cents.
    inserisci(QStringLiteral("insert into finanzia (Data, Operazione, Entrata, Uscita, Storico)"), 900, [](int i) {
        // Entrata is i%50, a point, then i%100 in two digits (i=7 gives 7.07, i=123 gives 23.23).
        // Uscita is 1.10 on every fourth row and 0 elsewhere. The "prima nota" step expects all
        // 900 rows.
        return QStringLiteral("(#%1/%2/2026#, 'Operazione %3', %4.%5, %6, False)")
            .arg(i % 3 + 1)
            .arg(i % 28 + 1)
            .arg(i)
            .arg(i % 50)
            .arg(i % 100, 2, 10, QLatin1Char('0'))
            .arg(i % 4 == 0 ? QStringLiteral("1.10") : QStringLiteral("0"));
    });
}

// The first `quante` values of a column of what a dataset shows.
QVariantList primeRighe(db::Query *q, const QString &campo, int quante = 30)
{
    QVariantList r;
    // Only rows the dataset already has in view are taken, at most the fewer of quante and
    // righeInVista.
    const int col = q->fieldIndex(campo);
    for (int i = 0; i < quante && i < q->righeInVista(); ++i) r << q->valueAt(i, col);
    return r;
}

// The rows the test's own whole reads read (not the program's).
quint64 g_letteDalTest = 0;

// The same from a whole read of the dataset's SQL, its filter and sort applied in memory.
QVariantList primeRigheIntere(db::Query *q, const QString &campo, int quante = 30)
{
    const quint64 prima = db::Query::righeLetteInTutto();
    // The guard runs on every exit, so the rows this whole read takes always go to g_letteDalTest,
    // and sequenze leaves them out of the step's budget.
    const auto conta = qScopeGuard([prima] { g_letteDalTest += db::Query::righeLetteInTutto() - prima; });
    db::Query intera(&form_DB->Connessione);
    intera.setSql(q->sql());
    for (const db::Param &p : q->params()) intera.bind(p.name, p.value);
    // The filter is set before open, and the sort is set after open and applied in memory, like
    // the list being checked.
    intera.setFilter(q->filter());
    intera.open();
    intera.setSort(q->sort());
    QVariantList r;
    const int col = intera.fieldIndex(campo);
    for (int i = 0; i < quante && i < intera.recordCount(); ++i) r << intera.valueAt(i, col);
    return r;
}

// Checks that a list shows the first rows a whole read shows, in that order.
void comeIntera(db::Query *q, const QString &campo = QStringLiteral("Id"))
{
    // On a mismatch QCOMPARE returns only from this helper, so sequenze checks
    // QTest::currentTestFailed after each step to stop there.
    QCOMPARE(primeRighe(q, campo), primeRigheIntere(q, campo));
}

// A modal list opened from the main window, `dentro` run in it, closed with "Indietro".
void inLista(const std::function<void()> &apri, forms::ListForm *lista, const std::function<void()> &dentro)
{
    // conModale runs apri and hands over the modal window that opens; it must be the expected list
    // before dentro runs. The list is then left with "Indietro".
    conModale(apri, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(lista));
        dentro();
        lista->spdIndietro->click();
    });
    QCoreApplication::processEvents(); // the rows given back once the window is gone
    Form1->FormActivate();             // the main window's default filters again
}

// Sorts the customers' list by clicking the title of `campo`; the list must then start with the
// rows a whole read sorted the same way starts with.
void ordinaClienti(const QString &campo)
{
    inLista([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        frmClienti->DBGrid1TitleClick(campo);
        comeIntera(form_DB->Table7);
    });
}

// The actions of a working day, by name.
void passo(const QString &nome)
{
    // Names no branch knows fall through to the QFAIL at the end.
    if (nome == QLatin1String("clienti per fax")) return ordinaClienti(QStringLiteral("Fax"));
    if (nome == QLatin1String("clienti per citta")) return ordinaClienti(QStringLiteral("Citta"));
    if (nome == QLatin1String("clienti")) {
        return inLista([] { Form1->btnClientiClick(); }, frmClienti, [] {
            comeIntera(form_DB->Table7);
            frmClienti->spdAggiorna->click();
            comeIntera(form_DB->Table7);
        });
    }
    if (nome == QLatin1String("clienti riaperti per citta")) {
        // The list opens again in the order the user left it, and keeps it through "Ricarica";
        // hidden, it leaves the shared rows in their own order for the other windows. On the file,
        // where nothing was stored since, the keys sorted before serve again (the server's state
        // moves with every other test's work on the same cluster).
        const quint64 chiavi = db::Query::chiaviLetteInTutto();
        inLista([] { Form1->btnClientiClick(); }, frmClienti, [chiavi] {
            // With nothing stored since, reopening must read no new keys: the count taken before
            // opening is unchanged.
            if (!testing_support::suServer()) QCOMPARE(db::Query::chiaviLetteInTutto(), chiavi);
            QVERIFY2(form_DB->Table7->sort().startsWith(QLatin1String("Citta ")), qPrintable(form_DB->Table7->sort()));
            comeIntera(form_DB->Table7);
            frmClienti->spdAggiorna->click();
            QVERIFY(form_DB->Table7->sort().startsWith(QLatin1String("Citta ")));
            comeIntera(form_DB->Table7);
        });
        // Once the list is closed, the shared customers' dataset has no sort for other windows.
        QVERIFY(form_DB->Table7->sort().isEmpty());
        return;
    }
    if (nome == QLatin1String("fatture")) {
        return inLista([] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, [] {
            comeIntera(form_DB->Table3);
            // The customer box offers the customers not withdrawn, by name.
            QComboBox *box = frmGrigliaFatture->DBLookupComboBox1;
            QVERIFY(box->count() > 0);
            // Cliente 0003 is withdrawn (3 % 7 == 3), so the fourth entry is Cliente 0004.
            QCOMPARE(box->itemText(0), QStringLiteral("Cliente 0000"));
            QCOMPARE(box->itemText(3), QStringLiteral("Cliente 0004"));
            frmGrigliaFatture->spdAggiornaClick();
            comeIntera(form_DB->Table3);
        });
    }
    if (nome == QLatin1String("preventivi")) {
        return inLista([] { Form1->btnPreventiviClick(); }, frmGrigliaPreventivi, [] {
            comeIntera(form_DB->Table16);
            frmGrigliaPreventivi->spdAggiornaClick();
        });
    }
    if (nome == QLatin1String("note credito")) {
        return inLista([] { Form1->btnNoteCreditoClientiClick(); }, frmGrigliaNoteCredito, [] {
            db::Query *q = form_DB->TableNotaCredito;
            // The list must not hold all its rows yet, so the order checked below comes from the
            // paged read.
            QVERIFY(!q->righeComplete());
            // Named in no order by their SQL: by their key.
            QVariantList attese;
            // The first 30 keys must already be ascending, and the first one must be the smallest
            // Id among sales credit notes.
            for (int i = 0; i < 30; ++i) attese << q->valueAt(i, q->fieldIndex("Id")).toLongLong();
            QVariantList ordinate = attese;
            std::sort(ordinate.begin(), ordinate.end(), [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
            QCOMPARE(attese, ordinate);
            QCOMPARE(attese.first().toLongLong(), valore("select min(Id) from fattura where FattNota = true and Carico = false").toLongLong());
        });
    }
    if (nome == QLatin1String("note credito fino in fondo")) {
        // Ctrl+End: the last credit note current, whose customer is far down the customers' list.
        return inLista([] { Form1->btnNoteCreditoClientiClick(); }, frmGrigliaNoteCredito, [] {
            // Ctrl+End is sent to the grid itself; the current row must then be the credit note
            // with the largest Id.
            QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(frmGrigliaNoteCredito->DBGrid1, &fine);
            QCoreApplication::processEvents();
            QCOMPARE(form_DB->TableNotaCredito->fieldByName("Id").asLargeInt(),
                     valore("select max(Id) from fattura where FattNota = true and Carico = false").toLongLong());
        });
    }
    if (nome == QLatin1String("acquisti")) {
        return inLista([] { Form1->btnFattureFornitoriClick(); }, frmGrigliaCarico, [] {
            db::Query *q = form_DB->TableMovimentiCaricoTestata;
            comeIntera(q);
            frmGrigliaCarico->spdAggiornaClick();
            comeIntera(q);
        });
    }
    if (nome == QLatin1String("acquisti per fornitore")) {
        return inLista([] { Form1->btnFattureFornitoriClick(); }, frmGrigliaCarico, [] {
            db::Query *q = form_DB->TableMovimentiCaricoTestata;
            // Each text change is handed to Edit1Change by hand; the filtered list must still
            // match a whole read, and "Nessuno" must leave it empty.
            frmGrigliaCarico->Edit1->setText(QStringLiteral("Fornitore 02"));
            frmGrigliaCarico->Edit1Change();
            comeIntera(q);
            frmGrigliaCarico->Edit1->setText(QStringLiteral("Nessuno"));
            frmGrigliaCarico->Edit1Change();
            QVERIFY(q->isEmpty());
            frmGrigliaCarico->BitBtn3Click();
        });
    }
    if (nome == QLatin1String("note credito fornitori")) {
        // This list is opened and closed directly, with no modal check; its first rows must still
        // match a whole read.
        Form1->btnNoteCreditoFornitoriClick();
        QCoreApplication::processEvents();
        comeIntera(form_DB->TableNotaCreditoFornitore);
        frmGrigliaNoteCreditoFornitori->spdIndietro->click();
        QCoreApplication::processEvents();
        Form1->FormActivate();
        return;
    }
    if (nome == QLatin1String("prima nota")) {
        Form1->btnAttivitaPrimaNotaClick();
        QCoreApplication::processEvents();
        // Totals are shown by Totalizza; below, the three labels are compared with what
        // primanota::Sommatore adds up from a whole read.
        Form5->TotalizzaClick();
        // What a whole read adds up, cent by cent.
        const quint64 primaDelTest = db::Query::righeLetteInTutto();
        db::Query tutte(&form_DB->Connessione);
        tutte.setSql(form_DB->TableCercaPrimaNota->sql());
        tutte.open();
        // No guard here, so the whole read's rows are added to g_letteDalTest by hand and left out
        // of the step's budget.
        g_letteDalTest += db::Query::righeLetteInTutto() - primaDelTest;
        primanota::Sommatore s;
        for (int r = 0; r < tutte.recordCount(); ++r) s.aggiungi(tutte.valueAt(r, tutte.fieldIndex("Entrata")), tutte.valueAt(r, tutte.fieldIndex("Uscita")));
        QCOMPARE(tutte.recordCount(), 900);
        QCOMPARE(Form5->lblEntrate->text(), db::testoImporto(s.totali().entrate));
        QCOMPARE(Form5->lblUscite->text(), db::testoImporto(s.totali().uscite));
        QCOMPARE(Form5->lblTotale->text(), db::testoImporto(s.totali().saldo));
        Form5->spdIndietro->click();
        QCoreApplication::processEvents();
        Form1->FormActivate();
        return;
    }
    if (nome == QLatin1String("due scelte")) {
        // Two customers picked in a new invoice, one far down the list: the header takes each.
        const qint64 lontano = valore("select max(Id) from Clienti where Annullato = false").toLongLong();
        const qint64 vicino = valore("select min(Id) from Clienti").toLongLong();
        return inLista([] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, [&] {
            conModale([] { frmGrigliaFatture->spdInserisciClick(); }, [&](QWidget *w) {
                QCOMPARE(w, static_cast<QWidget *>(Form7));
                for (const qint64 cliente : {lontano, vicino}) {
                    // Each pick may read at most kPochePagine rows. Both the invoice's Cliente_ID
                    // and the box's current key must then equal the chosen key.
                    const quint64 prima = db::Query::righeLetteInTutto();
                    QVERIFY(Form7->DBLookupComboBox2->scegliChiave(cliente));
                    QCoreApplication::processEvents();
                    const quint64 lette = db::Query::righeLetteInTutto() - prima;
                    QVERIFY2(lette <= kPochePagine, qPrintable(QStringLiteral("scelta: %1 righe").arg(lette)));
                    QCOMPARE(form_DB->Table3->fieldByName("Cliente_ID").asLargeInt(), cliente);
                    QCOMPARE(Form7->DBLookupComboBox2->currentData().toLongLong(), cliente);
                }
                // Both flags are cleared so that "Indietro" leaves the new invoice without asking
                // to discard changes.
                Form7->DatiModificati = false;
                Form7->SalvataggioFallito = false;
                Form7->spdIndietroClick();
            });
            // The invoice added by "Inserisci" is deleted from the archive and dropped from
            // Table3's held rows, so later whole reads and lists agree.
            const qint64 id = frmGrigliaFatture->ultimaAggiunta();
            QVERIFY(id > 0);
            vendite::eliminaFattura(form_DB->Connessione, id);
            form_DB->Table3->dimenticaRiga(id);
        });
    }
    QFAIL(qPrintable(QStringLiteral("passo sconosciuto: ") + nome));
}

} // namespace

void TestGiornata::init()
{
    avvia();
    archivio();
    // Datasets that are open but not armed are re-armed after the bulk inserts.
    for (db::Query *q : form_DB->queries())
        if (q->isActive() && !q->isArmed()) q->riarma();
}

void TestGiornata::cleanup() { chiudi(); }

void TestGiornata::sequenze_data()
{
    // Each row is a list of step names run in order, each with its own read budget.
    QTest::addColumn<QStringList>("passi");
    QTest::newRow("ordine dei clienti lasciato, poi le altre liste")
        << QStringList{"clienti per fax", "fatture", "preventivi", "clienti", "clienti per citta", "fatture", "clienti"};
    // "Clienti riaperti per citta" follows a sort by city, so the list must come back in that
    // order.
    QTest::newRow("ordine dei clienti ritrovato, le fatture senza")
        << QStringList{"clienti per citta", "fatture", "clienti riaperti per citta", "fatture", "clienti riaperti per citta"};
    QTest::newRow("due scelte in una fattura nuova") << QStringList{"clienti per citta", "due scelte", "fatture", "clienti"};
    QTest::newRow("note di credito, poi i clienti")
        << QStringList{"note credito", "clienti", "note credito fino in fondo", "clienti", "preventivi", "note credito fornitori", "clienti"};
    QTest::newRow("acquisti: Ricarica e ricerca del fornitore") << QStringList{"clienti per fax", "acquisti", "acquisti per fornitore", "acquisti"};
    QTest::newRow("totali della prima nota") << QStringList{"clienti per fax", "prima nota", "clienti", "fatture"};
}

void TestGiornata::sequenze()
{
    QFETCH(QStringList, passi);
    for (const QString &p : passi) {
        // Read before the step; g_letteDalTest is reset so only this step's own whole reads are
        // subtracted.
        const quint64 prima = db::Query::righeLetteInTutto();
        g_letteDalTest = 0;
        passo(p);
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("al passo \"%1\"").arg(p)));
        const quint64 lette = db::Query::righeLetteInTutto() - prima - g_letteDalTest;
        QVERIFY2(lette <= kPochePagine, qPrintable(QStringLiteral("\"%1\": %2 righe lette").arg(p).arg(lette)));
    }
}

void TestGiornata::selezionaTuttiFinisceSullUltima()
{
    db::Query *q = form_DB->Table7;
    // The last customer in name order, with the larger Id first on equal names. Withdrawn rows
    // count too, since all kClienti end up selected.
    const qint64 ultimo = valore("select top 1 Id from Clienti order by NominativoVisualizzato desc, Id desc").toLongLong();
    inLista([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        QVERIFY(!q->righeComplete());
        const quint64 prima = db::Query::righeLetteInTutto();
        frmClienti->SelezionaTutti1->trigger();
        QCoreApplication::processEvents();
        // Reaching the end may read one page of 200, not the rows between.
        QVERIFY(db::Query::righeLetteInTutto() - prima <= 200); // the last page, not the rest
        QVERIFY(q->tutteSelezionate());
        QCOMPARE(q->fieldByName("Id").asLargeInt(), ultimo);
        // The dataset's current row and the grid's current row must both be the last one held, and
        // that row must be selected.
        QCOMPARE(q->currentIndex(), q->righeInVista() - 1);
        QCOMPARE(frmClienti->DBGrid1->currentIndex().row(), q->righeInVista() - 1);
        QVERIFY(frmClienti->DBGrid1->selectionModel()->isRowSelected(q->righeInVista() - 1, QModelIndex()));
        QCOMPARE(q->selectedCount(), kClienti);
    });
}

void TestGiornata::paginaNonLettaDetta()
{
    db::Query *q = form_DB->Table7;
    inLista([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        ui::DBGrid *griglia = frmClienti->DBGrid1;
        const int lette = griglia->model()->rowCount();
        // The list must hold fewer rows than exist, with rows still left below, so another page is
        // needed.
        QVERIFY(lette < kClienti);
        QVERIFY(q->restanoInFondo());
        // The rows after those held can no longer be read: the table is gone.
        esegui("alter table Clienti rename to ClientiAltrove");
        dialoghi().expectMessage(QStringLiteral("Le righe seguenti dell'elenco non si possono leggere ora"));
        const int detti = int(dialoghi().messages().size());
        // Two fetches in a row must give a single message with the error caption, and the grid's
        // row count must not change.
        griglia->queryModel()->fetchMore(QModelIndex());
        griglia->queryModel()->fetchMore(QModelIndex()); // scrolled again: not told twice
        QCoreApplication::processEvents();
        QCOMPARE(int(dialoghi().messages().size()), detti + 1);
        QCOMPARE(dialoghi().messages().last().caption, QStringLiteral("Messaggio di errore"));
        QCOMPARE(griglia->model()->rowCount(), lette);
        // Once the table has its name back, one more fetch must add rows.
        esegui("alter table ClientiAltrove rename to Clienti");
        // Read again: the next page comes.
        griglia->queryModel()->fetchMore(QModelIndex());
        QVERIFY(griglia->model()->rowCount() > lette);
    });
}

void TestGiornata::righePrecedentiNonLetteDette()
{
    db::Query *q = form_DB->Table7;
    inLista([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        ui::DBGrid *griglia = frmClienti->DBGrid1;
        QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(griglia, &fine);
        QCoreApplication::processEvents();
        // After Ctrl+End the list holds the bottom, with rows still left above.
        QVERIFY(q->restanoInCima());
        const int lette = griglia->model()->rowCount();
        // The rows before those held can no longer be read: the table is gone.
        esegui("alter table Clienti rename to ClientiAltrove");
        dialoghi().expectMessage(QStringLiteral("Le righe precedenti dell'elenco non si possono leggere ora: riprovare scorrendo "
                                                "l'elenco fino in cima"));
        const int detti = int(dialoghi().messages().size());
        // Scrolling to the top asks for the earlier rows. One message must follow, and the held
        // row count must stay the same.
        griglia->verticalScrollBar()->setValue(griglia->verticalScrollBar()->minimum());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(int(dialoghi().messages().size()), detti + 1);
        QCOMPARE(griglia->model()->rowCount(), lette);
        // The table gets its name back so the list can be closed and later tests find it.
        esegui("alter table ClientiAltrove rename to Clienti");
    });
}

#include "moc_tst_giornata.cpp"
