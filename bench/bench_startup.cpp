// Each run a fresh process, as a user meets it (the program runs itself --runs times and gives the
// median of each figure): from creating every registered form of the program to a ready main
// window (forms created, window shown, the whole start-up pass), on the generated database of a
// scale; the resident memory; the datasets the start-up read, which must be the main window's own
// (more is a failure: a count, not a time); a return to the main window; a customer lookup's first
// rows and a customer far down its list; the invoice list shown, its "Aggiungi" to the editor
// shown (the first editor, then the next ones; each new invoice is deleted again), the first
// customer picked in that editor beside plain sqlite3 reading the same row, and the list's
// "Ricarica" once the customers were read; then the customers' list shown and closed with Esc
// (the main window activated while it hides, as under X), with the
// memory before, while open and after, beside plain sqlite3 reading the same rows. With
// --dettagli, where the time goes: each shared query read opened again on its own. Last, the
// start-up on a new database for comparison.
// With --solo-avvio, only one start-up, in this process (for callgrind), on the generated database
// or on the one --archivio names.
// With --liste, on the generated database or on the archive --archivio names (a file or a server's
// address: a copy of its own, the start-up writes the workstation's grid layouts), each run a fresh
// process: the start-up, then the customers', the invoices' and the purchases' lists each shown
// and closed with Esc; for each, the time, this process's processor time, the rows read and (on a
// server) the round trips, to the first screen and to the main window ready again.
// With --giornata, the same way, a working day (giornata(): every list and its actions, every
// other list after them, two picks in a new invoice, the cash book's totals), each step's time,
// rows read and statements.
// Usage: bench_startup [--scala X] [--runs N] [--dettagli] [--solo-avvio [--archivio PATH]]
//                      [--liste [--archivio PATH]] [--giornata [--archivio PATH]]
#include "BenchData.h"
#include "BenchSeams.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "data/services/Storico.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ViaggiServer.h"
#include "accounting/CassaPrimaNota.h"
#include "masterdata/Clienti.h"
#include "masterdata/Fornitori.h"
#include "masterdata/services/Clienti.h"
#include "purchases/GrigliaCarico.h"
#include "purchases/GrigliaNoteCreditoFornitori.h"
#include "sales/GrigliaNoteCredito.h"
#include "sales/GrigliaPreventivi.h"
#include "widgets/DBGrid.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/services/Fatture.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/LookupModel.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <malloc.h>
#include <sqlite3.h>

