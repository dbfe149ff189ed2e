// Child processes with CreateProcessW: the standard streams go to files (or
// stdin comes through a pipe), the arguments are quoted the way the child
// splits them again.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <stdexcept>

#include "run_tool.h"
#include "test_support.h"

namespace dizevar::testing {

namespace {

// Quotes `arg` for a command line: backslashes are literal except before a
// quote, where each one is doubled and the quote escaped.
void AppendQuoted(std::wstring& line, std::u16string_view arg) {
    line += L'"';
    size_t backslashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') backslashes = 2 * backslashes + 1;
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += static_cast<wchar_t>(c);
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A handle the child inherits as one of its standard streams.
class TInheritedFile {
public:
    TInheritedFile(const std::filesystem::path& path, bool write) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        fHandle = ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fHandle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8(path));
    }
    ~TInheritedFile() { ::CloseHandle(fHandle); }
    TInheritedFile(const TInheritedFile&) = delete;
    TInheritedFile& operator=(const TInheritedFile&) = delete;
    HANDLE get() const { return fHandle; }

private:
    HANDLE fHandle;
};

// The environment block with `changes` ("NAME=value") put in; names are
// compared without case, as Windows does.
std::wstring Environment(const std::vector<std::u16string>& changes) {
    auto nameOf = [](std::wstring_view entry) {
        std::wstring name(entry.substr(0, entry.find(L'=', 1) + 1));
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
        return name;
    };
    std::vector<std::wstring> entries;
    wchar_t* block = ::GetEnvironmentStringsW();
    for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1) entries.emplace_back(e);
    ::FreeEnvironmentStringsW(block);
    for (const std::u16string& change : changes) {
        const std::wstring entry(change.begin(), change.end());
        std::erase_if(entries, [&](const std::wstring& old) { return nameOf(old) == nameOf(entry); });
        entries.push_back(entry);
    }
    std::wstring out;
    for (const std::wstring& e : entries) out += e + L'\0';
    return out + L'\0';
}

}  // namespace

ToolRun RunProgramUtf16(const std::filesystem::path& program, const std::vector<std::u16string>& args,
                        const RunSetup& setup) {
    ScratchDir capture;
    const std::filesystem::path outPath = setup.outputFile.empty() ? capture / "stdout" : setup.outputFile;
    const std::filesystem::path errPath = capture / "stderr";
    ToolRun run;
    {
        // stdin: a pipe fed from here, a file, or nothing at all.
        HANDLE pipeRead = nullptr, pipeWrite = nullptr;
        std::optional<TInheritedFile> inFile;
        if (setup.inputBytes) {
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            if (!::CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
            ::SetHandleInformation(pipeWrite, HANDLE_FLAG_INHERIT, 0);
        } else if (!setup.closedInput) {
            inFile.emplace(setup.input.empty() ? std::filesystem::path(L"NUL") : setup.input, false);
        }
        TInheritedFile out(outPath, true);
        TInheritedFile err(errPath, true);

        std::wstring line;
        AppendQuoted(line, U16(program));
        for (const std::u16string& a : args) {
            line += L' ';
            AppendQuoted(line, a);
        }
        std::vector<std::u16string> changes;
        for (const std::string& change : setup.environment) changes.push_back(*Utf8ToUtf16(change));
        std::wstring environment = Environment(changes);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = setup.inputBytes ? pipeRead : inFile ? inFile->get() : nullptr;
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process{};
        BOOL started = FALSE;
        DWORD startError = 0;
        // Wine now and then fails a start with ERROR_INTERNAL_ERROR while
        // other tests start processes beside it; the same start then works.
        // Any other failure, or this one three times, is the test's.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::wstring commandLine = line;  // CreateProcessW may write to it
            started =
                ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, environment.data(), setup.cwd.c_str(), &startup, &process);
            startError = ::GetLastError();
            if (started || startError != ERROR_INTERNAL_ERROR) break;
            ::Sleep(100);
        }
        if (pipeRead) ::CloseHandle(pipeRead);
        if (pipeWrite) {
            // A child that stops reading early only shortens the write.
            const std::string& bytes = *setup.inputBytes;
            for (size_t done = 0; started && done < bytes.size();) {
                const DWORD take = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, size_t{1} << 20));
                DWORD written = 0;
                if (!::WriteFile(pipeWrite, bytes.data() + done, take, &written, nullptr)) break;
                done += written;
            }
            ::CloseHandle(pipeWrite);
        }
        if (!started)
            throw std::runtime_error("cannot start " + Utf8(program) + ": error " + std::to_string(startError));
        ::CloseHandle(process.hThread);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hProcess);
        run.exitCode = static_cast<int>(code);
    }
    if (setup.outputFile.empty()) run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args, const RunSetup& setup) {
    std::vector<std::u16string> wide;
    for (const std::string& a : args) {
        std::optional<std::u16string> text = Utf8ToUtf16(a);
        if (!text) throw std::invalid_argument("an argument that is not UTF-8 cannot reach a Windows program");
        wide.push_back(std::move(*text));
    }
    return RunProgramUtf16(program, wide, setup);
}

// The tests are built beside the tool.
std::filesystem::path ToolProgram() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return std::filesystem::path(self).parent_path() / DIZEVAR_TOOL_NAME;
}

// The tool makes a relative path absolute against the folder it was
// started in, as it was given.
std::filesystem::path AsToolSeesIt(const std::filesystem::path& dir) { return dir; }

}  // namespace dizevar::testing
