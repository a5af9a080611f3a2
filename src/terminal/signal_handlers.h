// Handlers of the program's own for signals, in place for as long as this
// lives: the ones they replaced are put back when it goes.
#pragma once

#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace devuva {

// The signals of a fault: the process ends by them as they would end it,
// once the terminal is put back. SIGQUIT is none of them: it comes from
// outside, and ends the run as SIGTERM does.
inline constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

class SignalHandlers {
  public:
    static constexpr std::size_t kMostSignals = 64;
    // How many of them may replace an action other than the default one,
    // which is kept whole to be put back; a signal that would need one more
    // is left as it is. Most replace the default action, which is put back
    // without being kept, so the handlers of every signal cost little room.
    static constexpr std::size_t kMostKept = 8;

    SignalHandlers() = default;
    ~SignalHandlers() { Restore(); }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    // Puts handler in place for each signal, with flags as sigaction takes
    // them (SA_RESTART, SA_RESETHAND, ...). A signal that sigaction does not
    // take is passed over.
    void Install(std::initializer_list<int> signals, void (*handler)(int), int flags);
    // As Install, but a signal ignored now (as nohup, or a shell for its
    // background jobs, leaves some) stays ignored.
    void InstallUnlessIgnored(int signo, void (*handler)(int), int flags);
    // Puts the handlers that were there before back.
    void Restore();

  private:
    struct Replaced {
        int signo;
        int kept;  // where in kept_ its action is, or -1: the default action
    };

    void InstallOne(int signo, const struct sigaction& action, bool unlessIgnored);

    Replaced replaced_[kMostSignals] = {};
    struct sigaction kept_[kMostKept] = {};
    std::size_t count_ = 0;
    std::size_t keptCount_ = 0;
};

}  // namespace devuva
