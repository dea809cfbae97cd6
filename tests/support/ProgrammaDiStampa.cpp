/*
 * Sets up a print-capable program folder for a test. `copiaModelli` fills a `reports` subfolder of
 * the temporary folder with matching templates, and `stampaInProcesso` makes the scripted launcher
 * call `stampa::run` directly. The constructor saves the current workstation and launcher before
 * installing its own, and the destructor puts them back.
 */
#include "ProgrammaDiStampa.h"

#include "Program.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testing_support {

bool copiaModelli(const QString &cartella, const QStringList &modelli)
{
    const QDir sorgente(QStringLiteral(PELLA_MODELLI_STAMPA));
    const QDir destinazione(QDir(cartella).filePath(QStringLiteral("reports")));
    // `mkpath(".")` creates `reports` and any missing parents; if it fails, nothing is copied.
    if (!destinazione.mkpath(QStringLiteral("."))) return false;
    const QStringList nomi = sorgente.entryList(modelli, QDir::Files);
    for (const QString &nome : nomi) {
        // `QFile::copy` will not overwrite an existing file, so any copy already there is removed
        // first.
        QFile::remove(destinazione.filePath(nome));
        if (!QFile::copy(sorgente.filePath(nome), destinazione.filePath(nome))) return false;
    }
    // Returns false when no name matched, so an empty template set is treated as a failure.
    return !nomi.isEmpty();
}

void stampaInProcesso(ScriptedLauncher &avvio)
{
    // What it reads on its standard input is what it was given.
    avvio.behaviour = [lanciatore = &avvio](const QString &, const QStringList &args) {
        // The bytes of the last recorded start's `ingresso` are copied into a local array, and a
        // read-only `QBuffer` over them acts as the program's standard input.
        QByteArray dato = lanciatore->started.constLast().ingresso;
        QBuffer ingresso(&dato);
        ingresso.open(QIODevice::ReadOnly);
        return stampa::run(QStringList{QStringLiteral("stampa")} + args, false, false, &ingresso);
    };
}

ProgrammaDiStampa::ProgrammaDiStampa(const QStringList &modelli, bool scrive)
    : m_postazionePrima(&core::Workstation::instance()), m_avvioPrima(&ui::Launcher::instance())
{
    // This throws before any `setInstance`, so a failed copy leaves the global workstation and
    // launcher untouched; the destructor does not run in that case.
    if (!copiaModelli(cartella.path(), modelli))
        throw std::runtime_error("modelli di stampa non copiati: " + modelli.join(' ').toStdString());
    postazione.folder = cartella.path();
    core::Workstation::setInstance(&postazione);
    if (scrive) stampaInProcesso(avvio);
    else avvio.behaviour = [](const QString &, const QStringList &) { return 0; };
    ui::Launcher::setInstance(&avvio);
}

ProgrammaDiStampa::~ProgrammaDiStampa()
{
    // Restores the saved instances in the reverse order of installation.
    ui::Launcher::setInstance(m_avvioPrima);
    core::Workstation::setInstance(m_postazionePrima);
}

} // namespace testing_support
