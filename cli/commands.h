// The tool's commands. Each loads FILE into a fresh store, does its one
// thing through the store, appends what it prints to `out` and returns the
// exit code. Store errors (EFileError) pass through to the caller.
#pragma once

#include <string>
#include <vector>

#include "output.h"

namespace dizevar::cli {

// What the command line gives a command.
struct TRequest {
    // FILE, then SECTION, IDENT and VALUE as far as the command takes them.
    std::vector<std::u16string> args;
};

// Runs one command; returns its exit code.
using TRunCommand = int (*)(const TRequest& request, TOutput& out);

// dump FILE: every section with its entries, as a JSON array.
int RunDump(const TRequest& request, TOutput& out);
// sections FILE: one name per line.
int RunSections(const TRequest& request, TOutput& out);
// idents FILE SECTION: one ident per line.
int RunIdents(const TRequest& request, TOutput& out);
// get FILE SECTION IDENT: the value, or exit 1 when the entry is missing.
int RunGet(const TRequest& request, TOutput& out);
// exists FILE SECTION [IDENT]: the position, -1 and exit 1 when absent.
int RunExists(const TRequest& request, TOutput& out);
// set FILE SECTION IDENT VALUE: writes the value and saves FILE.
int RunSet(const TRequest& request, TOutput& out);

}  // namespace dizevar::cli
