#include "table/section_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "format/line_scan.h"
#include "table/name_hash.h"
#include "text/utf8.h"

namespace dizevar::detail {

TSectionTable::TSectionTable() = default;
TSectionTable::~TSectionTable() = default;
TSectionTable::TSectionTable(TSectionTable&&) noexcept = default;
TSectionTable& TSectionTable::operator=(TSectionTable&&) noexcept = default;

void TSectionTable::BeginLoad(size_t bytes, TIniReading reading) {
    fReading = reading;
    fLoadBytes = bytes;
    try {
        fEntries.reserve(MostEntries(bytes));
    } catch (const std::bad_alloc&) {
        // More than the system lends at once: FinishLoad lists every
        // section, and the list grows as it fills.
    }
}

void TSectionTable::GrowSections(size_t at) {
    constexpr size_t kSmall = 1024;
    constexpr size_t kLarge = (size_t{2} << 20) / sizeof(TSectionRec);  // a 2 MiB block
    const size_t n = fSections.capacity();
    const size_t doubled = std::max<size_t>(2 * n, 16);
    if (n >= kSmall) {
        // As many sections per byte in the rest of the file as so far, and a tenth more.
        const double perByte = static_cast<double>(n) / static_cast<double>(std::max<size_t>(at, 1));
        const double expected = std::min(perByte * static_cast<double>(fLoadBytes) * 1.1, 1e12);
        try {
            return fSections.reserve(std::max({doubled, kLarge, static_cast<size_t>(expected)}));
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        // More than the system lends at once: the list doubles.
    }
    fSections.reserve(doubled);
}

void TSectionTable::FinishLoad(TStoredText fileText) {
    if (fSections.empty()) return;  // lines, but no header: nothing refers to the text
    fFile = std::move(fileText);
    fFileText = reinterpret_cast<const char*>(fFile.data.get());
    fFileEnd = fFileText + fFile.begin + fFile.size;
    fSections.back().linesEnd = fFile.begin + fFile.size;
    if (fEntries.capacity() < MostEntries(fLoadBytes)) {
        // Without room for every entry, a listing could move the list under
        // another thread's lookup: every section is listed now.
        ListAll();
    } else if (fLoadBytes >= kNotLoaded) {
        // A section whose lines run 2 GiB or more may need slots of fPlaces
        // for its records, which only a listing with the table to itself
        // may take. Only a text that long can hold one, so a smaller load
        // walks no section here.
        for (const TSectionRec& r : fSections)
            if (r.linesEnd - r.lineBase >= kNotLoaded) List(r);
    }
}

void TSectionTable::IndexNamesShared() const {
    const std::lock_guard<std::mutex> guard(fIndexBuild.Mutex());
    if (!fNamesIndexed.Get()) IndexNames();
}

void TSectionTable::IndexNames() const {
    fByName.Reserve(fSections.size());
    // In file order, so each section finds the previous one of its name.
    for (int32_t s = 0; s < Count(); ++s) {
        const TSectionRec& r = Rec(s);
        // Only a name of the same hash is read: most sections read none.
        r.prevSame = fByName.Exchange(r.nameHash, s, [&](int32_t k) { return SameText(Name(k), Name(s)); });
    }
    fNamesIndexed.Set();
}

void TSectionTable::Clear() { *this = TSectionTable(); }

void TSectionTable::ListShared(const TSectionRec& r) const {
    const std::lock_guard<std::mutex> guard(fIndexBuild.Mutex());
    if (!r.listed.Get()) List(r);
}

void TSectionTable::List(const TSectionRec& r) const {
    if (fReading == TIniReading::Exact)
        ListAs<TIniReading::Exact>(r);
    else
        ListAs<TIniReading::Common>(r);
    r.listed.Set();
}

// The section's lines are split as the load split the whole text: its
// first line begins where its header line ends, and its last ends where
// the next header line begins, so the same lines begin in both. The load
// found every header, so each of these lines is an entry, a comment or
// blank, and most are told from their first byte.
template <TIniReading R>
void TSectionTable::ListAs(const TSectionRec& r) const {
    const char* const lines = fFileText + r.lineBase;
    const size_t n = r.linesEnd - r.lineBase;
    // linesEnd gives way to `first` only once the listing is whole.
    const size_t first = fEntries.size();
    ScanLineStarts<false>(std::string_view(lines, n), [&](size_t at, uint64_t starts) {
        TEntryRec* out = ListRoom();
        for (; starts != 0; starts &= starts - 1) {
            const size_t b = at + static_cast<size_t>(std::countr_zero(starts));
            if (!kBeginsAnEntry<R>[static_cast<unsigned char>(lines[b])]) {
                const std::string_view line(lines + b,
                                            static_cast<size_t>(FindLineEnd(lines + b, lines + n) - (lines + b)));
                if (ReadLineAs<R>(line, std::string_view::npos).kind != TLineKind::Entry) continue;
            }
            // Only where its line begins is kept: its ident and value are
            // read from the line again when they are asked for.
            *out++ = b < kNotLoaded ? TEntryRec{static_cast<uint32_t>(b)} : RecordOf(r.lineBase + b);
        }
        fEntries.Commit(out);
    });
    r.first = first;
    r.count = r.capacity = static_cast<uint32_t>(fEntries.size() - first);
}

void TSectionTable::ListAll() {
    if (fAllListed) return;
    for (const TSectionRec& r : fSections)
        if (!r.listed.Get()) List(r);
    fAllListed = true;  // an appended section has no lines to list
}

TLineParts TSectionTable::LoadedParts(uint64_t at, bool whole, std::string_view& line) const {
    const char* const p = fFileText + at;
    // The load ended this line at its first break or NUL, and found its
    // first "=" on the way: both are found again the same way.
    const char* q = FindEqualsOrLineEnd(p, fFileEnd);
    size_t eq = std::string_view::npos;
    if (q != fFileEnd && *q == '=') {
        eq = static_cast<size_t>(q - p);
        q = whole ? FindLineEnd(q + 1, fFileEnd) : q + 1;
    }
    line = std::string_view(p, static_cast<size_t>(q - p));
    return ReadLine(line, eq, fReading);
}

std::optional<std::string_view> TSectionTable::SavedLine(int32_t s, int32_t j) const {
    const uint64_t e = EntryPlace(s, j);
    if ((e & kEdit) || fReading != TIniReading::Exact) return std::nullopt;
    // The exact reading's ident runs to the line's first "=", its value from there to the line's end.
    const char* const p = fFileText + e;
    const char* const q = FindEqualsOrLineEnd(p, fFileEnd);
    if (q == fFileEnd || *q != '=') return std::nullopt;
    return std::string_view(p, static_cast<size_t>(FindLineEnd(q + 1, fFileEnd) - p));
}

std::string_view TSectionTable::IdentOf(uint64_t e) const {
    if (e & kEdit) {
        uint64_t identLen, valueLen;
        EditLengths(e, identLen, valueLen);
        return {Ptr(e) + kEditHead, static_cast<size_t>(identLen)};
    }
    std::string_view line;
    const TLineParts parts = LoadedParts(e, false, line);
    return line.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin);
}

TSectionTable::TEntryTexts TSectionTable::TextsOf(uint64_t e) const {
    if (e & kEdit) {
        uint64_t identLen, valueLen;
        EditLengths(e, identLen, valueLen);
        const char* p = Ptr(e) + kEditHead;
        return {{p, static_cast<size_t>(identLen)}, {p + identLen, static_cast<size_t>(valueLen)}};
    }
    std::string_view line;
    const TLineParts parts = LoadedParts(e, true, line);
    return {line.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin),
            line.substr(parts.valueBegin, parts.valueEnd - parts.valueBegin)};
}

