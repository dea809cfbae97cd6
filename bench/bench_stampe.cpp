// Every report code of the print catalogue printed to PDF on the generated archive as the print
// dispatcher does in export mode: the catalogue's request for the code (`stampe::prepara`) written
// as this workstation's TempStampa row (`stampe::scriviRichiesta`), then the report program
// `stampa` beside this one started on the archive and waited for. The records a code prints
// (an invoice, a customer, a vehicle ...) are the archive's busiest; the customers' and suppliers'
// statements take every customer and supplier; the balance and the account statement are built
// for last year first. Each code has a time limit: one that exceeds it is stopped and reported as
// such. Printed slowest first: seconds, pages, rows of the main query and seconds per thousand
// pages, and the peak memory of `stampa` (its resident high-water mark). The archive is the
// generated file of the scale, or --archivio (a file or a server address). With --rapporto, each
// code is printed also on a tenth of its main query's rows (the same request, its query cut with
// LIMIT) and the ratio of the two peaks is printed: memory that follows a page, not the report's
// length, stays near 1. With --piani, nothing is printed: the engine's plan of every query.
// On the server the main query's plan is given also as the preview's cursor is planned.
// --programma runs another build of `stampa`, --cartella keeps the PDFs there (to compare two).
// --anteprima opens each code's preview instead (offscreen), as a user asking to see it: the
// preview is taken as shown when its window appears (a module loaded into `stampa` says so,
// AnteprimaMostrata.cpp), and the program is then ended; its seconds are those until shown (the
// first page, the rest may still be laid out), its pages not counted. --confronta prints nothing:
// for each code whose preview reads its rows as they come, its pages laid out that way against
// those of a whole read, every item of every page compared (in this process). --primapagina
// prints nothing either: for each such code, that preview laid out in this process up to its first
// page (with --tutte, to its last), timed, reading only (a server database of others can be
// measured); --intera does the same reading every row first, as the preview did before.
// --accanto prints, for each code whose preview reads its rows as they come, its export (`stampa`,
// as above) beside its whole preview laid out in this process, one after the other: seconds,
// processor seconds of each (the export's those of its process) and their ratio; --altro PATH
// runs the export of another build of `stampa` too, right after (two builds in the same minutes).
// --freddo starts each report program on an archive the machine's cache holds nothing of, as a
// user meets it the first time after a copy or a start: the file's pages are dropped from the
// system's cache just before (this process's reads for the busiest records included); on the
// server `--riavvio CMD` (a shell command that restarts the cluster and drops its files' pages,
// `bench/server-freddo.sh`) is run instead.
// Usage: bench_stampe [--scala X] [--limite S] [--codici 9,13] [--archivio PATH] [--rapporto] [--piani]
//                     [--programma PATH] [--cartella DIR] [--anteprima] [--confronta] [--primapagina [--tutte] [--intera]]
//                     [--accanto [--altro PATH]] [--freddo [--riavvio CMD]]
#include "BenchData.h"

#include "accounting/services/Bilancio.h"
#include "core/Workstation.h"
#include "data/services/Stampe.h"
#include "db/AccessSql.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "Flusso.h"
#include "Layout.h"
#include "Request.h"

#include <QApplication>
#include <QElapsedTimer>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDataStream>
#include <QPrinter>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

QString argomento(int argc, char **argv, const char *nome)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], nome) == 0) return QString::fromLocal8Bit(argv[i + 1]);
    return QString();
}

bool opzione(int argc, char **argv, const char *nome)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], nome) == 0) return true;
    return false;
}

std::optional<qint64> chiave(db::Connection &c, const QString &sql)
{
    const QVariant v = c.scalar(sql);
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// The name the report program reads its request by (its own rule for a nameless computer).
QString postazione()
{
    const QString nome = core::Workstation::instance().computerName();
    return nome.isEmpty() ? QStringLiteral("SenzaNome") : nome;
}

// Pages of a PDF as Qt writes it: one page object each, no object streams.
int pagine(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    const QString testo = QString::fromLatin1(f.readAll());
    int n = 0;
    for (auto it = pagina.globalMatch(testo); it.hasNext(); it.next()) ++n;
    return n;
}

// The load average of the last minute, as /proc says it.
QString carico()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 0) : QString();
}

