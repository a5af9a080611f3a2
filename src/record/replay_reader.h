// Reads a stored record back, one position a frame. Numbers are read as the
// old text files read them (blanks and control bytes skipped, a token of at
// most 32 bytes, decimal or $hex with an optional sign), and byte 26 ends the
// data. A token that is not a number ends the program with error 106.
#pragma once

#include "record/record.h"
#include "state/saver_state.h"

namespace devuva {

// Counts the record's lines into recordLines and leaves the record open for
// reading at its first byte. The count, and the replay after it, read the
// record no further than the size it had as the count began.
void CountRecordLines(Record& record, ReplayProgress& progress);
// Reads the next column and row into posX and posY and counts the frame in
// framesPlayed.
void ReadPosition(Record& record, Item& item, ReplayProgress& progress);
// True once the record is used up.
bool RecordAtEnd(Record& record);

}  // namespace devuva
