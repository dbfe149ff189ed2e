#include "diagnostics.h"

#include <cstdio>

namespace dizevar::cli {

void ShowMessage(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
}

}  // namespace dizevar::cli
