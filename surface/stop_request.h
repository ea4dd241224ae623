#pragma once

#include <atomic>

namespace cellprint {

// A request from outside (SIGTERM, SIGINT, SIGHUP, a window closed) that the
// run stop as soon as it safely can: the print job is cancelled, temporary
// files go, the script stays. Set from a signal handler, so it is a
// lock-free atomic and nothing more.
namespace stop_request_detail {
inline std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace stop_request_detail

// The signal that asked the run to stop; -1 for a stop asked by the program
// itself (a window closed); 0 while none has.
inline int stopSignal() { return stop_request_detail::requestedBy.load(std::memory_order_relaxed); }
inline bool stopRequested() { return stopSignal() != 0; }

// Safe to call from a signal handler. The first request is the one kept.
inline void requestStop(int signal) {
  int none = 0;
  stop_request_detail::requestedBy.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

// For a window that goes on after a cancelled print, and for tests.
inline void clearStopRequest() { stop_request_detail::requestedBy.store(0, std::memory_order_relaxed); }

}  // namespace cellprint
