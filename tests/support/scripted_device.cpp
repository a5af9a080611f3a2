/*
 * Plays a time-ordered queue of keys and breaks into the program's keyboard, on a virtual clock
 * that the wait and pause calls advance. Those calls first apply the resizes that are due, then
 * keep a copy of the screen, and only then check the stop time, so a test can still read the last
 * screen after ScriptExhausted. The setup calls return the device and so can be chained.
 */
#include "support/scripted_device.h"

#include <algorithm>

namespace devuva {

ScriptedDevice& ScriptedDevice::Press(Key key) {
    return PressAt(ScriptEnd(), key);
}

ScriptedDevice& ScriptedDevice::Type(std::string_view characters) {
    return TypeAt(ScriptEnd(), characters);
}

ScriptedDevice& ScriptedDevice::PressAt(uint64_t atMs, Key key) {
    const Event event{atMs, false, key};
    // upper_bound inserts behind events of the same time, so keys given for one moment arrive in
    // the order of the calls: TypeAt(100, "0a") delivers 0 before a.
    auto at = std::upper_bound(events_.begin(), events_.end(), event,
                               [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
    events_.insert(at, event);
    return *this;
}

ScriptedDevice& ScriptedDevice::TypeAt(uint64_t atMs, std::string_view characters) {
    for (char c : characters)
        PressAt(atMs, CharKey(static_cast<uint8_t>(c)));
    return *this;
}

ScriptedDevice& ScriptedDevice::BreakAt(uint64_t atMs) {
    const Event event{atMs, true, {}};
    auto at = std::upper_bound(events_.begin(), events_.end(), event,
                               [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
    events_.insert(at, event);
    return *this;
}

ScriptedDevice& ScriptedDevice::StopAt(uint64_t atMs) {
    stopAtMs_ = atMs;
    return *this;
}

ScriptedDevice& ScriptedDevice::SetTime(TimeOfDay now) {
    time_ = now;
    return *this;
}

ScriptedDevice& ScriptedDevice::Fill(int columns, int rows) {
    fill_ = true;
    columns_ = columns;
    rows_ = rows;
    return *this;
}

ScriptedDevice& ScriptedDevice::ResizeAt(uint64_t atMs, int columns, int rows) {
    // Appended unsorted, and TakeResizes looks only at the front, so calls must come in rising
    // time order.
    resizes_.push_back({atMs, columns, rows});
    return *this;
}

void ScriptedDevice::FitScreen(Screen& screen) {
    if (!fill_) return;
    if (const auto fits = FillingScreen(columns_, rows_)) screen.Resize(*fits);
}

void ScriptedDevice::TakeResizes(Screen& screen) {
    bool resized = false;
    while (!resizes_.empty() && resizes_.front().atMs <= nowMs) {
        columns_ = resizes_.front().columns;
        rows_ = resizes_.front().rows;
        resizes_.pop_front();
        resized = true;
    }
    // When several sizes are due at once, the screen is fitted only to the last.
    if (resized) FitScreen(screen);
}

void ScriptedDevice::Show(const Screen& screen) {
    shown = screen;
    ++shows;
}

void ScriptedDevice::Deliver(Keyboard& keyboard) {
    while (!events_.empty() && events_.front().atMs <= nowMs) {
        const Event event = events_.front();
        events_.pop_front();
        if (event.isBreak) {
            keyboard.RequestBreak();
        } else {
            keyboard.Push(event.key);
        }
    }
}

void ScriptedDevice::Poll(Keyboard& keyboard) {
    Deliver(keyboard);
}

void ScriptedDevice::WaitForInput(Screen& screen, Keyboard& keyboard) {
    TakeResizes(screen);
    Show(screen);
    seenAtWait = screen;
    if (events_.empty() || events_.front().atMs > stopAtMs_) throw ScriptExhausted{nowMs};
    // An event scheduled before the present is delivered now; the clock does not run back for it.
    nowMs = std::max(nowMs, events_.front().atMs);
    Deliver(keyboard);
}

void ScriptedDevice::Pause(Screen& screen, unsigned ms, Keyboard& keyboard) {
    TakeResizes(screen);
    Show(screen);
    ++pauses;
    // A pause may end exactly at the stop time: from 200 with StopAt(300), 100 ms passes and 101
    // throws.
    if (nowMs + ms > stopAtMs_) throw ScriptExhausted{nowMs};
    nowMs += ms;
    Deliver(keyboard);
}

void ScriptedDevice::PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) {
    // With the clock at 100 and a 50 ms pause, a key at 130 ends it at 130, while one at 151
    // leaves the full length to Pause.
    if (events_.empty() || events_.front().atMs > nowMs + ms) {
        Pause(screen, ms, keyboard);
        return;
    }
    TakeResizes(screen);
    Show(screen);
    ++pauses;
    if (events_.front().atMs > stopAtMs_) throw ScriptExhausted{nowMs};
    nowMs = std::max(nowMs, events_.front().atMs);
    Deliver(keyboard);
}

void ScriptedDevice::SetCursorShape(uint8_t start, uint8_t /*end*/) {
    cursorVisible = CursorShown(start);
}

}  // namespace devuva
