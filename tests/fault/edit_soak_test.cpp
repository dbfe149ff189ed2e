// A soak: four editor processes make random edits (sets, deletes, several
// operations in one edit, renames) of one file of 1 MB, each on names of
// its own, two in each reading, while two reader processes load the file
// all the time. Every load succeeds and sees every editor's section; at the
// end the file holds exactly what each editor's own model says, and every
// line that no editor owns is byte for byte as it was.
//
// DIZEVAR_SOAK_EDITS edits in all (2000 by default), but no longer than
// DIZEVAR_SOAK_SECONDS (50 by default, and at most 5 s more for the last
// edits); make soak runs it for longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <vector>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

constexpr int kEditors = 4;
constexpr int kReaders = 2;

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text ? std::max(1L, std::atol(text)) : fallback;
}

std::u16string U(const std::string& text) { return Utf8ToUtf16(text).value(); }

// What one editor owns: a section of its own ("[pN-...]", renamed now and
// then) and the idents "pN.*" of the section [shared], each in file order.
struct TOwned {
    using TEntries = std::vector<std::pair<std::string, std::string>>;
    std::string section;
    TEntries own;
    TEntries shared;

    // The same, one line per item, for the report to the parent.
    std::string Report() const {
        std::string out = "S\t" + section + "\n";
        for (const auto& [i, v] : own) out += "O\t" + i + "\t" + v + "\n";
        for (const auto& [i, v] : shared) out += "X\t" + i + "\t" + v + "\n";
        return out;
    }
    static TOwned FromReport(const std::string& report) {
        TOwned owned;
        size_t at = 0;
        while (at < report.size()) {
            const size_t end = report.find('\n', at);
            const std::string line = report.substr(at, end - at);
            at = end + 1;
            const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
            if (line[0] == 'S') owned.section = line.substr(2);
            if (line[0] == 'O') owned.own.emplace_back(line.substr(2, tab2 - 2), line.substr(tab2 + 1));
            if (line[0] == 'X') owned.shared.emplace_back(line.substr(2, tab2 - 2), line.substr(tab2 + 1));
        }
        return owned;
    }
};

// The file: lines that nobody owns in many styles (comments, blanks around
// "=", CR LF among LF, non-ASCII text), [shared] with lines of everyone, and
// the editors' sections last, so that a section added at the end lands
// after an owned one.
std::string SoakFile(std::vector<TOwned>& owned) {
    std::string text = "; soak file\n[keep-first]\nsentinel=1\n\n";
    for (int s = 0; text.size() < 1'000'000; ++s) {
        text += "[keep " + std::to_string(s) + "]\n";
        for (int j = 0; j < 40; ++j) {
            switch (j % 5) {
            case 0:
                text += "  spaced" + std::to_string(j) + " = caf\xC3\xA9 \xE4\xB8\xAD " + std::to_string(s) + "\n";
                break;
            case 1: text += "; a comment about line " + std::to_string(j) + "\r\n"; break;
            case 2: text += "plain" + std::to_string(j) + "=v=" + std::to_string(s * j) + "\n"; break;
            case 3: text += "flag" + std::to_string(j) + "\n"; break;
            default: text += "k" + std::to_string(j) + "=\t" + std::string(40, 'a' + static_cast<char>(j % 26)) + "\n";
            }
        }
        text += s % 3 ? "\n" : "\r\n\r\n";
        if (s == 60) {
            text += "[shared]\n";
            for (int j = 0; j < 30; ++j) {
                text += "keep." + std::to_string(j) + "=" + std::to_string(j) + "\n";
                if (j % 10 == 0)
                    for (int p = 0; p < kEditors; ++p) {
                        const std::string ident = "p" + std::to_string(p) + ".s" + std::to_string(j);
                        text += ident + "=0\n";
                        owned[static_cast<size_t>(p)].shared.emplace_back(ident, "0");
                    }
            }
            text += "\n";
        }
    }
    text += "[keep-last]\nsentinel=2\n\n";
    for (int p = 0; p < kEditors; ++p) {
        TOwned& o = owned[static_cast<size_t>(p)];
        o.section = "p" + std::to_string(p) + "-0";
        text += "[" + o.section + "]\n";
        for (int j = 0; j < 5; ++j) {
            const std::string ident = "p" + std::to_string(p) + ".o" + std::to_string(j);
            text += ident + "=start\n";
            o.own.emplace_back(ident, "start");
        }
        text += "\n";
    }
    return text;
}

// `text` without the lines that an editor owns: its sections, header to
// next header, and its idents in [shared]. Each line keeps its line end.
std::string Unowned(const std::string& text) {
    std::string out;
    bool owned = false, shared = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        end = end == std::string::npos ? text.size() : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        const std::string_view line(text.data() + at, end - at);
        at = end;
        if (line.starts_with("[")) {
            owned = line.size() > 2 && line[1] == 'p' && line.find('-') != std::string_view::npos;
            shared = line.starts_with("[shared]");
        }
        if (owned || (shared && line.size() > 1 && line[0] == 'p' && line[1] >= '0' && line[1] <= '9')) continue;
        out += line;
    }
    return out;
}

