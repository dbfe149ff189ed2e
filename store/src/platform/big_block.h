// Blocks for the store's large buffers (the decoded file text, the entry
// list, the edit arena, the bytes of a save), taken from the platform's
// large-block memory: see AllocateLarge in platform/platform.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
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

// A list of trivially copyable T in a TBigBlock, filled at its end. Unlike
// a std::vector, it hands out room at its end to be written in place (Room,
// then Commit), with no bookkeeping per element.
template <class T>
class TBigList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;

    TBigList() = default;
    TBigList(TBigList&& o) noexcept
        : fBlock(std::move(o.fBlock)), fSize(std::exchange(o.fSize, 0)), fCapacity(std::exchange(o.fCapacity, 0)) {}
    TBigList& operator=(TBigList&& o) noexcept {
        std::swap(fBlock, o.fBlock);
        std::swap(fSize, o.fSize);
        std::swap(fCapacity, o.fCapacity);
        return *this;
    }

    size_t size() const { return fSize; }
    size_t capacity() const { return fCapacity; }
    T* data() { return fBlock.get(); }
    const T* data() const { return fBlock.get(); }
    T* begin() { return data(); }
    T* end() { return data() + fSize; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + fSize; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    // Room for `count` elements in all; throws std::bad_alloc.
    void reserve(size_t count) {
        if (count <= fCapacity) return;
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        TBigBlock<T> block(count);
        if (fSize != 0) std::memcpy(block.get(), data(), fSize * sizeof(T));
        fBlock = std::move(block);  // the old block goes with `block`
        fCapacity = count;
    }
    // Grows or cuts the list to `count` elements; new ones are uninitialised.
    void resize(size_t count) {
        if (count > fCapacity) Grow(count);
        fSize = count;
    }
    void push_back(const T& v) {
        if (fSize == fCapacity) Grow(fSize + 1);
        data()[fSize++] = v;
    }
    // Where up to `count` elements may be written after the last, before
    // Commit counts them in.
    T* Room(size_t count) {
        if (fCapacity - fSize < count) Grow(fSize + count);
        return data() + fSize;
    }
    // Counts in the elements written into Room up to `end`.
    void Commit(T* end) { fSize = static_cast<size_t>(end - data()); }

private:
    // Room for `count` at least, doubling, so that a run of appends costs
    // amortised constant time.
    void Grow(size_t count) { reserve(std::max({count, fCapacity * 2, size_t{16}})); }

    TBigBlock<T> fBlock;
    size_t fSize = 0;
    size_t fCapacity = 0;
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
