// Blocks for the store's large buffers (the decoded file text, the entry
// list, the edit arena, the bytes of a save), taken from the platform's
// large-block memory: see AllocateLarge in platform/platform.h.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace dizevar::detail {

// A std allocator over the platform's large blocks.
template <class T>
struct TBigAllocator {
    using value_type = T;
    TBigAllocator() = default;
    template <class U>
    TBigAllocator(const TBigAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(platform::AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { platform::FreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TBigAllocator<U>&) const noexcept {
        return true;
    }
};

// TBigAllocator for a buffer whose bytes are always written before they
// are read: resize() leaves the new elements uninitialised instead of
// zeroing memory that is about to be overwritten.
template <class T>
struct TBigBufferAllocator : TBigAllocator<T> {
    TBigBufferAllocator() = default;
    template <class U>
    TBigBufferAllocator(const TBigBufferAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// An owned block of `count` uninitialised elements of T.
template <class T>
class TBigBlock {
public:
    TBigBlock() = default;
    explicit TBigBlock(size_t count)
        : fData(count ? static_cast<T*>(platform::AllocateLarge(count * sizeof(T))) : nullptr),
          fBytes(count * sizeof(T)) {}
    // A block over `data`, which its owner keeps alive and unchanged for
    // as long as this block lives: it is neither freed nor shrunk here.
    static TBigBlock Borrowed(T* data) {
        TBigBlock block;
        block.fData = data;
        block.fOwned = false;
        return block;
    }
    TBigBlock(TBigBlock&& o) noexcept
        : fData(std::exchange(o.fData, nullptr)), fBytes(std::exchange(o.fBytes, 0)), fOwned(o.fOwned) {}
    TBigBlock& operator=(TBigBlock&& o) noexcept {
        std::swap(fData, o.fData);
        std::swap(fBytes, o.fBytes);
        std::swap(fOwned, o.fOwned);
        return *this;
    }
    ~TBigBlock() {
        if (fData && fOwned) platform::FreeLarge(fData, fBytes);
    }

    T* get() const { return fData; }
    // Keeps the first `count` elements and gives back the rest.
    void Shrink(size_t count) {
        if (fData && fOwned) fBytes = platform::ShrinkLarge(fData, fBytes, count * sizeof(T));
    }

private:
    T* fData = nullptr;
    size_t fBytes = 0;
    bool fOwned = true;
};

// A buffer that is filled front to back, `used` of its `room` bytes so far:
// has the system back the next stretch past `ready` (how far earlier calls
// reached, in bytes) with memory in one call (platform::PopulateLarge), so
// that the writes to come take no fault per page. Called as `used` nears
// `ready`.
inline void PopulateAhead(void* base, size_t room, size_t used, size_t& ready) {
    constexpr size_t kStretch = size_t{256} << 10;
    const size_t from = used > ready ? used : ready;
    ready = room - from < kStretch ? room : from + kStretch;
    if (ready > from) platform::PopulateLarge(static_cast<char*>(base) + from, ready - from);
}

// A block of UTF-16 code units.
using TUnitBlock = TBigBlock<char16_t>;

}  // namespace dizevar::detail
