// The store's content: sections and entries whose texts live in two arenas
// of bytes, in generalised UTF-8 (text/utf8.h), with hash indexes for the
// lookups by name. Every text of the table is in that form; the callers
// convert at their own boundary.
//
// The texts of a load stay in the file's text (the file arena: for a UTF-8
// file, the bytes as read) and are referred to by where they lie, so a
// load copies nothing. A load finds only the sections and where each one's
// lines lie; a section's entries are listed from its lines when they are
// first asked for, so a query of a large file lists only the sections it
// reads. Texts
// that WriteString and SetSection bring live in the edit arena, which is
// compacted when more of it is garbage than alive.
//
// Lookups give exactly the answers of a walk over every section (and over
// every entry of a section) in position order where the last match wins:
// the section index maps a name to the last section of that name, and each
// section remembers the previous section of its own name, so a rename can
// hand the index back to the one before. Idents are indexed per section,
// from the first lookup in a section that is long enough to need it, and
// sections by name from the first lookup of one. The first use of a
// section's entries or of an index may run beside others on other threads
// (table/shared_index.h), so const calls may be made from several threads
// at once. Any other call needs the table to itself.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/big_block.h"
#include "text/text_decoding.h"
#include "dizevar/ini_reading.h"
#include "dizevar/section.h"
#include "format/line_rules.h"
#include "table/position_index.h"
#include "table/shared_index.h"

namespace dizevar::detail {

class TSectionTable {
public:
    TSectionTable();
    ~TSectionTable();
    TSectionTable(TSectionTable&&) noexcept;
    TSectionTable& operator=(TSectionTable&&) noexcept;

    // Starts a load of a text of `bytes` bytes in `reading`: room for every
    // entry it may hold, so that the entry list never moves while sections
    // list their entries. The room is only reserved; what is not filled
    // costs no memory.
    void BeginLoad(size_t bytes, TIniReading reading);
    // A load, line by line, with positions in bytes of the file text: a
    // section whose header line begins at `lineAt`, named by the text
    // [nameAt, nameEnd), whose own lines begin at `linesAt` (where its
    // header line ends). The previous section's lines end at `lineAt`. Its
    // name's HashText is taken while the line is at hand, so that indexing
    // the sections need not read every name again.
    void AddLoadedSection(size_t lineAt, size_t nameAt, size_t nameEnd, size_t linesAt, uint64_t nameHash) {
        TSectionRec r;
        r.nameAt = nameAt;
        r.nameLen = nameEnd - nameAt;
        r.nameHash = nameHash;
        r.lineBase = linesAt;
        if (!fSections.empty()) fSections.back().linesEnd = lineAt;
        if (fSections.size() == fSections.capacity()) GrowSections(lineAt);
        if (fSections.size() * sizeof(TSectionRec) >= fSectionsReady) PopulateList(fSections, fSectionsReady);
        fSections.push_back(std::move(r));
    }
    // Ends a load: the file text that the positions count in, from its
    // buffer's start, whose end ends the last section's lines. The
    // sections are indexed by name on the first lookup of one.
    void FinishLoad(TStoredText fileText);
    // Drops what a load added.
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(fSections.size()); }
    // Whether a text of the table may hold a lone surrogate (text/utf8.h):
    // never where every text came from a UTF-8 or Windows-1252 file and
    // none was changed, so the texts need no scan for one. Changed texts
    // are not scanned as they come: that would slow every write.
    bool MayHoldLoneSurrogates() const { return fFile.loneSurrogates || !fEdit.empty(); }
    // The last section named `name`, or -1.
    int32_t Find(std::string_view name) const;
    // The last entry of section `s` whose ident is `ident`, or -1.
    int32_t FindIdent(int32_t s, std::string_view ident) const;
    // The value of that entry, or nullopt; its line is read once.
    std::optional<std::string_view> FindValue(int32_t s, std::string_view ident) const;

