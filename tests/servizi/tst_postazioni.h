#pragma once
#include <QObject>

// Two workstations on one database, each with its own connection: what one of them does in
// between never leaves the other's work half done or done twice.
class TestGuardiePostazioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagamentoGiaPagato();
    void duePagamentiInsiemeUnaVolta();
    void importaRigheDiFatturaEliminata();
    void eliminaFatturaConNoteDiCredito();
    void righeDiFatturaEliminata();
    void rifornimentoDiVetturaEliminata();
    void rifornimentoMentreSiEliminaLaVettura();
    void eliminaVetturaMentreSiRifornisceDallaCisterna();
    void rifornimentoAttendeLaVetturaPrimaDellaRiga();
    void righeDellaStessaVetturaInsieme();
    void sottoRigaDiTitolareEliminato_data();
    void sottoRigaDiTitolareEliminato();
    void sottoRigaMentreSiEliminaIlTitolare_data();
    void sottoRigaMentreSiEliminaIlTitolare();
    void conflittoRipetuto();
    void annullataDueVolteRestaSola();
    void postAnnullatoTornaInModifica();
    void eliminazioneAnnullataTornaLaRiga();
    void erroreSenzaIstruzione();
    void righeDiPreventivoEliminato();
    void operazioneRipetutaDopoScritturaAltrui_data();
    void operazioneRipetutaDopoScritturaAltrui();
    void azioniLeggonoPerChiave();
    void salvataggioEdEliminazioneDelloStessoDocumento_data();
    void salvataggioEdEliminazioneDelloStessoDocumento();
    void acquistiEPagamentiSuServerLento();
    void postazioneFermaNonFermaLeAltre_data();
    void postazioneFermaNonFermaLeAltre();
    void nullaTenutoFuoriDallaTransazione();
    void bloccoTenutoOltreIlLimiteDetto();
    void lettoriDiPeriodiSenzaPredicati_data();
    void lettoriDiPeriodiSenzaPredicati();
    void pagamentoESalvataggioIncrociati();
    void scadenzeAttendonoLaTestata_data();
    void scadenzeAttendonoLaTestata();
};

// Several workstations at once, a few hundred mixed operations, then the archive's invariants.
class TestStressPostazioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void operazioniMiste();
};
