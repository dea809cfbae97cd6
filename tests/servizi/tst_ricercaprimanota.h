/*
 * Declares a Qt Test class whose slots Qt runs in declaration order. Each slot with a _data twin
 * runs once per row that twin adds. elencoAnnoEPeriodo, elencoAPagineNelSuoOrdine,
 * giunteSulleChiavi and eliminaRigaRifiutata run once each.
 */
#pragma once
#include <QObject>

// The cash-book browser's query, filter and totals, without a window.
class TestServiziRicercaPrimaNota : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtri_data();
    void filtri();
    void dataNonValida_data();
    void dataNonValida();
    void elencoAnnoEPeriodo();
    void totaliDellArchivio_data();
    void totaliDellArchivio();
    void elencoAPagineNelSuoOrdine();
    void giunteSulleChiavi();
    void legataADocumento_data();
    void legataADocumento();
    void eliminaRiga_data();
    void eliminaRiga();
    void eliminaRigaRifiutata();
    void controparteDiUnaRigaDiDocumento_data();
    void controparteDiUnaRigaDiDocumento();
};
