// A sequence of operations read from the input (writes, section
// assignments, copies, loads and saves), applied both to the store and to
// the plain model; after each one every query must answer alike and the
// whole content must match section by section.
//
// Names are drawn from a small alphabet that holds the characters the file
// format cares about ("=", "[", "]", CR, LF, NUL, lone surrogates), so that
// names collide often and a save meets every case it must refuse.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "dizevar/errors.h"
#include "fuzz_support.h"
#include "reference_ini.h"

using namespace fuzzing;

namespace {

constexpr char16_t kAlphabet[] = {u'a',  u'b',  u'A',   u' ',   u'=',   u'[',   u']', u'\r',
                                  u'\n', u'\0', 0xD800, 0xDC00, 0x00E9, 0x4E2D, u'k', u';'};

std::u16string NewText(FuzzedDataProvider& in) {
    std::u16string text;
    size_t length = in.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < length; ++i)
        text.push_back(kAlphabet[in.ConsumeIntegralInRange<size_t>(0, std::size(kAlphabet) - 1)]);
    return text;
}

// Mostly a name the model already holds, so that lookups hit.
std::u16string SectionName(FuzzedDataProvider& in, const ref::Store& model) {
    if (!model.sections.empty() && in.ConsumeBool()) {
        size_t i = in.ConsumeIntegralInRange<size_t>(0, model.sections.size() - 1);
        return model.sections[i].name;
    }
    return NewText(in);
}

std::u16string IdentOf(FuzzedDataProvider& in, const ref::Store& model, const std::u16string& name) {
    int32_t c = model.SectionExists(name);
    if (c >= 0 && !model.sections[static_cast<size_t>(c)].idents.empty() && in.ConsumeBool()) {
        const auto& idents = model.sections[static_cast<size_t>(c)].idents;
        return idents[in.ConsumeIntegralInRange<size_t>(0, idents.size() - 1)][0];
    }
    return NewText(in);
}

// A position: inside the store mostly, sometimes just outside or far off.
int32_t Position(FuzzedDataProvider& in, const ref::Store& model) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return -1;
    case 1: return model.SectionCount();
    case 2: return in.ConsumeIntegral<int32_t>();
    default: return in.ConsumeIntegralInRange<int32_t>(0, std::max(0, model.SectionCount() - 1));
    }
}

TSection NewSection(FuzzedDataProvider& in, const ref::Store& model) {
    TSection s{SectionName(in, model), {}};
    size_t count = in.ConsumeIntegralInRange<size_t>(0, 3);
    for (size_t j = 0; j < count; ++j) s.idents.push_back({NewText(in), NewText(in)});
    return s;
}

// What a load of `bytes` does to the model: nothing when they hold no line.
void ModelLoad(ref::Store& model, std::string_view bytes, const std::u16string& path) {
    std::vector<std::u16string> lines = ref::Lines(ref::Decode(bytes));
    if (lines.empty()) return;
    model.sections = ref::Parse(lines);
    model.filePath = path;
}

template <class Call>
bool ThrowsOutOfRange(Call call) {
    try {
        call();
    } catch (const std::out_of_range&) {
        return true;
    }
    return false;
}

