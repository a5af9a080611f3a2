// Code page 437: the glyph each of the 256 codes shows on the screen, a plain
// ASCII look-alike of each for terminals that cannot show Unicode, and the way
// back from a typed Unicode character to its code.
#pragma once

#include <cstdint>
#include <optional>

namespace devuva {

// The Unicode code point a code shows as. Codes 0 and 255 (a no-break space)
// show as a plain blank, so nothing a cell holds is ever a control code.
char32_t Cp437Glyph(uint8_t code);

// A printable ASCII character (32-126) that looks like the code's glyph;
// codes 32-126 are themselves.
char Cp437Ascii(uint8_t code);

// The code whose glyph is the character, if there is one. A blank is 32 and a
// no-break space 255.
std::optional<uint8_t> Cp437FromUnicode(char32_t character);
// Codes 0-31 and 127, which act on the cursor or on a line being typed
// instead of showing their glyph.
constexpr bool IsControlCode(uint8_t code) {
    return code < 0x20 || code == 0x7F;
}

}  // namespace devuva
