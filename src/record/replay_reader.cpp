// The replay reader: the statements built of the reading steps, each checked
// once when it completes, and the counting pass with its fast path for the
// lines the program writes.
#include "record/replay_reader.h"

#include <cstdint>
#include <span>

#include "record/plain_lines.h"
#include "record/reading_steps.h"
#include "record/record.h"
#include "record/record_file.h"

namespace devuva {

namespace {

// The counters wrap as the old 32-bit integers did, instead of overflowing.
void CountUp(int32_t& counter, uint32_t by = 1) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + by);
}

// The program-written lines at the reading position, counted and consumed
// in place; they give the count and nothing else, as the statement would.
uint32_t SkipPlainLines(TextFile& file) {
    uint32_t lines = 0;
    file.ScanBuffered([&](std::span<const uint8_t> bytes) {
        const PlainLines plain = CountPlainLines(bytes);
        lines = plain.lines;
        return plain.bytes;
    });
    return lines;
}

}  // namespace

void CountRecordLines(Record& record, ReplayProgress& progress) {
    OpenRecord(record);
    TextFile& file = RecordFileOf(record);
    // The record is replayed as it stands now: what a live run beside the
    // replay appends meanwhile is neither counted nor read.
    file.KeepOpenedSize();
    progress.recordLines = 0;
    bool atEnd = false;
    do {
        CountUp(progress.recordLines, SkipPlainLines(file));
        [[maybe_unused]] const auto scratch = static_cast<uint8_t>(ReadNumber(file));
        SkipLine(file);
        CheckRecord(record, check_sites::kCountLine);
        CountUp(progress.recordLines);
        atEnd = AtEnd(file);
        CheckRecord(record, check_sites::kCountAtEnd);
    } while (!atEnd);
    CloseRecord(record);
    OpenRecord(record);
}

void ReadPosition(Record& record, Item& item, ReplayProgress& progress) {
    TextFile& file = RecordFileOf(record);
    item.posX = static_cast<uint8_t>(ReadNumber(file));
    SkipLine(file);
    CheckRecord(record, check_sites::kReadColumn);
    item.posY = static_cast<uint8_t>(ReadNumber(file));
    SkipLine(file);
    CheckRecord(record, check_sites::kReadRow);
    CountUp(progress.framesPlayed);
}

bool RecordAtEnd(Record& record) {
    const bool atEnd = AtEnd(RecordFileOf(record));
    CheckRecord(record, check_sites::kRecordAtEnd);
    return atEnd;
}

}  // namespace devuva