int32_t TSectionTable::Find(std::string_view name) const {
    return ByName().Find(HashText(name), [&](int32_t s) { return SameText(Name(s), name); });
}

void TSectionTable::BuildIdentIndex(const TSectionRec& r, TPositionIndex& index) const {
    index.Reserve(r.count);
    for (uint32_t j = 0; j < r.count; ++j) {
        const std::string_view ident = IdentOf(PlaceOf(r, fEntries[r.first + j]));
        index.Exchange(HashText(ident), static_cast<int32_t>(j), [&](int32_t k) {
            return SameText(IdentOf(PlaceOf(r, fEntries[r.first + static_cast<size_t>(k)])), ident);
        });
    }
}

inline bool TSectionTable::IdentIs(uint64_t e, std::string_view ident, std::string_view* value) const {
    if (fReading == TIniReading::Exact && !(e & kEdit)) {
        // The exact reading's ident is told from the line's first bytes.
        const char* const v = ExactValueAfterIdent(fFileText + e, fFileEnd, ident);
        if (v && value) *value = std::string_view(v, static_cast<size_t>(FindLineEnd(v, fFileEnd) - v));
        return v != nullptr;
    }
    if (!value) return SameText(IdentOf(e), ident);
    // The line is read whole, so that a match need not be read again for its value.
    const TEntryTexts t = TextsOf(e);
    if (!SameText(t.ident, ident)) return false;
    *value = t.value;
    return true;
}

