// Handlers put in place and the ones they replaced put back, whatever those
// were: the default action, an ignored signal, or a handler of someone
// else's; a signal ignored as they are installed stays ignored where asked.
#include "terminal/signal_handlers.h"

#include <gtest/gtest.h>

namespace devuva {
namespace {

void Ours(int) {}
void Theirs(int) {}

using Handler = void (*)(int);

Handler HandlerOf(int signo) {
    struct sigaction now = {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

void Set(int signo, Handler handler) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

TEST(SignalHandlers, PutBackWhatTheyReplaced) {
    struct Case {
        const char* name;
        Handler before;
        bool unlessIgnored;
        Handler meanwhile;
    };
    const Case cases[] = {
        {.name = "the default", .before = SIG_DFL, .unlessIgnored = true, .meanwhile = Ours},
        {.name = "a handler", .before = Theirs, .unlessIgnored = true, .meanwhile = Ours},
        {.name = "ignored, kept so",
         .before = SIG_IGN,
         .unlessIgnored = true,
         .meanwhile = SIG_IGN},
        {.name = "ignored, taken over",
         .before = SIG_IGN,
         .unlessIgnored = false,
         .meanwhile = Ours},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(SIGUSR1, c.before);
        {
            SignalHandlers handlers;
            if (c.unlessIgnored) {
                handlers.InstallUnlessIgnored(SIGUSR1, Ours, SA_RESTART);
            } else {
                handlers.Install({SIGUSR1}, Ours, SA_RESTART);
            }
            EXPECT_EQ(HandlerOf(SIGUSR1), c.meanwhile);
        }
        EXPECT_EQ(HandlerOf(SIGUSR1), c.before);
    }
    Set(SIGUSR1, SIG_DFL);
}

// A handler the process holds already: a sanitizer's runtime, say, keeps some.
bool HeldByAHandler(int signo) {
    struct sigaction now = {};
    if (sigaction(signo, nullptr, &now) != 0) return false;
    return (now.sa_flags & SA_SIGINFO) != 0 ||
           (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
}

// Every signal up to SIGRTMAX fits, and only so many replaced handlers are
// kept: a signal whose own handler could not be kept is left to it.
TEST(SignalHandlers, TakeEverySignalAndLeaveAHandlerTheyCannotKeep) {
    const int first = SIGRTMIN;
    // The handlers found below SIGRTMIN take their places among the kept first.
    int held = 0;
    for (int signo = 1; signo < first; ++signo)
        if (signo != SIGKILL && signo != SIGSTOP && HeldByAHandler(signo)) ++held;
    if (held >= static_cast<int>(SignalHandlers::kMostKept))
        GTEST_SKIP() << held << " signals hold handlers of the process's own already";
    const int kOwnHandlers = static_cast<int>(SignalHandlers::kMostKept) - held + 1;
    for (int i = 0; i < kOwnHandlers; ++i)
        Set(first + i, Theirs);
    {
        SignalHandlers handlers;
        for (int signo = 1; signo <= SIGRTMAX; ++signo)
            if (signo != SIGKILL && signo != SIGSTOP) handlers.InstallUnlessIgnored(signo, Ours, 0);
        for (int i = 0; i < kOwnHandlers - 1; ++i)
            EXPECT_EQ(HandlerOf(first + i), Ours) << first + i;
        EXPECT_EQ(HandlerOf(first + kOwnHandlers - 1), Theirs);
        EXPECT_EQ(HandlerOf(SIGRTMAX), Ours);
    }
    for (int i = 0; i < kOwnHandlers; ++i) {
        EXPECT_EQ(HandlerOf(first + i), Theirs) << first + i;
        Set(first + i, SIG_DFL);
    }
    EXPECT_EQ(HandlerOf(SIGRTMAX), SIG_DFL);
}

}  // namespace
}  // namespace devuva
