#include "support/TestMain.h"
#include "tst_attesaazione.h"
#include "tst_attesavisibile.h"
#include "tst_datacontrols.h"
#include "tst_dbgrid.h"
#include "tst_editinghelper.h"
#include "tst_fineelenco.h"
#include "tst_finestre.h"
#include "tst_letturainterrotta.h"
#include "tst_lookupstretta.h"

PELLA_TEST_MAIN(TestAttesaAzione, TestAttesaVisibile, TestDataControls, TestDBGrid, TestEditingHelper, TestFineElenco, TestFinestre, TestLetturaInterrotta, TestLookupStretta)
