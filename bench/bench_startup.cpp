// Time from creating every registered form of the program to a ready main window (forms
// created, window shown, the whole start-up pass), on the generated database of a scale, median
// of several runs; the resident memory of the process; the datasets the start-up read, which
// must be the main window's own (more is a failure: a count, not a time); a return to the main
// window; the customers' list shown and closed beside plain sqlite3 reading the same rows; the
// invoice list's "Aggiungi" to the editor shown (the first editor, then the next ones; each new
// invoice is deleted again); then where the time goes: each shared query read opened again on
// its own. Last, the start-up on a new database for comparison.
// Usage: bench_startup [--scala X] [--runs N]
#include "BenchData.h"
#include "BenchSeams.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "masterdata/Clienti.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/services/Fatture.h"
#include "widgets/LookupModel.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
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

// A return to the main window: its activation (the default filters) and the events it causes.
double returnToMainWindow()
{
    QElapsedTimer t;
    t.start();
    Form1->FormActivate();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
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

struct Windows {
    double clientiShown = -1;  // the customers' list, from the main window's button
    double clientiClosed = -1; // from closing it to the main window ready again
    double fattureShown = -1;  // the invoice list
    double firstEditor = -1;   // its "Aggiungi" the first time: the first invoice editor
    std::vector<double> aggiungi; // "Aggiungi" after that
    bool clientiReadBefore = false; // the customers' query read whole before its list was opened
    double lookupClienti = -1;      // a customer lookup's first rows: its first page of keys and names
    int lookupRows = 0;
    double lookupUltimo = -1; // then the name of the last customer by name shown (every page read)
    int lookupAll = 0;
};

// The windows a user opens first, after a start-up: the invoice list and its "Aggiungi", then the
// customers' list. What they add is deleted again, so the cached database stays as generated.
Windows openWindows()
{
    Windows w;
    {
        // Alone, before any box on the customers has read them: its narrow rows go with it.
        ui::LookupModel lookup;
        QElapsedTimer t;
        t.start();
        lookup.setQuery(form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
        lookup.leggi();
        w.lookupClienti = t.nsecsElapsed() / 1e6;
        w.lookupRows = lookup.rowCount();
        // A stored key at the end of the list: the pages before it are read to show its name.
        const QVariant ultimo = form_DB->Connessione.scalar(
            QStringLiteral("select top 1 Id from Clienti order by NominativoVisualizzato desc, Id desc"));
        t.restart();
        const int riga = lookup.rowOfKey(ultimo);
        w.lookupUltimo = t.nsecsElapsed() / 1e6;
        w.lookupAll = riga >= 0 ? lookup.rowCount() : -1;
    }
    w.fattureShown = timeToModal([] { Form1->btnFattureClientiClick(); }, frmGrigliaFatture, [&] {
        for (int k = 0; k < 4; ++k) {
            const double ms = timeToModal([] { frmGrigliaFatture->spdInserisciClick(); }, Form7, [] {
                Form7->DatiModificati = false;
                Form7->SalvataggioFallito = false;
                Form7->spdIndietroClick();
            });
            if (k == 0) w.firstEditor = ms;
            else w.aggiungi.push_back(ms);
            const qint64 id = frmGrigliaFatture->ultimaAggiunta();
            if (id <= 0 || ms < 0) {
                w.firstEditor = -1; // no invoice, or no editor: reported after the list is closed
                break;
            }
            try {
                vendite::eliminaFattura(form_DB->Connessione, id);
            } catch (const db::DbError &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                w.firstEditor = -1;
                break;
            }
            form_DB->Table3->dimenticaRiga(id);
        }
        frmGrigliaFatture->close();
    });
    returnToMainWindow();
    // The customers' list after the editor, whose customer lookup must not have read it whole.
    w.clientiReadBefore = !form_DB->Table7->isArmed();
    QElapsedTimer closing;
    w.clientiShown = timeToModal([] { Form1->btnClientiClick(); }, frmClienti, [&] {
        closing.start();
        frmClienti->close();
    });
    w.clientiClosed = closing.nsecsElapsed() / 1e6 + returnToMainWindow();
    if (w.clientiShown < 0 || w.fattureShown < 0 || w.firstEditor < 0)
        throw db::DbError(QStringLiteral("a window did not open"));
    return w;
}

// Plain sqlite3 reading every column of the customers' list's rows, as the list shows them.
double plainCustomers(sqlite3 *raw, const QString &engineSql)
{
    QElapsedTimer t;
    t.start();
    std::vector<std::vector<QVariant>> rows = bench::readPlain(raw, engineSql);
    const double ms = t.nsecsElapsed() / 1e6;
    rows.clear();
    return ms;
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
    BenchWorkstation ws;
    BenchDialogs dialogs;
    ui::Workstation::setInstance(&ws);
    ui::Dialogs::setInstance(&dialogs);
    int rc = 0;
    try {
        const QString database = bench::database(scala);
        QTemporaryDir dir;
        ws.folder = dir.path();
        prepareFolder(dir.path(), database);
        const double rssBefore = bench::memoryMb("VmRSS");
        std::vector<double> totals, forms, returns, lookupClienti, lookupUltimo, clientiShown, clientiClosed, clientiPlain, fattureShown, firstEditor,
            aggiungi;
        double rssAfter = 0, rssWindows = 0;
        sqlite3 *raw = bench::openPlain(database);
        for (int i = 0; i < runs; ++i) {
            const StartUp s = startUp();
            totals.push_back(s.total);
            forms.push_back(s.forms);
            if (i == 0) rssAfter = bench::memoryMb("VmRSS");
            if (!onlyMainWindowReads(s)) rc = 1;
            returnToMainWindow(); // the first return after the start-up
            for (int k = 0; k < 3; ++k) returns.push_back(returnToMainWindow());
            const Windows w = openWindows();
            if (i == 0) rssWindows = bench::memoryMb("VmRSS");
            clientiShown.push_back(w.clientiShown);
            lookupClienti.push_back(w.lookupClienti);
            lookupUltimo.push_back(w.lookupUltimo);
            clientiClosed.push_back(w.clientiClosed);
            fattureShown.push_back(w.fattureShown);
            firstEditor.push_back(w.firstEditor);
            aggiungi.insert(aggiungi.end(), w.aggiungi.begin(), w.aggiungi.end());
            if (w.clientiReadBefore) std::printf("the customers' query was read whole before its list was opened\n");
            clientiPlain.push_back(plainCustomers(raw, form_DB->Connessione.translate(form_DB->Table7->sql())));
            if (i == runs - 1) {
                std::printf("Scale %g (%s), median of %d runs\n", scala, qPrintable(database), runs);
                std::printf("start-up to the ready main window: %8.1f ms (forms created: %.1f ms; fastest %.1f, slowest %.1f)\n",
                            bench::median(totals), bench::median(forms), *std::min_element(totals.begin(), totals.end()),
                            *std::max_element(totals.begin(), totals.end()));
                std::printf("resident memory: %.0f MB before, %.0f MB after the first start-up, peak %.0f MB\n", rssBefore,
                            rssAfter, bench::memoryMb("VmHWM"));
                std::printf("return to the main window: %.2f ms\n", bench::median(returns));
                const double clienti = bench::median(clientiShown) + bench::median(clientiClosed);
                std::printf("customers' list shown %.1f ms and closed %.1f ms: %.1f ms; plain sqlite3 reading its rows %.1f ms "
                            "(ratio %.2f)\n",
                            bench::median(clientiShown), bench::median(clientiClosed), clienti, bench::median(clientiPlain),
                            clienti / bench::median(clientiPlain));
                std::printf("a customer lookup's first rows (%d customers' key and name): %.2f ms\n",
                            w.lookupRows, bench::median(lookupClienti));
                std::printf("then the last customer by name found and shown (%d rows read): %.1f ms\n", w.lookupAll,
                            bench::median(lookupUltimo));
                std::printf("invoice list shown: %.1f ms; \"Aggiungi\" to the editor shown: first %.1f ms, then %.1f ms\n",
                            bench::median(fattureShown), bench::median(firstEditor), bench::median(aggiungi));
                std::printf("resident memory after those windows: %.0f MB, peak %.0f MB\n", rssWindows, bench::memoryMb("VmHWM"));
                breakdown();
            }
            DistruggiForms();
        }
        sqlite3_close(raw);
        QTemporaryDir fresh;
        ws.folder = fresh.path();
        prepareFolder(fresh.path(), QString());
        const StartUp nuovo = startUp();
        std::printf("start-up, new database (created from the schema): %.1f ms\n", nuovo.total);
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
