// dizevar: the INI store from the shell. Runs one command; its errors go to
// stderr after "dizevar: ", store errors with the store's own message.
#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "cli_error.h"
#include "diagnostics.h"
#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "help_text.h"
#include "output.h"
#include "platform.h"

using namespace dizevar::cli;

namespace {

// Dispatches the parsed action: a run hands the request and output to the command's own function,
// whose return is the exit status, while help and version only append their text and succeed.
int Run(const TCommandLine& line, TOutput& out) {
    switch (line.action) {
    case TAction::Run: return line.command->run(line.request, out);
    case TAction::Help: out.Append(HelpText()); return kExitOk;
    case TAction::Version: out.Append(VersionText()); return kExitOk;
    }
    // Reached only when the action holds a value outside the three listed cases, which then ends
    // as an error.
    return kExitError;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The pointers pushed below point into these strings, so `arguments` must stay alive while
        // `values` is in use; it does, for the whole try block.
        const std::vector<std::string> arguments = platform::StartUp(argc, argv);
        std::vector<const char*> values;
        for (const std::string& a : arguments) values.push_back(a.c_str());
        const TCommandLine line = ParseCommandLine(static_cast<int>(values.size()), values.data());
        TOutput out(platform::TStream::Output);
        const int code = Run(line, out);
        // Output gathers in the buffer, so nothing reaches stdout until this flush; a failed write
        // throws ECliError and turns the exit status into an error. When Run throws instead, the
        // buffered text is never written.
        out.Flush();
        return code;
    } catch (const ECliError& e) {
        // A command-line error gets a second line with its hint, and only when the hint is not
        // empty.
        ShowMessage("dizevar: " + std::string(e.what()) + "\n" + (e.Hint().empty() ? "" : e.Hint() + "\n"));
    } catch (const dizevar::EFileError& e) {
        ShowMessage("dizevar: " + std::string(e.what()) + "\n");
    } catch (const dizevar::EEditError& e) {
        ShowMessage("dizevar: " + std::string(e.what()) + "\n");
    } catch (const std::bad_alloc&) {
        ShowMessage("dizevar: out of memory\n");
    } catch (const std::exception& e) {
        ShowMessage("dizevar: " + std::string(e.what()) + "\n");
    }
    // Every caught error ends here with the error status, after its message went to stderr.
    return kExitError;
}
