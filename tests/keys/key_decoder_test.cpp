/*
 * Feeds terminal input byte by byte to KeyDecoder and compares the events with those of a PC
 * keyboard: a character code, a scan code for keys without a character, or the Break. The tables
 * all run through one parameterised test, whose Decode helper sends the bytes as a single read at
 * time 0 and then lets the waiting time run out. The tests that depend on timing or on read
 * boundaries drive a decoder themselves. Time reaches it solely as the millisecond arguments of
 * Feed and Timeout, so nothing here sleeps, and events queue up inside until Next takes them.
 */
#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace devuva {

// GoogleTest finds this through the namespace of the argument, so it stands in devuva itself and
// not in the unnamed namespace below. The int casts print the codes as numbers, where a byte would
// come out as a character.
void PrintTo(const KeyEvent& e, std::ostream* os) {
    if (e.isBreak) {
        *os << "Break";
    } else {
        *os << "Key{" << int(e.key.code) << "," << int(e.key.scan) << "}";
    }
}

namespace {

// A key with a character has its code and a scan code of 0, whichever key produced it.
KeyEvent Ch(uint8_t code) {
    return KeyEvent{false, Key{code, 0}};
}
// A code of 0 marks a key without a character, and the scan code then says which one it is.
KeyEvent Sc(uint8_t scan) {
    return KeyEvent{false, Key{0, scan}};
}
const KeyEvent kBreak{true, {}};

// Takes events until Next has none left, which also empties the decoder's queue for the next
// check.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
    std::vector<KeyEvent> events;
    KeyEvent event;
    while (decoder.Next(event))
        events.push_back(event);
    return events;
}

// All bytes arrive together at 0 ms, in one read; then enough time passes
// for anything left waiting to settle.
std::vector<KeyEvent> Decode(const std::string& bytes, const char* codeset = "UTF-8") {
    KeyDecoder decoder(codeset);
    std::vector<KeyEvent> events;
    // One StartRead for all the bytes puts a CR and the LF behind it into the same read, so they
    // count as one Enter.
    decoder.StartRead();
    for (char byte : bytes) {
        decoder.Feed(static_cast<uint8_t>(byte), 0);
        // Taking the events after each byte keeps the queue short, so its capacity cannot swallow
        // any in a long case.
        for (const KeyEvent& e : Drain(decoder))
            events.push_back(e);
    }
    // One second is far beyond the 50 ms wait: a lone Esc becomes a key here, and an unfinished
    // sequence or character is dropped.
    decoder.Timeout(1000);
    for (const KeyEvent& e : Drain(decoder))
        events.push_back(e);
    return events;
}

struct DecodeCase {
    const char* name;
    // A std::string and not a char pointer, because a case may hold a zero byte, which would end a
    // C string.
    std::string bytes;
    std::vector<KeyEvent> want;
    // Failures then show the name of the case instead of the raw bytes of the struct.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Decodes : public testing::TestWithParam<DecodeCase> {};

// The whole lists are compared, so an extra event fails the case just as a missing one does.
TEST_P(Decodes, AsThePcKeyboard) {
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().want);
}

