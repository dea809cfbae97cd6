/*
 * Gathers the seven form test classes into one test program through PELLA_TEST_MAIN.
 */
#include "support/TestMain.h"
#include "tst_documento.h"
#include "tst_family.h"
#include "tst_giornata.h"
#include "tst_listedocumenti.h"
#include "tst_nucleodocumenti.h"
#include "tst_registro.h"
#include "tst_righedocumento.h"

PELLA_TEST_MAIN(TestFamily, TestRegistro, TestDocumento, TestNucleoDocumenti, TestRigheDocumento, TestListeDocumenti, TestGiornata)
