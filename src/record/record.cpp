// The record's operations on its text file. Each checked one takes the layer's
// result once its statement is done and ends the program on a failure, naming
// its own check site.
#include "record/record.h"

#include <charconv>
#include <utility>

#include "record/record_file.h"
#include "runtime/io_error.h"

namespace devuva {

namespace {

// One value and its line end, written as one piece.
void WriteLine(TextFile& file, uint8_t value) {
    // Three digits are the most a uint8_t takes, so 255 with its CR LF fills all five bytes and 7
    // uses three. No zero ends the text, hence the explicit length.
    char line[5];
    char* end = std::to_chars(line, line + 3, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    file.Write({line, static_cast<std::size_t>(end - line)});
}

}  // namespace

TextFile& RecordFileOf(Record& record) {
    return record.recordFile;
}

const TextFile& RecordFileOf(const Record& record) {
    return record.recordFile;
}

// The complaint is fetched before TakeResult sets the result back to 0. Without a failure the call
// changes nothing.
void CheckRecord(Record& record, CheckSite site) {
    TextFile& file = RecordFileOf(record);
    if (file.Result() == 0) return;
    std::string complaint = file.Complaint();
    FailIo(file.TakeResult(), site, std::move(complaint));
}

void BindRecord(Record& record, std::string_view name) {
    RecordFileOf(record).Bind(name);
}

void CreateRecord(Record& record) {
    RecordFileOf(record).Create();
    CheckRecord(record, check_sites::kCreateRecord);
}

// Taking the result leaves 0 behind, so a failed open does not block the operations that follow.
// The reason is read first, while the result still stands.
uint16_t TryOpenRecord(Record& record, std::string* reason) {
    TextFile& file = RecordFileOf(record);
    file.OpenForReading();
    if (reason != nullptr) *reason = file.Reason();
    return file.TakeResult();
}

uint16_t ProbeRecord(Record& record, std::string_view name, std::string& reason) {
    BindRecord(record, name);
    const uint16_t error = TryOpenRecord(record, &reason);
    // Nothing was written since the open, so Abandon has no buffered bytes to lose here. The
    // record stays bound to name either way.
    if (error == kIoOk) record.Abandon();
    return error;
}

void OpenRecord(Record& record) {
    RecordFileOf(record).OpenForReading();
    CheckRecord(record, check_sites::kOpenRecord);
}

// One check serves both lines: once the column's write fails, the row's does nothing, and the
// first failure is reported. Column 12 and row 5 give "12", CR LF, "5", CR LF.
void AppendPosition(Record& record, uint8_t column, uint8_t row) {
    TextFile& file = RecordFileOf(record);
    WriteLine(file, column);
    WriteLine(file, row);
    CheckRecord(record, check_sites::kAppendPosition);
}

void CloseRecord(Record& record) {
    RecordFileOf(record).Close();
    CheckRecord(record, check_sites::kCloseRecord);
}

void DeleteRecord(Record& record) {
    RecordFileOf(record).Erase();
    CheckRecord(record, check_sites::kDeleteRecord);
}

std::string InUseNotice(const Record& record) {
    const TextFile& file = RecordFileOf(record);
    // A lock held elsewhere takes precedence over a file kept in use.
    const char* what = file.LockedElsewhere() ? "this run was not recorded"
                       : file.KeptInUse()     ? "it was kept"
                                              : nullptr;
    if (what == nullptr) return {};
    return "devuva: '" + file.name() + "' is in use by another devuva; " + what + "\n";
}

}  // namespace devuva