namespace {

// A program folder whose percorso.txt names the database (empty: a new one in the folder).
void prepareFolder(const QString &folder, const QString &database)
{
    QDir(folder).mkpath(QStringLiteral("aiuto"));
    QFile(QDir(folder).filePath(QStringLiteral("aiuto/index.html"))).open(QIODevice::WriteOnly);
    QFile::remove(QDir(folder).filePath(QStringLiteral("percorso.txt")));
    if (database.isEmpty()) return;
    QFile f(QDir(folder).filePath(QStringLiteral("percorso.txt")));
    f.open(QIODevice::WriteOnly);
    f.write(database.toUtf8() + '\n');
}

struct StartUp {
    double forms = 0; // creating the forms
    double total = 0; // up to the main window ready
    quint64 reads = 0; // datasets read from the database
};

// As the program starts: forms created, main window shown, the start-up pass, events handled.
StartUp startUp()
{
    AvvioCompletato = false;
    StartUp s;
    const quint64 readsBefore = db::Query::lettureEseguite();
    QElapsedTimer t;
    t.start();
    CreaForms();
    s.forms = t.nsecsElapsed() / 1e6;
    Form1->terminaApplicazione = [] {};
    Form1->show();
    Form1->FormActivate();
    QCoreApplication::processEvents();
    s.total = t.nsecsElapsed() / 1e6;
    s.reads = db::Query::lettureEseguite() - readsBefore;
    if (!AvvioCompletato) throw db::DbError(QStringLiteral("the start-up did not complete"));
    return s;
}

// Heap memory in use (what a query frees when closed, unlike the resident size, is seen at once).
double heapMb() { return double(mallinfo2().uordblks) / 1048576.0; }

// Where the time goes, with the forms alive after a start-up: each shared query closed (the
// memory its rows held) and opened again on its own (the time to read them).
void breakdown()
{
    struct Cost {
        double ms, mb;
        db::Query *q;
    };
    std::vector<Cost> costs;
    double sum = 0, sumMb = 0;
    for (db::Query *q : form_DB->queries()) {
        if (!q->isActive() || q->isArmed()) continue;
        const double before = heapMb();
        q->close();
        const double mb = before - heapMb();
        QElapsedTimer t;
        t.start();
        q->open();
        costs.push_back({t.nsecsElapsed() / 1e6, mb, q});
        sum += costs.back().ms;
        sumMb += mb;
    }
    std::sort(costs.begin(), costs.end(), [](const Cost &a, const Cost &b) { return a.ms > b.ms; });
    std::printf("shared queries read, opened again, %zu in all: %.1f ms, rows held %.0f MB; the slowest:\n", costs.size(), sum, sumMb);
    for (size_t i = 0; i < 10 && i < costs.size(); ++i)
        std::printf("  %-36s %9.1f ms %7.1f MB %8d rows shown\n", qPrintable(costs[i].q->objectName()), costs[i].ms, costs[i].mb,
                    costs[i].q->recordCount());
}

// A return to the main window: the closed window's posted work, the main window's activation
// (the default filters) and the events it causes.
double returnToMainWindow()
{
    QElapsedTimer t;
    t.start();
    // As under a window system: the work the closed window posted runs first, then the main
    // window is activated (its activation comes from the window system, after those events).
    QCoreApplication::processEvents();
    Form1->FormActivate();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// Closes the modal window `finestra` as a user does, with Esc (to the widget that has the focus,
// through the dialog's own exit), while the window system activates the main window as the
// dialog hides, inside its modal loop, before the work the dialog posted has run (as seen under X
// with a window manager).
void chiudiConEsc(QWidget *finestra)
{
    struct Attivazione : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide && !fatta) {
                fatta = true;
                Form1->FormActivate();
            }
            return false;
        }
        bool fatta = false;
    } attivazione;
    finestra->installEventFilter(&attivazione);
    QWidget *destinatario = QApplication::focusWidget() && finestra->isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()
                                : finestra;
    QKeyEvent premuto(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent rilasciato(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(destinatario, &premuto);
    if (finestra->isVisible()) QApplication::sendEvent(destinatario, &rilasciato);
    finestra->removeEventFilter(&attivazione);
}

// Time from `open` to the modal window `target` shown with its pending events handled; `inside`
// then runs in it and must close it. -1 when the window never came up.
double timeToModal(const std::function<void()> &open, QWidget *target, const std::function<void()> &inside)
{
    QElapsedTimer t;
    double ms = -1;
    QTimer wait;
    wait.setInterval(0);
    QObject::connect(&wait, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != target || !target->isVisible()) return;
        wait.stop();
        QCoreApplication::processEvents();
        ms = t.nsecsElapsed() / 1e6;
        inside();
    });
    wait.start();
    t.start();
    open();
    wait.stop();
    return ms;
}

// Plain sqlite3 timing one statement with one bound key, its row read.
double plainRowByKey(sqlite3 *raw, const char *sql, qint64 key)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, key);
    std::vector<QVariant> row;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
    sqlite3_finalize(st);
    return t.nsecsElapsed() / 1e6;
}

double plainRows(sqlite3 *raw, const QString &engineSql)
{
    QElapsedTimer t;
    t.start();
    std::vector<std::vector<QVariant>> rows = bench::readPlain(raw, engineSql);
    const double ms = t.nsecsElapsed() / 1e6;
    rows.clear();
    return ms;
}

// The resident memory once the rows a window gave back are freed (a moment after it closed).
double rssDopoRilascio()
{
    QEventLoop attesa;
    QTimer::singleShot(400, &attesa, &QEventLoop::quit);
    attesa.exec();
    return bench::memoryMb("VmRSS");
}