    int32_t EntryCount(int32_t s) const { return static_cast<int32_t>(Listed(s).count); }
    std::string_view Name(int32_t s) const {
        const TSectionRec& r = Rec(s);
        return {Ptr(r.nameAt), r.nameLen};
    }
    // Asks the processor to fetch section s's name, if there is one, ahead
    // of its use: a walk over the sections of a large file meets each name
    // in a line of memory of its own, long out of the caches.
    void PrefetchName(int32_t s) const {
        if (s < Count()) __builtin_prefetch(Ptr(Rec(s).nameAt));
    }
    std::string_view Ident(int32_t s, int32_t j) const { return IdentOf(EntryPlace(s, j)); }
    std::string_view Value(int32_t s, int32_t j) const { return TextsOf(EntryPlace(s, j)).value; }
    // The line that entry j of section s was loaded from, when it is
    // exactly its ident, "=" and its value, as the save writes it: a line
    // with "=" in the exact reading. nullopt for any other entry.
    std::optional<std::string_view> SavedLine(int32_t s, int32_t j) const;

    // Appends an empty section named `name` and returns its position.
    int32_t AppendSection(std::string_view name);
    // Sets the value of the last entry of section `s` whose ident is
    // `ident`, or appends such an entry when there is none. The ident is
    // hashed once, for the lookup and for the index both.
    void WriteValue(int32_t s, std::string_view ident, std::string_view value);
    // A copy of section `s`.
    TSection Materialise(int32_t s) const;
    // Section `s` becomes a copy of `value`.
    void Replace(int32_t s, const TSection& value);

private:
    // A place: a position in the file text, or with kEdit, one in the edit
    // arena, where an entry lies as the lengths of its ident and value
    // (eight bytes each), then the ident, then the value.
    static constexpr uint64_t kEdit = 1ull << 47;
    static constexpr uint64_t kOffset = kEdit - 1;
    // An entry, in four bytes, since the list of a large file's entries is
    // most of what the table adds to it. Without kNotLoaded: where its line
    // begins in the file text, counted from its section's lineBase. With
    // kNotLoaded alone: a written entry, at eight times the rest in the edit
    // arena (whose entries lie on 8-byte boundaries for that). With
    // kNotLoaded and kSlot: the index in fPlaces of its place, for a line
    // 2 GiB or more past its section's, or an entry past the edit arena's
    // first 8 GiB.
    struct TEntryRec {
        uint32_t v;
    };
    static constexpr uint32_t kNotLoaded = 1u << 31;
    static constexpr uint32_t kSlot = 1u << 30;
    static constexpr uint32_t kRest = kSlot - 1;
    static constexpr size_t kEditAlign = 8;
    static constexpr size_t kEditHead = 2 * sizeof(uint64_t);
    static constexpr uint32_t kIndexFrom = 12;  // shorter sections are walked
    // The most entries a text of `bytes` bytes holds: an entry line takes
    // at least two bytes, its break included, but the last; and a listing
    // asks for room for 64 records at a time.
    static constexpr size_t MostEntries(size_t bytes) { return bytes / 2 + 1 + 64; }

    struct TSectionRec {
        uint64_t nameAt = 0;
        size_t nameLen = 0;
        uint64_t nameHash = 0;  // HashText of the name
        // Its lines in the file text begin at lineBase, from which loaded
        // entries count their lines.
        uint64_t lineBase = 0;
        // Until `listed` is set, its lines end at linesEnd. Once it is, its
        // entries are fEntries[first, first + count), and fEntries[first,
        // first + capacity) is its own: the first use of its entries lists
        // them (List), even in a const call. The two share their bytes, so
        // that a record stays 64 bytes, as many as a large file's sections.
        union {
            mutable uint64_t linesEnd = 0;
            mutable size_t first;
        };
        mutable uint32_t count = 0;
        mutable uint32_t capacity = 0;
        TBuiltFlag listed;
        mutable int32_t prevSame = -1;  // the previous section of the same name, or -1 (IndexNames)
        // A cache, filled by the first lookup that needs it: it changes no answer.
        TSharedIndex idents;
    };

