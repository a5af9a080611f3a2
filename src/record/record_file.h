// The record's text file, for the record room's own operations: nothing
// outside record/ includes this header.
#pragma once

#include "file/text_file.h"
#include "record/record.h"

namespace devuva {

struct RecordFile {
    static TextFile& Of(Record& record) { return record.recordFile; }
    static const TextFile& Of(const Record& record) { return record.recordFile; }
};

}  // namespace devuva
