/*
 * Joins the eleven database test classes named in PELLA_TEST_MAIN into one test program, with each
 * class's header included here before the macro that lists them.
 */
#include "support/TestMain.h"
#include "tst_accesssql.h"
#include "tst_query.h"
#include "tst_archivefile.h"
#include "tst_params.h"
#include "tst_postazioni.h"
#include "tst_copia.h"
#include "tst_righecompatte.h"
#include "tst_cifre.h"
#include "tst_interruzione.h"
#include "tst_chiave.h"
#include "tst_letture.h"

PELLA_TEST_MAIN(TestAccessSql, TestQuery, TestArchiveFile, TestParams, TestPostazioni, TestCopia, TestRigheCompatte, TestCifre, TestInterruzione, TestChiave, TestLetture)
