// The position record "Devuva.pos" in the current directory: two lines a
// frame, the column then the row, each an unsigned decimal and CR LF. These
// are the program's operations on it; all but BindRecord and TryOpenRecord
// end the program through the fatal I/O error report when they fail.
#pragma once

#include <cstdint>

#include "state/saver_state.h"

namespace devuva {

inline constexpr char kRecordName[] = "Devuva.pos";

void BindRecord(SaverState& state);
void CreateRecord(SaverState& state);
// Opens the record for reading; returns the failure instead of reporting it.
uint16_t TryOpenRecord(SaverState& state);
// Opens the record for reading from its first byte, closing it first if open.
void OpenRecord(SaverState& state);
void AppendPosition(SaverState& state, uint8_t column, uint8_t row);
void CloseRecord(SaverState& state);
void DeleteRecord(SaverState& state);

}  // namespace devuva
