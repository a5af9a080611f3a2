// How the program ends. Every ending unwinds to the entry point as a
// ProgramEnd, so the terminal is put back on every path and whole runs can be
// tested in-process. The farewell is what goes to standard output once the
// terminal is restored ("^C" and a line end, or the fatal I/O error report).
#pragma once

#include <cstdint>
#include <string>

namespace devuva {

struct ProgramEnd {
    enum class Kind {
        kNormal,  // after the quit question or the end of a replay
        kBreak,   // Ctrl-C at the console, or SIGINT from outside
        kFatal,   // the fatal I/O error report
        kSignal,  // SIGTERM or SIGHUP
    };
    Kind kind = Kind::kNormal;
    int status = 0;
    std::string farewell;
};

// Where a failed check stands in the program, shown as SSSS:OOOO.
struct CheckSite {
    uint16_t segment;
    uint16_t offset;
};

// "Runtime error NNN at SSSS:OOOO." and CR LF.
std::string FormatRuntimeError(uint16_t error, CheckSite site);

// Ends the program through the fatal I/O error report; status is the number.
[[noreturn]] void FailIo(uint16_t error, CheckSite site);

}  // namespace devuva
