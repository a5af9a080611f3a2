// Whole runs of the saver on the scripted device: the frame loop, the keys,
// the endings and the record they leave.
#include <gtest/gtest.h>

#include "control/frame_loop.h"
#include "motion/motion.h"
#include "record/record.h"
#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/saver_run.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ExpectScreen;
using testing_support::ReadFile;
using testing_support::SaverRun;
using testing_support::WriteFile;

// Answers for a live run of the "X" in a mode.
std::string LiveX(char mode) {
    return std::string(1, mode) + " 0";
}

// The start position that a run from this seed picks.
std::pair<int, int> StartFrom(Random random) {
    Item probe;
    PickStart(probe, random, ScreenSize{});
    return {probe.posX, probe.posY};
}

using LiveRun = SaverRun;

TEST_F(LiveRun, ARunOfLengthZeroDrawsNoFrameAndTakesNoTime) {
    // Find a time of day whose first run has length 0.
    uint8_t secondDirection = 0;
    for (int candidate = 0;; ++candidate) {
        ASSERT_LT(candidate, 6000) << "no seed with an empty first run";
        device.SetTime(
            {1, 2, static_cast<uint8_t>(candidate / 100), static_cast<uint8_t>(candidate % 100)});
        Random random = SeededRandom();
        Item probe;
        PickStart(probe, random, ScreenSize{});
        PickDirection(probe, random);
        const uint8_t first = probe.direction;
        if (probe.runLength != 0) continue;
        PickDirection(probe, random);
        if (probe.runLength == 0 || probe.direction == first) continue;
        secondDirection = probe.direction;
        break;
    }
    device.Type(LiveX('3')).StopAt(99);
    Run();
    ASSERT_FALSE(end);
    // One frame was drawn, in the second run's direction, and no time passed
    // before it.
    EXPECT_EQ(device.nowMs, 0u);
    EXPECT_EQ(RecordNumbers().size(), 2u);
    EXPECT_EQ(device.shown.At(78, 1).code, '0' + secondDirection);
}

TEST_F(LiveRun, DrawsOneFramePer100MsAndRecordsEachPosition) {
    device.Type(LiveX('3')).StopAt(1000);
    Run();
    ASSERT_FALSE(end);
    EXPECT_EQ(device.pauses, 11u);  // frames at 0, 100, ..., 1000; the last one's pause stopped
    const std::vector<int> numbers = RecordNumbers();
    ASSERT_EQ(numbers.size(), 22u);
    const auto [x, y] = StartFrom(SeededRandom());
    EXPECT_EQ(numbers[0], x);
    EXPECT_EQ(numbers[1], y);
    // Each step moves at most one cell each way, wrapping modulo 256.
    for (std::size_t i = 2; i < numbers.size(); i += 2) {
        const int dx = static_cast<uint8_t>(numbers[i] - numbers[i - 2] + 1);
        const int dy = static_cast<uint8_t>(numbers[i + 1] - numbers[i - 1] + 1);
        EXPECT_LE(dx, 2) << "frame " << i / 2;
        EXPECT_LE(dy, 2) << "frame " << i / 2;
    }
}

