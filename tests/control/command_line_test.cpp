// The command line against the keyboard: options answer the questions as the
// keys would, so a run given its answers in advance is the same run, state
// and record, as one whose answers were typed. Then what only options do:
// the pause, the saver's way out and a record elsewhere.
#include "control/command_line.h"
#include "control/setup_dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/keys.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ExpectScreen;
using testing_support::Parsed;
using testing_support::ReadFile;
using testing_support::SaverRig;
using testing_support::SaverRun;
using testing_support::ShownRow;
using testing_support::WriteFile;

constexpr char kThreeFrames[] = "10\r\n5\r\n11\r\n6\r\n12\r\n7\r\n";

// Every field of the state but the record's handle, in one line to compare.
std::string Summary(const SaverState& s) {
    std::ostringstream out;
    out << "pos " << +s.item.posX << "," << +s.item.posY << " dir " << +s.item.direction << " run "
        << +s.item.runLength << " step " << +s.item.stepIndex << " mode " << +s.colouring.colourMode
        << " colour " << +s.colouring.colour << " lastKey " << +s.lastKey << " text '"
        << s.shownText.View() << "' replaying " << s.replaying << " played "
        << s.progress.framesPlayed << " lines " << s.progress.recordLines << " blink "
        << +s.banner.blinkPhase << "/" << s.banner.blinkCount << " percent "
        << +s.banner.percentDone;
    return out.str();
}

struct Outcome {
    std::string state;
    std::string record;
    int status = -1;
};

// A run given `answers` as keys at once, then "0" and "a" at 450 and 460 ms.
Outcome RunWith(const RunSettings& settings, std::string_view answers, bool recordExists) {
    auto rig = std::make_unique<SaverRig>();
    if (recordExists) WriteFile("Devuva.pos", kThreeFrames);
    rig->settings = settings;
    rig->device.Type(answers).TypeAt(450, "0").TypeAt(460, "a");
    rig->Run();
    return {Summary(rig->state), ReadFile("Devuva.pos"), rig->end ? rig->end->status : -1};
}

struct PresetCase {
    const char* name;
    std::vector<std::string> args;
    std::string rest = {};  // the keys the run with options still needs
    std::string typed;      // the keys that answer the same without options
    bool recordExists = false;
    friend void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }
};

class Preset : public testing::TestWithParam<PresetCase> {};

