// The exit statuses, in one place: the endings, the entry point and the
// usage text all take their numbers from here.
#pragma once

#include "runtime/io_error.h"

namespace devuva::exit_status {

// A normal end: the quit question, a replay's end, a key with -s, -h, -V.
inline constexpr int kNormal = 0;
// No terminal to use, or one that cannot be used; also an internal error.
inline constexpr int kNoTerminal = 1;
// A file that could not be used ends with its error's number, one of these.
inline constexpr int kLeastFileError = kIoFileNotFound;
inline constexpr int kMostFileError = kIoGeneralFailure;
// A usage error (EX_USAGE).
inline constexpr int kUsage = 64;
// Signal N ended the program: this plus N.
inline constexpr int kSignalBase = 128;
// Ctrl-C at the console, or SIGINT from outside.
inline constexpr int kBreak = 255;

}  // namespace devuva::exit_status
