// Loading and saving on Windows: UTF-16 paths, the sharing a load and a save
// ask for, a read-only or hidden target, and messages that name the file as
// Windows does.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

// A handle on a file, opened with the given access and sharing, closed with
// the object.
class TOpenFile {
public:
    TOpenFile(const std::filesystem::path& path, DWORD access, DWORD share)
        : fHandle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)),
          fError(::GetLastError()) {}
    ~TOpenFile() {
        if (ok()) ::CloseHandle(fHandle);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    bool ok() const { return fHandle != INVALID_HANDLE_VALUE; }
    DWORD error() const { return fError; }

private:
    HANDLE fHandle;
    DWORD fError;
};

std::vector<std::wstring> Names(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    return names;
}

TEST(WindowsFiles, NonAsciiNamesRoundTrip) {
    ScratchDir dir;
    const std::filesystem::path folder = dir.path() / L"\u00dcn\u00efc\u00f6d\u00e9 \u76ee\u5f55";
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600.ini";
    TZemDIZEvar store(nullptr);
    store.WriteString(u"Stra\u00dfe", u"\u540d\u524d", u"v\u00e4rde \u2713");
    store.SaveINI(U16(file));
    EXPECT_EQ(Names(folder), std::vector<std::wstring>{file.filename().wstring()});
    EXPECT_EQ(ReadBytes(file),
              "\xEF\xBB\xBF[Stra\xC3\x9F"
              "e]\r\n\xE5\x90\x8D\xE5\x89\x8D=v\xC3\xA4rde \xE2\x9C\x93\r\n\r\n");

    TZemDIZEvar back(nullptr);
    back.LoadINI(U16(file));
    EXPECT_EQ(Dump(back), Dump(store));
    EXPECT_EQ(back.FilePath(), U16(file));
    back.WriteString(u"Stra\u00dfe", u"k", u"2");
    back.SaveINI(u"");  // the loaded file, by its UTF-16 name
    EXPECT_EQ(Names(folder), std::vector<std::wstring>{file.filename().wstring()});

    const std::filesystem::path missing = folder / L"\u0444\u0430\u0439\u043b.ini";
    try {
        back.LoadINI(U16(missing));
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + Utf8(missing) + "\". " + NoSuchFile());
    }
}

// The full path in Windows' own form, with backslashes, and the system's
// text for the reason without its final period and line break.
TEST(WindowsFiles, MessagesNameTheFullWindowsPath) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    TZemDIZEvar store(nullptr);
    std::string message;
    try {
        store.LoadINI(u"no-such-dir/./sub/../x.ini");
    } catch (const EFOpenError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot open file \"" + Utf8(cwd / "no-such-dir" / "x.ini") + "\". " + NoSuchFolder());
    EXPECT_EQ(message.find('/'), std::string::npos) << message;
    ASSERT_GE(Utf8(cwd).size(), 3u);
    EXPECT_EQ(Utf8(cwd).substr(1, 2), ":\\");

    // In English the reasons read as Windows (or Wine) words them.
    if (PRIMARYLANGID(::GetUserDefaultUILanguage()) != LANG_ENGLISH)
        GTEST_SKIP() << "the system speaks another language";
    const std::string reason = NoSuchFile();
    EXPECT_TRUE(reason == "The system cannot find the file specified" || reason == "File not found") << reason;
}

// A load lets others read the file but not write it, and a file that is
// open for writing cannot be loaded.
TEST(WindowsFiles, ALoadSharesTheFileForReadingOnly) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "[s]\r\nk=v\r\n");
    {
        TOpenFile reader(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.ok());
        TZemDIZEvar store(nullptr);
        EXPECT_NO_THROW(store.LoadINI(U16(file)));
        EXPECT_EQ(store.ReadString(u"s", u"k"), u"v");
    }
    {
        TOpenFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.ok());
        TZemDIZEvar store(nullptr);
        try {
            store.LoadINI(U16(file));
            ADD_FAILURE() << "a file open for writing was loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + Utf8(file) + "\". " + SystemReason(ERROR_SHARING_VIOLATION));
        }
    }
}

// While a load reads a large file, a second writer is refused. The load is
// short, so the writer keeps trying for as long as it runs, and the load is
// repeated until the writer has met it at least once.
TEST(WindowsFiles, ASecondWriterIsRefusedWhileALoadReads) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "big.ini";
    {
        std::string text = "[s]\r\n";
        for (int i = 0; i < 400000; ++i) text += "ident" + std::to_string(i) + "=a value of some length\r\n";
        WriteBytes(file, text);
    }
    int refused = 0;
    for (int round = 0; round < 500 && refused == 0; ++round) {
        std::atomic<bool> loading{true};
        std::thread load([&] {
            try {
                TZemDIZEvar store(nullptr);
                store.LoadINI(U16(file));
            } catch (const EFOpenError&) {
                // the writer held the file when the load began
            }
            loading = false;
        });
        while (loading) {
            TOpenFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            if (!writer.ok()) {
                EXPECT_EQ(writer.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
                ++refused;
            }
        }
        load.join();
    }
    EXPECT_GT(refused, 0) << "no writer met a load";
}

// A save does not replace a file that someone reads without sharing its
// deletion: once it has waited a while for the reader to close the file, it
// fails with the write error and leaves the file and the folder as they
// were.
TEST(WindowsFiles, ASaveLeavesAFileThatIsBeingReadWhole) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "old");
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    {
        TOpenFile reader(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.ok());
        EXPECT_THROW(store.SaveINI(U16(file)), EWriteError);
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::wstring>{L"f.ini"});
    store.SaveINI(U16(file));
    EXPECT_EQ(ReadBytes(file), "[s]\r\nk=v\r\n\r\n");
}

// A load shares the file for deletion, so an edit may replace it meanwhile:
// at once where the system renames over an open file, else (Wine, FAT) as
// soon as the load has closed it. The load here stays open until the test
// closes it.
TEST(WindowsFiles, AnEditReplacesAFileThatALoadHasOpen) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "; kept\r\n[s]\r\nk=old\r\n");
    std::future<TEditResult> edit;
    {
        TOpenFile load(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
        ASSERT_TRUE(load.ok());
        const TIniEdit set = TIniEdit::Set(u"s", u"k", u"new");
        edit = std::async(std::launch::async, [&, set] { return EditINI(U16(file), {&set, 1}); });
        edit.wait_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(edit.get().status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(file), "; kept\r\n[s]\r\nk=new\r\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::wstring>{L"f.ini"});
}

// A read-only file is not replaced: the create error, nothing written.
TEST(WindowsFiles, AReadOnlyTargetIsRefused) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "old");
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    try {
        store.SaveINI(U16(file));
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + Utf8(file) + "\". " + SystemReason(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::wstring>{L"f.ini"});
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The new file takes the old one's attributes (hidden, system, archive,
// not indexed, as far as the file system keeps them); a new file has none
// of them.
TEST(WindowsFiles, TheSaveKeepsTheTargetsAttributes) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "old");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), kept));
    const DWORD before = ::GetFileAttributesW(file.c_str()) & kept;
    ASSERT_NE(before & FILE_ATTRIBUTE_HIDDEN, 0u);
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    store.SaveINI(U16(file));
    EXPECT_EQ(ReadBytes(file), "[s]\r\nk=v\r\n\r\n");
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & kept, before);
    store.SaveINI(U16(dir / "new.ini"));
    EXPECT_EQ(::GetFileAttributesW((dir / "new.ini").c_str()) & kept, 0u);
    EXPECT_EQ(Names(dir.path()).size(), 2u);
}

}  // namespace
