// Waits of the program's thread on the archive: an answer of the server, a lock another
// workstation holds, the pause before an action cancelled by others runs again. The database
// layer knows nothing of windows: it tells an observer (`setOsservatoreAttesa`, installed by the
// program: `ui::installaAttesaVisibile`) that a wait began, lets it act every 100 ms or so while
// the wait lasts (the window keeps painting, the busy pointer shows, a sentence after a couple of
// seconds) and that it ended. While the observer acts, the archive refuses any statement of this
// thread (`attesaInCorso`): a window repainted or a timer fired in the middle of a statement must
// not send another on the same link. A stream of rows is a wait too (`AttesaFlusso`), and the
// waits of one action of the user (`AmbitoAttesa`: a transaction run by inTransaction, an event
// of the user's input) are one wait for the observer: the pointer stays busy and the note keeps
// one count from the first wait told to the end of the action, through the lock retries and the
// work between statements.
#pragma once

#include <QString>

#include <optional>

namespace db {

// What a wait is for; the observer words it.
enum class MotivoAttesa {
    Server,     // the answer of the server (slow, far, or a statement waiting for a lock)
    Collegamento, // the server answering the link being made (no statement on its way)
    Postazione, // a lock another workstation holds: its turn, a number, the file being saved
    Ripetizione, // the action cancelled by others' work, about to run again
    Aggiornamento, // another workstation bringing the archive up to date (the program's update)
    Lettura     // many rows read and worked on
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

// "Annulla" on the note: the user asks to end the wait. Only a wait that can be ended
// (`attesaAnnullabile`: a statement's answer, not its COMMIT; a stream of rows; the pause before a
// retry; the link opened again; the file's lock another connection holds) offers it; it ends with DbError of kind Interrotta
// (`messaggioAttesaAnnullata`), the transaction rolled back: nothing is stored. The request holds
// until the observer is told that the wait ended.
void richiediFineAttesa();
bool fineAttesaRichiesta();
// Whether it was asked, the request then answered.
bool prendiFineAttesa();
bool attesaAnnullabile();
QString messaggioAttesaAnnullata();
// Throws the refusal when the user asked to end the wait.
void controllaFineAttesa();

// One wait, told to the observer lazily: nothing until `passo()` is called once the first
// moment (`kPrimoIstanteMs`) has passed. Nested waits tell the observer once.
class Attesa {
public:
    static constexpr int kPrimoIstanteMs = 100;
    // `annullabile`: the user may end it ("Annulla"); whoever waits then stops (controllaFineAttesa).
    explicit Attesa(MotivoAttesa motivo, bool annullabile = false);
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
    bool m_annullabile;
};

// One action of the user. Nested ones are one; see above.
class AmbitoAttesa {
public:
    AmbitoAttesa();
    ~AmbitoAttesa();
    AmbitoAttesa(const AmbitoAttesa &) = delete;
    AmbitoAttesa &operator=(const AmbitoAttesa &) = delete;
};

// The rows of one read as they are stepped to: past kRighe rows the read is a wait, told as
// any other every kRighe rows (its clock read then, never for a short read). A statement that
// works long between two rows (a sort before its first, a search through many rows) is told by
// its engine a step of work at a time (`lavoro`): the window is served as often whatever the
// machine's load, since the steps are counted in work done, not in time.
class AttesaFlusso {
public:
    static constexpr unsigned kRighe = 256;
    // `annullabile`: the user may end it (a read, not a statement that writes).
    explicit AttesaFlusso(bool annullabile = true) : m_annullabile(annullabile) {}
    void setAnnullabile(bool annullabile) { m_annullabile = annullabile; }
    void riga()
    {
        if ((++m_righe & (kRighe - 1)) == 0) passo();
    }
    // A step of the engine's work inside one call: the observer told as between rows, without
    // throwing (the engine is in the middle of the statement). True when the user asked to end
    // it: the engine stops the statement, whose refusal is then fineLavoro()'s.
    bool lavoro();
    // The statement's refusal when lavoro() stopped it ("Annulla"), else nothing: throws DbError
    // of kind Interrotta, the request answered.
    void fineLavoro();
    // The read is over (or read again from its start).
    void fine()
    {
        m_attesa.reset();
        m_righe = 0;
        m_fermata = false;
    }

private:
    void passo();
    unsigned m_righe = 0;
    bool m_annullabile;
    bool m_fermata = false; // lavoro() asked the engine to stop
    std::optional<Attesa> m_attesa;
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
