// `tests/settings` (`tst_settings`) drives the options editor, the company editor and the logo on
// `Banco` (the start tabs offered by a stand-in `pgcBarra`; scanning through SANE's `test` backend,
// enabled by a `dll.conf` in the test's own `SANE_CONFIG_DIR`), and "Carica ditta", "Banche" and
// "Opzioni" of the running program on `Ambiente`; its `TestOpzioniContabilita` the options'
// Contabilità page (every account picked and read back, "Cambia tutte le tariffe" answered No, Yes
// and refused by an SQLite trigger, the series editor), while `tst_servizi`'s
// `TestServiziCambiaIvaTariffe` runs the service on both engines (the refused row through a trigger
// of each engine); `tst_masterdata`'s `TestBanche` the bank accounts on `Banco`; `tst_print`'s
// `TestLogoStampa` loads a PNG and a JPEG logo through the options and exports an invoice, whose
// PDF holds the picture (`pdfimages -list`) and is red where the logo heads it (`pdftoppm`).
#pragma once
#include <QObject>

// The options editor: every option stored and shown again, the SMTP checks, the folders.
class TestOpzioni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void ogniOpzioneScrittaERiletta();
    void autenticazioneChiedeUtentePoiPassword();
    void tabellaVuotaRicevePrimaRiga();
    void criptaggioLettoRestaSeNonCambiato();
    void cartelle();
    void passwordDellArchivioSpostataNelFile();
    // The options' save refused by the archive: each "Indietro" or Escape says it and asks
    // "Abbandonare le modifiche non salvate?"; "No" keeps the editor open with the typed value,
    // "Sì" closes it with the options as stored, nothing of the change written.
    void salvataggioRifiutatoSiLascia();
};
