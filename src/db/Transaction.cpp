#include "Transaction.h"
#include "Attesa.h"
#include "Connection.h"
#include "DbError.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTime>

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace db {

Transaction::Transaction(Connection &c, Letture letture, bool turno, Isolamento isolamento) : m_conn(c), m_level(c.transactionDepth())
{
    if (turno && m_level == 0) c.engine().prossimaRipetibile();
    if (letture == Letture::PerChiave && m_level == 0) c.engine().prossimaPerChiave(turno);
    if (isolamento == Isolamento::Istantanea && m_level == 0) c.engine().prossimaIstantanea();
    c.executeNative(m_level == 0 ? c.engine().beginTransactionSql() : QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    c.setTransactionDepth(m_level + 1);
    // Inside a savepoint too: a key-reading action called in an open transaction reads as alone.
    if (letture == Letture::PerChiave) {
        m_perChiave = true;
        detail::lettureAChiave(1);
        try {
            c.engine().entraPerChiave(turno && m_level == 0);
        } catch (...) {
            // A constructor that throws gets no destructor: the transaction just begun ends here,
            // or the connection would stay inside it (a lost link then refused every later action).
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
    }
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // The connection may already be gone; nothing more can be done here.
        }
    }
}

void Transaction::commit()
{
    if (!m_open) return;
    try {
        m_conn.executeNative(m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_level));
    } catch (const DbError &e) {
        if (!e.esitoIncerto()) throw;
        // Sent and unanswered: what was posted is put back, told that it may be stored.
        m_open = false;
        if (m_perChiave) detail::lettureAChiave(-1);
        m_conn.setTransactionDepth(m_level);
        m_conn.rolledBack(m_level, true);
        throw;
    }
    m_open = false;
    if (m_perChiave) detail::lettureAChiave(-1);
    m_conn.setTransactionDepth(m_level);
    m_conn.committed(m_level);
}

