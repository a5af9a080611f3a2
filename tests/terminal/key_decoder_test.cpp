/*
 * Feeds terminal bytes with their arrival times in milliseconds into KeyDecoder and compares the
 * key events taken out with the expected PC key codes and scan codes. The table cases go through
 * Decode, which gives every byte the time 0 and then lets the waiting time run out, so they test
 * what bytes mean and not when they come. The tests that depend on time or on untaken events drive
 * a decoder directly with Feed, Timeout, Deadline and Next. The last test feeds pseudo-random
 * bytes and checks that a plain key is read again after each burst.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace devuva {

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. It
// therefore stands in devuva itself: that lookup does not reach into the unnamed namespace below.
void PrintTo(const KeyEvent& e, std::ostream* os) {
    if (e.isBreak) {
        *os << "Break";
    } else {
        *os << "Key{" << int(e.key.code) << "," << int(e.key.scan) << "}";
    }
}

namespace {

// A key known by its character code has scan 0, and one built by Sc has code 0. Ch('a') is {97, 0}
// and Sc(0x48) is {0, 72}, so a decoder that filled in both halves would fail the comparisons.
KeyEvent Ch(uint8_t code) {
    return KeyEvent{false, Key{code, 0}};
}
KeyEvent Sc(uint8_t scan) {
    return KeyEvent{false, Key{0, scan}};
}
const KeyEvent kBreak{true, {}};

// Takes events until Next returns false, which leaves the decoder empty. A second call therefore
// shows only what later Feed or Timeout calls produced.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
    std::vector<KeyEvent> events;
    KeyEvent event;
    while (decoder.Next(event))
        events.push_back(event);
    return events;
}

// All bytes arrive together at 0 ms; then enough time passes for anything
// left waiting to settle.
std::vector<KeyEvent> Decode(const std::string& bytes, const char* codeset = "UTF-8") {
    KeyDecoder decoder(codeset);
    std::vector<KeyEvent> events;
    for (char byte : bytes) {
        decoder.Feed(static_cast<uint8_t>(byte), 0);
        // Events are taken after each byte so that a long input does not run into the cap on
        // untaken events.
        for (const KeyEvent& e : Drain(decoder))
            events.push_back(e);
    }
    // 1000 ms is far beyond the 50 ms wait. A lone Esc comes out here as Ch(27), while an
    // unfinished sequence such as "\x1b[1;5" adds nothing.
    decoder.Timeout(1000);
    for (const KeyEvent& e : Drain(decoder))
        events.push_back(e);
    return events;
}

struct DecodeCase {
    const char* name;
    // A literal converted to this string stops at its first NUL, so a case with a NUL byte has to
    // pass the length as well, as NulIsDropped does.
    std::string bytes;
    std::vector<KeyEvent> want;
    // A failing case is reported by its name instead of its raw bytes, which may hold escape
    // sequences.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Decodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, AsThePcKeyboard) {
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().want);
}

// The literal for Ctrl-C is split because a hex escape takes in every hex digit that follows:
// "\x03b" would be one escape, not 0x03 and then 'b'. The same holds for the split literals in the
// suites below.
INSTANTIATE_TEST_SUITE_P(
    PlainKeys, Decodes,
    testing::Values(
        DecodeCase{"Printable", "aZ0+ ~", {Ch('a'), Ch('Z'), Ch('0'), Ch('+'), Ch(' '), Ch('~')}},
        DecodeCase{"EnterAsCr", "\r", {Ch(13)}}, DecodeCase{"EnterAsLf", "\n", {Ch(13)}},
        DecodeCase{"BackspaceAsDel", "\x7f", {Ch(8)}}, DecodeCase{"BackspaceAsBs", "\b", {Ch(8)}},
        DecodeCase{"Tab", "\t", {Ch(9)}},
        DecodeCase{"CtrlLetters", "\x01\x04\x06\x13\x1a", {Ch(1), Ch(4), Ch(6), Ch(19), Ch(26)}},
        DecodeCase{"CtrlCIsTheBreakNotAKey",
                   "a\x03"
                   "b",
                   {Ch('a'), kBreak, Ch('b')}},
        DecodeCase{"NulIsDropped", std::string("\0x", 2), {Ch('x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// What xterm and its followers (gnome-terminal, konsole, iTerm2, ...) send
// with the keypad in its normal mode, modifiers included.
INSTANTIATE_TEST_SUITE_P(
    Xterm, Decodes,
    testing::Values(
        DecodeCase{"Arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Sc(0x48), Sc(0x50), Sc(0x4D), Sc(0x4B)}},
        DecodeCase{"HomeEnd", "\x1b[H\x1b[F", {Sc(0x47), Sc(0x4F)}},
        DecodeCase{
            "EditKeys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Sc(0x52), Sc(0x53), Sc(0x49), Sc(0x51)}},
        DecodeCase{"F1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Sc(0x3B), Sc(0x3C), Sc(0x3D), Sc(0x3E)}},
        DecodeCase{
            "F5ToF12",
            "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
            {Sc(0x3F), Sc(0x40), Sc(0x41), Sc(0x42), Sc(0x43), Sc(0x44), Sc(0x85), Sc(0x86)}},
        DecodeCase{"CtrlUp", "\x1b[1;5A", {Sc(0x8D)}},
        DecodeCase{"AltLeft", "\x1b[1;3D", {Sc(0x9B)}},
        DecodeCase{"ShiftUpIsUp", "\x1b[1;2A", {Sc(0x48)}},
        DecodeCase{"CtrlAltUpIsAltUp", "\x1b[1;7A", {Sc(0x98)}},
        DecodeCase{"ShiftF1", "\x1b[1;2P", {Sc(0x54)}},
        DecodeCase{"CtrlF5", "\x1b[15;5~", {Sc(0x62)}},
        DecodeCase{"AltF12", "\x1b[24;3~", {Sc(0x8C)}},
        DecodeCase{"CtrlDel", "\x1b[3;5~", {Sc(0x93)}},
        DecodeCase{"ShiftTab", "\x1b[Z", {Sc(0x0F)}},
        DecodeCase{"ApplicationCursorKeys",
                   "\x1bOA\x1bOD\x1bOH\x1bOF",
                   {Sc(0x48), Sc(0x4B), Sc(0x47), Sc(0x4F)}}),
    [](const auto& info) { return std::string(info.param.name); });

// tmux and screen (TERM=screen*, tmux*), rxvt and the Linux console.
INSTANTIATE_TEST_SUITE_P(
    OtherTerminals, Decodes,
    testing::Values(DecodeCase{"ScreenHomeEnd", "\x1b[1~\x1b[4~", {Sc(0x47), Sc(0x4F)}},
                    DecodeCase{"ScreenF1F5", "\x1bOP\x1b[15~", {Sc(0x3B), Sc(0x3F)}},
                    DecodeCase{"RxvtHomeEnd", "\x1b[7~\x1b[8~", {Sc(0x47), Sc(0x4F)}},
                    DecodeCase{"RxvtF1", "\x1b[11~", {Sc(0x3B)}},
                    DecodeCase{"RxvtCtrlUp", "\x1bOa", {Sc(0x8D)}},
                    DecodeCase{"Ss3Modifier", "\x1bO5P", {Sc(0x5E)}},
                    DecodeCase{"LinuxF1ToF5",
                               "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
                               {Sc(0x3B), Sc(0x3C), Sc(0x3D), Sc(0x3E), Sc(0x3F)}},
                    DecodeCase{"LinuxF6", "\x1b[17~", {Sc(0x40)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Alt with a letter gives the scan code of the key's place on the keyboard, so 'q' and 'Q' both
// give 0x10. "\x1bO" could still begin a function key, so it becomes Alt-O only when the wait
// ends. Before Enter or a second Esc the first Esc counts as a key of its own, but before Ctrl-C
// it is dropped and only the break remains.
INSTANTIATE_TEST_SUITE_P(
    AltAndEscape, Decodes,
    testing::Values(DecodeCase{"AltLettersByKeyboardRow",
                               "\x1bq\x1b"
                               "a\x1bz\x1bm\x1b"
                               "b",
                               {Sc(0x10), Sc(0x1E), Sc(0x2C), Sc(0x32), Sc(0x30)}},
                    DecodeCase{"AltShiftLetter", "\x1bQ", {Sc(0x10)}},
                    DecodeCase{"AltDigits",
                               "\x1b"
                               "1\x1b"
                               "9\x1b"
                               "0",
                               {Sc(0x78), Sc(0x80), Sc(0x81)}},
                    DecodeCase{"LoneEscAfterTheWait", "\x1b", {Ch(27)}},
                    DecodeCase{"EscEsc", "\x1b\x1b", {Ch(27), Ch(27)}},
                    DecodeCase{"EscThenEnter", "\x1b\r", {Ch(27), Ch(13)}},
                    DecodeCase{"EscThenCtrlCIsTheBreak", "\x1b\x03", {kBreak}},
                    DecodeCase{"EscOAloneIsAltO", "\x1bO", {Sc(0x18)}},
                    DecodeCase{"AltWithoutScanCodeDropped", "\x1b+x", {Ch('x')}},
                    DecodeCase{"AltNonAsciiDropped", "\x1b\xc3\xa9x", {Ch('x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters come out as code page 437 codes where they have one: U+00E9 gives 0x82. In the
// malformed cases the byte that cuts a character short keeps its own meaning, so after "\xe2\x96"
// the Esc still starts an arrow key. "\xe0\x81\x81" would decode to 0x41, 'A', if overlong forms
// were let through; "\xed\xa0\x80" is U+D800, and "\xf4\x90\x80\x80" is U+110000, one past the
// last code point.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decodes,
    testing::Values(
        DecodeCase{"AccentedLetters", "\xc3\xa9\xc3\xb1\xc3\x87", {Ch(0x82), Ch(0xA4), Ch(0x80)}},
        DecodeCase{"BlackSquare", "\xe2\x96\xa0", {Ch(0xFE)}},
        DecodeCase{"BoxDrawing", "\xe2\x95\x90", {Ch(0xCD)}},
        DecodeCase{"NoBreakSpace", "\xc2\xa0", {Ch(0xFF)}},
        DecodeCase{"EuroEntersAsThreeKeys",
                   "a\xe2\x82\xac"
                   "b",
                   {Ch('a'), Ch('E'), Ch('U'), Ch('R'), Ch('b')}},
        DecodeCase{"LetterWithoutCodeTransliterated", "\xc5\x99", {Ch('r')}},
        DecodeCase{"WithoutAnyFormDropped", "\xe6\x97\xa5?", {Ch('?')}},
        DecodeCase{"EmojiDropped", "\xf0\x9f\x98\x80x", {Ch('x')}},
        // A note is the glyph of 13 and a smiley that of 1: no Enter, no Ctrl-A.
        DecodeCase{"ControlCodeGlyphsDropped", "\xe2\x99\xaa\xe2\x98\xba\xe2\x8c\x82x", {Ch('x')}},
        DecodeCase{"CutShortByAnAsciiByte", "\xc3x", {Ch('x')}},
        DecodeCase{"CutShortBySequence", "\xe2\x96\x1b[A", {Sc(0x48)}},
        DecodeCase{"StrayContinuation", "\xa9x", {Ch('x')}},
        DecodeCase{"Overlong", "\xc0\x80\xe0\x81\x81x", {Ch('x')}},
        DecodeCase{"Surrogate", "\xed\xa0\x80x", {Ch('x')}},
        DecodeCase{"BeyondUnicode", "\xf5\x80\x80\x80\xf4\x90\x80\x80x", {Ch('x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// The trailing 'x' shows where a sequence ends: an unknown one must be swallowed up to its final
// byte, with none of its parameters typed as text, and the next byte must be read as a plain key.
// Control bytes inside a sequence abandon it and still count themselves: "\r" is Enter, 0x03 the
// break, and Esc starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Malformed, Decodes,
    testing::Values(DecodeCase{"UnknownTildeNumber", "\x1b[99~x", {Ch('x')}},
                    DecodeCase{"TooManyParameters", "\x1b[1;2;3;4;5Ax", {Ch('x')}},
                    DecodeCase{"ThreeParameters", "\x1b[1;5;1Ax", {Ch('x')}},
                    DecodeCase{"ArrowWithCount", "\x1b[5Ax", {Ch('x')}},
                    DecodeCase{"DeviceReply", "\x1b[?1;2cx", {Ch('x')}},
                    DecodeCase{"MouseReport", "\x1b[<0;12;5Mx", {Ch('x')}},
                    DecodeCase{"SubParameters", "\x1b[12:3~x", {Ch('x')}},
                    DecodeCase{"Intermediate", "\x1b[1 qx", {Ch('x')}},
                    DecodeCase{"HugeNumber", "\x1b[99999999999999999999~x", {Ch('x')}},
                    DecodeCase{"UnknownSs3", "\x1bOZx", {Ch('x')}},
                    DecodeCase{"UnknownLinux", "\x1b[[Zx", {Ch('x')}},
                    DecodeCase{"ControlEndsSequence", "\x1b[1;5\r", {Ch(13)}},
                    DecodeCase{"CtrlCInsideSequence", "\x1b[1\x03", {kBreak}},
                    DecodeCase{"EscRestartsSequence", "\x1b[1;\x1b[B", {Sc(0x50)}},
                    DecodeCase{"UnfinishedCsiDropped", "\x1b[1;5", {}},
                    DecodeCase{"CsiIntroducerAloneDropped", "\x1b[", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, OutsideUtf8HighBytesAreDropped) {
    // ANSI_X3.4-1968 is the name glibc gives to plain ASCII. Each of the three bytes above 0x7F is
    // dropped singly, so the 'x' between them survives.
    EXPECT_EQ(Decode("\xc3\xa9x\xe9", "ANSI_X3.4-1968"), std::vector<KeyEvent>{Ch('x')});
}

// Another character set decodes through the C library; what follows is as in
// UTF-8: the form of the character, Alt with it dropped, an unfinished one
// dropped once its wait is over.
TEST(KeyDecoder, OtherCharacterSetsDecodeToTheirForms) {
    // ISO 8859-2: 0xF8 is "ř", 0xE9 "é". EUC-JP: 0xA3 0xC1 is a full-width
    // "A", 0xC6 0xFC is "日", which has no form, and a lone 0xA4 waits for more.
    EXPECT_EQ(Decode("\xf8\xe9x", "ISO-8859-2"),
              (std::vector<KeyEvent>{Ch('r'), Ch(0x82), Ch('x')}));
    // The Esc goes together with the letter it modified; no Ch(27) is left behind.
    EXPECT_EQ(Decode("\x1b\xe9x", "ISO-8859-2"), std::vector<KeyEvent>{Ch('x')});
    EXPECT_EQ(Decode("\xa3\xc1\xc6\xfcx\xa4", "EUC-JP"), (std::vector<KeyEvent>{Ch('A'), Ch('x')}));
    // Esc cannot be the second byte of the character begun by 0xA4, so that byte is dropped and
    // Esc opens the arrow sequence.
    EXPECT_EQ(Decode("\xa4\x1b[A", "EUC-JP"), std::vector<KeyEvent>{Sc(0x48)});
}

// The Esc key counts once 50 ms pass without a follower; within the wait the
// next byte makes it Alt or a sequence.
TEST(KeyDecoder, LoneEscWaitsFiftyMilliseconds) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 1000);
    EXPECT_EQ(decoder.Deadline(), 1050u);
    // One millisecond before the deadline of 1050 nothing may settle; the call at 1051 is past it.
    decoder.Timeout(1049);
    EXPECT_TRUE(Drain(decoder).empty());
    decoder.Timeout(1051);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch(27)});
    // With the Esc delivered nothing is waiting, so there is no time at which a caller would have
    // to wake up.
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

struct FollowerCase {
    const char* name;
    uint64_t followerMs;
    std::vector<KeyEvent> want;
};

TEST(KeyDecoder, FollowerAtFortyNineIsAltAtFiftyOneIsItself) {
    const FollowerCase cases[] = {
        {"49ms", 49, {Sc(0x1E)}},
        {"51ms", 51, {Ch(27), Ch('a')}},
    };
    // Each case has its own decoder, as the times start again from 0. At 51 ms Feed itself must
    // settle the overdue Esc before it looks at the 'a', which gives two events in that order.
    for (const FollowerCase& c : cases) {
        KeyDecoder decoder;
        decoder.Feed(0x1b, 0);
        // No Timeout call in between: the decoder still knows the time.
        decoder.Feed('a', c.followerMs);
        EXPECT_EQ(Drain(decoder), c.want) << c.name;
    }
}

TEST(KeyDecoder, WaitCountsFromTheLastByteOfASequence) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 0);
    decoder.Feed('[', 40);
    decoder.Feed('1', 80);
    // 80 + 50: each byte renews the wait. The '~' at 129 is in time although the Esc is 129 ms
    // old, and "\x1b[1~" is Home.
    EXPECT_EQ(decoder.Deadline(), 130u);
    decoder.Feed('~', 129);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Sc(0x47)});

    decoder.Feed(0x1b, 200);
    decoder.Feed('[', 210);
    // The last byte came at 210, so the wait ended at 260.
    decoder.Feed('A', 261);  // too late: the sequence was dropped, 'A' is typed
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('A')});
}

TEST(KeyDecoder, RunawaySequenceCostsNoMemoryAndEnds) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 0);
    decoder.Feed('[', 0);
    // All bytes carry the time 0, so no wait can run out and only the '~' ends the sequence. The
    // 'q' after it must be the sole event.
    for (int i = 0; i < 1'000'000; ++i)
        decoder.Feed(static_cast<uint8_t>(i % 2 ? ';' : '7'), 0);
    decoder.Feed('~', 0);
    decoder.Feed('q', 0);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('q')});
}

TEST(KeyDecoder, UntakenEventsAreCappedButABreakIsKept) {
    KeyDecoder decoder;
    for (int i = 0; i < 1000; ++i)
        decoder.Feed('a', 0);
    decoder.Feed(0x03, 0);
    const std::vector<KeyEvent> events = Drain(decoder);
    // Holds only while kEventCapacity is no larger than the 1001 events offered here. The break
    // has to be last even though the queue was filled with 'a' before it came.
    ASSERT_EQ(events.size(), KeyDecoder::kEventCapacity);
    EXPECT_EQ(events.back(), kBreak);
}

// Any byte stream at all: the decoder neither fails nor gets stuck, and once
// time passes it reads plain keys again.
TEST(KeyDecoder, RecoversFromArbitraryBytes) {
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated. The
    // unsigned arithmetic wraps modulo 2^32, and the top eight bits are returned, a value from 0
    // to 255.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    KeyDecoder decoder;
    uint64_t nowMs = 0;
    for (int round = 0; round < 2000; ++round) {
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i) {
            // Mostly the bytes sequences are made of, to reach deep states.
            const uint32_t pick = next();
            // Of the 256 values of pick, 64 choose from the literal, 32 lead to a further random
            // byte and the other 160 give printable ASCII, 0x20 to 0x7E. The literal has nine
            // characters, so index 9 is its terminating NUL, which is fed too.
            const uint8_t byte = pick < 64   ? static_cast<uint8_t>("\x1b[O;1~A\xc3\xe2"[pick % 10])
                                 : pick < 96 ? static_cast<uint8_t>(next())
                                             : static_cast<uint8_t>(0x20 + pick % 95);
            decoder.Feed(byte, nowMs);
            // Steps of 0 to 2 ms over at most 23 bytes add up to no more than 46 ms, so the 50 ms
            // wait does not run out within a burst.
            nowMs += next() % 3;
            KeyEvent event;
            while (decoder.Next(event)) {
                // A key without a code must have a scan code; with both zero it would name no key.
                if (!event.isBreak && event.key.code == 0) {
                    EXPECT_NE(event.key.scan, 0);
                }
            }
        }
        nowMs += 100;
        decoder.Timeout(nowMs);
        // Discards what the timeout settled, such as a last lone Esc, so that the comparison below
        // sees only the 'k'.
        Drain(decoder);
        decoder.Feed('k', nowMs);
        ASSERT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('k')}) << "round " << round;
    }
}

}  // namespace
}  // namespace devuva
