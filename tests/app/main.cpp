/*
 * Builds one test program from the startup and network test classes.
 */
#include "support/TestMain.h"
#include "tst_rete.h"
#include "tst_startup.h"

PELLA_TEST_MAIN_SCHERMO_UFFICIO(TestStartup, TestLavoraInRete)
