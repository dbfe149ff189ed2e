// An index that const lookups build on first use, safe to share between
// threads that only read: each reader sees either no index or a whole one,
// and only one of them builds it. The table's changes, which need the table
// to themselves, update or drop it directly.
#pragma once

#include <atomic>
#include <mutex>

#include "table/position_index.h"

namespace dizevar::detail {

// The lock that serialises the building of a table's indexes. A moved
// table gets a fresh one: no thread may use a table while it moves.
class TBuildLock {
public:
    TBuildLock() = default;
    TBuildLock(TBuildLock&&) noexcept {}
    TBuildLock& operator=(TBuildLock&&) noexcept { return *this; }

    std::mutex& Mutex() const { return fMutex; }

private:
    mutable std::mutex fMutex;
};

// Whether something a const lookup builds on first use, under the table's
// TBuildLock, is there: set once, after what it guards is written, so a
// reader that sees it set sees that too. A moved flag keeps its state.
class TBuiltFlag {
public:
    TBuiltFlag() = default;
    TBuiltFlag(TBuiltFlag&& other) noexcept : fSet(other.Get()) {}
    TBuiltFlag& operator=(TBuiltFlag&& other) noexcept {
        fSet.store(other.Get(), std::memory_order_relaxed);
        return *this;
    }

    bool Get() const { return fSet.load(std::memory_order_acquire); }
    void Set() const { fSet.store(true, std::memory_order_release); }

private:
    mutable std::atomic<bool> fSet{false};
};

class TSharedIndex {
public:
    TSharedIndex() = default;
    TSharedIndex(TSharedIndex&& other) noexcept : fIndex(other.Release()) {}
    TSharedIndex& operator=(TSharedIndex&& other) noexcept {
        if (this != &other) {
            Reset();
            fIndex.store(other.Release(), std::memory_order_relaxed);
        }
        return *this;
    }
    ~TSharedIndex() { Reset(); }

    // The index; when none is published yet, `build(index)` fills a new one
    // under `lock`, unless another thread did so while this one waited.
    // Once built, a lookup costs one load, as a plain pointer would.
    template <class Build>
    const TPositionIndex& Get(const TBuildLock& lock, Build&& build) const {
        if (const TPositionIndex* index = fIndex.load(std::memory_order_acquire)) [[likely]]
            return *index;
        const std::lock_guard<std::mutex> guard(lock.Mutex());
        if (const TPositionIndex* index = fIndex.load(std::memory_order_acquire)) return *index;
        auto* index = new TPositionIndex();
        try {
            build(*index);
        } catch (...) {
            delete index;
            throw;
        }
        fIndex.store(index, std::memory_order_release);
        return *index;
    }

    // The index for a change of the table, or null when none was built.
    TPositionIndex* ForChange() { return fIndex.load(std::memory_order_relaxed); }

    // Drops the index; the next lookup builds it anew.
    void Reset() { delete Release(); }

private:
    TPositionIndex* Release() { return fIndex.exchange(nullptr, std::memory_order_relaxed); }

    mutable std::atomic<TPositionIndex*> fIndex{nullptr};
};

}  // namespace dizevar::detail
