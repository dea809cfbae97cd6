#pragma once
#include <QObject>

// The FatturaPA export of sales invoices and credit notes, without a window: the files of a
// fixture set checked by xmllint with the official schema and by Debian's a38, the refusals and
// the exchange system's rejections decided before marking, the unique file names, the files'
// mode, lots interrupted at each step of the writing, the official stylesheet's rendering, the
// texts as the file carries them, a name the exchange system would not take refused before any
// file, a fault on the export's worker threads made a refusal, the mark waiting for a document
// another workstation holds and the mark refused by the archive.
class TestServiziFatturaPA : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileValidi();
    void contenuto();
    void testoNelFile_data();
    void testoNelFile();
    void rifiuti_data();
    void rifiuti();
    void nomeFile_data();
    void nomeFile();
    void cartellaNonScrivibile();
    void foglioDiStile();
    void coerenza();
    void clienteControlli_data();
    void clienteControlli();
    void codiciVersione123();
    void esportaTutti();
    void scarti_data();
    void scarti();
    void regoleDelFile_data();
    void regoleDelFile();
    void nomiUnici();
    void modoDelFile();
    void interruzioni_data();
    void interruzioni();
    void scritturaPerDocumento();
    void motiviDiScrittura_data();
    void motiviDiScrittura();
    void numeriDiLinea();
    void nomeFuoriStandard_data();
    void nomeFuoriStandard();
    void erroreSuUnFilo_data();
    void erroreSuUnFilo();
    void segnoAttendeDocumentoTenuto();
    void segnoRifiutato_data();
    void segnoRifiutato();
};
