// The text console the program is written against: the screen, the keyboard
// and the clock, with the old console's rules. Writes go to the screen at once;
// the device shows them where the program waits. Ctrl-C sets the break
// request, acted on at the next GetKey or at the end of the next write: the
// key queue is emptied, "^C" and a line end are written, and the program
// ends with status 255. Columns and rows are the screen's, 1-based, as
// console/screen.h has them.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/device.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/trail.h"
#include "runtime/short_text.h"

namespace devuva {

class Console {
  public:
    static constexpr std::size_t kLineCapacity = 126;

    explicit Console(Device& device) : device_(device) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Device& device() { return device_; }

    // The screen takes the size its device shows, before anything is drawn.
    void FitScreen() { device_.FitScreen(screen_); }
    void ClearScreen() { screen_.Clear(); }
    void MoveCursor(uint8_t column, uint8_t row) { screen_.MoveCursor(column, row); }
    void SetTextColour(uint8_t colour) { screen_.SetTextColour(colour); }

    void WriteText(std::string_view text);
    void WriteChar(uint8_t code);
    void WriteNumber(int64_t value);
    void WriteLine(std::string_view text);

    // From now on the cells that WriteTrailed writes stay `frames` frames,
    // unless something else writes them first; AgeTrail is each frame's
    // start. Without it, WriteTrailed is WriteText and AgeTrail nothing.
    void KeepTrail(uint32_t frames);
    void AgeTrail() { screen_.AgeTrail(); }
    void WriteTrailed(std::string_view text);

    // True if a scan code is pending or a key is queued; removes nothing.
    bool KeyWaiting();
    // Takes the input that is ready and acts on a break request at once, for
    // long work between two waits (a long record read in pieces); signals
    // are acted on as in any wait.
    void CheckBreak();
    // Waits for a key and returns its character code; a key without one gives
    // 0 and leaves its scan code for the next call.
    uint8_t GetKey();
    // An edited line of at most 126 characters, echoed at the cursor.
    ShortText ReadLine();
    // Waits ms milliseconds; keys that come meanwhile stay queued.
    void PauseMs(uint16_t ms) { device_.Pause(screen_, ms, keyboard_); }
    // Waits ms milliseconds, or less: until a key comes.
    void PauseMsUntilKey(uint16_t ms) { device_.PauseUntilInput(screen_, ms, keyboard_); }
    void SetCursorShape(uint8_t start, uint8_t end) { device_.SetCursorShape(start, end); }
    // Ends the program with that status; the screen stays as it is.
    [[noreturn]] void EndProgram(int status);

  private:
    void Put(uint8_t code);
    void AfterWrite();
    Key NextKey();
    [[noreturn]] void ActOnBreak();

    Device& device_;
    Keyboard keyboard_;
    Trail trail_{trailStorage_};
    // Last: the cells an 80x25 screen leaves untouched, then the trail's,
    // which a run without one never touches, are the console's end.
    Screen screen_;
    Trail::Storage trailStorage_;
};

}  // namespace devuva