// Some literals are cut in two after a hex escape, as in "a\x03" "b": the escape takes in all hex
// digits that follow, and would read the b as one of them. The case with the zero byte gives its
// length for the same kind of reason, since the literal would otherwise count as empty.
const DecodeCase kPlainKeys[] = {
    {.name = "Printable",
     .bytes = "aZ0+ ~",
     .want = {Ch('a'), Ch('Z'), Ch('0'), Ch('+'), Ch(' '), Ch('~')}},
    {.name = "EnterAsCr", .bytes = "\r", .want = {Ch(13)}},
    // A terminal in newline mode sends CR LF for Enter; a LF alone is Ctrl-J.
    {.name = "EnterAsCrLf", .bytes = "\r\n", .want = {Ch(13)}},
    {.name = "CtrlJAlone", .bytes = "\n", .want = {Ch(10)}},
    {.name = "EntersAsCrLf", .bytes = "\r\n\r\n", .want = {Ch(13), Ch(13)}},
    {.name = "CrThenEnterAsCrLf", .bytes = "\r\r\n", .want = {Ch(13), Ch(13)}},
    {.name = "CtrlJThenEnter", .bytes = "\n\r", .want = {Ch(10), Ch(13)}},
    {.name = "CtrlJAfterEnterAsCrLf", .bytes = "\r\n\n", .want = {Ch(13), Ch(10)}},
    {.name = "CtrlJAfterAKey", .bytes = "\ra\n", .want = {Ch(13), Ch('a'), Ch(10)}},
    {.name = "EscThenEnterAsCrLf", .bytes = "\x1b\r\n", .want = {Ch(27), Ch(13)}},
    {.name = "SequenceEndedByEnterAsCrLf", .bytes = "\x1b[1;5\r\n", .want = {Ch(13)}},
    {.name = "BackspaceAsDel", .bytes = "\x7f", .want = {Ch(8)}},
    {.name = "BackspaceAsBs", .bytes = "\b", .want = {Ch(8)}},
    {.name = "Tab", .bytes = "\t", .want = {Ch(9)}},
    {.name = "CtrlLetters",
     .bytes = "\x01\x04\x06\x0a\x13\x1a",
     .want = {Ch(1), Ch(4), Ch(6), Ch(10), Ch(19), Ch(26)}},
    {.name = "CtrlCIsTheBreakNotAKey",
     .bytes = "a\x03"
              "b",
     .want = {Ch('a'), kBreak, Ch('b')}},
    {.name = "NulIsDropped", .bytes = std::string("\0x", 2), .want = {Ch('x')}},
};

INSTANTIATE_TEST_SUITE_P(PlainKeys, Decodes, testing::ValuesIn(kPlainKeys),
                         testing_support::CaseName());

