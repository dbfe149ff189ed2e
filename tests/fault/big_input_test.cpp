// Inputs far bigger than any real INI file: a 200 MB single line (in UTF-8
// and in Windows-1252), a million sections, 100,000 "[" characters. Each
// loads in a child process, which reports the sections it sees and how far
// its peak resident memory (getrusage ru_maxrss) rose during the load; the
// rise must stay within a few times the file's size. (Under AddressSanitizer
// the loads run, but their memory is not compared.)
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/resource.h>

#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr size_t kMB = 1024 * 1024;
constexpr size_t kLineSize = 200 * kMB;

// Writes `count` copies of `piece` in blocks, never holding the file in memory.
void Repeat(std::ofstream& out, const std::string& piece, size_t count) {
    std::string block;
    const size_t perBlock = std::max<size_t>(1, kMB / piece.size());
    for (size_t i = 0; i < perBlock; ++i) block += piece;
    for (; count >= perBlock; count -= perBlock) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    for (; count > 0; --count) out << piece;
}

struct BigCase {
    const char* what;
    std::function<void(std::ofstream&)> write;
    // What the loaded store must hold; the empty text when it does.
    std::function<std::string(const TZemDIZEvar&)> check;
    // The most the peak memory may rise, as a multiple of the file's size
    // (plus 16 MB for what any load costs). Where the lines are a few bytes
    // each, the bookkeeping of every section and entry outweighs its text.
    double maxRise;
};

void PrintTo(const BigCase& c, std::ostream* os) { *os << c.what; }

long MaxRssKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BigInput : public ::testing::TestWithParam<BigCase> {};

TEST_P(BigInput, LoadsWithinAFewTimesItsSize) {
    const BigCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "big.ini";
    {
        std::ofstream out(file, std::ios::binary);
        c.write(out);
        ASSERT_TRUE(out.good());
    }
    const double size = static_cast<double>(fs::file_size(file));

    ChildResult r = RunInChild([&](int fd) {
        const long before = MaxRssKiB();
        TZemDIZEvar store(nullptr);
        store.LoadINI(U16(file));
        const long after = MaxRssKiB();
        Report(fd, std::to_string(after - before) + "\n" + c.check(store));
        return 0;
    });
    ASSERT_TRUE(r.ExitedWith(0)) << "status " << r.status << ": " << r.report;
    const size_t newline = r.report.find('\n');
    ASSERT_NE(newline, std::string::npos) << r.report;
    EXPECT_EQ(r.report.substr(newline + 1), "");
    const double rise = std::stod(r.report.substr(0, newline)) * 1024;
    std::printf("%s: file %.1f MB, peak memory rose by %.1f MB (%.2f times the file)\n", c.what, size / kMB, rise / kMB,
                rise / size);
    RecordProperty("file_bytes", std::to_string(static_cast<long long>(size)));
    RecordProperty("peak_rise_bytes", std::to_string(static_cast<long long>(rise)));
    if (kSanitized) {
        std::printf(
            "memory not compared: AddressSanitizer's red zones and quarantine, not the store, "
            "decide the resident memory of this build\n");
        return;
    }
    EXPECT_LE(rise, c.maxRise * size + 16.0 * kMB) << "the load took more memory than it should";
}

bool AllOf(const std::u16string& text, char16_t c) {
    return std::all_of(text.begin(), text.end(), [c](char16_t u) { return u == c; });
}

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what; }

INSTANTIATE_TEST_SUITE_P(
    Fault, BigInput,
    ::testing::Values(
        BigCase{"a 200 MB line, a header in UTF-8",
                [](std::ofstream& out) {
                    out << '[';
                    Repeat(out, "x", kLineSize - 2);
                    out << ']';
                },
                [](const TZemDIZEvar& s) {
                    if (s.SectionCount() != 1) return std::string("not one section");
                    const std::u16string name = s.Section(0).name;
                    return Expect(name.size() == kLineSize - 2 && AllOf(name, u'x') && s.IdentCount(name) == 0,
                                  "not one section named by the line");
                },
                4.0},
        BigCase{"a 200 MB line, an entry in Windows-1252",
                [](std::ofstream& out) {
                    out << "[s]\n";
                    Repeat(out, "\xE9", kLineSize - 4);
                },
                [](const TZemDIZEvar& s) {
                    const std::u16string value = s.ReadString(u"s", u"");
                    return Expect(s.SectionCount() == 1 && s.IdentCount(u"s") == 1 && value.size() == kLineSize - 4 &&
                                      AllOf(value, u'\u00e9'),
                                  "not one entry holding the line");
                },
                4.0},
        BigCase{"one million sections",
                [](std::ofstream& out) {
                    for (int i = 0; i < 1'000'000; ++i) out << "[s" << i << "]\r\n";
                },
                [](const TZemDIZEvar& s) {
                    return Expect(s.SectionCount() == 1'000'000 && s.SectionExists(u"s0") == 0 &&
                                      s.SectionExists(u"s999999") == 999'999 && s.SectionExists(u"s1000000") == -1,
                                  "not the million sections in file order");
                },
                12.0},
        BigCase{"100,000 [ in one line", [](std::ofstream& out) { Repeat(out, "[", 100'000); },
                [](const TZemDIZEvar& s) {
                    return Expect(s.SectionCount() == 0 && !s.FilePath().empty(), "a section, or no line read");
                },
                20.0},
        BigCase{"100,000 [ each on a line of its own",
                [](std::ofstream& out) {
                    out << "[s]\n";
                    Repeat(out, "[\n", 100'000);
                },
                [](const TZemDIZEvar& s) {
                    return Expect(s.SectionCount() == 1 && s.IdentCount(u"s") == 100'000 &&
                                      s.IdentExists(u"s", u"") == 99'999 && s.ReadString(u"s", u"") == u"[",
                                  "not 100,000 entries holding [");
                },
                20.0},
        BigCase{"100,000 [ and a ] closing the line",
                [](std::ofstream& out) {
                    Repeat(out, "[", 100'000);
                    out << ']';
                },
                [](const TZemDIZEvar& s) {
                    return Expect(s.SectionCount() == 1 && s.SectionExists(std::u16string(99'999, u'[')) == 0,
                                  "not one section named by the brackets");
                },
                20.0}));

}  // namespace
