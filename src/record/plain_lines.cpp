// Sixty-four bytes at a time with SSE2: one bit a byte for the digits, the
// CRs and the LFs of a piece and of the piece one byte on, so that each byte
// is judged together with the byte after it.
#include "record/plain_lines.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace devuva {

#if defined(__SSE2__)

namespace {

constexpr std::size_t kPiece = 64;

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

bool IsDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

// A piece is clean when every byte of it that can be judged (one whose next
// byte is there) is a digit, a CR or an LF, every CR is followed by an LF,
// every LF by a digit, no digit by an LF, no run of digits reaches ten
// (across pieces too), and it ends at least one line. In clean pieces that
// start with a digit every LF ends a line of digits and CR LF, so the LFs
// are the lines. The last piece, short of 64 bytes and its next, is judged
// from a copy padded with bytes that are none of those. The lines end where
// the last line of the last clean piece ends.
PlainLines CountPlainLines(std::span<const uint8_t> bytes) {
    const uint8_t* const begin = bytes.data();
    const uint8_t* const end = begin + bytes.size();
    if (bytes.size() < 2 || !IsDigit(*begin)) return {};
    const uint8_t* piece = begin;
    int trailingDigits = 0;
    PlainLines found;
    while (end - piece >= 2) {
        const std::size_t left = static_cast<std::size_t>(end - piece);
        const bool last = left < kPiece + 1;
        uint64_t judged = ~uint64_t{0};
        const uint8_t* at = piece;
        uint8_t padded[2 * kPiece];
        if (last) {
            std::fill(std::copy(piece, end, padded), padded + sizeof padded, uint8_t{0});
            at = padded;
            judged = (uint64_t{1} << (left - 1)) - 1;
        }
        const ByteClasses here = ClassifyBytes(at);
        const ByteClasses next = ClassifyBytes(at + 1);
        const uint64_t d = here.digits;
        const uint64_t lfs = here.lfs & judged;
        const uint64_t bad = (~(d | here.crs | here.lfs) | (here.crs & ~next.lfs) |
                              (here.lfs & ~next.digits) | (d & next.lfs)) &
                             judged;
        const uint64_t two = d & (d >> 1);
        const uint64_t four = two & (two >> 2);
        const uint64_t eight = four & (four >> 4);
        const uint64_t ten = eight & (two >> 8);
        if (bad != 0 || ten != 0 || trailingDigits + std::countr_one(d) >= 10 || lfs == 0) break;
        trailingDigits = std::countl_one(d);
        found.lines += static_cast<uint32_t>(std::popcount(lfs));
        found.bytes = static_cast<std::size_t>(piece - begin) + 64 - std::countl_zero(lfs);
        if (last) break;
        piece += kPiece;
    }
    return found;
}

#else

PlainLines CountPlainLines(std::span<const uint8_t>) {
    return {};
}

#endif

}  // namespace devuva
