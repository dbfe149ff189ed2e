// Texts between the window (QString) and the store (std::u16string): both
// are UTF-16 code units, so they pass unchanged, lone surrogates included.
#pragma once

#include <string>
#include <string_view>

#include <QString>

inline std::u16string ToText(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
