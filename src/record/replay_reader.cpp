// The replay reader: three reading steps on recordFile, each acting on the
// bytes exactly as the old text files did, and the statements built of them.
//
// A token is at most 32 bytes. A longer run of bytes above 32 is judged by its
// first 32; the rest stays unread, where the line skip that follows every
// number in a record swallows it. So forty zeros and a 7 read as 0, and a 1
// with forty zeros after it is out of range (error 106).
#include "record/replay_reader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "record/check_sites.h"
#include "record/record.h"
#include "runtime/ending.h"
#include "runtime/io_error.h"

namespace devuva {

namespace {

constexpr uint8_t kCtrlZ = 26;  // the old end-of-data mark; never consumed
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

// Skips bytes 0-32 but 26, then takes a token. The end of the file or a
// Ctrl-Z before any token gives 0 and no failure.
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

// Up to and including the next CR and an LF right after it. A lone LF is no
// line end; a Ctrl-Z stops the skip unread.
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

void Check(Record& record, CheckSite site) {
    if (const uint16_t result = record.recordFile.TakeResult(); result != 0) FailIo(result, site);
}

// The counters wrap as the old 32-bit integers did, instead of overflowing.
void CountUp(int32_t& counter, uint32_t by = 1) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + by);
}

bool IsDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// A program-written line at `at`, one to nine digits and CR LF followed by a
// byte that is not Ctrl-Z, within [at, end): its length with the CR LF, or 0
// for anything else.
std::size_t PlainLineAt(const uint8_t* at, const uint8_t* end) {
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at once: the first CR among them, and whether every
        // byte before it is a digit. A digit is 3 in its upper half both as
        // it is and with 6 added; a carry out of a byte can only come from a
        // byte that is no digit, and goes to a later byte.
        if (end - at >= 16) {
            constexpr uint64_t kOnes = 0x0101010101010101;
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            const uint64_t crs = word ^ (kOnes * '\r');
            const uint64_t firstCr = (crs - kOnes) & ~crs & (kOnes * 0x80);
            if (firstCr == 0) return 0;
            const int digits = std::countr_zero(firstCr) / 8;
            if (digits == 0) return 0;
            const uint64_t halves =
                (word & (kOnes * 0xF0)) | (((word + kOnes * 6) & (kOnes * 0xF0)) >> 4);
            const uint64_t prefix = (uint64_t{1} << (8 * digits)) - 1;
            if (((halves ^ (kOnes * 0x33)) & prefix) != 0) return 0;
            if (at[digits + 1] != '\n' || at[digits + 2] == kCtrlZ) return 0;
            return static_cast<std::size_t>(digits) + 2;
        }
    }
    const uint8_t* digit = at;
    while (digit < end && IsDigit(*digit) && digit - at < 9)
        ++digit;
    if (digit == at || end - digit < 3 || digit[0] != '\r' || digit[1] != '\n' ||
        digit[2] == kCtrlZ)
        return 0;
    return static_cast<std::size_t>(digit - at) + 2;
}

#if defined(__SSE2__)
// One bit a byte for 64 bytes: which are digits, CRs and LFs.
struct ByteClasses {
    uint64_t digits = 0;
    uint64_t crs = 0;
    uint64_t lfs = 0;
};

ByteClasses ClassifyBytes(const uint8_t* at) {
    ByteClasses classes;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        // Signed compares: a byte of 80h or above is below '0'.
        const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                             _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
        const auto shift = 16 * part;
        const auto bits = [](__m128i mask) {
            return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(mask)));
        };
        classes.digits |= bits(digits) << shift;
        classes.crs |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))) << shift;
        classes.lfs |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << shift;
    }
    return classes;
}

