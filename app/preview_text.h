// The text the memo shows for a file.
#pragma once

#include <string_view>

#include <QString>

// The whole file at `path`, read and decoded as the store's load reads it,
// each line break (CR LF, CR or LF) shown as one line break. Throws
// dizevar::EFOpenError when the file cannot be opened or read.
QString PreviewText(std::u16string_view path);
