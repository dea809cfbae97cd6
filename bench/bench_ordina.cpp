// The customers' list as the user works it, through the program's own windows: the program started
// on the generated archive of a scale (or the file or server --archivio names), the list opened by
// the main window's "Clienti" as the main window opens it (modally), then, each a step: "Seleziona
// tutti" from the grid's menu; a click on the titles of "Codice" (an index serves it) and of "Fax"
// (none does), each twice (ascending, descending); Ctrl+Home and Shift+Ctrl+End on the grid (every
// customer selected from the first); "Copia email" (the address window shown, then closed with its
// "Indietro") twice; "Invia Email" (the compose window shown, then closed). For each step: wall
// time, this process's processor time, the resident memory's peak above what it held before
// (VmHWM, reset first) and what it holds 0.4 s after the step (the windows closed, the events
// handled), and the longest stretch of the window's thread without handling its events (an event
// posted again each time it is handled, as the window's events are). Run it offscreen, or on a
// display with the accessibility bridge on (bench/README.md says how): the first line says whether
// the bridge is active. Medians of --runs runs in this process (a list opened anew each run).
// With --titoli, every list the main window opens, through its own button (modal as it opens it):
// each title of its grid clicked twice (ascending, descending) as the mouse gives it to the titles,
// each click's processor and wall time and rows read, then its "Seleziona tutti" where it has one
// (the list sorted by its last title); --occupati N starts N busy loops (`sh -c 'while :; do :;
// done'`) beside it and ends them by their ids when it ends; --sql prints the statements each click
// sends; --lista NAME does that list alone. Each line is the slowest of --runs runs (1 by default).
// Usage: bench_ordina [--scala X] [--runs N] [--archivio PATH-OR-ADDRESS]
//                     [--titoli [--occupati N] [--sql] [--lista NAME]]
#include "BenchData.h"
#include "BenchSeams.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "mail/Email.h"
#include "masterdata/Clienti.h"
#include "widgets/AttesaVisibile.h"
#include "widgets/DBGrid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Figure {
    std::vector<double> wall, cpu, picco, dopo, tratto, chiavi;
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

// The events of `ms` milliseconds handled, as a user's pause between two actions.
void pausa(int ms)
{
    QEventLoop attesa;
    QTimer::singleShot(ms, &attesa, &QEventLoop::quit);
    attesa.exec();
}

void prepareFolder(const QString &folder, const QString &archivio)
{
    QDir(folder).mkpath(QStringLiteral("aiuto"));
    QFile(QDir(folder).filePath(QStringLiteral("aiuto/index.html"))).open(QIODevice::WriteOnly);
    QFile f(QDir(folder).filePath(QStringLiteral("percorso.txt")));
    f.open(QIODevice::WriteOnly);
    f.write(archivio.toUtf8() + '\n');
}

// `apri` shows the modal window `finestra`; once it is up with its events handled, `dentro` runs
// in it and closes it. False when it never came up.
bool finestraModale(const std::function<void()> &apri, QWidget *finestra, const std::function<void()> &dentro)
{
    bool vista = false;
    QTimer guarda;
    guarda.setInterval(0);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != finestra || !finestra->isVisible()) return;
        guarda.stop();
        QCoreApplication::processEvents();
        vista = true;
        dentro();
    });
    guarda.start();
    apri();
    guarda.stop();
    return vista;
}

// A click on a column's title, as the mouse gives it to the titles.
void clicTitolo(ui::DBGrid *g, const QString &campo)
{
    int col = -1;
    for (int i = 0; i < g->queryModel()->columnCount(); ++i)
        if (g->queryModel()->fieldNameAt(i).compare(campo, Qt::CaseInsensitive) == 0) col = i;
    if (col < 0) throw db::DbError(QStringLiteral("no column %1 in the list").arg(campo));
    QHeaderView *h = g->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &e);
    }
}

