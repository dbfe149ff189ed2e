// The commands that read a file and print what the store answers.
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "json_writer.h"

namespace dizevar::cli {

namespace {

// Appends a list joined by CR, as the store gives it, with one LF after each
// of its `count` items. No name or ident that a load makes holds a line
// break, so each CR is exactly one separator. A list of one empty item still
// prints its line; `count` tells it from an empty list.
void AppendLines(std::string& out, std::u16string_view joined, int32_t count) {
    if (count == 0) return;
    const size_t from = out.size();
    AppendUtf8(out, joined);
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] == '\r') out[i] = '\n';
    out += '\n';
}

void AppendLine(std::string& out, std::u16string_view text) {
    AppendUtf8(out, text);
    out += '\n';
}

}  // namespace

// [
//   {"name": "a", "idents": [["k", "v"]]},
//   {"name": "b", "idents": []}
// ]
int RunDump(const std::vector<std::u16string>& args, TOutput& out) {
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    std::string& buf = out.Buffer();
    buf += '[';
    for (int32_t i = 0; i < store.SectionCount(); ++i) {
        const TSection section = store.Section(i);
        buf += i == 0 ? "\n  {\"name\": " : ",\n  {\"name\": ";
        AppendJsonString(buf, section.name);
        buf += ", \"idents\": [";
        for (size_t j = 0; j < section.idents.size(); ++j) {
            if (j != 0) buf += ", ";
            AppendJsonEntry(buf, section.idents[j]);
            out.FlushIfFull();
        }
        buf += "]}";
        out.FlushIfFull();
    }
    buf += store.SectionCount() == 0 ? "]\n" : "\n]\n";
    return kExitOk;
}

int RunSections(const std::vector<std::u16string>& args, TOutput& out) {
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    AppendLines(out.Buffer(), store.SectionsToString(), store.SectionCount());
    return kExitOk;
}

int RunIdents(const std::vector<std::u16string>& args, TOutput& out) {
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    AppendLines(out.Buffer(), store.IdentsToString(args[1]), store.IdentCount(args[1]));
    return kExitOk;
}

// An entry with an empty value and a missing entry read alike; IdentExists
// tells them apart.
int RunGet(const std::vector<std::u16string>& args, TOutput& out) {
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    if (store.IdentExists(args[1], args[2]) < 0) return kExitNotFound;
    AppendLine(out.Buffer(), store.ReadString(args[1], args[2]));
    return kExitOk;
}

int RunExists(const std::vector<std::u16string>& args, TOutput& out) {
    TZemDIZEvar store(nullptr);
    store.LoadINI(args[0]);
    const int32_t position =
        args.size() > 2 ? store.IdentExists(args[1], args[2]) : store.SectionExists(args[1]);
    out.Buffer() += std::to_string(position) + '\n';
    return position < 0 ? kExitNotFound : kExitOk;
}

}  // namespace dizevar::cli
