// The counting pass reads a program-written record in large pieces in place;
// whatever a record holds and wherever it stands in a read, the count and the
// ending must be those of the reading steps alone, the plain reader that the
// fast path stands in for.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "record/reading_steps.h"
#include "record/record.h"
#include "record/record_file.h"
#include "record/replay_reader.h"
#include "runtime/ending.h"
#include "support/pass_through_files.h"

namespace devuva {
namespace {

// One regular file held in memory; each read hands out at most `chunk` bytes.
class MemoryFile : public testing_support::PassThroughFiles {
  public:
    MemoryFile(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
    int Open(const char*, int, mode_t) override {
        at_ = 0;
        return kFd;
    }
    int Status(int, struct stat& status) override {
        status = {};
        status.st_mode = S_IFREG | 0644;
        status.st_size = static_cast<off_t>(bytes_.size());
        return 0;
    }
    ssize_t Read(int, void* buffer, std::size_t size) override {
        const std::size_t take = std::min({size, chunk_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<ssize_t>(take);
    }
    int Close(int) override { return 0; }

  private:
    static constexpr int kFd = 1000;  // no descriptor of the process
    const std::string& bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

struct Count {
    int32_t lines = 0;
    std::string ending;  // the fatal report, empty when the count finished
    bool operator==(const Count&) const = default;
    friend void PrintTo(const Count& c, std::ostream* os) {
        *os << c.lines << " lines" << (c.ending.empty() ? "" : ", then ") << c.ending;
    }
};

// The counting pass as the program runs it, fast path and all.
Count CountIn(const std::string& bytes, std::size_t chunk) {
    MemoryFile file(bytes, chunk);
    SaverState state;
    Record record;
    record.UseFileSystem(file);
    BindRecord(record);
    Count count;
    try {
        CountRecordLines(record, state.progress);
        CloseRecord(record);
    } catch (const Ending& ending) {
        count.ending = Conclude(ending).farewell;
        record.Abandon();
    }
    count.lines = state.progress.recordLines;
    return count;
}

// The reference: the counting statement of the reading steps alone, a line
// at a time.
Count PlainCount(const std::string& bytes) {
    MemoryFile memory(bytes, TextFile::kReadBufferSize);
    TextFile file;
    file.UseFileSystem(memory);
    file.Bind(kRecordName);
    file.OpenForReading();
    Count count;
    do {
        ReadNumber(file);
        SkipLine(file);
        if (const uint16_t error = file.TakeResult(); error != 0) {
            count.ending = FormatRuntimeError(error, check_sites::kCountLine);
            return count;
        }
        ++count.lines;
    } while (!AtEnd(file));
    return count;
}

// The count of the program against the reference, with the file handed out
// in whole read pieces and in short reads that end anywhere.
void ExpectCountsAsThePlainReader(const std::string& bytes, const std::string& what) {
    const Count reference = PlainCount(bytes);
    for (const std::size_t chunk : {std::size_t{65536}, std::size_t{100}})
        ASSERT_EQ(CountIn(bytes, chunk), reference) << what << ", reads of " << chunk;
}

// Program-written lines of one to three digits until the record holds at
// least `bytes`.
std::string PlainLines(std::size_t bytes) {
    std::string lines;
    for (unsigned i = 0; lines.size() < bytes; ++i)
        lines += std::to_string((i * 37) % 300) + "\r\n";
    return lines;
}

TEST(CountRecordLines, CountsAsThePlainReaderWhereverAnOddLineStands) {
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
                ExpectCountsAsThePlainReader(
                    before + odd + PlainLines(300) + tail,
                    "odd line " + testing::PrintToString(std::string(odd)) + " after " +
                        std::to_string(before.size()) + " bytes, tail " +
                        testing::PrintToString(std::string(tail)));
            }
        }
    }
}

TEST(CountRecordLines, CountsAsThePlainReaderInRandomRecords) {
    // Mostly program-written lines, now and then a byte that a program-written
    // record never holds where it stands.
    const char odd[] = {'\r', '\n', ' ', '\x1a', 'a', '$', '-', '\x80', '0'};
    std::mt19937 random(12345);
    for (int record = 0; record < 300; ++record) {
        std::string bytes;
        const std::size_t size = random() % 70000;
        while (bytes.size() < size) {
            if (random() % 200 == 0) {
                bytes += odd[random() % sizeof odd];
            } else {
                bytes += std::to_string(random() % (random() % 8 == 0 ? 2000000000u : 300u));
                bytes += "\r\n";
            }
        }
        ExpectCountsAsThePlainReader(bytes, "random record " + std::to_string(record));
    }
}

TEST(CountRecordLines, PlainRecordsOfAnyLengthCountTheirLines) {
    for (const std::size_t size : {0, 3, 4, 63, 64, 65, 66, 200, 65535, 65536, 65537, 200000}) {
        std::string bytes = PlainLines(size);
        const int32_t lines = static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        EXPECT_EQ(CountIn(bytes, 65536), (Count{std::max(lines, 1), ""}))
            << bytes.size() << " bytes";
        ExpectCountsAsThePlainReader(bytes, std::to_string(bytes.size()) + " bytes");
    }
}

}  // namespace
}  // namespace devuva
