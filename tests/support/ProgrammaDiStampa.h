#pragma once
// The report program in the tests that print: the source tree's templates copied beside a
// program folder, and the scripted launcher running the program in-process as the print
// dispatcher starts it, so that an export writes a real PDF (read back with `testoPdf`).
#include "TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

// Copies the source tree's templates whose names match `modelli` into `cartella`/reports, where
// the report program looks for them. False when none matched or one could not be copied.
bool copiaModelli(const QString &cartella, const QStringList &modelli);

// Makes `avvio` run the report program in-process with the arguments the dispatcher gives it.
void stampaInProcesso(ScriptedLauncher &avvio);

// A program folder of the test's own with the templates `modelli` and the report program run
// in-process (or, with `scrive` false, a program that starts and does nothing); the previous
// workstation and launcher come back however the test ends. Throws when the templates cannot be
// copied, which fails the test.
class ProgrammaDiStampa {
public:
    explicit ProgrammaDiStampa(const QStringList &modelli = {QStringLiteral("*.rpt")}, bool scrive = true);
    ~ProgrammaDiStampa();
    ProgrammaDiStampa(const ProgrammaDiStampa &) = delete;
    ProgrammaDiStampa &operator=(const ProgrammaDiStampa &) = delete;

    QTemporaryDir cartella;
    FakeWorkstation postazione;
    ScriptedLauncher avvio; // every start asked, in order

private:
    core::Workstation *m_postazionePrima;
    ui::Launcher *m_avvioPrima;
};

} // namespace testing_support
