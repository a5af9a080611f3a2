// A device for tests and benchmarks: keys come from a script, each at a time
// on a virtual clock that a pause advances at once, and the screen it was
// last shown stays readable. Nothing here touches a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "console/device.h"

namespace devuva {

// Thrown when the program waits for a key the script does not have, or when
// the clock passes the time set by StopAt: the test has seen what it wanted.
struct ScriptExhausted {
    uint64_t atMs;
};

class ScriptedDevice : public Device {
  public:
    // Keys that arrive at the current end of the script (at once, if nothing
    // is scheduled later).
    ScriptedDevice& Type(std::string_view characters);
    ScriptedDevice& Press(Key key);
    // A key that arrives when the clock reaches atMs.
    ScriptedDevice& PressAt(uint64_t atMs, Key key);
    ScriptedDevice& TypeAt(uint64_t atMs, std::string_view characters);
    // Ctrl-C typed when the clock reaches atMs.
    ScriptedDevice& BreakAt(uint64_t atMs);
    // The run stops (ScriptExhausted) when the clock would pass atMs.
    ScriptedDevice& StopAt(uint64_t atMs);
    ScriptedDevice& SetTime(TimeOfDay now);
    // The screen takes the terminal's size, as -F has it: this one from the
    // start, and each one that ResizeAt gives at the first wait from atMs on.
    ScriptedDevice& Fill(int columns, int rows);
    ScriptedDevice& ResizeAt(uint64_t atMs, int columns, int rows);

    void Show(const Screen& screen) override;
    void Poll(Keyboard& keyboard) override;
    void WaitForInput(Screen& screen, Keyboard& keyboard) override;
    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override;
    // Over at the first scripted key (or break) within the pause.
    void PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) override;
    void FitScreen(Screen& screen) override;
    void Bell() override { ++bells; }
    void SetCursorShape(uint8_t start, uint8_t end) override;
    TimeOfDay Now() override { return time_; }

    uint64_t nowMs = 0;
    uint64_t pauses = 0;
    uint64_t shows = 0;
    uint64_t bells = 0;
    bool cursorVisible = true;
    Screen shown;       // the screen as it was last shown
    Screen seenAtWait;  // the screen as it stood when the program last waited for a key

  private:
    struct Event {
        uint64_t atMs;
        bool isBreak;
        Key key;
    };
    struct Resize {
        uint64_t atMs;
        int columns;
        int rows;
    };
    void Deliver(Keyboard& keyboard);
    // The terminal's sizes that are due, the screen fitted to the last.
    void TakeResizes(Screen& screen);
    uint64_t ScriptEnd() const { return events_.empty() ? nowMs : events_.back().atMs; }

    std::deque<Event> events_;
    std::deque<Resize> resizes_;
    bool fill_ = false;
    int columns_ = 80;
    int rows_ = 25;
    uint64_t stopAtMs_ = UINT64_MAX;
    TimeOfDay time_{};
};

// The key of a printable character or a control code.
constexpr Key CharKey(uint8_t code) {
    return Key{code, 0};
}
// A key without a character code, known by its scan code.
constexpr Key ScanKey(uint8_t scan) {
    return Key{0, scan};
}

}  // namespace devuva
