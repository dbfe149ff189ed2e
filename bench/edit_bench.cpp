/*
 * Times a single in-place value edit run as a whole external process, and checks each result. For
 * each small or wide ASCII file, every rep copies the corpus file to a work copy and times
 * FloorRewrite on it. From fresh copies it then runs "dizevar set" and "dizevar set --exact"
 * through RunTimed, comparing the result byte for byte with the expected text. On fewer reps for
 * the large file it also runs crudini, whose value is read back through the store. Each
 * contender's median becomes one row.
 */
#include "edit_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "dizevar/zem_dizevar.h"
#include "measure.h"

// The current environment, passed to each spawned program.
extern char** environ;

namespace bench {

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The floor: what any safe edit of the whole file must do at least.
double FloorRewrite(const std::filesystem::path& path) {
    const auto t0 = std::chrono::steady_clock::now();
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) throw std::runtime_error("cannot open " + path.string());
    // The buffer is sized from fstat. A short read stops the loop, and only the bytes actually
    // read are written.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t r = ::read(in, bytes.data() + got, bytes.size() - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(in);
    const std::string temp = path.string() + ".floor";
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot create " + temp);
    for (size_t done = 0; done < got;) {
        ssize_t w = ::write(out, bytes.data() + done, got - done);
        if (w <= 0) throw std::runtime_error("cannot write " + temp);
        done += static_cast<size_t>(w);
    }
    // fsync runs before rename, so the new bytes are flushed before the name moves. Any failure
    // throws rather than timing a partial replace.
    if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path.string());
    return Since(t0);
}

// Runs a program to its end, its output discarded; the wall time, or
// nullopt when it could not start or failed.
std::optional<double> RunTimed(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptors 1 and 2 are opened on /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // argv points into args, which lives until the spawn returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The clock starts before the spawn, so process start-up counts in the time.
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return std::nullopt;
    const double seconds = Since(t0);
    // A signal or a non-zero exit counts as failure, the same as a spawn or wait error.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds;
}

// Widens each char to one UTF-16 unit, which is right for ASCII paths and names.
std::u16string Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

std::vector<TEditRow> MeasureEdits(const std::vector<TCorpusFile>& files, const TEditOptions& options,
                                   const std::function<void(bool, const std::string&)>& check) {
    std::vector<TEditRow> rows;
    for (const TCorpusFile& f : files) {
        // Only the ASCII files of the small and wide shapes are edited.
        if (f.utf16 || (f.shape.name != "small" && f.shape.name != "wide")) continue;
        const bool large = f.shape.name == "wide";
        const std::string name = f.path.filename().string();
        const std::filesystem::path work = options.folder / ("edit-" + name);

        // An entry in the middle of the file, and the file with its value changed.
        char buf[32];
        // The middle section: small (1,000 sections) gives section000500, and wide (50,000) gives
        // section025000.
        std::snprintf(buf, sizeof buf, "section%06d", f.shape.sections / 2);
        const std::string section = buf;
        // Both shapes have 40 entries per section, so k00020 exists in each.
        const std::string ident = "k00020";
        const std::string value = "a-new-value-set-by-the-benchmark";
        const std::string original = ReadAll(f.path);
        std::string expected = original;
        const size_t header = expected.find("[" + section + "]\r\n");
        // The search includes the preceding CR LF, so it matches only at a line start. It starts
        // from the header, so it finds this section's entry. The + 2 skips the CR LF.
        const size_t line = expected.find("\r\n" + ident + "=", header) + 2;
        const size_t valueAt = line + ident.size() + 1;
        // The value runs from just after "k00020=" to the next CR LF, and only those bytes are
        // replaced.
        expected.replace(valueAt, expected.find("\r\n", valueAt) - valueAt, value);

        std::vector<double> floor, tool, toolExact, crudini;
        // On the wide file crudini runs only min(reps, crudiniRepsLarge) times, which is once by
        // default.
        const int crudiniReps = large ? std::min(options.reps, options.crudiniRepsLarge) : options.reps;
        bool crudiniRuns = true;
        for (int rep = 0; rep < options.reps; ++rep) {
            // Each contender starts from a fresh copy, so each edits the original bytes and the
            // expected text applies.
            std::filesystem::copy_file(f.path, work, std::filesystem::copy_options::overwrite_existing);
            floor.push_back(FloorRewrite(work));

            const std::optional<double> t = RunTimed({options.tool, "set", work.string(), section, ident, value});
            check(t.has_value(), "dizevar set on " + name + " failed");
            if (t) tool.push_back(*t);
            check(ReadAll(work) == expected, "dizevar set on " + name + " changed other bytes than the value's");

            std::filesystem::copy_file(f.path, work, std::filesystem::copy_options::overwrite_existing);
            const std::optional<double> te =
                RunTimed({options.tool, "set", "--exact", work.string(), section, ident, value});
            check(te.has_value(), "dizevar set --exact on " + name + " failed");
            if (te) toolExact.push_back(*te);
            check(ReadAll(work) == expected,
                  "dizevar set --exact on " + name + " changed other bytes than the value's");

            // Once crudini fails, it is not tried again for this file.
            if (rep >= crudiniReps || !crudiniRuns) continue;
            std::filesystem::copy_file(f.path, work, std::filesystem::copy_options::overwrite_existing);
            const std::optional<double> c = RunTimed({"crudini", "--set", work.string(), section, ident, value});
            if (!c) {
                std::printf("(crudini did not run: is it installed?)\n");
                crudiniRuns = false;
                continue;
            }
            crudini.push_back(*c);
            // crudini's bytes are not compared. Only its value is checked, by loading the edited
            // copy into the store.
            dizevar::TZemDIZEvar store(nullptr);
            store.LoadINI(Wide(work.string()));
            check(store.ReadString(Wide(section), Wide(ident)) == Wide(value),
                  "crudini --set on " + name + ": the value does not read back");
        }
        std::filesystem::remove(work);
        const double mb = static_cast<double>(f.bytes) / 1e6;
        // The floor always has reps runs. The other contenders get a row only if at least one of
        // their runs succeeded.
        rows.push_back({name, mb, kEditFloor, Median(floor), static_cast<int>(floor.size())});
        if (!tool.empty()) rows.push_back({name, mb, kEditTool, Median(tool), static_cast<int>(tool.size())});
        if (!toolExact.empty())
            rows.push_back({name, mb, kEditToolExact, Median(toolExact), static_cast<int>(toolExact.size())});
        if (!crudini.empty())
            rows.push_back({name, mb, kEditCrudini, Median(crudini), static_cast<int>(crudini.size())});
    }
    return rows;
}

}  // namespace bench