// Keys typed at 50 ms, one taken a frame; the colour when the run stops. A
// key without a character code arrives as 0 in one frame, which is ignored,
// and as its scan code in the next: Alt+X is 2Dh, the code of "-"; 2Bh is
// the code of "+".
struct ColourKeyCase {
    const char* name;
    std::vector<Key> keys;
    uint64_t stopAt;
    int want;
    friend void PrintTo(const ColourKeyCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<Key> Repeated(char key, int times) {
    return std::vector<Key>(static_cast<std::size_t>(times), CharKey(static_cast<uint8_t>(key)));
}

class ColourKeys : public SaverRun, public testing::WithParamInterface<ColourKeyCase> {};

TEST_P(ColourKeys, StepTheColourAndStopAtTheEnds) {
    const ColourKeyCase& c = GetParam();
    device.Type(LiveX('3'));
    for (Key key : c.keys)
        device.PressAt(50, key);
    device.StopAt(c.stopAt);
    Run();
    EXPECT_EQ(state.colouring.colour, c.want);
    // The last frame drew the item in that colour: the swatch shows it.
    EXPECT_EQ(device.shown.At(77, 3).attr & 0x0F, c.want);
}

const ColourKeyCase kColourKeys[] = {
    {.name = "PlusThrice", .keys = Repeated('+', 3), .stopAt = 500, .want = 10},
    {.name = "PlusStopsAt15", .keys = Repeated('+', 12), .stopAt = 1400, .want = 15},
    {.name = "MinusThrice", .keys = Repeated('-', 3), .stopAt = 500, .want = 4},
    {.name = "MinusStopsAt0", .keys = Repeated('-', 12), .stopAt = 1400, .want = 0},
    {.name = "OtherKeysIgnored", .keys = Repeated('q', 3), .stopAt = 500, .want = 7},
    {.name = "AltXFirstGivesZero", .keys = {ScanKey(0x2D)}, .stopAt = 150, .want = 7},
    {.name = "AltXThenActsAsMinus", .keys = {ScanKey(0x2D)}, .stopAt = 350, .want = 6},
    {.name = "Scan2BActsAsPlus", .keys = {ScanKey(0x2B)}, .stopAt = 350, .want = 8},
};

INSTANTIATE_TEST_SUITE_P(Keys, ColourKeys, testing::ValuesIn(kColourKeys),
                         testing_support::CaseName());

TEST_F(LiveRun, AltBOpensTheQuitQuestion) {
    device.Type(LiveX('2')).PressAt(50, ScanKey(0x30)).TypeAt(1000, "x");
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(RecordNumbers().size(), 0u);
    EXPECT_FALSE(Exists("Devuva.pos"));
    EXPECT_EQ(device.nowMs, 1000u);  // the question waited for its answer
}

TEST_F(LiveRun, AScanCodeLeftAtTheDisplayQuestionReachesTheFirstFrame) {
    // Alt+B answers the display question with 0, which asks for a message;
    // its scan code, 30h, is the "0" that the first frame takes.
    device.Type("2 ").Press(ScanKey(0x30)).Type("hi\r").TypeAt(1000, "a").StopAt(5000);
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(state.shownText.View(), "hi");
    EXPECT_EQ(RecordNumbers().size(), 2u) << "the quit question came in the first frame";
    EXPECT_EQ(device.pauses, 0u);
}

// The centring shift that a message gets every frame.
struct CentringCase {
    std::string answers;
    int shift;
    friend void PrintTo(const CentringCase& c, std::ostream* os) {
        *os << "answers of " << c.answers.size() << " keys, shift " << c.shift;
    }
};

class Centring : public SaverRun, public testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, ShiftsTheColumnByHalfTheMessageRoundedToEven) {
    device.Type("3 " + GetParam().answers).StopAt(99);
    Run();
    const auto [x, y] = StartFrom(SeededRandom());
    const std::vector<int> numbers = RecordNumbers();
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], static_cast<uint8_t>(x - GetParam().shift));
    EXPECT_EQ(numbers[1], y);
}

const CentringCase kCentring[] = {
    {.answers = "0", .shift = 0},        {.answers = "1a\r", .shift = 0},
    {.answers = "1ab\r", .shift = 1},    {.answers = "1abc\r", .shift = 2},
    {.answers = "1abcde\r", .shift = 2}, {.answers = "1\r", .shift = 0},
    {.answers = "10\r", .shift = 0},
};

INSTANTIATE_TEST_SUITE_P(Messages, Centring, testing::ValuesIn(kCentring));

TEST_F(LiveRun, AnEmptyMessageDrawsNothingButStillClearsAndWaits) {
    device.Type("0 1\r").StopAt(350);
    Run();
    EXPECT_EQ(device.pauses, 4u);
    EXPECT_EQ(RecordNumbers().size(), 8u);
    ExpectScreen(device.shown, R"(
                                                                     Mod: 0 (6)
                                                                     Poz: 79,24
                                                                     Clr:   ■)");
}

