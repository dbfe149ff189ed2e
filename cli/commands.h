// The tool's commands. Each reads FILE as a document, or edits it through
// the editor, does its one thing, appends what it prints to `out` and
// returns the exit code. Store errors (EFileError, EEditError) pass through
// to the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dizevar/ini_editor.h"
#include "dizevar/ini_reading.h"
#include "output.h"
#include "typed_value.h"

namespace dizevar::cli {

// How list prints its entries.
enum class TFormat { Lines, Shell, Json };

// The options of the command line, as the option table sets them.
struct TOptions {
    bool null = false;                          // -z: items end with NUL
    bool all = false;                           // --all: every value of IDENT
    std::optional<std::u16string> fallback;     // --default: printed when the entry is missing
    TFormat format = TFormat::Lines;            // --format
    std::optional<std::string> prefix;          // --prefix: --format=sh names each variable PREFIX+IDENT
    TValueType type = TValueType::Text;         // --type: get prints the value in its normal form
    bool existing = false;                      // --existing: a set changes only what exists
    std::vector<TIniEdit> edits;                // --set, --del, --del-section, in their order
    TIniReading reading = TIniReading::Common;  // --exact: the store's own reading
    bool dryRun = false;                        // -n: print the change as a diff, write nothing
    bool quiet = false;                         // -q: exists prints no position
    // --expect given before any --set: set's expected value (edit refuses it there)
    std::optional<std::u16string> expected;
};

// What the command line gives a command.
struct TRequest {
    // FILE, then SECTION, IDENT and VALUE as far as the command takes them.
    // A FILE "-" stands for standard input (see input_file.h).
    std::vector<std::u16string> args;
    TOptions options;
};

// Runs one command; returns its exit code.
using TRunCommand = int (*)(const TRequest& request, TOutput& out);

// dump FILE: every section with its entries, as a JSON array.
int RunDump(const TRequest& request, TOutput& out);
// sections FILE: one name per line.
int RunSections(const TRequest& request, TOutput& out);
// idents FILE SECTION: one ident per line.
int RunIdents(const TRequest& request, TOutput& out);
// list FILE [SECTION]: every entry, one per line, or IDENT='VALUE' lines.
int RunList(const TRequest& request, TOutput& out);
// get FILE SECTION IDENT: the value (every value with --all), or exit 1
// when the entry is missing and no default is given.
int RunGet(const TRequest& request, TOutput& out);
// exists FILE SECTION [IDENT]: the position, -1 and exit 1 when absent.
int RunExists(const TRequest& request, TOutput& out);
// set FILE SECTION IDENT VALUE: sets the value in FILE's own text.
int RunSet(const TRequest& request, TOutput& out);
// del FILE SECTION [IDENT]: deletes the entry, or every section of the name.
int RunDel(const TRequest& request, TOutput& out);
// edit FILE: the --set, --del and --del-section options in order, in one write.
int RunEdit(const TRequest& request, TOutput& out);
// merge FILE PATCH: every section and entry of PATCH set in FILE, in one write.
int RunMerge(const TRequest& request, TOutput& out);
// diff FILE1 FILE2: what a reader sees differently in the two; exit 1 when
// anything differs.
int RunDiff(const TRequest& request, TOutput& out);
// rewrite FILE: FILE in the store's own layout, as SaveINI writes it.
int RunRewrite(const TRequest& request, TOutput& out);

}  // namespace dizevar::cli
