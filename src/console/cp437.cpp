// The glyph table is the code page as the PC's character generator drew it:
// codes 1-31 and 127 are the pictures (faces, card suits, arrows, a house),
// 128-255 the accented letters, box drawing, blocks and Greek/maths signs.
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace devuva {

namespace {

// Built at compile time from the two tables below and the ASCII run between them. The index is the
// code itself, so the order of entries carries the meaning: moving one changes what Cp437Glyph
// shows and, through kReverse, which code a typed character gives.
constexpr std::array<char16_t, 256> kGlyphs = [] {
    std::array<char16_t, 256> glyphs{};
    constexpr char16_t kLow[32] = {
        u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
        u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
        u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
        u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    };
    // Indexed by code less 128: code 0x9B is entry 27, the cent sign U+00A2.
    constexpr char16_t kHigh[128] = {
        // 0x80
        u'\u00C7',
        u'\u00FC',
        u'\u00E9',
        u'\u00E2',
        u'\u00E4',
        u'\u00E0',
        u'\u00E5',
        u'\u00E7',
        u'\u00EA',
        u'\u00EB',
        u'\u00E8',
        u'\u00EF',
        u'\u00EE',
        u'\u00EC',
        u'\u00C4',
        u'\u00C5',
        // 0x90
        u'\u00C9',
        u'\u00E6',
        u'\u00C6',
        u'\u00F4',
        u'\u00F6',
        u'\u00F2',
        u'\u00FB',
        u'\u00F9',
        u'\u00FF',
        u'\u00D6',
        u'\u00DC',
        u'\u00A2',
        u'\u00A3',
        u'\u00A5',
        u'\u20A7',
        u'\u0192',
        // 0xA0
        u'\u00E1',
        u'\u00ED',
        u'\u00F3',
        u'\u00FA',
        u'\u00F1',
        u'\u00D1',
        u'\u00AA',
        u'\u00BA',
        u'\u00BF',
        u'\u2310',
        u'\u00AC',
        u'\u00BD',
        u'\u00BC',
        u'\u00A1',
        u'\u00AB',
        u'\u00BB',
        // 0xB0
        u'\u2591',
        u'\u2592',
        u'\u2593',
        u'\u2502',
        u'\u2524',
        u'\u2561',
        u'\u2562',
        u'\u2556',
        u'\u2555',
        u'\u2563',
        u'\u2551',
        u'\u2557',
        u'\u255D',
        u'\u255C',
        u'\u255B',
        u'\u2510',
        // 0xC0
        u'\u2514',
        u'\u2534',
        u'\u252C',
        u'\u251C',
        u'\u2500',
        u'\u253C',
        u'\u255E',
        u'\u255F',
        u'\u255A',
        u'\u2554',
        u'\u2569',
        u'\u2566',
        u'\u2560',
        u'\u2550',
        u'\u256C',
        u'\u2567',
        // 0xD0
        u'\u2568',
        u'\u2564',
        u'\u2565',
        u'\u2559',
        u'\u2558',
        u'\u2552',
        u'\u2553',
        u'\u256B',
        u'\u256A',
        u'\u2518',
        u'\u250C',
        u'\u2588',
        u'\u2584',
        u'\u258C',
        u'\u2590',
        u'\u2580',
        // 0xE0
        u'\u03B1',
        u'\u00DF',
        u'\u0393',
        u'\u03C0',
        u'\u03A3',
        u'\u03C3',
        u'\u00B5',
        u'\u03C4',
        u'\u03A6',
        u'\u0398',
        u'\u03A9',
        u'\u03B4',
        u'\u221E',
        u'\u03C6',
        u'\u03B5',
        u'\u2229',
        // 0xF0
        u'\u2261',
        u'\u00B1',
        u'\u2265',
        u'\u2264',
        u'\u2320',
        u'\u2321',
        u'\u00F7',
        u'\u2248',
        u'\u00B0',
        u'\u2219',
        u'\u00B7',
        u'\u221A',
        u'\u207F',
        u'\u00B2',
        u'\u25A0',
        u' ',
    };
    for (int code = 0; code < 32; ++code)
        glyphs[code] = kLow[code];
    for (int code = 32; code < 127; ++code)
        glyphs[code] = static_cast<char16_t>(code);
    // Code 127 is set by itself because the loop before it ends at 126 and kHigh begins at 128.
    glyphs[127] = u'\u2302';
    for (int code = 128; code < 256; ++code)
        glyphs[code] = kHigh[code - 128];
    return glyphs;
}();

// Look-alikes: letters lose their accents, lines become | - = +, blocks #.
constexpr char kAsciiLow[33] = " oo****.#o#mfdd*><|!PS_|^v><L-^v";
// In the order of kHigh, sixteen codes to a row, so both must change together: code 0xE3, a pi, is
// entry 99, 'p'. The size is 128 characters and the closing NUL.
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--//!<>"   // 0xA0
    ".:#|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..Vn2# ";  // 0xF0

// Unicode to code, sorted by code point for a binary search.
using ReverseEntry = std::pair<char16_t, uint8_t>;
// The glyph table turned round. Once the blanks of codes 0 and 255 are replaced, each glyph stands
// here once, so a search has one answer.
const std::array<ReverseEntry, 257> kReverse = [] {
    std::array<ReverseEntry, 257> entries{};
    for (int code = 0; code < 256; ++code)
        entries[code] = {kGlyphs[code], static_cast<uint8_t>(code)};
    // Codes 0 and 255 show as a blank, which belongs to code 32; a typed
    // no-break space is 255 and a typed NUL nothing at all.
    entries[0] = {u'\uFFFF', 0};
    entries[255] = {u'\u00A0', 255};
    // Left at zero, this spare entry would turn U+0000 into code 0. U+FFFF sorts to the end, and
    // Cp437FromUnicode turns that value away before it searches.
    entries[256] = {u'\uFFFF', 0};
    // Pairs compare by code point first, which is the order lower_bound needs; code order is not
    // that, as code 1 is U+263A and code 65 is U+0041.
    std::sort(entries.begin(), entries.end());
    return entries;
}();

}  // namespace

char32_t Cp437Glyph(uint8_t code) {
    return kGlyphs[code];
}

// The tests before the last line leave it codes 128 and up, so its index stays within 0-127: code
// 130, an accented e, reads entry 2, 'e'.
char Cp437Ascii(uint8_t code) {
    if (code >= 32 && code < 127) return static_cast<char>(code);
    if (code < 32) return kAsciiLow[code];
    if (code == 127) return '^';
    return kAsciiHigh[code - 128];
}

// The result may be a control code: U+2665, the heart, gives 3. A control character such as U+000D
// is no glyph and gives nothing.
std::optional<uint8_t> Cp437FromUnicode(char32_t character) {
    // This has to come before the narrowing to 16 bits, which would turn U+10041 into U+0041 and
    // return the code of 'A'.
    if (character >= 0xFFFF) return std::nullopt;
    const auto point = static_cast<char16_t>(character);
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), point,
                                     [](const ReverseEntry& e, char16_t p) { return e.first < p; });
    // The search stops at the first entry not below the character, which for a missing one is a
    // neighbour: U+00C0 stops at U+00C4, so the code points are compared before the code is used.
    if (it == kReverse.end() || it->first != point) return std::nullopt;
    return it->second;
}

}  // namespace devuva
