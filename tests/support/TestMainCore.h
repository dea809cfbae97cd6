#pragma once
// One executable runs several QtTest classes: fewer binaries keep the build short.
#include "PianiIstruzioni.h"
#include "db/Transaction.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

// CTest runs each class as its own entry, naming it in PELLA_TEST_CLASSE; without it all run.
template <typename T> int runOneTest(int argc, char **argv)
{
    const QByteArray only = qgetenv("PELLA_TEST_CLASSE");
    if (!only.isEmpty() && only != T::staticMetaObject.className()) return 0;
    T t;
    return QTest::qExec(&t, argc, argv);
}

template <typename... Tests> int runTests(int argc, char **argv)
{
    // Tests never write the user's own configuration (saved passwords, layouts), and two test
    // runs at once never share one.
    QTemporaryDir configurazione;
    qputenv("XDG_CONFIG_HOME", configurazione.path().toLocal8Bit());
    // The statements run inside key-reading transactions, for the guard that reads their plans
    // after every test of the run (PELLA_LETTURE_CHIAVE, which CTest gives).
    std::optional<testing_support::RegistroLetturePerChiave> letture;
    const QString file = testing_support::RegistroLetturePerChiave::fileDelProcesso(QCoreApplication::applicationName());
    if (!file.isEmpty()) letture.emplace(file);
    // Every action's first attempt rolled back before its COMMIT and run again (tests/README.md).
    db::detail::annullaPrimiTentativi(qgetenv("PELLA_RIPETI_AZIONI") == "1");
    int status = 0;
    ((status |= runOneTest<Tests>(argc, argv)), ...);
    if (letture && !letture->salva()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        status |= 1;
    }
    return status;
}

// A test executable without windows (services): a core application only.
#define PELLA_TEST_MAIN_CORE(...)                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        return runTests<__VA_ARGS__>(argc, argv);                                                                      \
    }
