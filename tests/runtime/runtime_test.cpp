#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/ending.h"
#include "runtime/io_error.h"
#include "runtime/random.h"
#include "runtime/ring_buffer.h"
#include "runtime/round_nearest.h"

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
    for (int i = 4; i <= 5; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(6)) << "a full queue takes nothing more";
    EXPECT_EQ(queue.Newest(), 5);
    for (int want = 2; want <= 5; ++want) {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(value, want);
    }
    EXPECT_TRUE(queue.Empty());
}

TEST(RoundNearest, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<long double, int32_t> cases[] = {
        {0.5L, 0},          {1.5L, 2},
        {2.5L, 2},          {3.5L, 4},
        {-0.5L, 0},         {-1.5L, -2},
        {0.49L, 0},         {0.51L, 1},
        {10.25L, 10},       {22.75L, 23},
        {12.5L, 12},        {37.5L, 38},
        {104.0L, 104},      {-2147483648.0L, INT32_MIN},
        {4294967297.0L, 1}, {1e30L, 0}};
    for (auto [value, want] : cases)
        EXPECT_EQ(RoundNearest(value), want) << value;
}

TEST(RandomBelow, StaysBelowNAndAdvancesOnEveryDraw) {
    Random random{12345};
    uint32_t seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t before = random.seed;
        const uint16_t value = RandomBelow(random, 16);
        ASSERT_LT(value, 16);
        ASSERT_NE(random.seed, before);
        seen |= 1u << value;
    }
    EXPECT_EQ(seen, 0xFFFFu) << "every value of 0-15 should come up";
    EXPECT_EQ(RandomBelow(random, 1), 0);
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
    EXPECT_NE(c.seed, a.seed);
}

TEST(IoErrorFromErrno, MapsUnixErrorsToTheOldNumbers) {
    const std::tuple<int, IoDirection, uint16_t> cases[] = {
        {ENOENT, IoDirection::kOther, 2},  {ENOTDIR, IoDirection::kOther, 3},
        {ELOOP, IoDirection::kOther, 3},   {EMFILE, IoDirection::kOther, 4},
        {EACCES, IoDirection::kOther, 5},  {EISDIR, IoDirection::kOther, 5},
        {EBADF, IoDirection::kOther, 6},   {ENOSPC, IoDirection::kWriting, 101},
        {EROFS, IoDirection::kOther, 150}, {ENXIO, IoDirection::kOther, 152},
        {EIO, IoDirection::kWriting, 160}, {EIO, IoDirection::kReading, 161},
        {EINVAL, IoDirection::kOther, 162}};
    for (auto [error, direction, want] : cases)
        EXPECT_EQ(IoErrorFromErrno(error, direction), want);
}

TEST(FatalReport, HasThreeDigitsAndAnUpperCaseHexLocation) {
    EXPECT_EQ(FormatRuntimeError(5, {0x0001, 0x00AB}), "Runtime error 005 at 0001:00AB.\r\n");
    EXPECT_EQ(FormatRuntimeError(106, {0xBEEF, 0x0C0D}), "Runtime error 106 at BEEF:0C0D.\r\n");
    try {
        FailIo(150, {2, 3});
        FAIL();
    } catch (const Ending& ending) {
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
    };
    for (const auto& c : cases) {
        const ProgramEnd end = Conclude(c.ending);
        EXPECT_EQ(end.cause, c.ending.cause) << c.name;
        EXPECT_EQ(end.status, c.status) << c.name;
        EXPECT_EQ(end.farewell, c.farewell) << c.name;
        EXPECT_EQ(end.complaint, c.complaint) << c.name;
    }
}

}  // namespace
}  // namespace devuva
