// The two ways of reading an INI file's lines.
#pragma once

namespace dizevar {

enum class TIniReading {
    // What configuration files need: names and values without the spaces
    // and tabs around them, ";" and "#" lines as comments, entries before
    // the first header in a section with the empty name.
    Common,
    // The store's own reading (TZemDIZEvar): every character of a line
    // counts, and lines before the first header belong to no section.
    Exact,
};

}  // namespace dizevar
