#include "terminal/signal_handlers.h"

#include <cstdlib>

namespace devuva {

namespace {

struct sigaction ActionOf(void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return action;
}

}  // namespace

void SignalHandlers::InstallOne(int signo, const struct sigaction& action) {
    if (count_ == kMostSignals) std::abort();
    signals_[count_] = signo;
    installed_[count_] = sigaction(signo, &action, &saved_[count_]) == 0;
    ++count_;
}

void SignalHandlers::Install(std::initializer_list<int> signals, void (*handler)(int), int flags) {
    const struct sigaction action = ActionOf(handler, flags);
    for (const int signo : signals)
        InstallOne(signo, action);
}

void SignalHandlers::InstallUnlessIgnored(int signo, void (*handler)(int), int flags) {
    struct sigaction now = {};
    if (sigaction(signo, nullptr, &now) != 0) return;
    if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN) return;
    InstallOne(signo, ActionOf(handler, flags));
}

void SignalHandlers::Restore() {
    for (std::size_t i = count_; i-- > 0;)
        if (installed_[i]) sigaction(signals_[i], &saved_[i], nullptr);
    count_ = 0;
}

}  // namespace devuva
