// The load as a user meets it: a whole `dizevar sections FILE` process
// against a whole floor process (one that reads the file and finds its line
// breaks), on fresh memory and right after another process used and freed
// a few hundred MB, with the huge-page hint honoured and with transparent
// huge pages refused to the process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "corpus.h"

namespace bench {

// One program in one state of the machine: every run's wall seconds, the
// part of them the kernel spent for it, its peak resident memory and the
// huge pages it was given at a fault (-1 where the system does not say).
struct TProcessRuns {
    std::vector<double> seconds;
    std::vector<double> systemSeconds;
    std::vector<double> rssBytes;
    std::vector<double> hugePages;
};

struct TProcessRow {
    std::string file;
    double mb = 0;
    bool utf16 = false;
    bool churned = false;  // each run right after the churn
    bool hint = true;      // false: the process may not have transparent huge pages
    TProcessRuns floor, tool;
};

struct TProcessOptions {
    std::string tool;                    // the dizevar program
    std::vector<std::string> floorArgs;  // the floor program and its arguments before the file
    int reps = 5;
    size_t churnBytes = size_t{300} << 20;
};

// Runs the floor and the tool on every large file (not the 1 MB one) in the
// four states, `reps` times each, in turns. `check(ok, what)` reports a
// failed run.
std::vector<TProcessRow> MeasureProcesses(const std::vector<TCorpusFile>& files, const TProcessOptions& options,
                                          const std::function<void(bool, const std::string&)>& check);

}  // namespace bench
