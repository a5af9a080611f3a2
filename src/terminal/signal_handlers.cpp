/*
 * Installs signal handlers and remembers what they replaced. InstallOne does the work for both
 * public methods: it looks at the present action, decides whether it may be replaced, and records
 * it for Restore. Default actions are recorded only as such, others are copied into the smaller
 * kept_ array.
 */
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

void SignalHandlers::InstallOne(int signo, const struct sigaction& action, bool unlessIgnored) {
    struct sigaction before = {};
    if (sigaction(signo, nullptr, &before) != 0) return;
    // sa_handler may be read only when SA_SIGINFO is not set; otherwise the action holds a handler
    // of the other kind, which is neither ignored nor default.
    const bool simple = (before.sa_flags & SA_SIGINFO) == 0;
    if (unlessIgnored && simple && before.sa_handler == SIG_IGN) return;
    const bool byDefault = simple && before.sa_handler == SIG_DFL;
    if (!byDefault && keptCount_ == kMostKept) return;
    if (count_ == kMostSignals) std::abort();
    // Recorded only after this succeeds, so Restore never touches a signal that was not changed.
    if (sigaction(signo, &action, nullptr) != 0) return;
    int kept = -1;
    if (!byDefault) {
        kept = static_cast<int>(keptCount_);
        kept_[keptCount_++] = before;
    }
    replaced_[count_++] = {signo, kept};
}

void SignalHandlers::Install(std::initializer_list<int> signals, void (*handler)(int), int flags) {
    const struct sigaction action = ActionOf(handler, flags);
    for (const int signo : signals)
        InstallOne(signo, action, false);
}

void SignalHandlers::InstallUnlessIgnored(int signo, void (*handler)(int), int flags) {
    InstallOne(signo, ActionOf(handler, flags), true);
}

void SignalHandlers::Restore() {
    const struct sigaction byDefault = ActionOf(SIG_DFL, 0);
    // Newest first: for a signal installed twice, the action from before the first install is put
    // back last and stays.
    for (std::size_t i = count_; i-- > 0;) {
        const Replaced& replaced = replaced_[i];
        sigaction(replaced.signo, replaced.kept < 0 ? &byDefault : &kept_[replaced.kept], nullptr);
    }
    // With the counts at zero, a second Restore, such as the destructor's, does nothing.
    count_ = 0;
    keptCount_ = 0;
}

}  // namespace devuva