void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m)
{
    QKeyEvent premuto(QEvent::KeyPress, k, m), rilasciato(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(w, &premuto);
    QApplication::sendEvent(w, &rilasciato);
}

// The lists the main window opens, each by its own button, and the form that shows it.
struct ListaDelMenu {
    const char *nome;
    const char *form;
    std::function<void()> apri;
};

std::vector<ListaDelMenu> listeDelMenu()
{
    return {
        {"customers", "frmClienti", [] { Form1->btnClientiClick(); }},
        {"suppliers", "Fornitori", [] { Form1->btnFornitoriClick(); }},
        {"invoices", "frmGrigliaFatture", [] { Form1->btnFattureClientiClick(); }},
        {"credit notes", "frmGrigliaNoteCredito", [] { Form1->btnNoteCreditoClientiClick(); }},
        {"quotes", "frmGrigliaPreventivi", [] { Form1->btnPreventiviClick(); }},
        {"purchases", "frmGrigliaCarico", [] { Form1->btnFattureFornitoriClick(); }},
        {"supplier credit notes", "frmGrigliaNoteCreditoFornitori", [] { Form1->btnNoteCreditoFornitoriClick(); }},
        {"cash book", "Form5", [] { Form1->btnAttivitaPrimaNotaClick(); }},
        {"customers' due dates", "frmScadenziario", [] { Form1->btnScadenziarioScadenzeClientiClick(); }},
        {"customers' payments", "frmScadenziario", [] { Form1->btnScadenziarioPagamentiClientiClick(); }},
        {"suppliers' due dates", "frmScadenziario", [] { Form1->btnScadenziarioScadenzeFornitoriClick(); }},
        {"suppliers' payments", "frmScadenziario", [] { Form1->btnScadenziarioPagamentiFornitoriClick(); }},
        {"calendar", "frmGrigliaCalendario", [] { Form1->BitBtn3Click(); }},
        {"seizures", "frmGrigliaSequestri", [] { Form1->btnSequestriClick(); }},
        {"staff", "frmGrigliaPersonale", [] { Form1->btnPersonaleClick(); }},
        {"vehicles", "frmVetture", [] { Form1->btnVettureClick(); }},
        {"price list", "Form2", [] { Form1->btnTariffeClick(); }},
        {"towns", "frmGrigliaComuni", [] { Form1->btnComuniClick(); }},
        {"provinces", "frmGrigliaProvince", [] { Form1->btnProvinceClick(); }},
        {"VAT rates", "frmGrigliaIva", [] { Form1->btnIvaClick(); }},
        {"fuels", "frmGrigliaCarburanti", [] { Form1->btnCarburantiClick(); }},
        {"tanks", "frmGrigliaCisterne", [] { Form1->btnCisterneClick(); }},
        {"refuelling points", "frmGrigliaRifornimenti", [] { Form1->btnRifornimentiClick(); }},
        {"notice texts", "frmGrigliaAvvisi", [] { Form1->btnArchivioAvvisiClick(); }},
        {"e-invoice errors", "frmGrigliaErroriFatturazioneElettronica", [] { Form1->btnErroriFatturaElettronicaClick(); }},
        {"banks", "frmGrigliaBanche", [] { Form1->btnBancheClick(); }},
        {"payment methods", "frmModPagam", [] { Form1->btnModalitaPagamentoClick(); }},
        {"colours", "frmGrigliaColori", [] { Form1->btnColoriClick(); }},
        {"seizing bodies", "frmGrigliaEntiSequestratori", [] { Form1->BitBtn5Click(); }},
        {"makes", "frmModelli", [] { Form1->btnMarcheClick(); }},
        {"departments", "frmReparti", [] { Form1->btnRepartiClick(); }},
        {"units", "frmGrigliaUnitaMisura", [] { Form1->btnUnitaMisuraClick(); }},
    };
}

// Esc to the window as the keyboard gives it (to its focus), then closed if it is still up.
void chiudi(QWidget *finestra)
{
    QWidget *destinatario = QApplication::focusWidget() && finestra->isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()
                                : finestra;
    tasto(destinatario, Qt::Key_Escape, Qt::NoModifier);
    if (finestra->isVisible()) finestra->close();
    QCoreApplication::processEvents();
}

// `apri` shows `finestra`, modal or not as the main window shows it; `dentro` runs in it once it is
// up, then it is closed. False when it never came up.
bool nellaFinestra(const std::function<void()> &apri, QWidget *finestra, const std::function<void()> &dentro)
{
    const auto eChiudi = [&] {
        dentro();
        chiudi(finestra);
    };
    bool vista = finestraModale(apri, finestra, eChiudi);
    // A window the main window shows without making it modal is up once `apri` returns.
    if (!vista && finestra->isVisible()) {
        QCoreApplication::processEvents();
        vista = true;
        eChiudi();
    }
    QCoreApplication::processEvents();
    return vista;
}

// A click on the title of the grid's column `col` (scrolled into view first), as the mouse gives
// it. False when the title cannot be reached.
bool clicColonna(ui::DBGrid *g, int col)
{
    QHeaderView *h = g->horizontalHeader();
    const auto inVista = [&] {
        const int x = h->sectionViewportPosition(col);
        return x >= 0 && x + std::min(h->sectionSize(col), 20) <= h->viewport()->width();
    };
    if (!inVista()) {
        g->horizontalScrollBar()->setValue(g->horizontalScrollMode() == QAbstractItemView::ScrollPerItem ? h->visualIndex(col)
                                                                                                        : h->sectionPosition(col));
        QCoreApplication::processEvents();
    }
    const QPoint p(h->sectionViewportPosition(col) + std::min(h->sectionSize(col) / 2, 10), h->height() / 2);
    if (h->logicalIndexAt(p) != col) return false;
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &e);
    }
    return true;
}

