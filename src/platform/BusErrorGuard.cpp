#include "platform/BusErrorGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>

#include <signal.h>
#include <unistd.h>

namespace {

enum SlotState : int { kFree, kClaimed, kLive };

struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<size_t> length{0};
    std::atomic<bool> cutShort{false};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::uintptr_t>::is_always_lock_free &&
                  std::atomic<size_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler reads the slots without locks");

Slot g_slots[CBusErrorGuard::kSlots];
// Both are written once, before the handler is in place.
std::uintptr_t g_pageMask = 0;
struct sigaction g_previous {};

// Puts zero pages over the guarded range that holds the address, from its
// page on; false when no range holds it or the pages could not be put there.
bool ZeroTheRest(std::uintptr_t address)
{
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) != kLive)
            continue;
        const std::uintptr_t start = slot.start.load(std::memory_order_relaxed);
        const size_t length = slot.length.load(std::memory_order_relaxed);
        if (address < start || address - start >= length)
            continue;
        const std::uintptr_t page = address & g_pageMask;
        void* zeros = ::mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                             MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (zeros == MAP_FAILED)
            return false;
        slot.cutShort.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void PassOn(int signal, siginfo_t* info, void* context)
{
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal); // delivered as the handler returns
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno; // the interrupted code may be about to read it
    // Only a fault has an address; a SIGBUS sent by a process has none.
    if (info && info->si_code == BUS_ADRERR && ZeroTheRest(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
        errno = savedErrno;
        return;
    }
    PassOn(signal, info, context);
    errno = savedErrno;
}

bool InstallOnce()
{
    g_pageMask = ~(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1);
    struct sigaction action {};
    action.sa_sigaction = &OnBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Whatever handled SIGBUS before (AddressSanitizer installs one at start)
    // still handles every bus error that is not ours.
    return ::sigaction(SIGBUS, &action, &g_previous) == 0;
}

} // namespace

bool CBusErrorGuard::Install()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] { installed = InstallOnce(); });
    return installed;
}

int CBusErrorGuard::Register(const void* start, size_t length)
{
    if (!Install())
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel))
            continue;
        slot.start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_relaxed);
        slot.length.store(length, std::memory_order_relaxed);
        slot.cutShort.store(false, std::memory_order_relaxed);
        slot.state.store(kLive, std::memory_order_release);
        return i;
    }
    return -1;
}

void CBusErrorGuard::Unregister(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(kFree, std::memory_order_release);
}

bool CBusErrorGuard::CutShort(int slot)
{
    return slot >= 0 && slot < kSlots && g_slots[slot].cutShort.load(std::memory_order_acquire);
}
