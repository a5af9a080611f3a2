// Handlers of the program's own for a few signals, in place for as long as
// this lives: the ones they replaced are put back when it goes.
#pragma once

#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace devuva {

class SignalHandlers {
  public:
    static constexpr std::size_t kMostSignals = 8;

    SignalHandlers() = default;
    ~SignalHandlers() { Restore(); }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    // Puts handler in place for each signal, with flags as sigaction takes
    // them (SA_RESTART, SA_RESETHAND, ...).
    void Install(std::initializer_list<int> signals, void (*handler)(int), int flags);
    // Puts the handlers that were there before back.
    void Restore();

  private:
    int signals_[kMostSignals] = {};
    struct sigaction saved_[kMostSignals] = {};
    bool installed_[kMostSignals] = {};
    std::size_t count_ = 0;
};

}  // namespace devuva