// Off the screen the cursor move is ignored and the item goes where the
// cursor stood: at 1,1 after the clearing modes, behind the panel otherwise,
// where the panel covers the "AB" written from 79,1.
struct OffScreenCase {
    uint8_t mode;
    std::string screen;
    friend void PrintTo(const OffScreenCase& c, std::ostream* os) { *os << "mode " << int(c.mode); }
};

const OffScreenCase kOffScreen[] = {
    {.mode = 0, .screen = R"(
ABCD                                                                 Mod: 0 (2)
                                                                     Poz: 11812
                                                                     Clr:   ■)"},
    {.mode = 1, .screen = R"(
ABCD                                                                 Mod: 1 (2)
                                                                     Poz: 11812
                                                                     Clr:   ■)"},
    {.mode = 2, .screen = R"(
                                                                     Mod: 2 (2)
CD                                                                   Poz: 11812
                                                                     Clr:   ■








                                     ABCD)"},
    {.mode = 3, .screen = R"(
                                                                     Mod: 3 (2)
CD                                                                   Poz: 11812
                                                                     Clr:   ■








                                     ABCD)"},
};

class OffScreen : public SaverRun, public testing::WithParamInterface<OffScreenCase> {};

TEST_P(OffScreen, TextLandsWhereTheCursorStood) {
    BindRecord(record);
    CreateRecord(record);
    state.colouring.colourMode = GetParam().mode;
    state.lastKey = '1';
    state.shownText.Assign("ABCD");
    state.item.posX = 40;
    state.item.posY = 12;
    state.item.direction = 2;
    RunFrame(state, record, console, random);
    state.item.posX = 120;  // then off the screen
    state.item.direction = 2;
    RunFrame(state, record, console, random);
    ExpectScreen(console.screen(), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Modes, OffScreen, testing::ValuesIn(kOffScreen));

TEST_F(LiveRun, AnOtherModeLeavesColourAndScreenAlone) {
    state.colouring.colourMode = 7;
    state.colouring.colour = 9;
    console.WriteText("keep");
    ApplyColourMode(state.colouring, console, random, false);
    ExpectScreen(console.screen(), "\nkeep");
    EXPECT_EQ(console.screen().Attr(), Screen::kStartAttr);
    EXPECT_EQ(state.colouring.colour, 9);
}

struct QuitCase {
    char answer;
    bool kept;
    friend void PrintTo(const QuitCase& c, std::ostream* os) { *os << "answer " << int(c.answer); }
};

class QuitQuestion : public SaverRun, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitQuestion, KeepsTheRecordOnlyForLowerCaseA) {
    WriteFile("Devuva.pos", "old record\r\n");
    device.Type(LiveX('3')).TypeAt(150, "0").TypeAt(1000, std::string(1, GetParam().answer));
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->cause, Ending::Cause::kNormal);
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(end->farewell, "");
    // The question, asked in light grey with the cursor shown.
    ExpectScreen(device.seenAtWait, R"(


  Zachovat zaznam pohybu v souboru? (a,?))");
    EXPECT_EQ(device.seenAtWait.At(3, 3).attr, 0x07);
    EXPECT_TRUE(device.cursorVisible);
    ExpectScreen(console.screen(), "\n");  // it ends on a cleared screen
    ASSERT_EQ(Exists("Devuva.pos"), GetParam().kept);
    if (GetParam().kept) {
        // Three frames were drawn before the key was taken: six lines.
        const std::string bytes = ReadFile("Devuva.pos");
        EXPECT_EQ(RecordNumbers().size(), 6u) << bytes;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        EXPECT_EQ(bytes.find_first_not_of("0123456789\r\n"), std::string::npos);
    }
}

