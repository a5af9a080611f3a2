// The record's operations on recordFile. Each checked one takes the layer's
// result once its statement is done and ends the program on a failure, naming
// its own check site.
#include "record/record.h"

#include <charconv>

#include "record/check_sites.h"
#include "runtime/ending.h"

namespace devuva {

namespace {

void Check(Record& record, CheckSite site) {
    if (const uint16_t result = record.recordFile.TakeResult(); result != 0) FailIo(result, site);
}

// One value and its line end, written as one piece.
void WriteLine(TextFile& file, uint8_t value) {
    char line[5];
    char* end = std::to_chars(line, line + 3, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    file.Write({line, static_cast<std::size_t>(end - line)});
}

}  // namespace

void BindRecord(Record& record, std::string_view name) {
    record.recordFile.Bind(name);
}

void CreateRecord(Record& record) {
    record.recordFile.Create();
    Check(record, check_sites::kCreateRecord);
}

uint16_t TryOpenRecord(Record& record) {
    record.recordFile.OpenForReading();
    return record.recordFile.TakeResult();
}

void OpenRecord(Record& record) {
    record.recordFile.OpenForReading();
    Check(record, check_sites::kOpenRecord);
}

void AppendPosition(Record& record, uint8_t column, uint8_t row) {
    WriteLine(record.recordFile, column);
    WriteLine(record.recordFile, row);
    Check(record, check_sites::kAppendPosition);
}

void CloseRecord(Record& record) {
    record.recordFile.Close();
    Check(record, check_sites::kCloseRecord);
}

void DeleteRecord(Record& record) {
    record.recordFile.Erase();
    Check(record, check_sites::kDeleteRecord);
}

}  // namespace devuva
