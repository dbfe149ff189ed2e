// The commands that read a file and print what the store answers.
#include <algorithm>
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "input_file.h"
#include "json_writer.h"

namespace dizevar::cli {

namespace {

// What ends an item of a plain list: a line feed, or NUL with -z.
char ItemEnd(const TOptions& options) { return options.null ? '\0' : '\n'; }

// Writes a list joined by CR, as the store gives it, with `end` after each
// of its `count` items. No name or ident that a load makes holds a line
// break, so each CR is exactly one separator. A list of one empty item still
// prints its line; `count` tells it from an empty list.
void WriteItems(TOutput& out, std::u16string_view joined, int32_t count, char end) {
    if (count == 0) return;
    std::string text = Utf16ToUtf8(joined);
    std::replace(text.begin(), text.end(), '\r', end);
    text += end;
    out.Append(text);
}

void WriteItem(TOutput& out, std::u16string_view text, char end) {
    std::string item = Utf16ToUtf8(text);
    item += end;
    out.Append(item);
}

// The values of every entry `ident` of the last section named `section`, in
// file order.
std::vector<std::u16string> AllValues(const TZemDIZEvar& store, std::u16string_view section,
                                      std::u16string_view ident) {
    std::vector<std::u16string> values;
    const int32_t position = store.SectionExists(section);
    if (position < 0) return values;
    for (TIdentPair& entry : store.Section(position).idents)
        if (entry[0] == ident) values.push_back(std::move(entry[1]));
    return values;
}

// The values that get prints for the entry, without --default.
std::vector<std::u16string> ValuesOf(const TZemDIZEvar& store, const TRequest& request) {
    const std::u16string& section = request.args[1];
    const std::u16string& ident = request.args[2];
    if (request.options.all) return AllValues(store, section, ident);
    if (store.IdentExists(section, ident) < 0) return {};
    return {store.ReadString(section, ident)};
}

// The position that exists prints.
int32_t PositionOf(const TZemDIZEvar& store, const std::vector<std::u16string>& args) {
    return args.size() > 2 ? store.IdentExists(args[1], args[2]) : store.SectionExists(args[1]);
}

// After --exact found nothing: says on stderr when the common reading of the
// same input finds what `found` looks for, so that a user who forgot about
// blanks around "=" learns why.
template <class Found>
void HintCommonReading(const TInputFile& input, const TOptions& options, Found found) {
    if (options.reading != TIniReading::Exact) return;
    TZemDIZEvar common(nullptr);
    input.Load(common, TIniReading::Common);
    if (found(common))
        ShowMessage("dizevar: nothing found in the exact reading, but the common reading (without --exact) finds it\n");
}

}  // namespace

// [
//   {"name": "a", "idents": [["k", "v"]]},
//   {"name": "b", "idents": []}
// ]
int RunDump(const TRequest& request, TOutput& out) {
    TZemDIZEvar store(nullptr);
    LoadInputFile(store, request.args[0], request.options.reading);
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
    TZemDIZEvar store(nullptr);
    LoadInputFile(store, request.args[0], request.options.reading);
    WriteItems(out, store.SectionsToString(), store.SectionCount(), ItemEnd(request.options));
    return kExitOk;
}

int RunIdents(const TRequest& request, TOutput& out) {
    const std::u16string& section = request.args[1];
    TZemDIZEvar store(nullptr);
    LoadInputFile(store, request.args[0], request.options.reading);
    if (store.SectionExists(section) < 0) return kExitNotFound;
    WriteItems(out, store.IdentsToString(section), store.IdentCount(section), ItemEnd(request.options));
    return kExitOk;
}

// An entry with an empty value and a missing entry read alike; IdentExists
// tells them apart.
int RunGet(const TRequest& request, TOutput& out) {
    const TOptions& options = request.options;
    const TInputFile input(request.args[0]);
    TZemDIZEvar store(nullptr);
    input.Load(store, options.reading);
    std::vector<std::u16string> values = ValuesOf(store, request);
    if (values.empty()) {
        HintCommonReading(input, options,
                          [&](const TZemDIZEvar& common) { return !ValuesOf(common, request).empty(); });
        if (!options.fallback) return kExitNotFound;
        values.push_back(*options.fallback);
    }
    for (const std::u16string& value : values) WriteItem(out, value, ItemEnd(options));
    return kExitOk;
}

int RunExists(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TInputFile input(args[0]);
    TZemDIZEvar store(nullptr);
    input.Load(store, request.options.reading);
    const int32_t position = PositionOf(store, args);
    if (position < 0)
        HintCommonReading(input, request.options,
                          [&](const TZemDIZEvar& common) { return PositionOf(common, args) >= 0; });
    out.Append(std::to_string(position) + '\n');
    return position < 0 ? kExitNotFound : kExitOk;
}

}  // namespace dizevar::cli
