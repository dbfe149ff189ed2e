// The tool on Windows: arguments are read as UTF-16 from the system, output
// leaves as UTF-8 bytes with LF line ends, byte for byte what the tool
// prints on Linux, so that scripts and pipes see the same. Only a console
// gets text, through WriteConsoleW, since it shows characters, not bytes.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "cli_error.h"
#include "platform.h"

namespace dizevar::cli::platform {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8, with a lone surrogate encoded like any other code point below
// U+10000 (ED A0 80 for U+D800), which UTF-8 proper forbids.
std::string ToExtendedUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The reverse of ToExtendedUtf8; nullopt for bytes it cannot have made.
std::optional<std::u16string> FromExtendedUtf8(std::string_view bytes) {
    std::u16string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            length = 1;
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            c = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            c = b & 0x07;
            least = 0x10000;
        } else
            return std::nullopt;
        if (bytes.size() - i < length) return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (t & 0x3F);
        }
        if (c < least || c > 0x10FFFF) return std::nullopt;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

// The system's text for `error`, in UTF-8, without its line break and its
// final period.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(text, text + n);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == u' ' || message.back() == u'\r' || message.back() == u'\n'))
        message.pop_back();
    if (!message.empty() && message.back() == u'.') message.pop_back();
    if (message.empty()) return "system error " + std::to_string(error);
    return ToExtendedUtf8(message);
}

// How many of the bytes form whole UTF-8 sequences: a sequence cut at the
// end waits for the rest.
size_t WholeSequences(std::string_view bytes) {
    const size_t n = bytes.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

std::string WriteToConsole(HANDLE console, std::string& pending, std::string_view bytes) {
    pending.append(bytes);
    const size_t whole = WholeSequences(pending);
    // A bounded piece at a time: older consoles refuse very long writes.
    constexpr int kPiece = 16384;
    size_t done = 0;
    while (done < whole) {
        int take = static_cast<int>(std::min<size_t>(whole - done, kPiece));
        take = static_cast<int>(WholeSequences(std::string_view(pending).substr(done, static_cast<size_t>(take))));
        if (take == 0) take = static_cast<int>(std::min<size_t>(whole - done, 4));  // a stray byte
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, pending.data() + done, take, nullptr, 0);
        std::wstring text(static_cast<size_t>(units), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pending.data() + done, take, text.data(), units);
        const wchar_t* p = text.data();
        DWORD left = static_cast<DWORD>(units);
        while (left > 0) {
            DWORD written = 0;
            if (!::WriteConsoleW(console, p, left, &written, nullptr)) return ErrorText(::GetLastError());
            p += written;
            left -= written;
        }
        done += static_cast<size_t>(take);
    }
    pending.erase(0, whole);
    return {};
}

std::string WriteBytes(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD take = static_cast<DWORD>(std::min<size_t>(bytes.size(), DWORD{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), take, &written, nullptr)) return ErrorText(::GetLastError());
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace

// The runtime's argv is in the ANSI code page, which cannot hold every
// character; the system's UTF-16 command line can.
std::vector<std::string> StartUp(int /*argc*/, char** /*argv*/) {
    // Nothing written through the C runtime may gain a CR before its LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(ToExtendedUtf8(std::u16string(wide[i], wide[i] + std::wcslen(wide[i]))));
    ::LocalFree(wide);
    return arguments;
}

std::optional<std::u16string> ArgumentText(std::string_view argument) { return FromExtendedUtf8(argument); }

std::string Write(TStream stream, std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(stream == TStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return {};  // no stream: nothing to see
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        static std::string pending[2];  // a sequence cut by the tool's own buffer
        return WriteToConsole(handle, pending[stream == TStream::Output ? 0 : 1], bytes);
    }
    return WriteBytes(handle, bytes);
}

// Windows tells no more beforehand than the store's error already says.
std::optional<TRefusal> NewFileRefused(std::u16string_view /*file*/) { return std::nullopt; }

// A pipe whose writer is done ends with ERROR_BROKEN_PIPE rather than a read
// of nothing.
std::string ReadStandardInput() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        throw ECliError("cannot read standard input: " + ErrorText(ERROR_INVALID_HANDLE));
    std::string bytes;
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 65536);
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - used, DWORD{1} << 30));
        if (!::ReadFile(in, bytes.data() + used, want, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer is done
            throw ECliError("cannot read standard input: " + ErrorText(error));
        }
        if (got == 0) break;
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace dizevar::cli::platform
