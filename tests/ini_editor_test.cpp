// The editor on a file's bytes: exactly which bytes each operation changes,
// adds or removes, in every line-end style and encoding, and that the store
// loads from the result exactly what the same operations give on the store
// loaded from the original.
#include <gtest/gtest.h>

#include <vector>

#include "dizevar/ini_editor.h"
#include "dizevar/text_reader.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::string_literals;

namespace {

using TKind = TIniEdit::TKind;

// The store loaded from `bytes` in `reading`, as a list of sections.
std::vector<TSection> Sections(const std::string& bytes, TIniReading reading = TIniReading::Exact) {
    // The bytes go through a real file because ReadINI loads from a path, so the comparison meets
    // the same load that a reader of the edited file would; the scratch directory only has to last
    // until the store is filled.
    ScratchDir dir;
    WriteBytes(dir / "f.ini", bytes);
    TZemDIZEvar store(nullptr);
    ReadINI(store, U16(dir / "f.ini"), reading);
    std::vector<TSection> out;
    // Each section is copied out by index, so the returned list no longer depends on the store,
    // which ends with this function.
    for (int32_t i = 0; i < store.SectionCount(); ++i) out.push_back(store.Section(i));
    return out;
}

// What the operations do to a loaded store: WriteString for a set; a delete
// removes the entries of the ident from the last section of the name, or
// every section of the name. `firstHasNoHeader`: the common reading's
// section "" before the first header stands first, which a new section ""
// does too, and which goes with its last entry.
std::vector<TSection> Apply(std::vector<TSection> sections, const std::vector<TIniEdit>& edits,
                            bool firstHasNoHeader = false, bool common = false) {
    // Scans every section without stopping, so the pointer ends on the last one of the name, the
    // one that sets and entry deletes act on; it is null when no section has the name. It points
    // into `sections` and goes stale once that vector grows, which is why the set branch repoints
    // it after inserting or appending.
    auto last = [&](const std::u16string& name) -> TSection* {
        TSection* found = nullptr;
        for (TSection& s : sections)
            if (s.name == name) found = &s;
        return found;
    };
    // Each operation applies to what the ones before left, as the editor does, and the check for
    // an emptied headerless section runs after every operation, not once at the end.
    for (const TIniEdit& e : edits) {
        TSection* s = last(e.section);
        switch (e.kind) {
        case TKind::Set: {
            // In the common reading the section with the empty name is the lines before the first
            // header, so a new one stands first rather than last. The flag marks it headerless so
            // it vanishes again when its last entry goes. Example: for "a = 1\n[s]\n", Del("",
            // "a") drops that section, and a following Set("", "b", "2") inserts it first again,
            // matching the load of "b=2\n[s]\n".
            if (!s && common && e.section.empty()) {
                sections.insert(sections.begin(), {e.section, {}});
                s = &sections.front();
                firstHasNoHeader = true;
            } else if (!s) {
                sections.push_back({e.section, {}});
                s = &sections.back();
            }
            // The loop keeps the last pair of the ident, so a section holding k twice gets only
            // its later k changed, matching the editor's choice of the last line.
            TIdentPair* entry = nullptr;
            for (TIdentPair& p : s->idents)
                if (p[0] == e.ident) entry = &p;
            // An existing pair keeps its place and takes the new value; a missing one is appended,
            // as the editor adds the line after the section's last entry.
            if (entry)
                (*entry)[1] = e.value;
            else
                s->idents.push_back({e.ident, e.value});
            break;
        }
        // Every pair of the ident goes, but only from the last section of the name; earlier
        // sections of the same name keep theirs.
        case TKind::DeleteEntry: std::erase_if(s->idents, [&](const TIdentPair& p) { return p[0] == e.ident; }); break;
        // Unlike the entry operations, a section delete removes every section of the name, earlier
        // ones included.
        case TKind::DeleteSection:
            std::erase_if(sections, [&](const TSection& x) { return x.name == e.section; });
            // Once the empty name is deleted the headerless front section is gone, so the flag is
            // cleared; left set, the check below would look at whatever section now stands first
            // and could drop a real but empty one such as a bare [b].
            if (e.section.empty()) firstHasNoHeader = false;
            break;
        // A header is added only when no section of the name exists; in the common reading the
        // empty name always counts as existing, so adding it changes nothing.
        case TKind::AddSection:
            if (!s && !(common && e.section.empty())) sections.push_back({e.section, {}});
            break;
        // Every section of the name is renamed, matching the editor, which renames every header of
        // the name.
        case TKind::RenameSection:
            for (TSection& x : sections)
                if (x.name == e.section) x.name = e.newName;
            break;
        // An ident rename, like an entry delete, acts only on the last section of the name, but on
        // every pair of the ident there.
        case TKind::RenameIdent:
            for (TIdentPair& p : s->idents)
                if (p[0] == e.ident) p[0] = e.newName;
            break;
        }
        // A headerless section whose entries are all gone has no line left that a load would turn
        // into a section, so it is dropped from the expectation as well; clearing the flag lets a
        // later set of the empty name insert it anew.
        if (firstHasNoHeader && sections.front().idents.empty()) {
            sections.erase(sections.begin());
            firstHasNoHeader = false;
        }
    }
    return sections;
}

// Makes bytes printable so that a failing comparison shows line ends, NULs and non-ASCII bytes:
// the bytes CR, LF and 0xE9 come out as \r\n\xE9.
std::string Escaped(const std::string& bytes) {
    std::string out;
    // Each byte is read as unsigned char, so a byte from 0x80 up stays positive and %02X prints
    // two digits such as E9 rather than a sign-extended value.
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            // Eight chars hold the longest escape, four characters, plus the terminating NUL.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

// One byte-level case: `what` names it in the trace, `in` is the file before, `edits` run as one
// edit, and an `out` equal to `in` means the edit must change nothing.
struct EditCase {
    const char* what;
    std::string in;
    std::vector<TIniEdit> edits;
    std::string out;  // the whole file afterwards
};

// Each case: the exact bytes afterwards, and the loaded store as the
// operations make it on the loaded original, in `reading`.
void ExpectEdits(const std::vector<EditCase>& cases, TIniReading reading = TIniReading::Exact) {
    const bool common = reading == TIniReading::Common;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are edited in memory in the given reading; no file is involved.
        const TEditedBytes edited = EditINIBytes(c.in, c.edits, reading);
        // An edit that leaves the text as it was must report Unchanged and hand back no bytes, so
        // a caller can tell from the status alone that nothing needs writing; the store comparison
        // is skipped for such a case.
        if (c.out == c.in) {
            EXPECT_EQ(edited.result.status, TEditStatus::Unchanged);
            EXPECT_EQ(edited.bytes, "");
            continue;
        }
        // Escaped forms are compared so that a difference in a CR or a high byte shows plainly in
        // the failure message.
        EXPECT_EQ(edited.result.status, TEditStatus::Changed);
        EXPECT_EQ(Escaped(edited.bytes), Escaped(c.out));
        // The common reading makes a section of the empty name from the lines before the first
        // header, which the exact load does not, so a larger count in the given reading means the
        // first section has no header. Example: "a = 1\n[s]\n" loads two sections in the common
        // reading and one in the exact, so the flag is true; in the exact reading both loads match
        // and it is false.
        const bool firstHasNoHeader = Sections(c.in, reading).size() > Sections(c.in).size();
        // Ties the bytes to their meaning: loading the edited bytes must give what the same
        // operations give when applied to the store loaded from the original.
        EXPECT_EQ(Sections(edited.bytes, reading), Apply(Sections(c.in, reading), c.edits, firstHasNoHeader, common));
    }
}

// Short builders keep the case tables readable; the two Rename overloads tell a section rename
// (old and new name) from an ident rename (section, ident, new ident).
TIniEdit Set(std::u16string_view s, std::u16string_view i, std::u16string_view v) { return TIniEdit::Set(s, i, v); }
TIniEdit Del(std::u16string_view s, std::u16string_view i) { return TIniEdit::DeleteEntry(s, i); }
TIniEdit DelSection(std::u16string_view s) { return TIniEdit::DeleteSection(s); }
TIniEdit AddSection(std::u16string_view s) { return TIniEdit::AddSection(s); }
TIniEdit Rename(std::u16string_view s, std::u16string_view to) { return TIniEdit::RenameSection(s, to); }
TIniEdit Rename(std::u16string_view s, std::u16string_view i, std::u16string_view to) {
    return TIniEdit::RenameIdent(s, i, to);
}
// Sets force on a copy; the forced cases show a forced rename taking a name already in use and
// joining two sections or two entries, where an unforced one is refused.
TIniEdit Forced(TIniEdit e) {
    e.force = true;
    return e;
}

// The entry ReadString reads, changed after its first "=" only.
TEST(EditINIBytes, SetChangesTheValueOfTheEntryReadStringReads) {
    // Exact reading: the ident is everything before the first "=", blanks included, and the load
    // stops at the first NUL, so an entry after it is not the one a set changes.
    ExpectEdits({
        {"LF", "; c\n[a]\nk=1\n\n[b]\nk=2\n", {Set(u"a", u"k", u"9")}, "; c\n[a]\nk=9\n\n[b]\nk=2\n"},
        {"CR LF", "; c\r\n[a]\r\nk=1\r\n\r\n[b]\r\n", {Set(u"a", u"k", u"")}, "; c\r\n[a]\r\nk=\r\n\r\n[b]\r\n"},
        {"CR", "[a]\rk=1\r[b]\r", {Set(u"a", u"k", u"long value")}, "[a]\rk=long value\r[b]\r"},
        {"each line keeps its own line end",
         "[a]\r\nk=1\rj=2\nx=3\r\n",
         {Set(u"a", u"j", u"22")},
         "[a]\r\nk=1\rj=22\nx=3\r\n"},
        {"no line end at the end", "[a]\nk=1", {Set(u"a", u"k", u"2")}, "[a]\nk=2"},
        {"spacing is part of the ident and stays", "[a]\n k = 1 \n", {Set(u"a", u" k ", u" x")}, "[a]\n k = x\n"},
        {"only the text after the first = changes", "[a]\nk=v=w\n", {Set(u"a", u"k", u"x=y")}, "[a]\nk=x=y\n"},
        {"the last entry of the ident in the last section of the name",
         "[a]\nk=1\nk=2\n[a]\nk=3\nk=4\n[b]\nk=5\n",
         {Set(u"a", u"k", u"9")},
         "[a]\nk=1\nk=2\n[a]\nk=3\nk=9\n[b]\nk=5\n"},
        {"a line without = is the empty ident's: it gets one",
         "[a]\n;note\nk=1\n",
         {Set(u"a", u"", u"x")},
         "[a]\n=x\nk=1\n"},
        {"an entry after a NUL is not in the text",
         "[a]\nk=1\n\0[a]\nk=2\n"s,
         {Set(u"a", u"k", u"3")},
         "[a]\nk=3\n\0[a]\nk=2\n"s},
        {"the same value changes nothing", "[a]\nk=1\n", {Set(u"a", u"k", u"1")}, "[a]\nk=1\n"},
        {"brackets in names", "[[a]]\n[x=1\n", {Set(u"[a]", u"[x", u"y] ")}, "[[a]]\n[x=y] \n"},
    });
}

// A missing entry goes after the last non-blank line of the last section of
// the name, with the file's first line end; a line left without a line end
// before it gets one.
TEST(EditINIBytes, SetAddsAMissingEntryToTheLastSectionOfTheName) {
    // New entries land before the blank lines that close a section; a comment-like line counts as
    // an entry in the exact reading, so the new line follows it.
    ExpectEdits({
        {"before the blank lines that end the section",
         "[a]\nk=1\n\n[b]\n",
         {Set(u"a", u"j", u"2")},
         "[a]\nk=1\nj=2\n\n[b]\n"},
        {"a comment-like line is an entry of the section",
         "[a]\nk=1\n; end\n\n[b]\n",
         {Set(u"a", u"j", u"2")},
         "[a]\nk=1\n; end\nj=2\n\n[b]\n"},
        {"an empty section: after its header", "[a]\n\n[b]\n", {Set(u"a", u"j", u"2")}, "[a]\nj=2\n\n[b]\n"},
        {"the last section of the name",
         "[a]\nk=1\n[a]\n[b]\nx=1\n",
         {Set(u"a", u"k", u"2")},
         "[a]\nk=1\n[a]\nk=2\n[b]\nx=1\n"},
        {"CR LF", "[a]\r\nk=1\r\n", {Set(u"a", u"j", u"2")}, "[a]\r\nk=1\r\nj=2\r\n"},
        {"CR", "[a]\rk=1\r", {Set(u"a", u"j", u"2")}, "[a]\rk=1\rj=2\r"},
        {"the first line end of the file", "x\r[a]\r\nk=1\n", {Set(u"a", u"j", u"2")}, "x\r[a]\r\nk=1\nj=2\r"},
        {"no line end: the last line gets CR LF", "[a]\nk=1", {Set(u"a", u"j", u"2")}, "[a]\nk=1\nj=2\n"},
        {"no line end anywhere: CR LF", "[a]", {Set(u"a", u"j", u"2")}, "[a]\r\nj=2\r\n"},
        {"before a NUL", "[a]\nk=1\0tail\n"s, {Set(u"a", u"j", u"2")}, "[a]\nk=1\nj=2\n\0tail\n"s},
        {"the empty ident", "[a]\n", {Set(u"a", u"", u"")}, "[a]\n=\n"},
    });
}

// A missing section goes at the end of the text, after as many blank lines
// as stand before the last header (the blank lines already at the end
// count), or one when the file shows no such gap.
TEST(EditINIBytes, SetAddsAMissingSectionAtTheEndSeparatedAsTheFileSeparatesItsSections) {
    // The gap before a new header copies the number of blank lines before the last header, two
    // when there are two; blank lines already at the end of the text count towards it, so the
    // store-layout case gets no extra one.
    ExpectEdits({
        {"an empty file", "", {Set(u"s", u"k", u"v")}, "[s]\r\nk=v\r\n"},
        {"a blank line before each header",
         "[a]\nk=1\n\n[b]\nk=2\n",
         {Set(u"s", u"k", u"v")},
         "[a]\nk=1\n\n[b]\nk=2\n\n[s]\nk=v\n"},
        {"the store's own layout: an empty line after each section",
         "[a]\r\nk=1\r\n\r\n[b]\r\n\r\n",
         {Set(u"s", u"k", u"v")},
         "[a]\r\nk=1\r\n\r\n[b]\r\n\r\n[s]\r\nk=v\r\n"},
        {"no gap before the last header",
         "[a]\nk=1\n[b]\nk=2\n",
         {Set(u"s", u"k", u"v")},
         "[a]\nk=1\n[b]\nk=2\n[s]\nk=v\n"},
        {"two blank lines before the last header",
         "[a]\n\n\n[b]\nk=1",
         {Set(u"s", u"k", u"v")},
         "[a]\n\n\n[b]\nk=1\n\n\n[s]\nk=v\n"},
        {"one header, first in the file: one blank line",
         "[a]\nk=1\n",
         {Set(u"s", u"k", u"v")},
         "[a]\nk=1\n\n[s]\nk=v\n"},
        {"only blank lines before the one header: one blank line",
         "\n[a]\nk=1\n",
         {Set(u"s", u"k", u"v")},
         "\n[a]\nk=1\n\n[s]\nk=v\n"},
        {"lines before the first header only", "; comment\n", {Set(u"s", u"k", u"v")}, "; comment\n\n[s]\nk=v\n"},
        {"blank lines only", "\n\n", {Set(u"s", u"k", u"v")}, "\n\n[s]\nk=v\n"},
        {"before a NUL", "[a]\nk=1\n\0[s]\n"s, {Set(u"s", u"k", u"v")}, "[a]\nk=1\n\n[s]\nk=v\n\0[s]\n"s},
        {"a NUL first", "\0junk"s, {Set(u"s", u"k", u"v")}, "[s]\r\nk=v\r\n\0junk"s},
        {"other letter case is another name",
         "[S]\r\nk=1\r\n",
         {Set(u"s", u"k", u"v")},
         "[S]\r\nk=1\r\n\r\n[s]\r\nk=v\r\n"},
    });
}

// A header alone, placed as a set places a new section; nothing when a
// section of the name exists (in the common reading, "" always does).
TEST(EditINIBytes, AddSectionAddsAMissingHeaderOnly) {
    // These cases give the same bytes in both readings, so they run twice.
    const std::vector<EditCase> both = {
        {"an empty file", "", {AddSection(u"s")}, "[s]\r\n"},
        {"after a blank line, as the file separates its sections",
         "[a]\nk=1\n\n[b]\nk=2",
         {AddSection(u"s")},
         "[a]\nk=1\n\n[b]\nk=2\n\n[s]\n"},
        {"a section of the name exists", "[a]\nk=1\n[s]\n[b]\n", {AddSection(u"s")}, "[a]\nk=1\n[s]\n[b]\n"},
        {"then a set adds its entry under it",
         "[a]\nk=1\n",
         {AddSection(u"s"), Set(u"s", u"x", u"1")},
         "[a]\nk=1\n\n[s]\nx=1\n"},
    };
    ExpectEdits(both);
    ExpectEdits(both, TIniReading::Common);
    // The empty name differs between readings: the exact one writes a "[]" header, while in the
    // common one the section before the first header always exists, so nothing changes.
    ExpectEdits({{"the empty name in the exact reading", "k=1\n", {AddSection(u"")}, "k=1\n\n[]\n"}});
    ExpectEdits({{"the empty name in the common reading", "k=1\n", {AddSection(u"")}, "k=1\n"}}, TIniReading::Common);
    // A name holding a line break is refused with an EEditError even on an empty text.
    EXPECT_THROW(EditINIBytes("", std::vector{AddSection(u"a\nb")}), EEditError);
    // Only the name counts: an ident and a value the edit carries are not
    // written, so neither a line break nor a character the file's encoding
    // lacks refuses it.
    TIniEdit stray = AddSection(u"s");
    stray.ident = u"a=b\n";
    stray.value = u"\u4E2D";
    ExpectEdits({{"a Windows-1252 file", "[a]\nk=\xE9\n", {stray}, "[a]\nk=\xE9\n\n[s]\n"}});
}

// In the first case the k of the first [a] stays, both k lines of the second [a] go, and the blank
// line between them stays, since it is no line of the ident.
TEST(EditINIBytes, DeleteEntryRemovesEveryLineOfTheIdentInTheLastSectionOfTheName) {
    ExpectEdits({
        {"every line of it, nothing else",
         "[a]\nk=1\n[a]\nk=2\nx=0\n\nk=3\n[b]\nk=4\n",
         {Del(u"a", u"k")},
         "[a]\nk=1\n[a]\nx=0\n\n[b]\nk=4\n"},
        {"each line with its own line end", "[a]\r\nk=1\rx=2\nk=3\r\n", {Del(u"a", u"k")}, "[a]\r\nx=2\n"},
        {"the last line without a line end", "[a]\nx=1\nk=2", {Del(u"a", u"k")}, "[a]\nx=1\n"},
        {"the empty ident: lines without = too", "[a]\n;c\nk=1\n=e\n", {Del(u"a", u"")}, "[a]\nk=1\n"},
        {"an entry after a NUL stays", "[a]\nk=1\n\0k=2\n"s, {Del(u"a", u"k")}, "[a]\n\0k=2\n"s},
    });
}

// A section's lines run from its header up to the next header or the first NUL, blank lines
// included; lines before the first header belong to no section in the exact reading and stay.
TEST(EditINIBytes, DeleteSectionRemovesEverySectionOfTheNameUpToTheNextHeader) {
    ExpectEdits({
        {"each of them, with their blank lines",
         "; c\n[a]\nk=1\n\n[b]\nx=1\n\n[a]\nk=2\n",
         {DelSection(u"a")},
         "; c\n[b]\nx=1\n\n"},
        {"consecutive ones", "[a]\n[a]\nk=1\r\n[b]\r\n", {DelSection(u"a")}, "[b]\r\n"},
        {"the last one, up to a NUL", "[a]\nk=1\n[b]\nx\0[c]\n"s, {DelSection(u"b")}, "[a]\nk=1\n\0[c]\n"s},
        {"the empty name", "[]\nk=1\n[b]", {DelSection(u"")}, "[b]"},
        {"every section: the lines before the first header stay", "x=1\n[a]\n", {DelSection(u"a")}, "x=1\n"},
    });
}

// The operations of one edit apply in order, each to what the ones before
// left.
TEST(EditINIBytes, OperationsApplyInOrder) {
    // In the last case the second set undoes the first, so the whole edit reports Unchanged and
    // returns no bytes.
    ExpectEdits({
        {"set, then delete what was set", "[a]\nk=1\n", {Set(u"a", u"j", u"2"), Del(u"a", u"k")}, "[a]\nj=2\n"},
        {"delete a section, then set in it anew",
         "[a]\nk=1\n\n[b]\nx=1\n",
         {DelSection(u"a"), Set(u"a", u"k", u"2")},
         "[b]\nx=1\n\n[a]\nk=2\n"},
        {"a new section, then an entry into it",
         "",
         {Set(u"s", u"a", u"1"), Set(u"s", u"b", u"2")},
         "[s]\r\na=1\r\nb=2\r\n"},
        {"changes that cancel out change nothing",
         "[a]\nk=1\n",
         {Set(u"a", u"k", u"2"), Set(u"a", u"k", u"1")},
         "[a]\nk=1\n"},
    });
}

// All or nothing: the first operation that finds nothing is named, and no
// bytes come back.
TEST(EditINIBytes, AnOperationThatFindsNothingFailsTheWholeEdit) {
    // Two sections named a: k is only in the first and x only in the last, which is the one sets
    // and entry deletes look in.
    const std::string file = "[a]\nk=1\n[a]\nx=2\n";
    const struct {
        const char* what;
        std::vector<TIniEdit> edits;
        // The zero-based position of the first operation that found nothing: in {Set(a, x, 3),
        // Del(a, k)} the set finds x in the last [a], and the delete fails at position 1 because k
        // is only in the earlier one.
        int32_t notFound;
    } cases[] = {
        {"a missing ident", {Del(u"a", u"j")}, 0},
        {"an ident only in an earlier section of the name", {Set(u"a", u"x", u"3"), Del(u"a", u"k")}, 1},
        {"a missing section", {DelSection(u"b")}, 0},
        {"an entry deleted before", {Del(u"a", u"x"), Del(u"a", u"x")}, 1},
        {"a missing section for an existing-only set", {TIniEdit::SetExisting(u"b", u"k", u"1")}, 0},
        {"a missing entry for an existing-only set", {TIniEdit::SetExisting(u"a", u"k", u"1")}, 0},
        {"a name no line can hold", {Del(u"a\nk", u"1"), DelSection(u"a\0"s)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TEditedBytes edited = EditINIBytes(file, c.edits);
        EXPECT_EQ(edited.result.status, TEditStatus::NotFound);
        EXPECT_EQ(edited.result.notFound, c.notFound);
        EXPECT_EQ(edited.bytes, "");
    }
    // The same existing-only set succeeds when the entry is in the last section of the name, and
    // only its value changes.
    EXPECT_EQ(EditINIBytes(file, {{TIniEdit::SetExisting(u"a", u"x", u"3")}}).bytes, "[a]\nk=1\n[a]\nx=3\n");
}

// The mark, or its absence, and the encoding stay; new texts are written in
// the file's encoding.
TEST(EditINIBytes, TheFileKeepsItsEncoding) {
    // UTF-16LE with its mark and no line end at the end; the literal is split where a NUL precedes
    // a digit, since "\0" followed by "1" would otherwise form one octal escape.
    const std::string le =
        "\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0"
        "1\0"s;
    // UTF-16BE with its mark, LF line ends and no final line end, split for the same octal-escape
    // reason.
    const std::string be =
        "\xFE\xFF\0[\0a\0]\0\n\0k\0=\0"
        "1"s;
    // New text goes out in the file's encoding; an ASCII file given other characters becomes UTF-8
    // without a mark, and an odd byte after a UTF-16 text stays after the changed value.
    ExpectEdits({
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF[caf\xC3\xA9]\r\nk=1\r\n",
         {Set(u"caf\u00e9", u"k", u"\u4e2d")},
         "\xEF\xBB\xBF[caf\xC3\xA9]\r\nk=\xE4\xB8\xAD\r\n"},
        {"UTF-8 without a mark",
         "[caf\xC3\xA9]\nk=1\n",
         {Set(u"caf\u00e9", u"j", u"\U0001F600")},
         "[caf\xC3\xA9]\nk=1\nj=\xF0\x9F\x98\x80\n"},
        {"ASCII, given other characters: UTF-8 without a mark",
         "[a]\nk=1\n",
         {Set(u"a", u"k", u"\u00e9")},
         "[a]\nk=\xC3\xA9\n"},
        {"Windows-1252",
         "[caf\xE9]\r\nk=1\r\n",
         {Set(u"caf\u00e9", u"k", u"\u20ac\u0081\u00ff")},
         "[caf\xE9]\r\nk=\x80\x81\xFF\r\n"},
        {"Windows-1252, a new section",
         "[\xE9]\r\n",
         {Set(u"\u201c", u"\u0160", u"x")},
         "[\xE9]\r\n\r\n[\x93]\r\n\x8A=x\r\n"},
        {"UTF-16LE",
         le,
         {Set(u"a", u"k", u"\u4e2d"), Set(u"a", u"j", u"2")},
         "\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\x2d\x4e\r\0\n\0j\0=\0"
         "2\0\r\0\n\0"s},
        {"UTF-16BE, an odd last byte stays last",
         be + "\x7F",
         {Set(u"a", u"k", u"\xD800")},
         "\xFE\xFF\0[\0a\0]\0\n\0k\0=\xD8\0\x7F"s},
        {"UTF-16LE, a lone surrogate in the file stays",
         le + "\x00\xD8\r\0"s,
         {Set(u"b", u"k", u"v")},
         le + "\x00\xD8\r\0\r\0\n\0[\0b\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0"s},
        {"only a mark", "\xEF\xBB\xBF", {Set(u"s", u"k", u"v")}, "\xEF\xBB\xBF[s]\r\nk=v\r\n"},
    });
}

// Only the name's own text changes; in the exact reading that is all
// between the brackets, or all before the first "=".
TEST(EditINIBytes, RenameChangesOnlyTheName) {
    // Renames replace only the name's bytes, encoded as the file is, and renaming to the same name
    // reports Unchanged.
    ExpectEdits({
        {"every section of the name, each line end kept",
         "; c\n[a]\nk=1\n[b]\n[a]\r\nj=2\r\n",
         {Rename(u"a", u"x")},
         "; c\n[x]\nk=1\n[b]\n[x]\r\nj=2\r\n"},
        {"blanks are part of a section name", "[ a ]\n[a]\n", {Rename(u" a ", u"b")}, "[b]\n[a]\n"},
        {"the empty name, both ways", "[]\nk=1\n[s]\n", {Rename(u"", u"t"), Rename(u"s", u"")}, "[t]\nk=1\n[]\n"},
        {"every entry of the ident in the last section of the name",
         "[a]\nk=1\n[a]\nk=2\nx=0\nk=3\n[b]\nk=4\n",
         {Rename(u"a", u"k", u"n")},
         "[a]\nk=1\n[a]\nn=2\nx=0\nn=3\n[b]\nk=4\n"},
        {"CR", "[a]\rk=1\r", {Rename(u"a", u"k", u"key")}, "[a]\rkey=1\r"},
        {"blanks are part of an ident", "[a]\n k = 1\n", {Rename(u"a", u" k ", u"k")}, "[a]\nk= 1\n"},
        {"lines without = are the empty ident's: they get one",
         "[a]\n;note\n=v\n",
         {Rename(u"a", u"", u"c")},
         "[a]\nc=;note\nc=v\n"},
        {"to the empty ident", "[a]\nk=1\n", {Rename(u"a", u"k", u"")}, "[a]\n=1\n"},
        {"the new ident in an earlier section of the name takes nothing",
         "[a]\nn=0\n[a]\nk=1\n",
         {Rename(u"a", u"k", u"n")},
         "[a]\nn=0\n[a]\nn=1\n"},
        {"a header after a NUL stays", "[a]\nk=1\n\0[a]\n"s, {Rename(u"a", u"b")}, "[b]\nk=1\n\0[a]\n"s},
        {"the same name changes nothing", "[a]\nk=1\n", {Rename(u"a", u"a"), Rename(u"a", u"k", u"k")}, "[a]\nk=1\n"},
        {"forced, two sections join", "[a]\nk=1\n[b]\nk=2\n", {Forced(Rename(u"b", u"a"))}, "[a]\nk=1\n[a]\nk=2\n"},
        {"forced, two entries join", "[a]\nk=1\nn=2\n", {Forced(Rename(u"a", u"k", u"n"))}, "[a]\nn=1\nn=2\n"},
        {"UTF-16LE", Utf16File(u"[a]\r\nk=1\r\n"), {Rename(u"a", u"\u4e2d")}, Utf16File(u"[\u4e2d]\r\nk=1\r\n")},
        {"UTF-16BE",
         Utf16File(u"[a]\nk=1\nk=2\n", ByteOrder::BigEndian),
         {Rename(u"a", u"k", u"\U0001F600")},
         Utf16File(u"[a]\n\U0001F600=1\n\U0001F600=2\n", ByteOrder::BigEndian)},
        {"Windows-1252",
         "[caf\xE9]\r\nk=1\r\n",
         {Rename(u"caf\u00e9", u"k", u"\u00e9t\u00e9")},
         "[caf\xE9]\r\n\xE9t\xE9=1\r\n"},
    });
}

// What a rename finds nothing to do to, and what it refuses.
TEST(EditINIBytes, RenameFindsNothingOrRefuses) {
    // Each case names its reading, since what the common reading refuses the exact one may allow.
    // An old name the file's encoding cannot hold, like U+4E2D in a Windows-1252 file, cannot be
    // present, so it gives NotFound, while a new name it cannot hold is refused.
    const struct {
        const char* what;
        std::string file;
        TIniEdit edit;
        TIniReading reading;
        std::string message;  // empty: NotFound
    } cases[] = {
        {"a missing section", "[a]\nk=1\n", Rename(u"b", u"a"), TIniReading::Exact, ""},
        {"a missing ident", "[a]\nk=1\n", Rename(u"a", u"j", u"k"), TIniReading::Exact, ""},
        {"an ident only in an earlier section of the name", "[a]\nk=1\n[a]\n", Rename(u"a", u"k", u"n"),
         TIniReading::Exact, ""},
        {"a name the encoding cannot write", "[\xE9]\n", Rename(u"\u4e2d", u"x"), TIniReading::Exact, ""},
        {"a comment is no entry", "[s]\n; k = 1\n", Rename(u"s", u"; k", u"n"), TIniReading::Common, ""},
        {"the new section name taken", "[a]\n[b]\n", Rename(u"a", u"b"), TIniReading::Exact,
         "Section \"b\" exists already"},
        {"the new ident taken", "[a]\nk=1\nn=2\n", Rename(u"a", u"k", u"n"), TIniReading::Common,
         "Section \"a\" already has ident \"n\""},
        {"a line break", "[a]\n", Rename(u"a", u"x\ny"), TIniReading::Exact,
         "The new section name holds a line break, which an INI file cannot keep"},
        {"= in the new ident", "[a]\nk=1\n", Rename(u"a", u"k", u"x=y"), TIniReading::Exact,
         "The new ident holds \"=\", which would end the ident when the file is read"},
        {"with its value the line would be a header", "[a]\nj=1\nk=y]\n", Rename(u"a", u"k", u"[x"), TIniReading::Exact,
         "The new ident beginning with \"[\" and the value ending with \"]\" would be read as a section header"},
        {"an ident without = that would be a header", "[s]\nflag\n", Rename(u"s", u"flag", u"[x]"), TIniReading::Common,
         "The new ident beginning with \"[\" and the value ending with \"]\" would be read as a section header"},
        {"blanks the common reading drops", "[a]\n", Rename(u"a", u"b "), TIniReading::Common,
         "The new section name begins or ends with a space or tab, which the common reading drops"},
        {"an ident that makes a comment", "[s]\nk=1\n", Rename(u"s", u"k", u"#k"), TIniReading::Common,
         "The new ident begins with \";\" or \"#\", which makes the line a comment in the common reading"},
        {"a character outside Windows-1252", "[\xE9]\r\n", Rename(u"\u00e9", u"\u4e2d"), TIniReading::Exact,
         "The new section name holds U+4E2D, which the file's encoding (Windows-1252) cannot write"},
        {"common: from the empty name", "k=1\n[s]\n", Rename(u"", u"t"), TIniReading::Common,
         "The section with the empty name has no header in the common reading (its entries stand before the first "
         "header), so it cannot be renamed"},
        {"common: to the empty name", "[s]\n", Rename(u"s", u""), TIniReading::Common,
         "A section cannot be renamed to the empty name in the common reading, where that section has no header"},
    };
    // A case either returns NotFound with no bytes, when its message is empty, or throws an
    // EEditError whose text must match exactly; a refusal where NotFound was expected fails the
    // comparison in the handler.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const TEditedBytes edited = EditINIBytes(c.file, {{c.edit}}, c.reading);
            EXPECT_EQ(c.message, "") << "not refused";
            EXPECT_EQ(edited.result.status, TEditStatus::NotFound);
            EXPECT_EQ(edited.bytes, "");
        } catch (const EEditError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Every case must be refused with exactly this message in the editor's default reading. In the
// last one, the [b] section holds the only byte that is not UTF-8, so deleting it would let the
// rest read as UTF-8.
TEST(EditINIBytes, RefusesWhatTheFileCannotKeep) {
    const struct {
        const char* what;
        std::string file;
        TIniEdit edit;
        std::string message;
    } cases[] = {
        {"a line break in a section name", "", Set(u"a\nb", u"k", u"v"),
         "The section name holds a line break, which an INI file cannot keep"},
        {"a CR in an ident", "", Set(u"a", u"k\r", u"v"),
         "The ident holds a line break, which an INI file cannot keep"},
        {"a NUL in a value", "", Set(u"a", u"k", u"v\0w"s),
         "The value holds a NUL character, which an INI file cannot keep"},
        {"= in an ident", "", Set(u"a", u"k=", u"v"),
         "The ident holds \"=\", which would end the ident when the file is read"},
        {"an entry that reads as a header", "[a]\n[x=1\n", Set(u"a", u"[x", u"y]"),
         "The ident beginning with \"[\" and the value ending with \"]\" would be read as a section header"},
        {"even when it must exist", "[a]\n[x=1\n", TIniEdit::SetExisting(u"a", u"[x", u"y]"),
         "The ident beginning with \"[\" and the value ending with \"]\" would be read as a section header"},
        {"a character outside Windows-1252", "[\xE9]\r\n", Set(u"\u00e9", u"k", u"\u4e2d"),
         "The value holds U+4E2D, which the file's encoding (Windows-1252) cannot write"},
        {"a C1 control that Windows-1252 maps elsewhere", "[\xE9]\r\n", Set(u"\u00e9", u"\u0080", u"1"),
         "The ident holds U+0080, which the file's encoding (Windows-1252) cannot write"},
        {"a lone surrogate in UTF-8", "[a]\n", Set(u"\xDC00", u"k", u"v"),
         "The section name holds U+DC00, which the file's encoding (UTF-8) cannot write"},
        {"a file that reads as no lines", "\xEF\xBB\xBF[a]\nk=\xC0\xAF\n", Set(u"a", u"k", u"v"),
         "The file begins with a UTF-8 byte-order mark but holds bytes that are not UTF-8, so it reads as "
         "holding no lines"},
        {"a Windows-1252 file that would read as UTF-8", "[a]\nx=\xC3\xA9\n[b]\nk=\xE9\n", DelSection(u"b"),
         "After this edit the Windows-1252 file would read as UTF-8, which would change its other characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)EditINIBytes(c.file, {{c.edit}});
            ADD_FAILURE() << "no EEditError";
        } catch (const EEditError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace

namespace {

// The common reading: only the value's own text changes; new lines go after
// the section's last entry and look like their neighbours; comments stay.
TEST(EditINIBytesCommon, SetsChangeTheValueBetweenTheBlanks) {
    // Common reading: blanks around "=" and after the value are kept, and setting an empty value
    // keeps the blank after "=" but drops the rest of the old line, as "k = v ; c" becoming "k = "
    // shows.
    ExpectEdits(
        {
            {"php.ini",
             "[PHP]\n; Maximum amount of memory a script may consume\nmemory_limit = 128M\n",
             {Set(u"PHP", u"memory_limit", u"256M")},
             "[PHP]\n; Maximum amount of memory a script may consume\nmemory_limit = 256M\n"},
            {"tabs and trailing blanks",
             "[s]\r\n  key\t=\told  \r\n",
             {Set(u"s", u"key", u"new")},
             "[s]\r\n  key\t=\tnew  \r\n"},
            {"the same value changes nothing", "[s]\n k = v \n", {Set(u"s", u"k", u"v")}, "[s]\n k = v \n"},
            {"an empty value, blanks before \"=\" mirrored", "[s]\nk =\n", {Set(u"s", u"k", u"v")}, "[s]\nk = v\n"},
            {"to an empty value", "[s]\nk = v ; c\n", {Set(u"s", u"k", u"")}, "[s]\nk = \n"},
            {"an ident without \"=\", styled as its section",
             "[s]\na\t=\tb\nflag\n",
             {Set(u"s", u"flag", u"1")},
             "[s]\na\t=\tb\nflag\t=\t1\n"},
            {"an ident without \"=\" in a plain section",
             "[s]\n flag \n",
             {Set(u"s", u"flag", u"1")},
             "[s]\n flag=1 \n"},
            {"the last section of the name, the last line of the ident",
             "[s]\nk = 1\n[s]\nk = 2\nk = 3\n",
             {Set(u"s", u"k", u"4")},
             "[s]\nk = 1\n[s]\nk = 2\nk = 4\n"},
        },
        TIniReading::Common);
}

// A new line copies the indent and the blanks around "=" of the section's last entry with "=";
// "\tj :  =  2" yields "\tn  =  3". A section without such an entry takes the style from the last
// one before it, and with none anywhere the line is plain ident=value.
TEST(EditINIBytesCommon, NewLinesGoAfterTheLastEntryInTheirNeighboursStyle) {
    ExpectEdits(
        {
            {"after the last entry, comments and blanks below it",
             "[a]\n  k = 1\n  ; about b\n\n[b]\n",
             {Set(u"a", u"n", u"2")},
             "[a]\n  k = 1\n  n = 2\n  ; about b\n\n[b]\n"},
            {"the section's last entry with \"=\" sets the style",
             "[a]\nk=1\n\tj :  =  2\nflag\n",
             {Set(u"a", u"n", u"3")},
             "[a]\nk=1\n\tj :  =  2\nflag\n\tn  =  3\n"},
            {"a section without entries: after its last line, the style from before it",
             "x = 0\n[a]\n  k\t= 1\n[b]\n; nothing yet\n\n",
             {Set(u"b", u"n", u"2")},
             "x = 0\n[a]\n  k\t= 1\n[b]\n; nothing yet\n  n\t= 2\n\n"},
            {"no entry with \"=\" anywhere: ident=value", "[a]\nflag\n", {Set(u"a", u"n", u"2")}, "[a]\nflag\nn=2\n"},
            {"a new section: [name], styled as the last entry",
             "[a]\nk = 1\r\n",
             {Set(u"b", u"n", u"2")},
             "[a]\nk = 1\r\n\n[b]\nn = 2\n"},
        },
        TIniReading::Common);
}

// The section "" is the lines before the first header; no "[]" is written.
TEST(EditINIBytesCommon, TheSectionBeforeTheFirstHeader) {
    // A new section of the empty name goes straight before the first header, with no "[]".
    // Deleting it removes only its entries, so the comment and the blank line before the first
    // header stay, while a later "[]" section goes whole.
    ExpectEdits(
        {
            {"a new one directly before the first header",
             "# top\n\n[s]\nk = v\n",
             {Set(u"", u"a", u"1")},
             "# top\n\na=1\n[s]\nk = v\n"},
            {"after its last entry", "a = 1\n# c\n[s]\n", {Set(u"", u"b", u"2")}, "a = 1\nb = 2\n# c\n[s]\n"},
            {"a file without headers", "NAME=x\n# c", {Set(u"", u"ID", u"y")}, "NAME=x\nID=y\n# c"},
            {"a file of comments only, without a line end", "# c", {Set(u"", u"k", u"v")}, "# c\r\nk=v\r\n"},
            {"a later [] is the last section of the name",
             "a=1\n[]\nb=2\n",
             {Set(u"", u"c", u"3")},
             "a=1\n[]\nb=2\nc=3\n"},
            {"its last entry deleted", "a = 1\n# c\n[s]\nk=v\n", {Del(u"", u"a")}, "# c\n[s]\nk=v\n"},
            {"deleted, then set anew", "a = 1\n[s]\n", {Del(u"", u"a"), Set(u"", u"b", u"2")}, "b=2\n[s]\n"},
            {"a section delete takes only its entries",
             "# top\na=1\n\nb=2\n[s]\nk=v\n[]\nc=3\n",
             {DelSection(u"")},
             "# top\n\n[s]\nk=v\n"},
        },
        TIniReading::Common);
}

// Only the name's text between the blanks changes; comments stay.
TEST(EditINIBytesCommon, RenameChangesTheNameBetweenTheBlanks) {
    // The common reading trims blanks around names, so only the trimmed text is replaced; an ident
    // without "=" renamed to the empty ident gains "=", since the line would otherwise hold only
    // blanks.
    ExpectEdits(
        {
            {"a header's blanks and what follows stay",
             "[ a ]  \n  k = 1\n[A]\n",
             {Rename(u"a", u"b c")},
             "[ b c ]  \n  k = 1\n[A]\n"},
            {"an entry's blanks and value stay",
             "[s]\r\n  k\t=\t1  \r\n; k = 0\r\n",
             {Rename(u"s", u"k", u"key")},
             "[s]\r\n  key\t=\t1  \r\n; k = 0\r\n"},
            {"an ident without =", "[s]\n flag \n", {Rename(u"s", u"flag", u"on")}, "[s]\n on \n"},
            {"an ident without = renamed to the empty one gets =",
             "[s]\n flag \n",
             {Rename(u"s", u"flag", u"")},
             "[s]\n = \n"},
            {"the empty ident: its place is the line's first non-blank",
             "[s]\n = v\n",
             {Rename(u"s", u"", u"k")},
             "[s]\n k= v\n"},
            {"an entry before the first header",
             "k = 1\n[s]\nk = 2\n",
             {Rename(u"", u"k", u"n")},
             "n = 1\n[s]\nk = 2\n"},
            {"forced, in UTF-16",
             Utf16File(u"[a]\n x = 1\n y = 2\n[b]\n"),
             {Forced(Rename(u"a", u"x", u"y")), Forced(Rename(u"b", u"a"))},
             Utf16File(u"[a]\n y = 1\n y = 2\n[a]\n")},
        },
        TIniReading::Common);
}

// Deletes leave comment lines, which are no entries.
TEST(EditINIBytesCommon, DeletesLeaveComments) {
    ExpectEdits(
        {
            {"an entry", "[s]\n; about k\n k = 1 \n# k = 2\nk=3\n", {Del(u"s", u"k")}, "[s]\n; about k\n# k = 2\n"},
            {"a section, header to next header", "[a]\nk=1\n; c\n[ b ]\nj=2\n", {DelSection(u"a")}, "[ b ]\nj=2\n"},
        },
        TIniReading::Common);
    // In the common reading a comment line is no entry, so deleting the empty ident finds nothing,
    // whereas the exact reading counts such a line as the empty ident's and removes it.
    const TEditedBytes none = EditINIBytes("[s]\n; note\n", {{Del(u"s", u"")}}, TIniReading::Common);
    EXPECT_EQ(none.result.status, TEditStatus::NotFound);
}

// What the common reading would read back as something else is refused,
// whatever the file holds, and so only there.
TEST(EditINIBytesCommon, RefusesWhatTheReadingWouldNotGiveBack) {
    // Each edit is refused because the common reading would trim its blanks, take the line as a
    // comment, or end the ident at "=".
    const struct {
        TIniEdit edit;
        const char* message;
    } cases[] = {
        {Set(u"s", u"k", u" v"), "The value begins or ends with a space or tab, which the common reading drops"},
        {Set(u"s", u"k\t", u"v"), "The ident begins or ends with a space or tab, which the common reading drops"},
        {Set(u" s", u"k", u"v"), "The section name begins or ends with a space or tab, which the common reading drops"},
        {Set(u"s", u"#k", u"v"),
         "The ident begins with \";\" or \"#\", which makes the line a comment in the common reading"},
        {Set(u"s", u"a=b", u"v"), "The ident holds \"=\", which would end the ident when the file is read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            (void)EditINIBytes("[s]\nk=1\n", {{c.edit}}, TIniReading::Common);
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The same leading blank is kept in the default reading, written right after "=".
    EXPECT_EQ(EditINIBytes("[s]\nk=1\n", {{Set(u"s", u"k", u" v")}}).bytes, "[s]\nk= v\n");
    // A delete before the first header must not leave U+FEFF first in an
    // unmarked file, where its bytes would read as a byte-order mark.
    EXPECT_THROW((void)EditINIBytes("x=1\n\xEF\xBB\xBFy=2\n[s]\n", {{Del(u"", u"x")}}, TIniReading::Common),
                 EEditError);
}

}  // namespace