// What xterm and its followers (gnome-terminal, konsole, iTerm2, ...) send
// with the keypad in its normal mode, modifiers included.
const DecodeCase kXterm[] = {
    {.name = "Arrows",
     .bytes = "\x1b[A\x1b[B\x1b[C\x1b[D",
     .want = {Sc(0x48), Sc(0x50), Sc(0x4D), Sc(0x4B)}},
    {.name = "HomeEnd", .bytes = "\x1b[H\x1b[F", .want = {Sc(0x47), Sc(0x4F)}},
    {.name = "EditKeys",
     .bytes = "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     .want = {Sc(0x52), Sc(0x53), Sc(0x49), Sc(0x51)}},
    {.name = "F1ToF4",
     .bytes = "\x1bOP\x1bOQ\x1bOR\x1bOS",
     .want = {Sc(0x3B), Sc(0x3C), Sc(0x3D), Sc(0x3E)}},
    {.name = "F5ToF12",
     .bytes = "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     .want = {Sc(0x3F), Sc(0x40), Sc(0x41), Sc(0x42), Sc(0x43), Sc(0x44), Sc(0x85), Sc(0x86)}},
    {.name = "CtrlUp", .bytes = "\x1b[1;5A", .want = {Sc(0x8D)}},
    {.name = "AltLeft", .bytes = "\x1b[1;3D", .want = {Sc(0x9B)}},
    {.name = "ShiftUpIsUp", .bytes = "\x1b[1;2A", .want = {Sc(0x48)}},
    {.name = "CtrlAltUpIsAltUp", .bytes = "\x1b[1;7A", .want = {Sc(0x98)}},
    {.name = "ShiftF1", .bytes = "\x1b[1;2P", .want = {Sc(0x54)}},
    {.name = "CtrlF5", .bytes = "\x1b[15;5~", .want = {Sc(0x62)}},
    {.name = "AltF12", .bytes = "\x1b[24;3~", .want = {Sc(0x8C)}},
    {.name = "CtrlDel", .bytes = "\x1b[3;5~", .want = {Sc(0x93)}},
    {.name = "ShiftTab", .bytes = "\x1b[Z", .want = {Sc(0x0F)}},
    {.name = "ApplicationCursorKeys",
     .bytes = "\x1bOA\x1bOD\x1bOH\x1bOF",
     .want = {Sc(0x48), Sc(0x4B), Sc(0x47), Sc(0x4F)}},
};

// In the sequences above the modifier is 1 plus Shift 1, Alt 2 and Ctrl 4. So 1;5A is Ctrl-Up, and
// 1;7A is 7 - 1 = 6 = 4 + 2, Ctrl and Alt together, where Alt wins and gives 0x98. Shift changes
// the function keys, as in 1;2P, but leaves an arrow as it is.
INSTANTIATE_TEST_SUITE_P(Xterm, Decodes, testing::ValuesIn(kXterm), testing_support::CaseName());

// tmux and screen (TERM=screen*, tmux*), rxvt and the Linux console.
const DecodeCase kOtherTerminals[] = {
    {.name = "ScreenHomeEnd", .bytes = "\x1b[1~\x1b[4~", .want = {Sc(0x47), Sc(0x4F)}},
    {.name = "ScreenF1F5", .bytes = "\x1bOP\x1b[15~", .want = {Sc(0x3B), Sc(0x3F)}},
    {.name = "RxvtHomeEnd", .bytes = "\x1b[7~\x1b[8~", .want = {Sc(0x47), Sc(0x4F)}},
    {.name = "RxvtF1", .bytes = "\x1b[11~", .want = {Sc(0x3B)}},
    {.name = "RxvtCtrlUp", .bytes = "\x1bOa", .want = {Sc(0x8D)}},
    {.name = "Ss3Modifier", .bytes = "\x1bO5P", .want = {Sc(0x5E)}},
    {.name = "LinuxF1ToF5",
     .bytes = "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     .want = {Sc(0x3B), Sc(0x3C), Sc(0x3D), Sc(0x3E), Sc(0x3F)}},
    {.name = "LinuxF6", .bytes = "\x1b[17~", .want = {Sc(0x40)}},
};

// In the Linux console's sequences the second '[' lies in the range of bytes that end an ordinary
// CSI sequence. The decoder must take one more letter after it, or ESC [ [ A would leave a typed
// 'A' behind instead of giving F1.
INSTANTIATE_TEST_SUITE_P(OtherTerminals, Decodes, testing::ValuesIn(kOtherTerminals),
                         testing_support::CaseName());

// Scan codes follow the place of the key and not the alphabet: q is 0x10, a is 0x1E and z is 0x2C.
// The digits run from 0x78 for 1 to 0x80 for 9, with 0 after them at 0x81. ESC O may still open a
// function key, so it becomes Alt-O only when the wait ends without a further byte. Ctrl-C after
// Esc swallows the Esc, while Enter after Esc leaves both keys.
const DecodeCase kAltAndEscape[] = {
    {.name = "AltLettersByKeyboardRow",
     .bytes = "\x1bq\x1b"
              "a\x1bz\x1bm\x1b"
              "b",
     .want = {Sc(0x10), Sc(0x1E), Sc(0x2C), Sc(0x32), Sc(0x30)}},
    {.name = "AltShiftLetter", .bytes = "\x1bQ", .want = {Sc(0x10)}},
    {.name = "AltDigits",
     .bytes = "\x1b"
              "1\x1b"
              "9\x1b"
              "0",
     .want = {Sc(0x78), Sc(0x80), Sc(0x81)}},
    {.name = "LoneEscAfterTheWait", .bytes = "\x1b", .want = {Ch(27)}},
    {.name = "EscEsc", .bytes = "\x1b\x1b", .want = {Ch(27), Ch(27)}},
    {.name = "EscThenEnter", .bytes = "\x1b\r", .want = {Ch(27), Ch(13)}},
    {.name = "EscThenCtrlCIsTheBreak", .bytes = "\x1b\x03", .want = {kBreak}},
    {.name = "EscOAloneIsAltO", .bytes = "\x1bO", .want = {Sc(0x18)}},
    {.name = "AltWithoutScanCodeDropped", .bytes = "\x1b+x", .want = {Ch('x')}},
    {.name = "AltNonAsciiDropped", .bytes = "\x1b\xc3\xa9x", .want = {Ch('x')}},
};

INSTANTIATE_TEST_SUITE_P(AltAndEscape, Decodes, testing::ValuesIn(kAltAndEscape),
                         testing_support::CaseName());

// The expected codes are those of code page 437, such as 0x82 for é and 0xFE for the black square.
// A character without a code there is spelled with plain letters if it has such a form, so the
// euro sign becomes the three keys E, U and R, and is dropped otherwise.
const DecodeCase kUtf8[] = {
    {.name = "AccentedLetters",
     .bytes = "\xc3\xa9\xc3\xb1\xc3\x87",
     .want = {Ch(0x82), Ch(0xA4), Ch(0x80)}},
    {.name = "BlackSquare", .bytes = "\xe2\x96\xa0", .want = {Ch(0xFE)}},
    {.name = "BoxDrawing", .bytes = "\xe2\x95\x90", .want = {Ch(0xCD)}},
    {.name = "NoBreakSpace", .bytes = "\xc2\xa0", .want = {Ch(0xFF)}},
    {.name = "EuroEntersAsThreeKeys",
     .bytes = "a\xe2\x82\xac"
              "b",
     .want = {Ch('a'), Ch('E'), Ch('U'), Ch('R'), Ch('b')}},
    {.name = "LetterWithoutCodeTransliterated", .bytes = "\xc5\x99", .want = {Ch('r')}},
    {.name = "WithoutAnyFormDropped", .bytes = "\xe6\x97\xa5?", .want = {Ch('?')}},
    {.name = "EmojiDropped", .bytes = "\xf0\x9f\x98\x80x", .want = {Ch('x')}},
    // A note is the glyph of 13 and a smiley that of 1: no Enter, no Ctrl-A.
    {.name = "ControlCodeGlyphsDropped",
     .bytes = "\xe2\x99\xaa\xe2\x98\xba\xe2\x8c\x82x",
     .want = {Ch('x')}},
    {.name = "CutShortByAnAsciiByte", .bytes = "\xc3x", .want = {Ch('x')}},
    {.name = "CutShortBySequence", .bytes = "\xe2\x96\x1b[A", .want = {Sc(0x48)}},
    {.name = "StrayContinuation", .bytes = "\xa9x", .want = {Ch('x')}},
    {.name = "Overlong", .bytes = "\xc0\x80\xe0\x81\x81x", .want = {Ch('x')}},
    {.name = "Surrogate", .bytes = "\xed\xa0\x80x", .want = {Ch('x')}},
    {.name = "BeyondUnicode", .bytes = "\xf5\x80\x80\x80\xf4\x90\x80\x80x", .want = {Ch('x')}},
};

// The broken encodings above all end in a key that must survive. A byte that cuts a character
// short is not part of it and is decoded afresh: in C3 78 the x is typed, and in E2 96 1B the ESC
// starts the arrow sequence. An overlong form, a surrogate or a value above U+10FFFF gives no key.
INSTANTIATE_TEST_SUITE_P(Utf8, Decodes, testing::ValuesIn(kUtf8), testing_support::CaseName());

// An unknown sequence is swallowed up to its final byte, so none of its tail is typed, and the x
// after it shows that the decoder is back to plain keys. A sequence that merely resembles a known
// one is dropped too: 1;5;1A is not Ctrl-Up. The huge number must not wrap round to a known key. A
// control byte ends a sequence and still acts for itself.
const DecodeCase kMalformed[] = {
    {.name = "UnknownTildeNumber", .bytes = "\x1b[99~x", .want = {Ch('x')}},
    {.name = "TooManyParameters", .bytes = "\x1b[1;2;3;4;5Ax", .want = {Ch('x')}},
    {.name = "ThreeParameters", .bytes = "\x1b[1;5;1Ax", .want = {Ch('x')}},
    {.name = "ArrowWithCount", .bytes = "\x1b[5Ax", .want = {Ch('x')}},
    {.name = "DeviceReply", .bytes = "\x1b[?1;2cx", .want = {Ch('x')}},
    {.name = "MouseReport", .bytes = "\x1b[<0;12;5Mx", .want = {Ch('x')}},
    {.name = "SubParameters", .bytes = "\x1b[12:3~x", .want = {Ch('x')}},
    {.name = "Intermediate", .bytes = "\x1b[1 qx", .want = {Ch('x')}},
    {.name = "HugeNumber", .bytes = "\x1b[99999999999999999999~x", .want = {Ch('x')}},
    {.name = "UnknownSs3", .bytes = "\x1bOZx", .want = {Ch('x')}},
    {.name = "UnknownLinux", .bytes = "\x1b[[Zx", .want = {Ch('x')}},
    {.name = "ControlEndsSequence", .bytes = "\x1b[1;5\r", .want = {Ch(13)}},
    {.name = "CtrlCInsideSequence", .bytes = "\x1b[1\x03", .want = {kBreak}},
    {.name = "EscRestartsSequence", .bytes = "\x1b[1;\x1b[B", .want = {Sc(0x50)}},
    {.name = "UnfinishedCsiDropped", .bytes = "\x1b[1;5", .want = {}},
    {.name = "CsiIntroducerAloneDropped", .bytes = "\x1b[", .want = {}},
};

INSTANTIATE_TEST_SUITE_P(Malformed, Decodes, testing::ValuesIn(kMalformed),
                         testing_support::CaseName());

// This is the name the C library gives the character set of the plain C locale. Bytes from 0x80 up
// mean nothing in it, so C3 A9 gives no é here and only the x remains.
TEST(KeyDecoder, OutsideUtf8HighBytesAreDropped) {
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
    // The ESC makes the é an Alt combination, which has no scan code. Both go together: neither an
    // Esc nor the é is left over.
    EXPECT_EQ(Decode("\x1b\xe9x", "ISO-8859-2"), std::vector<KeyEvent>{Ch('x')});
    EXPECT_EQ(Decode("\xa3\xc1\xc6\xfcx\xa4", "EUC-JP"), (std::vector<KeyEvent>{Ch('A'), Ch('x')}));
    // The ESC cannot complete the waiting A4, so it drops that byte and starts a sequence of its
    // own, which arrives whole as the Up arrow.
    EXPECT_EQ(Decode("\xa4\x1b[A", "EUC-JP"), std::vector<KeyEvent>{Sc(0x48)});
}

// Only a LF in the same read as its CR is part of the Enter: one that starts
// the next read is Ctrl-J.
TEST(KeyDecoder, LfOfTheNextReadIsCtrlJ) {
    // Both bytes carry time 0, so what separates them is the second StartRead and not a pause.
    KeyDecoder decoder;
    decoder.StartRead();
    decoder.Feed('\r', 0);
    decoder.StartRead();
    decoder.Feed('\n', 0);
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{Ch(13), Ch(10)}));
}

// The Esc key counts once 50 ms pass without a follower; within the wait the
// next byte makes it Alt or a sequence.
TEST(KeyDecoder, LoneEscWaitsFiftyMilliseconds) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 1000);
    // The deadline is the time of the byte plus 50, so a caller knows how long it may sleep before
    // calling Timeout. Once nothing is waiting there is no deadline.
    EXPECT_EQ(decoder.Deadline(), 1050u);
    decoder.Timeout(1049);
    EXPECT_TRUE(Drain(decoder).empty());
    decoder.Timeout(1051);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch(27)});
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

