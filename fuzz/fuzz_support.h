// What the fuzz targets share: a check that stops the run with a readable
// reason, a scratch folder for the files a load reads and a save writes, and
// the comparison of a store with its plain model, query by query.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "reference_store.h"

namespace fuzzing {

using dizevar::TSection;
using dizevar::TZemDIZEvar;

// The steps taken so far in this input, shown when a check fails.
inline std::string& Trail() {
    static std::string trail;
    return trail;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\n%s\nsteps:\n%s\n", file, line, what, detail.c_str(),
                 Trail().c_str());
    std::abort();
}

#define FUZZ_CHECK(cond, detail)                                           \
    do {                                                                   \
        if (!(cond)) ::fuzzing::Fail(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)

// A text as printable ASCII: code units outside 0x20..0x7E as \uXXXX.
inline std::string Show(std::u16string_view text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out + "\"";
}

inline std::string Show(const TSection& s) {
    std::string out = "[" + Show(s.name) + "]";
    for (const auto& e : s.idents) out += " " + Show(e[0]) + "=" + Show(e[1]);
    return out;
}

inline std::string Show(const std::vector<TSection>& sections) {
    std::string out;
    for (const TSection& s : sections) out += Show(s) + "\n";
    return out;
}

// A folder of this process for scratch files, on a memory file system
// where there is one (a save flushes to the disk on every call). libFuzzer
// ends a run with _Exit, so no destructor removes it: the folder is named
// after the process, and folders of processes that have ended are removed
// when the next run starts.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefix = "dizevar-fuzz-";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
        }
        const fs::path mine = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(mine, ec);
        if (::mkdir(mine.c_str(), 0700) != 0) std::abort();
        return mine;
    }();
    return folder;
}

inline std::u16string PathText(const std::filesystem::path& p) { return *dizevar::Utf8ToUtf16(p.string()); }

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Section(index) outside the store must throw std::out_of_range and nothing else.
inline void ExpectOutOfRange(const TZemDIZEvar& store, int32_t index) {
    try {
        (void)store.Section(index);
    } catch (const std::out_of_range&) {
        return;
    }
    Fail(__FILE__, __LINE__, "Section(index) outside the store throws std::out_of_range",
         "index " + std::to_string(index));
}

// Every query of the store against the model: the counts and name lists,
// each section by position, and for every section name (and every extra
// name) its position, entry count and idents, and for every ident of every
// section of that name (and every extra ident) its position and value.
inline void ExpectSameStore(const TZemDIZEvar& store, const ref::Store& model,
                            const std::vector<std::u16string>& extraNames = {},
                            const std::vector<std::u16string>& extraIdents = {}) {
    FUZZ_CHECK(store.SectionCount() == model.SectionCount(),
               std::to_string(store.SectionCount()) + " sections, expected " + std::to_string(model.SectionCount()) +
                   "\nexpected:\n" + Show(model.sections));
    for (int32_t i = 0; i < model.SectionCount(); ++i) {
        TSection got = store.Section(i);
        FUZZ_CHECK(got == model.sections[static_cast<size_t>(i)], "Section(" + std::to_string(i) + ") = " + Show(got) +
                                                                      "\nexpected " +
                                                                      Show(model.sections[static_cast<size_t>(i)]));
    }
    ExpectOutOfRange(store, -1);
    ExpectOutOfRange(store, model.SectionCount());
    ExpectOutOfRange(store, INT32_MIN);
    ExpectOutOfRange(store, INT32_MAX);
    FUZZ_CHECK(store.SectionsToString() == model.SectionsToString(), Show(store.SectionsToString()));
    FUZZ_CHECK(store.FilePath() == model.filePath, Show(store.FilePath()) + " expected " + Show(model.filePath));

    std::set<std::u16string> names(extraNames.begin(), extraNames.end());
    for (const TSection& s : model.sections) names.insert(s.name);
    for (const std::u16string& name : names) {
        FUZZ_CHECK(store.SectionExists(name) == model.SectionExists(name),
                   "SectionExists(" + Show(name) + ") = " + std::to_string(store.SectionExists(name)));
        FUZZ_CHECK(store.IdentCount(name) == model.IdentCount(name),
                   "IdentCount(" + Show(name) + ") = " + std::to_string(store.IdentCount(name)));
        FUZZ_CHECK(store.IdentsToString(name) == model.IdentsToString(name),
                   "IdentsToString(" + Show(name) + ") = " + Show(store.IdentsToString(name)));
        std::set<std::u16string> idents(extraIdents.begin(), extraIdents.end());
        for (const TSection& s : model.sections)
            if (s.name == name)
                for (const auto& e : s.idents) idents.insert(e[0]);
        for (const std::u16string& ident : idents) {
            FUZZ_CHECK(store.IdentExists(name, ident) == model.IdentExists(name, ident),
                       "IdentExists(" + Show(name) + ", " + Show(ident) +
                           ") = " + std::to_string(store.IdentExists(name, ident)) + ", expected " +
                           std::to_string(model.IdentExists(name, ident)));
            FUZZ_CHECK(store.ReadString(name, ident) == model.ReadString(name, ident),
                       "ReadString(" + Show(name) + ", " + Show(ident) + ") = " + Show(store.ReadString(name, ident)));
        }
    }
}

}  // namespace fuzzing