// A process of its own running `body`; Finish() gives its report and exit code.
class TChild {
public:
    explicit TChild(const std::function<int(std::string& report)>& body) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        fPid = ::fork();
        if (fPid < 0) throw std::runtime_error("fork failed");
        if (fPid == 0) {
            ::close(fds[0]);
            std::string report;
            int code = 99;
            try {
                code = body(report);
            } catch (const std::exception& e) {
                report += std::string("exception: ") + e.what() + "\n";
            }
            for (size_t done = 0; done < report.size();) {
                const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::_exit(code);
        }
        ::close(fds[1]);
        fReport = fds[0];
    }
    // Waits for the process; its exit code (-1 when a signal ended it) and report.
    std::pair<int, std::string> Finish() {
        std::string report;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fReport, buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(n));
        ::close(fReport);
        int status = 0;
        ::waitpid(fPid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, report};
    }

private:
    pid_t fPid = -1;
    int fReport = -1;
};

// A random text of the editors' values: no blanks at its edges, no line
// breaks; "=", inner blanks and non-ASCII letters welcome.
std::string RandomValue(std::mt19937& random, int serial) {
    static const char* const pieces[] = {"a", "Z", "7", "=", " ", "\xC3\xA9", "\xE4\xB8\xAD", "x y", "]"};
    std::string value = "v" + std::to_string(serial);
    const int n = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < n; ++i)
        value += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    return value + "!";
}

// One editor: random edits of what it owns, in `reading`, checked against
// its model; the model goes to the report at the end.
int RunEditor(int p, TOwned owned, const fs::path& file, TIniReading reading, int edits,
              std::chrono::steady_clock::time_point deadline, std::string& report) {
    std::mt19937 random(static_cast<unsigned>(20261216 + p));
    const std::string prefix = "p" + std::to_string(p) + ".";
    int serial = 0, generation = 0;
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

    // One random operation on what it owns, applied to the model.
    auto operation = [&]() -> TIniEdit {
        const bool inShared = pick(3) == 0;
        TOwned::TEntries& entries = inShared ? owned.shared : owned.own;
        const std::string section = inShared ? "shared" : owned.section;
        const size_t kind = pick(10);
        if (kind < 2 && !entries.empty()) {  // delete an entry
            const size_t at = pick(entries.size());
            const std::string ident = entries[at].first;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
            return TIniEdit::DeleteEntry(U(section), U(ident));
        }
        if (kind < 4 && !entries.empty()) {  // rename an entry
            auto& entry = entries[pick(entries.size())];
            const std::string from = entry.first;
            entry.first = prefix + "r" + std::to_string(++serial);
            return TIniEdit::RenameIdent(U(section), U(from), U(entry.first));
        }
        if (kind == 4 && !inShared) {  // rename the section
            const std::string from = owned.section;
            owned.section = "p" + std::to_string(p) + "-" + std::to_string(++generation);
            return TIniEdit::RenameSection(U(from), U(owned.section));
        }
        // Set a value, of an entry it has or of a new one.
        const std::string value = RandomValue(random, ++serial);
        if (!entries.empty() && pick(2) == 0) {
            auto& entry = entries[pick(entries.size())];
            entry.second = value;
            return TIniEdit::Set(U(section), U(entry.first), U(value));
        }
        const std::string ident = prefix + "n" + std::to_string(serial);
        entries.emplace_back(ident, value);
        return TIniEdit::Set(U(section), U(ident), U(value));
    };

    // The lock is no queue: a busy editor may take it again and again while
    // another waits. A wait that runs out after the deadline ends this
    // editor's run; one that runs out before it is a failure.
    int made = 0;
    for (; made < edits && std::chrono::steady_clock::now() < deadline; ++made) {
        const TOwned before = owned;
        std::vector<TIniEdit> ops;
        const size_t kind = pick(8);
        if (kind == 0) {
            // Its section anew: deleted and set again in one edit, so that
            // it never goes missing for a reader.
            const std::string ident = prefix + "n" + std::to_string(++serial);
            ops.push_back(TIniEdit::DeleteSection(U(owned.section)));
            ops.push_back(TIniEdit::Set(U(owned.section), U(ident), u"fresh"));
            owned.own = {{ident, "fresh"}};
        } else {
            const size_t count = kind < 3 ? 2 + pick(3) : 1;  // several operations in one edit
            for (size_t i = 0; i < count; ++i) ops.push_back(operation());
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now() + std::chrono::seconds(5));
        TEditResult result;
        try {
            result = EditINI(U16(file), ops, wait, reading);
        } catch (const EFLockError&) {
            if (std::chrono::steady_clock::now() < deadline) throw;
            owned = before;
            break;
        }
        // Operations of one edit may undo each other (a new entry deleted).
        const bool undone = ops.size() > 1 && result.status == TEditStatus::Unchanged;
        if (result.status != TEditStatus::Changed && !undone) {
            report += "edit " + std::to_string(made) + " of editor " + std::to_string(p) + ": status " +
                      std::to_string(static_cast<int>(result.status)) + ", operation " +
                      std::to_string(result.notFound) + "\n";
            return 1;
        }
        // A moment between edits, as a program that edits has, gives the
        // waiting editors their turn more often.
        std::this_thread::sleep_for(std::chrono::microseconds(pick(2000)));
    }
    report += "N\t" + std::to_string(made) + "\n" + owned.Report();
    return 0;
}

