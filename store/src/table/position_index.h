// An open-addressing hash table from a text to a position. The table keeps
// only positions and hashes; whether a position's text equals the key asked
// for is told by the caller's `same(pos)`, so the texts stay where they are
// stored and the table needs no copy of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/big_block.h"

namespace dizevar::detail {

class TPositionIndex {
public:
    // The position stored for the key, or -1.
    template <class Same>
    int32_t Find(uint64_t hash, Same same) const {
        if (fSlots.empty()) return -1;
        const uint32_t h = Short(hash);
        for (size_t i = h & fMask;; i = (i + 1) & fMask) {
            const TSlot& s = fSlots[i];
            if (s.pos < 0) return -1;
            if (s.hash == h && same(s.pos)) return s.pos;
        }
    }

    // Stores `pos` for the key and returns the position it replaced, or -1.
    template <class Same>
    int32_t Exchange(uint64_t hash, int32_t pos, Same same) {
        if ((fUsed + 1) * 4 > fSlots.size() * 3) Grow();
        const uint32_t h = Short(hash);
        for (size_t i = h & fMask;; i = (i + 1) & fMask) {
            TSlot& s = fSlots[i];
            if (s.pos < 0) {
                s = TSlot{h, pos};
                ++fUsed;
                return -1;
            }
            if (s.hash == h && same(s.pos)) {
                int32_t old = s.pos;
                s.pos = pos;
                return old;
            }
        }
    }

    // Stores `pos` for a key that the index does not hold yet.
    void Insert(uint64_t hash, int32_t pos) {
        if ((fUsed + 1) * 4 > fSlots.size() * 3) Grow();
        const uint32_t h = Short(hash);
        size_t i = h & fMask;
        while (fSlots[i].pos >= 0) i = (i + 1) & fMask;
        fSlots[i] = TSlot{h, pos};
        ++fUsed;
    }

    // Removes the key, if present. Later slots of the same probe run move
    // back, so that no search stops early at the hole.
    template <class Same>
    void Erase(uint64_t hash, Same same) {
        if (fSlots.empty()) return;
        const uint32_t h = Short(hash);
        size_t i = h & fMask;
        for (;; i = (i + 1) & fMask) {
            const TSlot& s = fSlots[i];
            if (s.pos < 0) return;
            if (s.hash == h && same(s.pos)) break;
        }
        for (size_t j = (i + 1) & fMask;; j = (j + 1) & fMask) {
            if (fSlots[j].pos < 0) break;
            const size_t home = fSlots[j].hash & fMask;
            // Slot j may fill the hole at i when its home is not in (i, j].
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                fSlots[i] = fSlots[j];
                i = j;
            }
        }
        fSlots[i].pos = -1;
        --fUsed;
    }

    // Room for `count` keys without growing.
    void Reserve(size_t count) {
        size_t want = 16;
        while (want * 3 < count * 4 + 4) want *= 2;
        if (want > fSlots.size()) Rehash(want);
    }

    void Clear() {
        fSlots.clear();
        fMask = 0;
        fUsed = 0;
    }

    size_t Bytes() const { return fSlots.capacity() * sizeof(TSlot); }

private:
    struct TSlot {
        uint32_t hash;
        int32_t pos;  // -1: empty
    };

    // The low half: HashText's last step folds the high half into it. Folding
    // it again would undo that step and leave the slot to the low bits of a
    // product, which hardly vary among names that differ in a late byte.
    static uint32_t Short(uint64_t hash) { return static_cast<uint32_t>(hash); }

    void Grow() { Rehash(fSlots.empty() ? 16 : fSlots.size() * 2); }

    void Rehash(size_t size) {
        TSlots old(size, TSlot{0, -1});
        old.swap(fSlots);
        fMask = size - 1;
        for (const TSlot& s : old) {
            if (s.pos < 0) continue;
            size_t i = s.hash & fMask;
            while (fSlots[i].pos >= 0) i = (i + 1) & fMask;
            fSlots[i] = s;
        }
    }

    // The index of a large file's sections is one of its large buffers.
    using TSlots = std::vector<TSlot, TBigAllocator<TSlot>>;
    TSlots fSlots;
    size_t fMask = 0;
    size_t fUsed = 0;
};

}  // namespace dizevar::detail
