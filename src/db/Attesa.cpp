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

qint64 adessoAttesaMs() { return QDateTime::currentMSecsSinceEpoch(); }
} // namespace

void setOsservatoreAttesa(OsservatoreAttesa *osservatore) { t_osservatoreAttesa = osservatore; }

bool attesaInCorso() { return t_osservatoreAgisce > 0; }

Attesa::Attesa(MotivoAttesa motivo) : m_motivo(motivo), m_inizio(adessoAttesaMs()) {}

Attesa::~Attesa()
{
    if (!m_detta) return;
    if (--t_atteseDette == 0 && t_osservatoreAttesa) t_osservatoreAttesa->fine();
}

void Attesa::passo()
{
    if (!t_osservatoreAttesa || t_osservatoreAgisce > 0) return;
    if (!m_detta) {
        if (adessoAttesaMs() - m_inizio < kPrimoIstanteMs) return;
        m_detta = true;
        ++t_atteseDette;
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

void Attesa::diLaSubito()
{
    if (m_detta || !t_osservatoreAttesa || t_osservatoreAgisce > 0) return;
    m_detta = true;
    ++t_atteseDette;
    t_osservatoreAttesa->inizio(m_motivo);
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
