/// \file
/// The two ways of reading the lines of an INI file.
#pragma once

namespace dizevar {

/// How the lines of a file make sections and entries. Both decode the file,
/// split its lines, cut it at a NUL and compare names as the store does
/// (exactly, the last of a name winning); they differ in what a line means.
enum class TIniReading {
    /// As configuration files are commonly read: each line without the
    /// spaces and tabs at its start and end; nothing left is a blank line, a
    /// first ";" or "#" a comment line; "[name]" a header (the name without
    /// blanks around it); any other line an entry whose ident and value are
    /// the texts before and after its first "=" without blanks around them,
    /// or the whole line with an empty value when it has no "=". Entries
    /// before the first header form a first section with the empty name.
    Common,
    /// The store's own reading, every character counting: "[" first and "]"
    /// last make a header, an empty line is blank, any other line an entry
    /// split at its first "=" (all value when it has none); lines before the
    /// first header belong to no section.
    Exact,
};

}  // namespace dizevar
