// Whole live runs that keep the item inside: whatever the mode, the seed and
// the text's length, every cell the text covers lies on the screen above
// its last row (and left of its last column for a text that fits there),
// the position moves one step a frame, and the record holds the cells the
// text was drawn at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect_screen.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::LiveRunOf;
using testing_support::ReadFile;
using testing_support::SaverRig;
using testing_support::SaverRun;
using testing_support::ShownRow;
using testing_support::WriteFile;

constexpr int kFrames = 3000;

RunSettings KeptInside(uint8_t mode, const std::string& text) {
    RunSettings settings = LiveRunOf(mode, text);
    settings.keepInside = true;
    return settings;
}

// The first cell the text lies outside the screen's kept area, or "".
std::string CellOutside(int x, int y, std::size_t length) {
    const int lastColumn = length <= 79 ? 79 : 80;
    int column = x, row = y;
    for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        if (column < 1 || column > lastColumn || row < 1 || row > 24)
            return "cell " + std::to_string(i) + " at " + std::to_string(column) + "," +
                   std::to_string(row);
        if (++column > 80) {
            column = 1;
            ++row;
        }
    }
    return "";
}

TEST(KeepInside, EveryCellOfTheTextStaysOnTheScreenInEveryMode) {
    const std::vector<std::string> texts = {"X",
                                            "",
                                            "a",
                                            "ab",
                                            "abc",
                                            std::string(20, 'm'),
                                            std::string(78, 'm'),
                                            std::string(79, 'm'),
                                            std::string(80, 'm'),
                                            std::string(126, 'm')};
    for (const std::string& text : texts) {
        for (uint8_t mode = 0; mode < 4; ++mode) {
            for (uint8_t second = 0; second < 60; second += 10) {
                SaverRig rig;
                rig.device.SetTime({9, 41, second, static_cast<uint8_t>(mode * 7 + text.size())});
                rig.settings = KeptInside(mode, text);
                rig.device.StopAt((kFrames - 1) * 100);
                rig.Run();
                ASSERT_FALSE(rig.end);
                const std::vector<int> numbers = SaverRig::RecordNumbers();
                ASSERT_EQ(numbers.size(), 2u * kFrames);
                const std::string what = "length " + std::to_string(text.size()) + ", mode " +
                                         std::to_string(mode) + ", second " +
                                         std::to_string(second);
                for (std::size_t i = 0; i < numbers.size(); i += 2) {
                    const int x = numbers[i], y = numbers[i + 1];
                    const std::string outside = CellOutside(x, y, text.size());
                    ASSERT_EQ(outside, "") << what << ", frame " << i / 2 + 1;
                    if (i == 0) continue;
                    // One step a frame and no more: a message is not shifted.
                    ASSERT_LE(std::abs(x - numbers[i - 2]), 1) << what << ", frame " << i / 2 + 1;
                    ASSERT_LE(std::abs(y - numbers[i - 1]), 1) << what << ", frame " << i / 2 + 1;
                }
            }
        }
    }
}

// Without keeping inside the same runs leave the screen: the test above
// would see it.
TEST(KeepInside, WithoutItTheSameRunsLeaveTheScreen) {
    const std::string texts[] = {"X", std::string(20, 'm')};
    for (const std::string& text : texts) {
        SaverRig rig;
        rig.device.SetTime({9, 41, 0, static_cast<uint8_t>(text.size())});
        rig.settings = KeptInside(0, text);
        rig.settings.keepInside = false;
        rig.device.StopAt((kFrames - 1) * 100);
        rig.Run();
        const std::vector<int> numbers = SaverRig::RecordNumbers();
        int outside = 0;
        for (std::size_t i = 0; i < numbers.size(); i += 2)
            outside += CellOutside(numbers[i], numbers[i + 1], text.size()).empty() ? 0 : 1;
        EXPECT_GT(outside, 0) << "length " << text.size();
    }
}

// With the replay question left open, an answer that leads to a live run
// keeps the item inside: Enter without a record, and any other key.
TEST(KeepInside, AppliesWhenTheOpenReplayQuestionLeadsToALiveRun) {
    for (const char* answer : {"\r", " "}) {
        SaverRig rig;
        rig.settings = KeptInside(3, std::string(20, 'm'));
        rig.settings.preset.replay.reset();
        rig.device.Type(answer).StopAt(2000);
        rig.Run();
        ASSERT_FALSE(rig.end);
        EXPECT_FALSE(rig.state.replaying);
        const std::vector<int> numbers = SaverRig::RecordNumbers();
        ASSERT_EQ(numbers.size(), 42u);
        for (std::size_t i = 2; i < numbers.size(); i += 2) {
            EXPECT_LE(std::abs(numbers[i] - numbers[i - 2]), 1) << "not shifted, frame " << i / 2;
            EXPECT_EQ(CellOutside(numbers[i], numbers[i + 1], 20), "") << "frame " << i / 2;
        }
    }
}

// The record and the panel give the position the text starts at, and a
// replay of the record with the same text draws it at the same cells.
TEST_F(SaverRun, TheRecordHoldsWhereTheTextWasDrawnAndItsReplayDrawsItThere) {
    const std::string text = "Dobrou noc, Devuvo!";
    settings = KeptInside(0, text);
    device.StopAt(4000);
    Run();
    ASSERT_FALSE(end);
    const std::vector<int> numbers = RecordNumbers();
    ASSERT_EQ(numbers.size(), 82u);
    const int x = numbers[80], y = numbers[81];
    const auto textAt = [&](const Screen& screen) {
        std::string drawn;
        for (int column = x; column < x + static_cast<int>(text.size()); ++column)
            drawn += (y <= 3 && column >= 70) ? '?' : static_cast<char>(screen.At(column, y).code);
        return drawn;
    };
    const std::string live = textAt(device.shown);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (live[i] != '?') {
            EXPECT_EQ(live[i], text[i]) << "column " << x + i;
        }
    }
    const std::string panel = ShownRow(device.shown, 2).substr(69);
    EXPECT_EQ(panel.substr(0, 4), "Poz:");
    EXPECT_EQ(std::stoi(panel.substr(4, 3)), x);
    EXPECT_EQ(std::stoi(panel.substr(8)), y);

    const std::string record = ReadFile("Devuva.pos");
    SaverRig replay;  // a directory of its own, given the same record
    WriteFile("Devuva.pos", record);
    replay.settings = KeptInside(0, text);
    replay.settings.preset.replay = true;
    replay.settings.keepInside = false;
    replay.Run();  // waits for a key after the last frame
    ASSERT_FALSE(replay.end);
    EXPECT_EQ(replay.state.progress.framesPlayed, 41);
    EXPECT_EQ(textAt(replay.device.seenAtWait), live);
}

}  // namespace
}  // namespace devuva
