// Child processes with posix_spawn: the standard streams go to files, or
// stdin comes through a pipe.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "run_tool.h"
#include "test_support.h"

extern char** environ;

namespace dizevar::testing {

namespace {

// The environment with `changes` ("NAME=value") put in.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so "HOME=" matches a change "HOME=/tmp" but not "HOMEDIR=x"; a
        // matched entry is dropped and the change is appended after the kept entries.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& c : changes) replaced = replaced || c.starts_with(name);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

// Writes all of `bytes` to `fd`; a child that stops reading early only
// shortens the write.
void Feed(int fd, const std::string& bytes) {
    // Without this, writing to a child that has closed its stdin would end the test process with
    // SIGPIPE; ignored, the write fails with EPIPE instead. The setting stays for the rest of the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t done = ::write(fd, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            break;  // EPIPE: the child has closed its end
        }
        p += done;
        // A short write is not an error: the loop moves on and writes the rest.
        left -= static_cast<size_t>(done);
    }
}

}  // namespace

ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args, const RunSetup& setup) {
    ScratchDir capture;
    const std::filesystem::path outPath = setup.outputFile.empty() ? capture / "stdout" : setup.outputFile;
    const std::filesystem::path errPath = capture / "stderr";

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps the child from inheriting the write end; if it held that end open, it would
    // never see the end of its input. The dup2 onto fd 0 gives the child a copy without the flag.
    if (setup.inputBytes && ::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.inputBytes)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    else if (setup.closedInput)
        posix_spawn_file_actions_addclose(&actions, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, setup.input.empty() ? "/dev/null" : setup.input.c_str(), O_RDONLY,
                                         0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so the input, stdout and stderr paths open
    // relative to this process's folder before the child moves to `cwd`.
    posix_spawn_file_actions_addchdir_np(&actions, setup.cwd.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment(setup.environment);
    std::vector<char*> envp;
    // `env` must outlive the posix_spawn call, because `envp` points into its strings.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (setup.inputBytes) {
        ::close(pipeFds[0]);
        if (rc == 0) Feed(pipeFds[1], *setup.inputBytes);
        ::close(pipeFds[1]);
    }
    if (rc != 0) throw std::runtime_error("cannot start " + program.string());

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");

    ToolRun run;
    // A child that a signal ended reports 128 plus the signal number, so SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (setup.outputFile.empty()) run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

// The path comes from the DIZEVAR_TOOL macro, fixed when the tests are compiled.
std::filesystem::path ToolProgram() { return DIZEVAR_TOOL; }

// The tool makes a relative path absolute with getcwd(), which gives the
// folder with every symbolic link resolved.
std::filesystem::path AsToolSeesIt(const std::filesystem::path& dir) { return std::filesystem::canonical(dir); }

}  // namespace dizevar::testing
