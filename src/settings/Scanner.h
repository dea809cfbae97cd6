// Scanning (`settings/Scanner`): `scansione::Scanner` is the seam (`CaricaGestore`,
// `AcquisisciImmagine`); the real one is SANE: the first device, one frame (grey or colour, 1, 8 or
// 16 bits), a null picture when there is no device or the scan is cancelled or fails. No device
// found is said ("Nessuno scanner trovato ..."), as soon as the search ends; a cancelled or failed
// scan says nothing. A scanned logo is fitted into the 827x357 picture box keeping its proportions. SANE
// runs in `pellavantoria-scansione`, beside the program, not in the program's own process: drivers
// start reader threads and processes of their own, and one that hangs while it stops (SANE's own
// `test` backend does, now and then, cancelling its reader thread at a bad moment) or crashes would
// otherwise take the program with it. The scanning program streams a header, the data and the final
// status, or that it found no scanner (`tools/scansione/Protocollo.h`); while it works the program
// keeps painting behind a modal window that says what it waits for. The program keeps the picture
// once the final status has arrived, gives the scanning program 5 s to let the scanner go and then
// kills it; 120 s without a byte from it end the scan without a picture. Tests use SANE's `test`
// backend through `SANE_CONFIG_DIR` (inherited by the scanning program), and `Scanner::setProgramma`
// to run scripts that answer like a hanging, dying or confused scanning program (`programmaDiScansione`).
#pragma once
// Scanning through SANE, behind a seam of our own: the two operations the program needs (make
// the scanner library ready, acquire one picture). SANE itself runs in pellavantoria-scansione,
// beside the program. Tests install a double, point SANE at its "test" backend, or run a
// scanning program of their own.
#include <QImage>
#include <QString>

class QWidget;

namespace scansione {

class Scanner {
public:
    virtual ~Scanner() = default;
    // Makes the scanner library ready; false when there is none to use.
    virtual bool CaricaGestore() = 0;
    // Acquires one picture from the first scanner found; a null picture when there is no
    // scanner (said to the user over `finestra`), the scan was cancelled or failed.
    virtual QImage AcquisisciImmagine(QWidget *finestra) = 0;

    static Scanner &instance();
    static void setInstance(Scanner *s); // nullptr restores SANE
    static void setProgramma(const QString &percorso); // empty restores the one beside the program
};

} // namespace scansione
