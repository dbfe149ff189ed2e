// set: one value written into a file, which is then saved whole in the
// store's own layout.
#include <filesystem>
#include <string>
#include <system_error>

#include "cli_error.h"
#include "commands.h"
#include "dizevar/ini_rules.h"
#include "dizevar/text_reader.h"
#include "dizevar/zem_dizevar.h"

namespace dizevar::cli {

namespace {

const char* ArgumentName(TEntryText text) {
    switch (text) {
    case TEntryText::Section: return "SECTION";
    case TEntryText::Ident: return "IDENT";
    case TEntryText::Value: return "VALUE";
    }
    return "";
}

// Refuses texts that the saved file would give back as something else (the
// store's FindUnkeptText), so that a set which succeeds is always read back
// by get.
void CheckKeptByFile(std::u16string_view section, std::u16string_view ident,
                     std::u16string_view value) {
    const std::optional<TUnkeptText> unkept = FindUnkeptText(section, ident, value);
    if (!unkept) return;
    const std::string name = ArgumentName(unkept->text);
    switch (unkept->reason) {
    case TUnkeptReason::LineBreak:
        throw ECliError(name + " holds a line break, which an INI file cannot keep");
    case TUnkeptReason::Nul:
        throw ECliError(name + " holds a NUL character, which an INI file cannot keep");
    case TUnkeptReason::EqualsInIdent:
        throw ECliError("IDENT holds \"=\", which would end the ident when the file is read");
    case TUnkeptReason::ReadsAsHeader:
        throw ECliError("an IDENT that begins with \"[\" and a VALUE that ends with \"]\" would be read as a section header");
    }
}

// Only a file that is plainly not there starts an empty store; anything else
// (a folder, a file that cannot be read) goes to the load, which raises the
// error with its reason.
bool FileIsMissing(std::u16string_view file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(PathFromText(file), ec);
    return status.type() == std::filesystem::file_type::not_found && ec == std::errc::no_such_file_or_directory;
}

}  // namespace

int RunSet(const TRequest& request, TOutput& /*out*/) {
    const std::vector<std::u16string>& args = request.args;
    const std::u16string& file = args[0];
    CheckKeptByFile(args[1], args[2], args[3]);
    TZemDIZEvar store(nullptr);
    if (!FileIsMissing(file)) store.LoadINI(file);
    store.WriteString(args[1], args[2], args[3]);
    store.SaveINI(file);
    return kExitOk;
}

}  // namespace dizevar::cli
