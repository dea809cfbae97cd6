#pragma once
#include <QObject>

// The quotes copied into a sales invoice and the deletion of one instalment, without a window.
class TestServiziPreventiviFattura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importaRigheNTS();
    void stessiTotali();
    void numeroRigaDaOpzione_data();
    void numeroRigaDaOpzione();
    void importaDiNuovoSostituisce();
    void annullaRipristina();
    void annullaCollegamentoInesistente();
    void importaFatturaOPreventivoInesistente();
    // A quote imported, or its import undone, as the invoice editor does it: rows, the quote's
    // mark, totals and instalments in one transaction; a refused total leaves none of them.
    void importaConTotali_data();
    void importaConTotali();
    void elencoPreventivi();
    void eliminaScadenzaConPrimaNota_data();
    void eliminaScadenzaConPrimaNota();
};