// One reader: loads until told to stop; each load must succeed and see
// both sentinels and every editor's section.
int RunReader(const fs::path& file, const std::atomic<bool>& stop, std::string& report) {
    long loads = 0;
    while (!stop) {
        TZemDIZEvar store(nullptr);
        store.LoadINI(U16(file));
        int editorSections = 0;
        for (int32_t i = 0; i < store.SectionCount(); ++i) {
            const std::u16string name = store.Section(i).name;
            if (name.size() > 1 && name[0] == u'p' && name.find(u'-') != std::u16string::npos) ++editorSections;
        }
        if (store.ReadString(u"keep-first", u"sentinel") != u"1" ||
            store.ReadString(u"keep-last", u"sentinel") != u"2" || editorSections != kEditors) {
            report += "load " + std::to_string(loads) + ": " + std::to_string(editorSections) +
                      " editor sections, sentinels " + Utf16ToUtf8(store.ReadString(u"keep-first", u"sentinel")) + "/" +
                      Utf16ToUtf8(store.ReadString(u"keep-last", u"sentinel")) + "\n";
            return 1;
        }
        ++loads;
    }
    report += std::to_string(loads);
    return 0;
}

TEST(EditSoak, EditorsKeepTheirOwnStateAndEveryOtherLineWhileReadersLoad) {
    const int edits = static_cast<int>(EnvNumber("DIZEVAR_SOAK_EDITS", 2000));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(EnvNumber("DIZEVAR_SOAK_SECONDS", 50));
    ScratchDir dir;
    const fs::path file = dir / "soak.ini";
    std::vector<TOwned> owned(kEditors);
    const std::string original = SoakFile(owned);
    WriteBytes(file, original);

    // The readers' stop flag, in memory the processes share.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* stop = new (shared) std::atomic<bool>(false);

    std::vector<TChild> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&](std::string& report) { return RunReader(file, *stop, report); });
    std::vector<TChild> editors;
    for (int p = 0; p < kEditors; ++p)
        editors.emplace_back([&, p](std::string& report) {
            const TIniReading reading = p % 2 ? TIniReading::Common : TIniReading::Exact;
            return RunEditor(p, owned[static_cast<size_t>(p)], file, reading, edits / kEditors, deadline, report);
        });

    std::vector<TOwned> finals;
    long made = 0;
    std::string each;  // the edits of each editor
    for (TChild& editor : editors) {
        const auto [code, report] = editor.Finish();
        EXPECT_EQ(code, 0) << report;
        if (code != 0 || !report.starts_with("N\t")) continue;
        made += std::atol(report.c_str() + 2);
        each += (each.empty() ? "" : " + ") + std::to_string(std::atol(report.c_str() + 2));
        finals.push_back(TOwned::FromReport(report.substr(report.find('\n') + 1)));
    }
    *stop = true;
    long loads = 0;
    for (TChild& reader : readers) {
        const auto [code, report] = reader.Finish();
        EXPECT_EQ(code, 0) << report;
        if (code == 0) loads += std::atol(report.c_str());
    }
    ::munmap(shared, sizeof(std::atomic<bool>));
    ASSERT_EQ(finals.size(), static_cast<size_t>(kEditors));

    // Each editor's own state, as a load in the exact reading sees it.
    const std::string now = ReadBytes(file);
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(file));
    const TSection sharedSection = store.Section(store.SectionExists(u"shared"));
    for (int p = 0; p < kEditors; ++p) {
        SCOPED_TRACE("editor " + std::to_string(p));
        const TOwned& o = finals[static_cast<size_t>(p)];
        int32_t copies = 0;
        for (int32_t i = 0; i < store.SectionCount(); ++i) copies += store.Section(i).name == U(o.section);
        ASSERT_EQ(copies, 1);
        std::vector<TIdentPair> expected, got;
        for (const auto& [i, v] : o.own) expected.push_back({U(i), U(v)});
        EXPECT_EQ(store.Section(store.SectionExists(U(o.section))).idents, expected);
        expected.clear();
        for (const auto& [i, v] : o.shared) expected.push_back({U(i), U(v)});
        const std::u16string prefix = U("p" + std::to_string(p) + ".");
        for (const TIdentPair& e : sharedSection.idents)
            if (e[0].starts_with(prefix)) got.push_back(e);
        EXPECT_EQ(got, expected);
    }
    EXPECT_TRUE(Unowned(now) == Unowned(original)) << "a line that no editor owns changed";
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"soak.ini"});
    EXPECT_GT(loads, 0);
    std::printf("%ld edits by %d editors (%s), %ld whole loads by %d readers\n", made, kEditors, each.c_str(), loads,
                kReaders);
}

}  // namespace
