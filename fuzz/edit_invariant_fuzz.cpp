// The editor against the store, in the exact reading or the common one: a
// file (raw bytes, or lines built in one of the encodings a file may have)
// and a list of operations read from the input. Loading the edited file in
// that reading must give exactly what the operations give on the store
// loaded from the original in that reading (WriteString for a set; in the
// common reading a new section "" stands first, before the first header,
// and the section "" before the first header goes with its last entry); the file
// keeps its encoding and whatever follows its NUL; a refusal or a "not
// found" must be due; and each operation alone changes only its own lines:
// a set of an existing entry one line, a set that adds only inserts, a
// delete only removes, a rename keeps the lines. The operations applied one
// by one must give the same bytes as all of them at once, and EditINI on a
// file the same bytes.
//
// Built as edit_invariant_fuzz without renames, so that its inputs keep
// their meaning, and as edit_rename_fuzz (DIZEVAR_FUZZ_RENAMES) with them
// and with the adding of an empty section.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dizevar/ini_editor.h"
#include "dizevar/text_reader.h"
#include "fuzz_support.h"
#include "reference_ini.h"

using namespace fuzzing;
using dizevar::TEditStatus;
using dizevar::TIniEdit;
using TKind = dizevar::TIniEdit::TKind;

namespace {

#ifdef DIZEVAR_FUZZ_RENAMES
constexpr int kLastKind = static_cast<int>(TKind::AddSection);
#else
constexpr int kLastKind = static_cast<int>(TKind::DeleteSection);
#endif

constexpr char16_t kAlphabet[] = {u'a',   u'b',   u' ',  u'=',  u'[',  u']',   u';',   0x00E9, 0x4E2D,
                                  0x20AC, 0x0081, u'\r', u'\n', u'\0', 0xD800, 0x0080, u'\t',  u'#'};

std::u16string NewText(FuzzedDataProvider& in, size_t maxLength = 3) {
    std::u16string text;
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, maxLength);
    for (size_t i = 0; i < length; ++i)
        text.push_back(kAlphabet[in.ConsumeIntegralInRange<size_t>(0, std::size(kAlphabet) - 1)]);
    return text;
}

// A text with no line break and no NUL, mostly, so that lines stay lines.
std::u16string LineText(FuzzedDataProvider& in) {
    std::u16string text = NewText(in);
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
    return text;
}

enum class TEncoding { Utf8Plain, Utf8Marked, Utf16LE, Utf16BE, Windows1252 };

// `text` in `encoding`; characters Windows-1252 cannot write become "?".
std::string Encode(std::u16string_view text, TEncoding encoding) {
    std::string out;
    switch (encoding) {
    case TEncoding::Utf8Marked: out = "\xEF\xBB\xBF"; [[fallthrough]];
    case TEncoding::Utf8Plain: {
        std::string utf8 = ref::Encode(text);
        if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
        return out + utf8;
    }
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: {
        const bool big = encoding == TEncoding::Utf16BE;
        out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            out.push_back(static_cast<char>(big ? c >> 8 : c & 0xFF));
            out.push_back(static_cast<char>(big ? c & 0xFF : c >> 8));
        }
        return out;
    }
    case TEncoding::Windows1252:
        for (char16_t c : text) {
            int byte = '?';
            for (int b = 0; b < 256; ++b)
                if (ref::Cp1252(static_cast<unsigned char>(b)) == c) byte = b;
            out.push_back(static_cast<char>(byte));
        }
        return out;
    }
    return out;
}

