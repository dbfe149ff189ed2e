#include "help_text.h"

#include <algorithm>

#include "command_table.h"

namespace dizevar::cli {

namespace {

constexpr size_t kLineWidth = 80;

// Appends "  NAME<pad>TEXT", TEXT wrapped at word ends so that no line is
// wider than kLineWidth; its further lines start in the column of its first.
void AppendItem(std::string& out, std::string_view name, size_t column, std::string_view text) {
    out += "  ";
    out += name;
    size_t used = 2 + name.size();
    if (used + 2 > column) {  // too long a name: the text starts on the next line
        out += '\n';
        used = 0;
    }
    out.append(column - used, ' ');
    used = column;
    bool first = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (!first && used + 1 + word.size() > kLineWidth) {
            out += '\n';
            out.append(column, ' ');
            used = column;
        } else if (!first) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        first = false;
    }
    out += '\n';
}

}  // namespace

std::string HelpText() {
    std::string text =
        "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]\n"
        "\n"
        "Reads and edits INI files from the shell.\n"
        "\n";

    size_t column = 0;
    for (const TCommandSpec& c : CommandTable()) column = std::max(column, 2 + c.name.size() + 1 + c.args.size() + 2);
    for (const TCommandSpec& c : CommandTable())
        AppendItem(text, std::string(c.name) + ' ' + std::string(c.args), column, c.help);
    AppendItem(text, "-h, --help", column, "this text");
    AppendItem(text, "--version", column, "the version");

    text +=
        "\n"
        "Arguments and output are UTF-8. Names are compared exactly, without case\n"
        "folding or trimming; where a name occurs more than once, the last one counts.\n"
        "A line of an INI file is a section header ([name]), an entry (ident=value; a\n"
        "line without \"=\" has an empty ident) or blank. There are no comments: a line\n"
        "such as \"; note\" is an entry.\n"
        "\n"
        "WARNING: set rewrites the whole FILE in this tool's own layout. Lines before\n"
        "the first section and blank lines are dropped, each section is followed by one\n"
        "empty line, a line without \"=\" is written as \"=line\", line ends become\n"
        "CR LF, and the text is saved as plain ASCII, or as UTF-8 with a byte-order mark\n"
        "when it holds other characters. Do not run it on a file whose layout or\n"
        "comments you want to keep. The old file stays whole if the save fails.\n"
        "\n"
        "Exit status: 0 done, 1 not found (get, exists), 2 error (message on stderr).\n";
    return text;
}

std::string_view VersionText() {
    return "dizevar " DIZEVAR_VERSION "\n";
}

}  // namespace dizevar::cli
