// The terminal as the program writes to it: never blocked. A terminal that
// takes nothing (a stopped ssh, a paused terminal) must keep nothing from
// answering and ending, so the output goes through a description of the
// terminal of the program's own, opened by its name with O_NONBLOCK, which
// leaves the shell's as it was. Where the terminal cannot be opened so, the
// descriptor itself is made non-blocking and put back as it was at the end.
#pragma once

#include <string_view>

#include "terminal/monotonic_clock.h"

namespace devuva {

class TerminalOutput {
  public:
    // fd: standard output or standard error. One that is not a terminal is
    // written as it is.
    explicit TerminalOutput(int fd);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    int Fd() const { return fd_; }
    // Writes as much of bytes as the terminal takes now, and takes it off
    // them; false when it will take nothing any more.
    bool WriteNow(std::string_view& bytes) const;
    // Writes bytes, waiting at most `within` for a terminal that takes
    // nothing; false when not all of them went. Once a terminal has kept
    // the program waiting that long, it is not waited for again: the way out
    // takes a second at most, however many writes it makes.
    bool Send(std::string_view bytes, Nanos within) const;

  private:
    int fd_ = -1;
    int borrowed_ = -1;  // the descriptor made non-blocking, to be put back
    int borrowedFlags_ = 0;
    bool own_ = false;
};

}  // namespace devuva