// The windows a user opens first, after a start-up: the invoice list, its "Aggiungi", a customer
// picked in the editor and the list's "Ricarica"; then the customers' list. What they add is
// deleted again, so the cached database stays as generated. Each figure through bench::misura.
void openWindows(sqlite3 *raw)
{
    using bench::misura;
    // The customer last by name: far down every list of customers.
    const qint64 ultimo = form_DB->Connessione
                              .scalar(QStringLiteral("select top 1 Id from Clienti order by NominativoVisualizzato desc, Id desc"))
                              .toLongLong();
    {
        // Alone, before any box on the customers has read them: its narrow rows go with it.
        ui::LookupModel lookup;
        QElapsedTimer t;
        t.start();
        lookup.setQuery(form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
        lookup.leggi();
        misura(QStringLiteral("a customer lookup's first rows (its first page)"), t.nsecsElapsed() / 1e6, "ms");
        t.restart();
        const int riga = lookup.rowOfKey(ultimo);
        misura(QStringLiteral("then the customer last by name shown (a stored key far down)"), t.nsecsElapsed() / 1e6, "ms");
        if (riga < 0) throw db::DbError(QStringLiteral("the last customer was not found"));
        misura(QStringLiteral("rows that lookup holds then"), lookup.rowCount(), "righe");
    }
    bool fatto = false;
    const quint64 primaDelleFatture = db::Query::righeLetteInTutto();
    const double fattureShown = timeToModal([] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, [&] {
        misura(QStringLiteral("invoice list: rows read to its first screen"), double(db::Query::righeLetteInTutto() - primaDelleFatture), "righe");
        for (int k = 0; k < 4; ++k) {
            const double ms = timeToModal([] { frmGrigliaFatture->spdInserisciClick(); }, Form7, [&] {
                if (k == 0) {
                    // The first customer picked in the first editor of the process.
                    const double rss = bench::memoryMb("VmRSS");
                    QElapsedTimer t;
                    t.start();
                    const bool scelto = Form7->DBLookupComboBox2->scegliChiave(ultimo);
                    QCoreApplication::processEvents();
                    misura(QStringLiteral("first customer picked in an invoice editor"), t.nsecsElapsed() / 1e6, "ms");
                    misura(QStringLiteral("  memory it added"), bench::memoryMb("VmRSS") - rss, "MB");
                    // Of it, what the customer costs: its row read by key, as the handler does
                    // (the rest is the invoice's own work: its payment method, its schedule).
                    t.restart();
                    clienti::perDocumento(form_DB->Connessione, ultimo);
                    misura(QStringLiteral("  the customer's row read by key alone"), t.nsecsElapsed() / 1e6, "ms");
                    misura(QStringLiteral("  plain sqlite3 reading that customer's row by key"),
                           plainRowByKey(raw,
                                         "select Id, NominativoDocumenti, ScissionePagamenti, PubblicaAmministrazione, Pagamento_ID "
                                         "from Clienti where Id = ?",
                                         ultimo),
                           "ms");
                    if (!scelto) std::fprintf(stderr, "the customer could not be picked\n");
                }
                Form7->DatiModificati = false;
                Form7->SalvataggioFallito = false;
                Form7->spdIndietroClick();
            });
            if (k == 0) misura(QStringLiteral("\"Aggiungi\" to the first invoice editor shown"), ms, "ms");
            else misura(QStringLiteral("\"Aggiungi\" to the editor shown, later ones"), ms, "ms");
            const qint64 id = frmGrigliaFatture->ultimaAggiunta();
            if (id <= 0 || ms < 0) return; // no invoice, or no editor: reported after the list is closed
            try {
                vendite::eliminaFattura(form_DB->Connessione, id);
            } catch (const db::DbError &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                return;
            }
            form_DB->Table3->dimenticaRiga(id);
        }
        // "Ricarica" once the customers were read (the customers' list opened before, say).
        form_DB->Table7->recordCount();
        const double rss = bench::memoryMb("VmRSS");
        QElapsedTimer t;
        t.start();
        frmGrigliaFatture->spdAggiornaClick();
        QCoreApplication::processEvents();
        misura(QStringLiteral("invoice list's \"Ricarica\" once the customers were read"), t.nsecsElapsed() / 1e6, "ms");
        misura(QStringLiteral("  memory after it, beside before (0.4 s later)"), rssDopoRilascio() - rss, "MB");
        misura(QStringLiteral("  plain sqlite3 reading the list's rows"), plainRows(raw, form_DB->Connessione.translate(form_DB->Table3->sql())), "ms");
        fatto = true;
        frmGrigliaFatture->close();
    });
    misura(QStringLiteral("invoice list shown (the year's invoices read)"), fattureShown, "ms");
    returnToMainWindow();
    // The customers' list: its memory before, while open and after it closed.
    const double rssPrima = bench::memoryMb("VmRSS");
    double rssAperta = 0;
    QElapsedTimer closing;
    quint64 righe = db::Query::righeLetteInTutto();
    quint64 righeAperta = 0, righeChiusura = 0;
    // Each of the list's answers, timed with the events it causes handled.
    const auto azione = [](const QString &nome, const std::function<void()> &fai) {
        QElapsedTimer t;
        const quint64 prima = db::Query::righeLetteInTutto();
        t.start();
        fai();
        QCoreApplication::processEvents();
        misura(nome, t.nsecsElapsed() / 1e6, "ms");
        misura(nome + QStringLiteral(": rows read"), double(db::Query::righeLetteInTutto() - prima), "righe");
    };
    const double clientiShown = timeToModal([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        righeAperta = db::Query::righeLetteInTutto() - righe;
        rssAperta = bench::memoryMb("VmRSS");
        azione(QStringLiteral("  customers' list: search by name (\"ross\")"), [] {
            frmClienti->Edit1->setText(QStringLiteral("ross"));
            frmClienti->Filtra->click();
        });
        azione(QStringLiteral("  customers' list: search cleared"), [] { frmClienti->BitBtn3Click(); });
        azione(QStringLiteral("  customers' list: sort by a title click (city)"), [] { frmClienti->DBGrid1TitleClick(QStringLiteral("Citta")); });
        azione(QStringLiteral("  customers' list: \"Seleziona tutti\""), [] { frmClienti->SelezionaTutti1Click(); });
        azione(QStringLiteral("  customers' list: scroll to the end (Ctrl+End)"), [] {
            QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(frmClienti->DBGrid1, &fine);
        });
        form_DB->Table7->setSort(QString());
        closing.start();
        righe = db::Query::righeLetteInTutto();
        chiudiConEsc(frmClienti);
    });
    const double clientiClosed = closing.nsecsElapsed() / 1e6 + returnToMainWindow();
    const double rssDopo = rssDopoRilascio();
    righeChiusura = db::Query::righeLetteInTutto() - righe;
    const double plain = plainRows(raw, form_DB->Connessione.translate(form_DB->Table7->sql()));
    misura(QStringLiteral("customers' list shown"), clientiShown, "ms");
    misura(QStringLiteral("  closed, to the main window ready"), clientiClosed, "ms");
    misura(QStringLiteral("  plain sqlite3 reading its rows"), plain, "ms");
    misura(QStringLiteral("  resident memory before opening it"), rssPrima, "MB");
    misura(QStringLiteral("  while open"), rssAperta, "MB");
    misura(QStringLiteral("  after closing it (0.4 s later)"), rssDopo, "MB");
    misura(QStringLiteral("  customers' list: rows read to its first screen"), double(righeAperta), "righe");
    misura(QStringLiteral("  customers' list: rows read by closing it"), double(righeChiusura), "righe");
    // The purchases' list: shown, then closed with Esc (the purchase editor, hidden, listens to it).
    righe = db::Query::righeLetteInTutto();
    quint64 acquistiAperta = 0;
    QToolButton *acquisti = Form1->menuButton(TForm1::tabDocFornitori, QStringLiteral("Fatture"));
    QElapsedTimer chiusuraAcquisti;
    const double acquistiShown = timeToModal([acquisti] { acquisti->click(); }, frmGrigliaCarico, [&] {
        acquistiAperta = db::Query::righeLetteInTutto() - righe;
        chiusuraAcquisti.start();
        righe = db::Query::righeLetteInTutto();
        chiudiConEsc(frmGrigliaCarico);
    });
    const double acquistiClosed = chiusuraAcquisti.nsecsElapsed() / 1e6 + returnToMainWindow();
    rssDopoRilascio();
    misura(QStringLiteral("purchases' list shown"), acquistiShown, "ms");
    misura(QStringLiteral("  purchases' list: rows read to its first screen"), double(acquistiAperta), "righe");
    misura(QStringLiteral("  purchases' list closed, to the main window ready"), acquistiClosed, "ms");
    misura(QStringLiteral("  purchases' list: rows read by closing it"), double(db::Query::righeLetteInTutto() - righe), "righe");
    if (clientiShown < 0 || fattureShown < 0 || !fatto) throw db::DbError(QStringLiteral("a window did not open"));
}

// Processor time of this process so far, every thread, in ms.
double processoreMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

// Each list a user opens most (customers, invoices, purchases): shown from the main window, then
// closed with Esc back to it. What each costs, to its first screen and to the main window ready.
bool primaSchermataEChiusura()
{
    using bench::misura;
    struct Lista {
        QString nome;
        std::function<void()> apri;
        QWidget *finestra;
    };
    QToolButton *acquisti = Form1->menuButton(TForm1::tabDocFornitori, QStringLiteral("Fatture"));
    const Lista liste[] = {
        {QStringLiteral("customers' list"), [] { Form1->btnClientiClick(); }, frmClienti},
        {QStringLiteral("invoices' list"), [] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture},
        {QStringLiteral("purchases' list"), [acquisti] { acquisti->click(); }, frmGrigliaCarico},
    };
    bool tutte = true;
    for (const Lista &l : liste) {
        returnToMainWindow();
        const double rss = bench::memoryMb("VmRSS");
        quint64 righe = db::Query::righeLetteInTutto();
        qint64 viaggi = db::viaggiAlServer();
        double cpu = processoreMs();
        double cpuChiusura = 0, rssAperta = 0;
        quint64 righeChiusura = 0;
        qint64 viaggiChiusura = 0;
        QElapsedTimer chiusura;
        const double mostrata = timeToModal(l.apri, l.finestra, [&] {
            misura(l.nome + QStringLiteral(": processor to its first screen"), processoreMs() - cpu, "ms");
            misura(l.nome + QStringLiteral(": rows read to its first screen"), double(db::Query::righeLetteInTutto() - righe), "righe");
            misura(l.nome + QStringLiteral(": round trips to its first screen"), double(db::viaggiAlServer() - viaggi), "viaggi");
            rssAperta = bench::memoryMb("VmRSS");
            righe = db::Query::righeLetteInTutto();
            viaggi = db::viaggiAlServer();
            cpu = processoreMs();
            chiusura.start();
            chiudiConEsc(l.finestra);
            if (l.finestra->isVisible()) l.finestra->close();
        });
        const double chiusa = chiusura.isValid() ? chiusura.nsecsElapsed() / 1e6 + returnToMainWindow() : -1;
        cpuChiusura = processoreMs() - cpu;
        righeChiusura = db::Query::righeLetteInTutto() - righe;
        viaggiChiusura = db::viaggiAlServer() - viaggi;
        misura(l.nome + QStringLiteral(" shown"), mostrata, "ms");
        misura(l.nome + QStringLiteral(": memory while open, beside before"), rssAperta - rss, "MB");
        misura(l.nome + QStringLiteral(" closed, to the main window ready"), chiusa, "ms");
        misura(l.nome + QStringLiteral(": processor to close it"), cpuChiusura, "ms");
        misura(l.nome + QStringLiteral(": rows read by closing it"), double(righeChiusura), "righe");
        misura(l.nome + QStringLiteral(": round trips by closing it"), double(viaggiChiusura), "viaggi");
        if (mostrata < 0 || l.finestra->isVisible()) {
            std::fprintf(stderr, "%s: not shown or not closed\n", qPrintable(l.nome));
            tutte = false;
        }
    }
    return tutte;
}

// A working day: every list opened, then each of its actions (searches, a title sort on a column
// an index serves and on one none does, "Seleziona tutti", Ctrl+End, "Ricarica", close), and
// after them every other list opened and closed; two customers picked in a new invoice; the cash
// book's totals. Each step's time, rows read and statements, and the largest step of each kind.
bool giornata()
{
    using bench::misura;
    struct Lista {
        QString nome;
        std::function<void()> apri;
        forms::ListForm *finestra;
        bool modale;
        QString ordinata, nonOrdinata; // title-click sorts: a column an index serves, one none does
        std::function<void()> cerca;  // its search, empty where the day does none
    };
    const std::vector<Lista> liste = {
        {QStringLiteral("customers"), [] { Form1->btnClientiClick(); }, frmClienti, true, QStringLiteral("Citta"), QStringLiteral("Fax"),
         [] {
             frmClienti->Edit1->setText(QStringLiteral("ross"));
             frmClienti->Filtra->click();
         }},
        {QStringLiteral("suppliers"), [] { Form1->btnFornitoriClick(); }, Fornitori, true, QStringLiteral("Fornitore"), QStringLiteral("Fax"), {}},
        {QStringLiteral("invoices"), [] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, true, QStringLiteral("Data"),
         QStringLiteral("DatiTrasmissione_ProgressivoInvio"), {}},
        {QStringLiteral("credit notes"), [] { Form1->btnNoteCreditoClientiClick(); }, frmGrigliaNoteCredito, true, QStringLiteral("Data"),
         QStringLiteral("DatiTrasmissione_ProgressivoInvio"), {}},
        {QStringLiteral("quotes"), [] { Form1->btnPreventiviClick(); }, frmGrigliaPreventivi, true, QStringLiteral("Numero"),
         QStringLiteral("Cliente"), {}},
        {QStringLiteral("purchases"), [] { Form1->btnFattureFornitoriClick(); }, frmGrigliaCarico, true, QStringLiteral("DataRegistrazione"),
         QStringLiteral("NumeroCarico"),
         [] {
             frmGrigliaCarico->Edit1->setText(QStringLiteral("Forn"));
             frmGrigliaCarico->Edit1Change();
         }},
        {QStringLiteral("supplier credit notes"), [] { Form1->btnNoteCreditoFornitoriClick(); }, frmGrigliaNoteCreditoFornitori, false,
         QStringLiteral("DataRegistrazione"), QStringLiteral("NumeroCarico"), {}},
    };
    struct Peggiore {
        double ms = 0;
        quint64 righe = 0;
        QString dove;
    };
    std::map<QString, Peggiore> peggiori;
    int passi = 0;
    bool riuscito = true;
    // One step: its time with the events it causes handled, its rows read and statements run.
    const auto passo = [&](const QString &tipo, const QString &nome, const std::function<void()> &azione) {
        int istruzioni = 0;
        const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
        const quint64 righe = db::Query::righeLetteInTutto();
        QElapsedTimer t;
        t.start();
        try {
            azione();
            QCoreApplication::processEvents();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(nome), e.what());
            riuscito = false;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        db::osservaIstruzioni(prima);
        const quint64 lette = db::Query::righeLetteInTutto() - righe;
        std::printf("  %-70s %9.1f ms %8llu rows %5d statements\n", qPrintable(nome), ms, (unsigned long long)lette, istruzioni);
        Peggiore &p = peggiori[tipo];
        if (ms > p.ms) p.ms = ms, p.dove = nome;
        p.righe = std::max(p.righe, lette);
        ++passi;
    };
    // A list shown, `dentro` run in it, closed (Esc on a modal one) and the main window ready.
    const auto inLista = [&](const Lista &l, const std::function<void()> &dentro) {
        if (l.modale) {
            timeToModal(l.apri, l.finestra, [&] {
                dentro();
                chiudiConEsc(l.finestra);
                if (l.finestra->isVisible()) l.finestra->close();
            });
        } else {
            l.apri();
            QCoreApplication::processEvents();
            dentro();
            l.finestra->close();
        }
        returnToMainWindow();
    };
    const auto tasto = [](forms::ListForm *f, Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(f->DBGrid1, &e);
    };
    // The start's roll-over: at almost every start nothing is due, and it is its one read.
    passo(QStringLiteral("the start's roll-over"), QStringLiteral("roll-over: what is due asked (as at every start)"),
          [] { storico::aggiorna(form_DB->Connessione, ui::Clock::instance().today()); });
    for (const Lista &l : liste) {
        QElapsedTimer aperta;
        // Opening is timed to the first screen; the actions inside.
        int istruzioni = 0;
        const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
        const quint64 righe = db::Query::righeLetteInTutto();
        aperta.start();
        bool contato = false;
        const auto primaSchermata = [&] {
            if (contato) return;
            contato = true;
            const double ms = aperta.nsecsElapsed() / 1e6;
            db::osservaIstruzioni(prima);
            const quint64 lette = db::Query::righeLetteInTutto() - righe;
            std::printf("  %-70s %9.1f ms %8llu rows %5d statements\n", qPrintable(l.nome + QStringLiteral(": opened")), ms,
                        (unsigned long long)lette, istruzioni);
            Peggiore &p = peggiori[QStringLiteral("a list opened")];
            if (ms > p.ms) p.ms = ms, p.dove = l.nome;
            p.righe = std::max(p.righe, lette);
            ++passi;
        };
        inLista(l, [&] {
            primaSchermata();
            db::Query *q = l.finestra->dataset();
            // The fresh list: a row clicked, then Ctrl+End (a page, whatever is selected) and back.
            passo(QStringLiteral("Ctrl+End"), l.nome + QStringLiteral(": a row clicked, Ctrl+End"), [&] {
                ui::DBGrid *g = l.finestra->DBGrid1;
                if (g->model()->rowCount() > 1)
                    g->selectionModel()->setCurrentIndex(g->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                tasto(l.finestra, Qt::Key_End);
            });
            passo(QStringLiteral("Ctrl+Home"), l.nome + QStringLiteral(": Ctrl+Home"), [&] { tasto(l.finestra, Qt::Key_Home); });
            if (l.cerca) {
                passo(QStringLiteral("a search"), l.nome + QStringLiteral(": search"), l.cerca);
                passo(QStringLiteral("a search"), l.nome + QStringLiteral(": search cleared"), [&l] { l.finestra->BitBtn3Click(); });
            }
            if (q->fieldIndex(l.ordinata) >= 0)
                passo(QStringLiteral("a sort"), l.nome + QStringLiteral(": sorted by ") + l.ordinata,
                      [&l] { l.finestra->DBGrid1TitleClick(l.ordinata); });
            if (q->fieldIndex(l.nonOrdinata) >= 0)
                passo(QStringLiteral("a sort"), l.nome + QStringLiteral(": sorted by ") + l.nonOrdinata + QStringLiteral(" (no index)"),
                      [&l] { l.finestra->DBGrid1TitleClick(l.nonOrdinata); });
            if (l.finestra->SelezionaTutti1)
                passo(QStringLiteral("Seleziona tutti"), l.nome + QStringLiteral(": \"Seleziona tutti\""), [&l] { l.finestra->SelezionaTutti1Click(); });
            passo(QStringLiteral("Ctrl+End"), l.nome + QStringLiteral(": Ctrl+End"), [&] { tasto(l.finestra, Qt::Key_End); });
            passo(QStringLiteral("Ricarica"), l.nome + QStringLiteral(": \"Ricarica\""), [&l] { l.finestra->spdAggiorna->click(); });
        });
        // Every other list after what this one did.
        for (const Lista &altra : liste) {
            if (&altra == &l) continue;
            passo(QStringLiteral("a list opened after another"), altra.nome + QStringLiteral(" opened and closed after ") + l.nome,
                  [&] { inLista(altra, [] {}); });
        }
    }
    // Two customers picked in a new invoice: one far down the list, then one near its top.
    const qint64 lontano = form_DB->Connessione
                               .scalar(QStringLiteral("select top 1 Id from Clienti where Annullato = false order by NominativoVisualizzato desc, Id desc"))
                               .toLongLong();
    const qint64 vicino = form_DB->Connessione.scalar(QStringLiteral("select top 1 Id from Clienti order by NominativoVisualizzato, Id")).toLongLong();
    timeToModal([] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, [&] {
        timeToModal([] { frmGrigliaFatture->spdInserisciClick(); }, Form7, [&] {
            passo(QStringLiteral("a pick"), QStringLiteral("new invoice: first customer picked (far down)"),
                  [&] { Form7->DBLookupComboBox2->scegliChiave(lontano); });
            passo(QStringLiteral("a pick"), QStringLiteral("new invoice: second customer picked"),
                  [&] { Form7->DBLookupComboBox2->scegliChiave(vicino); });
            Form7->DatiModificati = false;
            Form7->SalvataggioFallito = false;
            Form7->spdIndietroClick();
        });
        const qint64 id = frmGrigliaFatture->ultimaAggiunta();
        if (id > 0) {
            vendite::eliminaFattura(form_DB->Connessione, id);
            form_DB->Table3->dimenticaRiga(id);
        }
        chiudiConEsc(frmGrigliaFatture);
    });
    returnToMainWindow();
    // The cash book of this year and its totals.
    passo(QStringLiteral("the cash book"), QStringLiteral("cash book opened"), [] { Form1->btnAttivitaPrimaNotaClick(); });
    passo(QStringLiteral("the cash book"), QStringLiteral("cash book: totals"), [] { Form5->TotalizzaClick(); });
    Form5->close();
    returnToMainWindow();
    for (const auto &[tipo, p] : peggiori) {
        misura(QStringLiteral("slowest ") + tipo + QStringLiteral(" (ms)"), p.ms, "ms");
        misura(QStringLiteral("most rows read by ") + tipo, double(p.righe), "righe");
        std::printf("  slowest %s: %s\n", qPrintable(tipo), qPrintable(p.dove));
    }
    misura(QStringLiteral("steps"), passi, "passi");
    return riuscito;
}

// The datasets a start-up read beyond the main window's own: none may be (the smoke run fails).
bool onlyMainWindowReads(const StartUp &s)
{
    const QList<db::Query *> own = TForm1::queryDellaFinestra();
    QStringList others;
    for (db::Query *q : form_DB->queries())
        if (q->isActive() && !q->isArmed() && !own.contains(q)) others << q->objectName();
    std::printf("datasets read by the start-up: %llu (the main window's own: %lld)\n", (unsigned long long)s.reads,
                (long long)own.size());
    if (others.isEmpty() && s.reads <= quint64(own.size())) return true;
    std::fprintf(stderr, "the start-up read %llu datasets, more than the main window's %lld: %s\n", (unsigned long long)s.reads,
                 (long long)own.size(), qPrintable(others.join(QStringLiteral(", "))));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    bool dettagli = false, soloAvvio = false, liste = false, giornataArg = false;
    QString archivio;
    for (int i = 1; i < argc; ++i) {
        dettagli = dettagli || std::strcmp(argv[i], "--dettagli") == 0;
        soloAvvio = soloAvvio || std::strcmp(argv[i], "--solo-avvio") == 0;
        liste = liste || std::strcmp(argv[i], "--liste") == 0;
        giornataArg = giornataArg || std::strcmp(argv[i], "--giornata") == 0;
        if (std::strcmp(argv[i], "--archivio") == 0 && i + 1 < argc) archivio = QString::fromLocal8Bit(argv[i + 1]);
    }
    BenchWorkstation ws;
    BenchDialogs dialogs;
    ui::Workstation::setInstance(&ws);
    ui::Dialogs::setInstance(&dialogs);
    int rc = 0;
    // What a mode does on `archivio` (its own start-up among it), its exit code; an exception is
    // told on standard error and fails it. The seams are released either way.
    const auto modo = [&](const std::function<int()> &fai) {
        int esito;
        try {
            esito = fai();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            esito = 1;
        }
        ui::Dialogs::setInstance(nullptr);
        ui::Workstation::setInstance(nullptr);
        return esito;
    };
    // One start-up on `archivio`, then `dopo` with its figures (false: the mode failed).
    const auto avvioSu = [&](const std::function<bool(const StartUp &)> &dopo) {
        QTemporaryDir folder;
        ws.folder = folder.path();
        prepareFolder(folder.path(), archivio);
        const bool riuscito = dopo(startUp());
        DistruggiForms();
        return riuscito ? 0 : 1;
    };
    if (soloAvvio) {
        // One start-up and nothing else, in this process: for counting its instructions
        // (valgrind --tool=callgrind --toggle-collect='*startUp*'). On the archive --archivio names
        // (made empty from the schema first when missing), else on the generated one of --scala.
        return modo([&] {
            if (archivio.isEmpty()) archivio = bench::database(scala);
            if (!QFile::exists(archivio)) {
                // An empty archive, made apart: its creation is not the start-up's.
                db::Connection c;
                if (!c.open(archivio)) throw db::DbError(c.error());
                db::schema::ensureCurrent(c);
            }
            return avvioSu([](const StartUp &s) {
                std::printf("start-up: %.1f ms, of which the forms %.1f ms\n", s.total, s.forms);
                return onlyMainWindowReads(s);
            });
        });
    }
    // A mode measured in fresh processes (--runs), each one start-up on the archive, then `dopo`.
    const auto inProcessiNuovi = [&](const char *titolo, const std::function<bool(const StartUp &)> &dopo) {
        return modo([&] {
            if (archivio.isEmpty()) archivio = bench::database(scala); // made once, before the runs
            const int processi = bench::inProcessiNuovi(argc, argv, runs);
            if (processi >= 0) return processi;
            std::printf("%s on %s\n", titolo, qPrintable(db::indirizzoVisibile(archivio)));
            return avvioSu(dopo);
        });
    };
    if (giornataArg) return inProcessiNuovi("a working day", [](const StartUp &) { return giornata(); });
    if (liste) {
        return inProcessiNuovi("lists", [](const StartUp &s) {
            bench::misura(QStringLiteral("start-up to the ready main window"), s.total, "ms");
            return primaSchermataEChiusura();
        });
    }
    try {
        const QString database = bench::database(scala); // made once, before the runs
        const int processi = bench::inProcessiNuovi(argc, argv, runs);
        if (processi >= 0) {
            ui::Dialogs::setInstance(nullptr);
            ui::Workstation::setInstance(nullptr);
            return processi;
        }
        using bench::misura;
        std::printf("Scale %g (%s)\n", scala, qPrintable(database));
        QTemporaryDir dir;
        ws.folder = dir.path();
        prepareFolder(dir.path(), database);
        misura(QStringLiteral("resident memory before the start-up"), bench::memoryMb("VmRSS"), "MB");
        sqlite3 *raw = bench::openPlain(database);
        const StartUp s = startUp();
        misura(QStringLiteral("start-up to the ready main window"), s.total, "ms");
        misura(QStringLiteral("  of which creating the forms"), s.forms, "ms");
        misura(QStringLiteral("resident memory after the start-up"), bench::memoryMb("VmRSS"), "MB");
        if (!onlyMainWindowReads(s)) rc = 1;
        returnToMainWindow(); // the first return after the start-up
        std::vector<double> returns;
        for (int k = 0; k < 3; ++k) returns.push_back(returnToMainWindow());
        misura(QStringLiteral("return to the main window"), bench::median(returns), "ms");
        openWindows(raw);
        misura(QStringLiteral("resident memory after those windows (peak)"), bench::memoryMb("VmHWM"), "MB");
        if (dettagli) breakdown();
        DistruggiForms();
        sqlite3_close(raw);
        QTemporaryDir fresh;
        ws.folder = fresh.path();
        prepareFolder(fresh.path(), QString());
        const StartUp nuovo = startUp();
        misura(QStringLiteral("start-up, new database (created from the schema)"), nuovo.total, "ms");
        if (!onlyMainWindowReads(nuovo)) rc = 1;
        DistruggiForms();
        if (dialogs.shown) rc = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    ui::Dialogs::setInstance(nullptr);
    ui::Workstation::setInstance(nullptr);
    return rc;
}
