/*
 * Declares the Qt Test slots that check template parsing and its error messages, value formatting,
 * placeholder expansion and expression evaluation. Each _data slot supplies the rows its partner
 * slot fetches, and the last pair loads every shipped report file.
 */
#pragma once
#include <QObject>

// Reading report templates, formatting values and the template calculations.
class TestTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAListTemplate();
    void readsADocumentTemplate();
    void rejectsBrokenTemplates_data();
    void rejectsBrokenTemplates();
    void missingTemplateFileIsReported();
    void formatsValuesInItalian_data();
    void formatsValuesInItalian();
    void optionalPartsVanishWhenEmpty();
    void fieldsFoundWhateverTheirCase();
    void computesExpressions_data();
    void computesExpressions();
    void rejectsBadExpressions_data();
    void rejectsBadExpressions();
    void everyReportFileExistsAndReads_data();
    void everyReportFileExistsAndReads();
};
