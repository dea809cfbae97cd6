// Waits of the program's thread on the archive: an answer of the server, a lock another
// workstation holds, the pause before an action cancelled by others runs again. The database
// layer knows nothing of windows: it tells an observer (`setOsservatoreAttesa`, installed by the
// program: `ui::installaAttesaVisibile`) that a wait began, lets it act every 100 ms or so while
// the wait lasts (the window keeps painting, the busy pointer shows, a sentence after a couple of
// seconds) and that it ended. While the observer acts, the archive refuses any statement of this
// thread (`attesaInCorso`): a window repainted or a timer fired in the middle of a statement must
// not send another on the same link.
#pragma once

#include <QString>

namespace db {

// What a wait is for; the observer words it.
enum class MotivoAttesa {
    Server,     // the answer of the server (slow, far, or a statement waiting for a lock)
    Postazione, // a lock another workstation holds: its turn, a number, the file being saved
    Ripetizione, // the action cancelled by others' work, about to run again
    Aggiornamento // another workstation bringing the archive up to date (the program's update)
};

class OsservatoreAttesa {
public:
    virtual ~OsservatoreAttesa() = default;
    // A wait began (after its first moment) or changed its reason.
    virtual void inizio(MotivoAttesa motivo) = 0;
    // Still waiting: called between slices of at most 100 ms.
    virtual void passo() = 0;
    // The outermost wait ended.
    virtual void fine() = 0;
};

// The observer of this thread's waits (none: waits are silent, as in the tests of services).
void setOsservatoreAttesa(OsservatoreAttesa *osservatore);

// Whether this thread is inside a wait on the archive.
bool attesaInCorso();

// One wait, told to the observer lazily: nothing until `passo()` is called once the first
// moment (`kPrimoIstanteMs`) has passed. Nested waits tell the observer once.
class Attesa {
public:
    static constexpr int kPrimoIstanteMs = 100;
    explicit Attesa(MotivoAttesa motivo);
    ~Attesa();
    Attesa(const Attesa &) = delete;
    Attesa &operator=(const Attesa &) = delete;
    // Between slices of the wait.
    void passo();
    // Told to the observer now, without the first moment: a wait known to be long (a row
    // another holds, already waited for), whose slices are waits of their own.
    void diLaSubito();
    void setMotivo(MotivoAttesa motivo);

private:
    MotivoAttesa m_motivo;
    qint64 m_inizio;
    bool m_detta = false;
};

// Sleeps `ms` in slices, the observer told, as any wait of the archive.
void pausa(int ms, MotivoAttesa motivo);

// A long job of this thread (the archive brought up to date): while it lives, its words, with how
// far it has gone, stand in the note of every wait for the server's answer. Nested: the innermost.
class LavoroInCorso {
public:
    explicit LavoroInCorso(const QString &testo);
    ~LavoroInCorso();
    LavoroInCorso(const LavoroInCorso &) = delete;
    LavoroInCorso &operator=(const LavoroInCorso &) = delete;
    void setTesto(const QString &testo);

private:
    QString m_prima;
};
// The words of this thread's long job, empty when there is none.
QString lavoroInCorso();

// Refuses a statement sent while this thread waits on the archive (see above). Throws DbError.
void controllaNonInAttesa();

} // namespace db