// A save of a store holding a text the file would not give back must raise
// EEditError and leave `file` as it was.
void ExpectSaveRefused(TZemDIZEvar& store, const std::u16string& path, const std::filesystem::path& file) {
    const bool existed = std::filesystem::exists(file);
    const std::string before = ReadFile(file);
    bool refused = false;
    try {
        store.SaveINI(path);
    } catch (const dizevar::EEditError&) {
        refused = true;
    }
    FUZZ_CHECK(refused, "a save of texts the file cannot keep was not refused");
    FUZZ_CHECK(std::filesystem::exists(file) == existed && ReadFile(file) == before, "a refused save changed the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Trail().clear();
    const auto file = ScratchFolder() / "store.ini";
    std::error_code ec;
    std::filesystem::remove(file, ec);

    TZemDIZEvar store(nullptr);
    ref::Store model;
    std::vector<std::u16string> asked;  // names asked for that the store may not hold

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1:
        case 2: {
            std::u16string name = SectionName(in, model);
            std::u16string ident = IdentOf(in, model, name);
            std::u16string value = NewText(in);
            Trail() += "WriteString(" + Show(name) + ", " + Show(ident) + ", " + Show(value) + ")\n";
            store.WriteString(name, ident, value);
            model.WriteString(name, ident, value);
            asked.push_back(ident);
            break;
        }
        case 3: {
            int32_t index = Position(in, model);
            TSection s = NewSection(in, model);
            Trail() += "SetSection(" + std::to_string(index) + ", " + Show(s) + ")\n";
            bool thrown = ThrowsOutOfRange([&] { store.SetSection(index, s); });
            FUZZ_CHECK(thrown == !model.ValidIndex(index), "SetSection threw: " + std::to_string(thrown));
            if (!thrown) model.sections[static_cast<size_t>(index)] = s;
            break;
        }
        case 4: {
            // A copy is a copy: changing it leaves the store alone.
            int32_t index = Position(in, model);
            Trail() += "Section(" + std::to_string(index) + ") changed as a copy\n";
            if (!model.ValidIndex(index)) {
                FUZZ_CHECK(ThrowsOutOfRange([&] { (void)store.Section(index); }), "no out_of_range");
                break;
            }
            TSection copy = store.Section(index);
            copy.name += u"x";
            copy.idents.push_back({u"k", u"v"});
            for (auto& e : copy.idents) e[1] += u"!";
            break;
        }
        case 5: {
            std::u16string name = NewText(in);
            std::u16string ident = NewText(in);
            Trail() += "ask " + Show(name) + ", " + Show(ident) + "\n";
            asked.push_back(name);
            asked.push_back(ident);
            break;
        }
        case 6: {
            Trail() += "SaveINI(file), LoadINI(file)\n";
            if (!ref::Keeps(model.sections)) {
                ExpectSaveRefused(store, PathText(file), file);
                break;
            }
            store.SaveINI(PathText(file));
            const std::string bytes = ReadFile(file);
            const std::string expected = ref::Encode(ref::SaveText(model.sections));
            FUZZ_CHECK(bytes == expected, "saved bytes differ from the plain layout");
            store.LoadINI(PathText(file));
            ModelLoad(model, bytes, PathText(file));
            break;
        }
        case 7: {
            std::string bytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 64));
            Trail() += "LoadINI of " + std::to_string(bytes.size()) + " bytes\n";
            WriteFile(file, bytes);
            store.LoadINI(PathText(file));
            ModelLoad(model, bytes, PathText(file));
            break;
        }
        case 8: {
            // The empty path: a load does nothing, a save goes to the last
            // loaded file or, when there is none, fails and writes nothing.
            Trail() += "LoadINI(\"\"), SaveINI(\"\")\n";
            store.LoadINI(u"");
            if (!ref::Keeps(model.sections)) {
                ExpectSaveRefused(store, u"", file);
            } else if (model.filePath.empty()) {
                bool created = false;
                try {
                    store.SaveINI(u"");
                } catch (const dizevar::EFCreateError&) {
                    created = true;
                }
                FUZZ_CHECK(created, "SaveINI(\"\") without a loaded file raised no EFCreateError");
            } else {
                store.SaveINI(u"");
                FUZZ_CHECK(ReadFile(file) == ref::Encode(ref::SaveText(model.sections)),
                           "SaveINI(\"\") wrote other bytes to the loaded file");
            }
            break;
        }
        case 9: {
            int32_t index = Position(in, model);
            Trail() += "SetSection(" + std::to_string(index) + ", Section(" + std::to_string(index) + "))\n";
            if (model.ValidIndex(index)) store.SetSection(index, store.Section(index));
            break;
        }
        }
        ExpectSameStore(store, model, asked, asked);
    }
    return 0;
}
