// `viaggiAlServer()`: the round trips this process made to a database server, for the benchmarks
// and the tests that count what a slow link costs an action.
#pragma once
#include <QtGlobal>
#include <atomic>

namespace db {

namespace detail {
inline std::atomic<qint64> g_viaggiAlServer{0};
// For the server engine: one more round trip.
inline void viaggioAlServer() { g_viaggiAlServer.fetch_add(1, std::memory_order_relaxed); }
} // namespace detail

// The round trips this process has made to a database server so far, on every thread: each
// statement or script sent and its answer awaited (several statements sent as one text are one),
// each opening of a link (its handshake counted as one), a bulk copy's start and its end. Read
// before and after an action, the difference is what a slow link makes it wait for. Always 0 on a
// file.
inline qint64 viaggiAlServer() { return detail::g_viaggiAlServer.load(std::memory_order_relaxed); }

} // namespace db
