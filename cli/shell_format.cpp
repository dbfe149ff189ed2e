#include "shell_format.h"

#include "dizevar/utf.h"

namespace dizevar::cli {

namespace {

bool IsNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool IsNamePart(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9'); }

}  // namespace

bool IsShellName(std::u16string_view ident) {
    if (ident.empty() || !IsNameStart(ident[0])) return false;
    for (char16_t c : ident.substr(1))
        if (!IsNamePart(c)) return false;
    return true;
}

void AppendShellAssignment(std::string& out, std::u16string_view ident, std::u16string_view value) {
    out += Utf16ToUtf8(ident);
    out += "='";
    for (size_t quote; (quote = value.find(u'\'')) != std::u16string_view::npos; value.remove_prefix(quote + 1)) {
        out += Utf16ToUtf8(value.substr(0, quote));
        out += "'\\''";
    }
    out += Utf16ToUtf8(value);
    out += "'\n";
}

}  // namespace dizevar::cli
