// Runs a program as a child process and collects what it printed and how
// it ended.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dizevar::testing {

struct ToolRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // 128 + the signal when a signal ended it
};

// Runs `program` with `args` in the folder `cwd`, stdin read from `input`.
// stdout goes to `outputFile` when given (and ToolRun::out stays empty).
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd,
                   const std::filesystem::path& input = "/dev/null",
                   const std::filesystem::path& outputFile = {});

// Runs the built dizevar tool.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& outputFile = {});

}  // namespace dizevar::testing
