// The terminfo entry is named, never taken from TERM, and its size is set to
// the screen's 80x25 (the entry itself says 80x24, and a file has no size of
// its own). Glyphs are UTF-8 whatever the locale: the cast says what its
// terminal is, the locale of the machine that writes it does not matter.
#include "terminal/cast_device.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "terminal/terminal_painter.h"
#include "terminal/terminal_session.h"

namespace devuva {

namespace {

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class EnvironmentFor {
  public:
    EnvironmentFor(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~EnvironmentFor() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

CastDevice::CastDevice(AsciicastFile& cast, uint64_t frames)
    : cast_(cast), frames_(frames), time_(LocalTimeOfDay()) {
    scratch_ = std::tmpfile();
    if (scratch_ == nullptr)
        throw TerminalError(std::string("cannot make a scratch file: ") + std::strerror(errno));
    {
        EnvironmentFor sizeRows("LINES", "25");
        EnvironmentFor sizeColumns("COLUMNS", "80");
        int status = 0;
        if (setupterm(kTerm, fileno(scratch_), &status) != OK) {
            std::fclose(scratch_);
            throw TerminalError(std::string("cannot read the terminfo entry of ") + kTerm);
        }
    }
    painter_ = std::make_unique<TerminalPainter>(true, fileno(scratch_));
    frame_.reserve(16 * 1024);
}

CastDevice::~CastDevice() {
    // What the painter sends as it goes (a reset) is no part of the run.
    painter_.reset();
    del_curterm(cur_term);
    std::fclose(scratch_);
}

void CastDevice::SetCursorShape(uint8_t start, uint8_t /*end*/) {
    cursorVisible_ = (start & 0x20) == 0;
}

void CastDevice::ShowFrame(const Screen& screen) {
    const int fd = fileno(scratch_);
    painter_->Paint(screen, cursorVisible_, bellPending_);
    bellPending_ = false;
    const off_t length = lseek(fd, 0, SEEK_CUR);
    frame_.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    std::size_t got = 0;
    while (got < frame_.size()) {
        const ssize_t part =
            pread(fd, frame_.data() + got, frame_.size() - got, static_cast<off_t>(got));
        if (part <= 0) break;
        got += static_cast<std::size_t>(part);
    }
    frame_.resize(got);
    lseek(fd, 0, SEEK_SET);
    cast_.Output(nowMs_, frame_);
    ++framesShown_;
}

void CastDevice::WaitForInput(const Screen& screen, Keyboard& /*keyboard*/) {
    ShowFrame(screen);
    throw RunShown{};
}

void CastDevice::Pause(const Screen& screen, unsigned ms, Keyboard& /*keyboard*/) {
    ShowFrame(screen);
    nowMs_ += ms;
    if (framesShown_ == frames_) throw RunShown{};
}

}  // namespace devuva
