// The three reading steps of the old text files on a file open for reading,
// byte for byte as they acted: read a number, skip to the next line, and the
// end test. Byte 26 (Ctrl-Z) ends the data and is never consumed. Failures
// are left in the file's result for the statement's check.
#pragma once

#include <cstdint>

#include "file/text_file.h"

namespace devuva {

inline constexpr uint8_t kCtrlZ = 26;

// Skips bytes 0-32 but 26 across any number of lines, then takes a token of
// at most 32 bytes above 32: an optional sign and decimal digits in the
// signed 32-bit range, or "$" and hex digits that fit in 32 bits. Gives its
// 32-bit pattern; anything else fails with 106 and gives 0. The end of the
// file or a Ctrl-Z before any token gives 0 and no failure.
uint32_t ReadNumber(TextFile& file);
// Up to and including the next CR and an LF right after it. A lone LF is no
// line end; a Ctrl-Z stops the skip unread.
void SkipLine(TextFile& file);
// True when nothing is left to read or the next byte is a Ctrl-Z.
bool AtEnd(TextFile& file);

}  // namespace devuva