int32_t TSectionTable::FindIdentIn(const TSectionRec& r, std::string_view ident, std::optional<uint64_t>& hash,
                                   std::string_view* value) const {
    auto is = [&](size_t at) { return IdentIs(PlaceOf(r, fEntries[at]), ident, value); };
    if (r.count < kIndexFrom) {
        for (uint32_t j = r.count; j-- > 0;)
            if (is(r.first + j)) return static_cast<int32_t>(j);
        return -1;
    }
    const TPositionIndex& index = r.idents.Get(fIndexBuild, [&](TPositionIndex& fresh) { BuildIdentIndex(r, fresh); });
    hash = HashText(ident);
    return index.Find(*hash, [&](int32_t k) { return is(r.first + static_cast<size_t>(k)); });
}

int32_t TSectionTable::FindIdent(int32_t s, std::string_view ident) const {
    std::optional<uint64_t> hash;
    return FindIdentIn(Listed(s), ident, hash, nullptr);
}

std::optional<std::string_view> TSectionTable::FindValue(int32_t s, std::string_view ident) const {
    std::optional<uint64_t> hash;
    std::string_view value;
    if (FindIdentIn(Listed(s), ident, hash, &value) < 0) return std::nullopt;
    return value;
}

// Where `text` lies in the edit arena, or npos when it lies elsewhere.
template <class Arena>
static size_t OffsetIn(const Arena& arena, std::string_view text) {
    std::less<const char*> before;
    const char* b = arena.data();
    if (text.empty() || before(text.data(), b) || !before(text.data(), b + arena.size())) return std::string_view::npos;
    return static_cast<size_t>(text.data() - b);
}

uint64_t TSectionTable::PutText(std::string_view text) {
    const size_t at = fEdit.size();
    fEdit.insert(fEdit.end(), text.begin(), text.end());
    return static_cast<uint64_t>(at) | kEdit;
}

uint64_t TSectionTable::PutEntry(std::string_view ident, std::string_view value) {
    // The ident may be the entry's own, already in the edit arena, which
    // may move as it grows: it is found again by its offset.
    const size_t inside = OffsetIn(fEdit, ident);
    const size_t at = (fEdit.size() + kEditAlign - 1) & ~(kEditAlign - 1);
    const size_t need = at + kEditHead + ident.size() + value.size();
    if (need > fEdit.capacity()) fEdit.reserve(std::max(need, fEdit.capacity() * 2));
    fEdit.resize(need);
    char* p = fEdit.data() + at;
    const uint64_t lengths[2] = {ident.size(), value.size()};
    std::memcpy(p, lengths, kEditHead);
    const char* from = inside != std::string_view::npos ? fEdit.data() + inside : ident.data();
    if (!ident.empty()) std::memmove(p + kEditHead, from, ident.size());
    if (!value.empty()) std::memcpy(p + kEditHead + ident.size(), value.data(), value.size());
    return static_cast<uint64_t>(at) | kEdit;
}

size_t TSectionTable::EditBytes(uint64_t e) const {
    uint64_t identLen, valueLen;
    EditLengths(e, identLen, valueLen);
    return kEditHead + static_cast<size_t>(identLen + valueLen);
}

TSectionTable::TEntryRec TSectionTable::SlotFor(uint64_t place, TPlaces& places) {
    if (places.size() > kRest) throw std::length_error("more than 2^30 entries lie too far to be placed directly");
    places.push_back(place);
    return {static_cast<uint32_t>(places.size() - 1) | kNotLoaded | kSlot};
}

void TSectionTable::Discard(TEntryRec e) {
    if (!(e.v & kNotLoaded)) return;
    const uint64_t place = NotLoadedPlace(e);
    if (place & kEdit) fEditGarbage += EditBytes(place);
    if (e.v & kSlot) ++fPlaceGarbage;
}

