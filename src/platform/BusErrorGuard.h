#pragma once

#include <cstddef>

// Keeps a file that another program cuts shorter from ending the process.
// Reading a mapped file's page that no longer has a byte of the file behind it
// raises SIGBUS; the process-wide handler finds the registered range that
// holds the address, puts zero pages over it from that page to its end, marks
// the range cut short and returns, so that the read is made again and gives
// zeros. A bus error outside every registered range is passed on to the
// handler that was there before (a sanitizer's), or ends the process as the
// default action does.
//
// The registry is a fixed table of atomics: the handler takes no lock and
// allocates nothing.
class CBusErrorGuard {
public:
    static constexpr int kSlots = 256;

    // Installs the handler, once for the process; false when the system
    // refused it. Register installs it too.
    static bool Install();
    // Guards the whole pages from `start` (page-aligned) over `length` bytes;
    // the slot, or -1 when every slot is taken or the handler is not in place.
    [[nodiscard]] static int Register(const void* start, size_t length);
    // Stops guarding the slot's range; call it before the range is unmapped.
    static void Unregister(int slot);
    // Whether a bus error in the slot's range put zero pages over part of it.
    [[nodiscard]] static bool CutShort(int slot);
};