// A file of lines of every kind, with mixed line ends, maybe a NUL and what follows it.
std::string BuiltFile(FuzzedDataProvider& in) {
    const auto encoding = static_cast<TEncoding>(in.ConsumeIntegralInRange<int>(0, 4));
    std::u16string text;
    const size_t lines = in.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < lines; ++i) {
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: text += (in.ConsumeBool() ? u" " : u"") + (u"[" + LineText(in) + u"]"); break;
        case 1: break;  // blank
        default: text += LineText(in) + (in.ConsumeBool() ? u"=" : u"") + LineText(in); break;
        }
        if (i + 1 < lines || in.ConsumeBool()) {
            static const std::u16string_view ends[] = {u"\r\n", u"\n", u"\r"};
            text += ends[in.ConsumeIntegralInRange<int>(0, 2)];
        }
    }
    if (in.ConsumeBool()) text += std::u16string(1, u'\0') + NewText(in);
    std::string bytes = Encode(text, encoding);
    if ((encoding == TEncoding::Utf16LE || encoding == TEncoding::Utf16BE) && in.ConsumeBool()) bytes += "\x7F";
    return bytes;
}

// ---- The model -------------------------------------------------------------

// The reading of this input.
bool& Common() {
    static bool common = false;
    return common;
}

dizevar::TIniReading Reading() { return Common() ? dizevar::TIniReading::Common : dizevar::TIniReading::Exact; }

// The store and, in the common reading, whether its first section is the
// one before the first header.
struct TModel {
    ref::Store store;
    bool firstHasNoHeader = false;
};

TModel Loaded(std::string_view bytes) {
    TModel model;
    const std::vector<std::u16string> lines = ref::Lines(ref::Decode(bytes));
    model.store.sections = Common() ? ref::ParseCommon(lines, &model.firstHasNoHeader) : ref::Parse(lines);
    return model;
}

// Whether the operation finds what it must find in the model.
bool Finds(const ref::Store& model, const TIniEdit& e) {
    switch (e.kind) {
    case TKind::Set: return !e.existingOnly || model.IdentExists(e.section, e.ident) >= 0;
    case TKind::DeleteEntry: return model.IdentExists(e.section, e.ident) >= 0;
    case TKind::DeleteSection:
    case TKind::RenameSection: return model.SectionExists(e.section) >= 0;
    case TKind::RenameIdent: return model.IdentExists(e.section, e.ident) >= 0;
    case TKind::AddSection: return true;  // a section that exists is left as it is
    }
    return false;
}

void ApplyToModel(TModel& m, const TIniEdit& e) {
    ref::Store& model = m.store;
    switch (e.kind) {
    case TKind::Set:
        if (Common() && e.section.empty() && model.SectionExists(e.section) < 0) {
            model.sections.insert(model.sections.begin(), {e.section, {}});
            m.firstHasNoHeader = true;
        }
        model.WriteString(e.section, e.ident, e.value);
        break;
    case TKind::DeleteEntry:
        std::erase_if(model.sections[static_cast<size_t>(model.SectionExists(e.section))].idents,
                      [&](const dizevar::TIdentPair& p) { return p[0] == e.ident; });
        break;
    case TKind::DeleteSection:
        std::erase_if(model.sections, [&](const TSection& s) { return s.name == e.section; });
        if (e.section.empty()) m.firstHasNoHeader = false;
        break;
    case TKind::RenameSection:
        for (TSection& s : model.sections)
            if (s.name == e.section) s.name = e.newName;
        break;
    case TKind::RenameIdent:
        for (dizevar::TIdentPair& p : model.sections[static_cast<size_t>(model.SectionExists(e.section))].idents)
            if (p[0] == e.ident) p[0] = e.newName;
        break;
    case TKind::AddSection:
        // The common reading's section "" needs no header: it always exists.
        if (!(Common() && e.section.empty()) && model.SectionExists(e.section) < 0)
            model.sections.push_back({e.section, {}});
        break;
    }
    if (m.firstHasNoHeader && model.sections.front().idents.empty()) {
        model.sections.erase(model.sections.begin());
        m.firstHasNoHeader = false;
    }
}

// ---- What the file is and keeps --------------------------------------------

enum class TClass { Utf8Marked, Utf16LE, Utf16BE, Utf8, Windows1252 };

