// What the record room's own operations share, and nothing outside record/
// uses but the tests: the way to the record's text file, the check every
// record statement ends with, and the place of each check.
//
// Each checked statement has its own place, as the fatal I/O error report
// shows it (SSSS:OOOO): fixed and distinct, so a report names the statement
// that failed.
#pragma once

#include <cstddef>
#include <iterator>

#include "file/text_file.h"
#include "runtime/ending.h"

namespace devuva {

class Record;

// The record's text file.
TextFile& RecordFileOf(Record& record);
const TextFile& RecordFileOf(const Record& record);

// Once the statement is done: takes the file's result and, after a failure,
// ends the program through the fatal I/O error report at the statement's own
// site, with a line that says for a person what failed.
void CheckRecord(Record& record, CheckSite site);

namespace check_sites {

inline constexpr CheckSite kCreateRecord{0x0001, 0x0010};
inline constexpr CheckSite kOpenRecord{0x0001, 0x0020};
inline constexpr CheckSite kAppendPosition{0x0001, 0x0030};
inline constexpr CheckSite kCloseRecord{0x0001, 0x0040};
inline constexpr CheckSite kDeleteRecord{0x0001, 0x0050};
inline constexpr CheckSite kCountLine{0x0002, 0x0010};    // number + line skip while counting
inline constexpr CheckSite kCountAtEnd{0x0002, 0x0020};   // end test while counting
inline constexpr CheckSite kReadColumn{0x0002, 0x0030};   // number into posX + line skip
inline constexpr CheckSite kReadRow{0x0002, 0x0040};      // number into posY + line skip
inline constexpr CheckSite kRecordAtEnd{0x0002, 0x0050};  // end test after a replayed frame

inline constexpr CheckSite kAll[] = {kCreateRecord, kOpenRecord, kAppendPosition, kCloseRecord,
                                     kDeleteRecord, kCountLine,  kCountAtEnd,     kReadColumn,
                                     kReadRow,      kRecordAtEnd};

constexpr bool AllDistinct() {
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
            if (kAll[i].segment == kAll[j].segment && kAll[i].offset == kAll[j].offset) {
                return false;
            }
        }
    }
    return true;
}
static_assert(AllDistinct(), "two checks would report the same place");

}  // namespace check_sites

}  // namespace devuva
