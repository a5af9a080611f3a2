/*
 * Hands a pending failure's code, site and wording to FailIo.
 */
#include "record/record_check.h"

#include "record/record_file.h"

namespace devuva {

void CheckRecord(Record& record, CheckSite site) {
    TextFile& file = RecordFile::Of(record);
    if (file.Result() == 0) return;
    // Fetched in its own statement, ahead of TakeResult, which zeroes the result.
    std::string complaint = file.Complaint();
    FailIo(file.TakeResult(), site, std::move(complaint));
}

}  // namespace devuva