// The chain of a name runs from the last section of that name (the one the
// index holds) back through prevSame in falling positions.
void TSectionTable::Link(int32_t s) {
    const std::string_view name = Name(s);
    TSectionRec& r = fSections[static_cast<size_t>(s)];
    const uint64_t h = r.nameHash;
    auto same = [&](int32_t k) { return SameText(Name(k), name); };
    const int32_t last = fByName.Find(h, same);
    if (last < s) {
        r.prevSame = last;
        fByName.Exchange(h, s, same);
        return;
    }
    int32_t k = last;
    while (fSections[static_cast<size_t>(k)].prevSame > s) k = fSections[static_cast<size_t>(k)].prevSame;
    r.prevSame = fSections[static_cast<size_t>(k)].prevSame;
    fSections[static_cast<size_t>(k)].prevSame = s;
}

void TSectionTable::Unlink(int32_t s) {
    const std::string_view name = Name(s);
    TSectionRec& r = fSections[static_cast<size_t>(s)];
    const uint64_t h = r.nameHash;
    auto same = [&](int32_t k) { return SameText(Name(k), name); };
    const int32_t last = fByName.Find(h, same);
    if (last == s) {
        if (r.prevSame >= 0)
            fByName.Exchange(h, r.prevSame, same);
        else
            fByName.Erase(h, same);
    } else {
        int32_t k = last;
        while (fSections[static_cast<size_t>(k)].prevSame != s) k = fSections[static_cast<size_t>(k)].prevSame;
        fSections[static_cast<size_t>(k)].prevSame = r.prevSame;
    }
    r.prevSame = -1;
}

int32_t TSectionTable::AppendSection(std::string_view name) {
    IndexNamesFirst();
    TSectionRec r;
    r.nameAt = PutText(name);
    r.nameLen = name.size();
    r.nameHash = HashText(name);
    r.first = fEntries.size();
    r.listed.Set();  // it has no lines
    fSections.push_back(std::move(r));
    Link(Count() - 1);
    return Count() - 1;
}

// Gives section r room for `want` entries. A span that ends the entry list
// grows where it is; any other moves to the end with room to double, so a
// run of appends costs amortised constant time per entry.
void TSectionTable::GrowSpan(TSectionRec& r, size_t want) {
    if (want <= r.capacity) return;
    if (r.first + r.capacity == fEntries.size()) {
        fEntries.resize(r.first + want);
        r.capacity = static_cast<uint32_t>(want);
        return;
    }
    const size_t capacity = std::max<size_t>({want, size_t{2} * r.capacity, 4});
    const size_t first = fEntries.size();
    fEntries.resize(first + capacity);
    std::copy_n(fEntries.begin() + static_cast<ptrdiff_t>(r.first), r.count,
                fEntries.begin() + static_cast<ptrdiff_t>(first));
    fEntryGarbage += r.capacity;
    r.first = first;
    r.capacity = static_cast<uint32_t>(capacity);
}

void TSectionTable::WriteValue(int32_t s, std::string_view ident, std::string_view value) {
    ListAll();
    TSectionRec& r = fSections[static_cast<size_t>(s)];
    std::optional<uint64_t> hash;
    const int32_t j = FindIdentIn(r, ident, hash, nullptr);
    if (j >= 0) {
        // The ident goes along, since a value always lies right after its ident.
        TEntryRec& e = fEntries[r.first + static_cast<size_t>(j)];
        const uint64_t old = PlaceOf(r, e);
        const uint64_t place = PutEntry(IdentOf(old), value);
        if (old & kEdit) fEditGarbage += EditBytes(old);
        // An entry that has a slot of its own keeps it.
        if ((e.v & kNotLoaded) && (e.v & kSlot))
            fPlaces[e.v & kRest] = place;
        else
            e = RecordOf(place);
    } else {
        const TEntryRec e = RecordOf(PutEntry(ident, value));
        GrowSpan(r, size_t{r.count} + 1);
        fEntries[r.first + r.count] = e;
        // The ident is new to the section, so its slot needs no comparison.
        if (TPositionIndex* index = r.idents.ForChange())
            index->Insert(hash ? *hash : HashText(ident), static_cast<int32_t>(r.count));
        ++r.count;
    }
    MaybeCompact();
}

