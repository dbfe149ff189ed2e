/*
 * Thin wrappers that fill a RunSetup from plain arguments and pass it to the platform's
 * RunProgram, pointing the tool forms at ToolProgram(). RunToolWithInput sets inputBytes, so the
 * child reads its stdin from a pipe rather than from a file.
 */
#include "run_tool.h"

namespace dizevar::testing {

ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd, const std::filesystem::path& input,
                   const std::filesystem::path& outputFile) {
    RunSetup setup;
    setup.cwd = cwd;
    setup.input = input;
    setup.outputFile = outputFile;
    return RunProgram(program, args, setup);
}

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& outputFile) {
    // The empty `input` passed on makes the child read its stdin from the null device.
    return RunProgram(ToolProgram(), args, cwd, {}, outputFile);
}

ToolRun RunTool(const std::vector<std::string>& args, const RunSetup& setup) {
    return RunProgram(ToolProgram(), args, setup);
}

ToolRun RunToolWithInput(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                         const std::string& input) {
    RunSetup setup;
    setup.cwd = cwd;
    setup.inputBytes = input;
    return RunProgram(ToolProgram(), args, setup);
}

#ifdef _WIN32
// Only cwd is set, so stdin is the null device and the environment is left unchanged.
ToolRun RunToolUtf16(const std::vector<std::u16string>& args, const std::filesystem::path& cwd) {
    RunSetup setup;
    setup.cwd = cwd;
    return RunProgramUtf16(ToolProgram(), args, setup);
}
#endif

}  // namespace dizevar::testing