struct Esito {
    int codice = 0;
    QString report;
    double secondi = 0;
    int pagine = 0;
    qint64 righe = -1;  // of the main query; -1 when not counted
    qint64 piccoMb = 0; // the process's peak resident memory
    int pagineDecimo = 0;
    qint64 piccoDecimoMb = 0; // the same on a tenth of the rows; 0 when not run
    QString stato;      // empty when the PDF was written
};

// The peak resident memory of a running process so far (VmHWM), in MB; 0 when unknown.
qint64 piccoMb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

// The processor seconds (user and system) a running process has used so far; 0 when unknown.
double processoreDi(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The fields after the command's name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> campi = f.readAll().split(')').last().trimmed().split(' ');
    if (campi.size() < 13) return 0;
    return double(campi[11].toLongLong() + campi[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// What a running process has had read from the storage so far (not from the system's cache), in
// MB; -1 when unknown.
double lettiDalDisco(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/io").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("read_bytes:")) return double(l.mid(11).trimmed().toLongLong()) / (1024.0 * 1024.0);
    return -1;
}

// Processor seconds (user, system) of the children of this process ended and waited for.
std::pair<double, double> processoreDeiFigli()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return {double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6, double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6};
}

// The archive as the machine holds none of it: the file's pages (its journal's too) written back and
// dropped from the system's cache; on the server the restart command run. False when it could
// not be done.
bool raffredda(const QString &archivio, const QString &riavvio)
{
    if (db::isServerAddress(archivio)) {
        if (riavvio.isEmpty()) return false;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), riavvio});
        return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    const auto lascia = [](const QString &nome) {
        const int fd = ::open(QFile::encodeName(nome).constData(), O_RDONLY);
        if (fd < 0) return false;
        const bool fatto = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        return fatto;
    };
    const QString giornale = archivio + QStringLiteral("-wal");
    return lascia(archivio) && (!QFile::exists(giornale) || lascia(giornale));
}

struct Corsa {
    double processore = 0; // of the program when its preview was shown; of the whole export
    double utente = 0, sistema = 0; // of the whole export
    double secondi = 0;
    qint64 piccoMb = 0;
    double lettiMb = -1; // read from the storage until the preview was shown
    QString stato; // empty when the file was written (the preview shown)
};

// Starts `stampa` on the archive for the request written and waits for it, reading its peak
// memory until it ends (the high-water mark only grows: the last reading is the peak but for
// the last tenth of a second).
Corsa esegui(const QString &programma, const QString &archivio, const QString &file, int limite, bool anteprima = false,
             const std::function<bool()> &freddo = {})
{
    Corsa r;
    if (freddo && !freddo()) {
        r.stato = QStringLiteral("archivio non raffreddato");
        return r;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program opens a preview only with a screen: a display named, the windows still offscreen.
    if (anteprima) {
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BENCH_ANTEPRIMA_MOSTRATA));
    }
    p.setProcessEnvironment(env);
    // A preview's messages are read: an error box waits as a preview does.
    if (!anteprima) {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
    }
    QElapsedTimer t;
    t.start();
    const auto figli0 = processoreDeiFigli();
    p.start(programma, {archivio});
    if (!p.waitForStarted()) throw db::DbError(QStringLiteral("%1 non si avvia").arg(programma));
    const qint64 pid = p.processId();
    bool finito = false, mostrata = false;
    while (!(finito = p.waitForFinished(anteprima ? 10 : 100)) && t.elapsed() < qint64(limite) * 1000) {
        r.piccoMb = std::max(r.piccoMb, piccoMb(pid));
        if (!anteprima || !p.readAllStandardOutput().contains("anteprima mostrata")) continue;
        mostrata = true;
        r.secondi = t.nsecsElapsed() / 1e9;
        r.processore = processoreDi(pid);
        r.lettiMb = lettiDalDisco(pid);
        break;
    }
    if (anteprima) {
        if (!finito) {
            p.kill();
            p.waitForFinished();
        }
        const QString errori = QString::fromUtf8(p.readAllStandardError());
        if (!mostrata) {
            r.secondi = t.nsecsElapsed() / 1e9;
            r.stato = finito ? QStringLiteral("anteprima non mostrata (uscita %1) %2").arg(p.exitCode()).arg(errori.trimmed())
                             : QStringLiteral("oltre il limite di %1 s").arg(limite);
        } else if (errori.contains(QStringLiteral("stampa: "))) {
            r.stato = QStringLiteral("stampa fallita: %1").arg(errori.section(QStringLiteral("stampa: "), 1, 1).trimmed());
        }
        return r;
    }
    r.secondi = t.nsecsElapsed() / 1e9;
    if (finito) {
        const auto figli = processoreDeiFigli();
        r.utente = figli.first - figli0.first;
        r.sistema = figli.second - figli0.second;
        r.processore = r.utente + r.sistema;
    }
    if (!finito) {
        p.kill();
        p.waitForFinished();
        r.stato = QStringLiteral("oltre il limite di %1 s").arg(limite);
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFile::exists(file)) {
        r.stato = QStringLiteral("stampa fallita (uscita %1)").arg(p.exitCode());
    }
    return r;
}

