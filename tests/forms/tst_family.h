#pragma once
#include <QObject>

class TestFamily : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searchBuildsFilter_data();
    void searchBuildsFilter();
    void titleClickToggles();
    void addThenBackKeepsRow_data();
    void addThenBackKeepsRow();
    void addThenCancel_data();
    void addThenCancel();
    // "Annulla" of a row begun but never stored drops it and deletes nothing stored.
    void cancelNeverStoredRow();
    void requiredFieldRefusedThenAccepted();
    void refusedPostKeepsFormOpen();
    // A save refused (a row changed elsewhere, a trigger on update or insert) on a stored row,
    // a row just added by "Aggiungi" and a row never stored, the detail left by "Indietro",
    // Escape or the window's close: each try says the refusal and asks "Abbandonare le modifiche
    // non salvate?"; "No" keeps the typed text on screen, "Sì" closes the detail with the row as
    // the archive holds it (a row never stored left nowhere; one "Aggiungi" stored and the user
    // never saved removed, as "Annulla" does).
    void uscitaDopoSalvataggioRifiutato_data();
    void uscitaDopoSalvataggioRifiutato();
    void deleteAsks_data();
    void deleteAsks();
    void pickMode_data();
    void pickMode();
    void gridLayoutPerComputer();
    void defaultsOfTheTable();
    void escapeActsAsBack();
    void newRowTakesTyping_data();
    void newRowTakesTyping();
    void placeholderNeverLeads_data();
    void placeholderNeverLeads();
    void doubleClickAfterSave();
    void enterOnRowOpens();
    void dynamicListSeesOtherWorkstations();
    void closingGivesRowsBack();
    void hidingGivesRowsBack();
};
