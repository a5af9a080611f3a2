// The counting pass reads a program-written record in large pieces in place;
// whatever a record holds and wherever it stands in a read, the count and the
// ending must be those of reading it one byte at a time, where every line
// goes through the reading steps themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "file/file_system.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "runtime/ending.h"

namespace devuva {
namespace {

// One file held in memory; each read hands out at most `chunk` bytes.
class MemoryFile : public FileSystem {
  public:
    MemoryFile(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
    int Open(const char*, int, mode_t) override {
        at_ = 0;
        return 3;
    }
    ssize_t Read(int, void* buffer, std::size_t size) override {
        const std::size_t take = std::min({size, chunk_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<ssize_t>(take);
    }
    ssize_t Write(int, const void*, std::size_t size) override {
        return static_cast<ssize_t>(size);
    }
    int Close(int) override { return 0; }
    int Unlink(const char*) override { return 0; }

  private:
    const std::string& bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

struct Count {
    int32_t lines = 0;
    std::string ending;  // the fatal report, empty when the count finished
    bool operator==(const Count&) const = default;
};

Count CountIn(const std::string& bytes, std::size_t chunk) {
    MemoryFile file(bytes, chunk);
    SaverState state;
    state.record.recordFile.UseFileSystem(file);
    BindRecord(state.record);
    Count count;
    try {
        CountRecordLines(state.record, state.progress);
        CloseRecord(state.record);
    } catch (const Ending& ending) {
        const ProgramEnd end = Conclude(ending);
        count.ending = end.farewell;
        state.record.recordFile.Abandon();
    }
    count.lines = state.progress.recordLines;
    return count;
}

// Program-written lines of one to three digits until the record holds at
// least `bytes`.
std::string PlainLines(std::size_t bytes) {
    std::string lines;
    for (unsigned i = 0; lines.size() < bytes; ++i)
        lines += std::to_string((i * 37) % 300) + "\r\n";
    return lines;
}

TEST(CountRecordLines, CountsAsReadingByteByByteWhereverAnOddLineStands) {
    const char* const oddities[] = {
        "1234567890\r\n",   // ten digits: still a number
        "9999999999\r\n",   // ten digits out of range: error 106
        "99999999999\r\n",  // out of range: error 106
        "12ab\r\n",         // not a number: error 106
        "12\n34\r\n",       // a lone LF is no line end
        "\r\n\r\n",         // blank lines are skipped
        "7\r8\r\n",         // a lone CR ends a line
        "\x1a"
        "5\r\n",  // Ctrl-Z ends the data
        " 7\r\n",
        "\t$4F\r\n",
        "-1\r\n",
        "5 6\r\n",
        "123456789\r\n",  // nine digits, the longest plain line
        "\r\n",
        "\x80\r\n",  // a byte above 127: error 106
    };
    // Around the 64-byte pieces the count looks at and the 64 KiB reads.
    std::vector<std::size_t> offsets = {0,  1,  2,  3,  5,  8,  13,  21,  40,  60,
                                        61, 62, 63, 64, 65, 66, 127, 128, 129, 1000};
    for (std::size_t at = 65536 - 16; at < 65536 + 4; ++at)
        offsets.push_back(at);
    for (const char* odd : oddities) {
        for (const std::size_t offset : offsets) {
            const std::string before = PlainLines(offset);
            for (const char* tail : {"", "5\r\n", "17\r\n3", "17\r\n3\r\n\r\n"}) {
                const std::string bytes = before + odd + PlainLines(300) + tail;
                const Count reference = CountIn(bytes, 1);
                for (const std::size_t chunk : {std::size_t{65536}, std::size_t{100}}) {
                    ASSERT_EQ(CountIn(bytes, chunk), reference)
                        << "odd line " << testing::PrintToString(std::string(odd)) << " after "
                        << before.size() << " bytes, tail " << testing::PrintToString(tail)
                        << ", reads of " << chunk;
                }
            }
        }
    }
}

TEST(CountRecordLines, PlainRecordsOfAnyLengthCountTheirLines) {
    for (const std::size_t size : {0, 3, 4, 63, 64, 65, 66, 200, 65535, 65536, 65537, 200000}) {
        std::string bytes = PlainLines(size);
        const int32_t lines = static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        const Count count = CountIn(bytes, 65536);
        EXPECT_EQ(count, (Count{std::max(lines, 1), ""})) << bytes.size() << " bytes";
        EXPECT_EQ(CountIn(bytes, 1), count);
    }
}

}  // namespace
}  // namespace devuva
