/*
 * Turns a caught signal or a failed file operation into an Ending, and an Ending into the exit
 * status and closing texts. FailIo throws its Ending; Conclude later maps the cause to a
 * ProgramEnd, using FormatRuntimeError for the fatal I/O farewell, and itself prints nothing.
 */
#include "runtime/ending.h"

#include <csignal>
#include <cstdio>

#include "runtime/exit_status.h"

namespace devuva {

Ending Ending::Caught(int signal) {
    return signal == SIGINT ? Break(Cause::kBreakRaised) : BySignal(signal);
}

ProgramEnd Conclude(const Ending& ending) {
    using Cause = Ending::Cause;
    ProgramEnd end{ending.cause, 0, {}, {}};
    switch (ending.cause) {
        case Cause::kNormal:
            end.status = ending.status;
            break;
        case Cause::kBreakTyped:
            end.status = exit_status::kBreak;
            end.farewell = "^C\r\n";
            break;
        case Cause::kBreakRaised:
            end.status = exit_status::kBreak;
            break;
        case Cause::kSignal:
            end.status = exit_status::kSignalBase + ending.signal;
            break;
        case Cause::kTerminalGone:
            // As if the terminal had hung up on the program.
            end.status = exit_status::kSignalBase + SIGHUP;
            break;
        case Cause::kFatalIo:
            end.status = ending.error;
            end.farewell = FormatRuntimeError(ending.error, ending.site);
            if (!ending.complaint.empty()) end.complaint = "devuva: " + ending.complaint + "\n";
            // Appended, not assigned: either line may come without the other, and with both empty
            // the complaint stays empty.
            if (!ending.wayOut.empty()) end.complaint += "devuva: " + ending.wayOut + "\n";
            break;
        case Cause::kCastFailed:
            // The cast's own line alone: no report, as there is no screen.
            end.status = ending.error;
            end.complaint = "devuva: " + ending.complaint + "\n";
            break;
    }
    return end;
}

std::string FormatRuntimeError(uint16_t error, CheckSite site) {
    char line[64];
    // The remainder keeps the number to three digits: 5 and 1005 both print as 005. The line is
    // then always 33 characters, well within the buffer.
    std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", error % 1000u,
                  site.segment, site.offset);
    return line;
}

void FailIo(uint16_t error, CheckSite site, std::string complaint) {
    // Built field by field, as no factory of Ending makes this cause.
    Ending ending;
    ending.cause = Ending::Cause::kFatalIo;
    ending.error = error;
    ending.site = site;
    ending.complaint = std::move(complaint);
    throw ending;
}

}  // namespace devuva
