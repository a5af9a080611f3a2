// The seam between the console and whatever shows it. A device shows the
// screen, feeds keys into the keyboard, keeps time and sounds the bell; the
// terminal device does it on a real terminal, the scripted device in tests.
// Output happens only where the program waits, so a device draws in Show and
// in the waits, never on each write. A device may give the screen a size of
// its own (the terminal's): at the start, and in a wait, just before it draws.
#pragma once

#include <cstdint>

#include "console/keyboard.h"
#include "console/screen.h"
#include "runtime/time_of_day.h"

namespace devuva {

class Device {
  public:
    virtual ~Device() = default;

    // Brings what the user sees up to date with the screen and the cursor.
    virtual void Show(const Screen& screen) = 0;
    // Takes whatever input is ready into the keyboard, without waiting.
    virtual void Poll(Keyboard& keyboard) = 0;
    // Waits until input comes (a key or a break request), showing the screen
    // first, and takes it into the keyboard.
    virtual void WaitForInput(Screen& screen, Keyboard& keyboard) = 0;
    // Waits ms milliseconds, showing the screen first; input that comes
    // meanwhile is taken into the keyboard and stays queued.
    virtual void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) = 0;
    // As Pause, but over as soon as input comes (a key or a break request).
    virtual void PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) = 0;
    // Gives the screen the size the device shows; by default it keeps its own.
    virtual void FitScreen(Screen& /*screen*/) {}
    virtual void Bell() = 0;
    // The cursor's first and last scan line; bit 5 of start hides it
    // (CursorShown).
    virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;
    virtual TimeOfDay Now() = 0;
};

// Whether a cursor whose first scan line is start is shown: bit 5 hides it.
constexpr bool CursorShown(uint8_t start) {
    return (start & 0x20) == 0;
}

// Thrown from a wait by a device that shows a run of a set length (so many
// frames, or up to the first wait for a key) once it has shown all of it. The
// run ends as the quit question's "a" ends it: the record closed and kept.
struct RunShown {};

}  // namespace devuva