// The main query's rows, read as the report program reads them.
qint64 righe(db::Connection &c, const QString &sql)
{
    db::Query q(&c);
    q.setSql(sql);
    q.open();
    return q.recordCount();
}

// `cursore`: on the server, the plan of the cursor a preview reads its rows from.
void piano(db::Connection &c, bool server, const QString &cosa, const QString &accessSql, bool cursore = false)
{
    if (accessSql.isEmpty()) return;
    std::printf("  %s\n", cosa.toUtf8().constData());
    try {
        const auto st = c.engine().prepare((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN "))
                                           + (cursore ? QStringLiteral("DECLARE pella_righe_report NO SCROLL CURSOR FOR ") : QString())
                                           + db::AccessSql::translate(accessSql));
        while (st->step()) std::printf("    %s\n", st->value(server ? 0 : 3).toString().toUtf8().constData());
    } catch (const db::DbError &e) {
        std::printf("    (errore: %s)\n", e.message().toUtf8().constData());
    }
}

} // namespace

// Every item of a page, as a digest: two layouts gave the same page when their digests are equal.
QByteArray impronta(const stampa::Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const stampa::PageItem &i : page.items)
        out << int(i.kind) << i.rect << i.text << i.font.key() << i.align << i.color << i.fill << i.pen << i.image.size();
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The report program's request for a code's request.
stampa::Request richiestaDi(const stampe::Richiesta &r)
{
    stampa::Request request;
    request.report = r.nomeReport;
    request.query = r.query;
    request.subQuery1 = r.sottoreport1;
    request.subQuery2 = r.sottoreport2;
    request.parametro = r.parametro ? QVariant(*r.parametro) : QVariant();
    request.header = r.presenzaTestata;
    return request;
}

// The pages of the preview read as the rows come (`layoutStream`, as the report program lays
// them out) against those of a whole read (`layoutPages`): the same pages, or the first that
// differs. Empty when the same.
QString confronta(db::Connection &c, const stampe::Richiesta &r, const QString &modelli)
{
    const stampa::Request request = richiestaDi(r);
    const stampa::Template t = stampa::loadTemplate(stampa::findTemplate(request.report, modelli));
    if (!stampa::aFlusso(t)) return QStringLiteral("-");
    QPrinter printer(QPrinter::HighResolution);
    stampa::setupDevice(&printer, t);
    std::vector<QByteArray> intere, aFlusso;
    {
        const stampa::ReportData data = stampa::fetchData(c, request);
        stampa::layoutPages(t, data, &printer, [&](const stampa::Page &p, int, int) { intere.push_back(impronta(p)); });
    }
    stampa::ReportData resto = stampa::datiAccanto(c, request, t);
    const stampa::Anticipo anticipo = stampa::anticipo(c, request.query, t);
    const auto righe = stampa::righeInArrivo(c, request, t);
    stampa::Larghezze trovate;
    bool giuste = false;
    stampa::layoutStream(t, resto, *righe, &anticipo, nullptr, &printer,
                         [&](const stampa::Page &p, int, int) { aFlusso.push_back(impronta(p)); }, &trovate, &giuste);
    if (!giuste) return QStringLiteral("larghezze da rifare");
    if (intere.size() != aFlusso.size()) return QStringLiteral("%1 pagine contro %2").arg(aFlusso.size()).arg(intere.size());
    for (size_t i = 0; i < intere.size(); ++i)
        if (intere[i] != aFlusso[i]) return QStringLiteral("pagina %1 diversa").arg(i + 1);
    return QStringLiteral("uguali, %1 pagine").arg(intere.size());
}