// Program-written lines, 64 bytes at a time: all of them digits, CRs and LFs,
// every CR followed by an LF, every LF by a digit, no digit by an LF, and no
// run of ten digits. The lines end where the last whole line of the last
// clean piece ends; returns their number and sets `at` behind them.
uint32_t CountPlainPieces(const uint8_t*& at, const uint8_t* end) {
    constexpr std::size_t kPiece = 64;
    if (end - at < static_cast<std::ptrdiff_t>(kPiece + 1) || !IsDigit(*at)) return 0;
    const uint8_t* piece = at;
    uint32_t crs = 0;
    int trailingDigits = 0;
    const uint8_t* lineEnd = nullptr;  // behind the last LF of the clean pieces
    uint32_t linesThere = 0;
    while (end - piece >= static_cast<std::ptrdiff_t>(kPiece + 1)) {
        const ByteClasses here = ClassifyBytes(piece);
        const ByteClasses next = ClassifyBytes(piece + 1);
        const uint64_t d = here.digits;
        const uint64_t bad = ~(d | here.crs | here.lfs) | (here.crs & ~next.lfs) |
                             (here.lfs & ~next.digits) | (d & next.lfs);
        const uint64_t two = d & (d >> 1);
        const uint64_t four = two & (two >> 2);
        const uint64_t eight = four & (four >> 4);
        const uint64_t ten = eight & (two >> 8);
        if (bad != 0 || ten != 0 || trailingDigits + std::countr_one(d) >= 10 || here.lfs == 0)
            break;
        trailingDigits = std::countl_one(d);
        const int lastLf = 63 - std::countl_zero(here.lfs);
        // A CR behind the last LF belongs to the line the next piece ends.
        const uint64_t crsBefore =
            here.crs & (lastLf == 63 ? ~uint64_t{0} : (uint64_t{1} << (lastLf + 1)) - 1);
        linesThere = crs + static_cast<uint32_t>(std::popcount(crsBefore));
        crs += static_cast<uint32_t>(std::popcount(here.crs));
        lineEnd = piece + lastLf + 1;
        piece += kPiece;
    }
    if (lineEnd == nullptr) return 0;
    at = lineEnd;
    return linesThere;
}
#endif

// The lines the program writes, counted in place in the buffered bytes. For
// such a line the counting statement reads a number that is always valid,
// skips the CR LF and finds more to read, so nothing but the count can come
// of it; anything else (and a line that the buffer does not hold whole with
// the byte after it) is left to the statement itself. Returns the lines and
// consumes them.
uint32_t CountPlainLines(TextFile& file) {
    const uint8_t* const begin = file.BufferedBegin();
    const uint8_t* const end = begin + file.BufferedCount();
    const uint8_t* at = begin;
    uint32_t lines = 0;
#if defined(__SSE2__)
    lines += CountPlainPieces(at, end);
#endif
    while (const std::size_t length = PlainLineAt(at, end)) {
        at += length;
        ++lines;
    }
    file.Consume(static_cast<std::size_t>(at - begin));
    return lines;
}

}  // namespace

void CountRecordLines(Record& record, ReplayProgress& progress) {
    OpenRecord(record);
    progress.recordLines = 0;
    bool atEnd = false;
    do {
        CountUp(progress.recordLines, CountPlainLines(record.recordFile));
        [[maybe_unused]] const auto scratch = static_cast<uint8_t>(ReadNumber(record.recordFile));
        SkipLine(record.recordFile);
        Check(record, check_sites::kCountLine);
        CountUp(progress.recordLines);
        atEnd = AtEnd(record.recordFile);
        Check(record, check_sites::kCountAtEnd);
    } while (!atEnd);
    CloseRecord(record);
    OpenRecord(record);
}

void ReadPosition(Record& record, Item& item, ReplayProgress& progress) {
    item.posX = static_cast<uint8_t>(ReadNumber(record.recordFile));
    SkipLine(record.recordFile);
    Check(record, check_sites::kReadColumn);
    item.posY = static_cast<uint8_t>(ReadNumber(record.recordFile));
    SkipLine(record.recordFile);
    Check(record, check_sites::kReadRow);
    CountUp(progress.framesPlayed);
}

bool RecordAtEnd(Record& record) {
    const bool atEnd = AtEnd(record.recordFile);
    Check(record, check_sites::kRecordAtEnd);
    return atEnd;
}

}  // namespace devuva
