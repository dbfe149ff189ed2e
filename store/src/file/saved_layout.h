// What LoadINI and SaveINI do, for the bytes of a file held in memory.
#pragma once

#include <optional>
#include <string_view>

#include "file/saved_bytes.h"

namespace dizevar::detail {

// The bytes SaveINI writes for the store that LoadINI makes of a file of
// `bytes`; nullopt when they hold no line (LoadINI would change nothing).
std::optional<TSavedBytes> SavedLayoutOf(std::string_view bytes);

}  // namespace dizevar::detail
