#include "Program.h"

#include <QApplication>

#include <csignal>

int main(int argc, char **argv)
{
    // A preview outlives the program that started it: its standard error may then lead nowhere.
    std::signal(SIGPIPE, SIG_IGN);
    const bool display = stampa::chooseHeadlessPlatform();
    QApplication app(argc, argv);
    stampa::setupApplication();
    return stampa::run(QApplication::arguments(), display, true);
}
