// Handlers of the program's own for signals, in place for as long as this
// lives: the ones they replaced are put back when it goes.
#pragma once

#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace devuva {

// The signals of a fault, or of a request for a core from outside: the
// process ends by them as they would end it, once the terminal is put back.
inline constexpr int kFaultSignals[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT,
                                        SIGBUS,  SIGFPE, SIGSEGV, SIGSYS};

class SignalHandlers {
  public:
    static constexpr std::size_t kMostSignals = 64;

    SignalHandlers() = default;
    ~SignalHandlers() { Restore(); }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    // Puts handler in place for each signal, with flags as sigaction takes
    // them (SA_RESTART, SA_RESETHAND, ...).
    void Install(std::initializer_list<int> signals, void (*handler)(int), int flags);
    // As Install, but a signal ignored now (as nohup, or a shell for its
    // background jobs, leaves some) stays ignored. A signal that sigaction
    // does not take is passed over.
    void InstallUnlessIgnored(int signo, void (*handler)(int), int flags);
    // Puts the handlers that were there before back.
    void Restore();

  private:
    void InstallOne(int signo, const struct sigaction& action);

    int signals_[kMostSignals] = {};
    struct sigaction saved_[kMostSignals] = {};
    bool installed_[kMostSignals] = {};
    std::size_t count_ = 0;
};

}  // namespace devuva
