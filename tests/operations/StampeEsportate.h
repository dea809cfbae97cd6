#pragma once
// The operations' print tests: the report program runs in-process on the templates of the
// sources, each print exported to a PDF that is read back as text.
#include "PrintFixture.h"
#include "Program.h"
#include "data/DB.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace prova {

// The text of the PDF at `percorso`, as pdftotext lays it out.
inline QString testoPdf(const QString &percorso)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), percorso, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext non riuscito>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The templates named by `modelli` copied beside the fixture's program, which the launcher runs
// in-process; every print is exported to `pdf` in the fixture's folder.
inline void esportaStampe(PrintFixture &f, const QString &modelli, const QString &pdf)
{
    QDir().mkpath(f.cartella() + "/reports");
    for (const QString &nome : QDir(QStringLiteral(SOURCE_DIR "/reports")).entryList({modelli}))
        QFile::copy(QStringLiteral(SOURCE_DIR "/reports/") + nome, f.cartella() + "/reports/" + nome);
    f.seams.launcher.behaviour = [](const QString &, const QStringList &args) {
        return stampa::run(QStringList{QStringLiteral("stampa")} + args, false);
    };
    EsportaStampa = true;
    FileEsportazioneStampa = f.cartella() + "/" + pdf;
}

} // namespace prova
