#include "input_file.h"

#include <string>

#include "cli_error.h"
#include "dizevar/errors.h"
#include "platform.h"

namespace dizevar::cli {

namespace {

void LoadStandardInput(TZemDIZEvar& store) {
    const platform::TStandardInputCopy copy;
    try {
        store.LoadINI(copy.Path());
    } catch (const EFileError& e) {
        // The store names the temporary file; the user gave standard input.
        const std::string message = e.what();
        const size_t reason = message.rfind("\". ");
        throw ECliError("cannot read standard input" +
                        (reason == std::string::npos ? std::string() : ": " + message.substr(reason + 3)));
    }
}

}  // namespace

void LoadInputFile(TZemDIZEvar& store, std::u16string_view file) {
    if (file == u"-")
        LoadStandardInput(store);
    else
        store.LoadINI(file);
}

}  // namespace dizevar::cli