// Busy loops beside the benchmark, each a process of its own, ended by its id.
class Occupati {
public:
    explicit Occupati(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (!p->waitForStarted()) throw db::DbError(QStringLiteral("a busy loop did not start"));
            m_processi.push_back(std::move(p));
        }
    }
    ~Occupati()
    {
        for (auto &p : m_processi) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processi;
};

// Every title of every list the main window opens, clicked twice; then "Seleziona tutti".
bool titoli(int runs, bool istruzioni, const QString &soloLista)
{
    struct Clic {
        double cpu = 0, wall = 0, righe = 0;
    };
    struct Titolo {
        QString lista, titolo, campo;
        Clic su, giu;
    };
    std::vector<Titolo> tutti;
    std::map<QString, Clic> seleziona;
    bool riuscito = true;
    const auto misuraClic = [istruzioni](Clic &c, const std::function<void()> &fai) {
        QCoreApplication::processEvents();
        const auto prima = db::osservaIstruzioni([istruzioni](const QString &sql, const QVariantList &) {
            if (istruzioni) std::printf("    %s\n", qPrintable(sql.simplified()));
        });
        const double cpu = bench::cpuMs();
        const quint64 righe = db::Query::righeLetteInTutto();
        QElapsedTimer t;
        t.start();
        fai();
        QCoreApplication::processEvents();
        db::osservaIstruzioni(prima);
        c.wall = std::max(c.wall, t.nsecsElapsed() / 1e6);
        c.cpu = std::max(c.cpu, bench::cpuMs() - cpu);
        c.righe = std::max(c.righe, double(db::Query::righeLetteInTutto() - righe));
    };
    for (int run = 0; run < runs; ++run) {
        size_t prossimo = 0;
        for (const ListaDelMenu &l : listeDelMenu()) {
            if (!soloLista.isEmpty() && soloLista != QString::fromUtf8(l.nome)) continue;
            auto *finestra = qobject_cast<forms::ListForm *>(forms::creata(l.form));
            if (!finestra) {
                std::fprintf(stderr, "%s: no list %s\n", l.nome, l.form);
                riuscito = false;
                continue;
            }
            const bool vista = nellaFinestra(l.apri, finestra, [&] {
                ui::DBGrid *g = finestra->DBGrid1;
                QHeaderView *h = g->horizontalHeader();
                for (int v = 0; v < h->count(); ++v) {
                    const int col = h->logicalIndex(v);
                    if (h->isSectionHidden(col) || h->sectionSize(col) <= 0) continue;
                    if (run == 0) {
                        Titolo t;
                        t.lista = QString::fromUtf8(l.nome);
                        t.titolo = g->model()->headerData(col, Qt::Horizontal).toString();
                        t.campo = g->queryModel()->fieldNameAt(col);
                        tutti.push_back(t);
                    }
                    Titolo &t = tutti[prossimo++];
                    for (Clic *c : {&t.su, &t.giu}) {
                        bool cliccato = true;
                        misuraClic(*c, [&] { cliccato = clicColonna(g, col); });
                        if (!cliccato) {
                            std::fprintf(stderr, "%s: the title \"%s\" cannot be clicked\n", l.nome, qPrintable(t.titolo));
                            riuscito = false;
                        }
                    }
                }
                if (finestra->SelezionaTutti1 && finestra->SelezionaTutti1->isEnabled())
                    misuraClic(seleziona[QString::fromUtf8(l.nome)], [&] { finestra->SelezionaTutti1->trigger(); });
            });
            if (!vista) {
                std::fprintf(stderr, "%s: the list did not open\n", l.nome);
                riuscito = false;
            }
        }
    }
    const Titolo *peggiore = nullptr;
    int oltre = 0;
    for (const Titolo &t : tutti) {
        std::printf("%-22s %-28s cpu %7.1f / %7.1f ms  wall %7.1f / %7.1f ms  rows %7.0f / %7.0f\n", qPrintable(t.lista),
                    qPrintable(QStringLiteral("\"%1\" (%2)").arg(t.titolo, t.campo)), t.su.cpu, t.giu.cpu, t.su.wall, t.giu.wall,
                    t.su.righe, t.giu.righe);
        const double cpu = std::max(t.su.cpu, t.giu.cpu);
        if (cpu > 300) ++oltre;
        if (!peggiore || cpu > std::max(peggiore->su.cpu, peggiore->giu.cpu)) peggiore = &t;
    }
    for (const auto &[lista, c] : seleziona)
        std::printf("%-22s \"Seleziona tutti\"             cpu %7.1f ms  wall %7.1f ms  rows %7.0f\n", qPrintable(lista), c.cpu, c.wall, c.righe);
    if (peggiore)
        std::printf("titles %zu, over 300 ms of processor %d; slowest: %s \"%s\" %.1f ms\n", tutti.size(), oltre, qPrintable(peggiore->lista),
                    qPrintable(peggiore->titolo), std::max(peggiore->su.cpu, peggiore->giu.cpu));
    return riuscito;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    bool tuttiITitoli = false;
    for (int i = 1; i < argc; ++i) tuttiITitoli = tuttiITitoli || std::strcmp(argv[i], "--titoli") == 0;
    const int runs = bench::runsArg(argc, argv, tuttiITitoli ? 1 : 3);
    const int occupati = bench::testoArg(argc, argv, "--occupati").toInt();
    QString archivio = bench::testoArg(argc, argv, "--archivio");
    BenchWorkstation ws;
    BenchDialogs dialogs;
    ui::Workstation::setInstance(&ws);
    ui::Dialogs::setInstance(&dialogs);
    int rc = 0;
    try {
        if (archivio.isEmpty()) archivio = bench::database(scala);
        QTemporaryDir cartella;
        ws.folder = cartella.path();
        prepareFolder(cartella.path(), archivio);
        // As the program starts (PellaApplication): its waits on the window, the forms, the main window.
        ui::installaAttesaVisibile();
        AvvioCompletato = false;
        CreaForms();
        Form1->terminaApplicazione = [] {};
        Form1->show();
        Form1->FormActivate();
        QCoreApplication::processEvents();
        if (!AvvioCompletato) throw db::DbError(QStringLiteral("the start-up did not complete"));
        std::printf("archive %s, accessibility %s, platform %s\n", qPrintable(db::indirizzoVisibile(archivio)),
                    QAccessible::isActive() ? "active" : "off", qPrintable(QGuiApplication::platformName()));
        if (tuttiITitoli) {
            const Occupati accanto(occupati);
            std::printf("busy loops beside: %d\n", occupati);
            bool istruzioni = false;
            for (int i = 1; i < argc; ++i) istruzioni = istruzioni || std::strcmp(argv[i], "--sql") == 0;
            if (!titoli(runs, istruzioni, bench::testoArg(argc, argv, "--lista"))) rc = 1;
            DistruggiForms();
            ui::Dialogs::setInstance(nullptr);
            ui::Workstation::setInstance(nullptr);
            return rc;
        }

        std::vector<QString> ordine;
        std::map<QString, Figure> figure;
        Polso polso;
        bool riuscito = true;
        const auto passo = [&](const QString &nome, const std::function<void()> &fai) {
            if (!figure.count(nome)) ordine.push_back(nome);
            QCoreApplication::processEvents();
            malloc_trim(0); // what was freed given back: the memory now is what is held
            const double residente = bench::memoryMb("VmRSS");
            azzeraPicco();
            const double cpu = bench::cpuMs();
            const quint64 chiavi = db::Query::chiaviLetteInTutto();
            QElapsedTimer t;
            t.start();
            polso.avvia();
            try {
                fai();
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(nome), e.what());
                riuscito = false;
            }
            const double tratto = polso.ferma();
            QCoreApplication::processEvents();
            Figure &f = figure[nome];
            f.wall.push_back(t.nsecsElapsed() / 1e6);
            f.cpu.push_back(bench::cpuMs() - cpu);
            f.tratto.push_back(tratto);
            f.chiavi.push_back(double(db::Query::chiaviLetteInTutto() - chiavi));
            f.picco.push_back(bench::memoryMb("VmHWM") - residente);
            pausa(400);
            f.dopo.push_back(bench::memoryMb("VmRSS") - residente);
        };
        for (int run = 0; run < runs; ++run) {
            const bool aperta = finestraModale([] { Form1->btnClientiClick(); }, frmClienti, [&] {
                ui::DBGrid *g = frmClienti->DBGrid1;
                passo(QStringLiteral("\"Seleziona tutti\" (the grid's menu)"), [] { frmClienti->SelezionaTutti1->trigger(); });
                passo(QStringLiteral("title \"Codice\" (indexed), ascending"), [g] { clicTitolo(g, QStringLiteral("Codice")); });
                passo(QStringLiteral("title \"Codice\" again, descending"), [g] { clicTitolo(g, QStringLiteral("Codice")); });
                passo(QStringLiteral("title \"Fax\" (no index), ascending"), [g] { clicTitolo(g, QStringLiteral("Fax")); });
                passo(QStringLiteral("title \"Fax\" again, descending"), [g] { clicTitolo(g, QStringLiteral("Fax")); });
                passo(QStringLiteral("\"Seleziona tutti\" after a sort"), [] { frmClienti->SelezionaTutti1->trigger(); });
                passo(QStringLiteral("Ctrl+Home, Shift+Ctrl+End"), [g] {
                    tasto(g, Qt::Key_Home, Qt::ControlModifier);
                    tasto(g, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
                });
                for (int volta = 0; volta < 2; ++volta) {
                    passo(volta == 0 ? QStringLiteral("\"Copia email\", the window closed") : QStringLiteral("\"Copia email\" again"), [&] {
                        const bool vista = finestraModale([] { frmClienti->spdCopyEmail->click(); }, frmIndirizziEmail, [] {
                            frmIndirizziEmail->spdIndietro->click();
                        });
                        if (!vista) throw db::DbError(QStringLiteral("the address window did not open"));
                    });
                }
                int destinatari = 0;
                passo(QStringLiteral("\"Invia Email\", the window closed"), [&] {
                    const bool vista = finestraModale([] { frmClienti->spdEmail->click(); }, frmEmail, [&] {
                        destinatari = frmEmail->txtDestinatario->count();
                        frmEmail->spdIndietro->click();
                    });
                    if (!vista) throw db::DbError(QStringLiteral("the compose window did not open"));
                });
                if (run == 0) std::printf("addresses: %d\n", destinatari);
                // The sorts again once the e-mail windows have come and gone.
                passo(QStringLiteral("title \"Codice\" after the e-mails"), [g] { clicTitolo(g, QStringLiteral("Codice")); });
                passo(QStringLiteral("title \"Fax\" after the e-mails"), [g] { clicTitolo(g, QStringLiteral("Fax")); });
                frmClienti->spdIndietro->click();
            });
            if (!aperta) throw db::DbError(QStringLiteral("the customers' list did not open"));
            pausa(400);
        }
        for (const QString &nome : ordine) {
            const Figure &f = figure[nome];
            std::printf("%-40s wall %8.1f ms  cpu %8.1f ms  peak +%6.1f MB  after %+6.1f MB  stretch %7.1f ms  keys %8.0f\n",
                        qPrintable(nome), bench::median(f.wall), bench::median(f.cpu), bench::median(f.picco), bench::median(f.dopo),
                        bench::median(f.tratto), bench::median(f.chiavi));
        }
        std::printf("resident memory at the end %.1f MB\n", bench::memoryMb("VmRSS"));
        if (!riuscito) rc = 1;
        DistruggiForms();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    ui::Dialogs::setInstance(nullptr);
    ui::Workstation::setInstance(nullptr);
    return rc;
}
