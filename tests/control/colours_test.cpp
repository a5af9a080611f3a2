// The random colours of modes 1 and 2, seen on the panel's swatch in every
// frame shown: all sixteen without -k; with -k never black, every other
// colour still drawn, and still one draw a frame, so its record is the one
// the program always wrote for that seed.
#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "support/case_name.h"
#include "support/golden.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::LiveRunOf;
using testing_support::ReadFile;
using testing_support::SaverRig;

// Keeps the colour of the swatch (column W-3, row 3) of every screen shown.
struct SwatchWatch final : ScriptedDevice {
    std::bitset<16> seen;
    void Show(const Screen& screen) override {
        seen.set(screen.At(screen.Columns() - 3, 3).attr & 0x0F);
        ScriptedDevice::Show(screen);
    }
};

struct ColourCase {
    const char* name;
    uint8_t mode;
    bool keepInside;
    std::bitset<16> want;
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

const ColourCase kColours[] = {
    {"Mode1", 1, false, std::bitset<16>(0xFFFF)},
    {"Mode2", 2, false, std::bitset<16>(0xFFFF)},
    {"Mode1KeptInSight", 1, true, std::bitset<16>(0xFFFE)},
    {"Mode2KeptInSight", 2, true, std::bitset<16>(0xFFFE)},
};

class RandomColours : public testing::TestWithParam<ColourCase> {};

TEST_P(RandomColours, ReachEveryColourAndBlackOnlyWithoutKeepingInSight) {
    const ColourCase& c = GetParam();
    for (uint8_t second = 0; second < 40; ++second) {
        SaverRig rig;
        SwatchWatch device;
        Console console(device);
        device.SetTime({9, 30, second, 17}).StopAt(400 * 100);
        rig.settings = LiveRunOf(c.mode, second % 2 == 0 ? "X" : "Hi there");
        rig.settings.keepInside = c.keepInside;
        try {
            RunSaver(rig.state, rig.record, console, rig.random, rig.settings);
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(device.seen, c.want) << "second " << int{second};
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomColours, testing::ValuesIn(kColours),
                         testing_support::CaseName());

// One draw a frame, as ever: for a fixed seed the record of a run kept in
// sight in mode 2 is the one the program wrote before its colours skipped
// black.
TEST(RandomColours, KeptInSightTheRecordIsTheOneItAlwaysWas) {
    SaverRig rig;
    rig.device.StopAt(3000 * 100);
    rig.settings = LiveRunOf(2, "X");
    rig.settings.keepInside = true;
    rig.Run();
    ASSERT_FALSE(rig.end);
    testing_support::ExpectGolden("keep_inside_mode2.pos", ReadFile("Devuva.pos"));
}

}  // namespace
}  // namespace devuva
