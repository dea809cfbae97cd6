#pragma once
#include <QObject>

// The VAT settlement by quarter and by month, the balance and the account statement, without a
// window, on a year of a small company.
class TestServiziChiusuraIva : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodi_data();
    void periodi();
    void annoTrimestrale();
    void annoMensile();
    void mesiSommanoIlTrimestre();
    void febbraioBisestile();
    void annoOPeriodoNonValidi();
    void ricalcoloFallitoLasciaIlPrecedente();
    void nuovoPeriodo_data();
    void nuovoPeriodo();
    void nuovoPeriodoValoriPredefiniti();
    void eliminaConLeRighe();
    void dueAnniPerCodice_data();
    void dueAnniPerCodice();
    void sommeEsatte_data();
    void sommeEsatte();
    void valoriDiOgniForma_data();
    void valoriDiOgniForma();
    void bloccoDiPiuCodici_data();
    void bloccoDiPiuCodici();
    void periodoComeIDocumenti_data();
    void periodoComeIDocumenti();
    void codiciInUso_data();
    void codiciInUso();
    void bilancio();
    void bilancioDueVolteEPostazioni();
    void situazioneConto();
    void situazioneContoEBilancioAlCentesimo();
    void situazioneContoRifiutataLasciaLaPrecedente();
    void situazioneContoIstruzioniFisse();
    void situazioneContoLeggeSoloIlConto();
    void bilancioCostiERicavi();
    void bilancioValoriDiOgniForma_data();
    void bilancioValoriDiOgniForma();
};
