#pragma once
#include <QObject>

// A working day through the main window on an archive several pages long, on both engines: every
// list, lookup box and view reads at most a few pages to show itself whatever another window did
// before it (a sort left on the customers' list, a pick, the credit notes' list ...), and shows
// the rows, the order and the picked row a whole read gives.
class TestGiornata : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // Sequences of windows' actions: each step reads a few pages at most and shows what a whole
    // read shows.
    void sequenze_data();
    void sequenze();
    // "Seleziona Tutti" on a list read in part: every row selected, the cursor on the last row
    // (read as a page from the end), nothing else read.
    void selezionaTuttiFinisceSullUltima();
    // A further page that cannot be read is told once, in Italian; the rows shown stay.
    void paginaNonLettaDetta();
    // So are the rows before those shown (the list read from its end, scrolled up), by their side.
    void righePrecedentiNonLetteDette();
};
