// Runs a program as a child process and collects what it printed and how
// it ended.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dizevar::testing {

struct ToolRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // 128 + the signal when a signal ended it
};

// What a child gets besides its arguments.
struct RunSetup {
    std::filesystem::path cwd = ".";
    // stdin: these bytes through a pipe, else the file `input` (the null
    // device when empty; none at all when `closedInput`).
    std::optional<std::string> inputBytes;
    std::filesystem::path input;
    bool closedInput = false;
    // "NAME=value" entries that replace or add to the environment.
    std::vector<std::string> environment;
    // stdout goes here when given (and ToolRun::out stays empty).
    std::filesystem::path outputFile;
};

// Runs `program` with `args` (UTF-8).
ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args, const RunSetup& setup);

// Runs `program` with `args` in the folder `cwd`, stdin read from `input`
// (the null device when empty). stdout goes to `outputFile` when given (and
// ToolRun::out stays empty).
ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd, const std::filesystem::path& input = {},
                   const std::filesystem::path& outputFile = {});

// The built dizevar tool.
std::filesystem::path ToolProgram();

// Runs the built dizevar tool.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& outputFile = {});
ToolRun RunTool(const std::vector<std::string>& args, const RunSetup& setup);

// Runs the built dizevar tool with `input` on its stdin, through a pipe.
ToolRun RunToolWithInput(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                         const std::string& input);

// The folder `dir` as the tool, started in it, names it in its messages.
std::filesystem::path AsToolSeesIt(const std::filesystem::path& dir);

#ifdef _WIN32
// RunProgram and RunTool with arguments of UTF-16 code units, as a Windows
// command line carries them: anything, lone surrogates included.
ToolRun RunProgramUtf16(const std::filesystem::path& program, const std::vector<std::u16string>& args,
                        const RunSetup& setup);
ToolRun RunToolUtf16(const std::vector<std::u16string>& args, const std::filesystem::path& cwd);
#endif

}  // namespace dizevar::testing