TClass ClassOf(std::string_view bytes) {
    std::u16string scratch;
    if (bytes.starts_with("\xEF\xBB\xBF")) return TClass::Utf8Marked;
    if (bytes.starts_with("\xFF\xFE")) return TClass::Utf16LE;
    if (bytes.starts_with("\xFE\xFF")) return TClass::Utf16BE;
    return ref::DecodeUtf8(bytes, scratch) ? TClass::Utf8 : TClass::Windows1252;
}

bool IsUtf16(TClass c) { return c == TClass::Utf16LE || c == TClass::Utf16BE; }

// The file's code units: UTF-16 units after the mark, else its bytes.
std::u16string Units(std::string_view bytes) {
    std::u16string units;
    const TClass c = ClassOf(bytes);
    if (IsUtf16(c)) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned a = static_cast<unsigned char>(bytes[i]);
            const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(c == TClass::Utf16BE ? (a << 8 | b) : (b << 8 | a)));
        }
    } else {
        for (char b : bytes) units.push_back(static_cast<unsigned char>(b));
    }
    return units;
}

// The bytes from the first NUL of the text on, and an odd last byte of UTF-16.
std::string AfterText(std::string_view bytes) {
    const TClass c = ClassOf(bytes);
    const size_t mark = c == TClass::Utf8Marked ? 3 : IsUtf16(c) ? 2 : 0;
    if (!IsUtf16(c)) {
        const size_t nul = bytes.find('\0', mark);
        return nul == std::string_view::npos ? "" : std::string(bytes.substr(nul));
    }
    size_t i = mark;
    for (; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') break;
    return std::string(bytes.substr(i));
}

bool Writable(std::u16string_view text, TClass c) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (c == TClass::Windows1252) {
            bool found = false;
            for (int b = 0; b < 256; ++b) found = found || ref::Cp1252(static_cast<unsigned char>(b)) == u;
            if (!found) return false;
        } else if (!IsUtf16(c) && u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                ++i;
            else
                return false;
        }
    }
    return true;
}

// Whether the file can keep what a rename writes, before any line is looked at.
bool KeepableRename(const TIniEdit& e) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    const std::u16string& name = e.newName;
    for (char16_t c : name)
        if (c == u'\r' || c == u'\n' || c == u'\0') return false;
    if (Common() && !name.empty() && (blank(name.front()) || blank(name.back()))) return false;
    if (e.kind == TKind::RenameSection) return !(Common() && (e.section.empty() || name.empty()));
    if (Common() && !name.empty() && (name.front() == u';' || name.front() == u'#')) return false;
    return name.find(u'=') == std::u16string::npos;
}

bool Keepable(const TIniEdit& e) {
    if (e.kind == TKind::RenameSection || e.kind == TKind::RenameIdent) return KeepableRename(e);
    if (e.kind != TKind::Set && e.kind != TKind::AddSection) return true;
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::vector<const std::u16string*> texts = {&e.section};
    if (e.kind == TKind::Set) texts = {&e.section, &e.ident, &e.value};
    for (const std::u16string* t : texts) {
        for (char16_t c : *t)
            if (c == u'\r' || c == u'\n' || c == u'\0') return false;
        if (Common() && !t->empty() && (blank(t->front()) || blank(t->back()))) return false;
    }
    if (e.kind == TKind::AddSection) return true;  // it writes only the header
    if (Common() && !e.ident.empty() && (e.ident.front() == u';' || e.ident.front() == u'#')) return false;
    if (e.ident.find(u'=') != std::u16string::npos) return false;
    return !(!e.ident.empty() && e.ident.front() == u'[' && !e.value.empty() && e.value.back() == u']');
}

// What the renames of `edits` meet, applied in order to the model until an
// operation finds nothing: `must`, a taken name that is not forced; `may`, a
// renamed entry line that might read as a header with its value (the model
// does not say whether the line has "=").
struct TRenameRisk {
    bool must = false;
    bool may = false;
};

