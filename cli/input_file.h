// FILE of a reading command: a path, or "-" for standard input.
#pragma once

#include <string_view>

#include "dizevar/zem_dizevar.h"

namespace dizevar::cli {

// Loads FILE into `store`. For "-" the whole of standard input is read
// (whatever it is: a pipe, a file, a terminal) and loaded through a private
// temporary file, so that its bytes are decoded exactly as a file's are;
// the temporary file is gone again when this returns. Throws ECliError
// naming standard input when it cannot be read or kept, and EFileError for
// a FILE the store cannot open.
void LoadInputFile(TZemDIZEvar& store, std::u16string_view file);

}  // namespace dizevar::cli