    const TSectionRec& Rec(int32_t s) const { return fSections[static_cast<size_t>(s)]; }
    static_assert(sizeof(TSectionRec) <= 64);
    // Section s's record, with its entries listed.
    const TSectionRec& Listed(int32_t s) const {
        const TSectionRec& r = Rec(s);
        if (!r.listed.Get()) [[unlikely]]
            ListShared(r);
        return r;
    }
    // Lists the entries of section r for a const call, which other threads
    // may make at the same time: under the build lock, once.
    void ListShared(const TSectionRec& r) const;
    // Lists the entries of section r, which is not listed yet: under the
    // build lock, or with the table to itself.
    void List(const TSectionRec& r) const;
    template <TIniReading R>
    void ListAs(const TSectionRec& r) const;
    // Lists the entries of every section that is not listed yet, before a
    // change: the entry list may move then, which a later List beside
    // other threads' lookups must not do.
    void ListAll();
    uint64_t PlaceOf(const TSectionRec& r, TEntryRec e) const {
        return e.v & kNotLoaded ? NotLoadedPlace(e) : r.lineBase + e.v;
    }
    // The place of an entry that has kNotLoaded.
    uint64_t NotLoadedPlace(TEntryRec e) const {
        return e.v & kSlot ? fPlaces[e.v & kRest] : (static_cast<uint64_t>(e.v & kRest) * kEditAlign) | kEdit;
    }
    uint64_t EntryPlace(int32_t s, int32_t j) const {
        const TSectionRec& r = Listed(s);
        return PlaceOf(r, fEntries[r.first + static_cast<size_t>(j)]);
    }
    // The record of an entry at `place`: the place itself when the record
    // can hold it, else a new slot of `places` that holds it.
    using TPlaces = std::vector<uint64_t, TBigAllocator<uint64_t>>;
    static TEntryRec RecordOf(uint64_t place, TPlaces& places) {
        const uint64_t offset = place & kOffset;
        if ((place & kEdit) && offset % kEditAlign == 0 && offset / kEditAlign <= kRest)
            return {static_cast<uint32_t>(offset / kEditAlign) | kNotLoaded};
        return SlotFor(place, places);
    }
    TEntryRec RecordOf(uint64_t place) const { return RecordOf(place, fPlaces); }
    // The record of an entry at `place` in a new slot of `places`.
    static TEntryRec SlotFor(uint64_t place, TPlaces& places);
    const char* Ptr(uint64_t at) const { return (at & kEdit ? fEdit.data() : fFileText) + (at & kOffset); }
    // The lengths of the ident and the value of an entry in the edit arena.
    void EditLengths(uint64_t e, uint64_t& identLen, uint64_t& valueLen) const {
        const char* p = Ptr(e);
        std::memcpy(&identLen, p, sizeof identLen);
        std::memcpy(&valueLen, p + sizeof identLen, sizeof valueLen);
    }
    // The parts of the loaded entry line at `at`: with `whole`, of the whole
    // line; without, only up to its first "=", which is enough for its ident.
    TLineParts LoadedParts(uint64_t at, bool whole, std::string_view& line) const;
    // An entry's ident alone, which needs only its line's start.
    std::string_view IdentOf(uint64_t place) const;
    struct TEntryTexts {
        std::string_view ident, value;
    };
    TEntryTexts TextsOf(uint64_t place) const;
    // Bytes of the edit arena an entry takes (the padding before the next is not counted).
    size_t EditBytes(uint64_t place) const;

    // Copies `name` into the edit arena.
    uint64_t PutText(std::string_view text);
    // Copies an entry's ident and value into the edit arena, side by side,
    // at an 8-byte boundary. Returns the place of the entry that holds them.
    uint64_t PutEntry(std::string_view ident, std::string_view value);
    // Frees an entry's place in the edit arena, if it has one.
    void Discard(TEntryRec e);

