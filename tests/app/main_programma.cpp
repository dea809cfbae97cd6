#include "app/PellaApplication.h"
#include "support/TestMainCore.h"
#include "tst_programma.h"

// The program's application object, not QApplication: what it wires is what these tests see.
int main(int argc, char **argv)
{
    PellaApplication app(argc, argv);
    return runTests<TestApplicazione>(argc, argv);
}
