// The record's operations on recordFile. Each checked one takes the layer's
// result once its statement is done and ends the program on a failure, naming
// its own check site.
#include "record/record.h"

#include <charconv>

#include "record/check_sites.h"
#include "record/record_check.h"

namespace devuva {

namespace {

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
    CheckRecord(record, check_sites::kCreateRecord);
}

uint16_t TryOpenRecord(Record& record, std::string* reason) {
    record.recordFile.OpenForReading();
    if (reason != nullptr) *reason = record.recordFile.Reason();
    return record.recordFile.TakeResult();
}

void OpenRecord(Record& record) {
    record.recordFile.OpenForReading();
    CheckRecord(record, check_sites::kOpenRecord);
}

void AppendPosition(Record& record, uint8_t column, uint8_t row) {
    WriteLine(record.recordFile, column);
    WriteLine(record.recordFile, row);
    CheckRecord(record, check_sites::kAppendPosition);
}

void CloseRecord(Record& record) {
    record.recordFile.Close();
    CheckRecord(record, check_sites::kCloseRecord);
}

void DeleteRecord(Record& record) {
    record.recordFile.Erase();
    CheckRecord(record, check_sites::kDeleteRecord);
}

std::string UnrecordedNotice(const Record& record) {
    const TextFile& file = record.recordFile;
    if (!file.LockedElsewhere()) return {};
    return "devuva: '" + file.name() + "' is in use by another devuva; this run was not recorded\n";
}

}  // namespace devuva