    // The index of section names, built by its first use, which other
    // threads' const calls may make at the same time: under the build
    // lock, once.
    const TPositionIndex& ByName() const {
        if (!fNamesIndexed.Get()) [[unlikely]]
            IndexNamesShared();
        return fByName;
    }
    void IndexNamesShared() const;
    // Indexes every section by name and links the chains of each name:
    // under the build lock, or with the table to itself.
    void IndexNames() const;
    // Indexes the names, if need be, before a change that keeps the index.
    void IndexNamesFirst() {
        if (!fNamesIndexed.Get()) IndexNames();
    }
    // Section s enters (leaves) the chain of its name; the names are indexed.
    void Link(int32_t s);
    void Unlink(int32_t s);
    // A load: makes room for more sections, the one beginning at byte `at`
    // among them. Doubling, but from a small list straight to a large block
    // sized for the whole file by the sections so far, since every page of
    // the sizes between would be faulted in one by one only to be copied
    // and given back.
    void GrowSections(size_t at);
    // A listing: room for 64 more entry records, backed ahead (PopulateList).
    TEntryRec* ListRoom() const {
        TEntryRec* room = fEntries.Room(64);
        if ((fEntries.size() + 64) * sizeof(TEntryRec) > fEntriesReady) PopulateList(fEntries, fEntriesReady);
        return room;
    }
    // A load or a listing: backs the next stretch of a list's room ahead
    // of the writes that fill it (PopulateAhead), `ready` bytes so far. A full list is
    // left to move as it grows: the next call backs its new block.
    template <class List>
    static void PopulateList(List& list, size_t& ready) {
        using T = typename List::value_type;
        PopulateAhead(list.data(), list.capacity() * sizeof(T), list.size() * sizeof(T), ready);
    }
    // Makes room for one more entry at the end of section s.
    void GrowSpan(TSectionRec& r, size_t want);
    // Whether the entry at `place` has the ident `ident`; if so, `value`,
    // when given, gets its value.
    bool IdentIs(uint64_t place, std::string_view ident, std::string_view* value) const;
    // The last entry of section r whose ident is `ident`, or -1; `value`,
    // when given, gets its value. `hash` gets the ident's HashText when the
    // lookup needed it.
    int32_t FindIdentIn(const TSectionRec& r, std::string_view ident, std::optional<uint64_t>& hash,
                        std::string_view* value) const;
    // Fills `index` with the idents of section r, each mapped to its last entry.
    void BuildIdentIndex(const TSectionRec& r, TPositionIndex& index) const;
    // Rebuilds the arenas without garbage when it outweighs the rest.
    void MaybeCompact();
    void Compact();

    TStoredText fFile;
    const char* fFileText = nullptr;
    const char* fFileEnd = nullptr;
    TIniReading fReading = TIniReading::Exact;  // the reading the file's lines were split in
    size_t fLoadBytes = 0;                      // a load: the size of the text it reads
    std::vector<char, TBigBufferAllocator<char>> fEdit;
    size_t fEditGarbage = 0;  // bytes of fEdit no longer referred to
    // Filled as sections are listed, which a const call may do (List).
    mutable TBigList<TEntryRec> fEntries;
    mutable size_t fEntriesReady = 0;  // how many bytes of fEntries' room a listing backed (PopulateList)
    size_t fEntryGarbage = 0;          // records of fEntries no section owns
    // Slots are taken only by a listing with the table to itself (FinishLoad).
    mutable TPlaces fPlaces;
    size_t fPlaceGarbage = 0;  // slots of fPlaces no entry refers to
    std::vector<TSectionRec, TBigAllocator<TSectionRec>> fSections;
    size_t fSectionsReady = 0;       // the same for fSections
    mutable TPositionIndex fByName;  // from its first use (ByName)
    TBuiltFlag fNamesIndexed;
    bool fAllListed = false;  // whether ListAll ran since the load
    TBuildLock fIndexBuild;   // taken while a const call lists a section or builds an index
};

}  // namespace dizevar::detail
