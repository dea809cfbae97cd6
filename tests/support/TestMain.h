#pragma once
// The main of a test executable that drives windows.
#include "TestMainCore.h"
#include "widgets/Finestre.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

// The offscreen platform on the smallest screen an office has, 1024x768, windows with frames:
// for the tests that measure windows. Called before the application is made; `cartella` holds
// the platform's settings file until the application is gone.
inline void schermoUfficio(const QTemporaryDir &cartella)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    const QString file = cartella.filePath(QStringLiteral("schermo.json"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(R"({"windowFrameMargins": true, "screens": [{"name": "Ufficio", "x": 0, "y": 0, "width": 1024,
                "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
}

#define PELLA_TEST_MAIN(...)                                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        ui::installaTastoGuida();                                                                                      \
        ui::installaFinestre();                                                                                        \
        return runTests<__VA_ARGS__>(argc, argv);                                                                      \
    }

// The same on the smallest office screen.
#define PELLA_TEST_MAIN_SCHERMO_UFFICIO(...)                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        const QTemporaryDir schermo;                                                                                   \
        schermoUfficio(schermo);                                                                                       \
        QApplication app(argc, argv);                                                                                  \
        ui::installaTastoGuida();                                                                                      \
        ui::installaFinestre();                                                                                        \
        return runTests<__VA_ARGS__>(argc, argv);                                                                      \
    }
