// What a rewrite in the store's own layout drops or changes of a file,
// counted, so that a user can be told before or after it happens.
#pragma once

#include <string_view>

#include "dizevar/ini_editor.h"

namespace dizevar::detail {

// The report of a rewrite of `before` into `after`, the bytes the store's
// layout gives it; all zero when they are the same.
TRewriteReport RewriteReportOf(std::string_view before, std::string_view after);

}  // namespace dizevar::detail
