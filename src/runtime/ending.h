// How the program ends. The place that sees the end coming throws an Ending
// that says only what happened: the program asked to end, a break typed or
// raised, a signal, the terminal gone, a failed file operation, a failed write
// of a cast. It unwinds to the entry point, so the terminal is put back on
// every path and whole runs can be tested in-process, and there Conclude
// alone decides the exit status and what the user is told once the terminal
// is restored.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace devuva {

// Where a failed check stands in the program, shown as SSSS:OOOO.
struct CheckSite {
    uint16_t segment;
    uint16_t offset;
};

struct Ending {
    enum class Cause : uint8_t {
        kNormal,        // after the quit question or the end of a replay
        kBreakTyped,    // Ctrl-C at the console
        kBreakRaised,   // SIGINT from outside
        kSignal,        // any other signal that ends the program
        kTerminalGone,  // the terminal's input ended or failed
        kFatalIo,       // the fatal I/O error report
        kCastFailed,    // a write of the run's cast failed
    };
    Cause cause = Cause::kNormal;
    int status = 0;      // kNormal: the status the program asked for
    int signal = 0;      // kSignal: its number
    uint16_t error = 0;  // kFatalIo, kCastFailed: the error number
    CheckSite site{};    // kFatalIo: the failed check
    // kFatalIo: the failure for a person, when there is more to say;
    // kCastFailed: the failure for a person.
    std::string complaint;
    std::string wayOut;  // kFatalIo: a line after it on what the person can do instead

    static Ending Normal(int status) { return Make(Cause::kNormal, status); }
    static Ending Break(Cause typedOrRaised) { return Make(typedOrRaised); }
    static Ending BySignal(int signal) { return Make(Cause::kSignal, 0, signal); }
    // The ending a caught signal brings: SIGINT is a break raised from
    // outside, any other signal the end by that signal.
    static Ending Caught(int signal);
    static Ending TerminalGone() { return Make(Cause::kTerminalGone); }
    static Ending CastFailed(uint16_t error, std::string complaint) {
        Ending ending = Make(Cause::kCastFailed);
        ending.error = error;
        ending.complaint = std::move(complaint);
        return ending;
    }

  private:
    static Ending Make(Cause cause, int status = 0, int signal = 0) {
        Ending ending;
        ending.cause = cause;
        ending.status = status;
        ending.signal = signal;
        return ending;
    }
};

// How the process ends: its status, the farewell for standard output
// ("^C" and a line end, or the fatal I/O error report) and lines for a person
// on standard error.
struct ProgramEnd {
    Ending::Cause cause = Ending::Cause::kNormal;
    int status = 0;
    std::string farewell;
    std::string complaint;
};

ProgramEnd Conclude(const Ending& ending);

// "Runtime error NNN at SSSS:OOOO." and CR LF.
std::string FormatRuntimeError(uint16_t error, CheckSite site);

// Ends the program through the fatal I/O error report.
[[noreturn]] void FailIo(uint16_t error, CheckSite site, std::string complaint = {});

}  // namespace devuva
