// The console's device for a run written as an asciicast, with no terminal
// and no waiting. Time is the run's own clock, which a pause moves on at once.
// Every frame the program pauses on is drawn by the terminal's frame writer
// for an xterm-256color terminal of the screen's size (80x25 unless told
// another, which the screen then takes) and becomes one output event at the
// time it was shown: the first clears the screen, the others send what
// changed (nothing, for a frame that changed nothing), and the last then
// resets the colours, shows the cursor and puts it at the start of the last
// row, so a player's prompt comes back usable. A live run ends after
// its number of frames, a replay where it first waits for a key; the device
// then throws RunShown. No key ever comes; the signals that end a run on a
// terminal (SIGINT, SIGTERM, SIGHUP, SIGUSR1, ...) end it between frames,
// and while the record is counted or read, as they end one there, and a
// fault removes the unfinished cast before the process dies of it, so a
// cast is never left half-written. A write of the cast that fails ends the
// run there, as a failed file operation.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/device.h"
#include "file/asciicast_file.h"
#include "render/frame_writer.h"
#include "render/terminal_capabilities.h"
#include "terminal/fault_guard.h"
#include "terminal/signal_pipe.h"

namespace devuva {

class CastDevice : public Device {
  public:
    static constexpr char kTerm[] = "xterm-256color";
    // The PC's 16 text colours, in the order of the terminal's colour indices
    // the frame writer sends them as (the PC's blue, 1, is the terminal's 4),
    // on the screen's light grey and black: a player that honours the theme
    // shows the run in the colours it had on the PC.
    static constexpr AsciicastFile::Theme kTheme{
        .foreground = "#AAAAAA",
        .background = "#000000",
        .palette =
            "#000000:#AA0000:#00AA00:#AA5500:#0000AA:#AA00AA:#00AAAA:#AAAAAA:"
            "#555555:#FF5555:#55FF55:#FFFF55:#5555FF:#FF55FF:#55FFFF:#FFFFFF"};

    // frames: how many frames the run shows; 0 for a run that ends by
    // waiting for a key; size: the screen's and the cast terminal's. Throws
    // TerminalError when the terminal's terminfo entry cannot be read.
    CastDevice(AsciicastFile& cast, uint64_t frames, ScreenSize size = {});

    // Draws nothing: what a cast holds is the frames the program paused on.
    void Show(const Screen&) override {}
    // No key comes; the signals are looked at, so that they end the count of
    // a long record as they end a run between frames.
    void Poll(Keyboard&) override {
        if (SignalPipe::Pending()) ActOnSignals();
    }
    void WaitForInput(Screen& screen, Keyboard& keyboard) override;
    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override;
    // No input ever comes: the whole pause.
    void PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) override {
        Pause(screen, ms, keyboard);
    }
    void FitScreen(Screen& screen) override { screen.Resize(size_); }
    void Bell() override { bellPending_ = true; }
    void SetCursorShape(uint8_t start, uint8_t end) override;
    TimeOfDay Now() override { return time_; }

    // The time of day the run is seeded from; the clock's by default.
    void SetTime(TimeOfDay now) { time_ = now; }
    uint64_t framesShown() const { return framesShown_; }
    uint64_t nowMs() const { return nowMs_; }

  private:
    // The last frame's event ends by giving the player's terminal its
    // colours and cursor back.
    void ShowFrame(const Screen& screen, bool last);
    // One event of the cast; the first write that fails ends the run at once
    // (Ending::CastFailed), however many frames were still to come.
    void Write(std::string_view bytes);
    void ActOnSignals();

    AsciicastFile& cast_;
    uint64_t frames_;
    ScreenSize size_;
    uint64_t framesShown_ = 0;
    uint64_t nowMs_ = 0;
    TimeOfDay time_;
    bool bellPending_ = false;
    bool cursorVisible_ = true;
    TerminalCapabilities caps_;
    FrameWriter writer_;
    SignalPipe signals_;
    FaultGuard faultGuard_;
};

}  // namespace devuva
