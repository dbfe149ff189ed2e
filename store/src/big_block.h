// Memory for the store's large buffers (the decoded file text, the entry
// list, the edit arena, the bytes of a save). A block of 1 MiB or more is
// mapped on its own, in whole 2 MiB pieces at a 2 MiB boundary, and marked
// for transparent huge pages where the system offers them: a load writes
// each byte of these buffers once, and faulting in 4 KiB pages one by one
// can then cost more than the load's own work. Smaller blocks come from
// the heap.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace dizevar::detail {

// `bytes` of uninitialised memory; throws std::bad_alloc.
void* AllocateBig(size_t bytes);
// Frees what AllocateBig(bytes) gave.
void FreeBig(void* p, size_t bytes) noexcept;
// Gives back what lies beyond `keep` bytes of a block of `bytes`, where
// that is worth it; returns the size to free the block with.
size_t ShrinkBig(void* p, size_t bytes, size_t keep) noexcept;

// A std allocator over AllocateBig.
template <class T>
struct TBigAllocator {
    using value_type = T;
    TBigAllocator() = default;
    template <class U>
    TBigAllocator(const TBigAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateBig(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeBig(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TBigAllocator<U>&) const noexcept { return true; }
};

// An owned block of code units.
class TUnitBlock {
public:
    TUnitBlock() = default;
    explicit TUnitBlock(size_t units)
        : fData(units ? static_cast<char16_t*>(AllocateBig(units * sizeof(char16_t))) : nullptr),
          fBytes(units * sizeof(char16_t)) {}
    TUnitBlock(TUnitBlock&& o) noexcept
        : fData(std::exchange(o.fData, nullptr)), fBytes(std::exchange(o.fBytes, 0)) {}
    TUnitBlock& operator=(TUnitBlock&& o) noexcept {
        std::swap(fData, o.fData);
        std::swap(fBytes, o.fBytes);
        return *this;
    }
    ~TUnitBlock() {
        if (fData) FreeBig(fData, fBytes);
    }

    char16_t* get() const { return fData; }
    // Keeps the first `units` code units and gives back the rest.
    void Shrink(size_t units) {
        if (fData) fBytes = ShrinkBig(fData, fBytes, units * sizeof(char16_t));
    }

private:
    char16_t* fData = nullptr;
    size_t fBytes = 0;
};

}  // namespace dizevar::detail
