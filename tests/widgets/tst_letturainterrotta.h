#pragma once
#include <QObject>

// A long list read by pages whose read ends part way ("Annulla" on the note of a long read, a
// link lost), on both engines: the grid shows what the list holds, a row of a page that did not
// come is read when looked for, reading on shows every row of the list once, in its order, a row
// added meanwhile stays the current one, and a "Ricarica" ended so offers no row it gave up.
class TestLetturaInterrotta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void paginaInterrotta_data();
    void paginaInterrotta();
    void rigaAggiuntaResta();
    void ricaricaInterrotta();
};
