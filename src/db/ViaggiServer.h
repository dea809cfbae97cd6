// `viaggiAlServer()`: the round trips this process made to a database server, for the benchmarks
// and the tests that count what a slow link costs an action; `righeTenuteAlServer()`: the most
// rows of one result the server engine held at once, for the tests of the reads taken row by row.
#pragma once
#include <QtGlobal>
#include <atomic>

namespace db {

namespace detail {
inline std::atomic<qint64> g_viaggiAlServer{0};
// For the server engine: one more round trip.
inline void viaggioAlServer() { g_viaggiAlServer.fetch_add(1, std::memory_order_relaxed); }
inline std::atomic<qint64> g_righeTenute{0};
// For the server engine: it holds `righe` rows of one statement's result at once.
inline void righeTenute(qint64 righe)
{
    qint64 prima = g_righeTenute.load(std::memory_order_relaxed);
    while (righe > prima && !g_righeTenute.compare_exchange_weak(prima, righe, std::memory_order_relaxed)) {
    }
}
} // namespace detail

// The round trips this process has made to a database server so far, on every thread: each
// statement or script sent and its answer awaited (several statements sent as one text are one),
// each opening of a link (its handshake counted as one), a bulk copy's start and its end. Read
// before and after an action, the difference is what a slow link makes it wait for. Always 0 on a
// file.
inline qint64 viaggiAlServer() { return detail::g_viaggiAlServer.load(std::memory_order_relaxed); }

// The most rows of one statement's result the server engine has held in memory at once since
// the last call (which starts the count again): a read taken row by row holds one, unless
// another statement needed the link before its last row. Always 0 on a file.
inline qint64 righeTenuteAlServer() { return detail::g_righeTenute.exchange(0, std::memory_order_relaxed); }

} // namespace db