TSection TSectionTable::Materialise(int32_t s) const {
    const TSectionRec& r = Listed(s);
    TSection out;
    out.name = GeneralisedUtf8ToUtf16(Name(s));
    out.idents.resize(r.count);
    for (uint32_t j = 0; j < r.count; ++j) {
        const TEntryTexts t = TextsOf(PlaceOf(r, fEntries[r.first + j]));
        out.idents[j][0] = GeneralisedUtf8ToUtf16(t.ident);
        out.idents[j][1] = GeneralisedUtf8ToUtf16(t.value);
    }
    return out;
}

void TSectionTable::Replace(int32_t s, const TSection& value) {
    ListAll();
    IndexNamesFirst();
    const size_t si = static_cast<size_t>(s);
    const std::string name = Utf16ToGeneralisedUtf8(value.name);
    if (Name(s) != name) {
        Unlink(s);
        if (fSections[si].nameAt & kEdit) fEditGarbage += fSections[si].nameLen + 1;
        fSections[si].nameAt = PutText(name);
        fSections[si].nameLen = name.size();
        fSections[si].nameHash = HashText(name);
        Link(s);
    }
    {
        TSectionRec& r = fSections[si];
        for (uint32_t j = 0; j < r.count; ++j) Discard(fEntries[r.first + j]);
        r.count = 0;
        r.idents.Reset();
    }
    // New entries may grow the edit arena, so the record is fetched anew.
    std::vector<TEntryRec> entries;
    entries.reserve(value.idents.size());
    for (const TIdentPair& p : value.idents)
        entries.push_back(RecordOf(PutEntry(Utf16ToGeneralisedUtf8(p[0]), Utf16ToGeneralisedUtf8(p[1]))));
    TSectionRec& r = fSections[si];
    GrowSpan(r, entries.size());
    std::copy(entries.begin(), entries.end(), fEntries.begin() + static_cast<ptrdiff_t>(r.first));
    r.count = static_cast<uint32_t>(entries.size());
    MaybeCompact();
}

void TSectionTable::MaybeCompact() {
    const size_t liveEdit = fEdit.size() > fEditGarbage ? fEdit.size() - fEditGarbage : 0;
    // Each compaction walks every entry, so it waits until the garbage pays
    // for that walk.
    const bool editHeavy = fEditGarbage > liveEdit + fEntries.size() + 65536;
    const bool entriesHeavy = fEntryGarbage > fEntries.size() / 2 + 4096;
    const bool placesHeavy = fPlaceGarbage > fPlaces.size() / 2 + 4096;
    if (editHeavy || entriesHeavy || placesHeavy) Compact();
}

void TSectionTable::Compact() {
    decltype(fEdit) edit;
    edit.reserve(fEdit.size() - std::min(fEditGarbage, fEdit.size()));
    decltype(fEntries) entries;
    entries.reserve(fEntries.size() - std::min(fEntryGarbage, fEntries.size()));
    decltype(fPlaces) places;
    places.reserve(fPlaces.size() - std::min(fPlaceGarbage, fPlaces.size()));

    auto move = [&](uint64_t at, size_t bytes, size_t align) -> uint64_t {
        if (!(at & kEdit)) return at;
        edit.resize((edit.size() + align - 1) & ~(align - 1));
        const size_t to = edit.size();
        const char* p = Ptr(at);
        edit.insert(edit.end(), p, p + bytes);
        return static_cast<uint64_t>(to) | kEdit;
    };
    for (TSectionRec& r : fSections) {
        r.nameAt = move(r.nameAt, r.nameLen, 1);
        const size_t first = entries.size();
        for (uint32_t j = 0; j < r.count; ++j) {
            const TEntryRec e = fEntries[r.first + j];
            if (!(e.v & kNotLoaded)) {
                entries.push_back(e);
                continue;
            }
            const uint64_t place = PlaceOf(r, e);
            entries.push_back(RecordOf(place & kEdit ? move(place, EditBytes(place), kEditAlign) : place, places));
        }
        r.first = first;
        r.capacity = r.count;
    }
    fEdit = std::move(edit);
    fEditGarbage = 0;
    fEntries = std::move(entries);
    fEntryGarbage = 0;
    fPlaces = std::move(places);
    fPlaceGarbage = 0;
}

}  // namespace dizevar::detail
