#include "Program.h"

#include "Flusso.h"
#include "Layout.h"
#include "PreviewWindow.h"
#include "Progress.h"
#include "Request.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <optional>
#include <new>

namespace stampa {

namespace {

enum class Mode { Unknown, Interactive, Export };

// An export runs unattended (the program waits for it): its messages go to stderr only, as do
// all of them when there is no display to show a box on. Each line starts "stampa: ": the
// program picks the message out of the rest (the log's, the toolkit's) by it.
void tell(const QString &message, Mode mode, bool display)
{
    for (const QString &line : message.split(u'\n')) std::fprintf(stderr, "stampa: %s\n", line.toUtf8().constData());
    if (mode != Mode::Export && display) ui::showError(message, QStringLiteral("Stampa"));
}

const char *cancelled(Mode mode)
{
    return mode == Mode::Export ? "esportazione annullata." : "stampa annullata.";
}

} // namespace

QString defaultDatabase()
{
    const QDir folder(ui::Workstation::instance().programFolder());
    QFile f(folder.filePath(QStringLiteral("percorso.txt")));
    if (f.open(QIODevice::ReadOnly)) {
        const QString first = QString::fromUtf8(f.readLine()).trimmed();
        if (!first.isEmpty()) return first;
    }
    return folder.filePath(QStringLiteral("archivio.db"));
}

bool chooseHeadlessPlatform()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return false;
}

void setupApplication()
{
    QApplication::setApplicationName(QStringLiteral("Pellavantoria"));
    QApplication::setOrganizationName(QStringLiteral("Pellavantoria"));
    ui::caricaTraduzioniItaliane();
    // The printer check of "Stampa".
    ui::installaPostazioneReale();
}

QString archivioDa(const QStringList &arguments, QIODevice *ingresso)
{
    if (arguments.size() < 2) return defaultDatabase();
    if (arguments.at(1) != QLatin1String("-")) return arguments.at(1);
    // The address on the first line of the standard input, where the program that started this
    // one put it (a server's address may hold its password).
    QFile standard;
    if (!ingresso) {
        if (!standard.open(stdin, QIODevice::ReadOnly)) return QString();
        ingresso = &standard;
    }
    // A path or a server's address is short: a longer line is no address, and is not read to its
    // end (a line of 50 MB was still being read, past a gigabyte, a minute later).
    constexpr qint64 kIndirizzoMassimo = 64 * 1024;
    QByteArray riga = ingresso->readLine(kIndirizzoMassimo + 2);
    while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
    if (riga.size() > kIndirizzoMassimo)
        throw ReportError(QStringLiteral("Il programma di stampa ha ricevuto come indirizzo dell'archivio una riga di oltre 64 KiB, "
                                         "che non è un indirizzo: controllare l'archivio scelto con \"Lavora in Rete\" e ripetere la stampa."));
    return QString::fromUtf8(riga).trimmed();
}

