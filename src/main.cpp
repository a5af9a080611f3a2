// The entry point: reads the command line, which needs no terminal, then
// takes the terminal, runs the saver, puts the terminal back and only then
// says goodbye, so the "^C" line and the error report land on the user's own
// screen. A run written as a cast takes no terminal at all.
#include <langinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "console/console.h"
#include "control/cast_target.h"
#include "control/cast_title.h"
#include "control/command_line.h"
#include "control/replay_refusal.h"
#include "control/saver.h"
#include "file/asciicast_file.h"
#include "record/record.h"
#include "runtime/exit_status.h"
#include "runtime/users_locale.h"
#include "terminal/cast_device.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_output.h"

namespace {

// An object made in static storage for the length of a scope, one of each
// type at a time. The screen and the frame writer hold cells and strings for
// the largest screen; there, the part an 80x25 run never uses is never paged
// in (on the stack a hardened build would touch every page of it, and
// std::optional's flag behind the object would touch its last page).
template <typename T>
class ScopedStatic {
  public:
    template <typename... Args>
    explicit ScopedStatic(Args&&... args)
        : object_(new (storage_) T(std::forward<Args>(args)...)) {}
    ~ScopedStatic() { object_->~T(); }
    ScopedStatic(const ScopedStatic&) = delete;
    ScopedStatic& operator=(const ScopedStatic&) = delete;
    T& operator*() { return *object_; }

  private:
    alignas(T) static inline unsigned char storage_[sizeof(T)];
    T* object_;
};

// The farewell and the lines for a person, once the terminal is restored; a
// terminal that takes nothing is waited for a second at most.
int SayGoodbye(const devuva::ProgramEnd& end) {
    devuva::TerminalOutput(STDOUT_FILENO).Send(end.farewell, devuva::kNanosPerSecond);
    devuva::TerminalOutput(STDERR_FILENO).Send(end.complaint, devuva::kNanosPerSecond);
    return end.status;
}

// A run without a terminal it can use: one line on standard error.
int CannotRun(const char* why) {
    std::fprintf(stderr, "devuva: %s\n", why);
    return devuva::exit_status::kNoTerminal;
}

// The run rendered into the cast, which gets its name only once it is whole
// and the run ended well; else it is dropped and the run's ending stands.
int WriteCast(const devuva::CastRequest& request, const devuva::RunSettings& settings,
              devuva::SaverState& state, devuva::Record& record, devuva::Random& random) {
    const auto cannotWrite = [](const devuva::AsciicastFile& cast, int status) {
        std::fprintf(stderr, "devuva: %s\n", cast.Complaint().c_str());
        return status;
    };
    devuva::AsciicastFile cast;
    const std::string title = devuva::CastTitle(settings, request.size);
    if (const uint16_t error = cast.Start(request.file, {.width = request.size.columns,
                                                         .height = request.size.rows,
                                                         .term = devuva::CastDevice::kTerm,
                                                         .title = title,
                                                         .theme = devuva::CastDevice::kTheme}))
        return cannotWrite(cast, error);
    devuva::ProgramEnd end;
    try {
        // A replay ends where it would wait for a key.
        ScopedStatic<devuva::CastDevice> device(cast, *settings.preset.replay ? 0 : request.frames,
                                                request.size);
        ScopedStatic<devuva::Console> console(*device);
        end = devuva::RunSaver(state, record, *console, random, settings);
    } catch (const devuva::TerminalError& error) {
        return CannotRun(error.what());
    }
    if (end.cause == devuva::Ending::Cause::kNormal && end.status == devuva::exit_status::kNormal) {
        if (const uint16_t error = cast.Finish()) return cannotWrite(cast, error);
    } else {
        cast.Discard();
    }
    return SayGoodbye(end);
}

// What the command line answers without a run, as its exit status: the help,
// the version, a usage error, or a cast that would fall on its own record
// (found before the record is looked at or anything written; a run without a
// record has none for a cast to fall on). None where the saver is to run.
std::optional<int> AnswerWithoutRun(const devuva::CommandLine& line) {
    const auto usageError = [](const std::string& error) {
        std::fprintf(stderr, "devuva: %s\nTry 'devuva --help'.\n", error.c_str());
        return devuva::exit_status::kUsage;
    };
    switch (line.action) {
        case devuva::CommandLine::Action::kHelp:
            std::fputs(devuva::UsageText().c_str(), stdout);
            return devuva::exit_status::kNormal;
        case devuva::CommandLine::Action::kVersion:
            std::fputs(devuva::VersionText().c_str(), stdout);
            return devuva::exit_status::kNormal;
        case devuva::CommandLine::Action::kUsageError:
            return usageError(line.error);
        case devuva::CommandLine::Action::kRun:
            break;
    }
    if (line.cast && !line.settings.noRecord) {
        if (const auto clash = devuva::CastOntoRecord(line.cast->file, line.settings.recordName))
            return usageError(*clash);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A write past the file-size limit fails with EFBIG and ends as every
    // failed write does, instead of killing the program before it can give
    // the terminal back or remove a cast's temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    // The locale says how a text on the command line is encoded.
    devuva::TakeUsersLocale();
    const devuva::CommandLine line = devuva::ParseCommandLine(argc, argv, nl_langinfo(CODESET));
    if (const auto status = AnswerWithoutRun(line)) return *status;
    // Zero when the program starts, as the saver relies on; the record's read
    // buffer is never paged in where it is not read.
    static devuva::SaverState state;
    static devuva::Record record;
    static devuva::Random random;
    if (const auto refusal = devuva::RefuseUnreadableReplay(line.settings, record)) {
        std::fputs(refusal->complaint.c_str(), stderr);
        return refusal->status;
    }
    if (line.cast) return WriteCast(*line.cast, line.settings, state, record, random);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return CannotRun("standard input and output must be a terminal");

    devuva::ProgramEnd end;
    try {
        ScopedStatic<devuva::TerminalDevice> device(line.settings.fill);
        ScopedStatic<devuva::Console> console(*device);
        end = devuva::RunSaver(state, record, *console, random, line.settings);
        (*device).GiveBack((*console).screen(), end);
    } catch (const devuva::TerminalError& error) {
        return CannotRun(error.what());
    } catch (const std::exception& error) {
        // Caught here so that the terminal is put back on the way out.
        std::fprintf(stderr, "devuva: internal error: %s\n", error.what());
        return devuva::exit_status::kNoTerminal;
    }
    return SayGoodbye(end);
}
