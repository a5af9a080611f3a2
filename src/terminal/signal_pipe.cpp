#include "terminal/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "terminal/terminal_error.h"

namespace devuva {

namespace {

int gSignalWriteFd = -1;
volatile std::sig_atomic_t gSignalPending = 0;
// The ending signals, and those of them that HoldEndings blocked (not those
// blocked before it).
sigset_t gEndings;
sigset_t gHeld;

void OnSignal(int signo) {
    const int savedErrno = errno;
    gSignalPending = 1;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds enough to wake the waits.
    if (write(gSignalWriteFd, &byte, 1) < 0) {
    }
    errno = savedErrno;
}

// Whether a signal's default action ends the process, and the program ends
// on it in its own time, as on SIGTERM: every one but those that cannot be
// caught, stop the process or are let pass by default, the fault guard's,
// and SIGXFSZ, which the program ignores so that a write fails instead.
bool EndsTheRun(int signo) {
    switch (signo) {
        case SIGKILL:
        case SIGSTOP:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGCHLD:
        case SIGCONT:
        case SIGURG:
        case SIGWINCH:
        case SIGXFSZ:
            return false;
        default:
            for (const int fault : kFaultSignals)
                if (signo == fault) return false;
            return true;
    }
}

}  // namespace

SignalAsks WhatSignalAsks(int signo) {
    switch (signo) {
        case SIGTSTP:
            return SignalAsks::kStop;
        case SIGCONT:
            return SignalAsks::kResume;
        case SIGWINCH:
            return SignalAsks::kRedraw;
        default:
            return SignalAsks::kEnd;
    }
}

SignalPipe::SignalPipe() {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw TerminalError(std::string("cannot make a signal pipe: ") + std::strerror(errno));
    gSignalWriteFd = fds_[1];
    sigemptyset(&gEndings);
    handlers_.Install({SIGWINCH, SIGTSTP, SIGCONT}, OnSignal, SA_RESTART);
    for (int signo = 1; signo <= SIGRTMAX; ++signo) {
        if (!EndsTheRun(signo)) continue;
        sigaddset(&gEndings, signo);
        handlers_.InstallUnlessIgnored(signo, OnSignal, SA_RESTART);
    }
    // An earlier pipe's run is over: this one takes them again.
    sigprocmask(SIG_UNBLOCK, &gHeld, nullptr);
    sigemptyset(&gHeld);
}

SignalPipe::~SignalPipe() {
    // The run is ending: its default action must not end it another way.
    HoldEndings();
    handlers_.Restore();
    gSignalWriteFd = -1;
    close(fds_[0]);
    close(fds_[1]);
}

bool SignalPipe::Pending() {
    return gSignalPending != 0;
}

int SignalPipe::Take() {
    // Cleared before the read: a signal after it sets the flag again.
    gSignalPending = 0;
    unsigned char byte = 0;
    return read(fds_[0], &byte, 1) == 1 ? byte : 0;
}

void SignalPipe::HoldEndings() {
    sigset_t before;
    if (sigprocmask(SIG_BLOCK, &gEndings, &before) != 0) return;
    for (int signo = 1; signo <= SIGRTMAX; ++signo)
        if (sigismember(&gEndings, signo) == 1 && sigismember(&before, signo) == 0)
            sigaddset(&gHeld, signo);
}

void SignalPipe::StopProcess() {
    // The default action for the one raise; the pipe's handler is back once
    // the process is continued.
    SignalHandlers byDefault;
    byDefault.Install({SIGTSTP}, SIG_DFL, 0);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
}

}  // namespace devuva
