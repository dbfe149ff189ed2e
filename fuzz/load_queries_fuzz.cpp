// Any bytes as an INI file: the text reading gives the plain decoding and
// line split, LoadINI gives the sections that the lines make (or keeps the
// store as it was when there are no lines), and every query then answers as
// the plain model does, on the loaded names and on names cut from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dizevar/text_reader.h"
#include "fuzz_support.h"
#include "format/line_rules.h"
#include "reference_ini.h"
#include "file/file_reader.h"

using namespace fuzzing;

namespace {

// Names that a user could ask for: each line of the text whole, without its
// first and last character, and its parts before and after the first "=";
// and each loaded name with a character more or less, so that near misses
// are asked as well.
std::vector<std::u16string> ProbeNames(const std::vector<std::u16string>& lines, const ref::Store& model) {
    std::vector<std::u16string> probes{u"", u"=", u"[", u"]"};
    for (const std::u16string& line : lines) {
        if (probes.size() > 200) break;
        probes.push_back(line);
        if (line.size() >= 2) probes.push_back(line.substr(1, line.size() - 2));
        size_t eq = line.find(u'=');
        if (eq != std::u16string::npos) {
            probes.push_back(line.substr(0, eq));
            probes.push_back(line.substr(eq + 1));
        }
    }
    for (const TSection& s : model.sections) {
        if (probes.size() > 400) break;
        probes.push_back(s.name + u" ");
        if (!s.name.empty()) probes.push_back(s.name.substr(0, s.name.size() - 1));
    }
    return probes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Trail() = "load " + std::to_string(size) + " bytes\n";

    const std::u16string text = dizevar::detail::DecodeText(bytes);
    const std::u16string expectedText = ref::Decode(bytes);
    FUZZ_CHECK(text == expectedText, "DecodeText gave " + Show(text) + "\nexpected " + Show(expectedText));
    const std::vector<std::u16string> lines = ref::Lines(text);
    FUZZ_CHECK(dizevar::detail::SplitLines(text) == lines, "SplitLines differs from the plain split");

    const auto path = ScratchFolder() / "load.ini";
    WriteFile(path, bytes);
    FUZZ_CHECK(dizevar::ReadTextFile(path) == text, "ReadTextFile differs from DecodeText");

    // A store that already holds something: a load without lines keeps it.
    TZemDIZEvar store(nullptr);
    store.WriteString(u"before", u"k", u"v");
    ref::Store model;
    model.WriteString(u"before", u"k", u"v");
    store.LoadINI(PathText(path));
    if (!lines.empty()) {
        model.sections = ref::Parse(lines);
        model.filePath = PathText(path);
    }
    const std::vector<std::u16string> probes = ProbeNames(lines, model);
    ExpectSameStore(store, model, probes, probes);

    // The common reading of the same file.
    TZemDIZEvar common(nullptr);
    ref::Store commonModel;
    dizevar::ReadINI(common, PathText(path), dizevar::TIniReading::Common);
    if (!lines.empty()) {
        commonModel.sections = ref::ParseCommon(lines);
        commonModel.filePath = PathText(path);
    }
    const std::vector<std::u16string> commonProbes = ProbeNames(lines, commonModel);
    ExpectSameStore(common, commonModel, commonProbes, commonProbes);
    return 0;
}
