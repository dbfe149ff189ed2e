#include "help_text.h"

namespace dizevar::cli {

std::string_view HelpText() {
    return
        "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]\n"
        "\n"
        "Reads and edits INI files from the shell.\n"
        "\n"
        "  dump FILE                     every section with its entries, as JSON\n"
        "  sections FILE                 the section names, one per line\n"
        "  idents FILE SECTION           the idents of a section, one per line\n"
        "  get FILE SECTION IDENT        the value of an entry; exit 1 when it is missing\n"
        "  exists FILE SECTION [IDENT]   the position of the section, or of the entry\n"
        "                                within it, counted from 0; -1 and exit 1 when absent\n"
        "  set FILE SECTION IDENT VALUE  sets the value, adding the section and the entry\n"
        "                                when missing, and saves FILE; a FILE that does not\n"
        "                                exist is created\n"
        "  -h, --help                    this text\n"
        "  --version                     the version\n"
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
}

std::string_view VersionText() {
    return "dizevar " DIZEVAR_VERSION "\n";
}

}  // namespace dizevar::cli
