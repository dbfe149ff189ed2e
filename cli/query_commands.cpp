// The commands that read a file and print what the store answers.
#include <algorithm>
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "json_writer.h"

namespace dizevar::cli {

namespace {

// Writes a list joined by CR, as the store gives it, with one LF after each
// of its `count` items. No name or ident that a load makes holds a line
// break, so each CR is exactly one separator. A list of one empty item still
// prints its line; `count` tells it from an empty list.
void WriteLines(TOutput& out, std::u16string_view joined, int32_t count) {
    if (count == 0) return;
    std::string text = Utf16ToUtf8(joined);
    std::replace(text.begin(), text.end(), '\r', '\n');
    text += '\n';
    out.Append(text);
}

void WriteLine(TOutput& out, std::u16string_view text) {
    std::string line = Utf16ToUtf8(text);
    line += '\n';
    out.Append(line);
}

}  // namespace

// [
//   {"name": "a", "idents": [["k", "v"]]},
//   {"name": "b", "idents": []}
// ]
int RunDump(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    out.Append("[");
    for (int32_t i = 0; i < store.SectionCount(); ++i) {
        const TSection section = store.Section(i);
        out.Append(i == 0 ? "\n  {\"name\": " : ",\n  {\"name\": ");
        WriteJsonString(out, section.name);
        out.Append(", \"idents\": [");
        for (size_t j = 0; j < section.idents.size(); ++j) {
            if (j != 0) out.Append(", ");
            WriteJsonEntry(out, section.idents[j]);
        }
        out.Append("]}");
    }
    out.Append(store.SectionCount() == 0 ? "]\n" : "\n]\n");
    return kExitOk;
}

int RunSections(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    WriteLines(out, store.SectionsToString(), store.SectionCount());
    return kExitOk;
}

int RunIdents(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    WriteLines(out, store.IdentsToString(args[1]), store.IdentCount(args[1]));
    return kExitOk;
}

// An entry with an empty value and a missing entry read alike; IdentExists
// tells them apart.
int RunGet(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    if (store.IdentExists(args[1], args[2]) < 0) return kExitNotFound;
    WriteLine(out, store.ReadString(args[1], args[2]));
    return kExitOk;
}

int RunExists(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    const int32_t position =
        args.size() > 2 ? store.IdentExists(args[1], args[2]) : store.SectionExists(args[1]);
    out.Append(std::to_string(position) + '\n');
    return position < 0 ? kExitNotFound : kExitOk;
}

}  // namespace dizevar::cli
