// The lossless edit as a user runs it: one value set in a file by a whole
// `dizevar set` process, against the floor (the same file read, written to a
// new file beside it, flushed and renamed, in this process) and crudini.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corpus.h"

namespace bench {

struct TEditRow {
    std::string file;
    double mb = 0;
    std::string contender;
    double seconds = 0;  // median
    int runs = 0;
};

struct TEditOptions {
    std::filesystem::path folder;  // where the edited copies go
    std::string tool;              // the dizevar program
    int reps = 5;
    int crudiniRepsLarge = 1;  // crudini takes minutes on the 50 MB file
};

// Sets one value in the middle of each ASCII file of the "small" and "wide"
// shapes, `reps` times per contender, each time in a fresh copy. Checks that
// dizevar changed exactly that value's bytes and that crudini's file reads
// the value; `check(ok, what)` reports each check. A contender that cannot
// run (crudini missing) has no row.
std::vector<TEditRow> MeasureEdits(const std::vector<TCorpusFile>& files, const TEditOptions& options,
                                   const std::function<void(bool, const std::string&)>& check);

// The contenders' names, as in the rows.
inline const std::string kEditFloor = "floor (read, write beside, flush, rename)";
inline const std::string kEditTool = "dizevar set (common reading, a whole process)";
inline const std::string kEditToolExact = "dizevar set --exact (a whole process)";
inline const std::string kEditCrudini = "crudini --set";

}  // namespace bench
