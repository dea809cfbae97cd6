/*
 * Runs the two guard test classes through the shared core test main.
 */
#include "support/TestMainCore.h"
#include "tst_guardia.h"

PELLA_TEST_MAIN_CORE(TestGuardiaPiantata, TestGuardiaLetture)
