// dizevar_bench: loads, lookups, writes and saves of the store side by side
// with the floor and the peers, in one run, with the median of several
// repetitions. Every run checks what each contender found, so that a fast
// wrong answer fails the run instead of topping the table.
//
//   dizevar_bench [--corpus DIR] [--reps N] [--quick] [--part PART] [--file NAME]
//   dizevar_bench --load CONTENDER FILE    (one load in a fresh process; the
//                                           run starts these itself)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure.h"
#include "corpus.h"
#include "document_bench.h"
#include "edit_bench.h"
#include "tool_bench.h"
#include "peer.h"
#include "process_bench.h"

using namespace bench;

namespace {

// Decimal megabytes: every MB and MB/s figure in the tables divides bytes by this, so a
// 50,000,000-byte file prints as 50.0.
constexpr double kMB = 1e6;

// The command line's settings; main fills them in argument order, so a flag given twice keeps its
// later value.
struct TOptions {
    // Relative to the working directory; MakeCorpus generates the files there and the save part
    // writes its outputs into it too.
    std::filesystem::path corpus = "build-bench/corpus";
    // Repetitions per measure; main clamps --reps to at least 1, and the lookups and the large
    // write runs choose their own counts from it or apart from it.
    int reps = 5;
    // Fewer lookup queries and small gets, and no 1,000,000 or 4,000,000 write runs; also passed
    // on to MakeCorpus.
    bool quick = false;
    std::string part;  // load, process, lookup, typed, write, save, edit or tool; empty: all
    // Compared with each corpus file's file name alone, so a value with folders in it matches no
    // file.
    std::string file;  // the one corpus file to measure (wide.ini, ...); empty: all
};

// The store's common reading right after its exact one, so that both load
// in the same state of the machine's memory (before SimpleIni's process
// leaves hundreds of MB of small pages to compact).
std::vector<TPeer> Peers() {
    // The order is fixed and used by position elsewhere: 0 is the floor, whose load is checked on
    // its line count only, 1 the store, 2 its common reading, 3 SimpleIni, 4 inih and 5 the store
    // with every section listed; MeasureLoads and main index this list.
    return {FloorPeer(),     StorePeer(), StorePeer(dizevar::TIniReading::Common),
            SimpleIniPeer(), InihPeer(),  StorePeer(dizevar::TIniReading::Exact, true)};
}

// Wall time of one call on the steady clock, which never steps back when the system clock is set;
// the result is in seconds as a double.
double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One number through a printf format into a std::string for the table cells and target lines;
// snprintf cuts output longer than the 64-byte buffer instead of writing past it.
std::string Fmt(const char* format, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

// Counts the failed checks; the run ends with an error when there are any.
int gFailures = 0;
// A failed check is printed at once and counted but does not stop the run: every later table still
// prints, and main's exit code reports the count at the end.
void Check(bool ok, const std::string& what) {
    if (!ok) {
        ++gFailures;
        std::printf("CHECK FAILED: %s\n", what.c_str());
    }
}

// Whether a contender is measured on a file: one that reads no UTF-16 skips the UTF-16 files, and
// one with a line limit skips files whose longest line reaches it.
bool CanLoad(const TPeer& p, const TCorpusFile& f) {
    if (f.utf16 && !p.readsUtf16) return false;
    // The longest line: the value, "k00000=" and CR LF.
    if (p.maxLine != 0 && static_cast<size_t>(f.shape.valueMax) + 9 >= p.maxLine) return false;
    return true;
}

// One load in a fresh process, so that no contender inherits the heap
// another one left behind: `self --load CONTENDER FILE` prints the load's
// seconds, its peak resident memory in kB (which starts anew at exec) and
// what it found. An empty contender loads nothing.
struct TChildLoad {
    double seconds = 0;
    // Bytes from the child's kB figure times 1,024: 2,048 kB becomes 2,097,152 bytes.
    double rssBytes = 0;
    TContent content;
};

// Returns nothing when the pipe, the fork, the exec or the child fails, or when its output is not
// the five numbers; the caller counts that as a failed load.
std::optional<TChildLoad> LoadInChild(const std::string& self, const std::string& peer, const std::string& file) {
    int fds[2];
    // The child's standard output goes into this pipe, and the parent reads the whole of it before
    // waiting for the child.
    if (::pipe(fds) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    // In the child the pipe's write end becomes standard output and both original ends close, so
    // the parent sees end of file once the child exits; exit code 127 marks an exec that failed.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(self.c_str(), self.c_str(), "--load", peer.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    // Reading to end of file before waitpid means a child whose output fills the pipe is never
    // left blocked while the parent waits for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // A signal, a wait error or any non-zero exit rejects the result, LoadChild's 2 for an unknown
    // contender included.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    TChildLoad r;
    double kb = 0;
    long long sections = 0, entries = 0;
    unsigned long long checksum = 0;
    // The line LoadChild prints: seconds, peak kB, sections, entries and checksum in that order;
    // fewer than five parsed fields rejects it.
    if (std::sscanf(out.c_str(), "%lf %lf %lld %lld %llu", &r.seconds, &kb, &sections, &entries, &checksum) != 5)
        return std::nullopt;
    r.rssBytes = kb * 1024.0;
    r.content = TContent{sections, entries, checksum};
    return r;
}

// The child's side of LoadInChild.
int LoadChild(const std::string& name, const std::string& file) {
    double seconds = 0;
    TContent content;
    // An empty name loads nothing: the zero time and the memory of a process that only started,
    // which main prints as the baseline under the load table.
    if (!name.empty()) {
        // The contender is looked up by name in the same list the parent builds, so names sent by
        // LoadInChild match here.
        std::vector<TPeer> peers = Peers();
        auto p = std::find_if(peers.begin(), peers.end(), [&](const TPeer& q) { return q.name == name; });
        // 2 tells the parent the name was not found; LoadInChild then returns nothing and the load
        // counts as failed.
        if (p == peers.end()) return 2;
        seconds = Seconds([&] { p->load(file); });
        content = p->content();
    }
    double kb = 0;
    // VmHWM in /proc/self/status is the peak resident set in kB, read after the load so that the
    // peak includes it.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) kb = std::atof(line.c_str() + 6);
    // Nine decimals keep nanoseconds of the time; the fields and their order match the sscanf in
    // LoadInChild.
    std::printf("%.9f %.0f %lld %lld %llu\n", seconds, kb, static_cast<long long>(content.sections),
                static_cast<long long>(content.entries), static_cast<unsigned long long>(content.checksum));
    return 0;
}

// Loads: every file, every contender that reads it, `reps` times in turns,
// each load in a fresh process.
struct TLoadRow {
    std::string file, peer;
    // floorSeconds is the floor's median on the same file, repeated in each row so the x floor
    // column is one division.
    double mb = 0, seconds = 0, floorSeconds = 0;
    // The median peak resident memory in bytes; the table prints n/a for a row without one.
    std::optional<double> rss;
};

std::vector<TLoadRow> MeasureLoads(const std::vector<TCorpusFile>& files, std::vector<TPeer>& peers,
                                   const TOptions& opt, const std::string& self) {
    std::vector<TLoadRow> rows;
    for (const TCorpusFile& f : files) {
        // Per contender, the times and peaks of its successful runs, at the same index as in
        // peers.
        std::vector<std::vector<double>> times(peers.size()), rss(peers.size());
        // Repetitions form the outer loop, so each round runs every contender once in turn and a
        // slow spell of the machine spreads over all of them rather than landing on one.
        for (int rep = 0; rep < opt.reps; ++rep) {
            for (size_t k = 0; k < peers.size(); ++k) {
                const TPeer& p = peers[k];
                // A contender that cannot read the file keeps an empty series and gets no row for
                // it.
                if (!CanLoad(p, f)) continue;
                const std::string what = p.name + " on " + f.path.filename().string();
                const std::optional<TChildLoad> r = LoadInChild(self, p.name, f.path.string());
                Check(r.has_value(), what + ": the load failed");
                if (!r) continue;
                times[k].push_back(r->seconds);
                rss[k].push_back(r->rssBytes);
                const TContent& c = r->content;
                // The floor is checked on its entry count against the file's line count; every
                // other contender must match the file's expected sections, entries and checksum
                // exactly.
                if (k == 0)
                    Check(c.entries == f.lines, what + ": lines " + std::to_string(c.entries));
                else
                    Check(c == f.content, what + ": " + std::to_string(c.sections) + " sections, " +
                                              std::to_string(c.entries) + " entries, checksum " +
                                              std::to_string(c.checksum));
            }
        }
        // Without a floor time there is no ratio to print, so the file gets no rows at all, even
        // for contenders that loaded it.
        if (times[0].empty()) continue;
        const double floor = Median(times[0]);
        for (size_t k = 0; k < peers.size(); ++k) {
            if (times[k].empty()) continue;
            // MB is decimal, the file's bytes over 1e6, and the seconds and peak are medians of
            // the successful runs.
            rows.push_back(TLoadRow{f.path.filename().string(), peers[k].name, static_cast<double>(f.bytes) / kMB,
                                    Median(times[k]), floor, Median(rss[k])});
        }
    }
    return rows;
}

// Lookups: a fixed mix of names, seven in eight present; with hotSections,
// in that many sections only.
std::vector<TQuery> Queries(const TShape& shape, size_t count, int hotSections) {
    std::vector<TQuery> qs;
    qs.reserve(count);
    // A fixed seed, so every run asks the same queries in the same order and every contender
    // answers the same list.
    uint64_t s = 0x2545F4914F6CDD1Dull;
    char buf[32];
    for (size_t i = 0; i < count; ++i) {
        // One 64-bit linear congruential step; unsigned overflow wraps modulo 2^64, and different
        // bit ranges of the result below serve as separate draws.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Bits from 33 up choose the section among all of the shape's sections.
        int sec = static_cast<int>((s >> 33) % static_cast<uint64_t>(shape.sections));
        if (hotSections > 0 && hotSections < shape.sections)  // spread evenly over the file
            sec = static_cast<int>((s >> 33) % static_cast<uint64_t>(hotSections)) * (shape.sections / hotSections);
        // Bits from 13 up choose the entry number within the shape's entry count.
        const int ent = static_cast<int>((s >> 13) % static_cast<uint64_t>(shape.entries));
        // The top four bits give 0 to 15, and % 8 == 0 holds for 0 and 8 only: one query in eight
        // is a miss.
        const bool miss = (s >> 60) % 8 == 0;
        TQuery q;
        // A miss alters one name: on odd i the section gains an x, on even i the ident gains a ?,
        // so both missing sections and missing idents in present sections are asked.
        std::snprintf(buf, sizeof buf, miss && (i & 1) ? "section%06dx" : "section%06d", sec);
        // The ASCII bytes widen one by one into the query's UTF-16 name.
        q.section.assign(buf, buf + std::strlen(buf));
        std::snprintf(buf, sizeof buf, miss && !(i & 1) ? "k%05d?" : "k%05d", ent);
        q.ident.assign(buf, buf + std::strlen(buf));
        qs.push_back(std::move(q));
    }
    return qs;
}

// Queries per second for each lookup kind, each from the median time of its repetitions.
struct TRates {
    double sectionExists = 0, identExists = 0, readString = 0;
};

// Loads the file once, times each kind over the whole query list per repetition and clears the
// contender after; answers keeps what each kind returned on the last repetition, which main
// compares between contenders.
TRates MeasureLookups(TPeer& p, const TCorpusFile& f, const std::vector<TQuery>& qs, int reps,
                      std::vector<uint64_t>& answers) {
    p.load(f.path.string());
    std::vector<double> a, b, c;
    answers.assign(3, 0);
    for (int rep = 0; rep < reps; ++rep) {
        a.push_back(Seconds([&] { answers[0] = p.sectionExists(qs); }));
        b.push_back(Seconds([&] { answers[1] = p.identExists(qs); }));
        c.push_back(Seconds([&] { answers[2] = p.readString(qs); }));
    }
    p.clear();
    const double n = static_cast<double>(qs.size());
    // The query count over the median time: 1,000,000 queries in a median of 0.25 s gives
    // 4,000,000 per second.
    return {n / Median(a), n / Median(b), n / Median(c)};
}

// Writes: `sections` sections, one new ident per call, the sections in turn.
std::vector<TQuery> Writes(int sections, int count) {
    std::vector<TQuery> ws;
    ws.reserve(static_cast<size_t>(count));
    char buf[32];
    for (int i = 0; i < count; ++i) {
        TQuery w;
        // i % sections cycles the section and i / sections numbers the ident: with 200 sections
        // call 0 writes s00000/k00000, call 199 s00199/k00000 and call 200 s00000/k00001, so every
        // call adds a new ident.
        std::snprintf(buf, sizeof buf, "s%05d", i % sections);
        w.section.assign(buf, buf + std::strlen(buf));
        std::snprintf(buf, sizeof buf, "k%05d", i / sections);
        w.ident.assign(buf, buf + std::strlen(buf));
        ws.push_back(std::move(w));
    }
    return ws;
}

// Each repetition runs the same calls and clears the contender after, so later repetitions start
// from what clear leaves.
double MeasureWrites(TPeer& p, int sections, int count, int reps) {
    const std::vector<TQuery> ws = Writes(sections, count);
    const std::u16string value = u"value-of-an-entry";
    std::vector<double> t;
    for (int rep = 0; rep < reps; ++rep) {
        t.push_back(Seconds([&] { p.write(ws, value); }));
        // Only the first repetition's content is checked, right after its writes and before the
        // clear.
        if (rep == 0) {
            const TContent c = p.content();
            // With 20,000 calls into 200 sections the contender must hold 200 sections, 20,000
            // entries and a checksum of 20,000 times the value's sum, taken in 64-bit arithmetic.
            const TContent want{sections, count, static_cast<uint64_t>(count) * ValueSum(value.data(), value.size())};
            Check(c == want, p.name + ": " + std::to_string(count) + " writes left " + std::to_string(c.sections) +
                                 " sections, " + std::to_string(c.entries) + " entries");
        }
        p.clear();
    }
    // Calls per second: 200,000 calls in a median of 0.1 s gives 2,000,000.
    return static_cast<double>(count) / Median(t);
}

// Saves: MB/s of the bytes each contender writes for the same content.
double MeasureSave(TPeer& p, const TCorpusFile& f, const std::filesystem::path& out, int reps, bool sameBytes) {
    p.load(f.path.string());
    std::vector<double> t;
    // Every repetition overwrites the same output file; only the last file's size and bytes are
    // checked.
    for (int rep = 0; rep < reps; ++rep) t.push_back(Seconds([&] { p.save(out.string()); }));
    p.clear();
    // The rate uses each contender's own output size, so contenders are compared on bytes written
    // per second.
    const double bytes = static_cast<double>(std::filesystem::file_size(out));
    // sameBytes asks for a byte-for-byte round trip of the loaded file; main asks it of the store
    // only.
    if (sameBytes) Check(ReadAll(out) == ReadAll(f.path), p.name + ": the saved file differs from the loaded one");
    Check(bytes > 0, p.name + ": empty save");
    // The output is removed so that it does not stay among the corpus files.
    std::filesystem::remove(out);
    return bytes / kMB / Median(t);
}

// One line with the CPU model, the online cores and the memory in GiB, from /proc/cpuinfo and
// sysconf; the first model name line is taken.
std::string MachineLine() {
    std::string cpu = "unknown CPU";
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) {
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    // The product is taken in long long and rounded down to whole GiB: 8,388,608 pages of 4,096
    // bytes is 32 GiB.
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
    return cpu + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores, " +
           std::to_string(static_cast<long long>(pages) * pageSize / (1 << 30)) + " GiB";
}

}  // namespace

// Parses the options, generates the corpus, then runs each wanted part in a fixed order and
// gathers its targets; failed checks decide the exit code, while targets only print met or NOT
// MET.
int main(int argc, char** argv) {
    TOptions opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --load with its two arguments makes this run a child for LoadInChild; it returns at
        // once, so nothing after it on the command line is read.
        if (a == "--load" && i + 2 < argc) return LoadChild(argv[i + 1], argv[i + 2]);
        if (a == "--corpus" && i + 1 < argc)
            opt.corpus = argv[++i];
        else if (a == "--reps" && i + 1 < argc)
            opt.reps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quick")
            opt.quick = true;
        else if (a == "--part" && i + 1 < argc)
            opt.part = argv[++i];
        else if (a == "--file" && i + 1 < argc)
            opt.file = argv[++i];
        else {
            // An unknown flag, or a flag without its value, prints the usage and exits with 2
            // before any corpus is made.
            std::fprintf(stderr,
                         "usage: %s [--corpus DIR] [--reps N] [--quick] [--part "
                         "load|process|lookup|typed|write|save|edit|tool] [--file NAME]\n",
                         argv[0]);
            return 2;
        }
    }
    // The running binary's own path, so the children exec this same program in its --load mode.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    try {
        std::printf("Generating the corpus in %s ...\n", opt.corpus.string().c_str());
        // Generates the corpus files; an exception here or in any part below ends the run through
        // the catch with exit code 1.
        std::vector<TCorpusFile> files = MakeCorpus(opt.corpus, opt.quick);
        // One file of the corpus, for a closer look at one shape.
        if (!opt.file.empty())
            std::erase_if(files, [&](const TCorpusFile& f) { return f.path.filename() != opt.file; });
        // The same list in the same order as in the children, so the positions used below name the
        // contenders they load by name.
        std::vector<TPeer> peers = Peers();
        std::printf("Machine: %s. Medians of %d runs.\n\n", MachineLine().c_str(), opt.reps);

        // An empty --part runs every part; otherwise only the part of that exact name.
        auto wants = [&](const char* part) { return opt.part.empty() || opt.part == part; };
        // References into peers by position; the vector is never resized after this, so they stay
        // valid to the end.
        TPeer& store = peers[1];
        const TPeer& storeCommon = peers[2];
        TPeer& simpleIni = peers[3];
        const TPeer& storeListed = peers[5];
        auto target = [](bool ok, const std::string& what) {
            std::printf("- [%s] %s\n", ok ? "met" : "NOT MET", what.c_str());
        };
        std::vector<std::string> targets;  // printed at the end, after every table
        // Formats a target with its verdict now and keeps it for the closing list.
        auto addTarget = [&](bool ok, const std::string& what) {
            targets.push_back(std::string("- [") + (ok ? "met" : "NOT MET") + "] " + what);
        };

        // Loads.
        std::vector<TLoadRow> loads;
        // File name to contender name to row, pointing into loads; filled only after loads is
        // complete, so the pointers stay valid.
        std::map<std::string, std::map<std::string, const TLoadRow*>> byFile;
        if (wants("load")) {
            // A child with an empty contender: its peak memory is that of a process that loads
            // nothing, printed under the table as the base of the RSS column.
            const std::optional<TChildLoad> baseline = LoadInChild(self, "", "");
            loads = MeasureLoads(files, peers, opt, self);
            std::printf("## Load\n\n| file | MB | loader | median ms | MB/s | x floor | peak RSS MB | RSS x file |\n");
            std::printf("|---|---:|---|---:|---:|---:|---:|---:|\n");
            for (const TLoadRow& r : loads) {
                byFile[r.file][r.peer] = &r;
                // MB/s is the file's MB over the median time, x floor the median over the floor's
                // median, and RSS x file the peak MB over the file's MB, so 2.00 on a 50 MB file
                // is a 100 MB peak.
                std::printf("| %s | %.1f | %s | %.1f | %.0f | %.2f | %s | %s |\n", r.file.c_str(), r.mb, r.peer.c_str(),
                            r.seconds * 1e3, r.mb / r.seconds, r.seconds / r.floorSeconds,
                            r.rss ? Fmt("%.1f", *r.rss / kMB).c_str() : "n/a",
                            r.rss ? Fmt("%.2f", *r.rss / kMB / r.mb).c_str() : "n/a");
            }
            if (baseline)
                std::printf(
                    "\n(Each load runs in a fresh process; peak RSS is that process's high-water mark, "
                    "%.1f MB for one that loads nothing.)\n",
                    baseline->rssBytes / kMB);
            // nullptr when the file or the contender has no row, for example a contender that
            // cannot read that file.
            auto load = [&](const std::string& file, const std::string& peer) -> const TLoadRow* {
                auto f = byFile.find(file);
                if (f == byFile.end()) return nullptr;
                auto p = f->second.find(peer);
                return p == f->second.end() ? nullptr : p->second;
            };
            // The store lists a section's entries on its first use, so its
            // load is judged with every section listed: the work the peers'
            // loads do.
            for (const char* file : {"wide.ini", "deep.ini", "long.ini", "wide-utf16le.ini"}) {
                const TLoadRow* ours = load(file, store.name);
                const TLoadRow* listed = load(file, storeListed.name);
                // A file missing from the corpus, or not loaded by both forms of the store, sets
                // no target.
                if (!ours || !listed) continue;
                // long.ini must stay within 3x the floor, the other files within 5x.
                const double limit = std::string(file) == "long.ini" ? 3.0 : 5.0;
                // A listed load at 4x the floor's median meets the 5x bound on wide.ini but would
                // fail the 3x bound on long.ini.
                addTarget(listed->seconds / listed->floorSeconds <= limit,
                          std::string("LoadINI of ") + file +
                              " with every section listed: " + Fmt("%.2f", listed->seconds / listed->floorSeconds) +
                              "x the floor (at most " + Fmt("%.0f", limit) + "x)");
                // The common reading is judged against the plain store, not the floor: 1.1 s
                // against 1.0 s is 1.10x and passes.
                if (const TLoadRow* common = load(file, storeCommon.name))
                    addTarget(common->seconds / ours->seconds <= 1.2,
                              std::string("the common reading's load of ") + file + ": " +
                                  Fmt("%.2f", common->seconds / ours->seconds) + "x the exact one's (at most 1.2x)");
                const TLoadRow* theirs = load(file, simpleIni.name);
                // Only wide.ini and deep.ini carry this target; the ratio is SimpleIni's time over
                // the listed store's, so 3.0 means the store is three times faster.
                if (theirs && (std::string(file) == "wide.ini" || std::string(file) == "deep.ini"))
                    addTarget(theirs->seconds / listed->seconds >= 3.0,
                              std::string("LoadINI of ") + file +
                                  " with every section listed: " + Fmt("%.1f", theirs->seconds / listed->seconds) +
                                  "x faster than SimpleIni (at least 3x)");
            }
            // Memory is judged on the plain store's load of wide.ini: peak MB over file MB, at
            // most 3.
            if (const TLoadRow* w = load("wide.ini", store.name); w && w->rss)
                addTarget(*w->rss / kMB / w->mb <= 3.0,
                          "peak memory after loading wide.ini: " + Fmt("%.2f", *w->rss / kMB / w->mb) +
                              "x the file (at most 3x)");
        }

        // Whole processes, fresh and after a churn, with and without huge pages.
        if (wants("process")) {
#ifdef DIZEVAR_TOOL
            TProcessOptions po;
            po.tool = DIZEVAR_TOOL;
            // The floor program is this binary in its --load mode with the floor contender, the
            // same floor as in the load table.
            po.floorArgs = {self, "--load", peers[0].name};
            po.reps = opt.reps;
            const std::vector<TProcessRow> rows = MeasureProcesses(files, po, Check);
            std::printf(
                "\n## Whole processes: dizevar sections FILE against the floor program (%d runs each; "
                "churned: each run right after another process wrote and freed %zu MB; hint off: the process "
                "may not have transparent huge pages)\n\n",
                opt.reps, po.churnBytes >> 20);
            std::printf(
                "| file | memory | huge pages | floor median ms | dizevar median ms | median x floor | slowest x floor "
                "| floor's slowest x its median | dizevar slowest ms (kernel ms) | floor slowest ms (kernel ms) "
                "| dizevar peak RSS MB | RSS x file | floor RSS x file | huge pages taken, dizevar / floor "
                "|\n|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
            // The position of the slowest run, so its kernel time is taken from the same position.
            auto slowestAt = [](const TProcessRuns& runs) {
                return static_cast<size_t>(std::max_element(runs.seconds.begin(), runs.seconds.end()) -
                                           runs.seconds.begin());
            };
            // A slowest run, and how much of it the kernel spent: page faults,
            // the copy from the page cache and gathering huge pages.
            auto slowestRun = [](const TProcessRuns& runs, size_t i) {
                // Total ms with the kernel's share in brackets, as in 12.3 (4.5).
                return Fmt("%.1f", runs.seconds[i] * 1e3) + " (" + Fmt("%.1f", runs.systemSeconds[i] * 1e3) + ")";
            };
            int floorThrown = 0, states = 0;
            for (const TProcessRow& r : rows) {
                // A state in which either side has no runs prints no row and sets no target.
                if (r.floor.seconds.empty() || r.tool.seconds.empty()) continue;
                const double floor = Median(r.floor.seconds), tool = Median(r.tool.seconds);
                const size_t toolAt = slowestAt(r.tool), floorAt = slowestAt(r.floor);
                const double slowest = r.tool.seconds[toolAt];
                // How far the machine alone throws a run: the same measure for the floor.
                const double floorSlowest = r.floor.seconds[floorAt];
                const double rss = Median(r.tool.rssBytes) / kMB;
                // Medians: another process faulting at the same time adds to a run's count.
                const double toolHuge = Median(r.tool.hugePages), floorHuge = Median(r.floor.hugePages);
                std::printf(
                    "| %s | %s | %s | %.1f | %.1f | %.2f | %.2f | %.2f | %s | %s | %.1f | %.2f | %.2f | %s |\n",
                    r.file.c_str(), r.churned ? "churned" : "fresh", r.hint ? "hint on" : "off", floor * 1e3,
                    tool * 1e3, tool / floor, slowest / floor, floorSlowest / floor, slowestRun(r.tool, toolAt).c_str(),
                    slowestRun(r.floor, floorAt).c_str(), rss, rss / r.mb, Median(r.floor.rssBytes) / kMB / r.mb,
                    toolHuge < 0 || floorHuge < 0 ? "n/a"
                                                  : (Fmt("%.0f", toolHuge) + " / " + Fmt("%.0f", floorHuge)).c_str());
                ++states;
                // A floor whose own slowest run is over 2.5x its median counts as a thrown state,
                // the same bound the tool's slowest run is held to.
                if (floorSlowest / floor > 2.5) ++floorThrown;
                const std::string state =
                    std::string(r.churned ? "churned" : "fresh") + ", " + (r.hint ? "hint on" : "huge pages off");
                // UTF-16 files get a wider memory bound, 2.5x the file, and no time target; the
                // other files get 1.5x and the time target too.
                const double rssLimit = r.utf16 ? 2.5 : 1.5;
                // Both bounds must hold at once: a median of 1.4x with a slowest run of 2.6x
                // fails.
                if (!r.utf16)
                    addTarget(tool / floor <= 1.5 && slowest / floor <= 2.5,
                              "dizevar sections " + r.file + " (" + state + "): median " + Fmt("%.2f", tool / floor) +
                                  "x, slowest " + Fmt("%.2f", slowest / floor) + "x the floor (at most 1.5x and 2.5x)");
                addTarget(rss / r.mb <= rssLimit, "dizevar sections " + r.file + " (" + state + "): peak memory " +
                                                      Fmt("%.2f", rss / r.mb) + "x the file (at most " +
                                                      Fmt("%.1f", rssLimit) + "x)");
            }
            // The same bound on the floor itself tells how far this machine
            // throws a run whatever the program.
            std::printf("\nThe floor's own slowest run was over 2.5x its median in %d of %d states.\n", floorThrown,
                        states);
#else
            // Without the tool built in, the part prints this note and adds no row, check or
            // target.
            std::printf("\n(The process part needs the dizevar tool: configure with -DDIZEVAR_BUILD_CLI=ON.)\n");
#endif
        }

        // Lookups, on the small and the widest file: spread over every
        // section (memory-bound on a large file), and within a fixed set of
        // 1,000 sections (the cost of the lookup itself).
        if (wants("lookup")) {
            // --quick cuts the query count tenfold.
            const size_t queryCount = opt.quick ? 100000 : 1000000;
            std::printf("\n## Lookups (%zu mixed queries, 7 in 8 present)\n\n", queryCount);
            std::printf(
                "| file | queries | contender | SectionExists /s | IdentExists /s | ReadString /s |\n"
                "|---|---|---|---:|---:|---:|\n");
            std::map<std::string, std::map<std::string, TRates>> rates;
            for (const TCorpusFile& f : files) {
                // Only the small and wide shapes in their one-byte encoding are measured; every
                // other corpus file is skipped here.
                if (f.utf16 || (f.shape.name != "small" && f.shape.name != "wide")) continue;
                for (bool hot : {false, true}) {
                    // hot confines the queries to 1,000 sections; otherwise the draw spans every
                    // section of the file.
                    const std::vector<TQuery> qs = Queries(f.shape, queryCount, hot ? 1000 : 0);
                    const std::string key = f.shape.name + (hot ? "/hot" : "/spread");
                    std::vector<uint64_t> ours, theirs;
                    // Half the repetitions but never fewer than 3: with --reps 5 this is 3, with
                    // 10 it is 5.
                    const int reps = std::max(3, opt.reps / 2);
                    rates[key][store.name] = MeasureLookups(store, f, qs, reps, ours);
                    rates[key][simpleIni.name] = MeasureLookups(simpleIni, f, qs, reps, theirs);
                    // The store and SimpleIni must give the same three answers for the same
                    // queries, so a fast wrong answer fails the run here.
                    Check(ours == theirs, "lookups on " + key + ": the answers of the store and SimpleIni differ");
                    for (const auto& [name, r] : rates[key])
                        std::printf("| %s | %s | %s | %.2fM | %.2fM | %.2fM |\n", f.path.filename().string().c_str(),
                                    hot ? "1,000 sections" : "all sections", name.c_str(), r.sectionExists / 1e6,
                                    r.identExists / 1e6, r.readString / 1e6);
                }
            }
            // Each kind is compared on its own and the worst ratio decides: ratios of 3x, 2.5x and
            // 1.8x give 1.8 and the target is not met.
            for (const auto& [key, byPeer] : rates) {
                const TRates& o = byPeer.at(store.name);
                const TRates& t = byPeer.at(simpleIni.name);
                const double worst = std::min(
                    {o.sectionExists / t.sectionExists, o.identExists / t.identExists, o.readString / t.readString});
                addTarget(worst >= 2.0, "lookups on " + key + ": at least " + Fmt("%.1f", worst) +
                                            "x SimpleIni's rate in each kind (at least 2x)");
            }
            // Both hot keys exist only when both files were generated and not filtered out by
            // --file.
            if (rates.count("small/hot") && rates.count("wide/hot")) {
                const TRates& a = rates["small/hot"].at(store.name);
                const TRates& b = rates["wide/hot"].at(store.name);
                // The wide file's rate over the small file's within the same 1,000 sections, per
                // kind; 0.7 means 70% of the small file's rate.
                const double keep = std::min(
                    {b.sectionExists / a.sectionExists, b.identExists / a.identExists, b.readString / a.readString});
                addTarget(keep >= 0.7, "lookups are O(1): within 1,000 sections, the 50 MB file keeps at least " +
                                           Fmt("%.0f", keep * 100) +
                                           "% of the 1 MB file's rate in each kind (at least 70%)");
            }
        }

        // Writes.
        if (wants("write")) {
            std::printf("\n## WriteString into an empty store (one new ident per call, sections in turn)\n\n");
            std::printf(
                "| contender | 20,000 into 200 sections /s | 200,000 into 2,000 sections /s | "
                "1,000,000 into 10,000 sections /s | 4,000,000 into 40,000 sections /s |\n"
                "|---|---:|---:|---:|---:|\n");
            // Per contender, its rates in the order of the table's columns: up to four for the
            // store, two for SimpleIni.
            std::map<std::string, std::vector<double>> writes;
            for (TPeer* p : {&store, &simpleIni}) {
                std::vector<double>& w = writes[p->name];
                w.push_back(MeasureWrites(*p, 200, 20000, opt.reps));
                w.push_back(MeasureWrites(*p, 2000, 200000, opt.reps));
                // Two runs too large for any cache show linear growth; SimpleIni
                // would take minutes.
                if (p == &store && !opt.quick) {
                    // Three repetitions, whatever --reps says.
                    w.push_back(MeasureWrites(*p, 10000, 1000000, 3));
                    w.push_back(MeasureWrites(*p, 40000, 4000000, 3));
                }
                // A column the contender did not run prints n/a.
                std::printf("| %s | %.2fM | %.2fM | %s | %s |\n", p->name.c_str(), w[0] / 1e6, w[1] / 1e6,
                            w.size() > 2 ? Fmt("%.2fM", w[2] / 1e6).c_str() : "n/a",
                            w.size() > 3 ? Fmt("%.2fM", w[3] / 1e6).c_str() : "n/a");
            }
            const std::vector<double>& ours = writes[store.name];
            // The per-call rate at 4,000,000 over that at 1,000,000; an unchanged cost per call
            // keeps 100%.
            if (ours.size() > 3)
                addTarget(ours[3] / ours[2] >= 0.5, "WriteString is linear: 4,000,000 calls keep " +
                                                        Fmt("%.0f", ours[3] / ours[2] * 100) +
                                                        "% of the per-call rate of 1,000,000 (a cache-miss allowance: "
                                                        "at least 50%; quadratic growth would keep 25%)");
            // Compares the 200,000-call column, the largest one both contenders run.
            addTarget(ours[1] / writes[simpleIni.name][1] >= 2.0,
                      "200,000 WriteString: " + Fmt("%.1f", ours[1] / writes[simpleIni.name][1]) +
                          "x SimpleIni's rate (at least 2x)");
        }

        // Saves.
        if (wants("save")) {
            // The wide shape's file when present, otherwise the first one-byte file in corpus
            // order.
            const TCorpusFile* widest = nullptr;
            for (const TCorpusFile& f : files)
                if (!f.utf16 && (!widest || f.shape.name == "wide")) widest = &f;
            std::printf("\n## Save of %s (to a file in %s; the store's save flushes to disk and renames)\n\n",
                        widest->path.filename().string().c_str(), opt.corpus.string().c_str());
            std::printf("| contender | MB/s |\n|---|---:|\n");
            // Only the store's save must reproduce the loaded file byte for byte; SimpleIni's
            // output is only checked to be non-empty.
            const double saveOurs = MeasureSave(store, *widest, opt.corpus / "save-store.ini", opt.reps, true);
            const double saveTheirs =
                MeasureSave(simpleIni, *widest, opt.corpus / "save-simpleini.ini", opt.reps, false);
            std::printf("| %s | %.0f |\n| %s | %.0f |\n", store.name.c_str(), saveOurs, simpleIni.name.c_str(),
                        saveTheirs);
            // MB/s of each contender's own output: 500 against 80 is 6.3x and meets the bound.
            addTarget(saveOurs / saveTheirs >= 5.0,
                      "SaveINI: " + Fmt("%.1f", saveOurs / saveTheirs) + "x SimpleIni's MB/s (at least 5x)");
        }

        // Typed lookups on a loaded file.
        if (wants("typed")) {
            const std::vector<TTypedLookupRow> rows =
                MeasureTypedLookups(opt.corpus, opt.reps, opt.quick ? 100000 : 1000000, Check);
            std::printf("\n## Typed lookups (1,000 sections of 20 integers; 7 in 8 queries present)\n\n");
            std::printf("| contender | lookups /s |\n|---|---:|\n");
            for (const TTypedLookupRow& r : rows)
                std::printf("| %s | %.2fM |\n", r.contender.c_str(), r.perSecond / 1e6);
            // Row 0 is compared with each later row and meets its target when its rate is at least
            // that row's, a ratio of 1.00 or more.
            for (size_t i = 1; i < rows.size(); ++i)
                addTarget(rows[0].perSecond >= rows[i].perSecond,
                          "Get<long> on a document: " + Fmt("%.2f", rows[0].perSecond / rows[i].perSecond) + "x " +
                              rows[i].contender + "'s rate (not slower)");
        }

        // Edits of a file by the tool.
        if (wants("edit")) {
#ifdef DIZEVAR_TOOL
            TEditOptions eo;
            eo.folder = opt.corpus;
            eo.tool = DIZEVAR_TOOL;
            eo.reps = opt.reps;
            const std::vector<TEditRow> edits = MeasureEdits(files, eo, Check);
            std::printf(
                "\n## Set of one value in a file (each run in a fresh copy; the floor in this process, "
                "the others as a process of their own)\n\n");
            std::printf("| file | MB | contender | runs | median ms | x floor |\n|---|---:|---|---:|---:|---:|\n");
            // File to contender to median seconds, so each row's x floor divides by the floor's
            // time on the same file.
            std::map<std::string, std::map<std::string, double>> byContender;
            for (const TEditRow& r : edits) byContender[r.file][r.contender] = r.seconds;
            for (const TEditRow& r : edits)
                std::printf("| %s | %.1f | %s | %d | %.1f | %.2f |\n", r.file.c_str(), r.mb, r.contender.c_str(),
                            r.runs, r.seconds * 1e3, r.seconds / byContender[r.file][kEditFloor]);
            for (const auto& [file, t] : byContender) {
                // Both the plain and the --exact set are judged: against the floor on wide.ini
                // only, against crudini on each file where crudini ran.
                for (const std::string& contender : {kEditTool, kEditToolExact}) {
                    if (!t.count(contender)) continue;
                    const double tool = t.at(contender);
                    const std::string what = contender == kEditTool ? "dizevar set" : "dizevar set --exact";
                    if (file == "wide.ini")
                        addTarget(tool / t.at(kEditFloor) <= 3.0, what + " in " + file + ": " +
                                                                      Fmt("%.2f", tool / t.at(kEditFloor)) +
                                                                      "x the floor (at most 3x)");
                    if (t.count(kEditCrudini))
                        addTarget(t.at(kEditCrudini) / tool >= 10.0, what + " in " + file + ": " +
                                                                         Fmt("%.0f", t.at(kEditCrudini) / tool) +
                                                                         "x faster than crudini (at least 10x)");
                }
            }
#else
            // Without the tool built in, the edit part prints this note and adds no row, check or
            // target.
            std::printf("\n(The edit part needs the dizevar tool: configure with -DDIZEVAR_BUILD_CLI=ON.)\n");
#endif
        }

        // Reads by the tool: a file by its path against the same bytes on a pipe.
        if (wants("tool")) {
#ifdef DIZEVAR_TOOL
            const std::vector<TToolRow> reads = MeasureToolReads(files, DIZEVAR_TOOL, opt.reps, Check);
            std::printf("\n## dizevar get of the last entry, as a process of its own\n\n");
            std::printf("| file | MB | contender | runs | median ms | x FILE |\n|---|---:|---|---:|---:|---:|\n");
            std::map<std::string, std::map<std::string, double>> byContender;
            for (const TToolRow& r : reads) byContender[r.file][r.contender] = r.seconds;
            for (const TToolRow& r : reads)
                std::printf("| %s | %.1f | %s | %d | %.1f | %.2f |\n", r.file.c_str(), r.mb, r.contender.c_str(),
                            r.runs, r.seconds * 1e3, r.seconds / byContender[r.file][kGetFile]);
            for (const auto& [file, t] : byContender) {
                // Only wide.ini is judged: the pipe's time over the path's time, at most 1.5.
                if (file != "wide.ini" || !t.count(kGetPipe) || !t.count(kGetFile)) continue;
                const double ratio = t.at(kGetPipe) / t.at(kGetFile);
                addTarget(ratio <= 1.5, "dizevar get - of " + file + " on a pipe: " + Fmt("%.2f", ratio) +
                                            "x the time of the file by its path (at most 1.5x)");
            }
            const std::vector<TToolRow> small =
                MeasureSmallGets(opt.corpus, DIZEVAR_TOOL, opt.quick ? 20 : 40 * opt.reps, Check);
            std::printf("\n## A get on a small file (a git configuration of 20 lines), as a process of its own\n\n");
            std::printf("| contender | runs | median ms |\n|---|---:|---:|\n");
            for (const TToolRow& r : small)
                std::printf("| %s | %d | %.2f |\n", r.contender.c_str(), r.runs, r.seconds * 1e3);
            // Row 0 is the tool's get and row 1 the comparison; with any other row count no target
            // is set.
            if (small.size() == 2)
                addTarget(small[0].seconds <= small[1].seconds,
                          "dizevar get on a small file: " + Fmt("%.2f", small[0].seconds / small[1].seconds) +
                              "x the time of git config --get (at most 1x)");
#else
            // Without the tool built in, the tool part prints this note and adds no row, check or
            // target.
            std::printf("\n(The tool part needs the dizevar tool: configure with -DDIZEVAR_BUILD_CLI=ON.)\n");
#endif
        }

        // Targets print after every table; a NOT MET target leaves the exit code unchanged.
        std::printf("\n## Targets\n\n");
        for (const std::string& t : targets) std::printf("%s\n", t.c_str());
        (void)target;
    } catch (const std::exception& e) {
        // An exception from any part ends the whole run with 1, skipping the parts after it and
        // the target list.
        std::fprintf(stderr, "dizevar_bench: %s\n", e.what());
        return 1;
    }
    // Failed checks make the exit code 1 even when every target is met.
    if (gFailures) {
        std::printf("\n%d check(s) failed\n", gFailures);
        return 1;
    }
    std::printf("\nAll results checked.\n");
    return 0;
}
