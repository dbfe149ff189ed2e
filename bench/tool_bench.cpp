/*
 * Times whole `dizevar get` processes, and `git config` for comparison, by wall clock from spawn
 * to reap, and checks what each printed. RunTimed is the one runner both measurements share: it
 * spawns the program with pipes for its standard input and output, feeds any input from a separate
 * thread, and collects the output. MeasureToolReads works out the expected value from the file's
 * own bytes. MeasureSmallGets writes its small file, times both tools on it, then deletes it. Each
 * row carries the median time and how many runs succeeded.
 */
#include "tool_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include "measure.h"

// posix_spawnp below passes this process's environment on to the child.
extern char** environ;

namespace bench {

namespace {

// A finished run: its wall time and what it printed.
struct TRun {
    // Wall time from just before the spawn until waitpid returns, so process start-up and exit are
    // included.
    double seconds = 0;
    std::string out;
};

// Runs a program to its end with `input` on its standard input through a
// pipe when given (written by a thread of this process while the program
// reads), else the null device; stdout is collected, stderr discarded.
// nullopt when it could not start or did not exit 0.
std::optional<TRun> RunTimed(const std::vector<std::string>& args, const std::string* input) {
    // Both pipes are close-on-exec, so the child keeps only the copies dup2 puts on fds 0 and 1.
    // The input pipe is made even without input and then closed unused.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    std::thread writer;
    // Writing from a second thread while this thread reads avoids a deadlock. A child that fills
    // its output pipe before it has read all of its input would block, and so would a parent that
    // wrote everything first. When the spawn failed or there is no input, the write end is closed
    // at once.
    if (rc == 0 && input)
        writer = std::thread([&] {
            std::string_view rest = *input;
            while (!rest.empty()) {
                const ssize_t done = ::write(in[1], rest.data(), rest.size());
                // SIGPIPE is ignored by the callers, so a child that exits early makes write fail
                // here instead of killing this process.
                if (done <= 0) break;  // the reader is gone
                rest.remove_prefix(static_cast<size_t>(done));
            }
            ::close(in[1]);
        });
    else
        ::close(in[1]);
    TRun run;
    char buf[4096];
    // Ends at end of file only because the parent already closed its copy of out[1]; otherwise it
    // would block forever.
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(got));
    ::close(out[0]);
    int status = 0;
    // pid is meaningful only when the spawn succeeded.
    const bool waited = rc == 0 && ::waitpid(pid, &status, 0) == pid;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Joined after the clock stops, so the thread's shutdown is not timed.
    if (writer.joinable()) writer.join();
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return run;
}

}  // namespace

std::vector<TToolRow> MeasureToolReads(const std::vector<TCorpusFile>& files, const std::string& tool, int reps,
                                       const std::function<void(bool, const std::string&)>& check) {
    // A writer that finds the tool gone must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<TToolRow> rows;
    for (const TCorpusFile& f : files) {
        // Only the ASCII files of the "small" and "wide" shapes are used.
        if (f.utf16 || (f.shape.name != "small" && f.shape.name != "wide")) continue;
        const std::string name = f.path.filename().string();
        const std::string bytes = ReadAll(f.path);
        // The last entry of the last section: both reads go through the whole file.
        char section[32];
        // Zero-padded to match the corpus. For example, 200 sections gives "section000199", and 50
        // entries gives "k00049".
        std::snprintf(section, sizeof section, "section%06d", f.shape.sections - 1);
        char ident[32];
        std::snprintf(ident, sizeof ident, "k%05d", f.shape.entries - 1);
        const std::string header = std::string("[") + section + "]\r\n";
        // Searches from the last section's header for the line "\r\nIDENT=". The value then starts
        // 2 (CRLF) + the ident's length + 1 ('=') further on: 9 past the match for "k00049".
        const size_t valueAt =
            bytes.find(std::string("\r\n") + ident + "=", bytes.find(header)) + 3 + std::strlen(ident);
        // The tool prints the value followed by a single LF, whatever line ending the file uses.
        const std::string expected = bytes.substr(valueAt, bytes.find("\r\n", valueAt) - valueAt) + "\n";

        std::vector<double> fromFile, fromPipe;
        for (int rep = 0; rep < reps; ++rep) {
            // Within each rep the path read runs first and the pipe read second, each getting the
            // same checks.
            const std::optional<TRun> a = RunTimed({tool, "get", f.path.string(), section, ident}, nullptr);
            check(a && a->out == expected, "dizevar get on " + name + " did not print the value");
            if (a) fromFile.push_back(a->seconds);
            const std::optional<TRun> b = RunTimed({tool, "get", "-", section, ident}, &bytes);
            check(b && b->out == expected, "dizevar get - with " + name + " on a pipe did not print the value");
            if (b) fromPipe.push_back(b->seconds);
        }
        const double mb = static_cast<double>(f.bytes) / 1e6;
        if (!fromFile.empty())
            rows.push_back({name, mb, kGetFile, Median(fromFile), static_cast<int>(fromFile.size())});
        if (!fromPipe.empty())
            rows.push_back({name, mb, kGetPipe, Median(fromPipe), static_cast<int>(fromPipe.size())});
    }
    return rows;
}

std::vector<TToolRow> MeasureSmallGets(const std::filesystem::path& folder, const std::string& tool, int runs,
                                       const std::function<void(bool, const std::string&)>& check) {
    const std::filesystem::path file = folder / "small-git-config.ini";
    std::string text =
        "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n\tbare = false\n"
        "\tlogallrefupdates = true\n[remote \"origin\"]\n\turl = https://example.org/repo.git\n"
        "\tfetch = +refs/heads/*:refs/remotes/origin/*\n[branch \"main\"]\n\tremote = origin\n"
        "\tmerge = refs/heads/main\n[user]\n\tname = A. User\n\temail = user@example.org\n"
        "[pull]\n\trebase = false\n[color]\n\tui = auto\n[init]\n\tdefaultBranch = main\n";
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    std::vector<double> ours, git;
    // The first git run that fails to start or exits non-zero turns git off for the remaining
    // runs. The message prints once and git gets no row.
    bool gitRuns = true;
    for (int i = 0; i < runs; ++i) {
        const std::optional<TRun> a = RunTimed({tool, "get", file.string(), "user", "email"}, nullptr);
        check(a && a->out == "user@example.org\n", "dizevar get on the small file did not print the value");
        if (a) ours.push_back(a->seconds);
        if (!gitRuns) continue;
        // git takes the section and the ident joined with a dot as one key.
        const std::optional<TRun> b = RunTimed({"git", "config", "-f", file.string(), "--get", "user.email"}, nullptr);
        if (!b) {
            std::printf("(git did not run: is it installed?)\n");
            gitRuns = false;
            continue;
        }
        check(b->out == "user@example.org\n", "git config --get on the small file did not print the value");
        git.push_back(b->seconds);
    }
    std::filesystem::remove(file);
    const double mb = static_cast<double>(text.size()) / 1e6;
    std::vector<TToolRow> rows;
    if (!ours.empty())
        rows.push_back({file.filename().string(), mb, kGetFile, Median(ours), static_cast<int>(ours.size())});
    if (!git.empty())
        rows.push_back({file.filename().string(), mb, kGitGet, Median(git), static_cast<int>(git.size())});
    return rows;
}

}  // namespace bench
