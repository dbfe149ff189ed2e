// The tool's commands. Each loads FILE into a fresh store, does its one
// thing through the store, appends what it prints to `out` and returns the
// exit code. Store errors (EFileError) pass through to the caller.
#pragma once

#include <string>
#include <vector>

#include "output.h"

namespace dizevar::cli {

// dump FILE: every section with its entries, as a JSON array.
int RunDump(const std::vector<std::u16string>& args, TOutput& out);
// sections FILE: one name per line.
int RunSections(const std::vector<std::u16string>& args, TOutput& out);
// idents FILE SECTION: one ident per line.
int RunIdents(const std::vector<std::u16string>& args, TOutput& out);
// get FILE SECTION IDENT: the value, or exit 1 when the entry is missing.
int RunGet(const std::vector<std::u16string>& args, TOutput& out);
// exists FILE SECTION [IDENT]: the position, -1 and exit 1 when absent.
int RunExists(const std::vector<std::u16string>& args, TOutput& out);
// set FILE SECTION IDENT VALUE: writes the value and saves FILE.
int RunSet(const std::vector<std::u16string>& args, TOutput& out);

}  // namespace dizevar::cli