struct FollowerCase {
    const char* name;
    uint64_t followerMs;
    std::vector<KeyEvent> want;
};

// Feed compares its own time with the deadline before it looks at the byte. At 49 ms the a joins
// the Esc as Alt-A, and at 51 ms the Esc is settled first and the a follows as a plain key.
TEST(KeyDecoder, FollowerAtFortyNineIsAltAtFiftyOneIsItself) {
    const FollowerCase cases[] = {
        {.name = "49ms", .followerMs = 49, .want = {Sc(0x1E)}},
        {.name = "51ms", .followerMs = 51, .want = {Ch(27), Ch('a')}},
    };
    for (const FollowerCase& c : cases) {
        KeyDecoder decoder;
        decoder.Feed(0x1b, 0);
        // No Timeout call in between: the decoder still knows the time.
        decoder.Feed('a', c.followerMs);
        EXPECT_EQ(Drain(decoder), c.want) << c.name;
    }
}

// Each byte moves the deadline on: 50, then 90, then 130. The '~' at 129 is therefore in time,
// though 129 ms have passed since the Esc, and the sequence is Home.
TEST(KeyDecoder, WaitCountsFromTheLastByteOfASequence) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 0);
    decoder.Feed('[', 40);
    decoder.Feed('1', 80);
    EXPECT_EQ(decoder.Deadline(), 130u);
    decoder.Feed('~', 129);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Sc(0x47)});

    // The same decoder goes on, so this part also shows that the finished sequence left nothing
    // behind. The '[' at 210 sets the deadline to 260, one millisecond before the next byte.
    decoder.Feed(0x1b, 200);
    decoder.Feed('[', 210);
    decoder.Feed('A', 261);  // too late: the sequence was dropped, 'A' is typed
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('A')});
}

