// Blocks for the store's large buffers (the decoded file text, the entry
// list, the edit arena, the bytes of a save), taken from the platform's
// large-block memory: see AllocateLarge in platform/platform.h.
#pragma once

#include <cstddef>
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

// An owned block of `count` uninitialised elements of T.
template <class T>
class TBigBlock {
public:
    TBigBlock() = default;
    explicit TBigBlock(size_t count)
        : fData(count ? static_cast<T*>(platform::AllocateLarge(count * sizeof(T))) : nullptr),
          fBytes(count * sizeof(T)) {}
    TBigBlock(TBigBlock&& o) noexcept : fData(std::exchange(o.fData, nullptr)), fBytes(std::exchange(o.fBytes, 0)) {}
    TBigBlock& operator=(TBigBlock&& o) noexcept {
        std::swap(fData, o.fData);
        std::swap(fBytes, o.fBytes);
        return *this;
    }
    ~TBigBlock() {
        if (fData) platform::FreeLarge(fData, fBytes);
    }

    T* get() const { return fData; }
    // Keeps the first `count` elements and gives back the rest.
    void Shrink(size_t count) {
        if (fData) fBytes = platform::ShrinkLarge(fData, fBytes, count * sizeof(T));
    }

private:
    T* fData = nullptr;
    size_t fBytes = 0;
};

// A block of UTF-16 code units.
using TUnitBlock = TBigBlock<char16_t>;

}  // namespace dizevar::detail
