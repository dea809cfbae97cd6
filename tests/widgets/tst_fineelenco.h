#pragma once
#include <QObject>

// A long list read by pages in a multi-select grid, on both engines: Ctrl+End and its Shift, and
// "Seleziona tutti", read a page at most and select by the rows' keys.
class TestFineElenco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ctrlEndLeggeUnaPagina_data();
    void ctrlEndLeggeUnaPagina();
    void ultimaPaginaConRigheScelte_data();
    void ultimaPaginaConRigheScelte();
    void shiftCtrlEndSelezionaPerChiavi_data();
    void shiftCtrlEndSelezionaPerChiavi();
    void selezionaTuttiPrendeLeChiavi_data();
    void selezionaTuttiPrendeLeChiavi();
    void annullaAzioneSullaSelezione_data();
    void annullaAzioneSullaSelezione();
    void selezioneRifiutata_data();
    void selezioneRifiutata();
};
