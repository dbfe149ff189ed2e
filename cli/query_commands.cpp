// The commands that read a file and print what its document answers.
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/ini_document.h"
#include "dizevar/utf.h"
#include "input_file.h"
#include "json_writer.h"
#include "query.h"

namespace dizevar::cli {

namespace {

// What ends an item of a plain list: a line feed, or NUL with -z.
char ItemEnd(const TOptions& options) { return options.null ? '\0' : '\n'; }

void WriteItem(TOutput& out, std::string_view text, char end) {
    out.Append(text);
    out.Append(std::string_view(&end, 1));
}

// The values that get prints for the entry, without --default.
std::vector<std::string> ValuesOf(const TIniDocument& doc, const TRequest& request) {
    const std::string section = Utf16ToUtf8(request.args[1]);
    const std::string ident = Utf16ToUtf8(request.args[2]);
    if (request.options.all) return doc.GetAll(section, ident);
    std::optional<std::string> value = doc.Get(section, ident);
    std::vector<std::string> values;
    // Moved in, since a list in braces would copy it.
    if (value) values.push_back(std::move(*value));
    return values;
}

// The position that exists prints.
int64_t PositionOf(const TIniDocument& doc, const std::vector<std::u16string>& args) {
    const std::string section = Utf16ToUtf8(args[1]);
    return args.size() > 2 ? EntryPosition(doc, section, Utf16ToUtf8(args[2])) : SectionPosition(doc, section);
}

// After --exact found nothing: says on stderr when the common reading of the
// same bytes finds what `found` looks for, so that a user who forgot about
// blanks around "=" learns why.
template <class Found>
void HintCommonReading(const TIniDocument& doc, Found found) {
    if (doc.Reading() != TIniReading::Exact) return;
    if (found(TIniDocument::Parse(doc.Bytes(), TIniReading::Common)))
        ShowMessage("dizevar: nothing found in the exact reading, but the common reading (without --exact) finds it\n");
}

}  // namespace

// [
//   {"name": "a", "idents": [["k", "v"]]},
//   {"name": "b", "idents": []}
// ]
int RunDump(const TRequest& request, TOutput& out) {
    const TIniDocument doc = ReadDocument(request.args[0], request.options.reading);
    out.Append("[");
    bool first = true;
    for (const TIniSection& section : doc.Sections()) {
        out.Append(first ? "\n  {\"name\": " : ",\n  {\"name\": ");
        first = false;
        WriteJsonString(out, section.Name());
        out.Append(", \"idents\": [");
        bool firstEntry = true;
        for (const TIniEntry& entry : section.Entries()) {
            if (!firstEntry) out.Append(", ");
            firstEntry = false;
            WriteJsonEntry(out, entry.Ident(), entry.Value());
        }
        out.Append("]}");
    }
    out.Append(first ? "]\n" : "\n]\n");
    return kExitOk;
}

int RunSections(const TRequest& request, TOutput& out) {
    const TIniDocument doc = ReadDocument(request.args[0], request.options.reading);
    const char end = ItemEnd(request.options);
    for (const TIniSection& section : doc.Sections()) WriteItem(out, section.Name(), end);
    return kExitOk;
}

// Every ident of the last section of that name, repeated ones included.
int RunIdents(const TRequest& request, TOutput& out) {
    const TIniDocument doc = ReadDocument(request.args[0], request.options.reading);
    const std::optional<TIniSection> section = LastSection(doc, Utf16ToUtf8(request.args[1]));
    if (!section) return kExitNotFound;
    const char end = ItemEnd(request.options);
    for (const TIniEntry& entry : section->Entries()) WriteItem(out, entry.Ident(), end);
    return kExitOk;
}

// An entry with an empty value and a missing entry differ: the first prints
// an empty line. With --type every value printed, the default too, must be
// of that type; nothing is printed unless all are.
int RunGet(const TRequest& request, TOutput& out) {
    const TOptions& options = request.options;
    const TIniDocument doc = ReadDocument(request.args[0], options.reading, options.fallback.has_value());
    std::vector<std::string> values = ValuesOf(doc, request);
    std::string source;  // what the message calls the value
    if (values.empty()) {
        HintCommonReading(doc, [&](const TIniDocument& common) { return !ValuesOf(common, request).empty(); });
        if (!options.fallback) return kExitNotFound;
        values.push_back(Utf16ToUtf8(*options.fallback));
        source = "the VALUE of --default, ";
    } else {
        source =
            "the value of ident " + JsonQuoted(request.args[2]) + " in section " + JsonQuoted(request.args[1]) + ", ";
    }
    for (std::string& value : values)
        if (!ToNormalForm(value, options.type))
            throw ECliError(source + JsonQuoted(value) + ", is not " + std::string(TypeDescription(options.type)));
    for (const std::string& value : values) WriteItem(out, value, ItemEnd(options));
    return kExitOk;
}

int RunExists(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TIniDocument doc = ReadDocument(args[0], request.options.reading);
    const int64_t position = PositionOf(doc, args);
    if (position < 0) HintCommonReading(doc, [&](const TIniDocument& common) { return PositionOf(common, args) >= 0; });
    if (!request.options.quiet) out.Append(std::to_string(position) + '\n');
    return position < 0 ? kExitNotFound : kExitOk;
}

}  // namespace dizevar::cli
