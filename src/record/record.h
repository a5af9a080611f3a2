// The position record, "Devuva.pos" in the current directory unless the
// command line names another file: two lines a frame, the column then the row, each an unsigned
// decimal and CR LF. These are the program's operations on it; all but BindRecord and TryOpenRecord
// end the program through the fatal I/O error report when they fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/saver_state.h"

namespace devuva {

inline constexpr char kRecordName[] = "Devuva.pos";

// Binds the record to its name, which is used as given: any path, never cut.
void BindRecord(Record& record, std::string_view name = kRecordName);
void CreateRecord(Record& record);
// Opens the record for reading; returns the failure instead of reporting it.
// A reason given is set to the failure's, for a person.
uint16_t TryOpenRecord(Record& record, std::string* reason = nullptr);
// Opens the record for reading from its first byte, closing it first if open.
void OpenRecord(Record& record);
void AppendPosition(Record& record, uint8_t column, uint8_t row);
void CloseRecord(Record& record);
void DeleteRecord(Record& record);
// The line for standard error when another devuva held the record, so that
// this run neither cut, wrote nor deleted it; empty otherwise.
std::string UnrecordedNotice(const Record& record);

}  // namespace devuva
