// The record's operations on recordFile. Each checked one takes the layer's
// result once its statement is done and ends the program on a failure, naming
// its own check site.
#include "record/record.h"

#include <charconv>

#include "record/check_sites.h"
#include "runtime/ending.h"

namespace devuva {

namespace {

void Check(SaverState& state, CheckSite site) {
    if (const uint16_t result = state.recordFile.TakeResult(); result != 0) FailIo(result, site);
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

void BindRecord(SaverState& state) {
    state.recordFile.Bind(kRecordName);
}

void CreateRecord(SaverState& state) {
    state.recordFile.Create();
    Check(state, check_sites::kCreateRecord);
}

uint16_t TryOpenRecord(SaverState& state) {
    state.recordFile.OpenForReading();
    return state.recordFile.TakeResult();
}

void OpenRecord(SaverState& state) {
    state.recordFile.OpenForReading();
    Check(state, check_sites::kOpenRecord);
}

void AppendPosition(SaverState& state, uint8_t column, uint8_t row) {
    WriteLine(state.recordFile, column);
    WriteLine(state.recordFile, row);
    Check(state, check_sites::kAppendPosition);
}

void CloseRecord(SaverState& state) {
    state.recordFile.Close();
    Check(state, check_sites::kCloseRecord);
}

void DeleteRecord(SaverState& state) {
    state.recordFile.Erase();
    Check(state, check_sites::kDeleteRecord);
}

}  // namespace devuva
