#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "runtime/ending.h"
#include "runtime/io_error.h"
#include "runtime/random.h"
#include "runtime/ring_buffer.h"
#include "runtime/round_nearest.h"
#include "runtime/utf8.h"

namespace devuva {
namespace {

// The queue's start walks round the store: what goes in past the end comes
// out in order, and a full queue refuses the next value without losing one.
TEST(RingBuffer, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
    RingBuffer<int, 4> queue;
    int value = 0;
    EXPECT_FALSE(queue.Pop(value));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(queue.Push(i));
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(value, 1);
    // Two values remain after the pop, so 4 and 5 fill the capacity of four exactly. 5 is the
    // fifth value pushed, one more than the store holds, so it fits only because 1 has left.
    for (int i = 4; i <= 5; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(6)) << "a full queue takes nothing more";
    // Still 5: the refused 6 has not replaced the newest value.
    EXPECT_EQ(queue.Newest(), 5);
    for (int want = 2; want <= 5; ++want) {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(value, want);
    }
    EXPECT_TRUE(queue.Empty());
}

TEST(RoundNearest, RoundsHalvesToTheEvenNeighbour) {
    // Halves show the tie rule: 0.5 and 2.5 go down to 0 and 2, while 1.5 and 3.5 go up to 2 and
    // 4. The last two cases don't fit in 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 1e30,
    // past even 64 bits, gives 0.
    const struct {
        long double value;
        int32_t want;
    } cases[] = {
        {.value = 0.5L, .want = 0},          {.value = 1.5L, .want = 2},
        {.value = 2.5L, .want = 2},          {.value = 3.5L, .want = 4},
        {.value = -0.5L, .want = 0},         {.value = -1.5L, .want = -2},
        {.value = 0.49L, .want = 0},         {.value = 0.51L, .want = 1},
        {.value = 10.25L, .want = 10},       {.value = 22.75L, .want = 23},
        {.value = 12.5L, .want = 12},        {.value = 37.5L, .want = 38},
        {.value = 104.0L, .want = 104},      {.value = -2147483648.0L, .want = INT32_MIN},
        {.value = 4294967297.0L, .want = 1}, {.value = 1e30L, .want = 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundNearest(c.value), c.want) << c.value;
}

TEST(RandomBelow, StaysBelowNAndAdvancesOnEveryDraw) {
    Random random{12345};
    uint32_t seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t before = random.seed;
        const uint16_t value = RandomBelow(random, 16);
        // This must stop the test on failure, as the value is used as a shift count below and has
        // to stay under the width of the mask.
        ASSERT_LT(value, 16);
        ASSERT_NE(random.seed, before);
        seen |= 1u << value;
    }
    // One bit is set for each value drawn, so sixteen different values make 0xFFFF.
    EXPECT_EQ(seen, 0xFFFFu) << "every value of 0-15 should come up";
    EXPECT_EQ(RandomBelow(random, 1), 0);
    // A limit of zero has no value below it; the result is 0, the same as for a limit of one.
    EXPECT_EQ(RandomBelow(random, 0), 0);
}

TEST(RandomBelow, SameSeedSameSequence) {
    Random a, b;
    SeedRandom(a, {13, 45, 7, 99});
    SeedRandom(b, {13, 45, 7, 99});
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(RandomBelow(a, 80), RandomBelow(b, 80));
    Random c;
    SeedRandom(c, {13, 45, 7, 98});
    // One field lower by one, 98 for 99, is enough to give another seed.
    EXPECT_NE(c.seed, a.seed);
}

TEST(IoErrorFromErrno, MapsUnixErrorsToTheOldNumbers) {
    // The direction decides for EIO: 160 when writing, 161 when reading. Several errors may share
    // a number, as ENOTDIR and ELOOP both give 3.
    const struct {
        int error;
        IoDirection direction;
        uint16_t want;
    } cases[] = {
        {.error = ENOENT, .direction = IoDirection::kOther, .want = 2},
        {.error = ENOTDIR, .direction = IoDirection::kOther, .want = 3},
        {.error = ELOOP, .direction = IoDirection::kOther, .want = 3},
        {.error = EMFILE, .direction = IoDirection::kOther, .want = 4},
        {.error = EACCES, .direction = IoDirection::kOther, .want = 5},
        {.error = EISDIR, .direction = IoDirection::kOther, .want = 5},
        {.error = EBADF, .direction = IoDirection::kOther, .want = 6},
        {.error = ENOSPC, .direction = IoDirection::kWriting, .want = 101},
        {.error = EROFS, .direction = IoDirection::kOther, .want = 150},
        {.error = ENXIO, .direction = IoDirection::kOther, .want = 152},
        {.error = EIO, .direction = IoDirection::kWriting, .want = 160},
        {.error = EIO, .direction = IoDirection::kReading, .want = 161},
        {.error = EINVAL, .direction = IoDirection::kOther, .want = 162},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoErrorFromErrno(c.error, c.direction), c.want) << c.error;
}

TEST(FatalReport, HasThreeDigitsAndAnUpperCaseHexLocation) {
    // Short values are padded with zeros: 5 becomes 005 and 0x00AB becomes 00AB.
    EXPECT_EQ(FormatRuntimeError(5, {0x0001, 0x00AB}), "Runtime error 005 at 0001:00AB.\r\n");
    EXPECT_EQ(FormatRuntimeError(106, {0xBEEF, 0x0C0D}), "Runtime error 106 at BEEF:0C0D.\r\n");
    try {
        // FailIo must leave by throwing an Ending; if it returns, the next line fails the test.
        FailIo(150, {2, 3});
        FAIL();
    } catch (const Ending& ending) {
        // The error number serves twice, as the exit status and in the farewell.
        const ProgramEnd end = Conclude(ending);
        EXPECT_EQ(end.cause, Ending::Cause::kFatalIo);
        EXPECT_EQ(end.status, 150);
        EXPECT_EQ(end.farewell, "Runtime error 150 at 0002:0003.\r\n");
    }
}

TEST(Conclude, EachEndingHasItsStatusAndItsWords) {
    Ending withComplaint;
    withComplaint.cause = Ending::Cause::kFatalIo;
    withComplaint.error = 5;
    withComplaint.site = {1, 0x10};
    withComplaint.complaint = "cannot create 'Devuva.pos': Permission denied";
    Ending withWayOut = withComplaint;
    withWayOut.wayOut = "-n runs without a record";
    const struct {
        const char* name;
        Ending ending;
        int status;
        const char* farewell;
        const char* complaint;
    } cases[] = {
        {.name = "normal",
         .ending = Ending::Normal(0),
         .status = 0,
         .farewell = "",
         .complaint = ""},
        {.name = "break typed",
         .ending = Ending::Break(Ending::Cause::kBreakTyped),
         .status = 255,
         .farewell = "^C\r\n",
         .complaint = ""},
        {.name = "break raised",
         .ending = Ending::Break(Ending::Cause::kBreakRaised),
         .status = 255,
         .farewell = "",
         .complaint = ""},
        {.name = "SIGTERM",
         .ending = Ending::BySignal(15),
         .status = 143,
         .farewell = "",
         .complaint = ""},
        {.name = "terminal gone",
         .ending = Ending::TerminalGone(),
         .status = 129,
         .farewell = "",
         .complaint = ""},
        {.name = "fatal",
         .ending = withComplaint,
         .status = 5,
         .farewell = "Runtime error 005 at 0001:0010.\r\n",
         .complaint = "devuva: cannot create 'Devuva.pos': Permission denied\n"},
        {.name = "fatal, with a way out",
         .ending = withWayOut,
         .status = 5,
         .farewell = "Runtime error 005 at 0001:0010.\r\n",
         .complaint = "devuva: cannot create 'Devuva.pos': Permission denied\n"
                      "devuva: -n runs without a record\n"},
    };
    for (const auto& c : cases) {
        const ProgramEnd end = Conclude(c.ending);
        EXPECT_EQ(end.cause, c.ending.cause) << c.name;
        EXPECT_EQ(end.status, c.status) << c.name;
        EXPECT_EQ(end.farewell, c.farewell) << c.name;
        EXPECT_EQ(end.complaint, c.complaint) << c.name;
    }
}

// A caught signal ends the run as SIGTERM does, whichever it is, with 128
// and its number; SIGINT alone is a break, with the break's status.
TEST(CaughtSignal, EndsAsABreakForSigintAndBySignalForAnyOther) {
    // The status for SIGUSR1 is computed because its number differs between Unix systems; the
    // others have fixed ones, such as 15 for SIGTERM, giving 128 + 15 = 143.
    const struct {
        int signal;
        Ending::Cause cause;
        int status;
    } cases[] = {
        {SIGINT, Ending::Cause::kBreakRaised, 255},
        {SIGTERM, Ending::Cause::kSignal, 143},
        {SIGHUP, Ending::Cause::kSignal, 129},
        {SIGQUIT, Ending::Cause::kSignal, 131},
        {SIGUSR1, Ending::Cause::kSignal, 128 + SIGUSR1},
    };
    for (const auto& c : cases) {
        const ProgramEnd end = Conclude(Ending::Caught(c.signal));
        EXPECT_EQ(end.cause, c.cause) << c.signal;
        EXPECT_EQ(end.status, c.status) << c.signal;
        EXPECT_EQ(end.farewell, "") << c.signal;
    }
}

// Every length's first and last character is written in its own number of
// bytes and read back whole; a reader finds no character in an overlong
// form, a surrogate, a value past U+10FFFF, a cut sequence or a byte that
// leads none.
TEST(Utf8, WritesEachLengthsEndsAndReadsOnlyWellFormedCharacters) {
    // The values sit where the byte count changes: 0x7F takes one byte, 0x80 two. For 0x80 the
    // upper bits 00010 go into C2 and the lower six, all zero, into 80.
    const struct {
        char32_t c;
        const char* bytes;
    } written[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& w : written) {
        std::string out;
        AppendUtf8(out, w.c);
        EXPECT_EQ(out, w.bytes) << std::hex << static_cast<uint32_t>(w.c);
        // The added letter shows that the length stops at the character's own end and doesn't
        // count what follows.
        const std::size_t read = Utf8SequenceLength(out + "x");
        // A single ASCII byte gives 0, just as malformed input does, so 0 means no multibyte
        // character here.
        EXPECT_EQ(read, w.c < 0x80 ? 0u : out.size()) << std::hex << static_cast<uint32_t>(w.c);
    }
    // C0 80 and E0 9F BF are overlong, ED A0 80 would be the surrogate U+D800, and F4 90 80 80
    // would be U+110000, one past the end. E2 82 lacks its third byte, and in the next string a
    // letter stands in its place. Empty text gives 0 too.
    for (const char* broken :
         {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
          "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82", "\xE2\x82x",
          "\x80", ""})
        EXPECT_EQ(Utf8SequenceLength(broken), 0u) << testing::PrintToString(std::string(broken));
}

}  // namespace
}  // namespace devuva