// Processor time of this process so far, in seconds: in all, in the program and in the kernel.
struct Processore {
    double tutto = 0, utente = 0, sistema = 0;
};
Processore processore()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    Processore p;
    p.utente = double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
    p.sistema = double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
    p.tutto = p.utente + p.sistema;
    return p;
}
QString testoProcessore(const Processore &da, const Processore &a)
{
    return QStringLiteral("%1 s di processore (%2 utente, %3 sistema)")
        .arg(a.tutto - da.tutto, 0, 'f', 2)
        .arg(a.utente - da.utente, 0, 'f', 2)
        .arg(a.sistema - da.sistema, 0, 'f', 2);
}

// The preview of a code whose rows are read as they come, laid out in this process as the report
// program lays it out (reading only: a server database of others can be measured): the seconds
// and processor seconds until its first page is shown (laid out from the first rows, before the
// archive's figures), until the first page laid out with the figures (and whether it is the
// same), with `tutte` until the last, and the peak memory of this process then. Empty when the
// code's preview reads its rows whole.
QString primaPagina(db::Connection &c, const stampe::Richiesta &r, const QString &modelli, bool tutte, bool intera,
                    Processore *speso = nullptr)
{
    const stampa::Request request = richiestaDi(r);
    const stampa::Template t = stampa::loadTemplate(stampa::findTemplate(request.report, modelli));
    if (!stampa::aFlusso(t)) return QString();
    struct Basta {};
    QElapsedTimer orologio;
    orologio.start();
    const Processore cpu0 = processore();
    double primaS = 0;
    Processore primaCpu;
    // The first page with the figures: when, and whether it is the one shown before them.
    double conCifreS = -1;
    QString uguale;
    QByteArray mostrata;
    // A detail read by keys: its statements and the rows read in all (the main query's too).
    const quint64 dettagli0 = stampa::RigheInArrivo::lettureDeiDettagli(), righe0 = stampa::RigheInArrivo::letteInTutto();
    const auto parti = [&]() -> QString {
        const quint64 dettagli = stampa::RigheInArrivo::lettureDeiDettagli() - dettagli0;
        return (conCifreS < 0 ? QString()
                              : QStringLiteral(" (con le cifre %1 s, %2)").arg(conCifreS, 0, 'f', 2).arg(uguale))
             + (dettagli == 0 ? QString()
                              : QStringLiteral(" [%1 letture del dettaglio, %2 righe lette]").arg(dettagli).arg(stampa::RigheInArrivo::letteInTutto() - righe0));
    };
    int pagine = 0;
    bool giuste = false;
    QPrinter printer(QPrinter::HighResolution);
    stampa::setupDevice(&printer, t);
    const auto prima = [&] {
        primaS = orologio.nsecsElapsed() / 1e9;
        primaCpu = processore();
    };
    try {
        const db::AttesaLunga attesa(c);
        if (intera) {
            // As the preview read every report before: every row, then the layout.
            const stampa::ReportData data = stampa::fetchData(c, request);
            stampa::layoutPages(t, data, &printer, [&](const stampa::Page &, int, int) {
                if (++pagine > 1) return;
                prima();
                if (!tutte) throw Basta{};
            });
            giuste = true;
            throw Basta{};
        }
        stampa::ReportData resto = stampa::datiAccanto(c, request, t);
        // As the preview reads them: the rows opened, the first page laid out from the first
        // rows, then the archive's figures and the pages again from the first.
        std::unique_ptr<stampa::RigheInArrivo> righe = stampa::righeInArrivo(c, request, t);
        const bool provvisoria = stampa::primaPagina(t, resto, *righe, &printer, [&](const stampa::Page &p, int, int) {
            prima();
            mostrata = impronta(p);
        });
        const stampa::Anticipo anticipo = stampa::anticipo(c, request.query, t);
        stampa::Larghezze trovate;
        stampa::layoutStream(t, resto, *righe, &anticipo, nullptr, &printer,
                             [&](const stampa::Page &p, int, int) {
                                 if (++pagine > 1) return;
                                 conCifreS = orologio.nsecsElapsed() / 1e9;
                                 if (!provvisoria) {
                                     prima();
                                     uguale = QStringLiteral("nessuna pagina prima delle cifre");
                                 } else {
                                     uguale = impronta(p) == mostrata ? QStringLiteral("la stessa pagina")
                                                                      : QStringLiteral("pagina 1 rifatta");
                                 }
                                 if (!tutte) throw Basta{};
                             },
                             &trovate, &giuste);
    } catch (const Basta &) {
        if (!tutte)
            return QStringLiteral("prima pagina %1 s, %2%4; %3 MB di picco")
                .arg(primaS, 0, 'f', 2)
                .arg(testoProcessore(cpu0, primaCpu))
                .arg(piccoMb(QCoreApplication::applicationPid()))
                .arg(parti());
    }
    if (speso) {
        const Processore fine = processore();
        speso->tutto = fine.tutto - cpu0.tutto;
        speso->utente = fine.utente - cpu0.utente;
        speso->sistema = fine.sistema - cpu0.sistema;
    }
    return QStringLiteral("prima pagina %1 s, %2; %3 pagine in %4 s, %5%6; %7 MB di picco%8")
        .arg(primaS, 0, 'f', 2)
        .arg(testoProcessore(cpu0, primaCpu))
        .arg(pagine)
        .arg(orologio.nsecsElapsed() / 1e9, 0, 'f', 1)
        .arg(testoProcessore(cpu0, processore()))
        .arg(giuste ? QString() : QStringLiteral(" (larghezze da rifare)"))
        .arg(piccoMb(QCoreApplication::applicationPid()))
        .arg(parti());
}

