#pragma once
#include <QObject>

// The program's own application object, made as main makes it: the window side of the
// archive's waits it installs (the busy pointer, the note) and the refusals met in the middle of
// a wait, which it keeps from the user while an error of any other moment is shown.
class TestApplicazione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void attesaVistaERifiutiTaciuti();
    void erroreFuoriAttesaMostrato();
};
