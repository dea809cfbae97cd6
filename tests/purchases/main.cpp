#include "support/TestMain.h"
#include "tst_carico.h"

PELLA_TEST_MAIN(TestCarico)
