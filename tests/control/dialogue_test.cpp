#include <gtest/gtest.h>

#include <optional>

#include "control/setup_dialogue.h"
#include "record/record.h"
#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/keys.h"
#include "support/scripted_device.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::TempDir;

using testing_support::ExpectScreen;
using testing_support::K;
using testing_support::Keys;
using testing_support::operator+;

// Keys in; the fields the dialogue set and the question screen as it stood
// just before it was cleared, with the answers echoed.
struct DialogueCase {
    const char* name;
    bool recordExists = false;
    std::vector<Key> keys;
    uint8_t colourMode;
    bool replaying = false;
    uint8_t lastKey;
    std::string shownText;
    std::string modeEcho;                               // behind the mode prompt
    bool noRecord = false;                              // the message that the record is missing
    std::string displayEcho = "";                       // behind the display question
    std::optional<std::string> message = std::nullopt;  // the message prompt's line, if it came
    unsigned bells = 0;
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

// The question screen with a case's answers in it. The message that the
// record is missing is written with blanks up to column 60 and a line end.
std::string QuestionScreen(const DialogueCase& c) {
    std::string screen = R"(
Sporic v textovem rezimu
0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy


  Urcete mod (0,1,2,3) > {mode}
  Pokud chcete zopakovat ulozeny zaznam, stisknete Enter
{row7}
  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') > {display}
{row9})";
    auto fill = [&](std::string_view field, const std::string& text) {
        screen.replace(screen.find(field), field.size(), text);
    };
    fill("{mode}", c.modeEcho);
    fill("{row7}", c.noRecord ? "  Soubor DEVUVA.POS neexistuje!" : "");
    fill("{display}", c.displayEcho);
    fill("{row9}", c.message ? "  Napiste Vas text > " + *c.message : "");
    return screen;
}

class SetupDialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(SetupDialogue, SetsTheAnswersAndShowsTheQuestions) {
    const DialogueCase& c = GetParam();
    TempDir dir;
    if (c.recordExists) testing_support::WriteFile("Devuva.pos", "5\r\n6\r\n");
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    Record record;
    BindRecord(record);
    // One key at a time, so that the dialogue waits for each.
    uint64_t at = 0;
    for (Key key : c.keys)
        device.PressAt(at += 10, key);
    RunSetupDialogue(state, record, console);
    EXPECT_EQ(state.colouring.colourMode, c.colourMode);
    EXPECT_EQ(state.replaying, c.replaying);
    EXPECT_EQ(state.lastKey, c.lastKey);
    EXPECT_EQ(state.shownText.View(), c.shownText);
    EXPECT_EQ(device.bells, c.bells);
    // The screen as the user saw it last: when the dialogue waited for its last key.
    const Screen& seen = device.seenAtWait;
    ExpectScreen(seen, QuestionScreen(c));
    // On return the screen is cleared and the cursor hidden.
    ExpectScreen(console.screen(), "\n");
    EXPECT_FALSE(device.cursorVisible);
    // Every text stands in the start-up attribute.
    EXPECT_EQ(seen.At(3, 5).attr, Screen::kStartAttr);
    EXPECT_EQ(seen.At(3, 8).attr, Screen::kStartAttr);
    EXPECT_EQ(record.IsOpenForReading(), c.replaying);
}

const DialogueCase kAnswers[] = {
    {.name = "OtherKeysAtTheModePromptAreIgnored",
     .keys = Keys("4a\r\x1b") + std::vector<Key>{ScanKey(0x3B)} + Keys("2 0"),
     .colourMode = 2,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "2"},
    {.name = "AltBChoosesMode0",
     .keys = std::vector<Key>{ScanKey(0x30)} + Keys(" 0"),
     .colourMode = 0,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "0"},
    {.name = "AltMChoosesMode2",
     .keys = std::vector<Key>{ScanKey(0x32)} + Keys(" 0"),
     .colourMode = 2,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "2"},
    {.name = "EnterWithoutARecordForcesALiveRunInMode0",
     .keys = Keys("3\r0"),
     .colourMode = 0,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "3",
     .noRecord = true},
    {.name = "EnterWithARecordReplays",
     .recordExists = true,
     .keys = Keys("3\r0"),
     .colourMode = 3,
     .replaying = true,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "3"},
    {.name = "AnyOtherKeyMeansALiveRunEvenWithARecord",
     .recordExists = true,
     .keys = Keys("1 0"),
     .colourMode = 1,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "1"},
    {.name = "F1AtTheReplayQuestionAnswersTheDisplayQuestion",
     .keys = Keys("2") + std::vector<Key>{ScanKey(0x3B)} + Keys("hi\r"),
     .colourMode = 2,
     .lastKey = ';',
     .shownText = "hi",
     .modeEcho = "2",
     .displayEcho = ";",
     .message = "hi"},
    {.name = "EnterAtTheDisplayQuestionMovesTheCursorThenAsks",
     .keys = Keys("2 \rmsg\r"),
     .colourMode = 2,
     .lastKey = '\r',
     .shownText = "msg",
     .modeEcho = "2",
     .message = "msg"},
    {.name = "AnEmptyMessage",
     .keys = Keys("2 x\r"),
     .colourMode = 2,
     .lastKey = 'x',
     .shownText = "",
     .modeEcho = "2",
     .displayEcho = "x",
     .message = ""},
    {.name = "TheNoRecordMessageStandsOnRow7AfterAnyMode",
     .keys = Keys("1\r0"),
     .colourMode = 0,
     .lastKey = '0',
     .shownText = "X",
     .modeEcho = "1",
     .noRecord = true},
    // Backspace moves left without erasing, the bell only sounds: the
    // prompt stays whole either way.
    {.name = "BackspaceAtTheDisplayQuestionOnlyMovesTheCursor",
     .keys = Keys("0 \bok\r"),
     .colourMode = 0,
     .lastKey = 8,
     .shownText = "ok",
     .modeEcho = "0",
     .message = "ok"},
    {.name = "BellAtTheDisplayQuestionOnlySounds",
     .keys = Keys("0 \aok\r"),
     .colourMode = 0,
     .lastKey = 7,
     .shownText = "ok",
     .modeEcho = "0",
     .message = "ok",
     .bells = 1},
};

INSTANTIATE_TEST_SUITE_P(Answers, SetupDialogue, testing::ValuesIn(kAnswers),
                         testing_support::CaseName());

}  // namespace
}  // namespace devuva
