// I/O result numbers. The record file's operations report the old system's
// numbers, so a report reads the same whatever Unix error lies behind it.
#pragma once

#include <cstdint>

namespace devuva {

enum IoError : uint16_t {
    kIoOk = 0,
    kIoFileNotFound = 2,
    kIoPathNotFound = 3,
    kIoTooManyOpenFiles = 4,
    kIoAccessDenied = 5,
    kIoInvalidHandle = 6,
    kIoDiskWrite = 101,    // fewer bytes written than asked
    kIoNotAssigned = 102,  // file not bound to a name
    kIoNotOpen = 103,      // file not open
    kIoNotOpenForInput = 104,
    kIoNotOpenForOutput = 105,
    kIoBadNumber = 106,       // invalid numeric format
    kIoWriteProtected = 150,  // device errors are 150 plus the device's code
    kIoNotReady = 152,
    kIoWriteFault = 160,
    kIoReadFault = 161,
    kIoGeneralFailure = 162,
};

enum class IoDirection { kOther, kReading, kWriting };

// Maps a Unix errno to the number the program reports.
uint16_t IoErrorFromErrno(int error, IoDirection direction);

}  // namespace devuva
