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
    // scanner, the scan was cancelled or failed.
    virtual QImage AcquisisciImmagine(QWidget *finestra) = 0;

    static Scanner &instance();
    static void setInstance(Scanner *s); // nullptr restores SANE
    static void setProgramma(const QString &percorso); // empty restores the one beside the program
};

} // namespace scansione
