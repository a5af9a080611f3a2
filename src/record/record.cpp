// The record's operations on its text file. Each checked one takes the layer's
// result once its statement is done and ends the program on a failure, naming
// its own check site.
#include "record/record.h"

#include <charconv>

#include "runtime/io_error.h"

#include "record/check_sites.h"
#include "record/record_check.h"
#include "record/record_file.h"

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
    RecordFile::Of(record).Bind(name);
}

void CreateRecord(Record& record) {
    RecordFile::Of(record).Create();
    CheckRecord(record, check_sites::kCreateRecord);
}

uint16_t TryOpenRecord(Record& record, std::string* reason) {
    TextFile& file = RecordFile::Of(record);
    file.OpenForReading();
    if (reason != nullptr) *reason = file.Reason();
    return file.TakeResult();
}

uint16_t ProbeRecord(Record& record, std::string_view name, std::string& reason) {
    BindRecord(record, name);
    const uint16_t error = TryOpenRecord(record, &reason);
    if (error == kIoOk) record.Abandon();
    return error;
}

void OpenRecord(Record& record) {
    RecordFile::Of(record).OpenForReading();
    CheckRecord(record, check_sites::kOpenRecord);
}

void AppendPosition(Record& record, uint8_t column, uint8_t row) {
    TextFile& file = RecordFile::Of(record);
    WriteLine(file, column);
    WriteLine(file, row);
    CheckRecord(record, check_sites::kAppendPosition);
}

void CloseRecord(Record& record) {
    RecordFile::Of(record).Close();
    CheckRecord(record, check_sites::kCloseRecord);
}

void DeleteRecord(Record& record) {
    RecordFile::Of(record).Erase();
    CheckRecord(record, check_sites::kDeleteRecord);
}

std::string InUseNotice(const Record& record) {
    const TextFile& file = RecordFile::Of(record);
    const char* what = file.LockedElsewhere() ? "this run was not recorded"
                       : file.KeptInUse()     ? "it was kept"
                                              : nullptr;
    if (what == nullptr) return {};
    return "devuva: '" + file.name() + "' is in use by another devuva; " + what + "\n";
}

}  // namespace devuva