void Transaction::rollback()
{
    if (!m_open) return;
    m_open = false;
    if (m_perChiave) detail::lettureAChiave(-1);
    m_conn.setTransactionDepth(m_level);
    m_conn.rolledBack(m_level);
    if (!m_conn.isOpen()) return;
    if (m_level == 0) {
        m_conn.executeNative(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.executeNative(QStringLiteral("ROLLBACK TO sp%1").arg(m_level));
        m_conn.executeNative(QStringLiteral("RELEASE sp%1").arg(m_level));
    }
}

namespace {
thread_local int t_azioni = 0; // outermost inTransaction running on this thread
thread_local std::vector<std::function<void()>> t_rimandati;
std::atomic<int> g_annullamentiMassimi{0};
} // namespace

void dopoLaTransazione(std::function<void()> f)
{
    if (t_azioni == 0) f();
    else t_rimandati.push_back(std::move(f));
}

namespace detail {

namespace {
thread_local qint64 t_fermo = 0;
thread_local qint64 t_silenzio = 0;
} // namespace

void fermoProprio(qint64 ms) { t_fermo += ms; }
qint64 tempoFermoProprio() { return t_fermo; }
void silenzioDelServer(qint64 ms) { t_silenzio += ms; }
qint64 tempoSilenzioDelServer() { return t_silenzio; }

namespace {
std::atomic<bool> g_annullaPrimi{false};
} // namespace

namespace {
// Info off unless turned on (QLoggingCategory's rules: "pella.db.ripetizioni.info=true").
Q_LOGGING_CATEGORY(registroRipetizioni, "pella.db.ripetizioni", QtWarningMsg)
thread_local QByteArray t_statoFallito;
thread_local QString t_istruzioneFallita;
} // namespace

bool tracciaRipetizioni() { return registroRipetizioni().isInfoEnabled(); }

void statoFallito(const QByteArray &stato)
{
    if (tracciaRipetizioni()) t_statoFallito = stato;
}

void istruzioneFallita(const QString &istruzione)
{
    if (tracciaRipetizioni()) t_istruzioneFallita = istruzione;
}

void annullaPrimiTentativi(bool attiva) { g_annullaPrimi = attiva; }
bool primiTentativiAnnullati() { return g_annullaPrimi.load(); }

int annullamentiMassimi() { return g_annullamentiMassimi.load(); }
void azzeraAnnullamentiMassimi() { g_annullamentiMassimi = 0; }

Rimandati::Rimandati() { ++t_azioni; }

Rimandati::~Rimandati()
{
    if (--t_azioni == 0) t_rimandati.clear();
}

void Rimandati::nuovoTentativo()
{
    if (t_azioni == 1) t_rimandati.clear();
}

void Rimandati::esegui()
{
    if (t_azioni != 1) return;
    // Run outside the count: what they do (a message, a read) is no longer inside the action.
    std::vector<std::function<void()>> da = std::move(t_rimandati);
    t_rimandati.clear();
    --t_azioni;
    const auto rientra = qScopeGuard([] { ++t_azioni; });
    std::exception_ptr primo;
    for (const auto &f : da) {
        try {
            f();
        } catch (...) {
            if (!primo) primo = std::current_exception();
        }
    }
    if (primo) std::rethrow_exception(primo);
}

void Rimandati::eseguiDopoErrore()
{
    try {
        esegui();
    } catch (...) {
        // The action's own error goes up in its place: it is the one that says nothing was stored.
    }
}

Ripetizioni::Ripetizioni(Connection &c)
    : m_conn(c), m_limite(c.engine().attesaServer().ripetizioni), m_fermoIniziale(tempoFermoProprio()),
      m_silenzioIniziale(tempoSilenzioDelServer())
{
    m_tempo.start();
}

// A link silent for half a minute between two attempts (a frozen path) is no conflict repeated:
// counted, one conflict after it gave the action up as if others had changed the data all along.
qint64 Ripetizioni::trascorso() const
{
    return std::max<qint64>(0, m_tempo.elapsed() - (tempoFermoProprio() - m_fermoIniziale)
                                   - (tempoSilenzioDelServer() - m_silenzioIniziale));
}

// Cancelled again and again by others' work: every attempt from now on runs alone, waited for,
// also one that follows an attempt refused for a held lock or by a busy server: the turn is
// taken with its BEGIN, so an attempt that gave way for a lock (a numbering another was
// waiting for without the turn yet) would otherwise go back among the others.
void Ripetizioni::nuovoTentativo()
{
    m_tentativoDaSola = m_annullate >= kAnnullamentiPrimaDiSola;
    if (m_tentativoDaSola) m_conn.engine().prossimaDaSola();
    ++m_tentativi;
    m_inizioTentativo = m_tempo.elapsed();
    if (tracciaRipetizioni()) {
        t_statoFallito.clear();
        t_istruzioneFallita.clear();
    }
}

bool Ripetizioni::ancora(const DbError &e, const std::function<void()> &azione)
{
    if (tracciaRipetizioni()) {
        const qint64 fine = m_tempo.elapsed();
        // All at once: the server's words or the statement may hold a "%1" of their own.
        m_traccia << QStringLiteral("  tentativo %1 (%2): da %3 a %4 ms, contati %5 ms; %6%7 [%8] %9; istruzione: %10")
                         .arg(QString::number(m_tentativi),
                              m_tentativoDaSola ? QStringLiteral("da sola") : QStringLiteral("con le altre"),
                              QString::number(m_inizioTentativo), QString::number(fine), QString::number(trascorso()),
                              e.kind() == DbError::Kind::Conflict ? QStringLiteral("conflitto") : QStringLiteral("occupato"),
                              e.attesaBlocco() ? QStringLiteral(" (blocco tenuto)") : QString(), QString::fromLatin1(t_statoFallito),
                              (e.detail().isEmpty() ? e.message() : e.detail()).simplified(),
                              t_istruzioneFallita.simplified().left(300));
        // What was waited after it, however this ends.
        const auto poi =
            qScopeGuard([this, fine] { m_traccia.last() += QStringLiteral("; poi atteso %1 ms").arg(m_tempo.elapsed() - fine); });
        return ancoraDopo(e, azione);
    }
    return ancoraDopo(e, azione);
}

bool Ripetizioni::ancoraDopo(const DbError &e, const std::function<void()> &azione)
{
    if (trascorso() >= m_limite) return false;
    // A lock found held: waited for here, with no serializable transaction open, for what is
    // left of the bound (a row), or by the next attempt's BEGIN (the turn, a numbering).
    if (e.attesaBlocco()) {
        if (!m_conn.engine().attendiBloccoTenuto(m_limite - trascorso())) return false;
        // The statement alone waited for nothing: a next attempt would meet the row again at
        // once, give up after its short wait, and so on until the bound, every time inside a
        // serializable transaction.
        if (m_conn.engine().bloccoNonRitrovato()) return attendiConLAzione(azione);
        return true;
    }
    if (e.kind() == DbError::Kind::Busy) {
        // The server short of memory or connections: it recovers by itself, given a moment.
        pausa(250 + int(QRandomGenerator::global()->bounded(250)), MotivoAttesa::Server);
        return true;
    }
    ++m_annullate;
    for (int massimo = g_annullamentiMassimi.load(); m_annullate > massimo;)
        if (g_annullamentiMassimi.compare_exchange_weak(massimo, m_annullate)) break;
    // 5-20 ms at the first retry, doubling up to 80-320 ms: the other workstation finishes
    // meanwhile, and two that collided do not start again in step.
    const int base = 5 << qMin(m_annullate - 1, 4);
    pausa(base + int(QRandomGenerator::global()->bounded(base * 3)), MotivoAttesa::Ripetizione);
    return true;
}

// The work run as the previous attempt ran it, up to the rows it meets and past them, in a
// transaction that keeps no predicate lock and waits for each row within what is left of the
// bound, then rolled back: what it wrote, the messages it kept for after the transaction and the
// queries it posted go as a rolled-back attempt's do. Then the next attempt, in a fresh
// serializable transaction, finds them free or just taken and let go.
bool Ripetizioni::attendiConLAzione(const std::function<void()> &azione)
{
    for (;;) {
        const qint64 resto = m_limite - trascorso();
        if (resto <= 0) return false;
        m_conn.engine().prossimaInAttesa(resto);
        bool tenuta = false;
        try {
            Transaction attesa(m_conn);
            azione();
        } catch (const DbError &e) {
            // Stopped by the user, or the link lost: the action ends so.
            if (e.kind() == DbError::Kind::Interrotta || e.kind() == DbError::Kind::ConnectionLost) throw;
            // A row still held at the bound. Any other refusal (a rule, a numbering another
            // holds, a value found gone) is the next attempt's to meet and tell.
            tenuta = e.kind() == DbError::Kind::Busy && e.attesaBlocco();
        } catch (...) {
            // Its answer (Annulla) or any error of its own: the next attempt gives it.
        }
        if (t_azioni == 1) t_rimandati.clear();
        if (!tenuta) return true;
    }
}

bool Ripetizioni::annullaPerProva(const std::function<void()> &azione)
{
    if (m_provata || !primiTentativiAnnullati()) return false;
    m_provata = true;
    if (m_conn.onServer()) {
        m_conn.engine().prossimaInAttesa(m_limite);
        try {
            Transaction attesa(m_conn);
            azione();
        } catch (const DbError &e) {
            if (e.kind() == DbError::Kind::Interrotta || e.kind() == DbError::Kind::ConnectionLost) throw;
        } catch (...) {
            // Its answer, or an error of its own: the attempts give it.
        }
    }
    return true;
}

DbError Ripetizioni::rinuncia(const DbError &ultimo) const
{
    if (tracciaRipetizioni())
        qCInfo(registroRipetizioni).noquote()
            << QStringLiteral("azione cominciata alle %1 rinunciata dopo %2 tentativi, %3 ms (contati %4):\n")
                   .arg(QTime::currentTime().addMSecs(-m_tempo.elapsed()).toString(QStringLiteral("HH:mm:ss.zzz")),
                        QString::number(m_tentativi), QString::number(m_tempo.elapsed()), QString::number(trascorso()))
                   + m_traccia.join(u'\n');
    // The last attempt's own words (the server's, in English) are the detail: never shown.
    const qint64 secondi = std::max<qint64>(1, (trascorso() + 500) / 1000);
    const QString dettaglio = ultimo.detail().isEmpty() ? ultimo.message() : ultimo.detail();
    // Nobody was changing the data: another held it all along (a long operation, or one that
    // stopped answering), for as long as this workstation itself was running.
    if (ultimo.attesaBlocco())
        return DbError(m_conn.engine().chiTieneIDati(secondi)
                           + QStringLiteral(": l'operazione è stata annullata e nulla è stato salvato. Riprovare tra qualche istante."),
                       DbError::Kind::Busy, dettaglio);
    // The server overloaded: its own sentence says it.
    if (ultimo.kind() == DbError::Kind::Busy) return ultimo;
    return DbError(QStringLiteral("Altre postazioni stanno modificando gli stessi dati: l'operazione è stata "
                                  "ripetuta per %1 %2 e annullata, nulla è stato salvato. Riprovare tra qualche istante.")
                       .arg(secondi)
                       .arg(secondi == 1 ? QStringLiteral("secondo") : QStringLiteral("secondi")),
                   DbError::Kind::Conflict, dettaglio);
}

} // namespace detail

} // namespace db
