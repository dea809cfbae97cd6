/*
 * Declares the Qt Test private slots for the bound data controls: edit, memo, check box, lookup
 * and masked date edit. Qt Test runs each slot as one test.
 */
#pragma once
#include <QObject>

class TestDataControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* Each slot ending in _data fills a table of rows, and the slot of the same name then runs
       once per row. */
    void editWritesTypedValue_data();
    void editWritesTypedValue();
    void editRefusesInvalidValue_data();
    void editRefusesInvalidValue();
    void discountAboveHundredRefused();
    void editAndTextFollowRowAndState();
    void textWiderThanItsMinimumIsWhole();
    void saveWritesTextStillBeingTyped();
    void memoKeepsItsLines();
    void checkBoxWritesAtOnce();
    void lookupShowsListText_data();
    void lookupShowsListText();
    void lookupPickPositionsListBeforeWriting();
    void lookupClearsWithKey_data();
    void lookupClearsWithKey();
    void lookupFollowsListChanges();
    void hiddenLookupWithoutKeyOffersRowsThatCome();
    void maskedDateText_data();
    void maskedDateText();
    void boundMaskedDateWritesDate();
};
