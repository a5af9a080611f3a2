#include "record/record_check.h"

namespace devuva {

void CheckRecord(Record& record, CheckSite site) {
    TextFile& file = record.recordFile;
    if (file.Result() == 0) return;
    std::string complaint = file.Complaint();
    FailIo(file.TakeResult(), site, std::move(complaint));
}

}  // namespace devuva