TRenameRisk RenameRisk(TModel m, const std::vector<TIniEdit>& edits) {
    TRenameRisk risk;
    for (const TIniEdit& e : edits) {
        if (!Finds(m.store, e)) break;
        if (e.kind == TKind::RenameSection && e.newName != e.section && !e.force &&
            m.store.SectionExists(e.newName) >= 0)
            risk.must = true;
        if (e.kind == TKind::RenameIdent && e.newName != e.ident) {
            const TSection& s = m.store.sections[static_cast<size_t>(m.store.SectionExists(e.section))];
            for (const dizevar::TIdentPair& p : s.idents) {
                if (p[0] == e.newName && !e.force) risk.must = true;
                const std::u16string& n = e.newName;
                if (p[0] == e.ident && !n.empty() && n.front() == u'[' &&
                    (p[1].ends_with(u']') || (Common() && p[1].empty() && n.ends_with(u']'))))
                    risk.may = true;
            }
        }
        if (risk.must) break;
        ApplyToModel(m, e);
    }
    return risk;
}

// Whether the edit must be refused before it looks at any line.
bool MustRefuse(std::string_view bytes, const std::vector<TIniEdit>& edits) {
    const TClass c = ClassOf(bytes);
    std::u16string scratch;
    if (c == TClass::Utf8Marked && !ref::DecodeUtf8(bytes.substr(3), scratch)) return true;
    for (const TIniEdit& e : edits) {
        if (!Keepable(e)) return true;
        if (e.kind == TKind::Set && !(Writable(e.section, c) && Writable(e.ident, c) && Writable(e.value, c)))
            return true;
        if ((e.kind == TKind::RenameSection || e.kind == TKind::RenameIdent) && !Writable(e.newName, c)) return true;
        if (e.kind == TKind::AddSection && !Writable(e.section, c)) return true;
    }
    return false;
}

std::string ShowEdit(const TIniEdit& e) {
    switch (e.kind) {
    case TKind::Set:
        return std::string(e.existingOnly ? "SetExisting(" : "Set(") + Show(e.section) + ", " + Show(e.ident) + ", " +
               Show(e.value) + ")";
    case TKind::DeleteEntry: return "DeleteEntry(" + Show(e.section) + ", " + Show(e.ident) + ")";
    case TKind::DeleteSection: return "DeleteSection(" + Show(e.section) + ")";
    case TKind::RenameSection:
        return std::string(e.force ? "Forced " : "") + "RenameSection(" + Show(e.section) + ", " + Show(e.newName) +
               ")";
    case TKind::RenameIdent:
        return std::string(e.force ? "Forced " : "") + "RenameIdent(" + Show(e.section) + ", " + Show(e.ident) + ", " +
               Show(e.newName) + ")";
    case TKind::AddSection: return "AddSection(" + Show(e.section) + ")";
    }
    return "";
}

std::string ShowBytes(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
        out += buf;
    }
    return out;
}

// The real store's load of `bytes` against the model.
void ExpectLoads(std::string_view bytes, ref::Store model) {
    const auto file = ScratchFolder() / "edited.ini";
    WriteFile(file, bytes);
    TZemDIZEvar store(nullptr);
    dizevar::ReadINI(store, PathText(file), Reading());
    model.filePath = ref::Lines(ref::Decode(bytes)).empty() ? u"" : PathText(file);
    ExpectSameStore(store, model);
}

