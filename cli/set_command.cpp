// set: one value written into a file, which is then saved whole in the
// store's own layout.
#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "cli_error.h"
#include "commands.h"
#include "dizevar/text_reader.h"
#include "dizevar/zem_dizevar.h"

namespace dizevar::cli {

namespace {

bool HoldsLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Refuses texts that the saved file would give back as something else, so
// that a set which succeeds is always read back by get: a line break splits
// the line, an ident with "=" splits at it, and an entry line "[x=y]" would
// read as a section header.
void CheckKeptByFile(std::u16string_view section, std::u16string_view ident,
                     std::u16string_view value) {
    if (HoldsLineBreak(section)) throw ECliError("SECTION holds a line break, which an INI file cannot keep");
    if (HoldsLineBreak(ident)) throw ECliError("IDENT holds a line break, which an INI file cannot keep");
    if (HoldsLineBreak(value)) throw ECliError("VALUE holds a line break, which an INI file cannot keep");
    if (ident.find(u'=') != std::u16string_view::npos)
        throw ECliError("IDENT holds \"=\", which would end the ident when the file is read");
    if (!ident.empty() && ident.front() == u'[' && !value.empty() && value.back() == u']')
        throw ECliError("an IDENT that begins with \"[\" and a VALUE that ends with \"]\" would be read as a section header");
}

// Only a file that is plainly not there starts an empty store; anything else
// (a folder, a file that cannot be read) goes to the load, which raises the
// error with its reason.
bool FileIsMissing(std::u16string_view file) {
    struct stat st;
    return ::stat(PathFromText(file).c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

int RunSet(const std::vector<std::u16string>& args, TOutput& /*out*/) {
    const std::u16string& file = args[0];
    CheckKeptByFile(args[1], args[2], args[3]);
    TZemDIZEvar store(nullptr);
    if (!FileIsMissing(file)) store.LoadINI(file);
    store.WriteString(args[1], args[2], args[3]);
    store.SaveINI(file);
    return kExitOk;
}

}  // namespace dizevar::cli
