/*
 * Checks shell variable names and writes NAME='VALUE' lines whose value the shell takes literally.
 */
#include "shell_format.h"

namespace dizevar::cli {

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool IsShellName(std::string_view name) {
    if (name.empty() || !IsNameStart(name[0])) return false;
    for (char c : name.substr(1))
        if (!IsNamePart(c)) return false;
    return true;
}

void AppendShellAssignment(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += "='";
    // Each pass copies the text up to the next quote, writes '\'' in its place and drops both; for
    // a'b the result is NAME='a'\''b'.
    for (size_t quote; (quote = value.find('\'')) != std::string_view::npos; value.remove_prefix(quote + 1)) {
        out += value.substr(0, quote);
        out += "'\\''";
    }
    out += value;
    out += "'\n";
}

}  // namespace dizevar::cli
