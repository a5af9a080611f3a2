// The cast device: every frame the program pauses on is one event at the
// virtual clock's time, holding exactly what the frame writer sends an
// xterm-256color terminal for it, whatever TERM and the locale say; the run
// ends after its frames, or where it first waits for a key, and its last
// event gives the player's terminal back its colours and cursor.
#include "terminal/cast_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.h"
#include "support/temp_dir.h"
#include "terminal/terminfo.h"

namespace devuva {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// One of the entry's own strings, to say what a frame must hold; parameters
// are filled in when given.
std::string Xterm(const char* name, std::optional<int> first = {}, int second = 0) {
    if (terminfo::Load(CastDevice::kTerm, -1) != terminfo::Loaded::kYes) std::abort();
    std::string text = terminfo::String(name);
    if (first) text = terminfo::Format(text.c_str(), *first, second);
    terminfo::Release();
    return text;
}

std::string Event(uint64_t ms, std::string_view data) {
    std::string line = "[" + FormatSeconds(ms) + ", \"o\", ";
    AppendJsonString(line, data);
    return line + "]\n";
}

// The cast's events, its header line left out.
std::string Events(const std::string& cast) {
    return cast.substr(cast.find('\n') + 1);
}

const std::string kGivenBack = Xterm("sgr0") + Xterm("cnorm") + Xterm("cup", 24, 0);

TEST(CastDevice, EachFrameIsAnEventOfWhatTheFrameWriterSendsAtItsTime) {
    TempDir dir;
    // TERM is never looked at, and the glyphs are UTF-8 in this process's C
    // locale too.
    const std::string term = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
    setenv("TERM", "dumb", 1);
    AsciicastFile cast;
    ASSERT_EQ(cast.Start("run.cast", {.term = CastDevice::kTerm, .title = "t"}), 0);
    std::string expected;
    {
        CastDevice device(cast, 0);
        Console console(device);
        console.SetCursorShape(0x30, 0);
        console.PauseMs(250);
        expected += Event(0, Xterm("civis") + Xterm("sgr0") + Xterm("op") + Xterm("clear") +
                                 Xterm("setaf", 7) + Xterm("setab", 0) + Xterm("clear"));
        console.MoveCursor(10, 5);
        console.WriteChar(0xFE);
        console.PauseMs(250);
        expected += Event(250, Xterm("cup", 4, 9) + "\u25A0");
        console.PauseMs(250);
        expected += Event(500, "");
        console.SetTextColour(14);
        console.WriteText("A");
        EXPECT_THROW(console.GetKey(), RunShown);
        // The last frame gives the player's terminal back its colours and
        // cursor, at the start of the last row.
        expected += Event(750, Xterm("setaf", 11) + "A" + kGivenBack);
        EXPECT_EQ(device.framesShown(), 4u);
    }
    setenv("TERM", term.c_str(), 1);
    ASSERT_EQ(cast.Finish(), 0);
    EXPECT_EQ(Events(ReadFile("run.cast")), expected);
}

TEST(CastDevice, ARunOfSoManyFramesEndsAtTheLastFramesPause) {
    TempDir dir;
    AsciicastFile cast;
    ASSERT_EQ(cast.Start("run.cast", {.term = CastDevice::kTerm, .title = "t"}), 0);
    {
        CastDevice device(cast, 3);
        Console console(device);
        console.SetCursorShape(0x30, 0);
        console.PauseMs(100);
        console.PauseMs(100);
        EXPECT_FALSE(console.KeyWaiting());
        EXPECT_THROW(console.PauseMs(100), RunShown);
        EXPECT_EQ(device.framesShown(), 3u);
        EXPECT_EQ(device.nowMs(), 300u);
    }
    ASSERT_EQ(cast.Finish(), 0);
    const std::string events = Events(ReadFile("run.cast"));
    const std::string last = Event(200, kGivenBack);
    ASSERT_GE(events.size(), last.size());
    EXPECT_EQ(events.substr(events.size() - last.size()), last);
    std::string cnorm;
    AppendJsonString(cnorm, Xterm("cnorm"));
    cnorm = cnorm.substr(1, cnorm.size() - 2);  // as the events hold it, without its quotes
    EXPECT_EQ(events.find(cnorm), events.size() - last.size() + last.find(cnorm))
        << "only the last frame shows the cursor";
}

}  // namespace
}  // namespace devuva
