#pragma once
#include <QObject>

// Paying several instalments of a customer at once through the selection and payment forms.
class TestPagaFatture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagaDueDiTre();
    void totali();
    void totaliAlCentesimo();
    // Every total an amount as the grids show one: two decimals, the thousands grouped.
    void totaliComeImporti();
    void aggiungiTutteTogliTutte();
    void aggiungiTutteSaltaLePagate();
    void senzaScadenzeAperte();
    void selezioneVuota();
    void dataRifiutata_data();
    void dataRifiutata();
    void rispostaNo();
    void pagamentoFallito();
    // The selection shown holds nothing to pay any more in the archive: said so, never success.
    void nienteDaPagare_data();
    void nienteDaPagare();
    void apertaDalCliente();
};
