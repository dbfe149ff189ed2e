/*
 * Parses a FILE argument as a document, from standard input for "-" and otherwise from its path.
 */
#include "input_file.h"

#include "dizevar/text_reader.h"
#include "platform.h"

namespace dizevar::cli {

TIniDocument ReadDocument(std::u16string_view file, TIniReading reading, bool missingAsEmpty) {
    if (file == u"-") return TIniDocument::Parse(platform::ReadStandardInput(), reading);
    const std::filesystem::path path = PathFromText(file);
    return missingAsEmpty ? TIniDocument::Open(path, reading) : TIniDocument::Load(path, reading);
}

}  // namespace dizevar::cli
