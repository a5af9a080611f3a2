// The signals the program lives with reach it as one byte each, the
// signal's number, on a pipe that the waits poll beside the keyboard, and as
// a flag that costs nothing to look at between waits: the handler does
// nothing else, so every signal is acted on in the program's own time. They
// are SIGWINCH, SIGTSTP and SIGCONT, and every signal up to SIGRTMAX whose
// default action would end the process (SIGINT, SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM, SIGPIPE, SIGQUIT, the real-time ones, ...) but the fault guard's
// and SIGXFSZ; one that is ignored when the pipe is made stays ignored.
//
// Once an ending is under way, the first ending signal taken or any other,
// the ending signals are held (blocked) until the process exits, so that no
// later one ends it by its default action or changes its status: from the
// first taken, and from the pipe's end on, whatever ended the run.
#pragma once

#include <cstdint>

#include "terminal/signal_handlers.h"

namespace devuva {

// What a signal taken from the pipe asks of a device: to stop, to take the
// terminal again after a stop, to draw again at a new size, or, for every
// other signal, to end the run (Ending::Caught).
enum class SignalAsks : uint8_t { kEnd, kStop, kResume, kRedraw };
SignalAsks WhatSignalAsks(int signo);

class SignalPipe {
  public:
    // Throws TerminalError when no pipe can be made.
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int ReadFd() const { return fds_[0]; }
    // True when a signal may have come since Take last said there was none.
    static bool Pending();
    // The next signal that came, or 0 when none is waiting.
    int Take();
    // Stops the process as SIGTSTP would have, returning once it is continued.
    static void StopProcess();
    // Blocks every ending signal from now on; a pipe made later takes them
    // again. A device calls it as it takes the first ending signal.
    static void HoldEndings();

  private:
    int fds_[2] = {-1, -1};
    SignalHandlers handlers_;
};

}  // namespace devuva