TEST(KeyDecoder, RunawaySequenceCostsNoMemoryAndEnds) {
    KeyDecoder decoder;
    decoder.Feed(0x1b, 0);
    decoder.Feed('[', 0);
    // The bytes alternate between '7' and ';', giving half a million parameters in one sequence.
    // All of them carry time 0, so no wait can end it: only the '~' does, and the q after it is
    // typed as usual.
    for (int i = 0; i < 1'000'000; ++i)
        decoder.Feed(static_cast<uint8_t>(i % 2 ? ';' : '7'), 0);
    decoder.Feed('~', 0);
    decoder.Feed('q', 0);
    EXPECT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('q')});
}

// Nothing is taken while the keys come in, so the queue fills up and further keys are lost. The
// Break must get in all the same, as the last event, without pushing the count past
// kEventCapacity.
TEST(KeyDecoder, UntakenEventsAreCappedButABreakIsKept) {
    KeyDecoder decoder;
    for (int i = 0; i < 1000; ++i)
        decoder.Feed('a', 0);
    decoder.Feed(0x03, 0);
    const std::vector<KeyEvent> events = Drain(decoder);
    ASSERT_EQ(events.size(), KeyDecoder::kEventCapacity);
    EXPECT_EQ(events.back(), kBreak);
}

// Any byte stream at all: the decoder neither fails nor gets stuck, and once
// time passes it reads plain keys again.
TEST(KeyDecoder, RecoversFromArbitraryBytes) {
    // A fixed seed makes each run feed the same bytes, so the round named in a failure can be
    // reached again.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top eight bits are used, giving 0 to 255, because the low bits of such a generator
        // repeat after a short period.
        return seed >> 24;
    };
    KeyDecoder decoder;
    uint64_t nowMs = 0;
    for (int round = 0; round < 2000; ++round) {
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i) {
            // Mostly the bytes sequences are made of, to reach deep states.
            const uint32_t pick = next();
            // Of the 256 values of pick, 64 choose from the sequence bytes, 32 give an arbitrary
            // byte and 160 a printable one from 0x20 to 0x7E. The literal has nine bytes, and
            // index 9 is its closing zero, so NUL is fed as well.
            const uint8_t byte = pick < 64   ? static_cast<uint8_t>("\x1b[O;1~A\xc3\xe2"[pick % 10])
                                 : pick < 96 ? static_cast<uint8_t>(next())
                                             : static_cast<uint8_t>(0x20 + pick % 95);
            decoder.Feed(byte, nowMs);
            // A step is 0 to 2 ms and a round has at most 23 bytes, so it spans no more than 46 ms
            // and no wait runs out in the middle of it.
            nowMs += next() % 3;
            KeyEvent event;
            while (decoder.Next(event)) {
                // A key with neither a character nor a scan code would name no key at all, so no
                // input may produce one.
                if (!event.isBreak && event.key.code == 0) {
                    EXPECT_NE(event.key.scan, 0);
                }
            }
        }
        // 100 ms is twice the wait, so whatever the round left unfinished is settled by the
        // Timeout and thrown away by the Drain. If any state survived, the k would come out as
        // something else, with company or not at all.
        nowMs += 100;
        decoder.Timeout(nowMs);
        Drain(decoder);
        decoder.Feed('k', nowMs);
        ASSERT_EQ(Drain(decoder), std::vector<KeyEvent>{Ch('k')}) << "round " << round;
    }
}

}  // namespace
}  // namespace devuva
