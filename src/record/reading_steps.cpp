// The reading steps. A token is at most 32 bytes. A longer run of bytes
// above 32 is judged by its first 32; the rest stays unread, where the line
// skip that follows every number in a record swallows it. So forty zeros and
// a 7 read as 0, and a 1 with forty zeros after it is out of range (error 106).
#include "record/reading_steps.h"

#include <cstddef>

#include "runtime/io_error.h"

namespace devuva {

namespace {

constexpr std::size_t kTokenMax = 32;

int HexDigit(uint8_t byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return -1;
}

// An optional sign, then decimal digits in the signed 32-bit range, or "$" and
// hex digits that fit in 32 bits. The value is the 32-bit pattern.
bool ParseToken(const uint8_t* token, std::size_t length, uint32_t& value) {
    std::size_t at = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        ++at;
    }
    uint64_t magnitude = 0;
    if (at < length && token[at] == '$') {
        ++at;
        if (at == length) return false;
        for (; at < length; ++at) {
            const int digit = HexDigit(token[at]);
            if (digit < 0) return false;
            magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
            if (magnitude > UINT32_MAX) return false;
        }
    } else {
        if (at == length) return false;
        const uint64_t limit = negative ? uint64_t{1} << 31 : INT32_MAX;
        for (; at < length; ++at) {
            if (token[at] < '0' || token[at] > '9') return false;
            magnitude = magnitude * 10 + static_cast<uint64_t>(token[at] - '0');
            if (magnitude > limit) return false;
        }
    }
    const auto bits = static_cast<uint32_t>(magnitude);
    value = negative ? 0u - bits : bits;
    return true;
}

}  // namespace

uint32_t ReadNumber(TextFile& file) {
    uint8_t byte = 0;
    while (true) {
        if (!file.PeekByte(byte) || byte == kCtrlZ) return 0;
        if (byte > ' ') break;
        file.Advance();
    }
    uint8_t token[kTokenMax];
    std::size_t length = 0;
    do {
        token[length++] = byte;
        file.Advance();
    } while (length < kTokenMax && file.PeekByte(byte) && byte > ' ');
    if (file.Result() != 0) return 0;
    uint32_t value = 0;
    if (!ParseToken(token, length, value)) {
        file.Fail(kIoBadNumber);
        return 0;
    }
    return value;
}

void SkipLine(TextFile& file) {
    uint8_t byte = 0;
    while (file.PeekByte(byte)) {
        if (byte == kCtrlZ) return;
        file.Advance();
        if (byte == '\r') {
            if (file.PeekByte(byte) && byte == '\n') file.Advance();
            return;
        }
    }
}

bool AtEnd(TextFile& file) {
    uint8_t byte = 0;
    return !file.PeekByte(byte) || byte == kCtrlZ;
}

}  // namespace devuva
