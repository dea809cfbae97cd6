#include "Attesa.h"
#include "DbError.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace db {

namespace {
thread_local OsservatoreAttesa *t_osservatoreAttesa = nullptr;
thread_local int t_atteseDette = 0;       // of those, told to the observer
thread_local int t_osservatoreAgisce = 0;    // the observer acting: statements refused
thread_local int t_ambiti = 0;               // actions of the user in progress (nested: one)
thread_local bool t_fineRimandata = false;   // a wait of the action told and over: its end told with the action's
thread_local bool t_fineRichiesta = false;   // "Annulla" pressed during the wait
thread_local const Attesa *t_corrente = nullptr; // the wait whose slice the observer is acting in
thread_local bool t_correnteAnnullabile = false;

// The observer told that the wait is over: a request to end it is over too.
void fineDetta()
{
    t_fineRichiesta = false;
    if (t_osservatoreAttesa) t_osservatoreAttesa->fine();
}

qint64 adessoAttesaMs() { return QDateTime::currentMSecsSinceEpoch(); }
} // namespace

void setOsservatoreAttesa(OsservatoreAttesa *osservatore) { t_osservatoreAttesa = osservatore; }

bool attesaInCorso() { return t_osservatoreAgisce > 0; }

void richiediFineAttesa() { t_fineRichiesta = true; }
bool fineAttesaRichiesta() { return t_fineRichiesta; }
bool prendiFineAttesa() { return std::exchange(t_fineRichiesta, false); }
bool attesaAnnullabile() { return t_corrente && t_correnteAnnullabile; }

QString messaggioAttesaAnnullata()
{
    return QStringLiteral("L'operazione è stata annullata su richiesta mentre attendeva: nulla è stato salvato. "
                          "Ripeterla quando si vuole.");
}

void controllaFineAttesa()
{
    if (!prendiFineAttesa()) return;
    throw DbError(messaggioAttesaAnnullata(), DbError::Kind::Interrotta, QStringLiteral("attesa annullata dall'utente"));
}

Attesa::Attesa(MotivoAttesa motivo, bool annullabile) : m_motivo(motivo), m_inizio(adessoAttesaMs()), m_annullabile(annullabile) {}

Attesa::~Attesa()
{
    if (!m_detta) return;
    if (--t_atteseDette > 0) return;
    // Inside an action the wait goes on for the observer until the action ends: one count.
    if (t_ambiti > 0) t_fineRimandata = true;
    else fineDetta();
}

void Attesa::passo()
{
    if (!t_osservatoreAttesa || t_osservatoreAgisce > 0) return;
    if (!m_detta) {
        // A wait of an action whose earlier wait was told is told at once, on the same count.
        const bool giaDetta = t_atteseDette > 0 || t_fineRimandata;
        if (!giaDetta && adessoAttesaMs() - m_inizio < kPrimoIstanteMs) return;
        m_detta = true;
        ++t_atteseDette;
        t_fineRimandata = false;
        t_osservatoreAttesa->inizio(m_motivo);
    }
    ++t_osservatoreAgisce;
    const Attesa *prima = std::exchange(t_corrente, this);
    const bool primaAnnullabile = std::exchange(t_correnteAnnullabile, m_annullabile);
    try {
        t_osservatoreAttesa->passo();
    } catch (...) {
        // A window's fault while it repainted is not the wait's: the wait goes on.
    }
    t_corrente = prima;
    t_correnteAnnullabile = primaAnnullabile;
    --t_osservatoreAgisce;
}

void Attesa::diLaSubito()
{
    if (m_detta || !t_osservatoreAttesa || t_osservatoreAgisce > 0) return;
    m_detta = true;
    ++t_atteseDette;
    t_fineRimandata = false;
    t_osservatoreAttesa->inizio(m_motivo);
}

AmbitoAttesa::AmbitoAttesa() { ++t_ambiti; }

AmbitoAttesa::~AmbitoAttesa()
{
    if (--t_ambiti > 0 || !t_fineRimandata) return;
    t_fineRimandata = false;
    if (t_atteseDette == 0) fineDetta();
}

void AttesaFlusso::passo()
{
    if (!m_attesa) m_attesa.emplace(MotivoAttesa::Lettura, m_annullabile);
    m_attesa->passo();
    if (m_annullabile) controllaFineAttesa();
}

bool AttesaFlusso::lavoro()
{
    if (!m_attesa) m_attesa.emplace(MotivoAttesa::Lettura, m_annullabile);
    m_attesa->passo();
    m_fermata = m_fermata || (m_annullabile && fineAttesaRichiesta());
    return m_fermata;
}

void AttesaFlusso::fineLavoro()
{
    if (!std::exchange(m_fermata, false)) return;
    fine();
    prendiFineAttesa();
    throw DbError(messaggioAttesaAnnullata(), DbError::Kind::Interrotta, QStringLiteral("attesa annullata dall'utente"));
}

void Attesa::setMotivo(MotivoAttesa motivo)
{
    if (motivo == m_motivo) return;
    m_motivo = motivo;
    if (m_detta && t_osservatoreAttesa) t_osservatoreAttesa->inizio(motivo);
}

void pausa(int ms, MotivoAttesa motivo)
{
    Attesa attesa(motivo, true);
    const QDeadlineTimer fine(ms);
    while (!fine.hasExpired()) {
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(fine.remainingTime(), 1, 50)));
        attesa.passo();
        controllaFineAttesa();
    }
}

namespace {
thread_local QString t_lavoroInCorso;
} // namespace

LavoroInCorso::LavoroInCorso(const QString &testo) : m_prima(std::exchange(t_lavoroInCorso, testo)) {}

LavoroInCorso::~LavoroInCorso() { t_lavoroInCorso = m_prima; }

void LavoroInCorso::setTesto(const QString &testo) { t_lavoroInCorso = testo; }

QString lavoroInCorso() { return t_lavoroInCorso; }

void controllaNonInAttesa()
{
    if (t_osservatoreAgisce > 0)
        throw DbError(QStringLiteral("L'archivio sta ancora rispondendo a un'operazione di questa postazione: i dati non sono "
                                     "stati letti né salvati. Riprovare al termine dell'operazione in corso."));
}

} // namespace db
