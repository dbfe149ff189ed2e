// The bounded wait for a file's lock, the same on every system: one try
// after another, each the system's own attempt to take the lock at once,
// with short pauses between them.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/file_error.h"

namespace dizevar::platform {

using TLockClock = std::chrono::steady_clock;

// Calls `tryOnce` (true: locked; false: another holds the lock) until it
// locks, pausing between tries, but not past `deadline`; throws EFLockError
// naming `path` when the wait runs out. `timeout`, the whole wait that was
// allowed, goes into the message. At least one try is made, however late.
template <class TTry>
void WaitForLock(const std::filesystem::path& path, TLockClock::time_point deadline, std::chrono::milliseconds timeout,
                 TTry&& tryOnce) {
    // Short pauses at first, so that a lock held for a moment costs little;
    // longer ones later, so that many waiters do not keep the system busy.
    auto pause = std::chrono::microseconds(500);
    while (!tryOnce()) {
        const TLockClock::time_point now = TLockClock::now();
        if (now >= deadline)
            detail::ThrowFileError(
                detail::TFileVerb::Lock, path,
                "Another process held its lock for more than " + std::to_string(timeout.count()) + " ms");
        std::this_thread::sleep_for(std::min<TLockClock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(50000));
    }
}

}  // namespace dizevar::platform
