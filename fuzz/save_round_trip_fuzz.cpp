// Load, save, load again. The saved bytes are those of the plain layout and
// encoding; the store read back equals the store saved, except that a lone
// surrogate (which UTF-8 cannot carry) comes back as U+FFFD, the one loss a
// loaded store can meet (its names hold no line break or NUL, its idents no
// "=", and none of its entries reads as a header). Saving what the saved
// file loads to gives the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "reference_ini.h"

using namespace fuzzing;

namespace {

std::u16string WithoutLoneSurrogates(std::u16string text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            text[i] = 0xFFFD;
    }
    return text;
}

std::vector<TSection> WithoutLoneSurrogates(std::vector<TSection> sections) {
    for (TSection& s : sections) {
        s.name = WithoutLoneSurrogates(s.name);
        for (auto& e : s.idents) {
            e[0] = WithoutLoneSurrogates(e[0]);
            e[1] = WithoutLoneSurrogates(e[1]);
        }
    }
    return sections;
}

std::vector<TSection> Sections(const TZemDIZEvar& store) {
    std::vector<TSection> out;
    for (int32_t i = 0; i < store.SectionCount(); ++i) out.push_back(store.Section(i));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Trail() = "load " + std::to_string(size) + " bytes, save, load, save\n";
    const auto input = ScratchFolder() / "input.ini";
    const auto saved = ScratchFolder() / "saved.ini";
    WriteFile(input, bytes);

    TZemDIZEvar first(nullptr);
    first.LoadINI(PathText(input));
    const std::vector<TSection> loaded = ref::Load(bytes);
    FUZZ_CHECK(Sections(first) == loaded, "loaded:\n" + Show(Sections(first)) + "expected:\n" + Show(loaded));

    first.SaveINI(PathText(saved));
    const std::string savedBytes = ReadFile(saved);
    const std::string expectedBytes = ref::Encode(ref::SaveText(loaded));
    FUZZ_CHECK(savedBytes == expectedBytes, "the saved bytes differ from the plain layout");

    TZemDIZEvar second(nullptr);
    second.LoadINI(PathText(saved));
    const std::vector<TSection> readBack = Sections(second);
    FUZZ_CHECK(readBack == WithoutLoneSurrogates(loaded), "read back:\n" + Show(readBack) + "saved:\n" + Show(loaded));
    FUZZ_CHECK(second.FilePath() == (loaded.empty() ? u"" : PathText(saved)), Show(second.FilePath()));

    // Saving over the file it came from (the empty path) is stable.
    if (second.SectionCount() > 0) {
        second.SaveINI(u"");
        FUZZ_CHECK(ReadFile(saved) == savedBytes, "a second save changed the bytes");
    }
    return 0;
}