const QuitCase kQuitQuestion[] = {
    {.answer = 'a', .kept = true},
    {.answer = 'A', .kept = false},
    {.answer = 'n', .kept = false},
    {.answer = '\r', .kept = false},
};

INSTANTIATE_TEST_SUITE_P(Answers, QuitQuestion, testing::ValuesIn(kQuitQuestion));

// With -s any key ends the run the moment it comes, cutting the pause short
// whatever its length; without it a key waits for its frame's step, here
// the "0" of the quit question answered at once with "a". Either way the
// run ends with 0 and the record keeps the frames drawn.
struct KeyTimeCase {
    const char* name;
    bool saver;
    uint16_t delayMs;
    uint64_t keysAtMs;
    std::vector<Key> keys;
    uint64_t endsAtMs;
    std::size_t frames;
    friend void PrintTo(const KeyTimeCase& c, std::ostream* os) { *os << c.name; }
};

class KeyTime : public SaverRun, public testing::WithParamInterface<KeyTimeCase> {};

TEST_P(KeyTime, EndsTheRunAtOnceOnlyUnderSaver) {
    const KeyTimeCase& c = GetParam();
    settings.saver = c.saver;
    settings.delayMs = c.delayMs;
    device.Type(LiveX('3'));
    for (const Key key : c.keys)
        device.PressAt(c.keysAtMs, key);
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->cause, Ending::Cause::kNormal);
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(device.nowMs, c.endsAtMs);
    EXPECT_EQ(RecordNumbers().size(), 2 * c.frames);
}

const KeyTimeCase kKeyTimes[] = {
    {.name = "SaverCutsALongPause",
     .saver = true,
     .delayMs = 10000,
     .keysAtMs = 2500,
     .keys = {CharKey('q')},
     .endsAtMs = 2500,
     .frames = 1},
    {.name = "SaverKeyAsThePauseEnds",
     .saver = true,
     .delayMs = 100,
     .keysAtMs = 300,
     .keys = {CharKey(' ')},
     .endsAtMs = 300,
     .frames = 3},
    {.name = "WithoutSaverAKeyWaitsForItsFrame",
     .saver = false,
     .delayMs = 10000,
     .keysAtMs = 2500,
     .keys = {CharKey('0'), CharKey('a')},
     .endsAtMs = 10000,
     .frames = 2},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyTime, testing::ValuesIn(kKeyTimes), testing_support::CaseName());

TEST_F(LiveRun, ALiveStartReplacesTheRecordBeforeTheFirstFrame) {
    WriteFile("Devuva.pos", std::string(500, '7'));
    device.Type(LiveX('0')).StopAt(50);
    try {
        RunSaver(state, record, console, random);
    } catch (const ScriptExhausted&) {
    }
    // One frame's position is still in the buffer: the file is empty.
    EXPECT_EQ(ReadFile("Devuva.pos"), "");
}

TEST_F(LiveRun, OnlyFullBuffersReachTheFileUntilItIsClosed) {
    device.Type(LiveX('3')).StopAt(2450);  // 25 frames, 150 to 200 bytes
    try {
        RunSaver(state, record, console, random);
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(ReadFile("Devuva.pos").size(), 128u);
    record.SaveBuffered();
    EXPECT_EQ(RecordNumbers().size(), 50u);
}

TEST_F(LiveRun, CtrlCEndsWith255AndTheRecordKeepsWholeFrames) {
    device.Type(LiveX('3')).BreakAt(250);
    try {
        end = RunSaver(state, record, console, random);
    } catch (const ScriptExhausted&) {
        FAIL() << "the break did not end the run";
    }
    ASSERT_TRUE(end);
    EXPECT_EQ(end->cause, Ending::Cause::kBreakTyped);
    EXPECT_EQ(end->status, 255);
    EXPECT_EQ(end->farewell, "^C\r\n");
    // The fourth frame was drawn when the write saw the break.
    const std::string bytes = ReadFile("Devuva.pos");
    EXPECT_EQ(RecordNumbers().size(), 8u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

}  // namespace
}  // namespace devuva
