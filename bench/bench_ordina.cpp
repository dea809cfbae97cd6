// The customers' list's title-click sort and "Seleziona tutti" on a list read by pages, on the
// generated archive of a scale and, with --server, on a server database holding the same archive
// (read only): the list opened (its first page), a click on the city's title, a second click
// (descending), a click on the name's title (descending), on the code's and on the mobile
// phone's and on the fax's (no index), with the next page a scroll reads after some, Ctrl+End
// and the first row again (Ctrl+Home) after a sort; "Seleziona tutti" on the grid, then what an
// action on the selection reads (the selected ids); the sales invoices' list sorted by the
// sending number (no index), Ctrl+End, Ctrl+Home; and, for comparison, the sort as it was
// before, every row read and sorted in memory. Wall time, this process's processor time, the
// rows read and the keys a sort read to order them, median of --runs runs, each on a list opened
// anew. Then "Copia email" on every customer after "Seleziona tutti": the addresses read (the
// rows and values the engine stepped to), the memory at its peak above the resident memory before
// it (VmHWM, reset first), and the text box the addresses are shown in filled. With the program's
// wait on the window installed, every step also gives the longest stretch of the thread without
// handling its events (a posted event re-posted each time it is handled, as the window's events).
// Usage: bench_ordina [--scala X] [--runs N] [--server "host=... dbname=..."] [--senza-prima]
#include "BenchData.h"
#include "DueMotori.h"

#include "data/SharedQueries.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "mail/Email.h"
#include "widgets/AttesaVisibile.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTextEdit>
#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::cpuMs;

struct Figure {
    std::vector<double> wall, cpu, righe, chiavi, tratto, lette, valori, picco;
};

