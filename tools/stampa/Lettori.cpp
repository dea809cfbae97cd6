/*
 * Runs report statements on the caller's connection with "Annulla" wired in, and side by side on
 * reader threads that each open their own connection for reading. `esegui` and `passo` turn an
 * interrupted archive error into Annullata and any other archive error into the report's error.
 * LettureAccanto queues readings under m_mutex and starts up to m_lettori threads. Each reader
 * opens its connection, then takes queued readings until none is left, storing each outcome in an
 * atomic it shares with m_esiti. `attendi` polls those outcomes every 20 ms, joins the threads and
 * tells the caller which readings to run again.
 */
#include "Lettori.h"

#include "Progress.h"
#include "Request.h"

#include "db/DbError.h"
#include "db/Engine.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>

namespace stampa {

namespace {

// While the archive works on a statement, "Annulla" on the current window stops it.
struct Ascolto {
    db::Connection &conn;
    explicit Ascolto(db::Connection &c) : conn(c) { conn.setInterruzione(avanzamento().interruzione()); }
    // Cleared on every exit from the scope, a throw included, so a later statement on the same
    // connection is not stopped by this window's interruption.
    ~Ascolto() { conn.setInterruzione({}); }
};

// Shared by every LettureAccanto: readers copy s_apertura from their own threads, so it is only
// read or written under this mutex.
std::mutex s_aperturaMutex;
LettureAccanto::Apertura s_apertura;
// Counted before the open is tried, so refused openings count too.
std::atomic<int> s_aperture{0};

} // namespace

std::unique_ptr<db::EngineStatement> esegui(db::Connection &conn, const QString &sql, const QString &cosa, bool ascolta)
{
    try {
        std::optional<Ascolto> ascolto;
        // Held in an optional so the Ascolto exists only with `ascolta`, and lasts through both
        // prepare and columnCount.
        if (ascolta) ascolto.emplace(conn);
        auto st = conn.engine().prepare(sql);
        // The result is unused; the call sits inside the try, with Ascolto in place, so a DbError
        // it raises is mapped like one from prepare.
        st->columnCount();
        return st;
    } catch (const db::DbError &e) {
        if (e.kind() == db::DbError::Kind::Interrotta) throw Annullata{};
        throw erroreArchivio(cosa, e);
    }
}

bool passo(db::Connection &conn, db::EngineStatement &st, bool ascolta)
{
    try {
        // No interruption is set here: a reader thread must not call into the windows.
        if (!ascolta) return st.step();
        const Ascolto ascolto(conn);
        return st.step();
    } catch (const db::DbError &e) {
        if (e.kind() == db::DbError::Kind::Interrotta) throw Annullata{};
        throw erroreArchivio(QStringLiteral("La query del report non può essere eseguita."), e);
    }
}

void LettureAccanto::setApertura(Apertura apertura)
{
    const std::lock_guard<std::mutex> chiuso(s_aperturaMutex);
    s_apertura = std::move(apertura);
}

int LettureAccanto::aperture()
{
    return s_aperture.load();
}

// hardware_concurrency clamped to 2..8: 16 processors give 8 readers, and an unknown count (0)
// gives 2.
LettureAccanto::LettureAccanto(db::Connection &conn)
    : m_percorso(conn.path()), m_adesso(conn.now()), m_lettori(int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)))
{
    // A database in memory is the connection's alone; the server's connections are the office's.
    m_possibile = !conn.onServer() && !m_percorso.isEmpty() && !m_percorso.startsWith(u':')
               && !m_percorso.contains(QLatin1String("mode=memory"));
}

LettureAccanto::~LettureAccanto()
{
    ferma();
}

bool LettureAccanto::avvia(std::function<void(db::Connection &)> lettura)
{
    // Nothing is queued, so index i of m_esiti matches the i-th call that returned true.
    if (!m_possibile) return false;
    auto esito = std::make_shared<std::atomic<int>>(InCorso);
    const std::lock_guard<std::mutex> chiuso(m_mutex);
    m_attese.push_back({std::move(lettura), esito});
    // A thread starts only while fewer than m_lettori are active. The queue and m_attivi change
    // under the same lock the readers use before they exit, so a queued reading always has a
    // reader to take it.
    if (m_attivi < m_lettori) {
        try {
            m_fili.emplace_back([this] { leggi(); });
            ++m_attivi;
        } catch (const std::system_error &) {
            // With other readers active, the reading stays queued for them; only with none is it
            // withdrawn.
            if (m_attivi == 0) {
                m_attese.pop_back();
                return false; // no thread to be had: the caller reads it
            }
        }
    }
    m_esiti.push_back(esito);
    return true;
}

std::vector<bool> LettureAccanto::attendi()
{
    for (bool finite = false; !finite;) {
        finite = true;
        for (const auto &e : m_esiti)
            if (e->load() == InCorso) finite = false;
        if (finite) break;
        // The current reporter may give no function, so it is checked before it is called.
        const std::function<bool()> senti = avanzamento().interruzione();
        if (senti && senti()) {
            // Setting m_fermo interrupts the readers' statements and marks every reading still
            // queued DaRifare; the threads are joined before Annullata leaves.
            ferma();
            throw Annullata{};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ferma();
    std::vector<bool> daRifare;
    // Example: three readings, the second of which threw, give {false, true, false}.
    for (const auto &e : m_esiti) daRifare.push_back(e->load() != Fatta || m_fermo.load());
    return daRifare;
}

// A reader: its connection, then the statements waiting, one after the other, until none is
// left (or, stopped or without a connection, each left to the caller).
void LettureAccanto::leggi()
{
    std::optional<db::Connection> c;
    try {
        c.emplace();
        const QDateTime adesso = m_adesso;
        // Every reader's connection gives the caller's time, so figures that depend on the date
        // match the caller's.
        c->setNow([adesso] { return adesso; });
        ++s_aperture;
        Apertura apertura;
        {
            const std::lock_guard<std::mutex> chiuso(s_aperturaMutex);
            // Copied under the lock and called outside it, so a slow open does not hold up other
            // readers.
            apertura = s_apertura;
        }
        // Interrupted by m_fermo rather than by the window, which this thread must not touch.
        if (apertura ? apertura(*c, m_percorso) : c->openToRead(m_percorso)) c->setInterruzione([this] { return m_fermo.load(); });
        else c.reset();
    } catch (...) {
        c.reset();
    }
    for (;;) {
        Attesa a;
        {
            const std::lock_guard<std::mutex> chiuso(m_mutex);
            if (m_attese.empty()) {
                --m_attivi;
                return;
            }
            a = std::move(m_attese.front());
            m_attese.pop_front();
        }
        // Without a connection, or once stopped, the queue is still drained so that every outcome
        // leaves InCorso and `attendi` can end.
        if (!c || m_fermo.load()) {
            a.esito->store(DaRifare);
            continue;
        }
        try {
            a.lettura(*c);
            a.esito->store(Fatta);
        } catch (...) {
            a.esito->store(DaRifare);
        }
    }
}

void LettureAccanto::ferma()
{
    bool tutte = true;
    for (const auto &e : m_esiti)
        if (e->load() == InCorso) tutte = false;
    // m_fermo is set only while something is still running; joinable makes a second call, from the
    // destructor after `attendi`, do nothing.
    if (!tutte) m_fermo = true;
    for (std::thread &t : m_fili)
        if (t.joinable()) t.join();
}

} // namespace stampa
