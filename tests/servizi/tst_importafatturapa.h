#pragma once
#include <QObject>

// Suppliers' FatturaPA files without windows: every reference file read and compared with an
// independent reading, the forms real files come in, hostile files refused with nothing
// written, the supplier and addressee, the booking in one transaction, a second import, a sales
// invoice of the program read back as a supplier's file, and each document booked with the
// file's own amounts.
class TestServiziImportaFatturaPA : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileDiRiferimento_data();
    void fileDiRiferimento();
    void formeReali_data();
    void formeReali();
    void bustaFirmataConAccenti();
    void fileOstili_data();
    void fileOstili();
    void ostiliNonScrivono();
    void registrazione_data();
    void registrazione();
    void secondaImportazione();
    void destinatario_data();
    void destinatario();
    void fornitore_data();
    void fornitore();
    void generi_data();
    void generi();
    void scontiECodici();
    void notaDiCredito();
    void giroCompleto();
    void dueImportazioniInsieme();
    void importiDelFile_data();
    void importiDelFile();
    void fornitoreNonInArchivio_data();
    void fornitoreNonInArchivio();
    void primaNotaERate();
    void divisaEstera_data();
    void divisaEstera();
    void fileRinviato_data();
    void fileRinviato();
    void rinvioRifiutato();
    void fileTroppoGrande();
    void allegatoGrande();
    void chiusuraLunga();
    void ivaDichiarata();
    void scissioneDeiPagamenti_data();
    void scissioneDeiPagamenti();
    void scissioneSegueLeRighe_data();
    void scissioneSegueLeRighe();
    void scissioneRegistrataDopo_data();
    void scissioneRegistrataDopo();
    void aggiornamentoConservaIlDovuto_data();
    void aggiornamentoConservaIlDovuto();
    void conservataFinoAllaNuovaImportazione_data();
    void conservataFinoAllaNuovaImportazione();
    void scissioneCorrettaDalFile_data();
    void scissioneCorrettaDalFile();
    // A file whose split block shares its rate with ordinary blocks, booked before the rows told
    // their split VAT and imported again: asked as the other shape, booked as the whole file; a
    // paid document told what it lacks and how much.
    void scissioneCondivisaRegistrataDopo_data();
    void scissioneCondivisaRegistrataDopo();
    void blocchiScissiEOrdinari_data();
    void blocchiScissiEOrdinari();
    void istruzioniNonCresconoConLeRighe();
    void fornitorePerChiave_data();
    void fornitorePerChiave();
    void senzaDataONumero_data();
    void senzaDataONumero();
    void nullaDaRegistrare_data();
    void nullaDaRegistrare();
    void registrazioneRifiutata_data();
    void registrazioneRifiutata();
};
