#pragma once
// Checks of the contracts the headers state: the thread a member runs on and
// the lock its caller holds.
//
// The checks are compiled in where MELODECK_CHECKED_CONTRACTS is set (the
// sanitizer builds) and are empty otherwise (release). A broken contract logs
// the function that found it and aborts, so a test sees it at the fault and
// not in whatever it corrupts later.

#include <source_location>

#ifndef MELODECK_CHECKED_CONTRACTS
#define MELODECK_CHECKED_CONTRACTS 0
#endif

#if MELODECK_CHECKED_CONTRACTS
#include <mutex>
#endif

namespace Foundation {

// Whether the contract checks are compiled into this build.
constexpr bool kContractsChecked = MELODECK_CHECKED_CONTRACTS != 0;

#if MELODECK_CHECKED_CONTRACTS

// The caller is on the main thread (the main queue's thread, see
// NSRunLoop::IsMainThread).
void AssertMainThread(std::source_location where = std::source_location::current()) noexcept;

// Logs "<what> broken in <function> (<file>:<line>)" and aborts.
[[noreturn]] void ContractBroken(const char* what, const std::source_location& where) noexcept;

// `held` is a held lock of `mutex`: the proof a member that needs the lock
// takes from its caller.
template <typename Mutex>
void AssertHolds(const std::unique_lock<Mutex>& held, const Mutex& mutex,
                 std::source_location where = std::source_location::current()) noexcept {
  if (!held.owns_lock() || held.mutex() != &mutex) ContractBroken("held-lock contract", where);
}

#else

inline void AssertMainThread() noexcept {}

template <typename Lock, typename Mutex>
void AssertHolds(const Lock&, const Mutex&) noexcept {}

#endif

}  // namespace Foundation