// Each operation alone changes only its own lines.
void ExpectLocal(std::string_view before, std::string_view after, const ref::Store& model, const TIniEdit& e) {
    const std::u16string a = Units(before);
    const std::u16string b = Units(after);
    size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
    size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    const std::u16string_view lost = std::u16string_view(a).substr(p, a.size() - p - s);
    const std::u16string_view gained = std::u16string_view(b).substr(p, b.size() - p - s);
    auto hasBreak = [](std::u16string_view t) { return t.find_first_of(u"\r\n") != std::u16string_view::npos; };
    if (e.kind == TKind::Set && model.IdentExists(e.section, e.ident) >= 0) {
        FUZZ_CHECK(!hasBreak(lost) && !hasBreak(gained), "a set of an existing entry changed more than its line");
    } else if (e.kind == TKind::Set || e.kind == TKind::AddSection) {
        FUZZ_CHECK(lost.empty(), "an operation that adds removed something");
    } else if (e.kind == TKind::RenameSection || e.kind == TKind::RenameIdent) {
        auto breaks = [](std::u16string_view t) {
            return std::count(t.begin(), t.end(), u'\n') + std::count(t.begin(), t.end(), u'\r');
        };
        FUZZ_CHECK(breaks(lost) == breaks(gained), "a rename changed more than lines' texts");
    } else {
        // Whatever stays, stays in order: the new units are a subsequence of the old.
        size_t i = 0;
        for (char16_t u : b) {
            while (i < a.size() && a[i] != u) ++i;
            FUZZ_CHECK(i < a.size(), "a delete left units that were not there");
            ++i;
        }
        FUZZ_CHECK(b.size() < a.size(), "a delete removed nothing");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Trail().clear();
    const std::string original =
        in.ConsumeBool() ? BuiltFile(in) : in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 96));
    Common() = in.ConsumeBool();
    Trail() += Common() ? "common reading\n" : "exact reading\n";
    const TModel loadedModel = Loaded(original);
    const ref::Store& loaded = loadedModel.store;

    // Names mostly from the file, so that operations find what they look for.
    std::vector<TIniEdit> edits;
    const size_t count = in.ConsumeIntegralInRange<size_t>(1, 5);
    for (size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        TIniEdit e;
        e.kind = static_cast<TKind>(in.ConsumeIntegralInRange<int>(0, kLastKind));
        if (!loaded.sections.empty() && in.ConsumeBool()) {
            const TSection& s = loaded.sections[in.ConsumeIntegralInRange<size_t>(0, loaded.sections.size() - 1)];
            e.section = s.name;
            if (!s.idents.empty() && in.ConsumeBool())
                e.ident = s.idents[in.ConsumeIntegralInRange<size_t>(0, s.idents.size() - 1)][0];
            else
                e.ident = NewText(in);
        } else {
            e.section = NewText(in);
            e.ident = NewText(in);
        }
        if (e.kind == TKind::Set) {
            e.value = in.ConsumeBool() ? LineText(in) : NewText(in);
            e.existingOnly = in.ConsumeIntegralInRange<int>(0, 3) == 0;
        }
        if (e.kind == TKind::RenameSection || e.kind == TKind::RenameIdent) {
            // Often a name the file has, so that renames meet taken names.
            const TSection* s = !loaded.sections.empty() && in.ConsumeBool()
                                    ? &loaded.sections[in.ConsumeIntegralInRange<size_t>(0, loaded.sections.size() - 1)]
                                    : nullptr;
            if (e.kind == TKind::RenameSection)
                e.newName = s ? s->name : NewText(in);
            else
                e.newName = s && !s->idents.empty()
                                ? s->idents[in.ConsumeIntegralInRange<size_t>(0, s->idents.size() - 1)][0]
                                : NewText(in);
            e.force = in.ConsumeBool();
        }
        edits.push_back(std::move(e));
    }
    Trail() += "file: " + ShowBytes(original) + "\n";
    for (const TIniEdit& e : edits) Trail() += ShowEdit(e) + "\n";

    // All at once.
    const TRenameRisk risk = RenameRisk(loadedModel, edits);
    std::optional<dizevar::TEditedBytes> batch;
    try {
        batch = dizevar::EditINIBytes(original, edits, Reading());
    } catch (const dizevar::EEditError& error) {
        const std::string why = error.what();
        // A delete may leave what reads as a byte-order mark first in an
        // unmarked file (the common reading deletes lines before the first
        // header), or a Windows-1252 file that reads as UTF-8.
        const bool unmarked = ClassOf(original) == TClass::Windows1252 || ClassOf(original) == TClass::Utf8;
        const bool mayFlip =
            (ClassOf(original) == TClass::Windows1252 && why.find("would read as UTF-8") != std::string::npos) ||
            (unmarked && why.find("byte-order mark") != std::string::npos);
        FUZZ_CHECK(MustRefuse(original, edits) || mayFlip || risk.must || risk.may, "refused: " + why);
        return 0;
    }
    FUZZ_CHECK(!MustRefuse(original, edits), "an edit that must be refused was made");
    FUZZ_CHECK(!risk.must, "a rename to a taken name was made");

    TModel modelState = loadedModel;
    const ref::Store& model = modelState.store;
    int32_t notFound = -1;
    for (size_t i = 0; i < edits.size() && notFound < 0; ++i) {
        if (!Finds(model, edits[i]))
            notFound = static_cast<int32_t>(i);
        else
            ApplyToModel(modelState, edits[i]);
    }
    const dizevar::TEditResult result = batch->result;
    if (notFound >= 0) {
        FUZZ_CHECK(result.status == TEditStatus::NotFound && result.notFound == notFound,
                   "expected not found at " + std::to_string(notFound) + ", got " + std::to_string(result.notFound));
        FUZZ_CHECK(batch->bytes.empty(), "bytes given for a failed edit");
        return 0;
    }
    FUZZ_CHECK(result.status != TEditStatus::NotFound, "not found at " + std::to_string(result.notFound));
    if (result.status == TEditStatus::Unchanged) {
        FUZZ_CHECK(batch->bytes.empty(), "bytes given for an unchanged file");
        FUZZ_CHECK(model.sections == loaded.sections, "unchanged, but the operations change the store");
        return 0;
    }
    const std::string& edited = batch->bytes;
    Trail() += "edited: " + ShowBytes(edited) + "\n";
    // The same edit of a file on the disk, under its lock.
    const auto file = ScratchFolder() / "edit.ini";
    WriteFile(file, original);
    FUZZ_CHECK(
        dizevar::EditINI(PathText(file), edits, dizevar::kEditLockWait, Reading()).status == TEditStatus::Changed,
        "EditINI: not changed");
    FUZZ_CHECK(ReadFile(file) == edited, "EditINI wrote other bytes than EditINIBytes gave");
    FUZZ_CHECK(edited != original, "changed, but the bytes are the same");
    ExpectLoads(edited, model);

    const TClass before = ClassOf(original);
    const TClass after = ClassOf(edited);
    const bool allAscii = std::all_of(edited.begin(), edited.end(), [](char c) { return (c & 0x80) == 0; });
    FUZZ_CHECK(after == before || (before == TClass::Windows1252 && allAscii), "the file's encoding changed");
    FUZZ_CHECK(edited.ends_with(AfterText(original)), "what follows the text changed");

    // One by one.
    std::string stepwise = original;
    TModel stepModel = loadedModel;
    for (const TIniEdit& e : edits) {
        Trail() += "alone: " + ShowEdit(e) + "\n";
        dizevar::TEditedBytes step;
        try {
            step = dizevar::EditINIBytes(stepwise, std::span(&e, 1), Reading());
        } catch (const dizevar::EEditError& error) {
            // A delete alone may leave a Windows-1252 file that reads as UTF-8
            // where the operations after it would not.
            const std::string why = error.what();
            FUZZ_CHECK((before == TClass::Windows1252 && why.find("would read as UTF-8") != std::string::npos) ||
                           ((before == TClass::Windows1252 || before == TClass::Utf8) &&
                            why.find("byte-order mark") != std::string::npos),
                       "a step refused: " + why);
            return 0;
        }
        FUZZ_CHECK(step.result.status != TEditStatus::NotFound, "a step found nothing");
        if (step.result.status == TEditStatus::Changed) {
            ExpectLocal(stepwise, step.bytes, stepModel.store, e);
            stepwise = step.bytes;
        }
        ApplyToModel(stepModel, e);
        // A Windows-1252 file whose last other character went is plain ASCII:
        // what comes after may then be written as UTF-8.
        if (ClassOf(stepwise) != before) return 0;
    }
    FUZZ_CHECK(stepwise == edited, "one by one: " + ShowBytes(stepwise));
    return 0;
}
