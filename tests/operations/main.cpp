/*
 * Builds the operations test program: the macro below receives every test class to run in it, and
 * the headers above declare them.
 */
#include "support/TestMain.h"
#include "tst_carburanti.h"
#include "tst_cisterne.h"
#include "tst_vetture.h"
#include "tst_vetturestampe.h"
#include "tst_sequestri.h"
#include "tst_calendario.h"
#include "tst_personale.h"
#include "tst_personalestampe.h"
#include "tst_collegamenti.h"
#include "tst_titolari.h"

PELLA_TEST_MAIN(TestCarburanti, TestCisterne, TestVetture, TestVettureStampe, TestSequestri, TestSequestriStampe,
                TestCalendario, TestCalendarioMenu, TestPersonale, TestPersonaleStampe, TestCollegamenti, TestTitolari)
