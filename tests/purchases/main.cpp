/*
 * Builds one test program from the five purchase test classes named in the macro.
 */
#include "support/TestMain.h"
#include "tst_carico.h"
#include "tst_grigliacarico.h"
#include "tst_notacreditofornitore.h"

PELLA_TEST_MAIN(TestCarico, TestGrigliaCarico, TestMenuCarico, TestFatturaAcquistoIntera, TestNotaCreditoFornitore)
