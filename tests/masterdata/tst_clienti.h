/*
 * Declares the Qt Test slots for the customer forms. Qt Test runs `init` before and `cleanup`
 * after each slot, and runs the slots in the order they are declared here.
 */
#pragma once
#include <QObject>

// The customers' list, detail and categories, driven as the clerk drives them.
class TestClienti : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuElenco();
    void ricerca();
    void coloriRighe();
    void sceltaDaAltroForm();
    void elencoLungo();
    void selezionaTuttiSuElencoLungo();
    void copiaEmailSuElencoLungo();
    // Qt Test pairs this `_data` slot with the slot of the same name without the suffix. It runs
    // that slot once for each row the `_data` slot adds.
    void ordinamentoTieneLaSelezione_data();
    void ordinamentoTieneLaSelezione();
    void aggiungiSuElencoLungo();
    void aggiungiEAnnulla();
    void salvaNomeEFormato();
    void salvaSenzaMostrareLaSede();
    void controlliAlCambioPagina();
    void salvataggioFallitoTieneIlTesto();
    void partitaIvaECodiceFiscale();
    void email();
    void vcardDaiPulsanti();
    void capDelComune();
    void stampaPrivacy();
    void coloreDopoLaStampa();
    void categorie();
    void pulsantiAccanto();
    void trovaPA();
    void comuniOmonimi();
};