// The longest time between two of its events handled: an event posted again each time the thread
// handles it, so that it is handled whenever the thread handles its events.
class Polso : public QObject {
public:
    void avvia()
    {
        m_massimo = 0;
        m_attivo = true;
        m_da.start();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    // The longest stretch since avvia(), in ms; the last one up to now counted too.
    double ferma()
    {
        m_massimo = std::max(m_massimo, m_da.nsecsElapsed() / 1e6);
        m_attivo = false;
        QCoreApplication::removePostedEvents(this);
        return m_massimo;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (!m_attivo) return true;
        m_massimo = std::max(m_massimo, m_da.nsecsElapsed() / 1e6);
        m_da.start();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    QElapsedTimer m_da;
    double m_massimo = 0;
    bool m_attivo = false;
};

// The resident memory's peak set back to the memory now (Linux: "5" to clear_refs).
void azzeraPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QString sqlCondivisa(const char *nome)
{
    for (const data::SharedQueryDef &d : data::sharedQueryDefs())
        if (qstrcmp(d.name, nome) == 0) return QString::fromUtf8(d.sql);
    throw db::DbError(QStringLiteral("no shared query %1").arg(QLatin1String(nome)));
}

void misura(const char *motore, db::Connection &conn, int runs, bool prima)
{
    std::vector<QString> ordine;
    std::map<QString, Figure> figure;
    Polso polso;
    const auto passo = [&](const QString &nome, const std::function<void()> &fai) {
        if (!figure.count(nome)) ordine.push_back(nome);
        QCoreApplication::processEvents();
        const quint64 righe = db::Query::righeLetteInTutto();
        const quint64 chiavi = db::Query::chiaviLetteInTutto();
        const db::LettoDalMotore letto = db::lettoDalMotore();
        malloc_trim(0); // what was freed given back: the memory now is what is held
        const double residente = bench::memoryMb("VmRSS");
        azzeraPicco();
        const double cpu = cpuMs();
        QElapsedTimer t;
        t.start();
        polso.avvia();
        fai();
        const double tratto = polso.ferma();
        QCoreApplication::processEvents();
        Figure &f = figure[nome];
        f.wall.push_back(t.nsecsElapsed() / 1e6);
        f.cpu.push_back(cpuMs() - cpu);
        f.righe.push_back(double(db::Query::righeLetteInTutto() - righe));
        f.chiavi.push_back(double(db::Query::chiaviLetteInTutto() - chiavi));
        f.tratto.push_back(tratto);
        f.lette.push_back(double(db::lettoDalMotore().righe - letto.righe));
        f.valori.push_back(double(db::lettoDalMotore().valori - letto.valori));
        f.picco.push_back(bench::memoryMb("VmHWM") - residente);
    };
    const QString sql = sqlCondivisa("Table7");
    for (int run = 0; run < runs; ++run) {
        db::Query q(&conn);
        q.setLetturaAPagine(true);
        q.setSql(sql);
        db::DataSource sorgente(&q);
        ui::DBGrid griglia;
        griglia.setMultiSelect(true);
        griglia.resize(1200, 800);
        griglia.setDataSource(&sorgente);
        griglia.show();
        passo(QStringLiteral("list opened (first page)"), [&] { q.open(); });
        passo(QStringLiteral("sort: city (ascending)"), [&] { q.setSort(QStringLiteral("Citta ASC")); });
        passo(QStringLiteral("  next page scrolled to"), [&] { q.leggiAltreRighe(); });
        passo(QStringLiteral("sort: city again (descending)"), [&] { q.setSort(QStringLiteral("Citta DESC")); });
        passo(QStringLiteral("sort: name (descending)"), [&] { q.setSort(QStringLiteral("NominativoVisualizzato DESC")); });
        passo(QStringLiteral("  next page scrolled to "), [&] { q.leggiAltreRighe(); });
        passo(QStringLiteral("sort: code (ascending)"), [&] { q.setSort(QStringLiteral("Codice ASC")); });
        passo(QStringLiteral("sort: mobile phone (no index)"), [&] { q.setSort(QStringLiteral("Cellulare ASC")); });
        passo(QStringLiteral("  next page scrolled to  "), [&] { q.leggiAltreRighe(); });
        passo(QStringLiteral("sort: fax (no index)"), [&] { q.setSort(QStringLiteral("Fax ASC")); });
        passo(QStringLiteral("  Ctrl+End"), [&] { q.leggiUltime(); });
        passo(QStringLiteral("  Ctrl+Home"), [&] { q.first(); });
        passo(QStringLiteral("sort cleared"), [&] { q.setSort(QString()); });
        passo(QStringLiteral("\"Seleziona tutti\" (the grid's)"), [&] { griglia.selectAll(); });
        int scelti = 0;
        passo(QStringLiteral("  the selection's ids (an action on it)"), [&] { scelti = int(q.selectedIds(QStringLiteral("Id")).size()); });
        if (scelti != q.recordCount()) throw db::DbError(QStringLiteral("selected %1 of %2").arg(scelti).arg(q.recordCount()));
        // "Copia email" as the customers' list does it: the addresses of the selection, then shown.
        q.close();
        q.open();
        passo(QStringLiteral("\"Seleziona tutti\" again"), [&] { griglia.selectAll(); });
        QStringList indirizzi;
        passo(QStringLiteral("\"Copia email\": the addresses read"), [&] {
            q.perValoriSelezionati(QStringLiteral("EMail"), [&](const QVariant &e) {
                const QString a = e.toString().trimmed();
                if (!a.isEmpty()) indirizzi << a;
            });
        });
        if (indirizzi.isEmpty()) throw db::DbError(QStringLiteral("no address copied"));
        {
            // The window "Copia email" opens, its box filled a part at a time; and, for comparison,
            // as it was filled before, all at once.
            TfrmIndirizziEmail finestra;
            frmIndirizziEmail = &finestra;
            passo(QStringLiteral("  the addresses put in the window (%1)").arg(indirizzi.size()),
                  [&] { posta::preparaIndirizzi(indirizzi); });
            frmIndirizziEmail = nullptr;
            QTextEdit testo;
            passo(QStringLiteral("  before: a box filled at once"), [&] {
                QStringList righe;
                for (const QString &a : indirizzi) righe << a + QStringLiteral(", ");
                testo.setPlainText(righe.join(QLatin1Char('\n')));
            });
        }
        if (prima) {
            // As before: every row read, then sorted in memory.
            q.close();
            q.open();
            passo(QStringLiteral("before: sort by city, every row read"), [&] {
                q.leggiTutte();
                q.setSort(QStringLiteral("Citta ASC"));
            });
        }
    }
    for (const QString &nome : ordine) {
        const Figure &f = figure[nome];
        std::printf("%-11s %-44s %9.1f ms  cpu %9.1f ms  rows read %9.0f  keys read %9.0f  stretch %7.1f ms  engine rows %9.0f "
                    "values %9.0f  peak +%6.1f MB\n",
                    motore, qPrintable(nome), bench::median(f.wall), bench::median(f.cpu), bench::median(f.righe),
                    bench::median(f.chiavi), bench::median(f.tratto), bench::median(f.lette), bench::median(f.valori),
                    bench::median(f.picco));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's waits on the window: the busy pointer, the note, the events handled meanwhile.
    ui::installaAttesaVisibile();
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    const QString server = bench::testoArg(argc, argv, "--server");
    bool prima = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--senza-prima") == 0) prima = false;
    try {
        db::Connection conn;
        const char *motore = bench::apriArchivio(conn, scala, server);
        misura(motore, conn, runs, prima);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
