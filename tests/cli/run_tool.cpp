#include "run_tool.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

#include "test_support.h"

extern char** environ;

namespace dizevar::testing {

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd, const std::filesystem::path& input,
                   const std::filesystem::path& outputFile) {
    ScratchDir capture;
    const std::filesystem::path outPath = outputFile.empty() ? capture / "stdout" : outputFile;
    const std::filesystem::path errPath = capture / "stderr";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");

    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outputFile.empty()) run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& outputFile) {
    return RunProgram(DIZEVAR_TOOL, args, cwd, "/dev/null", outputFile);
}

}  // namespace dizevar::testing
