#include "Attesa.h"
#include "DbError.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace db {

namespace {
thread_local OsservatoreAttesa *t_osservatoreAttesa = nullptr;
thread_local int t_atteseDette = 0;       // of those, told to the observer
thread_local int t_osservatoreAgisce = 0;    // the observer acting: statements refused
thread_local int t_ambiti = 0;               // actions of the user in progress (nested: one)
thread_local bool t_fineRimandata = false;   // a wait of the action told and over: its end told with the action's

qint64 adessoAttesaMs() { return QDateTime::currentMSecsSinceEpoch(); }
} // namespace

void setOsservatoreAttesa(OsservatoreAttesa *osservatore) { t_osservatoreAttesa = osservatore; }

bool attesaInCorso() { return t_osservatoreAgisce > 0; }

Attesa::Attesa(MotivoAttesa motivo) : m_motivo(motivo), m_inizio(adessoAttesaMs()) {}

Attesa::~Attesa()
{
    if (!m_detta) return;
    if (--t_atteseDette > 0) return;
    // Inside an action the wait goes on for the observer until the action ends: one count.
    if (t_ambiti > 0) t_fineRimandata = true;
    else if (t_osservatoreAttesa) t_osservatoreAttesa->fine();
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
    try {
        t_osservatoreAttesa->passo();
    } catch (...) {
        // A window's fault while it repainted is not the wait's: the wait goes on.
    }
    --t_osservatoreAgisce;
}

AmbitoAttesa::AmbitoAttesa() { ++t_ambiti; }

AmbitoAttesa::~AmbitoAttesa()
{
    if (--t_ambiti > 0 || !t_fineRimandata) return;
    t_fineRimandata = false;
    if (t_atteseDette == 0 && t_osservatoreAttesa) t_osservatoreAttesa->fine();
}

void AttesaFlusso::passo()
{
    if (!m_attesa) m_attesa.emplace(MotivoAttesa::Lettura);
    m_attesa->passo();
}

void Attesa::setMotivo(MotivoAttesa motivo)
{
    if (motivo == m_motivo) return;
    m_motivo = motivo;
    if (m_detta && t_osservatoreAttesa) t_osservatoreAttesa->inizio(motivo);
}

void pausa(int ms, MotivoAttesa motivo)
{
    Attesa attesa(motivo);
    const QDeadlineTimer fine(ms);
    while (!fine.hasExpired()) {
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(fine.remainingTime(), 1, 50)));
        attesa.passo();
    }
}

void controllaNonInAttesa()
{
    if (t_osservatoreAgisce > 0)
        throw DbError(QStringLiteral("L'archivio sta ancora rispondendo a un'operazione di questa postazione: i dati non sono "
                                     "stati letti né salvati. Riprovare al termine dell'operazione in corso."));
}

} // namespace db
