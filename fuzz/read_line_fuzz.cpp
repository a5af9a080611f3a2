// The console's line input over arbitrary keys. The first two bytes place
// the cursor, every further pair is one key (character code, scan code), and
// an Enter ends the sequence. Each key arrives on its own, so the cursor is
// looked at after every echo: it never leaves the screen, and the line that
// comes back is at most 126 characters, none of them a control code.
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "fuzz_check.h"
#include "support/scripted_device.h"

namespace {

constexpr std::size_t kMaxKeys = 1024;

// Checks the cursor each time the line input waits for the next key.
class WatchedDevice : public devuva::ScriptedDevice {
  public:
    void WaitForInput(devuva::Screen& screen, devuva::Keyboard& keyboard) override {
        CheckCursor(screen);
        ScriptedDevice::WaitForInput(screen, keyboard);
    }

    static void CheckCursor(const devuva::Screen& screen) {
        FUZZ_CHECK(screen.CursorColumn() >= 1 && screen.CursorColumn() <= devuva::Screen::kColumns);
        FUZZ_CHECK(screen.CursorRow() >= 1 && screen.CursorRow() <= devuva::Screen::kRows);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace devuva;
    if (size < 2 || size > 2 + 2 * kMaxKeys) return -1;
    WatchedDevice device;
    uint64_t atMs = 0;
    for (std::size_t at = 2; at + 1 < size; at += 2)
        device.PressAt(++atMs, Key{data[at], data[at + 1]});
    device.PressAt(++atMs, CharKey(13));
    Console console(device);
    console.MoveCursor(static_cast<uint8_t>(1 + data[0] % Screen::kColumns),
                       static_cast<uint8_t>(1 + data[1] % Screen::kRows));

    const ShortText line = console.ReadLine();
    WatchedDevice::CheckCursor(console.screen());
    FUZZ_CHECK(line.length <= Console::kLineCapacity);
    for (char c : line.View())
        FUZZ_CHECK(static_cast<uint8_t>(c) >= 32);
    return 0;
}