TEST_P(Preset, SetsTheStateAndTheRecordAsTypedAnswersDo) {
    const PresetCase& c = GetParam();
    const Outcome withOptions = RunWith(Parsed(c.args), c.rest, c.recordExists);
    const Outcome typed = RunWith(RunSettings{}, c.typed, c.recordExists);
    EXPECT_EQ(withOptions.state, typed.state);
    EXPECT_EQ(withOptions.record, typed.record);
    EXPECT_EQ(withOptions.status, 0);
    EXPECT_EQ(typed.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Preset,
    testing::Values(
        PresetCase{.name = "LiveCross", .args = {"-m", "2", "-l", "-x"}, .typed = "2 0"},
        PresetCase{.name = "LongForms",
                   .args = {"--mode=3", "--live", "--text", "Ahoj"},
                   .typed = "3 ?Ahoj\r"},
        PresetCase{.name = "ClusteredShortForms", .args = {"-lxm1"}, .typed = "1 0"},
        PresetCase{
            .name = "Replay", .args = {"-m1", "-r", "-x"}, .typed = "1\r0", .recordExists = true},
        PresetCase{.name = "LastOneCounts",
                   .args = {"-m1", "-m", "0", "-tA", "-t", "Hi", "-l", "-l"},
                   .typed = "0 ?Hi\r"},
        PresetCase{.name = "EmptyText", .args = {"-m0", "-l", "-t", ""}, .typed = "0 ?\r"},
        PresetCase{.name = "TextConvertedAsTheKeyboardDoes",
                   .args = {"-m3", "-l", "-t", "P\u0159\u00edli\u0161 \u20ac\ta"},
                   .typed = "3 ?Pr\xa1lis EUR\ta\r"},
        PresetCase{.name = "ModeOnly", .args = {"-m", "2"}, .rest = " 0", .typed = "2 0"},
        PresetCase{.name = "ItemOnly", .args = {"-t", "Hi"}, .rest = "1 ", .typed = "1 ?Hi\r"},
        PresetCase{.name = "ReplayWithoutARecordTurnsLiveInModeZero",
                   .args = {"-r"},
                   .rest = "30",
                   .typed = "3\r0"}),
    testing_support::CaseName());

// A partial preset asks the rest: the answered prompts stand with their echo
// (and the notice of a missing record) while the first question not answered
// waits for its key.
TEST_F(SaverRun, AnsweredPromptsAreWrittenWithTheirEchoAndTheRestWait) {
    settings = Parsed({"-m", "1", "-r"});
    device.StopAt(0);
    Run();
    ASSERT_FALSE(end);
    const Screen& seen = device.seenAtWait;
    ExpectScreen(seen, R"(
Sporic v textovem rezimu
0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy


  Urcete mod (0,1,2,3) > 1
  Pokud chcete zopakovat ulozeny zaznam, stisknete Enter
  Soubor DEVUVA.POS neexistuje!
  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') >)");
    EXPECT_EQ(state.colouring.colourMode, 0);
}

// With -f the notice of a missing record names the file as given, in the
// screen's characters, a control code as "?", and a long name loses its
// first characters so the line ends by column 78.
struct NoticeCase {
    const char* name;
    std::string file;
    std::string row7;  // as the screen shows it, from column 1
    friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }
};

class MissingRecordNotice : public SaverRun, public testing::WithParamInterface<NoticeCase> {};

TEST_P(MissingRecordNotice, NamesTheFileAsGiven) {
    const NoticeCase& c = GetParam();
    settings = Parsed({"-m", "2", "-r", "-f", c.file});
    device.StopAt(0);
    Run();
    ASSERT_FALSE(end);
    const std::string row = ShownRow(device.seenAtWait, 7);
    EXPECT_EQ(row, c.row7);
    EXPECT_EQ(ShownRow(device.seenAtWait, 8).substr(0, 24), "  Co chcete zobrazovat? ")
        << "the notice ends on its own row";
    EXPECT_EQ(state.colouring.colourMode, 0);
}

const std::string k57 = std::string(47, 'a') + "/today.pos";  // fills the line to column 78

INSTANTIATE_TEST_SUITE_P(
    Names, MissingRecordNotice,
    testing::Values(
        NoticeCase{"Short", "runs/today.pos", "  Soubor runs/today.pos neexistuje!"},
        NoticeCase{"TheDefaultNameGiven", "Devuva.pos", "  Soubor Devuva.pos neexistuje!"},
        NoticeCase{"Converted", "z\u00e1znam \u0159\u20ac.pos",
                   "  Soubor z\u00e1znam rEUR.pos neexistuje!"},
        NoticeCase{"ControlCodes", "a\tb\rc\x07\x7f.pos", "  Soubor a?b?c??.pos neexistuje!"},
        NoticeCase{"JustFits", k57, "  Soubor " + k57 + " neexistuje!"},
        NoticeCase{"CutFromTheLeft", "/home/user/" + k57, "  Soubor " + k57 + " neexistuje!"}),
    testing_support::CaseName());

TEST(MissingRecordNotice, WithoutAFileGivenIsTheOldText) {
    EXPECT_EQ(devuva::MissingRecordNotice(""),
              "Soubor DEVUVA.POS neexistuje!" + std::string(29, ' '));
    EXPECT_EQ(devuva::MissingRecordNotice(std::string(200, 'n')).size(), 76u);
}

// Every question answered: nothing waits before the first frame, and the
// first screen shown is that frame, the question screen never.
TEST_F(SaverRun, AllAnsweredShowsTheFirstFrameWithoutAKey) {
    settings = Parsed({"-m", "3", "-l", "-t", "Ahoj"});
    device.StopAt(0);
    Run();
    ASSERT_FALSE(end);
    EXPECT_EQ(device.shows, 1u);
    ExpectScreen(device.shown, R"(
                                                                     Mod: 3 (4)
                                                                     Poz: 76,22
                                                                     Clr:   ■


















                                                                           Ahoj)");
}

// The pause after each frame is the one given, in a live run and a replay.
TEST_F(SaverRun, DelayPacesEveryFrameByTheVirtualClock) {
    settings = Parsed({"-m3", "-l", "-x", "-d", "300"});
    device.StopAt(3000);
    Run();
    ASSERT_FALSE(end);
    EXPECT_EQ(device.pauses, 11u);  // frames at 0, 300, ..., 3000
    EXPECT_EQ(RecordNumbers().size(), 2 * device.pauses);

    SaverRig replay;
    WriteFile("Devuva.pos", kThreeFrames);
    replay.settings = Parsed({"-m3", "-r", "-x", "-d", "300"});
    replay.Run();  // waits for the key after the third frame
    EXPECT_EQ(replay.device.pauses, 2u);
    EXPECT_EQ(replay.device.nowMs, 600u);
}

// With -s the first key of any kind ends the run as the quit question's "a"
// does, the moment it comes: the record closed and kept with the three
// frames drawn, the screen cleared, status 0. Ctrl-C is no key and still
// ends with 255, at the write of the frame it cut the pause short for.
struct SaverKeyCase {
    const char* name;
    std::vector<Key> keys = {};  // at 250 ms
    bool isBreak = false;
    int status;
    friend void PrintTo(const SaverKeyCase& c, std::ostream* os) { *os << c.name; }
};

class SaverKeys : public SaverRun, public testing::WithParamInterface<SaverKeyCase> {};

TEST_P(SaverKeys, EndTheRunAtOnce) {
    const SaverKeyCase& c = GetParam();
    settings = Parsed({"-s", "-m2", "-l", "-x"});
    for (const Key key : c.keys)
        device.PressAt(250, key);
    if (c.isBreak) device.BreakAt(250);
    device.StopAt(2000);
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, c.status);
    EXPECT_EQ(device.nowMs, 250u);
    const std::vector<int> numbers = RecordNumbers();
    EXPECT_EQ(numbers.size(), c.isBreak ? 8u : 6u);  // every frame drawn, written out
    if (c.status == 0) {
        ExpectScreen(device.shown, "\n");
        EXPECT_TRUE(device.cursorVisible);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaverKeys,
    testing::Values(SaverKeyCase{.name = "Letter", .keys = {CharKey('x')}, .status = 0},
                    SaverKeyCase{.name = "QuitKeyAsksNothing", .keys = {CharKey('0')}, .status = 0},
                    SaverKeyCase{
                        .name = "KeyWithoutCharacter", .keys = {ScanKey(0x3B)}, .status = 0},
                    SaverKeyCase{.name = "CtrlC", .isBreak = true, .status = 255}),
    testing_support::CaseName());

// -C: the run starts in the colour given and in nothing else differs from
// the run without it, live or replayed; "07" is 7.
TEST(StartColour, ChangesOnlyTheColourTheRunStartsIn) {
    const auto firstFrame = [](const std::vector<std::string>& args, bool replay) {
        auto rig = std::make_unique<SaverRig>();
        if (replay) WriteFile("Devuva.pos", kThreeFrames);
        rig->settings = Parsed(args);
        rig->device.StopAt(0);
        rig->Run();
        EXPECT_FALSE(rig->end);
        // The panel's swatch shows the current colour.
        return std::pair{Summary(rig->state), rig->device.shown.At(77, 3).attr & 0x0F};
    };
    const struct {
        std::vector<std::string> args;
        bool replay;
    } runs[] = {{{"-m3", "-l", "-x"}, false}, {{"-m0", "-r", "-t", "Ahoj"}, true}};
    for (const auto& run : runs) {
        const auto [plain, plainSwatch] = firstFrame(run.args, run.replay);
        ASSERT_EQ(plainSwatch, 7);
        for (const auto& [given, colour] :
             {std::pair{"12", 12}, std::pair{"0", 0}, std::pair{"07", 7}, std::pair{"15", 15}}) {
            std::vector<std::string> args = run.args;
            args.insert(args.end(), {"--colour", given});
            auto [coloured, swatch] = firstFrame(args, run.replay);
            EXPECT_EQ(swatch, colour) << given;
            const std::string shown = " colour " + std::to_string(colour) + " ";
            ASSERT_NE(coloured.find(shown), std::string::npos) << coloured;
            coloured.replace(coloured.find(shown), shown.size(), " colour 7 ");
            EXPECT_EQ(coloured, plain) << given;
        }
    }
    EXPECT_EQ(Parsed({"--color", "9"}).startColour, 9);
    EXPECT_EQ(Parsed({"-C9"}).startColour, 9);
    EXPECT_EQ(Parsed({}).startColour, 7);
}

// -T: the trail's length in frames, taken with every mode (modes 0 and 1
// clear every frame, and the mode may be left to the question screen).
TEST(Trail, IsTheNumberOfFramesGivenWithAnyMode) {
    const struct {
        std::vector<std::string> args;
        uint32_t trail;
    } cases[] = {{{}, 0},
                 {{"-m0", "-T", "1"}, 1},
                 {{"-m1", "--trail=100000"}, 100000},
                 {{"-m2", "-T0600"}, 600},
                 {{"-T", "5", "-m3", "-l", "-x"}, 5},
                 {{"-r", "-T", "9", "-T", "7"}, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.args).trail, c.trail) << testing::PrintToString(c.args);
}

// --help fits an 80-column terminal without touching its last column, and
// its lines are wrapped to that width, not short of it.
TEST(UsageText, IsWrappedToSeventyNineColumns) {
    std::istringstream text(UsageText());
    std::size_t widest = 0;
    for (std::string line; std::getline(text, line);)
        widest = std::max(widest, line.size());
    EXPECT_EQ(widest, 79u);
}

// -f: every record operation uses the file given, wherever it is; the
// current directory gets no record.
TEST_F(SaverRun, RecordInAnotherDirectory) {
    std::filesystem::create_directories("elsewhere/deeper");
    const std::string name = (dir.path() / "elsewhere/deeper/run.pos").string();
    settings = Parsed({"-m3", "-l", "-x", "-f", name});
    device.TypeAt(450, "0a");
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(RecordNumbers(name).size(), 12u);  // frames at 0 to 500 ms
    EXPECT_FALSE(Exists("Devuva.pos"));

    // Replayed from there, then deleted there by the quit question.
    SaverRig replay;
    replay.settings = Parsed({"-m3", "-r", "-x", "-f", name});
    replay.device.TypeAt(250, "0n");
    replay.Run();
    ASSERT_TRUE(replay.end);
    EXPECT_TRUE(replay.state.replaying);
    EXPECT_FALSE(Exists(name));
}

}  // namespace
}  // namespace devuva
