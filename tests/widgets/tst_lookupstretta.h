#pragma once
#include <QObject>

// Lookups over a list that has not been read yet: what they read, show and pick.
class TestLookupStretta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mostrataLeggeSoloChiaveENome();
    void sceltaPortaLaListaSullaRiga();
    void segueFiltroOrdineERilettura();
    void unaLetturaPerOgniCasella();
    void sqlStrettaSceglieLeColonne_data();
    void sqlStrettaSceglieLeColonne();
    void molteRighePrimaPaginaEChiaveOltre();
    void molteRigheScorrendoFinoAllUltima();
    void molteRigheDigitandoOltreLaPrimaPagina();
    void sqlPagineOrdinaPerChiave_data();
    void sqlPagineOrdinaPerChiave();
    void chiaveOltreLePagineLettaDaSola();
    void chiaveOltreLeRigheDelDatasetLettaDaSola();
    void pagineInOrdineConNulliEPari_data();
    void pagineInOrdineConNulliEPari();
    void sceltaPerChiaveLasciaLaListaNonLetta();
    void chiaveNonUnicaNonPerdeRighe();
};
