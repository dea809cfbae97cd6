/*
 * Names the six report test classes that PELLA_TEST_MAIN runs as one program.
 */
#include "support/TestMain.h"
#include "tst_longreports.h"
#include "tst_preview.h"
#include "tst_reports.h"
#include "tst_templates.h"
#include "tst_export.h"
#include "tst_aperture.h"

PELLA_TEST_MAIN(TestTemplates, TestReports, TestLongReports, TestPreview, TestExport, TestAperture)
