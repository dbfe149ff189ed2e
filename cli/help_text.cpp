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

// "(sections, idents, list, get)": the commands that take `option`.
// "(every command)" when all take it.
std::string TakenBy(const TOptionSpec& option) {
    std::string names;
    size_t count = 0;
    for (const TCommandSpec& c : CommandTable()) {
        if (!(c.options & option.option)) continue;
        names += names.empty() ? "(" : ", ";
        names += c.name;
        ++count;
    }
    if (count == CommandTable().size()) return "(every command)";
    return names.empty() ? names : names + ")";
}

}  // namespace

std::string HelpText() {
    std::string text =
        "usage: dizevar COMMAND [OPTION...] FILE [SECTION [IDENT [VALUE]]]\n"
        "\n"
        "Reads and edits INI files from the shell.\n"
        "\n"
        "Commands:\n";

    size_t column = 0;
    for (const TCommandSpec& c : CommandTable()) column = std::max(column, 2 + c.name.size() + 1 + c.args.size() + 2);
    for (const TCommandSpec& c : CommandTable())
        AppendItem(text, std::string(c.name) + ' ' + std::string(c.args), column, c.help);

    text +=
        "\n"
        "Options (before or after the arguments; \"--\" ends them, so that an argument\n"
        "beginning with \"-\" can follow):\n";
    for (const TOptionSpec& o : OptionTable())
        AppendItem(text, OptionName(o), column, std::string(o.help) + ' ' + TakenBy(o));
    AppendItem(text, "-h, --help", column, "this text");
    AppendItem(text, "--version", column, "the version");

    text +=
        "\n"
        "FILE \"-\" is standard input, for every command that only reads (./- is a\n"
        "file named \"-\"). It is read to its end and decoded as a file is.\n"
        "\n"
        "Arguments and output are UTF-8. A file is read as UTF-8 or UTF-16 by its\n"
        "byte-order mark; without one, as UTF-8 when it is well-formed, else as\n"
        "Windows-1252. Names are compared exactly, without case folding; where a name\n"
        "occurs more than once, the last one counts.\n"
        "\n"
        "Every command reads FILE in the common reading, as configuration files are\n"
        "usually read: each line without the spaces and tabs at its start and end; a\n"
        "line with nothing left is blank, one beginning with \";\" or \"#\" a comment;\n"
        "[name] is a section header; any other line is an entry whose ident and value\n"
        "are the texts before and after its first \"=\", without blanks around them\n"
        "(a line without \"=\" is an ident with an empty value). Entries before the\n"
        "first header make a section with the empty name (\"\"). So in a php.ini with\n"
        "the line \"memory_limit = 128M\" under [PHP], get php.ini PHP memory_limit\n"
        "prints 128M, and set ... 256M makes that line \"memory_limit = 256M\".\n"
        "\n"
        "--exact reads FILE as the library's store (TZemDIZEvar) does, every character\n"
        "counting: that line is the ident \"memory_limit \" with the value \" 128M\", a\n"
        "line such as \"; note\" is an entry with an empty ident, and lines before the\n"
        "first header belong to no section. When get or exists finds nothing with\n"
        "--exact but would without it, a line on stderr says so.\n"
        "\n"
        "set, del and edit change FILE in its own text: every line they do not set,\n"
        "add or delete stays byte for byte, with its line end, and so do blank lines,\n"
        "comment lines, the byte-order mark (or its absence) and the encoding. A new\n"
        "entry goes after the last entry of its section, indented and spaced around\n"
        "\"=\" as the entry before it; one in the section \"\" goes before the first\n"
        "header. A text that the file would read back as something else is refused\n"
        "(in the common reading, one with a space or tab at its start or end, an ident\n"
        "beginning with \";\" or \"#\"; in both, a line break or an ident with \"=\"), and\n"
        "so is one the file's encoding cannot hold, and a file whose bytes give no\n"
        "line (not UTF-8 after a UTF-8 mark). FILE is locked from the read to the\n"
        "write, so that edits from several processes lose no update, and replaced\n"
        "safely (a new file beside it, flushed, renamed), so that a reader sees the\n"
        "old file or the new one, whole. An edit that changes nothing does not write\n"
        "FILE. Only rewrite writes the store's own\n"
        "layout.\n"
        "\n"
        "Exit status:\n"
        "  0  done, found\n"
        "  1  not found: get (without --default), exists, idents and list of a missing\n"
        "     SECTION; list --format=sh also when it skipped an ident; del, edit, and\n"
        "     set with --existing when they find nothing to change (stderr says what),\n"
        "     set and edit when an entry does not hold the value of --expect (FILE is\n"
        "     not written)\n"
        "  2  error: a wrong command line, a file that cannot be read or written\n"
        "     (the message is on stderr)\n"
        "\n"
        "See dizevar(1) for more and for examples.\n";
    return text;
}

std::string_view VersionText() { return "dizevar " DIZEVAR_VERSION "\n"; }

}  // namespace dizevar::cli
