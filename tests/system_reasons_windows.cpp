/*
 * Asks Windows for the system message of an error code, in the user's language, and returns it as
 * UTF-8 without its trailing line break and final period. Tests can then match the store's
 * messages, which end with that text.
 */
#include <windows.h>

#include "system_reasons.h"

namespace dizevar::testing {

std::string SystemReason(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, n);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    if (!reason.empty() && reason.back() == L'.') reason.pop_back();
    // The first call, with no buffer, returns the number of bytes needed. The second call converts
    // into a string of exactly that size.
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

}  // namespace dizevar::testing
