#include "big_block.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace dizevar::detail {

namespace {

constexpr size_t kHuge = size_t{2} << 20;
constexpr size_t kMapFrom = size_t{1} << 20;  // smaller blocks come from the heap

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* AllocateBig(size_t bytes) {
    if (bytes < kMapFrom) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    // Whole huge pages, so that the last one can be huge too.
    const size_t length = RoundUp(bytes, kHuge);
    // Map 2 MiB more and cut the block out at a 2 MiB boundary.
    void* base = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t b = reinterpret_cast<uintptr_t>(base);
    const uintptr_t start = RoundUp(b, kHuge);
    if (start > b) ::munmap(base, start - b);
    if (const size_t tail = (b + length + kHuge) - (start + length)) ::munmap(reinterpret_cast<void*>(start + length), tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint; failure costs only speed
#endif
    return reinterpret_cast<void*>(start);
}

void FreeBig(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMapFrom)
        std::free(p);
    else
        ::munmap(p, RoundUp(bytes, kHuge));
}

size_t ShrinkBig(void* p, size_t bytes, size_t keep) noexcept {
    if (bytes < kMapFrom) return bytes;  // a heap block keeps its size
    const size_t from = RoundUp(keep < kMapFrom ? kMapFrom : keep, kHuge);
    const size_t to = RoundUp(bytes, kHuge);
    if (from >= to) return bytes;
    ::munmap(static_cast<char*>(p) + from, to - from);
    return from;
}

}  // namespace dizevar::detail
