#include "process_bench.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace bench {

namespace {

struct TRun {
    double seconds = 0;
    double systemSeconds = 0;
    double rssBytes = 0;
    double hugePages = 0;
};

// Transparent huge pages the whole system has handed out at a fault so far
// (/proc/vmstat), or -1 where it does not say. While the benchmark runs
// one process at a time, the count across a run is that process's.
double HugePagesFaulted() {
    std::ifstream in("/proc/vmstat");
    std::string name;
    double count = 0;
    while (in >> name >> count)
        if (name == "thp_fault_alloc") return count;
    return -1;
}

double Seconds(const struct timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs argv to its end with its output thrown away; without `hint`, the
// process (and what it execs) is refused transparent huge pages, whatever
// it asks for. nullopt when it fails.
std::optional<TRun> RunProcess(const std::vector<std::string>& argv, bool hint) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double hugeBefore = HugePagesFaulted();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (!hint && ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const double hugeAfter = HugePagesFaulted();
    return TRun{seconds, Seconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) * 1024.0,
                hugeBefore < 0 || hugeAfter < 0 ? -1 : hugeAfter - hugeBefore};
}

// Another process takes `bytes`, writes every page of them and exits, as a
// busy machine's neighbours do: the memory it leaves is free again, but in
// small pieces the kernel may have to gather before it can hand out huge
// pages, and a virtual machine may give it back to its host, which must
// back each page again when a process next touches it.
void Churn(size_t bytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto* p = static_cast<volatile char*>(std::malloc(bytes));
        if (p)
            for (size_t i = 0; i < bytes; i += 4096) p[i] = static_cast<char>(i);
        std::free(const_cast<char*>(p));
        ::_exit(0);
    }
    if (pid > 0) ::waitpid(pid, nullptr, 0);
}

}  // namespace

std::vector<TProcessRow> MeasureProcesses(const std::vector<TCorpusFile>& files, const TProcessOptions& options,
                                          const std::function<void(bool, const std::string&)>& check) {
    std::vector<TProcessRow> rows;
    for (const TCorpusFile& f : files) {
        if (f.shape.name == "small") continue;
        for (bool churned : {false, true})
            for (bool hint : {true, false}) {
                TProcessRow row;
                row.file = f.path.filename().string();
                row.mb = static_cast<double>(f.bytes) / 1e6;
                row.utf16 = f.utf16;
                row.churned = churned;
                row.hint = hint;
                std::vector<std::string> floor = options.floorArgs;
                floor.push_back(f.path.string());
                std::vector<std::string> tool = {options.tool, "sections", f.path.string()};
                for (int rep = 0; rep < options.reps; ++rep) {
                    // In turns, so that a slow spell of the machine hits both,
                    // and each first in every other turn, so that neither
                    // always draws the memory the other has just left.
                    const std::pair<std::vector<std::string>*, TProcessRuns*> floorRun{&floor, &row.floor},
                        toolRun{&tool, &row.tool};
                    const bool floorFirst = rep % 2 == 0;
                    for (auto [argv, runs] : {floorFirst ? floorRun : toolRun, floorFirst ? toolRun : floorRun}) {
                        if (churned) Churn(options.churnBytes);
                        const std::optional<TRun> r = RunProcess(*argv, hint);
                        check(r.has_value(), (*argv)[0] + " on " + row.file + ": the process failed");
                        if (!r) continue;
                        runs->seconds.push_back(r->seconds);
                        runs->systemSeconds.push_back(r->systemSeconds);
                        runs->hugePages.push_back(r->hugePages);
                        runs->rssBytes.push_back(r->rssBytes);
                    }
                }
                rows.push_back(std::move(row));
            }
    }
    return rows;
}

}  // namespace bench
