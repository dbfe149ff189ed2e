// What an INI file can keep: FindUnkeptText names the first text that a
// saved file would give back as something else, and every answer is held
// against a real save and load of the same entry.
#include <gtest/gtest.h>

#include <optional>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_rules.h"
#include "dizevar/text_reader.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

using Unkept = std::optional<TUnkeptText>;

struct Case {
    std::u16string section, ident, value;
    Unkept unkept;
};

const Unkept kKept = std::nullopt;
constexpr TUnkeptText Problem(TEntryText text, TUnkeptReason reason) { return {text, reason}; }

const Case kCases[] = {
    {u"s", u"k", u"v", kKept},
    {u"", u"", u"", kKept},
    {u" s ", u" k ", u" v ", kKept},
    {u"[a]", u";note", u"#x", kKept},
    {u"a]b", u"k", u"a=b=", kKept},  // values and names may hold "=" and brackets
    {u"s", u"[x", u"", kKept},       // "[x=" is no header
    {u"s", u"", u"y]", kKept},       // nor is "=y]"
    {u"s", u"x]", u"[y", kKept},
    {u"a\nb", u"k", u"v", Problem(TEntryText::Section, TUnkeptReason::LineBreak)},
    {u"s", u"k\r", u"v", Problem(TEntryText::Ident, TUnkeptReason::LineBreak)},
    {u"s", u"k", u"v\r\n[t]", Problem(TEntryText::Value, TUnkeptReason::LineBreak)},
    {std::u16string(u"s\0t", 3), u"k", u"v", Problem(TEntryText::Section, TUnkeptReason::Nul)},
    {u"s", std::u16string(u"\0", 1), u"v", Problem(TEntryText::Ident, TUnkeptReason::Nul)},
    {u"s", u"k", std::u16string(u"v\0w", 3), Problem(TEntryText::Value, TUnkeptReason::Nul)},
    {u"s", u"a=b", u"v", Problem(TEntryText::Ident, TUnkeptReason::EqualsInIdent)},
    {u"s", u"=", u"", Problem(TEntryText::Ident, TUnkeptReason::EqualsInIdent)},
    {u"s", u"[x", u"y]", Problem(TEntryText::Ident, TUnkeptReason::ReadsAsHeader)},
    {u"s", u"[", u"]", Problem(TEntryText::Ident, TUnkeptReason::ReadsAsHeader)},
    // The first problem counts: section before ident before value, line
    // breaks before "=", "=" before a header.
    {u"a\rb", u"a\nb", u"v", Problem(TEntryText::Section, TUnkeptReason::LineBreak)},
    {u"s", u"a=b", u"v\n", Problem(TEntryText::Value, TUnkeptReason::LineBreak)},
    {u"s", u"[x=", u"y]", Problem(TEntryText::Ident, TUnkeptReason::EqualsInIdent)},
};

TEST(FindUnkeptText, NamesTheFirstTextAFileWouldNotGiveBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.section) + " / " + Utf16ToUtf8(c.ident) + " / " + Utf16ToUtf8(c.value));
        EXPECT_EQ(FindUnkeptText(c.section, c.ident, c.value), c.unkept);
    }
}

