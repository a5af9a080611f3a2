#include <gtest/gtest.h>

#include <map>

#include "control/setup_dialogue.h"
#include "record/record.h"
#include "support/keys.h"
#include "support/scripted_device.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::TempDir;

// Keys in; the fields the dialogue set and what stands on the question screen
// just before it was cleared.
struct DialogueCase {
    const char* name;
    bool recordExists;
    std::vector<Key> keys;
    uint8_t colourMode;
    bool replaying;
    uint8_t lastKey;
    std::string shownText;
    std::map<int, std::string> rows;  // row -> its text, trailing blanks dropped
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

using testing_support::K;
using testing_support::Keys;
using testing_support::operator+;

std::string TrimRight(std::string text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Trimmed(const Screen& screen, int row) {
    return TrimRight(screen.RowText(row));
}

const std::string kModePrompt = "  Urcete mod (0,1,2,3) > ";
const std::string kReplayQuestion = "  Pokud chcete zopakovat ulozeny zaznam, stisknete Enter";
const std::string kDisplayQuestion = "  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') > ";
const std::string kMessagePrompt = "  Napiste Vas text > ";
const std::string kNoRecord = "  Soubor DEVUVA.POS neexistuje!";

class SetupDialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(SetupDialogue, SetsTheAnswersAndShowsTheQuestions) {
    const DialogueCase& c = GetParam();
    TempDir dir;
    if (c.recordExists) testing_support::WriteFile("Devuva.pos", "5\r\n6\r\n");
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    BindRecord(state.record);
    // One key at a time, so that the dialogue waits for each.
    uint64_t at = 0;
    for (Key key : c.keys)
        device.PressAt(at += 10, key);
    RunSetupDialogue(state, console);
    // The screen as the user saw it last: when the dialogue waited for its last key.
    const Screen& seen = device.seenAtWait;
    EXPECT_EQ(state.colouring.colourMode, c.colourMode);
    EXPECT_EQ(state.replaying, c.replaying);
    EXPECT_EQ(state.lastKey, c.lastKey);
    EXPECT_EQ(state.shownText.View(), c.shownText);
    EXPECT_EQ(Trimmed(seen, 1), "Sporic v textovem rezimu");
    EXPECT_EQ(Trimmed(seen, 2), "0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy");
    for (const auto& [row, text] : c.rows)
        EXPECT_EQ(Trimmed(seen, row), TrimRight(text)) << "row " << row;
    // On return the screen is cleared and the cursor hidden.
    EXPECT_EQ(console.screen().TextDump(), Screen().TextDump());
    EXPECT_FALSE(device.cursorVisible);
    // Every text stands in the start-up attribute.
    EXPECT_EQ(seen.At(3, 5).attr, Screen::kStartAttr);
    EXPECT_EQ(seen.At(3, 8).attr, Screen::kStartAttr);
    EXPECT_EQ(state.record.recordFile.mode() == TextFile::Mode::kReading, c.replaying);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SetupDialogue,
    testing::Values(
        DialogueCase{"OtherKeysAtTheModePromptAreIgnored",
                     false,
                     Keys("4a\r\x1b") + std::vector<Key>{ScanKey(0x3B)} + Keys("2 0"),
                     2,
                     false,
                     '0',
                     "X",
                     {{5, kModePrompt + "2"},
                      {6, kReplayQuestion},
                      {7, ""},
                      {8, kDisplayQuestion},
                      {9, ""}}},
        DialogueCase{"AltBChoosesMode0",
                     false,
                     std::vector<Key>{ScanKey(0x30)} + Keys(" 0"),
                     0,
                     false,
                     '0',
                     "X",
                     {{5, kModePrompt + "0"}}},
        DialogueCase{"AltMChoosesMode2",
                     false,
                     std::vector<Key>{ScanKey(0x32)} + Keys(" 0"),
                     2,
                     false,
                     '0',
                     "X",
                     {{5, kModePrompt + "2"}}},
        DialogueCase{"EnterWithoutARecordForcesALiveRunInMode0",
                     false,
                     Keys("3\r0"),
                     0,
                     false,
                     '0',
                     "X",
                     {{7, kNoRecord}}},
        DialogueCase{"EnterWithARecordReplays", true, Keys("3\r0"), 3, true, '0', "X", {{7, ""}}},
        DialogueCase{
            "AnyOtherKeyMeansALiveRunEvenWithARecord", true, Keys("1 0"), 1, false, '0', "X", {}},
        DialogueCase{"F1AtTheReplayQuestionAnswersTheDisplayQuestion",
                     false,
                     Keys("2") + std::vector<Key>{ScanKey(0x3B)} + Keys("hi\r"),
                     2,
                     false,
                     ';',
                     "hi",
                     {{8, kDisplayQuestion + ";"}, {9, kMessagePrompt + "hi"}}},
        DialogueCase{"EnterAtTheDisplayQuestionMovesTheCursorThenAsks",
                     false,
                     Keys("2 \rmsg\r"),
                     2,
                     false,
                     '\r',
                     "msg",
                     {{8, kDisplayQuestion}, {9, kMessagePrompt + "msg"}}},
        DialogueCase{"AnEmptyMessage",
                     false,
                     Keys("2 x\r"),
                     2,
                     false,
                     'x',
                     "",
                     {{8, kDisplayQuestion + "x"}, {9, kMessagePrompt}}}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

TEST(SetupDialogueScreen, TheNoRecordMessageIs58CharactersOnRow7) {
    TempDir dir;
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    BindRecord(state.record);
    device.TypeAt(10, "1").TypeAt(20, "\r").TypeAt(30, "0");
    RunSetupDialogue(state, console);
    // Its blanks overwrite row 7 up to column 60, and the line end leaves
    // the cursor on row 8 before the display question moves it.
    EXPECT_EQ(device.seenAtWait.RowText(7).substr(2, 58),
              "Soubor DEVUVA.POS neexistuje!                             ");
}

TEST(SetupDialogueScreen, ControlKeysAtTheDisplayQuestionActOnTheCursor) {
    for (uint8_t key : {uint8_t{8}, uint8_t{7}}) {
        TempDir dir;
        ScriptedDevice device;
        Console console(device);
        SaverState state;
        BindRecord(state.record);
        device.TypeAt(10, "0").TypeAt(20, " ").PressAt(30, CharKey(key)).TypeAt(40, "ok\r");
        RunSetupDialogue(state, console);
        // Backspace moves left without erasing, the bell only sounds: the
        // prompt stays whole either way.
        EXPECT_EQ(Trimmed(device.seenAtWait, 8), TrimRight(kDisplayQuestion));
        EXPECT_EQ(device.bells, key == 7 ? 1u : 0u);
        EXPECT_EQ(state.shownText.View(), "ok");
        EXPECT_EQ(state.lastKey, key);
    }
}

}  // namespace
}  // namespace devuva
