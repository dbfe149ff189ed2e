// dizevar: the INI store from the shell. Runs one command; its errors go to
// stderr, store errors with the store's own message.
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "arguments.h"
#include "cli_error.h"
#include "commands.h"
#include "dizevar/errors.h"
#include "help_text.h"
#include "output.h"

using namespace dizevar::cli;

namespace {

int RunCommand(const TCommandLine& line, TOutput& out) {
    switch (line.command) {
        case TCommand::Dump: return RunDump(line.args, out);
        case TCommand::Sections: return RunSections(line.args, out);
        case TCommand::Idents: return RunIdents(line.args, out);
        case TCommand::Get: return RunGet(line.args, out);
        case TCommand::Exists: return RunExists(line.args, out);
        case TCommand::Set: return RunSet(line.args, out);
        case TCommand::Help: out.Append(HelpText()); return kExitOk;
        case TCommand::Version: out.Append(VersionText()); return kExitOk;
    }
    return kExitError;
}

// One write, so that the message is not torn by other output.
void ShowError(const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const TCommandLine line = ParseCommandLine(argc, argv);
        TOutput out(STDOUT_FILENO);
        const int code = RunCommand(line, out);
        out.Flush();
        return code;
    } catch (const ECliError& e) {
        ShowError("dizevar: " + std::string(e.what()) + "\n" + (e.Hint().empty() ? "" : e.Hint() + "\n"));
    } catch (const dizevar::EFileError& e) {
        ShowError(std::string(e.what()) + "\n");
    } catch (const std::bad_alloc&) {
        ShowError("dizevar: out of memory\n");
    } catch (const std::exception& e) {
        ShowError("dizevar: " + std::string(e.what()) + "\n");
    }
    return kExitError;
}
