// FILE of a reading command: a path, or "-" for standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dizevar/ini_reading.h"
#include "dizevar/zem_dizevar.h"
#include "platform.h"

namespace dizevar::cli {

// FILE, ready to be loaded once or more. For "-" the whole of standard
// input is read at once (whatever it is: a pipe, a file, a terminal) and
// kept in a private temporary file, so that its bytes are decoded exactly
// as a file's are; the temporary file goes with this object. Throws
// ECliError naming standard input when it cannot be read or kept.
class TInputFile {
public:
    explicit TInputFile(std::u16string_view file);

    // Loads FILE into `store` in `reading`. Throws ECliError naming standard
    // input, and EFileError for a FILE the store cannot open.
    void Load(TZemDIZEvar& store, TIniReading reading) const;

private:
    std::u16string fFile;
    std::optional<platform::TStandardInputCopy> fCopy;
};

// TInputFile(file).Load(store, reading).
void LoadInputFile(TZemDIZEvar& store, std::u16string_view file, TIniReading reading);

}  // namespace dizevar::cli
