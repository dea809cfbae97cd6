#include "support/TestMain.h"
#include "tst_wrongwidths.h"

#include <vector>

// The engine built with the sanitizers: a fault is told by them, with what the memory was, not by
// QtTest's crash handler, which would catch a segmentation fault first.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installaTastoGuida();
    ui::installaFinestre();
    std::vector<char *> args(argv, argv + argc);
    static char senzaGestore[] = "-nocrashhandler";
    args.push_back(senzaGestore);
    return runTests<TestWrongWidths>(int(args.size()), args.data());
}