int run(const QStringList &arguments, bool display, bool ownProcess, QIODevice *ingresso)
{
    Mode mode = Mode::Unknown;
    // Stopped by the user, the program ends at once, without giving back piece by piece what it
    // read and laid out (a million rows took half a minute): only the file being written is
    // discarded first, by its own unwinding. The archive ends the statement of a link gone.
    const auto end = [&mode] {
        std::fprintf(stderr, "stampa: %s\n", cancelled(mode));
        std::fflush(stderr);
        std::_Exit(Cancelled);
    };
    std::unique_ptr<FinestraAvanzamento> finestra;
    // Held here, so that ending after "Annulla" finds it still there.
    std::unique_ptr<ReportData> data;
    try {
        // Shown at once, before the archive is opened, and closed before any message.
        if (display) finestra = std::make_unique<FinestraAvanzamento>(ownProcess ? std::function<void()>(end) : std::function<void()>());
        const QString path = archivioDa(arguments, ingresso);
        if (path.isEmpty())
            throw ReportError(QStringLiteral("Il programma di stampa non ha ricevuto l'indirizzo dell'archivio: ripetere la stampa."));
        // Opening would create an empty file: a wrong path must say so instead. A server
        // address (the shared database) is opened as it is.
        if (!db::isServerAddress(path) && !QFileInfo(path).isFile()) throw ReportError(QStringLiteral("Database non trovato: %1").arg(QDir::toNativeSeparators(db::indirizzoVisibile(path))));
        db::Connection conn;
        conn.setNow([] { return ui::Clock::instance().now(); });
        if (!conn.open(path)) {
            QString parole;
            const QString messaggio = db::messaggioApertura(path, conn.error(), &parole);
            if (!parole.isEmpty()) std::fprintf(stderr, "stampa [archivio]: %s\n", parole.toUtf8().constData());
            throw ReportError(messaggio);
        }

        const Request request = readRequest(conn, workstationName());
        mode = request.exportMode ? Mode::Export : Mode::Interactive;
        if (request.exportMode) {
            if (request.exportType != ExportPdf)
                throw ReportError(QStringLiteral("Formato di esportazione %1 non disponibile: si può esportare solo in PDF (formato %2).")
                                      .arg(request.exportType)
                                      .arg(ExportPdf));
            if (request.exportFile.isEmpty()) throw ReportError(QStringLiteral("La richiesta di esportazione non indica il file da scrivere."));
        }
        const QString installFolder = ui::Workstation::instance().installFolder();
        const Template t = loadTemplate(findTemplate(request.report, installFolder));
        // A preview that can lay its pages out from the rows as they come opens on its first page
        // without waiting for the others: its main rows are read by the layout.
        const bool aFlussoDiRighe = !request.exportMode && display && aFlusso(t);
        data = std::make_unique<ReportData>(aFlussoDiRighe ? datiAccanto(conn, request, t) : fetchData(conn, request));
        if (!aFlussoDiRighe) checkFields(t, *data);

        if (request.exportMode) {
            // The PDF writer compresses each page through buffers of 10 MB that it takes and gives
            // back: the C library returned them to the system after every page and had them mapped
            // again, page by page, for the next (a third of an export's processor went in that).
            // Kept instead for the next page: what the export holds at its peak does not change.
            mallopt(M_MMAP_THRESHOLD, 64 << 20);
            mallopt(M_TRIM_THRESHOLD, 128 << 20);
            QString error;
            if (finestra) finestra->setPuoFinire(false);
            if (!writePdf(t, *data, request.exportFile, &error)) throw ReportError(error);
            return 0;
        }
        if (!display)
            throw ReportError(QStringLiteral("Nessuno schermo disponibile: l'anteprima di stampa non si può mostrare."));
        PreviewWindow preview(request, t, *data, installFolder);
        std::optional<db::AttesaLunga> attesa;
        if (aFlussoDiRighe) {
            attesa.emplace(conn);
            preview.setFonte({[&conn, &request, &t] { return righeInArrivo(conn, request, t); },
                              [&conn, &request, &t](const std::function<void()> &intanto) { return anticipo(conn, request.query, t, intanto); },
                              [&conn, &request, &t](ReportData &d) { leggiIntere(conn, request, t, d); }},
                             data.get());
        }
        // The progress window goes as the preview opens on its first page.
        const bool pronta = preview.prepare([&finestra] { finestra.reset(); }, ownProcess ? std::function<void()>(end) : std::function<void()>());
        finestra.reset();
        if (!pronta) return preview.annullata() ? Cancelled : 0;
        preview.exec();
        return 0;
    } catch (const Annullata &) {
        if (ownProcess) end();
        std::fprintf(stderr, "stampa: %s\n", cancelled(mode));
        return Cancelled;
    } catch (const ReportError &e) {
        finestra.reset();
        tell(e.message(), mode, display);
    } catch (const db::DbError &e) {
        finestra.reset();
        tell(erroreArchivio(QStringLiteral("L'archivio non ha potuto dare i dati del report."), e).message(), mode, display);
    } catch (const std::bad_alloc &) {
        // The program tells the user: its own box might not find the memory to be shown.
        data.reset();
        std::fprintf(stderr, "stampa: memoria esaurita: il report non entra nella memoria libera del computer.\n");
        return stampe::UscitaMemoriaEsaurita;
    }
    return stampe::UscitaErrore;
}

} // namespace stampa
