#include "support/TestMain.h"
#include "tst_carico.h"
#include "tst_grigliacarico.h"

PELLA_TEST_MAIN(TestCarico, TestGrigliaCarico, TestMenuCarico, TestFatturaAcquistoIntera)
