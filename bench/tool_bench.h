// The tool's reading as a user runs it: whole `dizevar get` processes, the
// file given by its path against the same bytes through a pipe on standard
// input, and against git config on a small file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corpus.h"

namespace bench {

struct TToolRow {
    std::string file;
    double mb = 0;
    std::string contender;
    double seconds = 0;  // median
    int runs = 0;
};

// Runs `tool get FILE SECTION IDENT` and `tool get - SECTION IDENT` with the
// file's bytes written into a pipe, `reps` times each, on the ASCII files of
// the "small" and "wide" shapes. Checks that both print the value;
// `check(ok, what)` reports each check.
std::vector<TToolRow> MeasureToolReads(const std::vector<TCorpusFile>& files, const std::string& tool, int reps,
                                       const std::function<void(bool, const std::string&)>& check);

// Runs `tool get FILE SECTION IDENT` and `git config -f FILE --get
// SECTION.IDENT` on a small file (a git configuration of 20 lines), `runs`
// times each, alternating. Checks that both print the value. A contender
// that cannot run (git missing) has no row.
std::vector<TToolRow> MeasureSmallGets(const std::filesystem::path& folder, const std::string& tool, int runs,
                                       const std::function<void(bool, const std::string&)>& check);

// The contenders' names, as in the rows.
inline const std::string kGetFile = "dizevar get FILE";
inline const std::string kGetPipe = "dizevar get - (a pipe)";
inline const std::string kGitGet = "git config -f FILE --get";

}  // namespace bench
