#pragma once
#include <QObject>

// A workstation waiting for data another holds: where it waits, how long it may be held up by a
// workstation that stopped, and what it is told.
class TestAttesePostazioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void attesaSenzaTransazioneSerializzabile();
    void attesaPoiScritturaRifiutata();
    void lettoreFermoLiberatoAlLimite_data();
    void lettoreFermoLiberatoAlLimite();
    void lettoreFermoCheNonTrattieneRestaAperto();
    void lettoreLentoNonEChiuso();
    void serverChiudeIlFermoNonIlLento_data();
    void serverChiudeIlFermoNonIlLento();
    void dirittoDiChiudereSoloNellUfficio();
    void fermaSoloPerIlServer_data();
    void fermaSoloPerIlServer();
    void istantaneaDiUnSoloMomento();
    void scriptSessioniSenzaCodiceDellUfficio();
    void postazioneFermaSaDiEssereFerma();
    void ogniNumerazioneIlSuoBlocco();
    void fermoProprioNonEAttesaDiAltri();
    void attesaDiNumerazioneSenzaTurno();
    void rigaTrovataDalLavoroDellAzione();
    void passoOltreIlLimiteDelServer();
    void sessioneChiusaDalServer_data();
    void sessioneChiusaDalServer();
};
