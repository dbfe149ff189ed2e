/// \file
/// What an INI file can keep: the texts that a saved file would read back as
/// something else, so that a program can refuse them before it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dizevar/export.h"
#include "dizevar/ini_reading.h"

namespace dizevar {

/// Which text of an entry a file cannot keep.
enum class TEntryText { Section, Ident, Value };

/// Why a file cannot keep it.
enum class TUnkeptReason {
    LineBreak,       ///< a CR or LF would end the line there
    Nul,             ///< a NUL would end the file's text there
    EqualsInIdent,   ///< the ident would end at its first "="
    ReadsAsHeader,   ///< an ident beginning with "[" and a value ending with "]" make a header line
    BlankAtEdge,     ///< common reading: a space or tab at the start or end would be dropped
    ReadsAsComment,  ///< common reading: an ident beginning with ";" or "#" makes a comment line
};

/// A text that a file cannot keep, and why.
struct TUnkeptText {
    TEntryText text;       ///< for ReadsAsHeader: the ident (the value ends the header)
    TUnkeptReason reason;  ///< why the file cannot keep it

    friend bool operator==(const TUnkeptText&, const TUnkeptText&) = default;
};

/// The first problem, in the order section, ident, value, of the entry
/// `Ident`=`Value` in the section `Section` written to a file and read back
/// in `Reading`; nullopt when the file gives all three back unchanged. Pass
/// empty texts for those that an operation does not write (a section alone:
/// empty ident and value).
DIZEVAR_API std::optional<TUnkeptText> FindUnkeptText(std::u16string_view Section, std::u16string_view Ident,
                                                      std::u16string_view Value,
                                                      TIniReading Reading = TIniReading::Exact);

/// Why a file cannot keep `Unkept`, as a sentence that names the texts as
/// given: `SectionName`, `IdentName` and `ValueName` ("SECTION" or "the
/// section name", say). The editor's refusals and the tool's use it.
DIZEVAR_API std::string UnkeptTextMessage(const TUnkeptText& Unkept, std::string_view SectionName,
                                          std::string_view IdentName, std::string_view ValueName);

}  // namespace dizevar