// The answer agrees with the format itself: the entry written as a save
// writes it comes back unchanged exactly when FindUnkeptText finds nothing,
// and SaveINI refuses it exactly then, with the same reason.
TEST(FindUnkeptText, AgreesWithASaveAndALoad) {
    ScratchDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.section) + " / " + Utf16ToUtf8(c.ident) + " / " + Utf16ToUtf8(c.value));
        TZemDIZEvar store(nullptr);
        store.WriteString(c.section, c.ident, c.value);
        WriteBytes(dir / "f.ini", "\xEF\xBB\xBF[" + Utf16ToUtf8(c.section) + "]\r\n" + Utf16ToUtf8(c.ident) + "=" +
                                      Utf16ToUtf8(c.value) + "\r\n\r\n");
        TZemDIZEvar back(nullptr);
        back.LoadINI(U16(dir / "f.ini"));
        const bool cameBack = back.SectionCount() == 1 && back.Section(0) == store.Section(0);
        EXPECT_EQ(cameBack, !c.unkept.has_value());

        std::optional<std::string> refusal;
        std::filesystem::remove(dir / "saved.ini");
        try {
            store.SaveINI(U16(dir / "saved.ini"));
        } catch (const EEditError& e) {
            refusal = e.what();
        }
        ASSERT_EQ(refusal.has_value(), c.unkept.has_value());
        if (refusal) {
            std::string reason =
                UnkeptTextMessage(*c.unkept, "the name of section 0",
                                  "the ident of entry 0 in section 0 (\"" + Utf16ToUtf8(c.section) + "\")",
                                  "the value of entry 0 in section 0 (\"" + Utf16ToUtf8(c.section) + "\")");
            reason[0] = 'T';
            EXPECT_EQ(*refusal, "Cannot write file \"" + Utf8(dir / "saved.ini") + "\". " + reason);
            EXPECT_FALSE(std::filesystem::exists(dir / "saved.ini"));
        }
    }
}

// The common reading refuses what it would trim or take for a comment,
// and agrees with an edit and a load in that reading.
const Case kCommonCases[] = {
    {u"s", u"k", u"v", kKept},
    {u"", u"", u"", kKept},
    {u"a]b", u"k;x", u"; v # w =", kKept},
    {u"s", u"[x", u"y", kKept},
    {u" s", u"k", u"v", Problem(TEntryText::Section, TUnkeptReason::BlankAtEdge)},
    {u"s\t", u"k", u"v", Problem(TEntryText::Section, TUnkeptReason::BlankAtEdge)},
    {u"s", u" k", u"v", Problem(TEntryText::Ident, TUnkeptReason::BlankAtEdge)},
    {u"s", u"k", u"v ", Problem(TEntryText::Value, TUnkeptReason::BlankAtEdge)},
    {u"s", u";k", u"v", Problem(TEntryText::Ident, TUnkeptReason::ReadsAsComment)},
    {u"s", u"#", u"", Problem(TEntryText::Ident, TUnkeptReason::ReadsAsComment)},
    {u"s", u"\t#k", u"v", Problem(TEntryText::Ident, TUnkeptReason::BlankAtEdge)},
    {u"s", u"a=b", u"v", Problem(TEntryText::Ident, TUnkeptReason::EqualsInIdent)},
    {u"s", u"[x", u"y]", Problem(TEntryText::Ident, TUnkeptReason::ReadsAsHeader)},
    {u"s", u"k", u"v\n", Problem(TEntryText::Value, TUnkeptReason::LineBreak)},
};

TEST(FindUnkeptText, InTheCommonReading) {
    ScratchDir dir;
    for (const Case& c : kCommonCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.section) + " / " + Utf16ToUtf8(c.ident) + " / " + Utf16ToUtf8(c.value));
        EXPECT_EQ(FindUnkeptText(c.section, c.ident, c.value, TIniReading::Common), c.unkept);
        // The line as the editor writes it, read back in that reading.
        const TIniEdit set = TIniEdit::Set(c.section, c.ident, c.value);
        bool refused = false;
        try {
            const TEditedBytes edited = EditINIBytes("[other]\nx = 1\n", {&set, 1}, TIniReading::Common);
            WriteBytes(dir / "f.ini", edited.bytes);
            TZemDIZEvar back(nullptr);
            ReadINI(back, U16(dir / "f.ini"), TIniReading::Common);
            EXPECT_EQ(back.ReadString(c.section, c.ident), c.value);
            EXPECT_GE(back.IdentExists(c.section, c.ident), 0);
        } catch (const EEditError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.unkept.has_value());
    }
}

}  // namespace
