/*
 * Declares the Qt Test slots that render reports from a database file to PDF, both in-process and
 * by running the stampa program, and that check error reporting, the preview window, export
 * options and the language of the dialogs.
 */
#pragma once
#include <QObject>

// Reports rendered from a database file to PDF, in-process and through the stampa program.
class TestReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before every test slot and cleanup after each one, whether the slot passed
    // or failed.
    void init();
    void cleanup();

    void listShowsCustomersUnderTheCompanyHeader();
    void invoiceShowsCustomerRowsVatTotalsAndInstalments();
    void invoiceSummaryShowsWhatIsStored();
    // A slot ending in _data only fills a table of rows; Qt Test then runs the slot of the same
    // name once per row, which reads the row with QFETCH.
    void summaryGroupsByRateAndNature_data();
    void summaryGroupsByRateAndNature();
    void summaryIsTheDocumentsTotalsRule_data();
    void summaryIsTheDocumentsTotalsRule();
    void splitPayment_data();
    void splitPayment();
    void invoiceWithoutVatInRowsShowsNetRowTotals();
    void rowsPrintTheDecimalsOfTheirPricesAndAmounts_data();
    void rowsPrintTheDecimalsOfTheirPricesAndAmounts();
    void groupsTotalsAndDetailsOfAList();
    void cashBookShowsOpeningAndClosingBalance();
    void balanceAndAccountStatementOfThisWorkstation();
    void importedPurchasePrintsTheSupplierVat();
    void lettersStartOnANewPageForEachCustomer();
    void noticeForTheFilteredCustomersOnly();
    void emptyResultIsSaidOnThePage();
    void longListRepeatsItsHeaderOnEveryPage();
    void labelsFillAGrid();
    void readsTheDatabaseNamedByPercorso();

    void fieldMissingFromTheQueryWritesNoFile();
    void interactiveErrorsAreShownInMessageBoxes();
    void archiveThatDoesNotOpenIsToldInItalian_data();
    void archiveThatDoesNotOpenIsToldInItalian();
    void previewShowsTheReportAndSavesItAsPdf();
    void previewFitsTheScreen();

    void programReadsTheArchiveItIsGiven_data();
    void programReadsTheArchiveItIsGiven();
    void programExportsThePdf();
    void programExportsWithoutADisplay();
    void previewWithoutADisplayIsReported();
    void standardDialogsSpeakItalian();
    void printerDialogSpeaksItalian();
    void programReportsAMissingTemplate();
    void programReportsAFailingQuery();
    void programRefusesOtherExportFormats();
};
