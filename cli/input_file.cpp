#include "input_file.h"

#include <string>

#include "cli_error.h"
#include "dizevar/errors.h"
#include "dizevar/text_reader.h"

namespace dizevar::cli {

TInputFile::TInputFile(std::u16string_view file) : fFile(file) {
    if (file == u"-") fCopy.emplace();
}

void TInputFile::Load(TZemDIZEvar& store, TIniReading reading) const {
    if (!fCopy) {
        ReadINI(store, fFile, reading);
        return;
    }
    try {
        ReadINI(store, fCopy->Path(), reading);
    } catch (const EFileError& e) {
        // The store names the temporary file; the user gave standard input.
        const std::string message = e.what();
        const size_t reason = message.rfind("\". ");
        throw ECliError("cannot read standard input" +
                        (reason == std::string::npos ? std::string() : ": " + message.substr(reason + 3)));
    }
}

void LoadInputFile(TZemDIZEvar& store, std::u16string_view file, TIniReading reading) {
    TInputFile(file).Load(store, reading);
}

}  // namespace dizevar::cli
