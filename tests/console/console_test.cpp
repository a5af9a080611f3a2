/*
 * Drives the console through a scripted device and checks what comes out: key codes, screen
 * contents, bells, cursor visibility and the way a break ends the program. Keys and breaks are
 * queued on the device first, some at a set time, and the console then meets them as it reads,
 * pauses or writes. The ReadLine tests feed whole lines with their editing keys and compare both
 * the returned text and its echo.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "runtime/ending.h"
#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/keys.h"
#include "support/scripted_device.h"

namespace devuva {
namespace {

using testing_support::ExpectScreen;
using testing_support::GlyphsOf;
using testing_support::ScreenOfRows;

// The console is built on the device, so the device has to be declared first: it is then
// constructed before the console and destroyed after it.
struct ConsoleFixture : testing::Test {
    ScriptedDevice device;
    Console console{device};
};

using ConsoleKeys = ConsoleFixture;

TEST_F(ConsoleKeys, KeyWithoutCharacterArrivesAsZeroThenItsScanCode) {
    device.Press(ScanKey(0x3B)).Type("a");
    EXPECT_EQ(console.GetKey(), 0);
    EXPECT_TRUE(console.KeyWaiting());  // the pending scan code counts
    EXPECT_EQ(console.GetKey(), 0x3B);
    EXPECT_EQ(console.GetKey(), 'a');
    EXPECT_FALSE(console.KeyWaiting());
}

TEST_F(ConsoleKeys, PauseKeepsKeysQueuedAndAdvancesTheClock) {
    // Due at 50 ms, so it is not there at 0 but is once the pause has run to 100.
    device.TypeAt(50, "x");
    EXPECT_FALSE(console.KeyWaiting());
    console.PauseMs(100);
    EXPECT_EQ(device.nowMs, 100u);
    EXPECT_TRUE(console.KeyWaiting());
    EXPECT_EQ(console.GetKey(), 'x');
}

TEST_F(ConsoleKeys, WritingANumberUsesTheFewestDigits) {
    console.WriteNumber(0);
    console.WriteNumber(255);
    console.WriteNumber(-7);
    // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot be had by simply
    // negating it. The five numbers run together without separators, and the newline that opens
    // the raw string is not a screen row.
    console.WriteNumber(INT64_MIN);
    console.WriteNumber(INT64_MAX);
    ExpectScreen(console.screen(), R"(
0255-7-92233720368547758089223372036854775807)");
}

TEST_F(ConsoleKeys, WriteLineEndsWithCarriageReturnAndLineFeed) {
    console.MoveCursor(10, 4);
    console.WriteLine("ab");
    EXPECT_EQ(console.screen().CursorColumn(), 1);
    EXPECT_EQ(console.screen().CursorRow(), 5);
}

TEST_F(ConsoleKeys, BellSoundsThroughTheDevice) {
    console.WriteChar(7);
    // The escape is \a, code 7, followed by the letter b: one bell inside a text, the other
    // written as a single character.
    console.WriteText("a\ab");
    EXPECT_EQ(device.bells, 2u);
}

// The break request is acted on at the next GetKey or at the end of the next
// write: the queue is emptied, "^C" and a line end written, status 255.
TEST_F(ConsoleKeys, BreakEndsAtTheNextWriteWithCaretC) {
    // Both times lie within the 30 ms pause, so the keys and the break have arrived before the
    // write.
    device.TypeAt(10, "abc").BreakAt(20);
    console.PauseMs(30);
    EXPECT_TRUE(console.KeyWaiting());  // KeyWaiting ignores the request
    console.MoveCursor(5, 2);
    try {
        console.WriteText("xy");
        // FAIL returns from the test, so the checks after the catch run only when the ending was
        // thrown.
        FAIL() << "the write did not end the program";
    } catch (const Ending& ending) {
        const ProgramEnd end = Conclude(ending);
        EXPECT_EQ(end.cause, Ending::Cause::kBreakTyped);
        EXPECT_EQ(end.status, 255);
        EXPECT_EQ(end.farewell, "^C\r\n");
    }
    ExpectScreen(console.screen(), R"(

    xy^C)");
    EXPECT_EQ(console.screen().CursorRow(), 3);
    EXPECT_EQ(console.screen().CursorColumn(), 1);
    // The three keys were never read; the break threw them away.
    EXPECT_FALSE(console.KeyWaiting());
}

TEST_F(ConsoleKeys, BreakWhileWaitingForAKeyEndsTheProgram) {
    // The break at 5 ms comes before the key at 10, so the wait has to end without a character.
    device.BreakAt(5).TypeAt(10, "a");
    EXPECT_THROW(console.GetKey(), Ending);
}

TEST_F(ConsoleKeys, CursorShapeBit5HidesTheCursor) {
    console.SetCursorShape(0x30, 0);
    EXPECT_FALSE(device.cursorVisible);
    console.SetCursorShape(8, 9);
    EXPECT_TRUE(device.cursorVisible);
}

// ReadLine: keys in, the line and what the echo left on the screen out.
struct LineCase {
    const char* name;
    std::vector<Key> keys;
    std::string want;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

using testing_support::K;
using testing_support::Keys;
using testing_support::operator+;

class ReadLineEdits : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineEdits, GiveTheEditedLineAndEchoIt) {
    ScriptedDevice device;
    Console console(device);
    // Enter is added to each case here, so the table holds only the edits and ReadLine finds its
    // end.
    for (Key key : GetParam().keys + Keys("\r"))
        device.Press(key);
    // Starting at column 3 puts two blanks before the echo in the expected row, and shows that
    // erasing stops at the line's start and not at column 1.
    console.MoveCursor(3, 9);
    const ShortText line = console.ReadLine();
    EXPECT_EQ(line.View(), GetParam().want);
    // The echo shows exactly the line, and Enter went to the next row.
    ExpectScreen(console.screen(), ScreenOfRows({{9, "  " + GlyphsOf(GetParam().want)}}));
    EXPECT_EQ(console.screen().CursorColumn(), 1);
    EXPECT_EQ(console.screen().CursorRow(), 10);
}

// Erased characters can be recalled by position. In CtrlDAfterRetypeBringsBackTheRest, "abcd" less
// three is "a", X takes the second place, and Ctrl-F adds what stood from the third on: "aXcd".
const LineCase kReadLineEdits[] = {
    {.name = "Plain", .keys = Keys("hello"), .want = "hello"},
    {.name = "Empty", .keys = {}, .want = ""},
    {.name = "Backspace", .keys = Keys("abc\b"), .want = "ab"},
    {.name = "BackspaceOnEmptyLine", .keys = Keys("\b\ba"), .want = "a"},
    {.name = "CtrlSErasesOne", .keys = Keys("abc\x13"), .want = "ab"},
    {.name = "EscErasesAll", .keys = Keys("abc\x1bxy"), .want = "xy"},
    {.name = "CtrlAErasesAll", .keys = Keys("abc\x01"), .want = ""},
    {.name = "CtrlDBringsBackOne", .keys = Keys("abcd\b\b\b\x04"), .want = "ab"},
    {.name = "CtrlFBringsBackAll", .keys = Keys("abcd\x1b\x06"), .want = "abcd"},
    {.name = "CtrlDAfterRetypeBringsBackTheRest", .keys = Keys("abcd\b\b\bX\x06"), .want = "aXcd"},
    {.name = "RecallStopsAtWhatWasTyped", .keys = Keys("ab\x04\x04\x06"), .want = "ab"},
    {.name = "OtherControlCodesIgnored", .keys = Keys("a\t\x07\x02\x1a b"), .want = "a b"},
    {.name = "KeysWithoutCodeIgnored",
     .keys = Keys("a") + std::vector<Key>{ScanKey(0x3B)} + Keys("b"),
     .want = "ab"},
    {.name = "HighCodesTaken",
     .keys = std::vector<Key>{CharKey(0x82), CharKey(0xFE)},
     .want = "\x82\xFE"},
};

INSTANTIATE_TEST_SUITE_P(Edits, ReadLineEdits, testing::ValuesIn(kReadLineEdits),
                         testing_support::CaseName());

TEST(ReadLine, TakesAtMost126Characters) {
    ScriptedDevice device;
    Console console(device);
    // Of 130 x's 126 are kept. The backspace leaves 125, y fills the last place and z is dropped;
    // had the surplus been counted, the backspace would not have made room.
    device.Type(std::string(130, 'x') + "\b" + "yz\r");
    const ShortText line = console.ReadLine();
    EXPECT_EQ(line.View(), std::string(125, 'x') + "y");
}

TEST(ReadLine, LeavesAPendingScanCodeForTheNextGetKey) {
    ScriptedDevice device;
    Console console(device);
    // The first GetKey takes only the 0 of this key; its scan code stays pending while ReadLine
    // reads the keys after it.
    device.Press(ScanKey(0x3B)).Type("q\r");
    EXPECT_EQ(console.GetKey(), 0);
    EXPECT_EQ(console.ReadLine().View(), "q");
    EXPECT_TRUE(console.KeyWaiting());
    EXPECT_EQ(console.GetKey(), 0x3B);
}

}  // namespace
}  // namespace devuva
