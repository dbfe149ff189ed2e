#include "help_text.h"

#include <algorithm>

#include "arguments.h"
#include "command_table.h"
#include "option_table.h"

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

// "sections, idents, list, get: ": the commands that take `option`; nothing
// when every command takes it.
std::string TakenBy(const TOptionSpec& option) {
    std::string names;
    size_t count = 0;
    for (const TCommandSpec& c : CommandTable()) {
        if (!(c.options & option.option)) continue;
        names += names.empty() ? "" : ", ";
        names += c.name;
        ++count;
    }
    if (count == CommandTable().size() || names.empty()) return {};
    return names + ": ";
}

}  // namespace

std::string HelpText() {
    std::string text =
        "usage: dizevar COMMAND [OPTION...] FILE [SECTION [IDENT [VALUE]]]\n"
        "\n"
        "Commands:\n";

    size_t column = 0;
    for (const TCommandSpec& c : CommandTable()) column = std::max(column, 2 + c.name.size() + 1 + c.args.size() + 2);
    for (const TCommandSpec& c : CommandTable())
        AppendItem(text, std::string(c.name) + ' ' + std::string(c.args), column, c.help);

    text += "\nOptions (anywhere after the command; \"--\" ends them):\n";
    for (const TOptionSpec& o : OptionTable())
        AppendItem(text, OptionName(o), column, TakenBy(o) + std::string(o.help));
    AppendItem(text, "-h, --help", column, "this text");
    AppendItem(text, "--version", column, "the version");

    text +=
        "\n"
        "FILE \"-\" is standard input; an edit of it prints the edited text. FILE is\n"
        "read in the common reading (see dizevar(1)) unless --exact is given.\n"
        "Exit status: 0 done or found; 1 not found or nothing to change; 2 an error.\n"
        "See dizevar(1) for the file format, editing, and examples.\n";
    return text;
}

std::string_view VersionText() { return "dizevar " DIZEVAR_VERSION "\n"; }

}  // namespace dizevar::cli
