// The command line, read with getopt_long before the terminal is looked at.
// The option table drives the parsing, the usage text and a cast's title, so
// they cannot drift apart. Every message is the program's own: the caller puts
// "devuva: " in front of an error and "Try 'devuva --help'." behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "control/run_settings.h"

namespace devuva {

// The run written to a file as an asciicast instead of shown on a terminal.
struct CastRequest {
    static constexpr uint32_t kDefaultFrames = kCastFrames;

    std::string file;
    uint32_t frames = kDefaultFrames;  // a live run's length
    ScreenSize size;                   // the screen's, given by --size with -F
};

struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kUsageError };

    Action action = Action::kRun;
    RunSettings settings;
    std::optional<CastRequest> cast;
    std::string error;  // the reason of a usage error
};

// Reads the options; -h and -V answer as soon as they are read, unless two
// options before them exclude each other, and the first error ends the
// reading. A text is converted from `codeset` (the locale's character set)
// as typed input is. argv may be reordered, as getopt_long does.
CommandLine ParseCommandLine(int argc, char* argv[], const char* codeset);

// The usage text of --help, ending in a line end; no line is wider than 79
// columns, so none touches the last column of an 80-column terminal.
std::string UsageText();
// "devuva X.Y.Z" and a line end.
std::string VersionText();

}  // namespace devuva
