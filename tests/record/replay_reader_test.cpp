// The replay reader, one table of record bytes: how many lines the counting
// pass finds, which positions the replay draws, and where error 106 ends it.
#include "record/replay_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "record/record.h"
#include "record/record_file.h"
#include "runtime/ending.h"
#include "runtime/io_error.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using namespace std::string_literals;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

using Frames = std::vector<std::pair<int, int>>;

// Feeds record bytes through a whole replay and collects what came of it: the line count, the
// positions drawn and the fatal ending, if there was one. RunReplay writes the bytes to a file,
// opens it, counts its lines and then reads a position per frame, with the counters kept in the
// shared SaverState. The table test compares that result for many forms of input. The last test
// leaves out the count, so that a bad number reaches ReadPosition itself.
struct Replay {
    int32_t lines = 0;  // recordLines when the counting ended, or when the program did
    Frames frames;
    int status = 0;  // of the fatal ending, 0 when the replay ran out normally
    std::string farewell;
};

// What the program does with a record: the dialogue's open, the count, then
// one ReadPosition a frame until RecordAtEnd.
Replay RunReplay(const std::string& bytes) {
    TempDir dir;
    WriteFile("Devuva.pos", bytes);
    SaverState state;
    Record record;
    Replay replay;
    try {
        BindRecord(record);
        OpenRecord(record);
        CountRecordLines(record, state.progress);
        replay.lines = state.progress.recordLines;
        // The end is tested after the read, so even an empty record draws one frame, {0, 0}. The
        // limit of 100000 frames stops a reader that never reports the end from hanging the test.
        do {
            ReadPosition(record, state.item, state.progress);
            replay.frames.emplace_back(state.item.posX, state.item.posY);
        } while (!RecordAtEnd(record) && replay.frames.size() < 100000);
        CloseRecord(record);
    } catch (const Ending& ending) {
        const ProgramEnd end = Conclude(ending);
        // Taken again because a throw from the count skips the assignment above. With "12, 5, abc,
        // 6" it gives 2, the lines counted before the bad one.
        replay.lines = state.progress.recordLines;
        replay.status = end.status;
        replay.farewell = end.farewell;
        record.Abandon();
    }
    // Holds after a fatal ending too: a position that failed to read is neither collected nor
    // counted as played.
    EXPECT_EQ(state.progress.framesPlayed, static_cast<int32_t>(replay.frames.size()));
    EXPECT_EQ(ReadFile("Devuva.pos"), bytes) << "a replay leaves the record as it was";
    return replay;
}

std::string Repeat(const std::string& line, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i)
        bytes += line;
    return bytes;
}

// Takes the frames by value, so padFrames stays unchanged for the next case that extends it.
Frames Then(Frames frames, std::pair<int, int> last) {
    frames.push_back(last);
    return frames;
}

