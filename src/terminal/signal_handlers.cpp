#include "terminal/signal_handlers.h"

#include <cstdlib>

namespace devuva {

void SignalHandlers::Install(std::initializer_list<int> signals, void (*handler)(int), int flags) {
    if (count_ + signals.size() > kMostSignals) std::abort();
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (const int signo : signals) {
        signals_[count_] = signo;
        installed_[count_] = sigaction(signo, &action, &saved_[count_]) == 0;
        ++count_;
    }
}

void SignalHandlers::Restore() {
    for (std::size_t i = count_; i-- > 0;)
        if (installed_[i]) sigaction(signals_[i], &saved_[i], nullptr);
    count_ = 0;
}

}  // namespace devuva