int main(int argc, char **argv)
{
    const bool confronto = opzione(argc, argv, "--confronta");
    const bool soloPrima = opzione(argc, argv, "--primapagina"), tutte = opzione(argc, argv, "--tutte"),
               intera = opzione(argc, argv, "--intera");
    // The layouts of --confronta and --primapagina measure texts with fonts: an application with
    // a screen, off it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const QString limiteTesto = argomento(argc, argv, "--limite");
    const int limite = limiteTesto.isEmpty() ? 300 : limiteTesto.toInt();
    const bool soloPiani = opzione(argc, argv, "--piani");
    const bool rapporto = opzione(argc, argv, "--rapporto");
    const bool anteprima = opzione(argc, argv, "--anteprima");
    const bool accanto = opzione(argc, argv, "--accanto");
    const QString altro = argomento(argc, argv, "--altro");
    const bool freddo = opzione(argc, argv, "--freddo");
    const QString riavvio = argomento(argc, argv, "--riavvio");
    QSet<int> codici;
    for (const QString &c : argomento(argc, argv, "--codici").split(u',', Qt::SkipEmptyParts)) codici << c.toInt();
    QString programma = argomento(argc, argv, "--programma");
    if (programma.isEmpty()) programma = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("stampa"));
    const QString tenuti = argomento(argc, argv, "--cartella");
    const QString modelli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
    const QString nome = postazione();
    int rc = 0;
    try {
        // The connection first: SQLite takes the program's settings only before its first use,
        // which generating the archive would otherwise be.
        db::Connection c;
        QString archivio = argomento(argc, argv, "--archivio");
        if (archivio.isEmpty()) archivio = bench::database(scala);
        const bool server = db::isServerAddress(archivio);
        if (!c.open(archivio)) throw db::DbError(c.error());

        // The busiest records, as a user would print them.
        stampe::Chiavi k;
        k.notaCredito = chiave(c, "select max(ID) from fattura where Carico = false and FattNota = true");
        k.fattura = chiave(c, "select NumFatt from fattdett group by NumFatt order by count(*) desc, NumFatt limit 1");
        k.preventivo = chiave(c, "select Prev_ID from PreventiRighe group by Prev_ID order by count(*) desc, Prev_ID limit 1");
        k.cliente = chiave(c, "select Cliente_ID from fattura where Carico = false group by Cliente_ID order by count(*) desc, "
                              "Cliente_ID limit 1");
        k.fornitore = chiave(c, "select Fornitore_ID from fattura where Carico = true group by Fornitore_ID order by count(*) desc, "
                                "Fornitore_ID limit 1");
        k.vettura = chiave(c, "select Vettura_ID from VettureCarburante group by Vettura_ID order by count(*) desc, Vettura_ID limit 1");
        k.personale = chiave(c, "select Personale_ID from PersonaleCosti group by Personale_ID order by count(*) desc, "
                                "Personale_ID limit 1");
        const QVariant ultima = c.scalar("select max(Data) from finanzia");
        const int anno = ultima.isNull() ? QDate::currentDate().year() : ultima.toDateTime().date().year();
        CriteriStampa criteri; // codes 7 and 17: every customer and supplier, no dates
        criteri.daData = criteri.aData = QStringLiteral("  /  /    ");
        criteri.mese = QString::number(ultima.isNull() ? 1 : ultima.toDateTime().date().month());
        criteri.anno = QString::number(anno);
        const auto banca = chiave(c, "select Banca_ID from finanzia where Banca_ID > 0 group by Banca_ID order by count(*) desc, "
                                     "Banca_ID limit 1");
        criteri.banca = QString::number(banca.value_or(1));
        criteri.saldoIniziale = QStringLiteral("1000");
        const stampe::Opzioni opzioni = stampe::leggiOpzioni(c);

        // Each code asked for whose request is made, in the catalogue's order.
        const auto ogniPronta = [&](const std::function<void(const stampe::Voce &, const stampe::Esito &)> &fai) {
            for (const stampe::Voce &v : stampe::catalogo()) {
                if (!codici.isEmpty() && !codici.contains(v.codice)) continue;
                const stampe::Esito e = stampe::prepara(v.codice, k, criteri, opzioni, nome, modelli);
                if (e.tipo == stampe::Esito::Pronta) fai(v, e);
            }
        };
        if (soloPrima) {
            std::printf("bench_stampe: scala %g, anteprima letta man mano, in questo processo (carico %s)\n", scala,
                        carico().toUtf8().constData());
            ogniPronta([&](const stampe::Voce &v, const stampe::Esito &e) {
                const QString esito = primaPagina(c, e.richiesta, modelli, tutte, intera);
                if (esito.isEmpty()) return;
                std::printf("codice %d (%s): %s\n", v.codice, v.report, esito.toUtf8().constData());
                std::fflush(stdout);
            });
            return 0;
        }
        if (confronto) {
            ogniPronta([&](const stampe::Voce &v, const stampe::Esito &e) {
                QString esito;
                try {
                    esito = confronta(c, e.richiesta, modelli);
                } catch (const stampa::ReportError &err) {
                    esito = QStringLiteral("errore: ") + err.message();
                }
                std::printf("codice %d (%s): %s\n", v.codice, v.report, esito.toUtf8().constData());
                std::fflush(stdout);
            });
            return 0;
        }
        if (soloPiani) {
            ogniPronta([&](const stampe::Voce &v, const stampe::Esito &e) {
                std::printf("codice %d (%s)\n", v.codice, v.report);
                piano(c, server, QStringLiteral("query"), e.richiesta.query);
                if (server) piano(c, server, QStringLiteral("query, dal cursore dell'anteprima"), e.richiesta.query, true);
                piano(c, server, QStringLiteral("sottoreport 1"), e.richiesta.sottoreport1);
                piano(c, server, QStringLiteral("sottoreport 2"), e.richiesta.sottoreport2);
                // A preview's detail read by keys: a batch of its parents' keys (the first ones).
                const stampa::Template t = stampa::loadTemplate(stampa::findTemplate(e.richiesta.nomeReport, modelli));
                for (const stampa::Block &b : t.blocks) {
                    const std::vector<stampa::Source> perChiave = stampa::sorgentiPerChiave(t);
                    if (b.kind != stampa::Block::Detail || std::find(perChiave.begin(), perChiave.end(), b.source) == perChiave.end())
                        continue;
                    const QString sql = b.source == stampa::Source::Sub1 ? e.richiesta.sottoreport1 : e.richiesta.sottoreport2;
                    QVariantList chiavi;
                    for (int i = 1; i <= 50; ++i) chiavi << i;
                    const QString perChiavi = stampa::sqlPerChiavi(c, sql, b.linkChild, chiavi);
                    std::printf("  dettaglio per chiavi (50)\n");
                    try {
                        const auto st = c.engine().prepare((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + perChiavi);
                        while (st->step()) std::printf("    %s\n", st->value(server ? 0 : 3).toString().toUtf8().constData());
                    } catch (const db::DbError &err) {
                        std::printf("    (errore: %s)\n", err.message().toUtf8().constData());
                    }
                }
            });
            return 0;
        }
        // Last year's balance and the statement of its busiest account, for codes 15 and 28.
        const auto periodo = contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(anno - 1), QStringLiteral("31/12/%1").arg(anno - 1));
        if (periodo) {
            contabilita::calcolaBilancio(c, nome, *periodo);
            const auto conto = chiave(c, "select ContabilitaConti_ID from finanzia where ContabilitaConti_ID > 0 group by "
                                         "ContabilitaConti_ID order by count(*) desc, ContabilitaConti_ID limit 1");
            contabilita::calcolaSituazioneConto(c, nome, conto.value_or(1), *periodo);
        }

        QTemporaryDir temporanea;
        if (!tenuti.isEmpty()) QDir().mkpath(tenuti);
        const QDir cartella(tenuti.isEmpty() ? temporanea.path() : tenuti);
        std::vector<Esito> esiti;
        for (const stampe::Voce &v : stampe::catalogo()) {
            if (!codici.isEmpty() && !codici.contains(v.codice)) continue;
            Esito r;
            r.codice = v.codice;
            r.report = QString::fromLatin1(v.report);
            const stampe::Esito e = stampe::prepara(v.codice, k, criteri, opzioni, nome, modelli);
            if (e.tipo != stampe::Esito::Pronta) {
                r.stato = QStringLiteral("nessuna richiesta");
                esiti.push_back(r);
                continue;
            }
            stampe::Scrittura w;
            w.esporta = !anteprima;
            w.file = cartella.filePath(QStringLiteral("%1.pdf").arg(v.codice));
            w.tipoEsportazione = 1; // PDF
            stampe::scriviRichiesta(c, nome, &e.richiesta, w);

            const auto raffreddato = [&] { return raffredda(archivio, riavvio); };
            const Corsa corsa = esegui(programma, archivio, w.file, limite, anteprima, freddo ? std::function<bool()>(raffreddato) : nullptr);
            // The server restarted: this process's link with it again.
            if (freddo && server) {
                c.close();
                if (!c.open(archivio)) throw db::DbError(c.error());
            }
            r.secondi = corsa.secondi;
            r.piccoMb = corsa.piccoMb;
            r.stato = corsa.stato;
            if (r.stato.startsWith(QStringLiteral("stampa fallita"))) rc = 1;
            if (r.stato.isEmpty()) {
                r.pagine = pagine(w.file);
                r.righe = righe(c, e.richiesta.query);
                if (rapporto && r.righe >= 10) {
                    // The same report on a tenth of its rows.
                    stampe::Richiesta decimo = e.richiesta;
                    decimo.query = QStringLiteral("SELECT * FROM (%1) AS decimo LIMIT %2").arg(e.richiesta.query).arg(r.righe / 10);
                    w.file = cartella.filePath(QStringLiteral("%1-decimo.pdf").arg(v.codice));
                    stampe::scriviRichiesta(c, nome, &decimo, w);
                    const Corsa d = esegui(programma, archivio, w.file, limite, anteprima);
                    if (d.stato.isEmpty()) {
                        r.pagineDecimo = pagine(w.file);
                        r.piccoDecimoMb = d.piccoMb;
                    }
                }
            }
            if (accanto && r.stato.isEmpty()) {
                // The other build's export right after, then the whole preview, in the same minutes.
                QString daltro;
                if (!altro.isEmpty()) {
                    const Corsa a = esegui(altro, archivio, w.file, limite); // the request's file, written again
                    daltro = a.stato.isEmpty() ? QStringLiteral("; l'altro programma %1 s, %2 s di processore (%3 utente, %4 sistema)")
                                                     .arg(a.secondi, 0, 'f', 1)
                                                     .arg(a.processore, 0, 'f', 2)
                                                     .arg(a.utente, 0, 'f', 2)
                                                     .arg(a.sistema, 0, 'f', 2)
                                               : QStringLiteral("; l'altro programma: %1").arg(a.stato);
                }
                Processore speso;
                const QString intera = primaPagina(c, e.richiesta, modelli, true, false, &speso);
                std::printf("codice %d (%s), carico %s: esportazione %.1f s, %.2f s di processore (%.2f utente, %.2f sistema), %d pagine, "
                            "%lld MB di picco%s; anteprima intera %s; processore dell'esportazione su quello dell'anteprima %s\n",
                            v.codice, v.report, carico().toUtf8().constData(), r.secondi, corsa.processore, corsa.utente, corsa.sistema,
                            r.pagine, r.piccoMb, daltro.toUtf8().constData(),
                            intera.isEmpty() ? "non letta man mano" : intera.toUtf8().constData(),
                            speso.tutto > 0 ? QByteArray::number(corsa.processore / speso.tutto, 'f', 2).constData() : "-");
                std::fflush(stdout);
            }
            if (anteprima)
                std::fprintf(stderr, "codice %d: %.2f s, %.2f s di processore, %.1f MB letti dal disco, carico %s %s\n", v.codice,
                             r.secondi, corsa.processore, corsa.lettiMb, carico().toUtf8().constData(), r.stato.toUtf8().constData());
            else
                std::fprintf(stderr, "codice %d: %.1f s %s\n", v.codice, r.secondi, r.stato.toUtf8().constData());
            esiti.push_back(r);
        }
        stampe::scriviRichiesta(c, nome, nullptr, {});

        std::sort(esiti.begin(), esiti.end(), [](const Esito &a, const Esito &b) { return a.secondi > b.secondi; });
        std::printf("bench_stampe: scala %g, limite %d s per codice%s%s\n", scala, limite, anteprima ? ", anteprima" : "",
                    freddo ? ", archivio freddo" : "");
        std::printf("| codice | report | s | pagine | righe | s per 1000 pagine | MB di picco | %s|\n|---|---|---|---|---|---|---|%s---|\n",
                    rapporto ? "pagine, MB di picco su un decimo | rapporto dei picchi | " : "", rapporto ? "---|---|" : "");
        for (const Esito &r : esiti) {
            const QString perMille = r.pagine > 0 ? QString::number(r.secondi * 1000.0 / r.pagine, 'f', 1) : QStringLiteral("-");
            QString decimo;
            if (rapporto)
                decimo = r.piccoDecimoMb > 0 ? QStringLiteral("%1, %2 | %3 | ").arg(r.pagineDecimo).arg(r.piccoDecimoMb).arg(double(r.piccoMb) / double(r.piccoDecimoMb), 0, 'f', 2)
                                             : QStringLiteral("- | - | ");
            std::printf("| %d | %s | %.1f | %d | %s | %s | %lld | %s%s |\n", r.codice, r.report.toUtf8().constData(), r.secondi, r.pagine,
                        r.righe < 0 ? "-" : QString::number(r.righe).toUtf8().constData(), perMille.toUtf8().constData(), r.piccoMb,
                        decimo.toUtf8().constData(), r.stato.toUtf8().constData());
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_stampe: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return rc;
}
