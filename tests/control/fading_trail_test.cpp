// Whole runs with a trail of N frames, kept in sight so that the text is
// drawn where the record says: after thousands of frames the screen holds
// the item's text of the last N frames and nothing older, exactly what a
// replay of only the last N positions draws onto a cleared screen; and a
// replay of the whole record with the same trail ends on the screen its live
// run ended on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::LiveRunOf;
using testing_support::ReadFile;
using testing_support::SaverRig;
using testing_support::WriteFile;

constexpr int kFrames = 3000;
constexpr uint8_t kColour = 12;
// Wraps onto the next row wherever it stands.
const std::string kLongMessage =
    "Sporic bezi v klidu, a tahle zprava je delsi nez jeden radek "
    "obrazovky, takze se zalomi na dalsi radek";

struct TrailCase {
    const char* name;
    uint8_t mode;
    std::string text;
    uint32_t frames;
    friend void PrintTo(const TrailCase& c, std::ostream* os) { *os << c.name; }
};

const TrailCase kTrails[] = {
    {"Mode2XOneFrame", 2, "X", 1},
    {"Mode2X40Frames", 2, "X", 40},
    {"Mode2X600Frames", 2, "X", 600},
    {"Mode3X40Frames", 3, "X", 40},
    {"Mode3X600Frames", 3, "X", 600},
    {"Mode2MessageOneFrame", 2, kLongMessage, 1},
    {"Mode2Message40Frames", 2, kLongMessage, 40},
    {"Mode3Message40Frames", 3, kLongMessage, 40},
    {"Mode3Message600Frames", 3, kLongMessage, 600},
};

// The settings of a run of the case's item and mode in the colour 12; a
// live run keeps it in sight, a replay replays the record.
RunSettings Settings(const TrailCase& c, bool replay, uint32_t trail) {
    RunSettings settings = LiveRunOf(c.mode, c.text);
    settings.preset.replay = replay;
    settings.keepInside = !replay;
    settings.startColour = kColour;
    settings.trail = trail;
    return settings;
}

// The screen a replay of `record` waits on after its last frame.
Screen Replayed(const TrailCase& c, const std::string& record, uint32_t trail) {
    SaverRig rig;
    WriteFile("Devuva.pos", record);
    rig.settings = Settings(c, true, trail);
    rig.Run();
    EXPECT_FALSE(rig.end) << "the replay waits for a key after its last frame";
    return rig.device.seenAtWait;
}

// The record of the last `frames` frames of `record`, two lines each.
std::string LastFrames(const std::string& record, uint32_t frames) {
    std::size_t from = record.size();
    for (uint32_t line = 0; line < 2 * frames && from != 0; ++line)
        from = from < 3 ? 0 : record.rfind("\r\n", from - 3) + 2;
    return record.substr(from);
}

// Where the two screens differ, outside the panel, the banner's row and the
// last row: characters, and the colours too where asked; "" where they agree.
std::string Difference(const Screen& shown, const Screen& want, bool colours) {
    const int panel = shown.Columns() - 10;
    for (int row = 2; row < shown.Rows(); ++row) {
        for (int column = 1; column <= shown.Columns(); ++column) {
            if (row <= 3 && column >= panel) continue;
            const Cell& a = shown.At(column, row);
            const Cell& b = want.At(column, row);
            if (a.code != b.code || (colours && a.attr != b.attr))
                return std::to_string(column) + "," + std::to_string(row) + ": '" +
                       static_cast<char>(a.code) + "' " + std::to_string(a.attr) + ", want '" +
                       static_cast<char>(b.code) + "' " + std::to_string(b.attr);
        }
    }
    return "";
}

class TrailedRuns : public testing::TestWithParam<TrailCase> {};

TEST_P(TrailedRuns, HoldsTheLastFramesOnlyAndItsReplayEndsOnTheSameScreen) {
    const TrailCase& c = GetParam();
    std::string record;
    Screen live;
    {
        SaverRig rig;
        rig.device.StopAt((kFrames - 1) * 100);
        rig.settings = Settings(c, false, c.frames);
        rig.Run();
        ASSERT_FALSE(rig.end);
        record = ReadFile("Devuva.pos");
        live = rig.device.shown;
    }
    const Screen lastFrames = Replayed(c, LastFrames(record, c.frames), 0);
    // Mode 3 draws every frame in one colour and a faded cell is light grey.
    const bool colours = c.mode == 3;
    EXPECT_EQ(Difference(live, lastFrames, colours), "") << "against the last frames alone";
    EXPECT_EQ(Difference(Replayed(c, record, c.frames), live, colours), "") << "its replay";
}

INSTANTIATE_TEST_SUITE_P(Trails, TrailedRuns, testing::ValuesIn(kTrails),
                         testing_support::CaseName());

// Modes 0 and 1 clear every frame: a trail changes nothing in them.
TEST(TrailedRun, ChangesNothingInTheModesThatClear) {
    for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        std::vector<std::string> shown;
        for (uint32_t trail : {0u, 1u, 7u}) {
            SaverRig rig;
            rig.device.StopAt(500 * 100);
            rig.settings = LiveRunOf(mode, "Hi there");
            rig.settings.trail = trail;
            rig.Run();
            shown.push_back(testing_support::ScreenText(rig.device.shown) +
                            testing_support::AttrText(rig.device.shown) + ReadFile("Devuva.pos"));
        }
        EXPECT_EQ(shown[1], shown[0]) << "mode " << int{mode};
        EXPECT_EQ(shown[2], shown[0]) << "mode " << int{mode};
    }
}

}  // namespace
}  // namespace devuva
