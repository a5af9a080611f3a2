// The entry point: reads the command line, which needs no terminal, then
// takes the terminal, runs the saver, puts the terminal back and only then
// says goodbye, so the "^C" line and the error report land on the user's own
// screen.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "control/command_line.h"
#include "control/replay_refusal.h"
#include "control/saver.h"
#include "terminal/terminal_device.h"

int main(int argc, char* argv[]) {
    // The locale says how a text on the command line is encoded.
    std::setlocale(LC_ALL, "");
    const devuva::CommandLine line = devuva::ParseCommandLine(argc, argv, nl_langinfo(CODESET));
    switch (line.action) {
        case devuva::CommandLine::Action::kHelp:
            std::fputs(devuva::UsageText().c_str(), stdout);
            return 0;
        case devuva::CommandLine::Action::kVersion:
            std::fputs(devuva::VersionText().c_str(), stdout);
            return 0;
        case devuva::CommandLine::Action::kUsageError:
            std::fprintf(stderr, "devuva: %s\nTry 'devuva --help'.\n", line.error.c_str());
            return devuva::kUsageStatus;
        case devuva::CommandLine::Action::kRun:
            break;
    }
    if (const auto refusal = devuva::RefuseUnreadableReplay(line.settings)) {
        std::fputs(refusal->complaint.c_str(), stderr);
        return refusal->status;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("devuva: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    // Zero when the program starts, as the saver relies on.
    static devuva::SaverState state;
    static devuva::Random random;

    devuva::ProgramEnd end;
    try {
        devuva::TerminalDevice device;
        devuva::Console console(device);
        end = devuva::RunSaver(state, console, random, line.settings);
    } catch (const devuva::Ending& ending) {
        end = devuva::Conclude(ending);
    } catch (const devuva::TerminalError& error) {
        std::fprintf(stderr, "devuva: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        // Caught here so that the terminal is put back on the way out.
        std::fprintf(stderr, "devuva: internal error: %s\n", error.what());
        return 1;
    }
    std::fputs(end.farewell.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(end.complaint.c_str(), stderr);
    return end.status;
}
