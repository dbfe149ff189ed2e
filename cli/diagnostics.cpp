#include "diagnostics.h"

#include "platform.h"

namespace dizevar::cli {

// Where even this write fails, there is nobody left to tell.
void ShowMessage(std::string_view message) { (void)platform::Write(platform::TStream::Error, message); }

}  // namespace dizevar::cli