// A number's line ends at CR, with or without LF after it; LF alone ends nothing, so
// "12\n5\n13\n6\n" is one line and its row reads as 0. Whatever follows the number after a blank
// is dropped: "12 34" gives 12, and the row comes from the next line. Reading past the data gives
// 0, not an error.
TEST(ReplayReader, RecordsReplayAsTheOldTextFilesReadThem) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t lines;
        Frames frames;
        int status = 0;  // of the fatal ending, 0 for a whole replay
    };
    // Two bytes short of the first read piece, an even number of lines: the
    // next number or line end is split between two reads.
    static_assert(TextFile::kReadBufferSize % 4 == 0);
    // The pad is 6 bytes of sevens plus 4 for each "77\r\n", which comes to the buffer size less
    // 2. Were the size 128, that would be 30 lines and 6 + 120 = 126 bytes. After it, "300" splits
    // into "30" and "0", and "5\r\n" into "5\r" and "\n".
    const int sevenSevens = static_cast<int>((TextFile::kReadBufferSize - 8) / 4);
    const std::string pad = "7\r\n7\r\n" + Repeat("77\r\n", sevenSevens);
    // Two lines make a frame, so halving sevenSevens loses nothing only while it is even, as it is
    // for a buffer size divisible by 8.
    const Frames padFrames = [&] {
        Frames frames(static_cast<std::size_t>(sevenSevens / 2), {77, 77});
        frames.insert(frames.begin(), {7, 7});
        return frames;
    }();
    const int32_t padLines = 2 + sevenSevens;
    // Positions keep the low 8 bits of a signed 32-bit number: 300 is 256 + 44 and gives 44, -1
    // gives 255, and -2147483648 gives 0. Hex may use all 32 bits, so $FFFFFFFF passes and gives
    // 255. A token is cut at 32 bytes before it is judged: forty zeros and a 7 read as 0, while 1
    // and forty zeros still exceed the range. The "$", thirty zeros and "1" are exactly 32 bytes,
    // so the final 1 counts.
    const Case cases[] = {
        {.name = "three frames",
         .bytes = "12\r\n5\r\n13\r\n6\r\n14\r\n7\r\n",
         .lines = 6,
         .frames = {{12, 5}, {13, 6}, {14, 7}}},
        {.name = "empty record", .bytes = "", .lines = 1, .frames = {{0, 0}}},
        {.name = "odd count: the last row is 0",
         .bytes = "12\r\n5\r\n13\r\n",
         .lines = 3,
         .frames = {{12, 5}, {13, 0}}},
        {.name = "last line without its line end",
         .bytes = "12\r\n5",
         .lines = 2,
         .frames = {{12, 5}}},
        {.name = "lone CR line ends", .bytes = "12\r5\r", .lines = 2, .frames = {{12, 5}}},
        {.name = "low 8 bits, sign and hex",
         .bytes = "300\r\n-1\r\n$4F\r\n+5\r\n$ff\r\n-$1\r\n",
         .lines = 6,
         .frames = {{44, 255}, {79, 5}, {255, 255}}},
        {.name = "signed 32-bit limits",
         .bytes = "2147483647\r\n-2147483648\r\n$FFFFFFFF\r\n$"s + std::string(30, '0') + "1\r\n",
         .lines = 4,
         .frames = {{255, 0}, {255, 1}}},
        {.name = "blanks and control bytes before numbers",
         .bytes = "\t \x01\x1b"
                  "12\r\n"s +
                  '\0' +
                  " \x02"
                  "5\r\n",
         .lines = 2,
         .frames = {{12, 5}}},
        {.name = "text after a number on its line",
         .bytes = "12 34\r\n5 x\r\n",
         .lines = 2,
         .frames = {{12, 5}}},
        {.name = "blank lines between numbers are skipped",
         .bytes = "12\r\n\r\n\r\n5\r\n",
         .lines = 2,
         .frames = {{12, 5}}},
        {.name = "blank lines at the end count once",
         .bytes = "12\r\n5\r\n\r\n\r\n",
         .lines = 3,
         .frames = {{12, 5}, {0, 0}}},
        {.name = "LF-only line ends: one line",
         .bytes = "12\n5\n13\n6\n",
         .lines = 1,
         .frames = {{12, 0}}},
        {.name = "Ctrl-Z between lines ends the data",
         .bytes = "12\r\n5\r\n\x1a"
                  "13\r\n6\r\n",
         .lines = 2,
         .frames = {{12, 5}}},
        {.name = "Ctrl-Z inside a line ends the data",
         .bytes = "12\x1a\r\n5\r\n",
         .lines = 1,
         .frames = {{12, 0}}},
        {.name = "Ctrl-Z first",
         .bytes = "\x1a"
                  "12\r\n5\r\n",
         .lines = 1,
         .frames = {{0, 0}}},
        {.name = "number across two reads",
         .bytes = pad + "300\r\n9\r\n",
         .lines = padLines + 2,
         .frames = Then(padFrames, {44, 9})},
        {.name = "CR LF across two reads",
         .bytes = pad + "5\r\n",
         .lines = padLines + 1,
         .frames = Then(padFrames, {5, 0})},
        {.name = "token over 32 bytes: judged by its first 32",
         .bytes = std::string(40, '0') + "7\r\n5\r\n",
         .lines = 2,
         .frames = {{0, 5}}},
        {.name = "token over 32 bytes out of range",
         .bytes = "1" + std::string(40, '0') + "\r\n5\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "2147483648",
         .bytes = "2147483648\r\n0\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "-2147483649",
         .bytes = "-2147483649\r\n0\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "$100000000",
         .bytes = "$100000000\r\n0\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "$ alone", .bytes = "$\r\n5\r\n", .lines = 0, .frames = {}, .status = 106},
        {.name = "sign alone", .bytes = "-\r\n5\r\n", .lines = 0, .frames = {}, .status = 106},
        {.name = "digits then letters",
         .bytes = "12abc\r\n5\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "byte above 127 in a token",
         .bytes = "12\xe9\r\n5\r\n",
         .lines = 0,
         .frames = {},
         .status = 106},
        {.name = "a line of letters, found while counting",
         .bytes = "12\r\n5\r\nabc\r\n6\r\n",
         .lines = 2,
         .frames = {},
         .status = 106},
    };
    for (const Case& c : cases) {
        const Replay replay = RunReplay(c.bytes);
        EXPECT_EQ(replay.lines, c.lines) << c.name;
        EXPECT_EQ(replay.frames, c.frames) << c.name;
        EXPECT_EQ(replay.status, c.status) << c.name;
        // The bad numbers in this table are met by the counting pass, before a frame is drawn, so
        // the report names the count's site and the frames stay empty.
        if (c.status != 0) {
            EXPECT_EQ(replay.farewell, FormatRuntimeError(c.status, check_sites::kCountLine))
                << c.name;
        }
    }
}

TEST(ReplayReader, EachReadStatementHasItsOwnCheck) {
    TempDir dir;
    WriteFile("Devuva.pos", "12\r\nabc\r\n");
    SaverState state;
    Record record;
    BindRecord(record);
    OpenRecord(record);
    try {
        // No CountRecordLines before this, as it would stop at "abc" first and report its own site
        // instead of the row's.
        ReadPosition(record, state.item, state.progress);
        FAIL() << "the row is no number";
    } catch (const Ending& ending) {
        const ProgramEnd end = Conclude(ending);
        EXPECT_EQ(end.farewell, FormatRuntimeError(kIoBadNumber, check_sites::kReadRow));
    }
    EXPECT_EQ(state.item.posX, 12) << "the column's statement completed before the row's failed";
    EXPECT_EQ(state.progress.framesPlayed, 0);
    record.Abandon();

    try {
        // Asking for the end of an abandoned record is itself a checked operation: it raises an
        // ending with its own site and returns no answer.
        RecordAtEnd(record);
        FAIL() << "the record is closed";
    } catch (const Ending& ending) {
        const ProgramEnd end = Conclude(ending);
        EXPECT_EQ(end.farewell, FormatRuntimeError(kIoNotOpen, check_sites::kRecordAtEnd));
    }
}

}  // namespace
}  // namespace devuva
